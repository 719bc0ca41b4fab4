// The forward and the defender: their role tables, the rules that choose a point and a dash power
// from the ball's position, the forward's shooting zone, and their decisions on hand-built scenes
// (before kick-off, the other side's restarts, the ball at the feet, without the ball, the neck).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "actions/action_fixtures.h"
#include "actions/skill_scene.h"
#include "soccer_basic_lib/play_mode.h"
#include "soccer_basic_lib/sserver_param.h"
#include "team/act_mirl_df.h"
#include "team/act_mirl_fw.h"
#include "team/line_player_rules.h"

namespace {

using action_fixtures::describe;
using mirl_formation::Positioning_Input;
using skill_scene::Debug_Capture;
using skill_scene::Skill_Scene;
using skill_scene::xy;

void expect_at(const D2_Vector& v, const D2_Vector& at, const std::string& what)
{
    EXPECT_NEAR(v.x(), at.x(), 1e-9) << what;
    EXPECT_NEAR(v.y(), at.y(), 1e-9) << what;
}

Positioning_Input input(const D2_Vector& ball, const D2_Vector& self, double offside_line = 0.0, bool play_on = true,
                        bool free_kick_after_offside = false)
{
    Positioning_Input in;
    in.ball = ball;
    in.self = self;
    in.offside_line_x = offside_line;
    in.play_on = play_on;
    in.our_free_kick_after_offside = free_kick_after_offside;
    return in;
}

// --- Role tables ---------------------------------------------------------------------------------

TEST(LinePlayRoles, BasePositionsAndSidesOfBothTables)
{
    struct Row {
        int role;
        D2_Vector forward;
        int forward_side;
        D2_Vector defender;
        int defender_side;
    };
    const Row rows[] = {
        {0, xy(-2, -12), -1, xy(-20, -18), -1}, {2, xy(-2, 12), 1, xy(-20, 18), 1},
        {3, xy(-2, -19), -1, xy(-18, 22), 1},   {4, xy(-10, 0), 0, xy(-18, 9), 1},
        {5, xy(-2, 19), 1, xy(-18, -9), -1},    {6, xy(-10, 0), 0, xy(-18, -22), -1},
        // Any other index plays the centre.
        {1, xy(-10, 0), 0, xy(-20, 0), 0},      {7, xy(-10, 0), 0, xy(-20, 0), 0},
        {-1, xy(-10, 0), 0, xy(-20, 0), 0},     {17, xy(-10, 0), 0, xy(-20, 0), 0},
    };
    Skill_Scene s;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.role);
        const line_play::Line_Role fw = line_play::forward_role(r.role);
        const line_play::Line_Role df = line_play::defender_role(r.role);
        expect_at(fw.base_position, r.forward, "forward");
        EXPECT_EQ(fw.side, r.forward_side);
        expect_at(df.base_position, r.defender, "defender");
        EXPECT_EQ(df.side, r.defender_side);
        const Act_Mirl_Fw forward(s.fri, r.role);
        const Act_Mirl_Df defender(s.fri, r.role);
        expect_at(forward.my_base_position(), r.forward, "forward");
        EXPECT_EQ(forward.side(), r.forward_side);
        expect_at(defender.my_base_position(), r.defender, "defender");
        EXPECT_EQ(defender.side(), r.defender_side);
    }
}

// --- Positioning rules ---------------------------------------------------------------------------

TEST(LinePlayPositioning, DefenderXFollowsTheBallWithItsTwoJumps)
{
    struct Row {
        double ball_x;
        double x;
    };
    const Row rows[] = {
        {-52.5, -40.5}, {-45, -40.5}, {-40.5, -40.5},
        {-40.4, -43.4},  // just above -40.5 the 3 m rule takes over: 3 m deeper than at -40.5
        {-40, -43},     {-30, -33},   {-28.5, -31.5},
        {-28.4, -40.4},  // the 9 m jump back just above -28.5
        {-20, -32},     {0, -12},     {9.9, -2.1},    {10, -2}, {20, -2}, {52.5, -2},
    };
    for (const Row& r : rows) {
        EXPECT_NEAR(line_play::defender_positioning_x(r.ball_x), r.x, 1e-9) << r.ball_x;
    }
    // The same through the behaviour on a scene, the ball on the centre line of the field.
    const Row scene_rows[] = {{-45, -40.5}, {-30, -33}, {0, -12}, {20, -2}};
    for (const Row& r : scene_rows) {
        Skill_Scene s;
        s.self_at(xy(-20, 0), 0.0);
        s.ball_at(xy(r.ball_x, 0));
        const Act_Mirl_Df defender(s.fri, 1);
        EXPECT_NEAR(defender.positioning_point().x(), r.x, 1e-9) << r.ball_x;
        EXPECT_NEAR(defender.positioning_point().y(), 0.0, 1e-9) << r.ball_x;
    }
}

