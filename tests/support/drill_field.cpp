/*
 * Reads a drill back from the field's record. run_on_field starts a Practice_Field from the scene
 * with the drill player first and any others after it, waits until the field finishes, and then
 * replays player L1's session record to fill a Field_Run. Each datagram the player sent is tagged
 * with the cycle and index of the last full state it had received. The full states go into truth,
 * keyed by cycle. Stamina, player types, the server parameters and the player's own type change
 * are recorded as well. The Field_Run methods count body commands over sent, and place() turns one
 * cycle's truth into a skill scene.
 */
#include "support/drill_field.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "session_log/session_log.h"
#include "soccer_basic_lib/aural_body_parsers.h"
#include "soccer_basic_lib/param_parsers.h"
#include "soccer_basic_lib/play_mode.h"
#include "support/child_process.h"
#include "support/practice_field.h"

namespace drill_field {

int Field_Run::first_decision() const
{
    for (const Sent& s : sent) {
        if (is_body(s.text)) {
            return s.cycle;
        }
    }
    return -1;
}

int Field_Run::missed(int from, int to) const
{
    int n = 0;
    // Each cycle scans the whole sent list. For example, from 5 and to 8 with body commands only
    // in cycles 5 and 7 gives 1.
    for (int c = from; c < to; ++c) {
        bool sent_in = false;
        for (const Sent& s : sent) {
            sent_in = sent_in || (s.cycle == c && is_body(s.text));
        }
        n += sent_in ? 0 : 1;
    }
    return n;
}

std::vector<Sent> Field_Run::body_commands() const
{
    std::vector<Sent> out;
    for (const Sent& s : sent) {
        if (is_body(s.text)) {
            out.push_back(s);
        }
    }
    return out;
}

bool Field_Run::is_body(const std::string& text)
{
    for (const char* word : {"(move ", "(dash ", "(turn ", "(kick ", "(catch ", "(tackle "}) {
        if (text.rfind(word, 0) == 0) {
            return true;
        }
    }
    return false;
}

int number_after(const std::string& text, const std::string& key)
{
    const std::size_t at = text.find(key);
    // atoi reads the digits that directly follow the key, so "drill finished at cycle 42" gives
    // 42. A key that is followed by no digits gives 0, not -1.
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + key.size());
}

double argument(const std::string& text) { return std::atof(text.c_str() + text.find(' ') + 1); }

