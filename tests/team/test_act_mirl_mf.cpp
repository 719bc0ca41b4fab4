// The team behaviour on hand-built scenes: the opening steps (before kick-off, the other side's
// restarts, the ball search), our kick-in, the with-ball branches and the without-ball steps, the
// neck step and the choices made where the first design left the behaviour stuck.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "actions/action_fixtures.h"
#include "actions/skill_scene.h"
#include "soccer_basic_lib/play_mode.h"
#include "soccer_basic_lib/sserver_param.h"
#include "team/act_mirl_mf.h"

namespace {

using action_fixtures::describe;
using skill_scene::Debug_Capture;
using skill_scene::Skill_Scene;
using skill_scene::xy;

constexpr int role_mf = 1;
constexpr int role_left_mf = 0;    // "-MF", side -1, base (-12, -18)
constexpr int role_forward = 9;    // "OH", class 0
constexpr int role_holding = 11;   // "DH", class 3

TEST(ActMirlMf, BeforeKickOffStandsOnTheBasePosition)
{
    Skill_Scene s;
    s.play_mode(Before_Kick_Off_Mode);
    s.ball_at(xy(0, 0));
    s.self_at(xy(-12.5, -18), 0.0);  // 0.5 m from "-MF"'s base
    Act_Mirl_Mf player(s.fri, role_left_mf);
    EXPECT_EQ(describe(player.get_command()), "turn 30");
    s.self_at(xy(-15, -18), 0.0);
    EXPECT_EQ(describe(player.get_command()), "move -12 -18");
    s.self_unlocalised();
    EXPECT_EQ(describe(player.get_command()), "move -12 -18");
}

TEST(ActMirlMf, TheirRestartWalksToThePositioningPointThenLooksAround)
{
    // Behind the ball at (0, 0), "MF" stands 5 m behind it: (-5, 0).
    Skill_Scene s;
    s.play_mode(Their_Free_Kick_Mode);
    s.ball_at(xy(0, 0));
    s.self_at(xy(-20, 2), 0.0);  // out of the 10 m the restart asks for: the walk goes on
    Act_Mirl_Mf player(s.fri, role_mf);
    EXPECT_NEAR(player.positioning_point().x(), -5.0, 1e-9);
    EXPECT_NEAR(player.positioning_point().y(), 0.0, 1e-9);
    const Soccer_Command walk = player.get_command();
    EXPECT_NE(describe(walk), "turn 30");
    EXPECT_NE(walk.kind(), No_Command);
    if (walk.kind() == Dash_Command) {
        EXPECT_LE(walk.dash_power(), 40.0);
    }
    s.self_at(xy(-4.7, 0), 0.0);
    s.cycle(11);
    Act_Mirl_Mf settled(s.fri, role_mf);
    EXPECT_EQ(describe(settled.get_command()), "turn 30");
}

TEST(ActMirlMf, ALostBallStartsASearchThatClearsThePlans)
{
    Skill_Scene s;
    s.ball_at(xy(0.5, 0));
    Act_Mirl_Mf player(s.fri, role_mf);
    player.get_command();  // the ball at the feet: some plan is made
    s.ball_at(xy(10, 10), xy(0, 0), -11);
    player.get_command();
    EXPECT_FALSE(player.search_q().empty());
    EXPECT_TRUE(player.kick_condition_q().empty());
    EXPECT_TRUE(player.safe_dribble_q().empty());
    EXPECT_TRUE(player.move_q().empty());
}

TEST(ActMirlMf, OurKickInAndGoalKickAreTakenByTheFirstToTheBall)
{
    for (const Play_Mode mode : {Our_Kick_In_Mode, Our_Goal_Kick_Mode}) {
        SCOPED_TRACE(mode);
        Skill_Scene s;
        s.play_mode(mode);
        s.ball_at(xy(-10, -34));
        s.self_at(xy(-10, -28), 90.0);
        Act_Mirl_Mf runner(s.fri, role_mf);
        const Soccer_Command run = runner.get_command();
        EXPECT_NE(run.kind(), No_Command);
        EXPECT_FALSE(runner.set_play_q().empty());
        // At the ball with nobody ahead: it kicks (out to the wing, or clear).
        s.self_at(xy(-10, -33.5), 90.0);
        Act_Mirl_Mf taker(s.fri, role_mf);
        EXPECT_EQ(taker.get_command().kind(), Kick_Command);
        // A teammate far sooner at the ball: no set-play move, the normal procedure goes on.
        s.self_at(xy(-40, 0), 0.0);
        s.teammate_at(3, xy(-10, -33), xy(0, 0), 0);
        s.cycle(11);  // the access steps are worked out once per cycle
        Act_Mirl_Mf other(s.fri, role_mf);
        other.get_command();
        EXPECT_TRUE(other.set_play_q().empty());
    }
}

TEST(ActMirlMf, AFreeAgentFacingBackwardsInItsHalfKeepsTheBallThenStopsIt)
{
    Skill_Scene s;
    s.self_at(xy(5, 0), 170.0);
    s.ball_at(xy(5.5, 0));
    Act_Mirl_Mf player(s.fri, role_mf);
    Debug_Capture debug;
    player.get_command();
    EXPECT_EQ(player.kick_condition_q().size(), 2u);
    EXPECT_TRUE(player.safe_dribble_q().empty());
}

// Opponents along their goal line, out of reach of an agent in front of the penalty area: the
// goal is shut, and nobody is close.
void shut_the_goal(Skill_Scene& s)
{
    for (int n = 1; n <= 9; ++n) {
        s.opponent_at(n, xy(52.0, -8.0 + 2.0 * (n - 1)), 180.0);
    }
}

TEST(ActMirlMf, AFreeAgentNearTheirGoalDribblesToItsSideAndShootsAtTheDribblesEnd)
{
    {
        Skill_Scene s;
        s.self_at(xy(41, -3), 0.0);
        s.ball_at(xy(41.5, -3));
        shut_the_goal(s);
        Act_Mirl_Mf player(s.fri, role_left_mf);
        player.get_command();
        EXPECT_FALSE(player.safe_dribble_q().empty());
        ASSERT_TRUE(s.fri.annotated_point);
        EXPECT_EQ(s.fri.last_target_point.x(), 44.0);
        EXPECT_EQ(s.fri.last_target_point.y(), -10.0);
    }
    {
        Skill_Scene s;
        s.self_at(xy(39, -3), 0.0);
        s.ball_at(xy(39.5, -3));
        shut_the_goal(s);
        Act_Mirl_Mf player(s.fri, role_left_mf);
        player.get_command();
        EXPECT_FALSE(player.safe_dribble_q().empty());
    }
    {
        // Already within a metre of (44, -10): the dribble ends at once; the holder shoots
        // instead of leaving the ball.
        Skill_Scene s;
        s.self_at(xy(43.6, -9.6), 0.0);
        s.ball_at(xy(44.1, -9.6));
        shut_the_goal(s);
        Act_Mirl_Mf player(s.fri, role_left_mf);
        Debug_Capture debug;
        const Soccer_Command c = player.get_command();
        EXPECT_EQ(debug.count("Shoot at the dribble's end"), 1);
        EXPECT_EQ(c.kind(), Kick_Command) << describe(c);
    }
}

// 14 m out with the goalkeeper on his line facing the ball and a free team-mate wide: the shot
// past the keeper goes before any pass; with two defenders across the goal every shot is stopped,
// and the holder passes or dribbles instead.
TEST(ActMirlMf, InRangeAShotPastTheKeeperComesBeforeAPass)
{
    const double saved_rate = SServer_Param::kick_power_rate();
    SServer_Param::set_server_param(0.027, SServer_Param::stamina_max(), SServer_Param::stamina_inc_max());
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open ? "only the keeper" : "defenders across the goal");
        Skill_Scene s;
        s.self_at(xy(38, 0), 0.0);
        s.ball_at(xy(38.5, 0));
        s.edit().opponent_goalie_number = 1;
        s.opponent_at(1, xy(50.5, 0), 180.0);
        if (!open) {
            s.opponent_at(2, xy(44, -2.5), 180.0);
            s.opponent_at(3, xy(44, 2.5), 180.0);
        }
        s.opponent_at(4, xy(36, 3), 0.0);  // close enough to press
        s.teammate_at(10, xy(40, 14), xy(0, 0), 0);
        Act_Mirl_Mf player(s.fri, role_mf);
        Debug_Capture debug;
        const Soccer_Command c = player.get_command();
        EXPECT_EQ(c.kind(), Kick_Command) << describe(c);
        EXPECT_EQ(debug.text().find("\nSafe Shoot (52.5, ") != std::string::npos, open) << debug.text();
        if (open) {
            ASSERT_TRUE(s.fri.annotated_point);
            EXPECT_EQ(s.fri.last_target_point.x(), 52.5);
        }
    }
    SServer_Param::set_server_param(saved_rate, SServer_Param::stamina_max(), SServer_Param::stamina_inc_max());
}

