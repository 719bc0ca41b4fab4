// Single and multi-step kicks, stopping and keeping the ball, on hand-built scenes. Each test sets
// the kick power rate it works with: 0.016 (the parameter set's initial value, which the worked
// numbers of these kicks assume) or 0.027 (what the real server sends).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "actions/action_fixtures.h"
#include "actions/skill_scene.h"
#include "actions/skills/kicks.h"
#include "actions/skills/multi_step_kicks.h"
#include "soccer_basic_lib/sserver_param.h"

using skill_scene::Debug_Capture;
using skill_scene::Skill_Scene;
using skill_scene::xy;

namespace {

constexpr double INITIAL_RATE = 0.016;
constexpr double SERVER_RATE = 0.027;
// Rounding of the doubles the kicks are computed with.
constexpr double EXACT = 1e-9;

// The kick rate a test works with; the parameter set is restored afterwards.
class Kicks : public skill_scene::Kick_Rate_Test {
protected:
    // The kick rate's reduction for a ball at that distance straight ahead.
    static double distance_factor(double d) { return 1.0 - 0.25 * (std::max(d, 0.385) - 0.385) / 0.7; }
};

struct Kick {
    double power;
    double degree;
};

Kick kick_of(const Soccer_Command& c)
{
    EXPECT_EQ(c.kind(), Kick_Command);
    if (c.kind() != Kick_Command) {
        return {0.0, 0.0};
    }
    return {c.kick_power(), c.kick_direction().degree()};
}

// Where a kick command leaves the ball's velocity, as the practice field computes it.
D2_Vector velocity_after(const Skill_Scene& scene, const Soccer_Command& c)
{
    return kick_velocity(scene.fri, c.kick_power(), c.kick_direction());
}

}  // namespace

// --- put_to_command and single_kick_command ------------------------------------------------------------

TEST_F(Kicks, PutToOnTheWorkedNumbers)
{
    set_rate(INITIAL_RATE);
    const struct {
        const char* name;
        double body;
        D2_Vector ball;
        D2_Vector velocity;
        D2_Vector target;
        double power;
        double degree;
    } cases[] = {
        // 10 m: a power-100 kick would carry it 1.6 / 0.06 = 26.7 m; 10 × 0.06 / 0.016 = 37.5.
        {"ten metres ahead", 0.0, xy(0.3, 0), xy(0, 0), xy(10.3, 0), 37.5, 0.0},
        {"beyond one kick", 0.0, xy(0.3, 0), xy(0, 0), xy(40.3, 0), 100.0, 0.0},
        // The body faces +y: the command's direction is relative to it.
        {"body turned", 90.0, xy(0, 0.3), xy(0, 0), xy(0, 10.3), 37.5, 0.0},
        {"target to the left", 0.0, xy(0.3, 0), xy(0, 0), xy(0.3, 10), 37.5, 90.0},
        // The ball's own run (0.3 / 0.06 = 5 m) is subtracted: 5 m left to give.
        {"ball rolling", 0.0, xy(0.3, 0), xy(0.3, 0), xy(10.3, 0), 18.75, 0.0},
        // Farther from the body the kick is weaker: 37.5 / (1 - 0.25 × 0.415 / 0.7).
        {"ball at 0.8 m", 0.0, xy(0.8, 0), xy(0, 0), xy(10.8, 0), 37.5 / distance_factor(0.8), 0.0},
    };
    for (const auto& c : cases) {
        scene.self_at(xy(0, 0), c.body);
        scene.ball_at(c.ball, c.velocity);
        const Kick k = kick_of(put_to_command(scene.fri, c.target));
        EXPECT_NEAR(k.power, c.power, EXACT) << c.name;
        EXPECT_NEAR(k.degree, c.degree, EXACT) << c.name;
    }
}

TEST_F(Kicks, PutToAtTheServerRateLeavesTheBallResting)
{
    set_rate(SERVER_RATE);
    scene.ball_at(xy(0.5, 0));
    const Soccer_Command c = put_to_command(scene.fri, xy(10.5, 0));
    EXPECT_NEAR(kick_of(c).power, 0.6 / (SERVER_RATE * distance_factor(0.5)), EXACT);
    // Where it comes to rest: exactly at the target.
    const D2_Vector v = velocity_after(scene, c);
    EXPECT_NEAR(0.5 + v.x() / 0.06, 10.5, 1e-9);
    EXPECT_NEAR(v.y(), 0.0, EXACT);
}

