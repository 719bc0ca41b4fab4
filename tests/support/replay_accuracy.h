// Accuracy of a replay's belief records against the truth of a recorded session: reads the debug
// records that mirl_replay printed for one player and that player's full-state messages, and
// measures the self position, body direction and ball position errors cycle by cycle.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "debug_view/client_debug_view.h"
#include "session_log/session_log.h"
#include "soccer_basic_lib/message_classifier.h"
#include "soccer_basic_lib/play_mode.h"
#include "support/quantile.h"

struct Error_Figures {
    int count = 0;
    double median = 0.0;
    double p95 = 0.0;
};

struct Replay_Accuracy {
    int records = 0;           // belief records read
    int unreadable = 0;        // lines the debug-record parser refused
    int judged = 0;            // records of a cycle with a truth, after the first cycle
    Error_Figures self_position;  // metres
    Error_Figures body_direction;  // degrees
    Error_Figures ball_position;   // metres, records with a ball seen in that very cycle
};

inline Error_Figures error_figures(const std::vector<double>& v)
{
    Error_Figures f;
    f.count = static_cast<int>(v.size());
    if (v.empty()) {
        return f;
    }
    f.median = quantile(v, 0.5);
    f.p95 = quantile(v, 0.95);
    return f;
}

// The truth of each cycle for player `tag`: its last full-state message of that cycle, in the
// player's own team frame (the registration reply gives the side and number).
inline std::map<int, Full_State_Info> recorded_truth(const Session_Log& log, const std::string& tag)
{
    std::map<int, Full_State_Info> truth;
    int side = 0;
    int number = -1;
    for (const Session_Entry& e : log.of_player(tag)) {
        if (!e.from_server) {
            continue;
        }
        const std::string text = Session_Log::until_nul(e.text);
        char side_letter = 0;
        if (side == 0 && std::sscanf(text.c_str(), "(init %c %d", &side_letter, &number) == 2) {
            side = side_letter == 'l' ? 1 : 2;
            continue;
        }
        if (side != 0 && text.rfind("(fullstate ", 0) == 0) {
            Sensor_Message m;
            classify_message(text, side, "", number, m);
            if (m.kind == Sensor_Message::Full_State_Message && m.fullstate) {
                truth[m.time] = *m.fullstate;
            }
        }
    }
    return truth;
}

// Judges every record of `replay_output` (one debug record per line) against the truth. The ball
// is judged in records whose ball accuracy is 0 (seen in that cycle) while it is off the centre
// mark; cycle 0 is skipped (the clock stands and moves take effect at once).
inline Replay_Accuracy judge_replay(const std::string& replay_output, const std::map<int, Full_State_Info>& truth)
{
    Replay_Accuracy a;
    std::vector<double> self_errors;
    std::vector<double> body_errors;
    std::vector<double> ball_errors;
    std::istringstream in(replay_output);
    std::string line;
    while (std::getline(in, line)) {
        Client_Debug_View view;
        if (!view.parse(line)) {
            ++a.unreadable;
            continue;
        }
        ++a.records;
        const Field_Recog_Abstract::Field_Recog_Snapshot& s = *view.snapshot();
        const int cycle = s.game_state.time.cycle;
        const auto t = truth.find(cycle);
        if (cycle <= 0 || t == truth.end()) {
            continue;
        }
        ++a.judged;
        self_errors.push_back((s.self.coordinate.value - t->second.self.position).r());
        body_errors.push_back(
            std::fabs((s.self.body_direction.value - t->second.self.body_direction).normalize().degree()));
        // A ball resting on the centre mark (before and at kick-off) is known exactly and says
        // nothing about what sights give.
        const bool ball_on_centre_mark = t->second.ball_position.r() == 0.0;
        if (s.ball.coordinate_accuracy == 0 && !ball_on_centre_mark) {
            ball_errors.push_back((s.ball.coordinate.value - t->second.ball_position).r());
        }
    }
    a.self_position = error_figures(self_errors);
    a.body_direction = error_figures(body_errors);
    a.ball_position = error_figures(ball_errors);
    return a;
}

// The number of decision cycles of player `tag`, counted straight from the recording without the
// player's code: the cycle is ready when the sense_body and a sight of the same cycle have both
// come (and the full state of that cycle too, once full-state messages come), or with true view
// the sense_body and the full state of the same cycle; never while the view is narrow and low
// (the recorded player's change_view commands set it, sights then do not count). After a ready
// cycle the player decides; it stops after the decision that follows the referee's "time_up" or
// "time_over", and decides once more when the recording ends (the server falls silent).
inline int recorded_decision_count(const Session_Log& log, const std::string& tag, bool with_full_state,
                                   bool true_view)
{
    const auto cycle_of = [](const std::string& text) {
        const std::size_t space = text.find(' ');
        return space == std::string::npos ? -1 : static_cast<int>(std::strtol(text.c_str() + space, nullptr, 10));
    };
    const auto starts = [](const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; };
    int decisions = 0;
    bool registered = false;
    bool narrow_low = false;
    bool full_state_seen = false;
    bool game_over = false;
    int body = -1;
    int sight = -1;
    int full = -1;
    for (const Session_Entry& e : log.of_player(tag)) {
        const std::string text = Session_Log::until_nul(e.text);
        if (!e.from_server) {
            if (registered && starts(text, "(change_view ")) {
                narrow_low = text.find("narrow") != std::string::npos && text.find("low") != std::string::npos;
            }
            continue;
        }
        if (!registered) {
            registered = starts(text, "(init ");
            continue;
        }
        if (starts(text, "(sense_body ")) {
            body = cycle_of(text);
        } else if (starts(text, "(see ")) {
            sight = narrow_low ? sight : cycle_of(text);
        } else if (starts(text, "(fullstate ") && with_full_state) {
            full = cycle_of(text);
            full_state_seen = true;
        } else if (starts(text, "(hear ") && (text.find(" referee time_up") != std::string::npos ||
                                              text.find(" referee time_over") != std::string::npos)) {
            game_over = true;
        }
        const bool ready = body != -1 && !narrow_low &&
                           ((true_view && full_state_seen && full == body) ||
                            (sight == body && (!full_state_seen || sight == full)));
        if (ready) {
            ++decisions;
            if (game_over) {
                return decisions;
            }
            body = sight = full = -1;
        }
    }
    return registered ? decisions + 1 : 0;
}
