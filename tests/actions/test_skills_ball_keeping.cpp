// Keeping the ball: the handle-ball algorithm under both its names (the placing kick, the stop, the
// ends, the still ball), and Act_Keep_Ball with and without an opponent in sight. The kick power
// rate is set by each test: 0.016 (the initial value) or 0.027 (the real server's).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "actions/action_fixtures.h"
#include "actions/skill_scene.h"
#include "actions/skills/kicks.h"
#include "actions/skills/multi_step_kicks.h"
#include "soccer_basic_lib/sserver_param.h"
#include "team/act_my_dribble.h"

using action_fixtures::describe;
using skill_scene::Debug_Capture;
using skill_scene::Skill_Scene;
using skill_scene::xy;

namespace {

constexpr double INITIAL_RATE = 0.016;
constexpr double EXACT = 1e-9;

template <class Handle>
class Handle_Ball : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_rate_ = SServer_Param::kick_power_rate();
        SServer_Param::set_server_param(INITIAL_RATE, SServer_Param::stamina_max(), SServer_Param::stamina_inc_max());
    }
    void TearDown() override
    {
        SServer_Param::set_server_param(saved_rate_, SServer_Param::stamina_max(), SServer_Param::stamina_inc_max());
    }
    Skill_Scene scene;

private:
    double saved_rate_ = 0.0;
};

template <class T>
struct Name;
template <>
struct Name<Act_Deprecated_Handle_Ball> {
    static constexpr const char* text = "Act_Deprecated_Handle_Ball::action()";
};
template <>
struct Name<Act_My_Handle_Ball> {
    static constexpr const char* text = "Act_My_Handle_Ball::action()";
};

using Handle_Classes = ::testing::Types<Act_Deprecated_Handle_Ball, Act_My_Handle_Ball>;
TYPED_TEST_SUITE(Handle_Ball, Handle_Classes);

D2_Vector after(const Skill_Scene& scene, const Soccer_Command& c)
{
    return kick_velocity(scene.fri, c.kick_power(), c.kick_direction());
}

}  // namespace

TYPED_TEST(Handle_Ball, PlacesThenStopsThenPlacesAgain)
{
    Skill_Scene& scene = this->scene;
    // Ball 0.5 m ahead, to be put 0.9 m ahead.
    scene.ball_at(xy(0.5, 0));
    TypeParam handle(scene.fri, xy(0.9, 0), 0.02);
    EXPECT_FALSE(handle.finished());
    Debug_Capture capture;
    const Soccer_Command place = handle.command();
    EXPECT_EQ(capture.count(Name<TypeParam>::text), 1) << capture.text();
    EXPECT_EQ(capture.count("Handle_Ball::get_command()"), 1);
    ASSERT_EQ(place.kind(), Kick_Command);
    EXPECT_NEAR(place.kick_direction().degree(), 0.0, EXACT);
    // The kick gives the ball a speed equal to the 0.4 m it has to travel.
    const D2_Vector v = after(scene, place);
    EXPECT_NEAR(v.x(), 0.4, EXACT);
    EXPECT_NEAR(v.y(), 0.0, EXACT);
    EXPECT_TRUE(handle.handling().stop_pending());

    // Next cycle (velocity seen): the stop.
    scene.ball_at(xy(0.9, 0), v * 0.94);
    EXPECT_FALSE(handle.finished());  // the stop is pending
    const Soccer_Command stop = handle.command();
    ASSERT_EQ(stop.kind(), Kick_Command);
    EXPECT_NEAR(after(scene, stop).r(), 0.0, EXACT);
    EXPECT_NE(capture.text().find("Handle_Ball::Stop_Ball"), std::string::npos);

    // Resting 0.1 m short of the target: outside the tolerance, so another placing kick.
    scene.ball_at(xy(0.8, 0));
    EXPECT_FALSE(handle.finished());
    const Soccer_Command again = handle.command();
    ASSERT_EQ(again.kind(), Kick_Command);
    EXPECT_NEAR(after(scene, again).x(), 0.1, EXACT);

    // Resting on the target with nothing pending: completed.
    scene.ball_at(xy(0.9, 0.01));
    handle.command();  // the pending stop of a resting ball: nothing to do, and nothing thrown
    EXPECT_TRUE(handle.finished());
    EXPECT_NE(capture.text().find("Handle_Ball::completed !!"), std::string::npos);
}

