// The team-play predicates on hand-built scenes: ball kickable, danger, the pass-target search by
// region, the pass-space scan, the through pass and the forward space.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "actions/skill_scene.h"
#include "team/pass_geometry.h"
#include "team/team_predicates.h"

namespace {

using skill_scene::Debug_Capture;
using skill_scene::Skill_Scene;
using skill_scene::xy;

constexpr double nan_body = std::numeric_limits<double>::quiet_NaN();

D2_Vector polar(const D2_Vector& from, double r, double degree)
{
    const double a = degree * Math_Extention::PI / 180.0;
    return from + xy(r * std::cos(a), r * std::sin(a));
}

// Two deep opponents on the wings fix the offside line at x = line.
void deep_opponents(Skill_Scene& s, double line)
{
    s.opponent_at(10, xy(line, 33), 180.0);
    s.opponent_at(11, xy(line, -33), 180.0);
    s.edit().update_lines();
    s.publish();
}

// --- Kickable ball and danger ----------------------------------------------------------------------

TEST(BallKickablePredicates, TwoMarginsAndAnUnknownBall)
{
    struct Row {
        double distance;
        bool kickable;  // Ball_Kickable_Predicate: < 1.085
        bool close;     // BallKickable: <= 1.035
    };
    const Row rows[] = {{0.5, true, true}, {1.03, true, true}, {1.04, true, false}, {1.085, false, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.distance);
        Skill_Scene s;
        s.ball_at(xy(r.distance, 0));
        EXPECT_EQ(Ball_Kickable_Predicate()(s.fri), r.kickable);
        EXPECT_EQ(BallKickable()(s.fri), r.close);
    }
    Skill_Scene lost;
    lost.ball_lost();
    EXPECT_FALSE(Ball_Kickable_Predicate()(lost.fri));
    EXPECT_FALSE(BallKickable()(lost.fri));
}

TEST(NotDangerPredicate, NearestOpponentNextCycle)
{
    {
        Skill_Scene s;  // nobody known (never-seen opponents stand at the centre spot, on the agent)
        EXPECT_TRUE(NotDanger()(s.fri));
    }
    {
        Skill_Scene s;
        s.opponent_at(3, xy(7, 0), 180.0, xy(-1, 0));
        s.opponent_at(4, xy(0, 9), 180.0);
        Debug_Capture debug;
        EXPECT_FALSE(NotDanger()(s.fri));
        EXPECT_EQ(debug.count("Danger Danger Danger!!"), 1);
    }
    {
        Skill_Scene s;
        s.opponent_at(3, xy(7, 0), 180.0);
        Debug_Capture debug;
        EXPECT_TRUE(NotDanger()(s.fri));
        EXPECT_EQ(debug.count("Not danger Not danger Not danger!!"), 1);
    }
    {
        Skill_Scene s;
        s.opponent_at(3, xy(1, 0), 180.0, xy(0, 0), -11);  // too old to count
        EXPECT_TRUE(NotDanger()(s.fri));
        s.edit().unknown_player.push_back(world_scene::player_at(xy(3, 0), nan_body));
        s.publish();
        EXPECT_FALSE(NotDanger()(s.fri));
    }
}

// --- Pass_Ratio_Check ------------------------------------------------------------------------------

// Teammate 2 on a course 40° left of the ball, teammate 9 on one 40° right, each 15 m away; an
// opponent 10 m out beside each course leaves it free by the row's angle. The sweeps' thresholds
// are 38.7°, 35.0°, 31.0°, 26.6°, 21.8°, 16.7° and 11.3°: the most open course wins across
// sweeps, the lower number within one.
TEST(PassRatioCheck, MostOpenCourseWinsAcrossSweepsLowestNumberWithinOne)
{
    struct Row {
        double free2;
        double free9;
        int target;
    };
    const Row rows[] = {
        {20, 25, 9},   // 9 in the fifth sweep, 2 only in the sixth
        {20, 18, 2},   // both in the sixth
        {20, 40, 9},   // 9 in the first
        {12, 10, 2},   // 2 in the seventh, 9 never
        {10, 11, -1},  // nobody
    };
    const double half = std::asin(1.085 / 10.0) * 180.0 / Math_Extention::PI;
    for (const Row& r : rows) {
        SCOPED_TRACE("free " + std::to_string(r.free2) + " / " + std::to_string(r.free9));
        Skill_Scene s;
        const D2_Vector ball = xy(0.3, 0);
        s.ball_at(ball);
        deep_opponents(s, 30.0);
        s.teammate_at(2, polar(ball, 15, 40), xy(0, 0), 0);
        s.teammate_at(9, polar(ball, 15, -40), xy(0, 0), 0);
        s.opponent_at(1, polar(ball, 10, 40 + r.free2 + half), 180.0);
        s.opponent_at(3, polar(ball, 10, -40 - r.free9 - half), 180.0);
        ASSERT_NEAR(course_free_angle_deg(s.fri, ball, polar(ball, 15, 40)), r.free2, 1e-9);
        ASSERT_NEAR(course_free_angle_deg(s.fri, ball, polar(ball, 15, -40)), r.free9, 1e-9);
        Pass_Ratio_Check check(3);
        EXPECT_EQ(check.target(s.fri), r.target);
        EXPECT_EQ(check(s.fri), r.target != -1);
    }
}

TEST(PassRatioCheck, AheadModeRefusesTheGoalieNearOrFarOffsideAndStaleTeammates)
{
    Skill_Scene s;
    s.ball_at(xy(0.3, 0));
    deep_opponents(s, 30.0);
    s.teammate_at(1, xy(10, 0), xy(0, 0), 0);  // our goalkeeper
    s.edit().our_goalie_number = 1;
    s.teammate_at(3, xy(4.9, 5), xy(0, 0), 0);    // less than 5 m ahead
    s.teammate_at(4, xy(25, 0), xy(0, 0), 0);     // 25 m away
    s.teammate_at(5, xy(30, 10), xy(0, 0), 0);    // on the offside line
    s.teammate_at(6, xy(20, 10), xy(0, 0), -11);  // not seen for 11 cycles
    Pass_Ratio_Check check(3);
    EXPECT_EQ(check.target(s.fri), -1);
    // The cached answer holds for the cycle; a mode change searches again.
    s.teammate_at(6, xy(20, 10), xy(0, 0), -10);
    EXPECT_EQ(check.target(s.fri), -1);
    check.set_mode(0);
    EXPECT_EQ(check.target(s.fri), 3);
    check.set_mode(3);
    EXPECT_EQ(check.target(s.fri), 6);
    // Mode 4 wants teammates behind the agent; the goalkeeper never counts.
    s.cycle(11);
    check.set_mode(4);
    EXPECT_EQ(check.target(s.fri), -1);
}

// --- PassSpace -------------------------------------------------------------------------------------

TEST(PassSpace, ScanRangeByTheAgentsPosition)
{
    struct Row {
        D2_Vector agent;
        double from, to, step;
        int count;
    };
    const Row rows[] = {
        {xy(-30, 0), -45, 45, 5, 18}, {xy(-10, 5), -60, 60, 7, 18}, {xy(40, 25), -100, 30, 7, 19},
        {xy(40, -25), -30, 100, 7, 19}, {xy(40, 5), -85, 85, 9, 19}, {xy(10, 0), -60, 60, 8, 15},
        {xy(40, 20), -60, 60, 8, 15},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.agent.x()) + ", " + std::to_string(r.agent.y()));
        const PassSpace::Scan_Range range = PassSpace::scan_range(r.agent);
        EXPECT_EQ(range.from, r.from);
        EXPECT_EQ(range.to, r.to);
        EXPECT_EQ(range.step, r.step);
        Skill_Scene s;
        s.self_at(r.agent, 0.0);
        s.ball_at(r.agent + xy(0.5, 0));
        Debug_Capture debug;
        PassSpace()(s.fri);
        EXPECT_EQ(debug.count("Number Of Pass Space Check : " + std::to_string(r.count)), 1);
    }
}

