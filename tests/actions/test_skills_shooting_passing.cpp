// The shooting and passing skills on hand-built scenes: the shot's plan (stop, single or two-step
// full-power kick) and aim, the careful pass, the safe pass's immediate kick, and how each ends.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "actions/skill_scene.h"
#include "actions/skills/kicks.h"
#include "actions/skills/passing.h"
#include "actions/skills/shooting.h"
#include "soccer_basic_lib/sserver_param.h"

using skill_scene::Debug_Capture;
using skill_scene::Skill_Scene;
using skill_scene::xy;

namespace {

constexpr double INITIAL_RATE = 0.016;
constexpr double SERVER_RATE = 0.027;
constexpr double EXACT = 1e-9;

class Shooting_Passing : public skill_scene::Kick_Rate_Test {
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

double degrees(double r) { return r * 180.0 / Math_Extention::PI; }

}  // namespace

// --- Shooting --------------------------------------------------------------------------------------

TEST_F(Shooting_Passing, ShotAtRestUsesTheTwoStepKickBelowTwoAndTheSingleKickAbove)
{
    // Ball at rest 0.5 m ahead, nobody: the aim is the goal centre, straight ahead. At 0.016 a
    // full-power kick gives 1.53 (<= 2.0): the two-step kick starts with its preparation.
    set_rate(INITIAL_RATE);
    scene.self_at(xy(35, 0), 0.0);
    scene.ball_at(xy(35.5, 0));
    {
        Act_Shoot shoot(scene.fri);
        EXPECT_FALSE(shoot.finished());
        const Kick k = kick_of(shoot.command());
        EXPECT_LT(k.power, 100.0);
        EXPECT_NEAR(k.degree, 0.0, EXACT);
        EXPECT_FALSE(shoot.finished());
    }
    // At 0.027 it gives 2.59: one full-power kick, and the shot is spent.
    set_rate(SERVER_RATE);
    Act_Shoot shoot(scene.fri);
    const Kick k = kick_of(shoot.command());
    EXPECT_NEAR(k.power, 100.0, EXACT);
    EXPECT_NEAR(k.degree, 0.0, EXACT);
    EXPECT_TRUE(shoot.finished());
}

TEST_F(Shooting_Passing, ShotStopsADriftingBallFirst)
{
    set_rate(INITIAL_RATE);
    scene.self_at(xy(35, 0), 0.0);
    // Rolling sideways at 2.0: more drift than a full-power kick can cancel (33 m against a reach
    // of 25.6 m), so the kick would leave far off the aim.
    scene.ball_at(xy(35.5, 0), xy(0, 2.0));
    Act_Shoot shoot(scene.fri);
    const Kick stop = kick_of(shoot.command());
    EXPECT_NEAR(stop.degree, -90.0, EXACT);  // against the ball's motion
    EXPECT_FALSE(shoot.finished());
}

TEST_F(Shooting_Passing, ShotEndsAtOnceWithTheBallOutOfReach)
{
    scene.ball_at(xy(1.2, 0));
    EXPECT_TRUE(Act_Shoot(scene.fri).finished());
    EXPECT_TRUE(Act_Select_Shoot(scene.fri).finished());
}

TEST_F(Shooting_Passing, SelectShootIgnoresOpponentsSeenMoreThanTwentyCyclesAgo)
{
    set_rate(SERVER_RATE);
    scene.self_at(xy(39.5, 0), 0.0);
    scene.ball_at(xy(40, 0));
    scene.opponent_at(1, xy(50, 0), 180.0, xy(0, 0), -30);
    // Act_Shoot counts it and aims past it at the right post's target; the single full-power kick
    // (2.7 > 2.0) goes along the aim.
    Act_Shoot shoot(scene.fri);
    EXPECT_NEAR(kick_of(shoot.command()).degree, degrees(std::atan2(-5.51, 12.5)), EXACT);
    Act_Select_Shoot select(scene.fri);
    EXPECT_NEAR(kick_of(select.command()).degree, 0.0, EXACT);
}

TEST_F(Shooting_Passing, MyShootKicksAtFullPowerAtTheGivenPointOfTheGoalLine)
{
    set_rate(SERVER_RATE);
    scene.self_at(xy(40, 0), 0.0);
    scene.ball_at(xy(40.5, 0));
    Act_My_Shoot shoot(scene.fri, 3.0);
    EXPECT_FALSE(shoot.finished());
    const Kick k = kick_of(shoot.command());
    EXPECT_NEAR(k.power, 100.0, EXACT);
    EXPECT_NEAR(k.degree, degrees(std::atan2(3.0, 12.0)), EXACT);
    EXPECT_TRUE(shoot.finished());
}

// --- Passing ---------------------------------------------------------------------------------------

TEST_F(Shooting_Passing, CarefulPassKicksTowardsWhereTheTeammateWillBe)
{
    set_rate(SERVER_RATE);
    scene.ball_at(xy(0.5, 0));
    // Teammate 9 seen, running sideways at 2 m a cycle: the pass goes to (20, 2). The ball is at
    // rest (no stop) and the teammate located (no search).
    scene.teammate_at(9, xy(20, 0), xy(0, 2), 0);
    scene.opponent_at(1, xy(30, 10), 180.0);
    scene.opponent_at(2, xy(30, -10), 180.0);
    Act_Pass_To_Teammate pass(scene.fri, 9);
    EXPECT_FALSE(pass.finished());
    const Kick k = kick_of(pass.command());
    EXPECT_NEAR(k.power, 100.0, EXACT);
    EXPECT_NEAR(k.degree, degrees(std::atan2(2.0, 19.5)), EXACT);
    EXPECT_TRUE(pass.finished());
}

TEST_F(Shooting_Passing, SafePassKicksAtOnceWhenAnotherPlayerComesWithinTwoMetres)
{
    struct Row {
        const char* name;
        bool teammate;  // the near player is teammate 5, else opponent 3
        double distance;
        bool immediate;
    };
    const Row rows[] = {
        {"opponent 1.9 m from the ball", false, 1.9, true},
        {"teammate 1.9 m from the ball", true, 1.9, true},
        {"opponent 2.0 m from the ball", false, 2.0, false},
        {"opponent 2.5 m from the ball", false, 2.5, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        set_rate(INITIAL_RATE);
        Skill_Scene s;
        s.ball_at(xy(0.5, 0));
        s.teammate_at(9, xy(20, 0), xy(0, 2), 0);
        const D2_Vector near = xy(0.5, r.distance);
        if (r.teammate) {
            s.teammate_at(5, near, xy(0, 0), 0);
        } else {
            s.opponent_at(3, near, 180.0);
        }
        Act_Safe_Pass_To_Teammate pass(s.fri, 9);
        const Kick k = kick_of(pass.command());
        if (r.immediate) {
            // Full power now, at the teammate's present position (no velocity added).
            EXPECT_NEAR(k.power, 100.0, EXACT);
            EXPECT_NEAR(k.degree, 0.0, EXACT);
            EXPECT_TRUE(pass.finished());
        } else {
            // The careful pass towards where the teammate will be, (20, 2): its hard kick also
            // goes at full power at once with a player within 3 m of the ball.
            EXPECT_NEAR(k.power, 100.0, EXACT);
            EXPECT_NEAR(k.degree, degrees(std::atan2(2.0, 19.5)), EXACT);
        }
    }
}

TEST_F(Shooting_Passing, PlayersNeverSeenAreNoDangerAtTheCentreSpot)
{
    // At our kick-off the ball lies by the centre spot, where every player never seen reads.
    set_rate(INITIAL_RATE);
    scene.ball_at(xy(0.5, 0));
    scene.teammate_at(9, xy(-15, 10), xy(0, 0), 0);
    Act_Safe_Pass_To_Teammate pass(scene.fri, 9);
    EXPECT_LT(kick_of(pass.command()).power, 100.0);  // the careful pass's preparation kick
    EXPECT_FALSE(pass.finished());
}

TEST_F(Shooting_Passing, PassEndsWithoutAKickForAStaleBallABallOutOfReachOrAnUnfoundTeammate)
{
    scene.teammate_at(9, xy(20, 0), xy(0, 0), 0);
    {
        scene.ball_at(xy(0.5, 0), xy(0, 0), -21);
        Debug_Capture debug;
        EXPECT_TRUE(Act_Pass_To_Teammate(scene.fri, 9).finished());
        EXPECT_EQ(debug.count("Pass_To_Teammate::check fault!!"), 1);
    }
    {
        scene.ball_at(xy(1.2, 0));
        Debug_Capture debug;
        EXPECT_TRUE(Act_Pass_To_Teammate(scene.fri, 9).finished());
        EXPECT_EQ(debug.count("Pass_To_Teammate::out of range !!"), 1);
    }
    // Teammate 4 was never seen: the search looks round, and when it is spent the pass ends
    // without kicking towards the default position (the centre spot).
    scene.ball_at(xy(0.5, 0));
    Act_Safe_Pass_To_Teammate pass(scene.fri, 4);
    int kicks = 0;
    int cycle = 10;
    double body = 0.0;
    while (!pass.finished() && cycle < 60) {
        const Soccer_Command c = pass.command();
        kicks += c.kind() == Kick_Command ? 1 : 0;
        if (c.kind() == Turn_Command) {
            body = Math_Extention::wrap_radian((body + c.turn_moment().degree()) * Math_Extention::PI / 180.0) * 180.0 /
                   Math_Extention::PI;
            scene.self_at(xy(0, 0), body);
        }
        scene.cycle(++cycle);
    }
    EXPECT_TRUE(pass.finished());
    EXPECT_LT(cycle, 60);
    EXPECT_EQ(kicks, 0);
}

TEST_F(Shooting_Passing, MyPassCarriesTheSafePass)
{
    set_rate(SERVER_RATE);
    scene.ball_at(xy(0.5, 0));
    scene.teammate_at(9, xy(20, 0), xy(0, 0), 0);
    scene.opponent_at(3, xy(0.5, 1.5), 180.0);
    Act_My_Pass pass(scene.fri, 9);
    const Kick k = kick_of(pass.command());
    EXPECT_NEAR(k.power, 100.0, EXACT);
    EXPECT_NEAR(k.degree, 0.0, EXACT);
    EXPECT_TRUE(pass.finished());
}

TEST(PassingDeathTest, UniformNumberOutsideTheTeamIsAProgrammingError)
{
    Skill_Scene s;
    EXPECT_DEATH(Act_Pass_To_Teammate(s.fri, 0), "1 <= player_number && player_number <= MAX_PLAYER");
    EXPECT_DEATH(Act_Safe_Pass_To_Teammate(s.fri, 12), "1 <= player_number && player_number <= MAX_PLAYER");
}