TEST_F(Kicks, SingleKickCommandPutsTheIdealRestingPoint)
{
    set_rate(INITIAL_RATE);
    // Power 50 straight ahead: the ball comes to rest 0.8 / 0.06 = 13.3 m ahead, which a close ball
    // needs exactly power 50 for, and a ball farther away more.
    scene.ball_at(xy(0.3, 0));
    Kick k = kick_of(single_kick_command(scene.fri, Degree(0.0), 50.0));
    EXPECT_NEAR(k.power, 50.0, EXACT);
    EXPECT_NEAR(k.degree, 0.0, EXACT);
    scene.ball_at(xy(0.8, 0));
    EXPECT_NEAR(kick_of(single_kick_command(scene.fri, Degree(0.0), 50.0)).power, 50.0 / distance_factor(0.8), EXACT);
    // With a point, only its direction from the ball counts.
    scene.ball_at(xy(0.3, 0));
    k = kick_of(single_kick_command(scene.fri, xy(0.3, 2.0), 50.0));
    EXPECT_NEAR(k.power, 50.0 * distance_factor(0.3) / (1.0 - 0.25 * 0.0 / 180.0), 1e-6);
    EXPECT_NEAR(k.degree, 90.0, 1e-6);
}

// --- Velocity predictions ------------------------------------------------------------------------------

TEST_F(Kicks, KickVelocityTurnsTheCommandDirectionByTheBody)
{
    set_rate(INITIAL_RATE);
    // Facing +y, a kick at 0° sends the ball along +y: the command's direction is body-relative.
    scene.self_at(xy(0, 0), 90.0);
    scene.ball_at(xy(0, 0.3));
    const D2_Vector v = kick_velocity(scene.fri, 50.0, Degree(0.0));
    EXPECT_NEAR(v.x(), 0.0, EXACT);
    EXPECT_NEAR(v.y(), 0.8, EXACT);
    // single_kick_velocity towards a point heads for the point whatever the body direction.
    for (const double body : {0.0, 90.0, -135.0}) {
        scene.self_at(xy(0, 0), body);
        scene.ball_at(xy(0.2, 0.2), xy(0.1, 0));
        const D2_Vector w = single_kick_velocity(scene.fri, xy(10.2, 10.2), 30.0);
        EXPECT_NEAR(w.theta().degree(), 45.0, 1e-9) << body;
        // Rest: 30 × 0.016 / 0.06 = 8 m from the ball.
        EXPECT_NEAR(w.r() / 0.06, 8.0, 1e-9) << body;
    }
}

TEST_F(Kicks, HardKickCancelsTheDriftAndPredictsWhatTheKickDoes)
{
    set_rate(INITIAL_RATE);
    // Drifting 0.5 m per cycle sideways: reach 8.33 m off the line, a full kick reaches 26.67 m,
    // so the kick leans asin(-0.3125) = -18.2° and the ball leaves along the destination.
    scene.ball_at(xy(0.3, 0), xy(0, 0.5));
    const Kick k = kick_of(single_hard_kick_command(scene.fri, Degree(0.0)));
    EXPECT_NEAR(k.power, 100.0, EXACT);
    EXPECT_NEAR(k.degree, std::asin(-0.3125) * 180.0 / M_PI, EXACT);
    const D2_Vector v = single_hard_kick_velocity(scene.fri, Degree(0.0));
    EXPECT_NEAR(v.y(), 0.0, EXACT);
    EXPECT_NEAR(v.x(), 1.6 * std::cos(std::asin(-0.3125)), EXACT);
    // The prediction is the command's own outcome.
    const D2_Vector w = velocity_after(scene, single_hard_kick_command(scene.fri, Degree(0.0)));
    EXPECT_NEAR(w.x(), v.x(), EXACT);
    EXPECT_NEAR(w.y(), v.y(), EXACT);
    // Towards a point: the direction from the ball.
    const D2_Vector p = single_hard_kick_velocity(scene.fri, xy(0.3, -20));
    EXPECT_NEAR(p.theta().degree(), -90.0, 1e-9);
    int steps = 0;
    hard_kick_velocity(scene.fri, xy(0.3, -20), &steps);
    EXPECT_EQ(steps, 2);
}

TEST_F(Kicks, HardKickNeverPredictsMoreThanTheBallsTopSpeed)
{
    set_rate(SERVER_RATE);
    scene.ball_at(xy(0.3, 0), xy(1.0, 0));
    EXPECT_NEAR(single_hard_kick_velocity(scene.fri, Degree(0.0)).r(), SServer_Param::ball_speed_max(), EXACT);
}

