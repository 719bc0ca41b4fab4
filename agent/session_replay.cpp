/*
 * parse_sent_command turns the recorded player's sent texts back into commands.
 * Recorded_Session_Transport plays the recorded entries out as datagrams on a simulated clock.
 * replay_player wires that transport under a real player connection and Soccer_Agent_Core,
 * registers from the recorded init reply, and steps the core until the game is over or the server
 * falls silent. An observer on the transport sees every entry as it passes. It re-sends the
 * player's commands through the core, tracks sense_body and see cycles, and keeps the latest
 * full-state and referee texts for each on_update call.
 */
#include "agent/session_replay.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <vector>

#include "agent/soccer_agent_core.h"
#include "soccer_basic_lib/message_classifier.h"
#include "soccer_basic_lib/read_number.h"
#include "soccer_basic_lib/sserver_param.h"
#include "soccer_basic_lib/sserver_player_connection.h"

std::optional<Soccer_Command> parse_sent_command(const std::string& text)
{
    std::istringstream in(text);
    char paren = 0;
    std::string word;
    // The text must start with '(' followed by a word. "(bye)" reads the word "bye)", which
    // matches no branch and gives nothing.
    if (!(in >> paren) || paren != '(' || !(in >> word)) {
        return std::nullopt;
    }
    Soccer_Command c;
    double a = 0.0;
    double b = 0.0;
    // A command word whose numbers fail to read falls through all the branches to nothing.
    if (word == "dash" && (in >> a)) {
        return c.dash(a);
    }
    if (word == "kick" && (in >> a >> b)) {
        return c.kick(a, Degree(b));
    }
    if (word == "turn" && (in >> a)) {
        return c.turn(Degree(a));
    }
    if (word == "turn_neck" && (in >> a)) {
        return c.turn_neck(Degree(a));
    }
    if (word == "catch" && (in >> a)) {
        return c.catch_ball(Degree(a));
    }
    if (word == "tackle" && (in >> a)) {
        return c.tackle(a);
    }
    if (word == "move" && (in >> a >> b)) {
        return c.move(a, b);
    }
    if (word == "change_view") {
        std::string w;
        std::string q;
        in >> w >> q;
        // Any unrecognised width reads as Normal. Quality is tested by prefix because the closing
        // parenthesis sticks to it: "low)" gives Low, and anything else gives High.
        const View_Width width = w == "narrow" ? Narrow : w == "wide" ? Wide : Normal;
        const View_Quality quality = q.rfind("low", 0) == 0 ? Low : High;
        return c.change_view(width, quality);
    }
    if (word == "say") {
        std::string rest;
        // The said text is everything after the word, with the leading space and the closing
        // parenthesis included.
        std::getline(in, rest);
        return c.say(rest);
    }
    return std::nullopt;
}

namespace {

// The player's own time-out for a silent server (µs).
constexpr int SILENT_SERVER_USEC = 5000000;

Time_Value time_of_ms(double ms)
{
    // Milliseconds are rounded to microseconds, then split. 1234.5678 ms gives 1234568 µs, which
    // is 1 s and 234568 µs.
    const auto usec = static_cast<std::int64_t>(std::llround(ms * 1000.0));
    return Time_Value(static_cast<std::int32_t>(usec / 1000000), static_cast<std::int32_t>(usec % 1000000));
}

// The cycle number after the first word of a server text ("(see 12 ..." -> 12); -1 when none.
int cycle_of(const std::string& text)
{
    const std::size_t space = text.find(' ');
    if (space == std::string::npos) {
        return -1;
    }
    int cycle = -1;
    const char* begin = text.data() + space;
    const char* end = text.data() + text.size();
    // The scan starts at the space. A returned pointer equal to `begin` means nothing was read,
    // which gives -1.
    return Number_Scan::integer(begin, end, cycle) == begin ? -1 : cycle;
}

bool starts_with(const std::string& text, const char* prefix)
{
    // rfind from position 0 tests only the prefix.
    return text.rfind(prefix, 0) == 0;
}

// The team named in a recorded "(init TEAM ...)".
std::string team_of_init(const std::string& text)
{
    std::istringstream in(text);
    std::string init;
    std::string team;
    in >> init >> team;
    return team;
}

}  // namespace