TYPED_TEST(Handle_Ball, AStillBallNeedsNoStop)
{
    Skill_Scene& scene = this->scene;
    scene.ball_at(xy(0.5, 0));
    TypeParam handle(scene.fri, xy(0.6, 0), 0.02);
    ASSERT_EQ(handle.command().kind(), Kick_Command);
    // The ball did not move (the kick was lost): the stop is finished at once, the queue empty.
    EXPECT_NO_THROW({
        const Soccer_Command c = handle.command();
        EXPECT_EQ(c.kind(), No_Command);
    });
    EXPECT_FALSE(handle.handling().stop_pending());
}

TYPED_TEST(Handle_Ball, UnknownVelocityIsKickedBackAgainstThePlacingKick)
{
    Skill_Scene& scene = this->scene;
    scene.ball_at(xy(0.5, 0));
    TypeParam handle(scene.fri, xy(0.5, 0.5), 0.02);
    const Soccer_Command place = handle.command();
    EXPECT_NEAR(place.kick_direction().degree(), 90.0, EXACT);
    // The ball's velocity was not seen this cycle (its estimate is a cycle old).
    scene.ball_at(xy(0.5, 0.45), xy(0, 0.47), 0);
    scene.edit().ball.velocity_accuracy = -1;
    scene.publish();
    const Soccer_Command back = handle.command();
    ASSERT_EQ(back.kind(), Kick_Command);
    EXPECT_NEAR(back.kick_direction().degree(), -90.0, EXACT);
}

TYPED_TEST(Handle_Ball, EndsOrWaitsWithoutReliableReadings)
{
    Skill_Scene& scene = this->scene;
    scene.ball_at(xy(1.2, 0));  // beyond 1.085 + 0.05
    TypeParam far(scene.fri, xy(0.9, 0), 0.02);
    EXPECT_TRUE(far.finished());

    scene.ball_at(xy(0.5, 0), xy(0, 0), -21);
    TypeParam unsure(scene.fri, xy(0.9, 0), 0.02);
    EXPECT_EQ(unsure.command().kind(), No_Command);
    scene.ball_at(xy(0.5, 0));
    scene.self_unlocalised();
    TypeParam lost(scene.fri, xy(0.9, 0), 0.02);
    EXPECT_EQ(lost.command().kind(), No_Command);
}

// --- Act_Keep_Ball ----------------------------------------------------------------------------------------

class Keep_Ball : public Handle_Ball<Act_Keep_Ball> {};

TEST_F(Keep_Ball, OpponentAheadSendsTheBallBehindWithinTwoCycles)
{
    scene.ball_at(xy(0.5, 0));
    scene.opponent_at(4, xy(2, 0), 180.0);
    Act_Keep_Ball keep(scene.fri);
    EXPECT_FALSE(keep.finished());
    // Ball and player are still: stopping them is finished at once, the placing kick follows.
    const Soccer_Command c = keep.command();
    ASSERT_EQ(c.kind(), Kick_Command);
    const D2_Vector v = after(scene, c);
    EXPECT_NEAR(0.5 + v.x(), -0.9, EXACT);
    EXPECT_NEAR(v.y(), 0.0, EXACT);
    // The stop of the next cycle, then the two-cycle limit ends the move and the plan is renewed.
    scene.ball_at(xy(-0.9, 0), v * 0.94);
    scene.cycle(11);
    EXPECT_EQ(keep.command().kind(), Kick_Command);
    scene.ball_at(xy(-0.9, 0));
    scene.cycle(12);
    EXPECT_FALSE(keep.finished());
    // Already there and resting: the renewed handling is done at once, nothing to send.
    EXPECT_EQ(keep.command().kind(), No_Command);
}

TEST_F(Keep_Ball, OpponentsSeenLongAgoDoNotCount)
{
    scene.ball_at(xy(0.5, 0));
    scene.opponent_at(4, xy(2, 0), 180.0, xy(0, 0), -6);
    Act_Keep_Ball keep(scene.fri);
    // Nobody near: stop ball and player (both still), then look around (a turn to the next direction).
    const Soccer_Command c = keep.command();
    EXPECT_NE(c.kind(), Kick_Command) << describe(c);
    scene.ball_at(xy(1.2, 0));
    EXPECT_TRUE(keep.finished());
}