TEST(LinePlayPositioning, YFollowsTheBallWithinTheLane)
{
    struct Row {
        double base_y;
        D2_Vector ball;
        double self_y;
        double y;
    };
    const Row rows[] = {
        {18, xy(0, 0), 5, 18},
        // 0.3 + 0.005 × 42.5 = 0.5125 of the ball's y.
        {18, xy(-10, 10), 10, 23.125},
        // 0.3 + 0.02 × 10 + 0.005 × 62.5 = 0.8125.
        {0, xy(10, -8), 2, -6.5},
        // Far out: the lane's bound (base ± 15) or the edge 5 m inside the touch line (29).
        {18, xy(0, 30), 0, 29},
        {-12, xy(20, -30), 0, -27},
        {0, xy(50, 30), -30, 15},
    };
    for (const Row& r : rows) {
        const D2_Vector base = xy(-10, r.base_y);
        EXPECT_NEAR(line_play::positioning_y(base, input(r.ball, xy(0, r.self_y))), r.y, 1e-9)
            << r.base_y << " " << r.ball.x() << "," << r.ball.y();
    }
}

TEST(LinePlayPositioning, ForwardWaitsBehindTheOffsideLineFurtherBackForADeepBall)
{
    struct Row {
        double line;
        double ball_x;
        double x;
    };
    const Row rows[] = {
        {10, 0, 5},     {25, -20, 20},  // -20 is not behind -20
        {25, -25, 15},  {20, -25, 15},  // their line not beyond 20
        {10, -36, 5},   {10, -40, 0},   {30, -40, 20},
    };
    for (const Row& r : rows) {
        const D2_Vector q = line_play::forward_positioning_point(xy(-2, 12), input(xy(r.ball_x, 0), xy(0, 0), r.line));
        EXPECT_NEAR(q.x(), r.x, 1e-9) << r.line << " " << r.ball_x;
        EXPECT_NEAR(q.y(), 12.0, 1e-9);
    }
}

TEST(LinePlayPositioning, DefenderDashPowerByTheFirstRuleThatApplies)
{
    struct Row {
        const char* rule;
        D2_Vector ball;
        D2_Vector self;
        bool play_on;
        bool after_offside;
        double power;
    };
    const Row rows[] = {
        {"1: back behind a deep ball in play", xy(-35, 0), xy(-20, 0), true, false, 100},
        {"1 needs play on (5 then applies)", xy(-35, 0), xy(-10, 0), false, false, 40},
        {"1 in play on", xy(-35, 0), xy(-10, 0), true, false, 100},
        {"2: catch up with a ball ahead", xy(-10, 0), xy(-35, 5), true, false, 100},
        {"2 not for a ball in their half (3)", xy(5, 0), xy(-25, 0), true, false, 40},
        {"3: far behind the ball", xy(0, 0), xy(-30, 0), true, false, 40},
        {"4: far across the field", xy(0, 20), xy(-5, -10), true, false, 40},
        {"5: far from the ball", xy(-25, 0), xy(-10, 15), true, false, 40},
        {"6: our free kick after an offside", xy(10, 0), xy(5, 0), false, true, 30},
        {"5 before 6", xy(-25, 0), xy(-10, 15), false, true, 40},
        {"7: otherwise", xy(0, 0), xy(-5, 0), true, false, 100},
    };
    for (const Row& r : rows) {
        EXPECT_NEAR(line_play::defender_dash_power(input(r.ball, r.self, 0.0, r.play_on, r.after_offside)), r.power,
                    1e-9)
            << r.rule;
    }
    // The edge case through the behaviour: ball (-35, 0), defender (-20, 0), play on.
    Skill_Scene s;
    s.self_at(xy(-20, 0), 180.0);
    s.ball_at(xy(-35, 0));
    const Act_Mirl_Df defender(s.fri, 1);
    EXPECT_EQ(defender.positioning_dash_power(), SServer_Param::max_power());
}

