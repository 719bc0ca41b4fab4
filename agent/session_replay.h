// Replays one recorded player through the shipped player's own intake: the recorded server texts
// reach Soccer_Agent_Core through a Recorded_Session_Transport under the player connection, at their
// recorded arrival times, so the core's rule of when a cycle is ready decides every update. The
// recorded player's own commands go through the core's send path in recorded order: a change_view
// at once (the recorded server followed it), the others after the update of the cycle they were
// sent in, as the player sends its commands after deciding.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "generic_library/ref_count_ptr.h"
#include "session_log/session_log.h"
#include "soccer_basic_lib/datagram_transport.h"
#include "soccer_basic_lib/init_info.h"
#include "soccer_basic_lib/sensor_info.h"
#include "soccer_basic_lib/soccer_command.h"
#include "world_model/field_recog.h"

// One recorded player's side of a session as the link to the server: receiving hands over the
// next datagram from the server with the clock at its recorded arrival time; a wait that would
// outlast the time-out, or the end of the recording, is a time-out at once (no real waiting), and
// after the end the server counts as silent. Sent texts go nowhere.
class Recorded_Session_Transport : public Datagram_Transport {
public:
    Recorded_Session_Transport(std::vector<Session_Entry> entries, int timeout_usec);

    // Called with every entry the transport passes, in recorded order and with the clock at its
    // time: the player's recorded sends and every server datagram (withheld ones too).
    void set_observer(std::function<void(const Session_Entry&)> observer) { observer_ = std::move(observer); }
    // Server texts for which this gives true are passed over, not received.
    void set_withheld(std::function<bool(const std::string&)> withheld) { withheld_ = std::move(withheld); }
    // Full-state texts that the practice field recorded as the truth but never sent are observed
    // only, unless this asks for them to be received as well (a true-view replay).
    void set_deliver_truth(bool deliver) { deliver_truth_ = deliver; }

    bool valid() const override { return !closed_; }
    bool responsive() const override;
    int send(const std::string& text) override;
    int receive(std::string& out, bool wait, bool update_port) override;
    int socket_descriptor() const override { return -1; }
    void close() override { closed_ = true; }
    void send_from_signal(const char*, std::size_t) const override {}
    Time_Value now() const override { return clock_; }

    int sent() const { return sent_; }

private:
    std::vector<Session_Entry> entries_;
    std::size_t next_ = 0;
    int timeout_usec_;
    std::function<void(const Session_Entry&)> observer_;
    std::function<bool(const std::string&)> withheld_;
    bool deliver_truth_ = false;
    Time_Value clock_;
    Time_Value last_receive_;
    bool received_ = false;
    bool ended_ = false;
    bool closed_ = false;
    int sent_ = 0;
};

// The command a sent text stands for; nothing for texts that are not commands ("(init", "(bye)").
std::optional<Soccer_Command> parse_sent_command(const std::string& text);

struct Replay_Options {
    bool deliver_full_state = false;  // hand the full-state messages to the world model too
    bool true_view = false;           // the player's true-view switch (world model and cycle rule)
    std::string team_name;            // our team; empty: the one the recorded init named
    int goalie = -1;                  // 1 goalkeeper, 0 field player, -1: as the recorded init said
    bool ignore_player_types = false; // the player's --ignore-player-types switch
};

// What one update saw.
struct Replay_Step {
    const Field_Recog& world;
    // The truth of the updated cycle: the last full-state message of that cycle (null if none).
    ref_count_ptr<const Full_State_Info> truth;
    // The raw text of that full-state message (it also carries the play mode and the score).
    const std::string& truth_text;
    bool see_new = false;  // the core took a sight of the cycle's sense_body before the update
    // The last referee text before the update (empty if none yet).
    const std::string& last_referee_text;
};

struct Replay_Summary {
    bool registered = false;  // the player's registration reply was found and accepted
    int updates = 0;          // decision cycles: updates of the world model
    int sights = 0;
    Init_Info init;
    std::string team;
    bool goalie = false;
};

// Replays player `tag` of `log` until the game is over or the recording ends, as the player's main
// loop runs. Calls `on_update` after every update.
Replay_Summary replay_player(const Session_Log& log, const std::string& tag, const Replay_Options& options,
                             const std::function<void(const Replay_Step&)>& on_update);
