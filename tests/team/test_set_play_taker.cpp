// Our set plays on hand-built scenes: who becomes the taker, the compound kick it may go on with,
// the hands-off duty after the ball has left (no kick after a dash, no dash into the ball, no chase)
// until another player touches it or the referee calls; the kick-off passed to a team-mate; and the
// stamina budget that slows the runs where speed does not decide.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "actions/action_fixtures.h"
#include "actions/skill_scene.h"
#include "soccer_basic_lib/play_mode.h"
#include "soccer_basic_lib/sserver_param.h"
#include "team/act_mirl_gk.h"
#include "team/act_mirl_mf.h"
#include "team/set_play_taker.h"
#include "team/stamina_budget.h"

namespace {

using action_fixtures::describe;
using skill_scene::Debug_Capture;
using skill_scene::Skill_Scene;
using skill_scene::xy;

constexpr int role_mf = 1;

const Soccer_Command kick = Soccer_Command().kick(50.0, Degree(0.0));
const Soccer_Command dash = Soccer_Command().dash(100.0);

TEST(SetPlayTaker, TheFirstKickOfOurSetPlayMakesTheTaker)
{
    struct Case {
        Play_Mode mode;
        bool taker;
    };
    const Case cases[] = {
        {Our_Kick_Off_Mode, true},     {Our_Kick_In_Mode, true},    {Our_Free_Kick_Mode, true},
        {Our_Corner_Kick_Mode, true},  {Our_Goal_Kick_Mode, true},  {Play_On_Mode, false},
        {Their_Kick_In_Mode, false},   {Their_Free_Kick_Mode, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(play_mode_name(c.mode));
        Skill_Scene s;
        s.play_mode(c.mode);
        s.self_at(xy(0, 0), 0.0);
        s.ball_at(xy(0.6, 0));
        Set_Play_Taker t;
        t.observe(s.fri);
        EXPECT_EQ(describe(t.guard(s.fri, kick)), describe(kick));
        EXPECT_EQ(t.taker(), c.taker);
        // A kick sent with the ball out of reach makes nobody the taker.
        Set_Play_Taker far;
        s.ball_at(xy(3, 0));
        far.observe(s.fri);
        far.guard(s.fri, kick);
        EXPECT_FALSE(far.taker());
    }
}

// From our kick-in: the taker's first kick, then play_on. Kicks without a dash are one compound
// kick; after a dash the ball is not kicked again, and a dash that would run into the ball becomes
// a turn to it, until a team-mate is seen at the ball.
TEST(SetPlayTaker, HandsOffTheBallAfterADashUntilAnotherPlayerTouchesIt)
{
    Skill_Scene s;
    s.play_mode(Our_Kick_In_Mode);
    s.self_at(xy(0, -33.5), 0.0);
    s.ball_at(xy(0.5, -33.5));
    Set_Play_Taker t;
    t.observe(s.fri);
    t.guard(s.fri, kick);
    ASSERT_EQ(t.phase(), Set_Play_Taker::Phase::Taking);

    // The kick turned the mode into play_on; the ball is still at the feet: a second kick is fine.
    s.cycle(11);
    s.play_mode(Play_On_Mode);
    s.ball_at(xy(0.9, -33.5), xy(0.1, 0));
    t.observe(s.fri);
    EXPECT_EQ(t.phase(), Set_Play_Taker::Phase::Taking);
    EXPECT_EQ(describe(t.guard(s.fri, kick)), describe(kick));
    EXPECT_FALSE(t.hands_off());

    // The ball has left: hands off. A dash straight at the ball 1.5 m ahead would run into it.
    s.cycle(12);
    s.ball_at(xy(1.5, -33.5), xy(0, 0));
    t.observe(s.fri);
    EXPECT_EQ(t.phase(), Set_Play_Taker::Phase::Taken);
    EXPECT_TRUE(t.hands_off());
    EXPECT_EQ(t.guard(s.fri, dash).kind(), Turn_Command);
    EXPECT_FALSE(t.dashed());
    // Facing away from it, the dash goes and is remembered.
    s.self_at(xy(0, -33.5), 180.0);
    EXPECT_EQ(describe(t.guard(s.fri, dash)), "dash 100");
    EXPECT_TRUE(t.dashed());

    // The ball back at the feet after a dash: a kick becomes a turn to the ball, and so does a
    // tackle (it touches the ball as a kick does: a second touch after the set play's kick).
    s.cycle(13);
    s.ball_at(xy(-0.6, -33.5));
    t.observe(s.fri);
    EXPECT_EQ(t.guard(s.fri, kick).kind(), Turn_Command);
    EXPECT_EQ(t.guard(s.fri, Soccer_Command().tackle(100.0)).kind(), Turn_Command);

    // Players near the ball who have not touched it: one 2 m off, one 1 m off but not seen for
    // five cycles.
    s.cycle(14);
    s.ball_at(xy(10, -30));
    s.teammate_at(3, xy(12, -30), xy(0, 0), 0);
    s.opponent_at(4, xy(10, -29), 0.0, xy(0, 0), -5);
    t.observe(s.fri);
    EXPECT_TRUE(t.taker());
    // A team-mate seen at the ball has touched it: the duty is over.
    s.cycle(15);
    s.teammate_at(3, xy(10.8, -30), xy(0, 0), 0);
    t.observe(s.fri);
    EXPECT_FALSE(t.taker());
    EXPECT_EQ(describe(t.guard(s.fri, kick)), describe(kick));
}

TEST(SetPlayTaker, TheRefereesNextCallEndsTheDuty)
{
    struct Case {
        Play_Mode next;
        bool still_taker;
    };
    const Case cases[] = {
        {Play_On_Mode, true},
        {Their_Kick_In_Mode, false},
        {Our_Corner_Kick_Mode, false},  // a new set play: whoever takes it is the taker
        {Before_Kick_Off_Mode, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(play_mode_name(c.next));
        Skill_Scene s;
        s.play_mode(Our_Free_Kick_Mode);
        s.self_at(xy(0, 0), 0.0);
        s.ball_at(xy(0.5, 0));
        Set_Play_Taker t;
        t.observe(s.fri);
        t.guard(s.fri, kick);
        s.cycle(11);
        s.play_mode(Play_On_Mode);
        s.ball_at(xy(8, 0), xy(1.5, 0));
        t.observe(s.fri);
        ASSERT_EQ(t.phase(), Set_Play_Taker::Phase::Taken);
        s.cycle(12);
        s.play_mode(c.next);
        t.observe(s.fri);
        EXPECT_EQ(t.taker(), c.still_taker);
    }
}

// The dash check looks two steps ahead with the ball rolling: a ball rolling towards the player
// is run into even when it is 3 m away; one rolling away is not.
TEST(SetPlayTaker, ADashIntoTheRollingBallIsSeenComing)
{
    struct Case {
        const char* what;
        D2_Vector ball;
        D2_Vector velocity;
        double body;
        bool runs_into;
    };
    const Case cases[] = {
        {"ball 3 m ahead rolling towards the player", xy(3, 0), xy(-1.2, 0), 0.0, true},
        {"ball 3 m ahead rolling away", xy(3, 0), xy(1.2, 0), 0.0, false},
        {"ball 1.5 m behind, still", xy(-1.5, 0), xy(0, 0), 0.0, false},
        {"ball 1.5 m ahead, still", xy(1.5, 0), xy(0, 0), 0.0, true},
        {"ball 2 m to the side, still", xy(0, 2), xy(0, 0), 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Skill_Scene s;
        s.self_at(xy(0, 0), c.body);
        s.ball_at(c.ball, c.velocity);
        EXPECT_EQ(Set_Play_Taker::dash_runs_into_ball(s.fri, 100.0), c.runs_into);
    }
}

// Our kick-off: the taker at the ball passes to a team-mate (a dribble is a fault every time);
// with nobody in sight it looks round for 30 cycles, then kicks the ball away.
TEST(ActMirlMfSetPlay, TheKickOffIsPassedToATeamMate)
{
    {
        Skill_Scene s;
        s.play_mode(Our_Kick_Off_Mode);
        s.self_at(xy(-0.5, 0), 0.0);
        s.ball_at(xy(0, 0));
        s.teammate_at(10, xy(-10, -9), xy(0, 0), 0);
        s.teammate_at(6, xy(-13, 0), xy(0, 0), 0);
        s.opponent_at(9, xy(-9.5, -9), 0.0);  // marks number 10
        Act_Mirl_Mf player(s.fri, role_mf);
        EXPECT_EQ(Act_Mirl_Mf::set_play_pass_target(s.fri), 6);
        const Soccer_Command c = player.get_command();
        EXPECT_EQ(c.kind(), Kick_Command) << describe(c);
        EXPECT_EQ(s.fri.annotations().target_teammate, 6);
        EXPECT_EQ(player.taker().phase(), Set_Play_Taker::Phase::Taking);
    }
    {
        Skill_Scene s(10);
        s.play_mode(Our_Kick_Off_Mode);
        s.edit().game_state.play_mode_time = 10;
        s.self_at(xy(-0.5, 0), 0.0);
        s.ball_at(xy(0, 0));
        Act_Mirl_Mf player(s.fri, role_mf);
        EXPECT_EQ(describe(player.get_command()), "turn 30");
        s.cycle(40);
        EXPECT_EQ(player.get_command().kind(), Kick_Command);
    }
}

// The goalkeeper taking our goal kick is its taker too, with the field players' guard (tested
// above): once the ball has left its feet, still in our penalty area (the goal kick goes on until
// the ball leaves it), its hands are off (a real match's free_kick_fault: the keeper ran into the
// ball of a goal kick it had kicked).
TEST(ActMirlGkSetPlay, TheGoalKicksTakerDoesNotRunIntoTheBall)
{
    Skill_Scene s;
    s.play_mode(Our_Goal_Kick_Mode);
    s.self_at(xy(-47.5, -9), 0.0);
    s.ball_at(xy(-47.0, -9));
    Act_Mirl_Gk keeper(s.fri);
    ASSERT_EQ(keeper.get_command().kind(), Kick_Command);
    EXPECT_EQ(keeper.taker().phase(), Set_Play_Taker::Phase::Taking);

    // The ball has left its feet but not the area.
    s.cycle(11);
    s.ball_at(xy(-45.0, -9));
    keeper.get_command();
    EXPECT_EQ(keeper.taker().phase(), Set_Play_Taker::Phase::Taken);
    EXPECT_TRUE(keeper.taker().hands_off());
}

// After its set-play kick the taker does not chase the ball it kicked, though it is the first of
// its team to it; a team-mate who reaches the ball ends that.
TEST(ActMirlMfSetPlay, TheTakerDoesNotChaseTheBallItKicked)
{
    Skill_Scene s;
    s.play_mode(Our_Kick_In_Mode);
    s.self_at(xy(0, -33.5), 90.0);
    s.ball_at(xy(0, -33));
    Act_Mirl_Mf player(s.fri, role_mf);
    ASSERT_EQ(player.get_command().kind(), Kick_Command);
    ASSERT_TRUE(player.taker().taker());

    s.cycle(11);
    s.play_mode(Play_On_Mode);
    s.ball_at(xy(0, -25), xy(0, 0.5));
    {
        Debug_Capture debug;
        const Soccer_Command c = player.get_command();
        EXPECT_EQ(player.taker().phase(), Set_Play_Taker::Phase::Taken);
        EXPECT_EQ(debug.count("Set play taken: hands off the ball"), 1);
        EXPECT_EQ(debug.count("Get Ball !!! self"), 0);
        EXPECT_NE(c.kind(), Kick_Command);
    }
    s.cycle(12);
    s.teammate_at(3, xy(0.5, -24.5), xy(0, 0), 0);
    {
        Debug_Capture debug;
        player.get_command();
        EXPECT_FALSE(player.taker().taker());
    }
}

// The budget reads the stamina against today's maximum, 8000.
class StaminaBudget : public ::testing::Test {
protected:
    void SetUp() override { SServer_Param::set_server_param(0.027, 8000.0, 45.0); }
    void TearDown() override { SServer_Param::set_server_param(0.016, 3500.0, 35.0); }
};

TEST_F(StaminaBudget, SlowsRunsInProportionWhenTheRestOfTheHalfIsNotCovered)
{
    using stamina_budget::Budget_Input;
    struct Case {
        const char* what;
        Budget_Input in;
        double factor;
    };
    const Case cases[] = {
        {"nothing spent yet", {130600.0, 8000.0, 500, 2500}, 1.0},
        {"within the warm-up", {100000.0, 4000.0, 99, 2901}, 1.0},
        {"the half is over", {1000.0, 3000.0, 3000, 0}, 1.0},
        // Left to spend: capacity + stamina - 8000 (refilling the stamina) - 4000 (the reserve).
        // Spent 42000 in 1000 cycles (42 a cycle); 84600 left for 2000 (42.3 a cycle).
        {"on budget", {88600.0, 8000.0, 1000, 2000}, 1.0},
        // Spent 50000 + 2000 in 1000 cycles (52 a cycle); 74600 left for 2000 (37.3): the square.
        {"over budget", {80600.0, 6000.0, 1000, 2000}, (37.3 / 52.0) * (37.3 / 52.0)},
        // Spent 70000 + 3000 in 1000 cycles (73); 53600 left for 2000 (26.8): 0.135, the least.
        {"far over budget", {60600.0, 5000.0, 1000, 2000}, stamina_budget::least_factor},
        // 5000 + 4000 does not even refill the stamina.
        {"nothing left to spend", {5000.0, 4000.0, 2900, 100}, stamina_budget::least_factor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(stamina_budget::power_factor(c.in), c.factor);
    }
}

// Late in a half, past the budget, no dash costs more than the capacity left can refill over the
// cycles left: the capacity lasts the half even for the runs the budget does not slow.
TEST_F(StaminaBudget, PastTheBudgetADashCostsNoMoreThanTheCapacityLeftPerCycle)
{
    using stamina_budget::Budget_Input;
    struct Case {
        const char* what;
        Budget_Input in;
        double cap;
    };
    const Case cases[] = {
        // Left to spend: 20000 + 8000 - 8000 - 4000 = 16000: within the budget.
        {"something left to spend", {20000.0, 8000.0, 2800, 200}, 100.0},
        // 3000 + 8000 - 8000 - 4000 < 0: 3000 over 100 cycles.
        {"past the budget", {3000.0, 8000.0, 2900, 100}, 30.0},
        {"a lower stamina counts too", {9000.0, 2000.0, 2900, 100}, 90.0},
        {"the capacity spent", {0.0, 5000.0, 2990, 10}, 0.0},
        {"the half is over", {0.0, 5000.0, 3000, 0}, 100.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(stamina_budget::dash_power_cap(c.in), c.cap);
    }
    // The agent's dash commands, forward and back, are held to the cap; other commands pass.
    Skill_Scene s(2900);
    s.self_at(xy(-30, 0), 0.0, xy(0, 0), 0.0, 8000.0);
    s.edit().self.stamina_capacity.left = 3000.0;
    s.publish();
    const double cap = stamina_budget::dash_power_cap(stamina_budget::budget_input(s.fri));
    ASSERT_LT(cap, 100.0);
    EXPECT_NEAR(stamina_budget::hold_reserve(s.fri, Soccer_Command().dash(100.0)).dash_power(), cap, 1e-9);
    EXPECT_NEAR(stamina_budget::hold_reserve(s.fri, Soccer_Command().dash(-80.0)).dash_power(), -cap, 1e-9);
    EXPECT_NEAR(stamina_budget::hold_reserve(s.fri, Soccer_Command().dash(cap / 2)).dash_power(), cap / 2, 1e-9);
    EXPECT_EQ(stamina_budget::hold_reserve(s.fri, Soccer_Command().turn(Degree(30.0))).kind(), Turn_Command);
}

// A player over its budget takes up its position at the budget's share of the positioning power.
TEST_F(StaminaBudget, PositioningRunsAtTheBudgetsShareOfItsPower)
{
    Skill_Scene s(1000);
    s.ball_at(xy(20, 0));
    s.teammate_at(8, xy(19.5, 0.5), xy(0, 0), 0);  // at the ball: the agent takes its position
    s.self_at(xy(-30, 0), 0.0, xy(0, 0), 0.0, 6000.0);
    Act_Mirl_Mf player(s.fri, role_mf);
    const D2_Vector p = player.positioning_point();
    ASSERT_GT((p - xy(-30, 0)).r(), 10.0);
    s.self_at(xy(-30, 0), (p - xy(-30, 0)).theta().degree(), xy(0, 0), 0.0, 6000.0);
    const double full_power = player.positioning_dash_power();

    s.edit().self.stamina_capacity.left = 80600.0;
    s.publish();
    const double factor = stamina_budget::power_factor(s.fri);
    EXPECT_DOUBLE_EQ(factor, (37.3 / 52.0) * (37.3 / 52.0));
    const Soccer_Command slow = player.get_command();
    ASSERT_EQ(slow.kind(), Dash_Command) << describe(slow);
    EXPECT_NEAR(slow.dash_power(), factor * full_power, 1e-9);

    Act_Mirl_Mf fresh(s.fri, role_mf);
    s.edit().self.stamina_capacity.left = 88600.0;
    s.edit().self.stamina = Value_Estimate{true, 8000.0, 8000.0, 8000.0};
    s.publish();
    const Soccer_Command fast = fresh.get_command();
    ASSERT_EQ(fast.kind(), Dash_Command) << describe(fast);
    EXPECT_NEAR(fast.dash_power(), full_power, 1e-9);
}

}  // namespace

namespace {

// Over its budget the agent leaves a free ball to a team-mate one cycle sooner (the team's usual rule
// goes only when he is two sooner); within its budget it goes too.
TEST_F(StaminaBudget, OverTheBudgetABallATeamMateReachesSoonerIsLeftToHim)
{
    for (const bool over : {false, true}) {
        SCOPED_TRACE(over ? "over the budget" : "within the budget");
        bool found = false;
        for (double d = 3.0; d < 8.0 && !found; d += 0.25) {
            Skill_Scene s(1000);
            s.self_at(xy(0, 0), 0.0, xy(0, 0), 0.0, 6000.0);
            s.ball_at(xy(8, 0));
            s.teammate_at(3, xy(8, d), xy(0, 0), 0);
            s.edit().self.stamina_capacity.left = over ? 80600.0 : 130600.0;
            s.edit().self.stamina = Value_Estimate{true, 6000.0, 6000.0, 6000.0};
            s.publish();
            long self_step = -1;
            long mate_step = -1;
            s.fri.ball_access_steps(&self_step, &mate_step, nullptr, nullptr, -1, -50);
            if (mate_step == -1 || mate_step + 1 != self_step) {
                continue;
            }
            found = true;
            EXPECT_EQ(stamina_budget::power_factor(s.fri) < 1.0, over);
            Act_Mirl_Mf player(s.fri, role_mf);
            Debug_Capture debug;
            player.get_command();
            EXPECT_EQ(debug.count("Get Ball !!! self"), over ? 0 : 1) << "team-mate " << d << " m off";
        }
        EXPECT_TRUE(found) << "no place where the team-mate is one cycle sooner";
    }
}

}  // namespace