TEST(LinePlayShooting, ForwardZoneAsksForTheFreeAngleOnlyWhenTheDistanceRulesFail)
{
    struct Row {
        D2_Vector self;
        double margin;
        double free_angle;
        bool shoots;
        int angle_asked;
    };
    const Row rows[] = {
        {xy(40, 0), 0, 0, true, 0},       // 12.5 m, central
        {xy(35, 10), 0, 30, true, 1},     // d ≈ 20.2: not < 18, and |y| < 12 keeps the wide rule out
        {xy(35, 10), 0, 0, false, 1},
        {xy(40, 20), 0, 24.9, false, 1},  // d ≈ 23.6: too far for both distance rules
        {xy(40, 20), 0, 25.0, true, 1},
        {xy(40, 20), 5, 0, true, 0},      // a lead of four or more: the wide rule reaches 27 m
        {xy(45, -25), 0, 360, false, 0},  // d ≈ 26.1: out of every rule, the angle is not asked
        {xy(41, 15), 0, 0, false, 1},     // wide rule needs |x| <= 40
    };
    for (const Row& r : rows) {
        int asked = 0;
        const bool shoots = line_play::forward_shooting_zone(r.self, r.margin, [&]() {
            ++asked;
            return r.free_angle;
        });
        const std::string where = std::to_string(r.self.x()) + "," + std::to_string(r.self.y());
        EXPECT_EQ(shoots, r.shoots) << where;
        EXPECT_EQ(asked, r.angle_asked) << where;
    }
}

// --- Forward decisions ---------------------------------------------------------------------------

// Opponents along their goal line: the goal is shut, and nobody is close to a player 10 m out.
void shut_the_goal(Skill_Scene& s)
{
    for (int n = 1; n <= 9; ++n) {
        s.opponent_at(n, xy(52.0, -8.0 + 2.0 * (n - 1)), 180.0);
    }
}

TEST(ActMirlFw, BeforeKickOffStandsOnTheBasePositionLikeTheDefender)
{
    Skill_Scene s;
    s.play_mode(Before_Kick_Off_Mode);
    s.self_at(xy(-2.5, -19), 0.0);
    Act_Mirl_Fw forward(s.fri, 3);
    Act_Mirl_Df defender(s.fri, 5);
    EXPECT_EQ(describe(forward.get_command()), "turn 30");
    EXPECT_EQ(describe(defender.get_command()), "move -18 -9");
    s.self_at(xy(-18.5, -9), 0.0);
    EXPECT_EQ(describe(forward.get_command()), "move -2 -19");
    EXPECT_EQ(describe(defender.get_command()), "turn 30");
}

TEST(ActMirlFw, TheirRestartWaitsThreeMetresBehindTheirLine)
{
    Skill_Scene s;
    s.play_mode(Their_Free_Kick_Mode);
    s.ball_at(xy(0, 0));  // nobody seen: their line is the ball's x, 0
    s.self_at(xy(-20, -12), 0.0);
    Act_Mirl_Fw forward(s.fri, 0);
    Debug_Capture debug;
    const Soccer_Command walk = forward.get_command();
    EXPECT_EQ(debug.count("PLAY MODE their_free_kick"), 1);
    EXPECT_EQ(debug.count(" Judgement_Type None"), 1);
    ASSERT_EQ(walk.kind(), Dash_Command) << describe(walk);
    EXPECT_GT(walk.dash_power(), 0.0);
    EXPECT_LE(walk.dash_power(), 40.0);
    s.self_at(xy(-3.4, -12), 0.0);
    s.cycle(11);
    EXPECT_EQ(describe(forward.get_command()), "turn 30");
}

