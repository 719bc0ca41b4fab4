// The team's defence: the shape that drops with the ball to our goal, and the marking assignment
// that every player computes alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "actions/skill_scene.h"
#include "team/defence_marking.h"
#include "team/defence_shape.h"
#include "team/goalie_positioning.h"
#include "team/mirl_formation.h"
#include "team/team_defence.h"

namespace {

using namespace defence;

D2_Vector xy(double x, double y) { return D2_Vector(D2_Vector::XY, x, y); }

// The launch team's back and middle lines at their shape points for this ball.
std::vector<Defender> launch_defenders(const D2_Vector& ball)
{
    std::vector<Defender> out;
    for (int n = 2; n <= 11; ++n) {
        const int role = launch_role_of_number(n);
        if (line_of_role(role) != Line::Front) {
            out.push_back(Defender{n, shape_point(role, ball, xy(0, 0))});
        }
    }
    return out;
}

TEST(DefenceShape, LaunchTeamHasThreeBackThreeMiddleAndFourFront)
{
    int lines[3] = {0, 0, 0};
    for (int n = 2; n <= 11; ++n) {
        ++lines[static_cast<int>(line_of_role(launch_role_of_number(n)))];
    }
    EXPECT_EQ(lines[static_cast<int>(Line::Back)], 3);
    EXPECT_EQ(lines[static_cast<int>(Line::Middle)], 3);
    EXPECT_EQ(lines[static_cast<int>(Line::Front)], 4);
    EXPECT_EQ(launch_role_of_number(1), -1);
    EXPECT_EQ(launch_role_of_number(12), -1);
}

// Wherever the ball is in our half, the back line stands goal-side of it (down to the goal area's
// edge), the midfield between the two, and with the ball in our penalty area at least four field
// players stand in it.
TEST(DefenceShape, LinesDropGoalSideOfTheBall)
{
    const D2_Vector balls[] = {xy(-5, 0),    xy(-15, -25), xy(-25, 30), xy(-30, 10), xy(-37, -18),
                               xy(-40, 19),  xy(-44, 0),   xy(-46, -8), xy(-50, 15), xy(-20, 0)};
    for (const D2_Vector& ball : balls) {
        SCOPED_TRACE(testing::Message() << "ball " << ball.x() << "," << ball.y());
        ASSERT_TRUE(shape_engaged(ball));
        const double back = back_line_x(ball);
        const double middle = middle_line_x(ball);
        EXPECT_GE(back, -47.0);
        EXPECT_TRUE(back < ball.x() || back == -47.0);
        EXPECT_LE(back, middle);
        EXPECT_TRUE(middle < ball.x() || middle == -41.0);

        int in_area = 0;
        for (const Defender& d : launch_defenders(ball)) {
            EXPECT_LE(std::abs(d.shape.y()), 30.0);
            in_area += goalie::in_our_penalty_area(d.shape) ? 1 : 0;
        }
        if (goalie::in_our_penalty_area(ball)) {
            EXPECT_GE(in_area, 4);
            EXPECT_EQ(back, -47.0);
        }
    }
    EXPECT_FALSE(shape_engaged(xy(0.5, 0)));
}

// A forward who stands deeper than the ball pulls the back line back with him: a ball played over
// the line must find a defender between him and our goal.
TEST(DefenceShape, BackLineStaysGoalSideOfTheDeepestForward)
{
    struct Row {
        double ball_x, attacker_x, back, middle;
    };
    const Row rows[] = {
        {-5, no_attacker, -15, -10},  // nobody seen: the ball alone
        {-5, 10, -15, -10},           // the forwards are behind the ball
        {-5, -30, -31, -18},          // a forward 25 m beyond the ball
        {20, -2, -3, 8.5},            // the ball in their half
        {-30, -50, -47, -38.5},       // never deeper than the goal area's edge
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.ball_x << " " << r.attacker_x);
        EXPECT_DOUBLE_EQ(back_line_x(xy(r.ball_x, 0), r.attacker_x), r.back);
        EXPECT_DOUBLE_EQ(middle_line_x(xy(r.ball_x, 0), r.attacker_x), r.middle);
        EXPECT_DOUBLE_EQ(shape_point(launch_role_of_number(3), xy(r.ball_x, 0), xy(0, 0), r.attacker_x).x(), r.back);
    }
}