TEST_F(Kicks, DriftBeyondOneKickIsReportedAndKickedSquare)
{
    set_rate(INITIAL_RATE);
    const struct {
        double vy;
        double degree;
    } cases[] = {{2.0, -90.0}, {-2.0, 90.0}};
    for (const auto& c : cases) {
        // 2 m per cycle sideways: 33.3 m off the line against a reach of 26.7 m.
        scene.ball_at(xy(0.3, 0), xy(0, c.vy));
        Debug_Capture capture;
        testing::internal::CaptureStderr();
        const Kick k = kick_of(single_hard_kick_command(scene.fri, Degree(0.0)));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "10 Can't kick by single!!\n");
        EXPECT_NEAR(k.degree, c.degree, EXACT);
        EXPECT_NEAR(k.power, 100.0, EXACT);
        EXPECT_NE(capture.text().find("kick_angle_sin = "), std::string::npos);
        EXPECT_EQ(capture.count("kick_angle = " + std::to_string(static_cast<int>(c.degree))), 1) << capture.text();
    }
}

// --- One-shot skills and stopping ------------------------------------------------------------------------

TEST_F(Kicks, SingleKickSkillsSendOneKickAndFinish)
{
    set_rate(INITIAL_RATE);
    scene.ball_at(xy(0.3, 0));
    Act_Single_Put_To put(scene.fri, xy(10.3, 0));
    Act_Single_Kick_To to_point(scene.fri, xy(5, 0), 50.0);
    Act_Single_Kick_To to_direction(scene.fri, Degree(0.0), 50.0);
    Act_Single_Hard_Kick_To hard_point(scene.fri, xy(0.3, 30));
    Act_Single_Hard_Kick_To hard_direction(scene.fri, Degree(90.0));
    const struct {
        Soccer_Action* skill;
        double power;
        double degree;
        const char* line;
    } cases[] = {
        {&put, 37.5, 0.0, "Single_Put_To target = [10.3,0]"},
        {&to_point, 50.0, 0.0, "Single_Kick_To: kick to [5,0]"},
        {&to_direction, 50.0, 0.0, "Single_Kick_To: kick angle = 0"},
        {&hard_point, 100.0, 90.0, "Single_Hard_Kick_To: kick to [0.3,30]"},
        {&hard_direction, 100.0, 90.0, "Single_Hard_Kick_To: kick angle = 90"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.skill->finished()) << c.line;
        Debug_Capture capture;
        const Kick k = kick_of(c.skill->command());
        EXPECT_NEAR(k.power, c.power, EXACT) << c.line;
        EXPECT_NEAR(k.degree, c.degree, EXACT) << c.line;
        EXPECT_TRUE(c.skill->finished()) << c.line;
        EXPECT_EQ(capture.count(c.line), 1) << capture.text();
    }
}

TEST_F(Kicks, StopBallKicksAgainstTheVelocity)
{
    set_rate(SERVER_RATE);
    // Rolling at 1.5 m per cycle towards the player, 0.9 m ahead and slightly to the left.
    scene.ball_at(xy(0.9, 0.2), xy(-1.5, 0));
    Act_Stop_Ball stop(scene.fri, -0.01);  // the threshold's sign does not count
    Debug_Capture capture;
    EXPECT_FALSE(stop.finished());
    EXPECT_EQ(capture.count("Stop Ball::finished false"), 1) << capture.text();
    const Soccer_Command c = stop.command();
    const D2_Vector v = velocity_after(scene, c);
    EXPECT_NEAR(v.r(), 0.0, 1e-9);
    EXPECT_FALSE(stop.finished());  // it never sets its own flag

    const struct {
        const char* name;
        D2_Vector ball;
        D2_Vector velocity;
    } finished_cases[] = {
        {"below the threshold", xy(0.5, 0), xy(0.005, 0)},
        {"out of reach", xy(1.5, 0), xy(-1.0, 0)},
    };
    for (const auto& f : finished_cases) {
        scene.ball_at(f.ball, f.velocity);
        Act_Stop_Ball s(scene.fri, 0.01);
        EXPECT_TRUE(s.finished()) << f.name;
    }
}

// --- Act_Hard_Kick_To ------------------------------------------------------------------------------------

