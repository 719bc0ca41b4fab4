// The agent's own reference over recorded sessions replayed without full state, as in a real game:
// it answers velocity, body and neck direction from the self estimate in every cycle, and
// ball_first_access_step, which needs the agent's body direction, gives the answer of a plain scan
// over the snapshot's players.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "agent/session_replay.h"
#include "session_log/session_log.h"
#include "support/recorded_server_texts.h"
#include "world_model/field_recog_interface.h"
#include "world_model/player_bodies.h"

namespace {

using Snapshot = Field_Recog_Abstract::Field_Recog_Snapshot;
using Player_Info = Field_Recog_Abstract::Player_Info;

// What the midfielder asks for: a limit of some cycles, players predicted up to 50 cycles.
constexpr long FIRST_ACCESS_LIMIT = 40;
constexpr int FIRST_ACCESS_ACCURACY = -50;

// ball_first_access_step without its cache and pruning, read from the snapshot alone: the agent's
// body direction from the self estimate, the other players from their records and bodies.
long scanned_first_access(const Field_Recog_Interface& fri, const Snapshot& w, long limit, int accuracy)
{
    const Ball_Info& ball = w.ball;
    const bool ball_known = ball.coordinate.known && ball.coordinate_accuracy >= 0 && ball.velocity.known &&
                            ball.velocity_accuracy >= 0;
    if (!ball_known || !w.self.body_direction.known) {
        return 0;
    }
    // Each other player with how fast he runs and how far he reaches: his body's (his player type,
    // or the bound over the types for an opponent whose new type the server did not tell).
    struct Other {
        D2_Vector at;
        double speed;
        double kickable;
    };
    std::vector<Other> others;
    const auto take = [&](const Player_Info& p, S_Side side, int number) {
        if (p.coordinate.known && p.coordinate_accuracy >= accuracy) {
            const Player_Body body = player_body(w, side, number);
            others.push_back(Other{p.coordinate.value, body.top_speed(), body.kickable_distance()});
        }
    };
    for (int n = 1; n <= MAX_PLAYER; ++n) {
        if (n != w.game_state.game_info.self_player_number) {
            take(w.teammate[n - 1], Our_Side, n);
        }
        take(w.opponent[n - 1], Opponent_Side, n);
    }
    const std::pair<const std::vector<Player_Info>*, S_Side> lists[] = {
        {&w.unknown_teammate, Our_Side}, {&w.unknown_opponent, Opponent_Side}, {&w.unknown_player, Unknown_Side}};
    for (const auto& [list, side] : lists) {
        for (const Player_Info& p : *list) {
            take(p, side, -1);
        }
    }
    for (long t = 0; t <= limit; ++t) {
        const D2_Vector b = fri.ball_predict_point(t);
        for (const Other& p : others) {
            if (static_cast<double>(t) * p.speed + 0.1 >= b.distance(p.at) - p.kickable) {
                return t;
            }
        }
    }
    return limit + 1;
}

struct Tally {
    int updates = 0;
    int body_known = 0;        // updates whose self estimate knows the body direction
    int first_access_past_zero = 0;  // ball_first_access_step answered more than 0
};

void replay_and_check(const std::string& file, const std::string& tag, Tally& tally)
{
    const Session_Log log = Session_Log::read_file(std::string(MIRL_TEST_DATA_DIR) + "/sessions/" + file);
    std::unique_ptr<Field_Recog_Interface> fri;
    const Replay_Summary summary = replay_player(log, tag, Replay_Options{}, [&](const Replay_Step& step) {
        if (!fri) {
            fri = std::make_unique<Field_Recog_Interface>(step.world);
        } else {
            fri->refresh();
        }
        const ref_count_ptr<const Snapshot> current = fri->snapshot();
        const Snapshot& w = *current;
        const std::string where = file + " " + tag + " cycle " + std::to_string(w.game_state.time.cycle);
        const Player_Reference& self = fri->self();
        ++tally.updates;

        const Angle_Estimate& body = w.self.body_direction;
        ASSERT_EQ(self.body_direction().valid(), body.known) << where;
        ASSERT_EQ(self.body_direction_range().valid, body.known) << where;
        if (body.known) {
            ++tally.body_known;
            EXPECT_EQ(self.body_direction().radian(), body.value.radian()) << where;
            EXPECT_EQ(self.body_direction_range().min.radian(), body.min.radian()) << where;
            EXPECT_EQ(self.body_direction_range().max.radian(), body.max.radian()) << where;
        }
        const Angle_Estimate& neck = w.self.neck_angle;
        EXPECT_EQ(self.neck_direction().valid(), body.known && neck.known) << where;
        if (body.known && neck.known) {
            EXPECT_EQ(self.neck_direction().radian(), (body.value + neck.value).normalize().radian()) << where;
        }
        ASSERT_EQ(self.velocity().known(), w.self.velocity.known) << where;
        if (w.self.velocity.known) {
            EXPECT_EQ(self.velocity().x(), w.self.velocity.value.x()) << where;
            EXPECT_EQ(self.velocity().y(), w.self.velocity.value.y()) << where;
        }

        const long first = fri->ball_first_access_step(FIRST_ACCESS_LIMIT, FIRST_ACCESS_ACCURACY);
        EXPECT_EQ(first, scanned_first_access(*fri, w, FIRST_ACCESS_LIMIT, FIRST_ACCESS_ACCURACY)) << where;
        tally.first_access_past_zero += first > 0 ? 1 : 0;
    });
    EXPECT_TRUE(summary.registered) << file << " " << tag;
}

}  // namespace

TEST(SelfReferenceRecorded, AnswersFromTheSelfEstimateWithoutFullState)
{
    Tally tally;
    for (const std::string& file : recorded_session_files()) {
        const Session_Log log = Session_Log::read_file(std::string(MIRL_TEST_DATA_DIR) + "/sessions/" + file);
        for (const std::string& tag : log.tags()) {
            if (tag.size() < 2 || (tag[0] != 'L' && tag[0] != 'R')) {
                continue;
            }
            replay_and_check(file, tag, tally);
            if (HasFatalFailure()) {
                return;
            }
        }
    }
    std::printf("%d updates; body direction known in %d; ball_first_access_step past 0 in %d\n", tally.updates,
                tally.body_known, tally.first_access_past_zero);
    // The body direction is known from registration on (measured: in all 4893 updates), so the
    // scan runs in every cycle with a fresh ball; in about a quarter of them (1240) nobody is at
    // the ball at once. Before the self reference read the self estimate, every answer was 0.
    EXPECT_GT(tally.body_known, tally.updates / 2);
    EXPECT_GT(tally.first_access_past_zero, tally.updates / 10);
}