// The back line covers the ball's side of the goal: its middle moves with the ball, its width
// stays about the goal's.
TEST(DefenceShape, BackLineShiftsToTheBallsSide)
{
    struct Row {
        double ball_y;
        double centre;  // the back line's middle player
    };
    const Row rows[] = {{0, 0}, {10, 5}, {-14, -7}, {30, 10}, {-30, -10}};
    for (const Row& r : rows) {
        const D2_Vector ball = xy(-40, r.ball_y);
        const D2_Vector dh = shape_point(launch_role_of_number(3), ball, xy(0, 0));
        const D2_Vector left = shape_point(launch_role_of_number(2), ball, xy(0, 0));
        const D2_Vector right = shape_point(launch_role_of_number(4), ball, xy(0, 0));
        EXPECT_DOUBLE_EQ(dh.y(), r.centre);
        EXPECT_DOUBLE_EQ(dh.y() - left.y(), 7.0);  // closed up: the ball is at x -40
        EXPECT_DOUBLE_EQ(right.y() - dh.y(), 7.0);
    }
    // A front role keeps its formation point.
    const D2_Vector f = xy(-3, 12);
    EXPECT_EQ(shape_point(launch_role_of_number(11), xy(-30, 0), f).x(), f.x());
}

TEST(DefenceMarking, MarkPointIsGoalSideAndClose)
{
    const D2_Vector opponents[] = {xy(-40, 15), xy(-30, -5), xy(-48, 8), xy(-26, 29)};
    for (const D2_Vector& o : opponents) {
        const D2_Vector m = mark_point(o, xy(-35, 25));
        EXPECT_NEAR((m - o).r(), 1.5, 1e-9);
        EXPECT_LT((m - goalie::goal_centre()).r(), (o - goalie::goal_centre()).r());
    }
    // Block point: on the ball's way to the middle of our goal, 3..6 m from the ball.
    struct Row {
        D2_Vector ball;
        double dist;
    };
    const Row rows[] = {{xy(-10, 0), 6.0}, {xy(-40, 0), 4.166666666666667}, {xy(-48, 0), 3.0}, {xy(-51.5, 0), 1.0}};
    for (const Row& r : rows) {
        const D2_Vector b = block_point(r.ball);
        EXPECT_NEAR((b - r.ball).r(), r.dist, 1e-9);
        EXPECT_NEAR(b.y(), 0.0, 1e-9);
        EXPECT_LE(b.x(), r.ball.x());
    }
}

// A wing attack: five attackers in and near our penalty area, the ball on our left wing.
struct Wing_Attack : testing::Test {
    D2_Vector ball = xy(-40, 21);
    std::vector<D2_Vector> opponents{xy(-40, 22),  xy(-44, 8), xy(-46, -2), xy(-38, -12),
                                     xy(-30, 4),  xy(-10, 0), xy(-48, 20)};
};

TEST_F(Wing_Attack, EveryDangerousOpponentHasOneMarkerAndNoMoreThanOne)
{
    const std::vector<Defender> defenders = launch_defenders(ball);
    const Assignment a = assign(defenders, opponents, ball, true);
    ASSERT_EQ(a.marks.size(), defenders.size());
    EXPECT_GE(a.blocker, 0);

    std::multiset<int> marked;
    for (std::size_t i = 0; i < a.marks.size(); ++i) {
        if (a.marks[i] >= 0) {
            EXPECT_NE(static_cast<int>(i), a.blocker);
            marked.insert(a.marks[i]);
        }
    }
    for (int j : marked) {
        EXPECT_EQ(marked.count(j), 1u);
    }
    // The holder (within 2 m of the ball) and the opponent far out are not marked; the five
    // others are, with six defenders and the blocker taking one: five markers.
    EXPECT_EQ(a.marker_of(0), -1);
    EXPECT_EQ(a.marker_of(5), -1);
    EXPECT_EQ(marked.size(), 5u);
    for (int j : {1, 2, 3, 4, 6}) {
        EXPECT_GE(a.marker_of(j), 0) << "opponent " << j;
    }
}

