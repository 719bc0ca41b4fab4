// Ball prediction against the truth of the recorded sessions: from every cycle in which a player saw
// the ball with its velocity and the ball then rolled freely (play on, nobody within reach for the
// next cycles according to the full state), the predicted positions up to 10 cycles ahead are
// compared with the true positions. The start is taken both from the true ball and from the ball as
// seen (position and velocity from the see, the observer's own state from the full state).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "soccer_basic_lib/see_parser.h"
#include "support/fullstate_scenes.h"
#include "world_model/field_recog_interface.h"

using namespace fullstate_scenes;

namespace {

constexpr int HORIZON = 10;
// Nobody within this distance of the ball during the window: no kick, catch or collision.
constexpr double CLEAR_DISTANCE = 3.0;

struct Seen_Start {
    Scene scene;                // the full state of the cycle of the see
    D2_Vector ball_position;    // as seen
    D2_Vector ball_velocity;    // as seen
    std::vector<D2_Vector> truth;  // true ball positions for t = 0..HORIZON
};

bool ball_rolls_freely(const std::map<int, Scene>& by_cycle, int cycle)
{
    for (int k = 0; k <= HORIZON; ++k) {
        const auto it = by_cycle.find(cycle + k);
        if (it == by_cycle.end() || it->second.count != 0 || it->second.play_mode != Play_On_Mode) {
            return false;
        }
        const Full_State_Info& f = it->second.truth;
        for (const auto* team : {&f.teammates, &f.opponents}) {
            for (const Full_State_Player& p : *team) {
                if (p.known && p.position.distance(f.ball_position) < CLEAR_DISTANCE) {
                    return false;
                }
            }
        }
    }
    return true;
}

// Every see of every player whose ball came with distance and direction change, at the start of a
// free roll.
std::vector<Seen_Start> seen_starts()
{
    std::vector<Seen_Start> out;
    for (const std::string& session : {std::string("two_a_side.tsv"), std::string("three_a_side.tsv")}) {
        const Session_Log log = Session_Log::read_file(std::string(MIRL_TEST_DATA_DIR) + "/sessions/" + session);
        for (const std::string& tag : log.tags()) {
            const std::vector<Scene> scenes = recorded_scenes(MIRL_TEST_DATA_DIR, session, tag);
            std::map<int, Scene> by_cycle;
            for (const Scene& s : scenes) {
                if (s.count != 0 || !by_cycle.count(s.cycle)) {
                    by_cycle[s.cycle] = s;
                }
            }
            const int side = tag[0] == 'R' ? 2 : 1;
            std::string team;
            for (const Session_Entry& e : log.of_player(tag)) {
                const std::string text = Session_Log::until_nul(e.text);
                if (!e.from_server) {
                    if (team.empty() && text.rfind("(init ", 0) == 0) {
                        team = text.substr(6, text.find(' ', 6) - 6);
                    }
                    continue;
                }
                if (text.rfind("(see ", 0) != 0) {
                    continue;
                }
                Sensor_Message m;
                if (!parse_see(text, side, team, m) || !m.see || m.see->balls.empty()) {
                    continue;
                }
                const Seen_Object& o = m.see->balls.front().observation;
                if (!o.has_distance || !o.has_direction || !o.has_distance_change || !o.has_direction_change) {
                    continue;
                }
                const auto at = by_cycle.find(m.time);
                if (at == by_cycle.end() || !ball_rolls_freely(by_cycle, m.time) || !at->second.truth.self.known) {
                    continue;
                }
                const Full_State_Player& me = at->second.truth.self;
                const Angle face = me.body_direction + me.neck_direction + o.direction;
                const D2_Vector radial(D2_Vector::XY, face.cos(), face.sin());
                const D2_Vector normal(D2_Vector::XY, -face.sin(), face.cos());
                Seen_Start start;
                start.scene = at->second;
                start.ball_position = me.position + radial * o.distance;
                start.ball_velocity = me.velocity + radial * o.distance_change +
                                      normal * (o.direction_change.radian() * o.distance);
                for (int k = 0; k <= HORIZON; ++k) {
                    start.truth.push_back(by_cycle.at(m.time + k).truth.ball_position);
                }
                out.push_back(start);
            }
        }
    }
    return out;
}

struct Error_Table {
    double sum[HORIZON + 1] = {};
    double max[HORIZON + 1] = {};
    int n = 0;

