// Snapshots built from the true state of the recorded sessions: every full-state message a player
// received, turned into the snapshot a perfectly informed agent would hold in that cycle (ball and
// every player fresh, bodies and necks known). Header-only so that benchmarks can use it as well.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "generic_library/ref_count_ptr.h"
#include "session_log/session_log.h"
#include "soccer_basic_lib/aural_body_parsers.h"
#include "soccer_basic_lib/play_mode.h"
#include "soccer_basic_lib/sensor_message.h"
#include "world_model/field_recog_snapshot.h"

namespace fullstate_scenes {

using Snapshot = Field_Recog_Abstract::Field_Recog_Snapshot;

// One full-state message of one player.
struct Scene {
    std::string session;
    std::string tag;  // the receiving player, e.g. "L2"
    int side = 1;     // its field side
    int number = 1;
    int cycle = -1;
    int count = 0;  // earlier full states of the same cycle (the clock stood still)
    Play_Mode play_mode = Unknown_Mode;
    Full_State_Info truth;  // in the player's team frame
};

// The play-mode word of "(pmode WORD)", as a play mode relative to the side.
inline Play_Mode scene_play_mode(const std::string& text, int side)
{
    const std::string key = "(pmode ";
    const std::size_t at = text.find(key);
    if (at == std::string::npos) {
        return Unknown_Mode;
    }
    const std::size_t from = at + key.size();
    const std::size_t to = text.find(')', from);
    return play_mode_from_referee(text.substr(from, to - from), side);
}

// Every full state received by player `tag` of the session file, in order.
inline std::vector<Scene> recorded_scenes(const std::string& data_dir, const std::string& session, const std::string& tag)
{
    std::vector<Scene> out;
    const Session_Log log = Session_Log::read_file(data_dir + "/sessions/" + session);
    const int side = !tag.empty() && tag[0] == 'R' ? 2 : 1;
    const int number = std::stoi(tag.substr(1));
    for (const Session_Entry& e : log.of_player(tag)) {
        if (!e.from_server) {
            continue;
        }
        const std::string text = Session_Log::until_nul(e.text);
        if (text.rfind("(fullstate ", 0) != 0) {
            continue;
        }
        Sensor_Message m;
        if (!parse_fullstate(text, side, number, m) || !m.fullstate) {
            continue;
        }
        Scene s;
        s.session = session;
        s.tag = tag;
        s.side = side;
        s.number = number;
        s.cycle = m.time;
        s.count = !out.empty() && out.back().cycle == m.time ? out.back().count + 1 : 0;
        s.play_mode = scene_play_mode(text, side);
        s.truth = *m.fullstate;
        out.push_back(s);
    }
    return out;
}

inline void set_known(Vector_Estimate& e, const D2_Vector& v)
{
    e.known = true;
    e.region = D2_Region::universal_region();
    e.value = v;
}

inline void set_player(Field_Recog_Abstract::Player_Info& p, const Full_State_Player& truth, int cycle)
{
    set_known(p.coordinate, truth.position);
    set_known(p.velocity, truth.velocity);
    p.body_direction.known = true;
    p.body_direction.value = truth.body_direction;
    p.body_direction.min = truth.body_direction;
    p.body_direction.max = truth.body_direction;
    p.neck_direction.known = true;
    p.neck_direction.value = (truth.body_direction + truth.neck_direction).normalize();
    p.neck_direction.min = p.neck_direction.value;
    p.neck_direction.max = p.neck_direction.value;
    p.seen_time = S_Time(cycle, 0);
    p.coordinate_accuracy = 0;
    p.velocity_accuracy = 0;
}

// The snapshot of a perfectly informed agent. In the recorded sessions number 1 of each side
// registered as goalkeeper.
inline ref_count_ptr<const Snapshot> snapshot_of(const Scene& s)
{
    Init_Info info;
    info.play_mode = s.play_mode;
    info.side = s.side;
    info.player_number = s.number;
    Snapshot* snap = new Snapshot(nullptr, info);
    snap->game_state.time = S_Time(s.cycle, s.count);
    set_known(snap->ball.coordinate, s.truth.ball_position);
    set_known(snap->ball.velocity, s.truth.ball_velocity);
    snap->ball.coordinate_time = snap->ball.velocity_time = S_Time(s.cycle, s.count);
    snap->ball.coordinate_accuracy = 0;
    snap->ball.velocity_accuracy = 0;
    for (int i = 0; i < MAX_PLAYER; ++i) {
        if (s.truth.teammates[i].known) {
            set_player(snap->teammate[i], s.truth.teammates[i], s.cycle);
        }
        if (s.truth.opponents[i].known) {
            set_player(snap->opponent[i], s.truth.opponents[i], s.cycle);
        }
    }
    if (s.truth.self.known) {
        set_known(snap->self.coordinate, s.truth.self.position);
        set_known(snap->self.velocity, s.truth.self.velocity);
        snap->self.body_direction.known = true;
        snap->self.body_direction.value = s.truth.self.body_direction;
        snap->self.neck_angle.known = true;
        snap->self.neck_angle.value = s.truth.self.neck_direction;
        snap->self.stamina = Value_Estimate{true, s.truth.self.seventh_value, s.truth.self.seventh_value,
                                            s.truth.self.seventh_value};
    }
    snap->our_goalie_number = 1;
    snap->opponent_goalie_number = 1;
    snap->update_lines();
    return ref_count_ptr<const Snapshot>(snap);
}

// A full field on a busy recorded cycle: the first play-on cycle after 100 of the three-a-side
// session with a ball rolling at 1 m/cycle or faster, as player L2 knew it, its six players and
// the ball as they were, and the 16 missing places filled with where the same players stood at
// later cycles (never within 2 m of the ball). Writes what it chose on standard error.
inline ref_count_ptr<const Snapshot> busy_full_field(const std::string& data_dir)
{
    const std::vector<Scene> scenes = recorded_scenes(data_dir, "three_a_side.tsv", "L2");
    std::size_t start = 0;
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        if (scenes[i].cycle > 100 && scenes[i].play_mode == Play_On_Mode && scenes[i].truth.ball_velocity.r() >= 1.0) {
            start = i;
            break;
        }
    }
    Snapshot* s = new Snapshot(*snapshot_of(scenes[start]));
    std::size_t donor = start;
    for (auto* list : {&s->teammate, &s->opponent}) {
        for (Field_Recog_Abstract::Player_Info& p : *list) {
            while (!p.coordinate.known) {
                donor = (donor + 37) % scenes.size();
                const Full_State_Info& f = scenes[donor].truth;
                for (const Full_State_Player& q : list == &s->teammate ? f.teammates : f.opponents) {
                    if (q.known && q.position.distance(s->ball.coordinate.value) > 2.0) {
                        set_player(p, q, scenes[start].cycle);
                        break;
                    }
                }
            }
        }
    }
    s->update_lines();
    std::fprintf(stderr, "full field from three_a_side.tsv cycle %d, ball (%.1f, %.1f) speed %.2f\n",
                 scenes[start].cycle, s->ball.coordinate.value.x(), s->ball.coordinate.value.y(),
                 s->ball.velocity.value.r());
    return ref_count_ptr<const Snapshot>(s);
}

}  // namespace fullstate_scenes