TEST(ActMirlFw, AtFortyTwentyItShootsOnlyWithAFreeAngleOfTwentyFiveDegrees)
{
    {
        // Nobody in the way: the free angle is 360°, the aimed shot goes.
        Skill_Scene s;
        s.self_at(xy(40, 20), 0.0);
        s.ball_at(xy(40.5, 20));
        Act_Mirl_Fw forward(s.fri, 2);
        Debug_Capture debug;
        const Soccer_Command c = forward.get_command();
        EXPECT_EQ(debug.count(" ================ Kickable =============== "), 1);
        EXPECT_EQ(debug.count("Score 0:0"), 1);
        EXPECT_EQ(debug.count("Shoot ----- "), 1);
        EXPECT_EQ(c.kind(), Kick_Command) << describe(c);
    }
    {
        // The goal shut: no shot; past x = 37 a forward of side +1 crosses to (35.5, -15).
        Skill_Scene s;
        s.self_at(xy(40, 20), 0.0);
        s.ball_at(xy(40.5, 20));
        shut_the_goal(s);
        Act_Mirl_Fw forward(s.fri, 2);
        Debug_Capture debug;
        const Soccer_Command c = forward.get_command();
        EXPECT_EQ(debug.count("Shoot ----- "), 0);
        EXPECT_EQ(debug.count("Hard_Kick_To: kick to [35.5,-15]"), 1) << debug.text();
        EXPECT_EQ(c.kind(), Kick_Command) << describe(c);
    }
}

TEST(ActMirlFw, WideOfTheGoalASideForwardCrossesAndACentreForwardKicksInFrontOfTheGoal)
{
    struct Row {
        int role;
        D2_Vector self;
        const char* line;
    };
    const Row rows[] = {
        {2, xy(45, -25), "Hard_Kick_To: kick to [35.5,15]"},  // d ≈ 26.1: out of every zone
        {5, xy(45, 25), "Hard_Kick_To: kick to [35.5,-15]"},
        {4, xy(34, 30), "Hard_Kick_To: kick to [37,-15]"},    // the centre crosses from x = 32 on
    };
    for (const Row& r : rows) {
        Skill_Scene s;
        s.self_at(r.self, 0.0);
        s.ball_at(r.self + xy(0.5, 0));
        Act_Mirl_Fw forward(s.fri, r.role);
        Debug_Capture debug;
        const Soccer_Command c = forward.get_command();
        EXPECT_EQ(debug.count(r.line), 1) << r.role << "\n" << debug.text();
        EXPECT_EQ(c.kind(), Kick_Command) << describe(c);
        EXPECT_FALSE(forward.kick_condition_q().empty());
    }
}

TEST(ActMirlFw, InTheMiddleWithTheirLineLowItPutsTheBallOutToItsOwnWingTwoTimesInThree)
{
    // The put is aimed at (38, ±29) from the ball at (0.5, 5): the kick's direction (body 0°, the
    // ball at rest) says which side.
    int own = 0;
    int other = 0;
    srandom(1);
    for (int i = 0; i < 300; ++i) {
        Skill_Scene s;
        s.self_at(xy(0, 5), 0.0);
        s.ball_at(xy(0.5, 5));
        Act_Mirl_Fw forward(s.fri, 2);
        const Soccer_Command c = forward.get_command();
        ASSERT_EQ(c.kind(), Kick_Command) << describe(c);
        (c.kick_direction().degree() > 0.0 ? own : other) += 1;
    }
    // random() % 3 != 0 over 300 draws of one seed: 2/3 give 200, one standard deviation is 8.
    EXPECT_GE(own, 170) << own << " own, " << other << " other";
    EXPECT_LE(own, 230) << own << " own, " << other << " other";
}

