#include "agent/session_replay.h"

#include <cstdio>
#include <sstream>
#include <vector>

#include "soccer_basic_lib/message_classifier.h"
#include "soccer_basic_lib/play_mode.h"

std::optional<Soccer_Command> parse_sent_command(const std::string& text)
{
    std::istringstream in(text);
    char paren = 0;
    std::string word;
    if (!(in >> paren) || paren != '(' || !(in >> word)) {
        return std::nullopt;
    }
    Soccer_Command c;
    double a = 0.0;
    double b = 0.0;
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
    if (word == "move" && (in >> a >> b)) {
        return c.move(a, b);
    }
    if (word == "change_view") {
        std::string w;
        std::string q;
        in >> w >> q;
        const View_Width width = w == "narrow" ? Narrow : w == "wide" ? Wide : Normal;
        const View_Quality quality = q.rfind("low", 0) == 0 ? Low : High;
        return c.change_view(width, quality);
    }
    if (word == "say") {
        std::string rest;
        std::getline(in, rest);
        return c.say(rest);
    }
    return std::nullopt;
}

namespace {

// "(init l 1 before_kick_off)" -> side, number, play mode.
bool parse_init_reply(const std::string& text, Init_Info& info)
{
    char side = 0;
    int number = 0;
    char mode[64] = {};
    if (std::sscanf(text.c_str(), "(init %c %d %63[a-z_]", &side, &number, mode) != 3) {
        return false;
    }
    info = Init_Info();
    info.side = side == 'l' ? 1 : 2;
    info.player_number = number;
    info.play_mode = play_mode_from_referee(mode, info.side);
    return true;
}

std::string team_of_init(const std::string& text)
{
    std::istringstream in(text);
    std::string init;
    std::string team;
    in >> init >> team;
    return team;
}

}  // namespace

Replay_Summary replay_player(const Session_Log& log, const std::string& tag, SServer_Param& param,
                             const Replay_Options& options, const std::function<void(const Replay_Step&)>& on_update)
{
    Replay_Summary summary;
    std::optional<Field_Recog> world;
    int sense_body_time = -1;
    bool updated = true;  // the current cycle has been updated (nothing to do before a sense_body)
    bool see_seen = false;
    std::vector<Soccer_Command> held;  // sent in the current cycle before its update
    ref_count_ptr<const Full_State_Info> truth;
    std::string truth_text;
    int truth_time = -1;
    std::string last_referee;
    bool received_since_update = false;

    const auto note = [&](const Soccer_Command& c, const Time_Value& when) {
        if (c.kind() == Turn_Neck_Command) {
            world->note_neck_turn(c.turn_neck_direction(), when);
        } else if (c.kind() != Say_Command && c.kind() != Sense_Body_Command) {
            world->note_command(c, when);
        }
    };
    const auto do_update = [&] {
        world->update();
        updated = true;
        received_since_update = false;
        ++summary.updates;
        if (see_seen) {
            ++summary.sights;
        }
        const bool truth_fits = truth && truth_time == world->game_state().time.cycle;
        const std::string empty;
        on_update(Replay_Step{*world, truth_fits ? truth : ref_count_ptr<const Full_State_Info>(),
                              truth_fits ? truth_text : empty, see_seen, last_referee});
        for (const Soccer_Command& c : held) {
            note(c, Time_Value());
        }
        held.clear();
    };

    for (const Session_Entry& e : log.of_player(tag)) {
        const Time_Value arrival(static_cast<int>(e.ms / 1000.0), static_cast<int>(e.ms * 1000.0) % 1000000);
        if (!e.from_server) {
            if (!world) {
                if (e.text.rfind("(init ", 0) == 0) {
                    summary.team = team_of_init(e.text);
                    summary.goalie = e.text.find("(goalie)") != std::string::npos;
                }
                continue;
            }
            const std::optional<Soccer_Command> c = parse_sent_command(e.text);
            if (!c) {
                continue;
            }
            if (updated) {
                note(*c, arrival);
            } else {
                held.push_back(*c);
            }
            continue;
        }
        const std::string text = Session_Log::until_nul(e.text);
        if (!world) {
            if (parse_init_reply(text, summary.init)) {
                if (!options.team_name.empty()) {
                    summary.team = options.team_name;
                }
                if (options.goalie >= 0) {
                    summary.goalie = options.goalie == 1;
                }
                summary.registered = true;
                world.emplace(param, summary.init, summary.goalie, options.true_view);
            }
            continue;
        }
        received_since_update = true;
        Sensor_Message m;
        classify_message(text, summary.init.side, summary.team, summary.init.player_number, m);
        switch (m.kind) {
        case Sensor_Message::Sense_Body_Message:
            if (!updated) {
                do_update();  // the previous cycle had no sight
            }
            world->receive(m, arrival);
            sense_body_time = m.time;
            updated = false;
            see_seen = false;
            break;
        case Sensor_Message::See_Message:
            world->receive(m, arrival);
            if (m.time == sense_body_time) {
                see_seen = true;
                if (!updated && !options.true_view) {
                    do_update();
                }
            }
            break;
        case Sensor_Message::Full_State_Message:
            truth = m.fullstate;
            truth_text = text;
            truth_time = m.time;
            if (options.deliver_full_state) {
                world->receive(m, arrival);
                if (options.true_view && !updated && m.time == sense_body_time) {
                    do_update();
                }
            }
            break;
        case Sensor_Message::Referee_Message:
            last_referee = text;
            world->receive(m, arrival);
            break;
        case Sensor_Message::Server_Param_Message:
            world->receive(m, arrival);
            param.load_server_param(*m.server_param);
            break;
        default: world->receive(m, arrival); break;
        }
    }
    // The core updates once more when the server falls silent: what arrived last counts too.
    if (world && (!updated || received_since_update)) {
        do_update();
    }
    return summary;
}