Recorded_Session_Transport::Recorded_Session_Transport(std::vector<Session_Entry> entries, int timeout_usec)
    : entries_(std::move(entries)), timeout_usec_(timeout_usec)
{
}

bool Recorded_Session_Transport::responsive() const
{
    // Not responsive when closed, after the recording ended, or before the first datagram.
    if (closed_ || ended_ || !received_) {
        return false;
    }
    // A time-out of 0 disables the check. Otherwise, with a 5 s time-out and the last receive at
    // 10 s, the transport is responsive until the clock reaches 15 s.
    return timeout_usec_ == 0 || (clock_ - last_receive_).normalized() < Time_Value(0, timeout_usec_).normalized();
}

int Recorded_Session_Transport::send(const std::string& text)
{
    if (closed_) {
        return -1;
    }
    // Sent texts are only counted. The reported length is what a socket would have sent.
    ++sent_;
    return static_cast<int>(text.size());
}

int Recorded_Session_Transport::receive(std::string& out, bool wait, bool update_port)
{
    (void)update_port;  // a recording has one sender
    out.clear();
    if (closed_) {
        return -1;
    }
    while (next_ < entries_.size()) {
        const Session_Entry& e = entries_[next_];
        const Time_Value at = time_of_ms(e.ms);
        // Without waiting, an entry still in the future leaves the clock unchanged and returns
        // nothing.
        if (!wait && clock_ < at) {
            return -1;  // nothing has arrived yet
        }
        if (wait && timeout_usec_ != 0) {
            const Time_Value deadline = Time_Value(clock_).add_usec(timeout_usec_).normalized();
            // Clock at 3 s, a 5 s time-out and the next entry at 9 s: the clock jumps to 8 s and
            // the call times out. The next wait has a deadline of 13 s and delivers the entry with
            // the clock at 9 s.
            if (deadline < at) {
                clock_ = deadline;  // the wait times out
                return -1;
            }
        }
        // The index and clock advance for every entry, delivered or not, and the clock never moves
        // backwards.
        ++next_;
        if (clock_ < at) {
            clock_ = at;
        }
        // The observer sees even entries that are passed over next, so the replay can act on the
        // player's sends and on withheld texts.
        if (observer_) {
            observer_(e);
        }
        if (!e.from_server || (e.truth && !deliver_truth_) || (withheld_ && withheld_(e.text))) {
            continue;
        }
        last_receive_ = clock_;
        received_ = true;
        // `out` is cut at the first NUL, but the returned size is the full recorded length.
        out = Session_Log::until_nul(e.text);
        return static_cast<int>(e.text.size());
    }
    if (wait) {
        // Only a waiting receive marks the end. A polling receive past the last entry just returns
        // nothing.
        ended_ = true;  // the recording is over: the server fell silent
    }
    return -1;
}

