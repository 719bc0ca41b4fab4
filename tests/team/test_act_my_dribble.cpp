// The team dribble and its keeping on hand-built scenes: the arrangement moves, the steps of each
// mode and their alternating side, chasing a ball out of reach, holding the ball when tired, the
// ends; and Act_My_Keep_Ball. The kick power rate is 0.027 (the real server's) throughout.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "actions/action_fixtures.h"
#include "actions/skill_scene.h"
#include "actions/skills/kicks.h"
#include "soccer_basic_lib/sserver_param.h"
#include "team/act_my_dribble.h"

using action_fixtures::describe;
using skill_scene::Debug_Capture;
using skill_scene::Skill_Scene;
using skill_scene::xy;

namespace {

constexpr double SERVER_RATE = 0.027;
constexpr double EXACT = 1e-9;
constexpr int SLOW = 3;
constexpr int FAST = 0;

class Dribble : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_rate_ = SServer_Param::kick_power_rate();
        SServer_Param::set_server_param(SERVER_RATE, SServer_Param::stamina_max(), SServer_Param::stamina_inc_max());
        reset_dribble_side();
    }
    void TearDown() override
    {
        SServer_Param::set_server_param(saved_rate_, SServer_Param::stamina_max(), SServer_Param::stamina_inc_max());
        reset_dribble_side();
    }
    D2_Vector after(const Soccer_Command& c) const
    {
        return kick_velocity(scene.fri, c.kick_power(), c.kick_direction());
    }
    Skill_Scene scene;

private:
    double saved_rate_ = 0.0;
};

}  // namespace

TEST_F(Dribble, ArrangementMovesTheBallOutSquareToItsDirection)
{
    // Ball 0.5 m ahead, target ahead: stop (already still), then out to the 0.9 m circle on the
    // target's side by moving square to the ball's direction: acos(0.5 / 0.9) = 56.25°.
    scene.ball_at(xy(0.5, 0));
    Act_My_Dribble dribble(scene.fri, xy(30, 0), 1.0, SLOW);
    Debug_Capture capture;
    const Soccer_Command c = dribble.command();
    EXPECT_EQ(capture.count("Act_My_Dribble::action()"), 1);
    EXPECT_NE(capture.text().find("First Point Angle[56.25"), std::string::npos) << capture.text();
    EXPECT_EQ(capture.text().find("Middle Point Angle["), std::string::npos);
    ASSERT_EQ(c.kind(), Kick_Command);
    const D2_Vector v = after(c);
    EXPECT_NEAR(v.x(), 0.0, EXACT);
    EXPECT_NEAR(v.y(), 0.9 * std::sin(std::acos(0.5 / 0.9)), EXACT);
    EXPECT_EQ(dribble_side(), 1);  // no dribble kick yet
}

TEST_F(Dribble, BallBehindIsBroughtRoundByTheMiddlePoint)
{
    scene.ball_at(xy(-0.5, 0));
    Act_My_Dribble dribble(scene.fri, xy(30, 0), 1.0, SLOW);
    Debug_Capture capture;
    dribble.command();
    EXPECT_EQ(capture.count("Middle Point Angle[-90]"), 1) << capture.text();
    // The stop (done at once) is gone; the first point (under way), the middle and the final point.
    EXPECT_EQ(dribble.planned(), 3u);
}

TEST_F(Dribble, StepsOfEachModeAlternateSides)
{
    const struct {
        const char* name;
        int mode;
        D2_Vector target;
        D2_Vector first;
        D2_Vector second;
    } cases[] = {
        {"slow, far", SLOW, xy(30, 0), xy(9, 1.5), xy(9, -1.5)},
        {"slow, near", SLOW, xy(1.5, 0), xy(1.5, 1.5), xy(1.5, -1.5)},
        {"fast, 10 m", FAST, xy(10, 0), xy(10, 3), xy(10, -3)},
        {"fast, 30 m", FAST, xy(30, 0), xy(20, 3), xy(20, -3)},
        {"default, up the field", 7, xy(0, 30), xy(-2, 5), xy(2, 5)},
    };
    for (const auto& c : cases) {
        reset_dribble_side();
        // Ball resting on the 0.9 m circle towards the target: no arrangement move is needed.
        const D2_Vector ball = c.target * (0.9 / c.target.r());
        scene.ball_at(ball);
        Act_My_Dribble dribble(scene.fri, c.target, 1.0, c.mode);
        const Soccer_Command first = dribble.command();
        ASSERT_EQ(first.kind(), Kick_Command) << c.name;
        EXPECT_NEAR(dribble.next_target().x(), c.first.x(), EXACT) << c.name;
        EXPECT_NEAR(dribble.next_target().y(), c.first.y(), EXACT) << c.name;
        // The kick leaves the ball resting at that point.
        const D2_Vector v = after(first);
        EXPECT_NEAR(ball.x() + v.x() / 0.06, c.first.x(), 1e-6) << c.name;
        EXPECT_NEAR(ball.y() + v.y() / 0.06, c.first.y(), 1e-6) << c.name;
        EXPECT_EQ(dribble_side(), -1) << c.name;
        scene.cycle(11);
        dribble.command();
        EXPECT_NEAR(dribble.next_target().x(), c.second.x(), EXACT) << c.name;
        EXPECT_NEAR(dribble.next_target().y(), c.second.y(), EXACT) << c.name;
        scene.cycle(10);
    }
}