TEST(ActMirlMf, PressedDeepAndCentralItClearsUpfield)
{
    for (const double y : {5.0, -5.0}) {
        Skill_Scene s;
        s.self_at(xy(-35, y), 0.0);
        s.ball_at(xy(-34.5, y));
        s.opponent_at(9, xy(-32, y), 180.0);
        Act_Mirl_Mf player(s.fri, role_mf);
        Debug_Capture debug;
        const Soccer_Command c = player.get_command();
        EXPECT_EQ(debug.count(" MF Not Safe Dribble and Pass "), 1);
        EXPECT_EQ(c.kind(), Kick_Command) << describe(c);
        EXPECT_TRUE(player.safe_dribble_q().empty());
        EXPECT_TRUE(player.forwardspace_dribble_q().empty());
    }
}

// The same pressed holder with the pass safety: a team-mate free up the wing gets the ball; with
// nobody to pass to, the clearance goes up the touch line on the ball's side; without the pass
// safety the default kick is played with no judgement.
TEST(ActMirlMf, PressedDeepItPassesWhatArrivesElseClearsUpItsTouchLine)
{
    const struct {
        bool safe;
        bool mate;
        const char* line;  // the start of the debug line the decision leaves, "" for none
    } rows[] = {
        {true, true, "Safe Pass to 10 "},
        {true, false, "No Pass: Clear "},
        {false, false, ""},
    };
    // Today's server's kick power rate: a full-power kick leaves at up to 2.7.
    const double saved_rate = SServer_Param::kick_power_rate();
    SServer_Param::set_server_param(0.027, SServer_Param::stamina_max(), SServer_Param::stamina_inc_max());
    for (const auto& r : rows) {
        for (const double y : {5.0, -5.0}) {
            SCOPED_TRACE(std::string(r.line) + " y " + std::to_string(y));
            Skill_Scene s;
            s.self_at(xy(-35, y), 0.0);
            s.ball_at(xy(-34.5, y));
            // Near enough to press, too far to reach a pass up the wing (2.5 m away he would
            // tackle it as it leaves).
            s.opponent_at(9, xy(-30, y), 180.0);
            if (r.mate) {
                s.teammate_at(10, xy(-22, 4 * y), xy(0, 0), 0);
            }
            Act_Mirl_Mf player(s.fri, role_mf);
            player.set_safe_pass(r.safe);
            Debug_Capture debug;
            const Soccer_Command c = player.get_command();
            EXPECT_EQ(c.kind(), Kick_Command) << describe(c);
            const std::string text = debug.text();
            if (*r.line != 0) {
                EXPECT_NE(text.find(std::string("\n") + r.line), std::string::npos) << text;
            } else {
                EXPECT_EQ(text.find("Safe Pass"), std::string::npos);
                EXPECT_EQ(text.find("No Pass"), std::string::npos);
            }
            if (r.safe) {
                // Either way the ball goes up the field on its own side, never across our goal.
                ASSERT_TRUE(s.fri.annotated_point);
                EXPECT_GT(s.fri.last_target_point.x(), -30.0);
                EXPECT_GT(s.fri.last_target_point.y() * y, 0.0);
            }
        }
    }
    SServer_Param::set_server_param(saved_rate, SServer_Param::stamina_max(), SServer_Param::stamina_inc_max());
}