TEST_F(Kicks, HardKickPreparesThenKicksOnTheWorkedCase)
{
    set_rate(INITIAL_RATE);
    // Ball at rest 0.5 m straight ahead, destination straight ahead, nobody near. The direct kick
    // gives 1.6 × 0.959 = 1.534; placed 0.75 m ahead and still rolling at 0.235, the full kick then
    // gives 0.235 + 1.6 × 0.870 = 1.626: the preparation pays.
    scene.ball_at(xy(0.5, 0));
    Act_Hard_Kick_To hard(scene.fri, xy(40, 0));
    EXPECT_FALSE(hard.finished());
    Debug_Capture capture;
    const Soccer_Command first = hard.command();
    EXPECT_EQ(capture.count("Act_Hard_Kick_To::action()"), 1);
    EXPECT_EQ(capture.count("Hard_Kick_To: kick to [40,0]"), 1) << capture.text();
    EXPECT_FALSE(hard.finished());
    // The ball lies at the preparation point, 0.75 m in front of the player, one cycle later.
    const D2_Vector v = velocity_after(scene, first);
    EXPECT_NEAR(0.5 + v.x(), 0.75, EXACT);
    EXPECT_NEAR(v.y(), 0.0, EXACT);
    scene.ball_at(xy(0.75, 0), v * 0.94);
    scene.cycle(11);
    const Kick second = kick_of(hard.command());
    EXPECT_NEAR(second.power, 100.0, EXACT);
    EXPECT_NEAR(second.degree, 0.0, EXACT);
    EXPECT_TRUE(hard.finished());
}

TEST_F(Kicks, HardKickAtTheServerRateKicksAtOnceFromJustAhead)
{
    set_rate(SERVER_RATE);
    // At 0.027 the same case does not pay: 2.7 × 0.959 = 2.589 at once against
    // 0.235 + 2.7 × 0.870 = 2.583 after preparing, so the full-power kick goes now.
    scene.ball_at(xy(0.5, 0));
    Act_Hard_Kick_To hard(scene.fri, xy(40, 0));
    const Kick k = kick_of(hard.command());
    EXPECT_NEAR(k.power, 100.0, EXACT);
    EXPECT_NEAR(k.degree, 0.0, EXACT);
    EXPECT_TRUE(hard.finished());
}

TEST_F(Kicks, HardKickPreparationLeavesTheBallAtThePreparationPoint)
{
    // At either rate a ball 0.8 m to the side is first put 0.75 m in front of the player's next
    // position (the player drifts 0.1 m forwards), exactly: the preparation power is not corrected
    // for the kick rate twice.
    for (const double rate : {INITIAL_RATE, SERVER_RATE}) {
        set_rate(rate);
        scene.self_at(xy(0, 0), 0.0, xy(0.1, 0));
        scene.ball_at(xy(0, 0.8), xy(0.05, 0));
        Act_Hard_Kick_To hard(scene.fri, Degree(0.0));
        const D2_Vector v = velocity_after(scene, hard.command());
        EXPECT_NEAR(0.0 + v.x(), 0.85, EXACT) << rate;
        EXPECT_NEAR(0.8 + v.y(), 0.0, EXACT) << rate;
        EXPECT_FALSE(hard.finished()) << rate;
        // The two-step kick it expects is faster than the direct one.
        const Two_Step_Prediction two = predict_two_step_kick(scene.fri, xy(0.85, 0), std::hypot(0.85, 0.8) / rate, Degree(0.0));
        EXPECT_TRUE(two.kickable_after);
        EXPECT_GT(two.final_velocity.x(), single_hard_kick_velocity(scene.fri, Degree(0.0)).x()) << rate;
    }
}

TEST_F(Kicks, HardKickHurriesOnlyForPlayersSeenNearTheBall)
{
    set_rate(INITIAL_RATE);
    // The ball by the centre spot, where every player never seen reads: they do not hurry the kick.
    scene.ball_at(xy(0.5, 0));
    EXPECT_EQ(nearest_other_player_to_ball(scene.fri), nearest_player_none);
    {
        Act_Hard_Kick_To hard(scene.fri, Degree(0.0));
        EXPECT_LT(kick_of(hard.command()).power, 100.0);  // the preparation kick
        EXPECT_FALSE(hard.finished());
    }
    // An opponent 2 m from the ball: the full-power kick at once.
    scene.opponent_at(3, xy(2.5, 0), 180.0);
    EXPECT_NEAR(nearest_other_player_to_ball(scene.fri), 2.0, EXACT);
    Act_Hard_Kick_To hard(scene.fri, Degree(0.0));
    EXPECT_NEAR(kick_of(hard.command()).power, 100.0, EXACT);
    EXPECT_TRUE(hard.finished());
}

TEST_F(Kicks, HardKickIsFinishedOnceTheBallIsOutOfReach)
{
    set_rate(INITIAL_RATE);
    scene.ball_at(xy(1.2, 0));
    Act_Hard_Kick_To hard(scene.fri, Degree(0.0));
    EXPECT_TRUE(hard.finished());
}