// Every player sees the opponents in its own order: the assignment must not depend on it.
TEST_F(Wing_Attack, AssignmentDoesNotDependOnTheOrderOfTheOpponents)
{
    const std::vector<Defender> defenders = launch_defenders(ball);
    const Assignment a = assign(defenders, opponents, ball, true);
    std::vector<int> perm(opponents.size());
    for (std::size_t i = 0; i < perm.size(); ++i) {
        perm[i] = static_cast<int>(i);
    }
    int tried = 0;
    do {
        std::vector<D2_Vector> shuffled;
        for (int p : perm) {
            shuffled.push_back(opponents[static_cast<std::size_t>(p)]);
        }
        const Assignment b = assign(defenders, shuffled, ball, true);
        EXPECT_EQ(b.blocker, a.blocker);
        for (std::size_t i = 0; i < defenders.size(); ++i) {
            const int mine = a.marks[i];
            const int theirs = b.marks[i] < 0 ? -1 : perm[static_cast<std::size_t>(b.marks[i])];
            EXPECT_EQ(theirs, mine) << "defender " << defenders[i].number;
        }
    } while (std::next_permutation(perm.begin(), perm.end()) && ++tried < 200);
}

TEST(DefenceMarking, TiesGoToTheLowerNumberAndReachIsBounded)
{
    const D2_Vector ball = xy(-20, 0);
    // Two defenders the same distance from the mark point: the lower number marks.
    const D2_Vector opp = xy(-40, 0);
    const D2_Vector m = mark_point(opp, ball);
    const std::vector<Defender> defenders{{7, m + xy(0, 3)}, {4, m + xy(0, -3)}};
    const Assignment a = assign(defenders, {opp}, ball, false);
    EXPECT_EQ(a.blocker, -1);
    EXPECT_EQ(a.marks[0], -1);
    EXPECT_EQ(a.marks[1], 0);

    // No defender within reach: nobody marks.
    const std::vector<Defender> far{{2, m + xy(0, max_mark_reach + 0.5)}};
    EXPECT_EQ(assign(far, {opp}, ball, false).marks[0], -1);
    // The ball in their half: no blocker even when it is theirs.
    EXPECT_EQ(assign(defenders, {opp}, xy(5, 0), true).blocker, -1);
}

TEST(DefenceMarking, AtMostFiveMarkers)
{
    const D2_Vector ball = xy(-20, 30);
    std::vector<D2_Vector> opponents;
    std::vector<Defender> defenders;
    for (int k = 0; k < 8; ++k) {
        opponents.push_back(xy(-30 - k, -15 + 4 * k));
        defenders.push_back(Defender{k + 2, mark_point(opponents.back(), ball)});
    }
    const Assignment a = assign(defenders, opponents, ball, false);
    EXPECT_EQ(std::count_if(a.marks.begin(), a.marks.end(), [](int j) { return j >= 0; }), max_markers);
}

}  // namespace

namespace {

// The defensive tackle on a hand-built world: the agent (number 7) 1.3 m behind the ball, an
// opponent at the ball; the chance of reaching it is 1 - (1.3 / 2)^6 = 0.9246.
struct Tackle_Row {
    const char* what;
    double self_body;      // degrees; 0 faces their goal
    double opponent_body;  // 180 faces ours: the agent is in front of him
    Play_Mode mode;
    double threshold;
    bool tackles;
};

TEST(DefensiveTackle, OnlyAFairTackleAwayFromOurGoalWithAHighChance)
{
    const Tackle_Row rows[] = {
        {"in front of the holder, facing their goal", 0.0, 180.0, Play_On_Mode, 0.8, true},
        {"facing our goal: the push would go there", 180.0, 180.0, Play_On_Mode, 0.8, false},
        {"across the field: away enough", 80.0, 260.0, Play_On_Mode, 0.8, true},
        {"turned back across the field", 125.0, 305.0, Play_On_Mode, 0.8, false},
        {"behind the holder: a charging foul", 0.0, 0.0, Play_On_Mode, 0.8, false},
        {"the chance under the threshold", 0.0, 180.0, Play_On_Mode, 0.95, false},
        {"not in play", 0.0, 180.0, Their_Free_Kick_Mode, 0.8, false},
    };
    for (const Tackle_Row& r : rows) {
        SCOPED_TRACE(r.what);
        skill_scene::Skill_Scene scene;
        scene.play_mode(r.mode);
        scene.self_at(xy(-30.0, 0.0), r.self_body);
        const D2_Vector ball = xy(-30.0, 0.0) + D2_Vector(D2_Vector::Pole, 1.3, Degree(r.self_body).radian());
        scene.ball_at(ball);
        scene.opponent_at(9, ball + D2_Vector(D2_Vector::Pole, 0.6, Degree(r.self_body).radian()), r.opponent_body);
        const Soccer_Command c = defence::defensive_tackle(scene.fri, r.threshold);
        EXPECT_EQ(c.kind() == Tackle_Command, r.tackles);
    }
}

}  // namespace