TEST(ActMirlMf, WithoutTheBallTheFirstOfTheTeamGoesForItOthersTakeTheirPoint)
{
    {
        Skill_Scene s;
        s.self_at(xy(0, 0), 0.0);
        s.ball_at(xy(5, 0));
        Act_Mirl_Mf player(s.fri, role_mf);
        Debug_Capture debug;
        const Soccer_Command c = player.get_command();
        EXPECT_EQ(debug.count("Get Ball !!! self"), 1);
        EXPECT_NE(c.kind(), No_Command);
    }
    {
        Skill_Scene s;
        s.self_at(xy(-20, 0), 0.0);
        s.ball_at(xy(5, 0));
        s.teammate_at(3, xy(4, 0), xy(0, 0), 0);  // next to the ball
        Act_Mirl_Mf player(s.fri, role_mf);
        Debug_Capture debug;
        const Soccer_Command c = player.get_command();
        EXPECT_EQ(debug.count("Get Ball !!! self"), 0);
        EXPECT_EQ(debug.count(" ------------- Not Get Ball !!! ----------------- "), 1);
        EXPECT_NE(c.kind(), No_Command);
    }
}

// A team-mate has the ball 9 m away: the agent, a supporter, runs to its support point rather than
// to its formation point; with the support off (the default; --support turns it on) it takes its
// formation point.
TEST(ActMirlMf, WhileATeamMateHasTheBallASupporterRunsToItsPoint)
{
    for (const bool support : {true, false}) {
        SCOPED_TRACE(support ? "support" : "no support");
        Skill_Scene s;
        s.self_at(xy(-4, 8), 0.0);
        s.teammate_at(5, xy(0, 0), xy(0, 0), 0);
        s.ball_at(xy(0.5, 0));
        s.opponent_at(10, xy(30, 20), 180.0);
        s.opponent_at(11, xy(30, -20), 180.0);
        Act_Mirl_Mf player(s.fri, role_mf);
        player.set_support(support);
        Debug_Capture debug;
        const Soccer_Command c = player.get_command();
        EXPECT_NE(c.kind(), No_Command);
        EXPECT_EQ(debug.count("Get Ball !!! self"), 0);
        const std::string text = debug.text();
        EXPECT_EQ(text.find(" Support (") != std::string::npos, support) << text;
        EXPECT_EQ(text.find(" Go To my_base_position") != std::string::npos, !support) << text;
    }
}