Replay_Summary replay_player(const Session_Log& log, const std::string& tag, const Replay_Options& options,
                             const std::function<void(const Replay_Step&)>& on_update)
{
    Replay_Summary summary;
    std::vector<Session_Entry> entries = log.of_player(tag);
    // The first recorded init sent by the player supplies the team and the goalie flag. The
    // options below can override both.
    for (const Session_Entry& e : entries) {
        if (!e.from_server && starts_with(e.text, "(init ")) {
            summary.team = team_of_init(e.text);
            summary.goalie = e.text.find("(goalie)") != std::string::npos;
            break;
        }
    }
    if (!options.team_name.empty()) {
        summary.team = options.team_name;
    }
    if (options.goalie >= 0) {
        summary.goalie = options.goalie == 1;
    }

    const ref_count_ptr<SServer_Param> params(new SServer_Param());
    // The connection takes ownership of the transport. The reference stays usable for
    // configuration because the connection outlives every use of it here.
    auto owned_transport = std::make_unique<Recorded_Session_Transport>(std::move(entries), SILENT_SERVER_USEC);
    Recorded_Session_Transport& transport = *owned_transport;
    SServer_Player_Connection connection(params.get(), std::move(owned_transport), 0, 1);
    Soccer_Agent_Core core(params, &connection, options.true_view);
    core.set_view_mode_tuning(false);
    if (!options.deliver_full_state) {
        transport.set_withheld([](const std::string& text) { return starts_with(text, "(fullstate "); });
    }
    // Truth texts reach the world model only in a true-view replay that also delivers full state.
    transport.set_deliver_truth(options.true_view && options.deliver_full_state);

    // Registration: the recorded reply read by the connection's own handshake.
    if (connection.init(summary.team, summary.goalie, summary.init, 7, 0) == -1 || summary.init.player_number < 1 ||
        summary.init.player_number > 11) {
        return summary;
    }
    summary.registered = true;
    Field_Recog world(*params, summary.init, summary.goalie, options.true_view, options.ignore_player_types);
    core.add_world_model(&world, true);

    ref_count_ptr<const Full_State_Info> truth;
    std::string truth_text;
    int truth_time = -1;
    std::string last_referee;
    bool sight_since_body = false;  // the core took a sight of the last sense_body's cycle
    int body_cycle = -1;
    std::vector<Soccer_Command> held;  // sent before the update of the cycle they were sent in

    transport.set_observer([&](const Session_Entry& e) {
        if (!e.from_server) {
            const std::optional<Soccer_Command> c = parse_sent_command(e.text);
            if (!c) {
                return;
            }
            // The recorded server switched its view mode at once; other commands of a cycle whose
            // update is still to come wait for it (the core forgets the sense_body once it updated).
            if (c->kind() == Change_View_Command || core.synchronizer().sense_body_time == -1) {
                core.send_single(*c, 0);
            } else {
                held.push_back(*c);
            }
            return;
        }
        const std::string text = Session_Log::until_nul(e.text);
        if (starts_with(text, "(sense_body ")) {
            // Each sense_body starts a new cycle for which no sight has been counted yet.
            body_cycle = cycle_of(text);
            sight_since_body = false;
        } else if (starts_with(text, "(see ")) {
            const View_Mode_Synchronizer& sync = core.synchronizer();
            const bool withheld = sync.view_width == Narrow && sync.view_quality == Low;
            // A sight counts only when it belongs to the sense_body's cycle and the view mode is
            // not narrow with low quality. With body_cycle 40 in a normal view, "(see 40 ..."
            // counts, and "(see 39 ..." leaves the flag as it was.
            sight_since_body = sight_since_body || (!withheld && cycle_of(text) == body_cycle);
        } else if (starts_with(text, "(fullstate ") || starts_with(text, "(hear ")) {
            Sensor_Message m;
            classify_message(text, summary.init.side, summary.team, summary.init.player_number, m);
            if (m.kind == Sensor_Message::Full_State_Message && m.fullstate) {
                // Only the latest full state is kept, with its cycle, to be matched to an update
                // later.
                truth = m.fullstate;
                truth_text = text;
                truth_time = m.time;
            } else if (m.kind == Sensor_Message::Referee_Message) {
                last_referee = text;
            }
        }
    });

    // The player's main loop: one decision per step until the game is over or the server is silent.
    while (!core.game_over() && !core.server_silent()) {
        core.step();
        ++summary.updates;
        summary.sights += sight_since_body ? 1 : 0;
        // The truth is handed over only when its cycle equals the world model's current cycle.
        // Otherwise on_update gets a null pointer and empty text.
        const bool truth_fits = truth && truth_time == world.game_state().time.cycle;
        // `none` is declared in the loop body so that it lives through the on_update call, because
        // Replay_Step holds its strings by reference.
        const std::string none;
        on_update(Replay_Step{world, truth_fits ? truth : ref_count_ptr<const Full_State_Info>(),
                              truth_fits ? truth_text : none, sight_since_body, last_referee});
        sight_since_body = false;
        // Commands held during the update's cycle are sent only now, after the decision, in
        // recorded order.
        for (const Soccer_Command& c : held) {
            core.send_single(c, 0);
        }
        held.clear();
    }
    return summary;
}