    void add(const Field_Recog_Interface& fri, const std::vector<D2_Vector>& truth)
    {
        for (int t = 0; t <= HORIZON; ++t) {
            const double e = fri.ball_predict_point(t).distance(truth[t]);
            sum[t] += e;
            max[t] = std::max(max[t], e);
        }
        ++n;
    }
    double mean(int t) const { return n > 0 ? sum[t] / n : 0.0; }
};

ref_count_ptr<const Snapshot> with_ball(const Scene& scene, const D2_Vector& p, const D2_Vector& v)
{
    Snapshot* s = new Snapshot(*snapshot_of(scene));
    s->ball.coordinate.value = p;
    s->ball.velocity.value = v;
    return ref_count_ptr<const Snapshot>(s);
}

}  // namespace

TEST(BallPredictionRecorded, FreeRollsLandNearTheTruth)
{
    const std::vector<Seen_Start> starts = seen_starts();
    ASSERT_GE(starts.size(), 50u) << "too few free rolls seen with velocity in the recordings";

    Error_Table from_truth;
    Error_Table from_sight;
    for (const Seen_Start& s : starts) {
        const Field_Recog_Interface truth(snapshot_of(s.scene));
        from_truth.add(truth, s.truth);
        const Field_Recog_Interface seen(with_ball(s.scene, s.ball_position, s.ball_velocity));
        from_sight.add(seen, s.truth);
    }

    std::printf("free rolls: %d starts\n   t  truth-start mean/max   seen-start mean/max (m)\n", from_truth.n);
    for (int t = 0; t <= HORIZON; ++t) {
        std::printf("  %2d      %6.3f %6.3f        %6.3f %6.3f\n", t, from_truth.mean(t), from_truth.max[t],
                    from_sight.mean(t), from_sight.max[t]);
    }

    // The bounds are lines a little above the measured figures of every horizon t (the printed
    // table; the recordings are fixed, so the margin only absorbs small changes).
    // From the true state only the server's ball noise remains: mean 0.018 m at t = 1 up to
    // 0.264 m at t = 10 (the line 0.03 t lies 12-60 % above); largest 0.075 m at t = 1 up to
    // 1.059 m at t = 10 (0.12 t lies 5-60 % above).
    EXPECT_LT(from_truth.max[0], 1e-9);
    for (int t = 1; t <= HORIZON; ++t) {
        EXPECT_LT(from_truth.mean(t), 0.03 * t) << "t=" << t;
        EXPECT_LT(from_truth.max[t], 0.12 * t) << "t=" << t;
    }
    // From the sight the start itself is off by the quantised distance and direction (about 0.4 m
    // on average); the velocity read from the distance and direction changes adds about 0.05 m
    // per cycle: mean 0.403 m at t = 0 up to 0.894 m at t = 10 (0.45 + 0.05 t lies 6-12 %
    // above); largest 1.346 m up to 3.797 m (1.6 + 0.25 t lies 4-19 % above).
    for (int t = 0; t <= HORIZON; ++t) {
        EXPECT_LT(from_sight.mean(t), 0.45 + 0.05 * t) << "t=" << t;
        EXPECT_LT(from_sight.max[t], 1.6 + 0.25 * t) << "t=" << t;
    }
    // The error grows with t, never jumps.
    for (int t = 1; t <= HORIZON; ++t) {
        EXPECT_LT(from_sight.mean(t) - from_sight.mean(t - 1), 0.1) << "t=" << t;
    }
}