TEST(ActMirlFw, FreeItDribblesPressedItKeepsOrPutsTheBallBesideTheGoal)
{
    {
        // Their line at the ball's x (15): no put to the wing, no teammate, nobody near.
        Skill_Scene s;
        s.self_at(xy(14.5, -12), 0.0);
        s.ball_at(xy(15, -12));
        Act_Mirl_Fw forward(s.fri, 0);
        Debug_Capture debug;
        const Soccer_Command c = forward.get_command();
        EXPECT_EQ(debug.count("Dribble kick_condition_q.push True!"), 1) << debug.text();
        EXPECT_NE(c.kind(), No_Command);
        EXPECT_FALSE(forward.kick_condition_q().empty());
    }
    int puts = 0;
    int keeps = 0;
    for (int seed = 1; seed <= 20; ++seed) {
        srandom(seed);
        Skill_Scene s;
        s.self_at(xy(20, -10), 0.0);
        s.ball_at(xy(20.5, -10));
        s.opponent_at(4, xy(22, -10), 180.0);  // 2 m away
        Act_Mirl_Fw forward(s.fri, 0);
        Debug_Capture debug;
        const Soccer_Command c = forward.get_command();
        EXPECT_EQ(debug.count("Dribble kick_condition_q.push True!"), 0);
        EXPECT_EQ(debug.count("================ Not Kick Command ======================"), 0) << seed;
        EXPECT_NE(c.kind(), No_Command) << seed;
        const bool put = debug.count("Def kick_condition_q.push True!") == 1;
        puts += put ? 1 : 0;
        keeps += put ? 0 : 1;
    }
    EXPECT_GT(puts, 0);
    EXPECT_GT(keeps, 0);
}

TEST(ActMirlFw, AWaitingKickPlanGoesOnAndDropsTheMovement)
{
    Skill_Scene s;
    s.self_at(xy(14.5, -12), 0.0);
    s.ball_at(xy(15, -12));
    Act_Mirl_Fw forward(s.fri, 0);
    forward.get_command();  // the dribble is planned
    ASSERT_FALSE(forward.kick_condition_q().empty());
    forward.move_q().push(Soccer_Command().dash(50.0));
    s.cycle(11);
    Debug_Capture debug;
    forward.get_command();
    EXPECT_EQ(debug.count("Kick Queue not empty!!"), 1);
    EXPECT_TRUE(forward.move_q().empty());
}

TEST(ActMirlFw, ALostBallIsSearchedForAndTheSearchGoesOn)
{
    Skill_Scene s;
    s.self_at(xy(0, 0), 0.0);
    s.ball_at(xy(10, 10), xy(0, 0), -11);
    Act_Mirl_Fw forward(s.fri, 0);
    const Soccer_Command c = forward.get_command();
    EXPECT_NE(c.kind(), No_Command);
    EXPECT_FALSE(forward.search_q().empty());
}

// --- Without the ball (both) ------------------------------------------------------------------------

TEST(ActMirlFwDf, WithoutTheBallTheFirstOfTheTeamGoesForItOthersRunToTheirPoint)
{
    {
        // Nobody else: both go for the ball (the interception leaves a plan in the move queue).
        Skill_Scene s;
        s.self_at(xy(-30, 10), 0.0);
        s.ball_at(xy(-20, 10));
        Act_Mirl_Fw forward(s.fri, 2);
        Act_Mirl_Df defender(s.fri, 2);
        EXPECT_NE(forward.get_command().kind(), No_Command);
        EXPECT_NE(defender.get_command().kind(), No_Command);
    }
    {
        // A teammate at the ball: the defender runs to (-12, 18) at 40 (30 m behind the ball).
        Skill_Scene s;
        s.self_at(xy(-30, 10), std::atan2(8.0, 18.0) * 180.0 / M_PI);
        s.ball_at(xy(0, 0));
        s.teammate_at(3, xy(-0.6, 0), xy(0, 0), 0);
        Act_Mirl_Df defender(s.fri, 2);
        expect_at(defender.positioning_point(), xy(-12, 18), "P");
        EXPECT_EQ(defender.positioning_dash_power(), 40.0);
        Debug_Capture debug;
        const Soccer_Command c = defender.get_command();
        EXPECT_EQ(debug.count("================ Not Kick Command ======================"), 1);
        ASSERT_EQ(c.kind(), Dash_Command) << describe(c);
        EXPECT_GT(c.dash_power(), 0.0);
        EXPECT_LE(c.dash_power(), 40.0);
        // On the point: information gathering, then nothing.
        s.self_at(xy(-12, 18), 0.0);
        s.cycle(11);
        Act_Mirl_Df settled(s.fri, 2);
        const Soccer_Command look = settled.get_command();
        EXPECT_NE(look.kind(), Dash_Command) << describe(look);
    }
    {
        // Low stamina: rest rather than run, even first to the ball.
        Skill_Scene s;
        s.self_at(xy(-30, 10), 0.0, xy(0, 0), 0.0, 1300.0);
        s.ball_at(xy(-20, 10));
        Act_Mirl_Fw forward(s.fri, 2);
        const Soccer_Command c = forward.get_command();
        EXPECT_FALSE(forward.move_q().empty());
        EXPECT_FALSE(c.kind() == Dash_Command && c.dash_power() > 0.0) << describe(c);
    }
}