Field_Run run_on_field(const std::string& scene, const std::vector<std::string>& drill, int limit,
                       const std::vector<std::string>& field_options, bool true_view,
                       const std::vector<std::vector<std::string>>& others)
{
    Field_Run run;
    std::vector<std::string> field_args = {"--kick-off-wait", "0", "--step-ms", STEP_MS, "--cycles", "3000", "--fullstate"};
    // The caller's field options come after the defaults.
    field_args.insert(field_args.end(), field_options.begin(), field_options.end());
    Practice_Field field(scene, field_args);
    EXPECT_GT(field.port(), 0) << field.field().err();
    // When the field did not start, the drill is never launched and every field of the run keeps
    // its default.
    if (field.port() <= 0) {
        return run;
    }
    std::vector<std::string> args = {"-t", "Drill", "--limit", std::to_string(limit)};
    if (true_view) {
        args.push_back("-T");
    }
    args.insert(args.end(), drill.begin(), drill.end());
    for (const std::string& a : drill) {
        // Scans the drill's own arguments, so place() later knows the player used the default type
        // for all.
        run.types_ignored = run.types_ignored || a == "--ignore-player-types";
    }
    // A field player waits up to 299 ms before it registers (the team's stagger): the next one
    // starts 400 ms later, so that the drill player is always the left team's first.
    Child_Process& player = field.drill(args, others.empty() ? 0 : 400);
    for (const auto& o : others) {
        std::vector<std::string> a = {"-t", "Other", "-T"};
        a.insert(a.end(), o.begin(), o.end());
        field.drill(a, 400);
    }
    // The drill ends the run: the others and the field are stopped as soon as it is over.
    EXPECT_TRUE(field.finish_after(0, 120000));
    run.drill_status = player.exit_status();
    run.drill_out = player.out();
    run.drill_err = player.err();
    // Both stay -1 when the drill printed neither line.
    run.finished = number_after(run.drill_out, "drill finished at cycle ");
    run.gave_up = number_after(run.drill_out, "drill gave up at cycle ");

    const Session_Log log = Session_Log::read_file(field.record_path());
    // Datagrams sent before the first full state are tagged with cycle -1 and state -1.
    int cycle = -1;
    int state = -1;
    for (const Session_Entry& e : log.of_player("L1")) {
        const std::string text = Session_Log::until_nul(e.text);
        if (!e.from_server) {
            run.sent.push_back({cycle, text, state});
            continue;
        }
        if (text.rfind("(init l ", 0) == 0) {
            run.number = number_after(text, "(init l ");
        } else if (text.rfind("(fullstate ", 0) == 0) {
            Sensor_Message m;
            if (parse_fullstate(text, 1, run.number, m) && m.fullstate) {
                cycle = m.time;
                // state counts every full state, including repeats of a stopped clock's cycle,
                // while truth[cycle] is overwritten so that it keeps the last one.
                ++state;
                run.truth[cycle] = *m.fullstate;
                if (run.first_state_with_opponent < 0 && m.fullstate->opponents[0].known) {
                    run.first_state_with_opponent = state;
                }
                if (run.first_play_on_state < 0 && m.fullstate->play_mode == Play_On_Mode) {
                    run.first_play_on_state = state;
                }
            }
        } else if (text.rfind("(sense_body ", 0) == 0) {
            // Keyed by the sense_body time. The 9 skips the length of "(stamina ".
            run.stamina[number_after(text, "(sense_body ")] = std::atof(text.c_str() + text.find("(stamina ") + 9);
        } else if (text.rfind("(player_type ", 0) == 0) {
            Sensor_Message m;
            if (parse_player_type(text, m) && m.player_type && !m.player_type->values.empty()) {
                // The type table is indexed by the first value of the player_type message.
                run.types.types[static_cast<int>(m.player_type->values.front())] = *m.player_type;
            }
        } else if (text.rfind("(server_param ", 0) == 0) {
            run.server_param = text;
        } else if (text.rfind("(change_player_type ", 0) == 0) {
            // "(change_player_type N T)" for a team-mate: the drill player's own, when N is its number.
            int n = -1;
            int t = -1;
            if (std::sscanf(text.c_str(), "(change_player_type %d %d)", &n, &t) == 2 && n == run.number) {
                run.type = t;
            }
        }
    }
    return run;
}

void place(skill_scene::Skill_Scene& s, const Field_Run& run, int cycle)
{
    // at() throws when the field sent no full state for that cycle.
    const Full_State_Info& f = run.truth.at(cycle);
    const Full_State_Player& me = f.teammates[run.number - 1];
    if (!run.types.types.empty()) {
        s.player_types(run.types, run.type, false, run.types_ignored);
    }
    s.self_at(me.position, me.body_direction.degree(), me.velocity, me.neck_direction.degree(), me.seventh_value);
    s.ball_at(f.ball_position, f.ball_velocity);
}

std::string player_line(const D2_Vector& at, double body)
{
    return "player l 1 " + std::to_string(at.x()) + " " + std::to_string(at.y()) + " " + std::to_string(body) + "\n";
}

bool match_mode_available()
{
    // A static that is initialised once per process, so practice_server --help runs at most once.
    // A help run that does not end within 10 s counts as no match mode.
    static const bool available = [] {
        Child_Process help(program_path("practice_server"), {"--help"});
        return help.wait(10000) && help.out().find("match mode") != std::string::npos;
    }();
    return available;
}

}  // namespace drill_field