TEST(ActMirlMf, LowStaminaRestsUnlessAnAttackerNearTheirGoalIsFirstToTheBall)
{
    struct Row {
        int role;
        D2_Vector self;
        double stamina;
        bool plays_on;
    };
    const Row rows[] = {
        {role_forward, xy(35, 0), 1300, true},
        {role_forward, xy(35, 0), 1000, false},
        {role_mf, xy(35, 0), 1300, false},
        {role_holding, xy(-30, 0), 1300, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.role);
        Skill_Scene s;
        s.self_at(r.self, 0.0, xy(0, 0), 0.0, r.stamina);
        s.ball_at(r.self + xy(4, 0));
        Act_Mirl_Mf player(s.fri, r.role);
        Debug_Capture debug;
        player.get_command();
        EXPECT_EQ(debug.count("Get Ball !!! self") == 1, r.plays_on);
    }
}

TEST(ActMirlMf, RivalStepIsTheQuickerOfOpponentAndUnknownPlayer)
{
    EXPECT_EQ(Act_Mirl_Mf::rival_step(-1, -1), -1);
    EXPECT_EQ(Act_Mirl_Mf::rival_step(4, -1), 4);
    EXPECT_EQ(Act_Mirl_Mf::rival_step(-1, 6), 6);
    EXPECT_EQ(Act_Mirl_Mf::rival_step(7, 3), 3);
    EXPECT_EQ(Act_Mirl_Mf::rival_step(2, 9), 2);
}

TEST(ActMirlMf, ReducedDashPowerFallsWithStamina)
{
    const double full = SServer_Param::stamina_max();
    double last = 0.0;
    for (const double share : {0.0, 0.14, 0.3, 0.5, 0.75, 0.99}) {
        const double p = Act_Mirl_Mf::reduced_dash_power(share * full);
        EXPECT_GT(p, last) << share;
        EXPECT_LT(p, 100.0) << share;
        EXPECT_NEAR(p, 36.7 * std::exp(share), 1e-9) << share;
        last = p;
    }
    EXPECT_NEAR(Act_Mirl_Mf::reduced_dash_power(full), 36.7 * std::exp(1.0), 1e-9);
    EXPECT_NEAR(Act_Mirl_Mf::reduced_dash_power(2.0 * full), 36.7 * std::exp(1.0), 1e-9);
}

TEST(ActMirlMf, EveryCycleEndsWithANeckTurnAttached)
{
    Skill_Scene s;
    s.self_at(xy(36, 25), 0.0);
    s.ball_at(xy(20, 0));
    Act_Mirl_Mf player(s.fri, role_mf);
    for (int cycle = 20; cycle < 30; ++cycle) {
        s.cycle(cycle);
        const Soccer_Command c = player.command();
        EXPECT_TRUE(c.neck_part()) << cycle;
        EXPECT_NE(c.kind(), No_Command) << cycle;
    }
    const auto copy = player.clone();
    EXPECT_FALSE(copy->finished());
}

}  // namespace
