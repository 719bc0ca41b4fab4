// Ball interception and pass reception on hand-built scenes: the access and receive steps, the
// command of the cycle, the caches and their keys, and the bounds of the searches.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "actions/skills/interception.h"
#include "actions/skills/reception.h"
#include "actions/action_fixtures.h"
#include "actions/skill_scene.h"
#include "soccer_basic_lib/sserver_param.h"

using action_fixtures::describe;
using skill_scene::Debug_Capture;
using skill_scene::Skill_Scene;
using skill_scene::xy;

namespace {

constexpr double DEFAULT_TOLERANCE = -1.0;
// The reception's usual reach: kickable area less half the kickable margin.
constexpr double RECEIVE_TOLERANCE = 1.085 - 0.7 * 0.5;

class Interception : public ::testing::Test {
protected:
    void SetUp() override { reset_interception_cache(); }
    Skill_Scene scene;
};

class Reception : public ::testing::Test {
protected:
    void SetUp() override { reset_reception_cache(); }
    Skill_Scene scene;
};

}  // namespace

// --- Interception -------------------------------------------------------------------------------------

TEST_F(Interception, BallAtRestJustAheadIsReachedNow)
{
    scene.ball_at(xy(0.5, 0));
    Act_Get_Ball_Fragment get(scene.fri, DEFAULT_TOLERANCE, false);
    EXPECT_TRUE(get.finished());  // within 1.085 - 0.1
    EXPECT_EQ(get_ball_step(scene.fri, 0.985, false), 0);
    // A dash to 0.5 - 0.56 m: a small step back (-0.06 / (0.006 x 0.7), backwards at 0.7).
    EXPECT_EQ(describe(get.get_command()), "dash -14");
    EXPECT_NEAR(gettable_point(scene.fri, 0.985, false).x(), 0.5, 1e-12);
}

TEST_F(Interception, BallToTheSideNeedsATurnFirst)
{
    scene.ball_at(xy(0, 10));
    Act_Get_Ball_Fragment get(scene.fri, DEFAULT_TOLERANCE, false);
    EXPECT_FALSE(get.finished());
    Debug_Capture capture;
    EXPECT_EQ(describe(get.command()), "turn 90");
    EXPECT_TRUE(get.finished());
    EXPECT_EQ(capture.count("turn needed"), 1) << capture.text();
    EXPECT_EQ(capture.count("Get_Ball_Fragment(cache)"), 1);
    // One turn and ten dashes for 10 - 0.735 m (9.33 m after ten).
    EXPECT_EQ(get_ball_step(scene.fri, 0.985, false), 11);
    // Running up to the ball itself: 10 m take eleven dashes.
    EXPECT_EQ(get_ball_step(scene.fri, 0.985, true), 12);
}

TEST_F(Interception, FastWithTheBallBehindBrakesBeforeTurning)
{
    scene.self_at(xy(0, 0), 0.0, xy(1.0, 0));
    scene.ball_at(xy(-20, 0));
    Debug_Capture capture;
    Act_Get_Ball_Fragment get(scene.fri, DEFAULT_TOLERANCE, false);
    EXPECT_EQ(describe(get.command()), "dash -100");
    EXPECT_EQ(capture.count("turn needed"), 1);
    EXPECT_EQ(capture.count("stop"), 1);
}

TEST_F(Interception, RollingBallMetAhead)
{
    // Rolling across in front of the agent: the meeting step is where steps fit the cycles.
    scene.ball_at(xy(10, -8), xy(0, 1.5));
    const int step = get_ball_step(scene.fri, 0.985, false);
    const SServer_Param& param = scene.fri.param();
    const D2_Vector at = param.ball_position_after(xy(10, -8), xy(0, 1.5), step);
    EXPECT_NEAR(gettable_point(scene.fri, 0.985, false).distance(at), 0.0, 1e-12);
    // Not at the step before: turns plus dashes exceed it.
    const D2_Vector before = param.ball_position_after(xy(10, -8), xy(0, 1.5), step - 1);
    const double off = std::fabs(before.theta().degree());
    const long turns = off >= 5.0 ? param.turn_cycles_for_angle(before.theta(), 0.0) : 0;
    EXPECT_GT(turns + param.n_step_to_reach(before.r() - 0.735), step - 1);
    // Worked by hand: at t = 6 and 7 the ball passes within 5° of the body (no turn) but ten dashes
    // are needed; from t = 8 on a turn is needed again, and t = 13 is the first that fits.
    EXPECT_EQ(step, 13);
}

TEST_F(Interception, CacheIsSharedWithinOneStateAndTolerance)
{
    scene.ball_at(xy(5, 5));
    get_ball_step(scene.fri, 0.985, false);
    gettable_point(scene.fri, 0.9855, false);
    Act_Get_Ball_Fragment(scene.fri, 0.9859, false).get_command();
    EXPECT_EQ(interception_cache_refresh_count(), 1);
    get_ball_step(scene.fri, 0.990, false);  // 0.005 further: recomputed
    EXPECT_EQ(interception_cache_refresh_count(), 2);
    get_ball_step(scene.fri, 0.990, true);  // the other flag
    EXPECT_EQ(interception_cache_refresh_count(), 3);
    reset_interception_cache();
    EXPECT_EQ(interception_cache_refresh_count(), 0);
}

