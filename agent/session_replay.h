// Replays one recorded player through Field_Recog as that player would have lived it: the server's
// texts in arrival order (with or without the full-state messages), one update per cycle (when the
// cycle's sense_body and see have met, or, with true view, the sense_body and the full state; a
// cycle without either is updated when the next sense_body arrives), and the player's own sent
// commands noted after the update of the cycle in which they were sent.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "generic_library/ref_count_ptr.h"
#include "practice_server/session_log.h"
#include "soccer_basic_lib/init_info.h"
#include "soccer_basic_lib/sensor_info.h"
#include "soccer_basic_lib/soccer_command.h"
#include "soccer_basic_lib/sserver_param.h"
#include "world_model/field_recog.h"

// The command a sent text stands for; nothing for texts that are not commands ("(init", "(bye)").
std::optional<Soccer_Command> parse_sent_command(const std::string& text);

struct Replay_Options {
    bool deliver_full_state = false;  // hand the full-state messages to the world model too
    bool true_view = false;           // the world model's true-view switch (and the cycle rule)
    std::string team_name;            // our team; empty: the one the recorded init named
    int goalie = -1;                  // 1 goalkeeper, 0 field player, -1: as the recorded init said
};

// What one update saw.
struct Replay_Step {
    const Field_Recog& world;
    // The truth of the updated cycle: the last full-state message of that cycle (null if none).
    ref_count_ptr<const Full_State_Info> truth;
    // The raw text of that full-state message (it also carries the play mode and the score).
    const std::string& truth_text;
    bool see_new = false;  // a visual record of the cycle arrived before the update
    // The last referee text before the update (empty if none yet).
    const std::string& last_referee_text;
};

struct Replay_Summary {
    bool registered = false;  // the player's registration reply was found
    int updates = 0;
    int sights = 0;
    Init_Info init;
    std::string team;
    bool goalie = false;
};

// Replays player `tag` of `log`. The parameter set gets the recorded server_param as the core would
// load it. Calls `on_update` after every update.
Replay_Summary replay_player(const Session_Log& log, const std::string& tag, SServer_Param& param,
                             const Replay_Options& options, const std::function<void(const Replay_Step&)>& on_update);