TEST(ActMirlFwDf, EveryCycleEndsWithANeckTurnAttached)
{
    // A teammate at the ball 9 m away, off to the side: the neck follows the ball.
    Skill_Scene s;
    s.self_at(xy(-30, 10), 0.0);
    s.ball_at(xy(-22, 14));
    s.teammate_at(3, xy(-22.5, 14), xy(0, 0), 0);
    Act_Mirl_Fw forward(s.fri, 2);
    Act_Mirl_Df defender(s.fri, 2);
    for (int cycle = 20; cycle < 30; ++cycle) {
        s.cycle(cycle);
        EXPECT_TRUE(forward.command().neck_part()) << cycle;
        EXPECT_TRUE(defender.command().neck_part()) << cycle;
    }
    EXPECT_FALSE(forward.clone()->finished());
    EXPECT_FALSE(defender.clone()->finished());
}

// --- Defender decisions --------------------------------------------------------------------------

TEST(ActMirlDf, TheirRestartsAndOurCornerTakeUpThePointOurGoalKickDropsBackToMinusThirty)
{
    for (const Play_Mode mode : {Their_Kick_In_Mode, Our_Corner_Kick_Mode}) {
        Skill_Scene s;
        s.play_mode(mode);
        s.ball_at(xy(0, 0));
        s.self_at(xy(-30, 18), 0.0);
        Act_Mirl_Df defender(s.fri, 2);
        const Soccer_Command walk = defender.get_command();
        ASSERT_EQ(walk.kind(), Dash_Command) << mode << " " << describe(walk);
        EXPECT_LE(walk.dash_power(), 40.0);
        s.self_at(xy(-12.3, 18), 0.0);
        s.cycle(11);
        EXPECT_EQ(describe(defender.get_command()), "turn 30") << mode;
    }
    {
        Skill_Scene s;
        s.play_mode(Our_Goal_Kick_Mode);
        s.ball_at(xy(-47, 5));
        s.self_at(xy(-10, 21.26), 180.0);
        Act_Mirl_Df defender(s.fri, 2);
        const Soccer_Command walk = defender.get_command();
        ASSERT_EQ(walk.kind(), Dash_Command) << describe(walk);
        EXPECT_LE(walk.dash_power(), 40.0);
        // At (-30, P.y) the restart is played: no turn on the spot, the without-ball steps run.
        s.self_at(xy(-30, 21.26), 180.0);
        s.cycle(11);
        Act_Mirl_Df there(s.fri, 2);
        ASSERT_NEAR(there.positioning_point().y(), 21.26, 0.5);
        Debug_Capture debug;
        there.get_command();
        EXPECT_EQ(debug.count("================ Not Kick Command ======================"), 1);
    }
}

TEST(ActMirlDf, ALostBallStartsASearchThatClearsThePlans)
{
    Skill_Scene s;
    s.self_at(xy(-25, 10), 0.0);
    s.ball_at(xy(-24.5, 10));
    Act_Mirl_Df defender(s.fri, 2);
    defender.get_command();
    ASSERT_FALSE(defender.kick_condition_q().empty());
    s.ball_at(xy(-10, 10), xy(0, 0), -11);
    defender.get_command();
    EXPECT_FALSE(defender.search_q().empty());
    s.cycle(11);
    defender.move_q().push(Soccer_Command().dash(50.0));
    defender.get_command();
    EXPECT_TRUE(defender.move_q().empty());
    EXPECT_TRUE(defender.kick_condition_q().empty());
}