TEST_F(Interception, CacheFollowsTheStateNotJustTheTime)
{
    scene.ball_at(xy(0, 10));
    EXPECT_EQ(get_ball_step(scene.fri, 0.985, false), 11);
    // Same cycle, another belief (a second update while the clock stands, a test's new scene).
    scene.ball_at(xy(0.5, 0));
    EXPECT_EQ(get_ball_step(scene.fri, 0.985, false), 0);
    EXPECT_EQ(interception_cache_refresh_count(), 2);
}

TEST_F(Interception, SearchIsBounded)
{
    // A ball at rest far off the pitch (or a wild estimate) is not followed for ever.
    scene.ball_at(xy(2000, 0));
    EXPECT_EQ(get_ball_step(scene.fri, 0.985, false), BALL_SEARCH_STEP_LIMIT + 1);
    EXPECT_EQ(describe(Act_Get_Ball_Fragment(scene.fri, 0.985, false).get_command()), "dash 100");
    reset_interception_cache();
    // Not a number: nothing to aim at, and no command.
    scene.ball_at(xy(std::numeric_limits<double>::quiet_NaN(), 0));
    EXPECT_EQ(get_ball_step(scene.fri, 0.985, false), BALL_SEARCH_STEP_LIMIT + 1);
    EXPECT_EQ(describe(Act_Get_Ball_Fragment(scene.fri, 0.985, false).get_command()), "none");
}

TEST_F(Interception, GettablePointWritesItsLine)
{
    scene.ball_at(xy(3, 4));
    Debug_Capture capture;
    gettable_point(scene.fri, 0.985, false);
    EXPECT_EQ(capture.count("gettable_point = [3,4]"), 1) << capture.text();
}

// --- Reception ----------------------------------------------------------------------------------------

TEST_F(Reception, BallAtRestAheadIsReceivedAtStepThree)
{
    scene.ball_at(xy(3, 0));
    Debug_Capture capture;
    EXPECT_TRUE(receivable(scene.fri, RECEIVE_TOLERANCE, false, 50));
    EXPECT_EQ(receive_step(scene.fri, RECEIVE_TOLERANCE, false, 50), 3);
    EXPECT_NEAR(receive_point(scene.fri, RECEIVE_TOLERANCE, false, 50).x(), 3.0, 1e-12);
    Act_Receive_Ball receive(scene.fri, -1.0, false, -1);
    EXPECT_EQ(describe(receive.command()), "dash 100");
    EXPECT_EQ(reception_cache_refresh_count(), 1);
    // t = 3 was accepted, the search ended at t = 4 (the ball does not move).
    EXPECT_EQ(capture.count("Max_x -52.5"), 1) << capture.text();
    EXPECT_EQ(capture.count("Receivable Self"), 1);
    EXPECT_EQ(capture.count("Receive Step [3] step"), 1);
    EXPECT_EQ(capture.count("Receiver is myself"), 1);
    EXPECT_EQ(capture.count("turn step :: 0"), 1);
    EXPECT_EQ(capture.count("turn not needed"), 1);
    EXPECT_TRUE(scene.fri.annotated_point);
    EXPECT_NEAR(scene.fri.last_target_point.x(), 3.0, 1e-12);
}

TEST_F(Reception, FasterOpponentMakesItUnreceivableAndNoOldCommandIsSent)
{
    scene.ball_at(xy(3, 0));
    Act_Receive_Ball first(scene.fri, -1.0, false, -1);
    EXPECT_EQ(describe(first.command()), "dash 100");
    // Next cycle an opponent 3.5 m beyond the ball, facing it, can be there at t = 4.
    scene.cycle(11);
    scene.opponent_at(3, xy(6.5, 0), 180.0);
    Debug_Capture capture;
    EXPECT_FALSE(receivable(scene.fri, RECEIVE_TOLERANCE, false, 50));
    EXPECT_EQ(capture.count("Opponent Receivable"), 1) << capture.text();
    EXPECT_EQ(capture.count("Receive Step [4] step"), 1);
    Act_Receive_Ball second(scene.fri, -1.0, false, -1);
    EXPECT_EQ(describe(second.command()), "none");
    // The point of the last success is kept for those who ask.
    EXPECT_NEAR(receive_point(scene.fri, RECEIVE_TOLERANCE, false, 50).x(), 3.0, 1e-12);
}