TEST_F(Dribble, BallOutOfReachIsChased)
{
    scene.ball_at(xy(3, 0));
    Act_My_Dribble far(scene.fri, xy(30, 0), 1.0, SLOW);
    Soccer_Command c = far.command();
    EXPECT_TRUE(c.kind() == Dash_Command || c.kind() == Turn_Command) << describe(c);

    // Just beyond reach (1.1 m) and still: the arrangement moves try their two cycles each, then the
    // dribble runs to the ball instead of kicking it in vain cycle after cycle.
    scene.ball_at(xy(1.1, 0));
    Act_My_Dribble near(scene.fri, xy(30, 0), 1.0, SLOW);
    for (int cycle = 10; cycle < 20; ++cycle) {
        scene.cycle(cycle);
        c = near.command();
        if (cycle >= 16) {
            EXPECT_TRUE(c.kind() == Dash_Command || c.kind() == Turn_Command) << cycle << " " << describe(c);
        }
    }
}

TEST_F(Dribble, TiredPlayerHoldsTheBall)
{
    scene.stamina(1400.0);
    scene.ball_at(xy(0.9, 0));
    Act_My_Dribble dribble(scene.fri, xy(30, 0), 1.0, SLOW);
    for (int cycle = 10; cycle < 14; ++cycle) {
        scene.cycle(cycle);
        const Soccer_Command c = dribble.command();
        // Nobody near: the ball is stopped, the player looks around; nothing kicks it ahead.
        EXPECT_NE(c.kind(), Kick_Command) << describe(c);
        EXPECT_EQ(dribble_side(), 1);
    }
}

TEST_F(Dribble, EndsAtTheTargetOrWhenPositionsAreUncertain)
{
    scene.ball_at(xy(0.5, 0));
    EXPECT_TRUE(Act_My_Dribble(scene.fri, xy(0.5, 0.5), 1.0, SLOW).finished());
    EXPECT_FALSE(Act_My_Dribble(scene.fri, xy(30, 0), 1.0, SLOW).finished());
    scene.ball_at(xy(0.5, 0), xy(0, 0), -11);
    EXPECT_TRUE(Act_My_Dribble(scene.fri, xy(30, 0), 1.0, SLOW).finished());
}

// --- Act_My_Keep_Ball -------------------------------------------------------------------------------------

TEST_F(Dribble, KeepBallAwayFromTheNearestPlayer)
{
    scene.ball_at(xy(0.5, 0));
    scene.opponent_at(5, xy(2, 0), 180.0);
    Act_My_Keep_Ball keep(scene.fri, Degree(0.0));
    EXPECT_FALSE(keep.finished());
    const Soccer_Command c = keep.command();
    ASSERT_EQ(c.kind(), Kick_Command);
    const D2_Vector v = after(c);
    EXPECT_NEAR(0.5 + v.x(), -0.9, EXACT);
    EXPECT_NEAR(v.y(), 0.0, EXACT);
    scene.ball_at(xy(1.2, 0));
    EXPECT_TRUE(keep.finished());
}

TEST_F(Dribble, KeepBallWithNobodyNearFacesItsDirection)
{
    scene.ball_at(xy(0.5, 0));
    Act_My_Keep_Ball keep(scene.fri, Degree(90.0));
    const Soccer_Command c = keep.command();
    ASSERT_EQ(c.kind(), Turn_Command) << describe(c);
    EXPECT_GT(c.turn_moment().degree(), 0.0);
}