TEST(ActMirlDf, WithTheBallItShootsPassesOrClearsByWhereItStands)
{
    struct Row {
        const char* what;
        int role;
        D2_Vector self;
        const char* line;
    };
    const Row rows[] = {
        {"deep: to the wing at (36, 30 side)", 2, xy(-25, 10), "Hard_Kick_To: kick to [36,30]"},
        {"deep, side -1", 0, xy(-25, -10), "Hard_Kick_To: kick to [36,-30]"},
        {"own half: (36, 20 side)", 5, xy(-10, 0), "Hard_Kick_To: kick to [36,-20]"},
        {"their half: (48, 30 side)", 4, xy(10, 0), "Hard_Kick_To: kick to [48,30]"},
    };
    for (const Row& r : rows) {
        Skill_Scene s;
        s.self_at(r.self, 0.0);
        s.ball_at(r.self + xy(0.5, 0));
        Act_Mirl_Df defender(s.fri, r.role);
        Debug_Capture debug;
        const Soccer_Command c = defender.get_command();
        EXPECT_EQ(debug.count(" ++++++++++++++++++ Kickable ++++++++++++ "), 1) << r.what;
        EXPECT_EQ(debug.count("Default Kick kick_condition_q.push True!"), 1) << r.what;
        EXPECT_EQ(debug.count(r.line), 1) << r.what << "\n" << debug.text();
        EXPECT_EQ(c.kind(), Kick_Command) << r.what << " " << describe(c);
    }
    {
        // Within 19 m of their goal: a full-power shot.
        Skill_Scene s;
        s.self_at(xy(36, -3), 0.0);
        s.ball_at(xy(36.5, -3));
        Act_Mirl_Df defender(s.fri, 1);
        Debug_Capture debug;
        const Soccer_Command c = defender.get_command();
        EXPECT_EQ(debug.count("Shoot ----- "), 1);
        EXPECT_EQ(c.kind(), Kick_Command) << describe(c);
    }
    {
        // A teammate in region 7 (our side of the field) is passed to instead of clearing.
        Skill_Scene s;
        s.self_at(xy(-25, 10), 0.0);
        s.ball_at(xy(-24.5, 10));
        s.teammate_at(3, xy(-15, 20), xy(0, 0), 0);
        Act_Mirl_Df defender(s.fri, 2);
        Debug_Capture debug;
        defender.get_command();
        EXPECT_EQ(debug.count("Pass kick_condition_q.push True!"), 1) << debug.text();
        EXPECT_EQ(debug.count("Default Kick kick_condition_q.push True!"), 0);
    }
}

// A defender whose clearance is over the moment it is pushed.
class Df_Finished_Clearance : public Act_Mirl_Df {
public:
    using Act_Mirl_Df::Act_Mirl_Df;

protected:
    class Done : public Soccer_Behaviour<Done> {
    public:
        static constexpr const char* action_name = "Done";
        explicit Done(const Field_Recog_Interface& fri) : Soccer_Behaviour(fri) {}
        bool finished() override { return true; }
        Soccer_Command get_command() override { return Soccer_Command().dash(100.0); }
    };
    Soccer_Action* clearance(const D2_Vector&) const override { return new Done(world()); }
};

TEST(ActMirlDf, InTheirHalfNothingToKickLeavesTheCycleWithoutACommandRatherThanGivingUp)
{
    Skill_Scene s;
    s.self_at(xy(10, 0), 0.0);
    s.ball_at(xy(10.5, 0));
    {
        Df_Finished_Clearance defender(s.fri, 4);
        Debug_Capture debug;
        const Soccer_Command c = defender.get_command();
        EXPECT_EQ(c.kind(), No_Command) << describe(c);
        EXPECT_EQ(debug.count(" ++++++++++++++++++ Kickable ++++++++++++ "), 1);
        EXPECT_EQ(debug.count("================ Not Kick Command ======================"), 0);
    }
    {
        // In its own half the same defender gives up and goes on without the ball.
        s.self_at(xy(-10, 0), 0.0);
        s.ball_at(xy(-9.5, 0));
        Df_Finished_Clearance deep(s.fri, 4);
        Debug_Capture debug;
        deep.get_command();
        EXPECT_EQ(debug.count("================ Not Kick Command ======================"), 1);
    }
}

}  // namespace