TEST_F(Reception, OpponentsWithoutBodyOrFreshVelocity)
{
    // The agent reaches the ball at rest 3 m ahead at t = 3, so an opponent must need 9 cycles or
    // more. One 7.5 m beyond the ball needs eight dashes for 7.5 - 0.735 m, plus what its body costs.
    struct Case {
        const char* what;
        double body;
        int coordinate_accuracy;
        int velocity_accuracy;
        bool receivable;
    };
    const double unknown = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"facing the ball: 8", 180.0, 0, 0, false},
        {"facing away, velocity seen: a turn, 9", 0.0, 0, 0, true},
        {"facing away, velocity not seen: stands, no turn counted, 8", 0.0, 0, -1, false},
        {"body unknown: counted as facing 0 plus one cycle, 10", unknown, 0, 0, true},
        {"position 31 cycles old: ignored", 180.0, -31, 0, true},
        {"position 30 cycles old: counted", 180.0, -30, 0, false},
    };
    for (const Case& c : cases) {
        Skill_Scene s;
        s.ball_at(xy(3, 0));
        s.opponent_at(3, xy(10.5, 0), c.body, xy(0, 0), c.coordinate_accuracy, c.velocity_accuracy);
        reset_reception_cache();
        EXPECT_EQ(receivable(s.fri, RECEIVE_TOLERANCE, false, 50), c.receivable) << c.what;
    }
    // Never seen (a record that reads as the centre spot, beside the ball): ignored.
    scene.ball_at(xy(0.5, 0));
    scene.edit().unknown_opponent.push_back(skill_scene::Player_Info());
    scene.edit().unknown_opponent.back().coordinate_accuracy = 0;
    scene.edit().opponent[2] = skill_scene::Player_Info();
    scene.publish();
    reset_reception_cache();
    Debug_Capture capture;
    receivable(scene.fri, RECEIVE_TOLERANCE, false, 50);
    EXPECT_EQ(capture.count("Opponent Receivable"), 0) << capture.text();
}

TEST_F(Reception, RollingBallTakesTheFurthestForwardPoint)
{
    // Rolling along +x past the agent, 2 m to its side.
    scene.ball_at(xy(-10, 2), xy(1.5, 0));
    Debug_Capture capture;
    ASSERT_TRUE(receivable(scene.fri, RECEIVE_TOLERANCE, false, 50));
    const int step = receive_step(scene.fri, RECEIVE_TOLERANCE, false, 50);
    const D2_Vector point = receive_point(scene.fri, RECEIVE_TOLERANCE, false, 50);
    // Every accepted cycle writes one pair; the last accepted one is the furthest forward.
    const int pairs = capture.count("Receivable Self");
    EXPECT_GE(pairs, 2);
    int ball_lines = 0;
    for (std::size_t at = capture.text().find("ball_coord_x "); at != std::string::npos;
         at = capture.text().find("ball_coord_x ", at + 1)) {
        ++ball_lines;
    }
    EXPECT_EQ(ball_lines, pairs);
    const SServer_Param& param = scene.fri.param();
    EXPECT_NEAR(point.distance(param.ball_position_after(xy(-10, 2), xy(1.5, 0), step)), 0.0, 1e-12);
    // The ball is slower than 0.1 m per cycle from t = 44 on, which ends the search there.
    EXPECT_EQ(step, 43);
    EXPECT_GT(point.x(), 10.0);
}

TEST_F(Reception, SearchesEndBeforeTheBallLeavesThePlay)
{
    // Fast towards the goal line: from x = 45 at 2.5 m per cycle it passes 50.5 at t = 3.
    scene.self_at(xy(46, 0), 0.0);
    scene.ball_at(xy(45, 0), xy(2.5, 0));
    EXPECT_FALSE(receivable(scene.fri, RECEIVE_TOLERANCE, false, 50));
    EXPECT_EQ(describe(Act_Receive_Ball(scene.fri, -1.0, false, -1).get_command()), "none");
}

TEST_F(Reception, CacheKeysIncludeTheHorizon)
{
    scene.ball_at(xy(3, 0));
    receivable(scene.fri, RECEIVE_TOLERANCE, false, 50);
    receive_point(scene.fri, RECEIVE_TOLERANCE + 0.0009, false, -1);  // -1 means 50
    EXPECT_EQ(reception_cache_refresh_count(), 1);
    receivable(scene.fri, RECEIVE_TOLERANCE, false, 40);
    EXPECT_EQ(reception_cache_refresh_count(), 2);
    receivable(scene.fri, RECEIVE_TOLERANCE, true, 40);
    EXPECT_EQ(reception_cache_refresh_count(), 3);
    // A horizon too short to leave five cycles in hand finds nothing.
    EXPECT_FALSE(receivable(scene.fri, RECEIVE_TOLERANCE, false, 8));
    EXPECT_TRUE(receivable(scene.fri, RECEIVE_TOLERANCE, false, 9));
}

TEST_F(Reception, HugeHorizonIsCut)
{
    scene.ball_at(xy(3, 0));
    scene.opponent_at(1, xy(40, 30), 0.0);  // never in time, so the opponent search runs to the end
    EXPECT_TRUE(receivable(scene.fri, RECEIVE_TOLERANCE, false, std::numeric_limits<int>::max()));
}
