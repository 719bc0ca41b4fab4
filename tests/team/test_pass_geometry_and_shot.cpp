// The free functions under the shot and pass decisions: the free angle of a shot line and of a pass
// course, the shoot target, the region filter, where a receiver may stand and how far a player runs.
#include <gtest/gtest.h>

#include <cmath>

#include "actions/skill_scene.h"
#include "actions/skills/shooting.h"
#include "team/pass_geometry.h"

namespace {

using skill_scene::Skill_Scene;
using skill_scene::xy;

constexpr double nan_body = std::numeric_limits<double>::quiet_NaN();

double degrees(double r) { return r * 180.0 / Math_Extention::PI; }

// --- Shot lines -------------------------------------------------------------------------------------

TEST(ShotFreeAngle, NobodyCountedLeavesEveryTargetOpenAndAimsAtTheCentre)
{
    Skill_Scene s;
    s.self_at(xy(39.5, 0), 0.0);
    s.ball_at(xy(40, 0));
    s.opponent_at(3, xy(45, 2), 0.0, xy(0, 0), -41);  // too old for either skill
    EXPECT_DOUBLE_EQ(course_free_angle(s.fri, xy(52.5, 0), -40).degree(), 360.0);
    EXPECT_DOUBLE_EQ(shoot_free_angle(s.fri, -40).degree(), 360.0);
    EXPECT_DOUBLE_EQ(shoot_direction(s.fri, -40).degree(), 0.0);
}

// Ball at (40, 0), one opponent at (50, 0): it closes the centre, and the two side targets are
// open by the same angle, atan(5.51 / 12.5) less the half angle of its reach seen from 10 m.
struct Keeper_Case {
    const char* name;
    bool goalie;  // the opponent is the goalkeeper inside its area (catch area 1.2 long)
    double side_free;
};

TEST(ShotFreeAngle, OpponentOnTheCentreLineLeavesTheSidesAndTheTieGoesToTheRightPost)
{
    const Keeper_Case cases[] = {
        {"field player", false, degrees(std::atan2(5.51, 12.5) - std::asin(1.085 / 10.0))},  // 17.56
        {"goalkeeper", true, degrees(std::atan2(5.51, 12.5) - std::asin(1.2 / 10.0))},       // 16.90
    };
    for (const Keeper_Case& c : cases) {
        SCOPED_TRACE(c.name);
        Skill_Scene s;
        s.self_at(xy(39.5, 0), 0.0);
        s.ball_at(xy(40, 0));
        s.opponent_at(1, xy(50, 0), 180.0);
        s.edit().opponent_goalie_number = c.goalie ? 1 : -1;
        s.publish();
        EXPECT_DOUBLE_EQ(course_free_angle(s.fri, xy(52.5, 0), -40).degree(), 0.0);
        EXPECT_NEAR(course_free_angle(s.fri, xy(52.5, 5.51), -40).degree(), c.side_free, 1e-9);
        EXPECT_NEAR(course_free_angle(s.fri, xy(52.5, -5.51), -40).degree(), c.side_free, 1e-9);
        EXPECT_NEAR(shoot_free_angle(s.fri, -40).degree(), c.side_free, 1e-9);
        EXPECT_DOUBLE_EQ(shoot_target(s.fri, -40).y(), -5.51);
        EXPECT_NEAR(shoot_direction(s.fri, -40).degree(), degrees(std::atan2(-5.51, 12.5)), 1e-9);
    }
}

TEST(ShotFreeAngle, AccuracyBoundDecidesWhoCountsAndTheMoreOpenSideWins)
{
    Skill_Scene s;
    s.self_at(xy(39.5, 0), 0.0);
    s.ball_at(xy(40, 0));
    // Slightly above the centre line: the lower side is the more open one.
    s.opponent_at(4, xy(50, 1), 180.0, xy(0, 0), -30);
    EXPECT_LT(course_free_angle(s.fri, xy(52.5, 0), -40).degree(), 60.0);
    EXPECT_DOUBLE_EQ(shoot_target(s.fri, -40).y(), -5.51);
    // Seen 30 cycles ago: counted at -40, ignored at -20.
    EXPECT_DOUBLE_EQ(shoot_free_angle(s.fri, -20).degree(), 360.0);
    EXPECT_DOUBLE_EQ(shoot_direction(s.fri, -20).degree(), 0.0);
    // Now it stands below the line.
    s.opponent_at(4, xy(50, -1), 180.0, xy(0, 0), 0);
    EXPECT_DOUBLE_EQ(shoot_target(s.fri, -40).y(), 5.51);
    // An unknown player counts like an opponent; a teammate never does.
    s.opponent_at(4, xy(0, 0), 0.0, xy(0, 0), -50);
    s.edit().unknown_player.push_back(world_scene::player_at(xy(50, 0), nan_body));
    s.teammate_at(9, xy(45, 3), xy(0, 0), 0);
    EXPECT_DOUBLE_EQ(course_free_angle(s.fri, xy(52.5, 0), -40).degree(), 0.0);
    EXPECT_NEAR(course_free_angle(s.fri, xy(52.5, 5.51), -40).degree(), 17.559030801296, 1e-9);
}

TEST(ShotFreeAngle, OpenCentreIsTakenEvenWhenASideIsMoreOpen)
{
    Skill_Scene s;
    s.self_at(xy(39.5, 0), 0.0);
    s.ball_at(xy(40, 0));
    // Far up the field on the left: the centre is free by far more than 60°, the right side more.
    s.opponent_at(2, xy(41, 10), 180.0);
    EXPECT_GE(course_free_angle(s.fri, xy(52.5, 0), -40).degree(), 60.0);
    EXPECT_GT(course_free_angle(s.fri, xy(52.5, -5.51), -40).degree(),
              course_free_angle(s.fri, xy(52.5, 0), -40).degree());
    EXPECT_DOUBLE_EQ(shoot_target(s.fri, -40).y(), 0.0);
}

// --- Pass courses ----------------------------------------------------------------------------------

struct Course_Case {
    const char* name;
    D2_Vector opponent;
    int accuracy;
    double expected_degree;
};

TEST(CourseFreeAngleDeg, OpponentsCloseThePassCourseByTheirReach)
{
    const Course_Case cases[] = {
        {"nobody near", xy(-20, 20), 0, 135.0 - degrees(std::asin(1.085 / std::hypot(20, 20)))},
        {"on the course 5 m out", xy(5, 0), 0, 0.0},
        {"30 m behind a 10 m course", xy(-30, 0), 0, 360.0},
        {"0.5 m beside the line 10 m out", xy(10, 0.5), 0, 0.0},
        {"3 m beside the line 10 m out", xy(10, 3), 0,
         degrees(std::atan2(3, 10) - std::asin(1.085 / std::hypot(10, 3)))},  // 10.73
        {"seen 11 cycles ago", xy(5, 0), -11, 360.0},
        {"seen 10 cycles ago", xy(5, 0), -10, 0.0},
        {"just beyond the end + 1", xy(11.01, 0), 0, 360.0},
    };
    for (const Course_Case& c : cases) {
        SCOPED_TRACE(c.name);
        Skill_Scene s;
        s.ball_at(xy(0, 0));
        s.opponent_at(5, c.opponent, 0.0, xy(0, 0), c.accuracy);
        // The course to (10, 0), except the first case's longer one that reaches the player.
        const D2_Vector to = c.opponent.x() == -20 && c.opponent.y() == 20 ? xy(40, 0) : xy(10, 0);
        EXPECT_NEAR(course_free_angle_deg(s.fri, xy(0, 0), to), c.expected_degree, 1e-9);
    }
}

TEST(CourseFreeAngleDeg, NeverSeenPlayersAndTeammatesDoNotCount)
{
    Skill_Scene s;
    s.ball_at(xy(0, 0));
    // Opponents never seen hold the centre spot as their coordinate; they must not close a course
    // that starts there.
    s.teammate_at(9, xy(5, 0), xy(0, 0), 0);
    EXPECT_DOUBLE_EQ(course_free_angle_deg(s.fri, xy(0, 0), xy(10, 0)), 360.0);
    s.edit().unknown_opponent.push_back(world_scene::player_at(xy(5, 0.2), nan_body));
    s.publish();
    EXPECT_DOUBLE_EQ(course_free_angle_deg(s.fri, xy(0, 0), xy(10, 0)), 0.0);
}

// --- Region filter and receiver points --------------------------------------------------------------

TEST(RegionFilter, EachModeSelectsItsRegionAroundTheAgent)
{
    struct Row {
        int mode;
        D2_Vector point;
        bool accepted;
    };
    const Row rows[] = {
        {0, xy(-50, -30), true},  {1, xy(0, 15.9), true},   {1, xy(0, -16), false},  {2, xy(0, -18.1), true},
        {2, xy(0, 18), false},    {3, xy(15.1, 0), true},   {3, xy(15, 0), false},   {4, xy(4.9, 0), true},
        {4, xy(5, 0), false},     {5, xy(0, 18.1), true},   {5, xy(0, -19), false},  {6, xy(0, -18.1), true},
        {6, xy(0, 19), false},    {7, xy(30, 0.1), true},   {7, xy(30, -0.1), false}, {8, xy(19.9, 5), true},
        {8, xy(20, 5), false},    {9, xy(40.1, 5), true},   {9, xy(40, 5), false},   {10, xy(0, 0), false},
    };
    Skill_Scene s;
    s.self_at(xy(10, 5), 0.0);
    for (const Row& r : rows) {
        SCOPED_TRACE("mode " + std::to_string(r.mode) + " at (" + std::to_string(r.point.x()) + ", " +
                     std::to_string(r.point.y()) + ")");
        EXPECT_EQ(region_filter(s.fri, r.mode, r.point), r.accepted);
    }
}

TEST(ReceiverPointOk, OwnPenaltyAreaAndCentreBehindADeepWideBallAreRefused)
{
    Skill_Scene s;
    s.ball_at(xy(0, 0));
    EXPECT_FALSE(receiver_point_ok(s.fri, xy(-40, 10)));
    EXPECT_FALSE(receiver_point_ok(s.fri, xy(-34, -22.16)));
    EXPECT_TRUE(receiver_point_ok(s.fri, xy(-40, 25)));
    EXPECT_TRUE(receiver_point_ok(s.fri, xy(-33.9, 0)));
    EXPECT_TRUE(receiver_point_ok(s.fri, xy(-20, 0)));
    s.ball_at(xy(-35, 30));
    EXPECT_FALSE(receiver_point_ok(s.fri, xy(-20, 0)));
    EXPECT_TRUE(receiver_point_ok(s.fri, xy(-20, 24)));
    s.ball_at(xy(-35, 23));  // deep, but not wide
    EXPECT_TRUE(receiver_point_ok(s.fri, xy(-20, 0)));
}

// --- Run distance ----------------------------------------------------------------------------------

TEST(RunDistance, DashingFromRestApproachesTheTopSpeed)
{
    struct Row {
        int n;
        double power;
        double start;
        double metres;
    };
    // From rest at full power the speed after i cycles is 1 - 0.4^i; it counts as the top speed
    // from the 13th cycle on (0.4^13 < 0.00001).
    double sum12 = 0.0;
    for (int i = 1; i <= 12; ++i) {
        sum12 += 1.0 - std::pow(0.4, i);
    }
    const Row rows[] = {
        {0, 100, 0, 0.0},
        {-2, 100, 0, 0.0},
        {1, 100, 0, 0.6},
        {2, 100, 0, 0.6 + 0.84},
        {3, -1, -5, 0.6 + 0.84 + 0.936},     // negative power: the maximum; negative speed: rest
        {3, 250, 0, 0.6 + 0.84 + 0.936},     // above the maximum: the maximum
        {2, 50, 0, 0.3 + 0.42},
        {5, 100, 1.0, 5.0},                  // already at the top speed
        {4, 100, 3.0, 4.0},                  // start speed capped at the top speed
        {12, 100, 0, sum12},
        {15, 100, 0, sum12 + 3.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("n " + std::to_string(r.n) + " power " + std::to_string(r.power));
        EXPECT_NEAR(run_distance(Player_Body::standard(), r.n, r.power, r.start), r.metres, 1e-9);
    }
}

TEST(BallAfter, TheBallDecaysBy094PerCycle)
{
    const D2_Vector at = pass_geometry::ball_after(xy(1, 2), xy(2, 0), 3);
    EXPECT_NEAR(at.x(), 1 + 2 * (1 + 0.94 + 0.94 * 0.94), 1e-12);
    EXPECT_NEAR(at.y(), 2.0, 1e-12);
    EXPECT_NEAR(pass_geometry::ball_after(xy(1, 2), xy(2, 0), 0).x(), 1.0, 1e-12);
}

}  // namespace