TEST(PassSpace, OnsideTeammateAheadReceivesTheStraightKick)
{
    Skill_Scene s;
    s.self_at(xy(-30, 0), 0.0);
    s.ball_at(xy(-29.5, 0));
    deep_opponents(s, 0.0);
    s.teammate_at(9, xy(-10, 0), xy(0, 0), 0);
    PassSpace space;
    ASSERT_TRUE(space(s.fri));
    // Straight ahead the course is the most open (the deep opponents 48° off it), and the
    // teammate meets the ball after 11 cycles, 6.9 m in front of him (8 cycles of running).
    const D2_Vector kick = space.kick_point(s.fri);
    EXPECT_DOUBLE_EQ(kick.y(), 0.0);
    EXPECT_GT(kick.x(), -18.0);
    EXPECT_LT(kick.x(), -16.0);
}

TEST(PassSpace, FailsWhenOnlyOpponentsReachTheBallOrItLeavesTheField)
{
    {
        Skill_Scene s;
        s.self_at(xy(-30, 0), 0.0);
        s.ball_at(xy(-29.5, 0));
        deep_opponents(s, 0.0);
        s.teammate_at(9, xy(-40, 0), xy(0, 0), 0);  // onside, but behind: never first
        s.opponent_at(1, xy(-15, 0), 180.0);
        EXPECT_FALSE(PassSpace()(s.fri));
    }
    {
        Skill_Scene s;
        s.self_at(xy(-30, 31.5), 0.0);
        s.ball_at(xy(-29.5, 32.1));  // within 2 m of the side line already
        deep_opponents(s, 0.0);
        s.teammate_at(9, xy(-20, 31), xy(0, 0), 0);
        EXPECT_FALSE(PassSpace()(s.fri));
    }
}

// --- ThroughPass -----------------------------------------------------------------------------------

TEST(ThroughPass, OnlyOnsideTeammatesWithinEightMetresOfTheLineAreSentThrough)
{
    struct Row {
        const char* name;
        D2_Vector teammate;
        bool goalie;
        bool result;
    };
    const Row rows[] = {
        {"5 m behind the line", xy(15, 0), false, true},
        {"exactly 8 m behind", xy(12, 0), false, true},
        {"8.1 m behind", xy(11.9, 0), false, false},
        {"offside, 4 m beyond the line", xy(24, 0), false, false},
        {"our goalkeeper", xy(15, 0), true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Skill_Scene s;
        s.self_at(xy(0, 0), 0.0);
        s.ball_at(xy(0.5, 0));
        deep_opponents(s, 20.0);
        s.teammate_at(9, r.teammate, xy(0, 0), 0);
        s.edit().our_goalie_number = r.goalie ? 9 : -1;
        s.publish();
        ThroughPass through;
        EXPECT_EQ(through(s.fri), r.result);
        if (r.result) {
            // The point lies beyond the line, ahead of the teammate.
            EXPECT_GT(through.kick_point(s.fri).x(), r.teammate.x() + 3.0);
        }
    }
}

// --- ForwardSpace ----------------------------------------------------------------------------------

TEST(ForwardSpace, OpponentsAheadWithinTheProbedConeBlock)
{
    struct Row {
        const char* name;
        int wide;
        D2_Vector opponent;
        int accuracy;
        bool free;
    };
    const Row rows[] = {
        {"narrow, 11° off the line at 10 m", 0, xy(10, 3), 0, false},
        {"narrow, beyond 15 m", 0, xy(20, 3), 0, true},
        {"narrow, behind the agent", 0, xy(-5, 1), 0, true},
        {"narrow, level with the agent", 0, xy(0, 5), 0, true},
        {"narrow, 62° off the line", 0, xy(10, 20), 0, true},
        {"wide, 62° off the line", 1, xy(10, 20), 0, false},
        {"wide, 25 m ahead", 1, xy(25, 10), 0, false},
        {"narrow, 25 m ahead", 0, xy(25, 10), 0, true},
        {"narrow, seen 6 cycles ago", 0, xy(10, 3), -6, true},
        {"narrow, seen 5 cycles ago", 0, xy(10, 3), -5, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Skill_Scene s;
        s.ball_at(xy(0.5, 0));
        s.opponent_at(2, r.opponent, 180.0, xy(0, 0), r.accuracy);
        EXPECT_EQ(ForwardSpace(r.wide)(s.fri), r.free);
    }
}

TEST(ForwardSpace, UnknownOpponentsBlockUnknownPlayersDoNotAndTheAnswerHoldsForTheCycle)
{
    Skill_Scene s;
    s.ball_at(xy(0.5, 0));
    s.edit().unknown_player.push_back(world_scene::player_at(xy(10, 3), nan_body));
    s.publish();
    ForwardSpace space(0);
    EXPECT_TRUE(space(s.fri));
    s.edit().unknown_opponent.push_back(world_scene::player_at(xy(10, 3), nan_body));
    s.publish();
    EXPECT_TRUE(space(s.fri));  // same cycle: the cached answer
    s.cycle(11);
    EXPECT_FALSE(space(s.fri));
}

}  // namespace
