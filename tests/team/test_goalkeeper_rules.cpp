// The goalkeeper's rules as plain functions: where it stands, where a rolling ball crosses our
// goal line, the catch direction that puts the ball in the catch area, when a catch is allowed,
// when a loose ball is its own, where it moves after a catch, and when the ball counts as touched.
// Without noise these are exact figures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "team/goalie_after_catch.h"
#include "team/goalie_loose_ball.h"
#include "team/goalie_positioning.h"
#include "soccer_basic_lib/sserver_param.h"
#include "team/goalie_save.h"
#include "world_model/ball_last_touch.h"
#include "world_model/field_recog_interface.h"
#include "world_model/world_scene.h"

namespace {

D2_Vector xy(double x, double y) { return D2_Vector(D2_Vector::XY, x, y); }

// The ball at distance d from our goal centre, deg degrees off the goal's axis.
D2_Vector from_goal(double d, double deg)
{
    const double a = deg * M_PI / 180.0;
    return xy(-52.5 + d * std::cos(a), d * std::sin(a));
}

}  // namespace

TEST(GoaliePositioning, DepthFollowsTheBallsDistanceAndAngle)
{
    struct Case {
        D2_Vector ball;
        double depth;
    };
    const std::vector<Case> cases = {
        {from_goal(45.0, 0.0), 1.5},   // far: on the line
        {from_goal(40.0, 0.0), 1.5},
        {from_goal(30.0, 0.0), 3.25},  // half-way from 40 to 20 m
        {from_goal(20.0, 0.0), 5.0},   // through the middle: furthest out
        {from_goal(20.0, 30.0), 5.0},  // still central
        {from_goal(20.0, 50.0), 3.25}, // half-way to wide
        {from_goal(20.0, 70.0), 1.5},  // wide: on the line
        {from_goal(20.0, -80.0), 1.5},
        {from_goal(10.0, 0.0), 3.5},   // near: 35 % of the distance
        {from_goal(3.0, 0.0), 1.5},    // never under the line depth
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(goalie::positioning_depth(c.ball), c.depth, 1e-9) << c.ball.x() << " " << c.ball.y();
    }
}

// The goalkeeper stands in the middle of the angle that a shot has: on the bisector of the angle
// the posts make at the ball, at the depth from its anchor on the goal line.
TEST(GoaliePositioning, PointLiesOnTheBisectorOfThePostsAngle)
{
    const D2_Vector p = goalie::positioning_point(xy(-32.5, 0.0));
    EXPECT_NEAR(p.x(), -47.5, 1e-9);
    EXPECT_NEAR(p.y(), 0.0, 1e-9);

    const D2_Vector near_post = xy(-52.5, -7.01);
    const D2_Vector far_post = xy(-52.5, 7.01);
    struct Row {
        D2_Vector ball;
        double anchor_y;  // by the bisector theorem, worked by hand
    };
    const Row rows[] = {
        {from_goal(20.0, -50.0), -1.7849},
        {xy(-48.0, -14.0), -3.0988},  // the goal's side, close in: nearer the near post
        {xy(-40.0, -25.0), -1.5519},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.ball.x() << " " << r.ball.y());
        const D2_Vector a = goalie::goal_line_anchor(r.ball);
        EXPECT_NEAR(a.x(), -52.5, 1e-9);
        EXPECT_NEAR(a.y(), r.anchor_y, 1e-4);
        const D2_Vector q = goalie::positioning_point(r.ball);
        // Equal angles to the two posts, as seen from the ball.
        const double to_near = std::fabs(((near_post - r.ball).theta() - (q - r.ball).theta()).normalize().degree());
        const double to_far = std::fabs(((far_post - r.ball).theta() - (q - r.ball).theta()).normalize().degree());
        EXPECT_NEAR(to_near, to_far, 1e-6);
        // At the depth, or further out to stand in front of the goal line.
        EXPECT_GE((q - a).r(), goalie::positioning_depth(r.ball) - 1e-9);
        EXPECT_GE(q.x(), -51.5 - 1e-9);
    }
    // A ball on the goal line beside the goal: 1.5 m from the anchor towards the ball's side
    // (anchor -7.01 + 14.02 * 22.99 / 60 = -1.6380, by hand), in front of the line.
    const D2_Vector w = goalie::positioning_point(xy(-52.5, -30.0));
    EXPECT_NEAR(w.x(), -51.5, 1e-9);
    EXPECT_NEAR(w.y(), -3.1380, 1e-4);
    const D2_Vector s = goalie::kick_off_spot();
    EXPECT_NEAR(s.x(), -51.0, 1e-9);
    EXPECT_TRUE(goalie::in_our_penalty_area(s));
}

// The distance from point p to the straight line through a and b.
double distance_to_line(const D2_Vector& p, const D2_Vector& a, const D2_Vector& b)
{
    const D2_Vector ab = b - a;
    const D2_Vector ap = p - a;
    return std::fabs(ab.x() * ap.y() - ab.y() * ap.x()) / ab.r();
}

// A team-mate in the shot's way shades part of the goal; the goalkeeper covers the widest part
// left open, from its bisector.
TEST(GoaliePositioning, CoversThePartOfTheGoalABlockerLeavesOpen)
{
    const double half = 7.01;
    const D2_Vector wide_ball = xy(-40.0, 15.0);
    // The blocker 4 m from the ball on its way to the goal's centre.
    const D2_Vector blocker = wide_ball + (xy(-52.5, 0.0) - wide_ball) * (4.0 / (xy(-52.5, 0.0) - wide_ball).r());
    struct Row {
        const char* what;
        D2_Vector ball;
        std::vector<D2_Vector> mates;
        bool whole_mouth;
    };
    const Row rows[] = {
        {"nobody", wide_ball, {}, true},
        {"a team-mate too far from the ball", wide_ball, {xy(-48.0, 6.0)}, true},
        {"a team-mate at the ball, pressing", wide_ball, {xy(-41.0, 14.5)}, true},
        {"a team-mate behind the ball", wide_ball, {xy(-37.0, 15.0)}, true},
        {"two team-mates shading everything", xy(-40.0, 0.0), {xy(-43.0, -0.75), xy(-43.0, 0.75)}, true},
        {"the blocker on the way to the centre", wide_ball, {blocker}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const goalie::Goal_Part part = goalie::open_goal_part(r.ball, r.mates);
        if (r.whole_mouth) {
            EXPECT_NEAR(part.y_low, -half, 1e-9);
            EXPECT_NEAR(part.y_high, half, 1e-9);
            const D2_Vector p = goalie::positioning_point(r.ball, r.mates);
            EXPECT_NEAR(p.distance(goalie::positioning_point(r.ball)), 0.0, 1e-9);
        }
    }
    // The blocker shades the middle and the far side: the open part runs from the near post
    // (y = 7.01 for a ball at y = 15) down to the shot that just passes the blocker's reach.
    const goalie::Goal_Part part = goalie::open_goal_part(wide_ball, {blocker});
    EXPECT_NEAR(part.y_high, half, 1e-9);
    EXPECT_GT(part.y_low, -half);
    EXPECT_NEAR(distance_to_line(blocker, wide_ball, xy(-52.5, part.y_low)), goalie::block_reach, 1e-9);
    // The goalkeeper moves towards the near post, onto the bisector of the open part.
    const D2_Vector p = goalie::positioning_point(wide_ball, {blocker});
    EXPECT_GT(p.y(), goalie::positioning_point(wide_ball).y() + 0.5);
    const D2_Vector anchor = goalie::part_anchor(wide_ball, part);
    const double to_low = ((xy(-52.5, part.y_low) - wide_ball).theta() - (anchor - wide_ball).theta()).normalize().degree();
    const double to_high = ((xy(-52.5, part.y_high) - wide_ball).theta() - (anchor - wide_ball).theta()).normalize().degree();
    EXPECT_NEAR(std::fabs(to_low), std::fabs(to_high), 1e-6);
}

// A ball lost in play: the gaze (body plus neck) goes first where the ball was last known, then
// 55 and 110 degrees to the side searched first, the same to the other side, then 165 to either;
// the body turns only for what the neck cannot reach.
TEST(GoaliePositioning, GazeSearchLooksAroundWhereTheBallWasLastKnown)
{
    const double body = 20.0;
    const double towards = -30.0;
    struct Row {
        int k;
        double body_turn;
        double neck;
    };
    const struct {
        int side;
        std::vector<Row> rows;
    } searches[] = {
        {1, {{0, -50.0, 0.0}, {1, -50.0, 55.0}, {2, -30.0, 90.0}, {3, -50.0, -55.0}, {4, -70.0, -90.0},
             {5, 25.0, 90.0}, {6, -125.0, -90.0}}},
        {-1, {{0, -50.0, 0.0}, {1, -50.0, -55.0}, {2, -70.0, -90.0}, {3, -50.0, 55.0}, {4, -30.0, 90.0},
              {5, -125.0, -90.0}, {6, 25.0, 90.0}}},
    };
    for (const auto& search : searches) {
        double covered_low = 0.0;
        double covered_high = 0.0;
        for (const Row& r : search.rows) {
            SCOPED_TRACE(::testing::Message() << "side " << search.side << " k " << r.k);
            const goalie::Gaze g = goalie::gaze_search_step(body, towards, r.k, search.side);
            EXPECT_NEAR(g.body_turn, r.body_turn, 1e-9);
            EXPECT_NEAR(g.neck, r.neck, 1e-9);
            // Where the gaze points, off the last known direction.
            const double gaze = std::remainder(body + g.body_turn + g.neck - towards, 360.0);
            covered_low = std::min(covered_low, gaze);
            covered_high = std::max(covered_high, gaze);
            if (r.k == 2) {
                // The first three gazes cover the side searched first.
                EXPECT_GE(search.side * gaze + 30.0, 140.0);
            }
        }
        // Narrow views (60 degrees) at these gazes leave no direction unseen.
        EXPECT_LE(covered_low - 30.0, -180.0);
        EXPECT_GE(covered_high + 30.0, 180.0);
    }
}

// The side searched first is the one towards the front of our penalty area: a ball last seen at a
// winger's feet near the corner of the goal area is looked for towards the middle of the field.
TEST(GoaliePositioning, GazeSearchTurnsFirstTowardsTheFrontOfTheArea)
{
    const struct {
        D2_Vector self;
        double towards;
        int side;
    } cases[] = {
        {xy(-51.8, -11.4), -40.0, 1},  // ball towards our left corner: search counter-clockwise
        {xy(-51.8, 11.4), 40.0, -1},   // the mirror scene
        {xy(-50.0, 0.0), 30.0, -1},    // a ball to the keeper's left front
        {xy(-50.0, 0.0), -30.0, 1},
        {xy(-50.0, 0.0), 0.0, 1},      // straight ahead: either side, counter-clockwise
    };
    for (const auto& c : cases) {
        EXPECT_EQ(goalie::gaze_side(c.self, c.towards), c.side) << c.self.x() << " " << c.self.y() << " " << c.towards;
    }
}

TEST(GoaliePositioning, PenaltyAreaWithMargin)
{
    struct Case {
        D2_Vector p;
        double margin;
        bool inside;
    };
    const std::vector<Case> cases = {
        {xy(-36.0, 20.16), 0.0, true},   {xy(-35.9, 0.0), 0.0, false}, {xy(-40.0, 20.2), 0.0, false},
        {xy(-36.1, 0.0), 0.2, false},    {xy(-36.3, 0.0), 0.2, true},  {xy(-35.5, 0.0), -1.0, true},
        {xy(-52.6, 0.0), 0.0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(goalie::in_our_penalty_area(c.p, c.margin), c.inside) << c.p.x() << " " << c.p.y();
    }
}

TEST(GoalieSave, GoalLineCrossingOfAFreeRoll)
{
    // From (-42.5, 0) at 2 m per cycle: 2 + 1.88 + 1.7672 + ... passes -52.5 in the sixth cycle.
    const auto c = goalie::goal_line_crossing(xy(-42.5, 0.0), xy(-2.0, 0.0));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->cycles, 6);
    EXPECT_NEAR(c->y, 0.0, 1e-12);
    // A straight path: 10 m along x, a quarter of that across.
    const auto d = goalie::goal_line_crossing(xy(-42.5, 0.0), xy(-2.0, 0.5));
    ASSERT_TRUE(d);
    EXPECT_NEAR(d->y, 2.5, 1e-9);
    // Going away, or stopping short (0.5 / 0.06 = 8.3 m of roll), crosses nothing.
    EXPECT_FALSE(goalie::goal_line_crossing(xy(-42.5, 0.0), xy(2.0, 0.0)));
    EXPECT_FALSE(goalie::goal_line_crossing(xy(-40.0, 0.0), xy(-0.5, 0.0)));
    EXPECT_TRUE(goalie::heading_for_goal(xy(-42.5, 0.0), xy(-2.0, 0.5)));
    // Wide of the post (7.01) by more than the margin.
    EXPECT_FALSE(goalie::heading_for_goal(xy(-42.5, 0.0), xy(-2.0, 1.7), 1.0));
    EXPECT_TRUE(goalie::heading_for_goal(xy(-42.5, 0.0), xy(-2.0, 1.6), 1.0));
}

TEST(GoalieSave, CatchDirectionPutsTheBallInTheCatchArea)
{
    struct Case {
        D2_Vector ball;  // in the body's frame
        bool catchable;
    };
    // With the margin 0.06 the area is 1.14 long and 0.88 wide: it reaches 1.222 m.
    const std::vector<Case> cases = {
        {xy(1.0, 0.0), true},   {xy(1.2, 0.0), true},    {xy(1.24, 0.0), false}, {xy(1.3, 0.0), false},
        {xy(0.0, 0.8), true},   {xy(0.0, -0.4), true},   {xy(0.6, -0.9), true},  {xy(-0.3, 0.3), true},
        {xy(-0.8, 0.0), false}, {xy(-0.6, -0.6), false}, {xy(0.2, 0.0), true},   {xy(0.0, 1.3), false},
    };
    for (const Case& c : cases) {
        const auto d = goalie::catch_direction(c.ball);
        ASSERT_EQ(d.has_value(), c.catchable) << c.ball.x() << " " << c.ball.y();
        if (!d) {
            continue;
        }
        const double D = d->degree();
        EXPECT_LE(std::fabs(D), 90.0);
        const double a = D * M_PI / 180.0;
        const double l = c.ball.x() * std::cos(a) + c.ball.y() * std::sin(a);
        const double w = -c.ball.x() * std::sin(a) + c.ball.y() * std::cos(a);
        EXPECT_GE(l, -1e-9) << c.ball.x() << " " << c.ball.y();
        EXPECT_LE(l, goalie::catch_length - goalie::catch_margin + 1e-9) << c.ball.x() << " " << c.ball.y();
        EXPECT_LE(std::fabs(w), goalie::catch_width / 2.0 - goalie::catch_margin + 1e-9)
            << c.ball.x() << " " << c.ball.y();
    }
    // Straight ahead the catch goes straight ahead.
    EXPECT_NEAR(goalie::catch_direction(xy(0.9, 0.0))->degree(), 0.0, 1e-9);
}

TEST(GoalieSave, StepsToThePlace)
{
    const SServer_Param param;
    const Player_Body keeper = Player_Body::standard();
    const D2_Vector o = xy(0.0, 0.0);
    struct Case {
        D2_Vector to;
        double body;
        long steps;
    };
    const std::vector<Case> cases = {
        {xy(0.2, 0.0), 0.0, 0},                                  // within the tolerance
        {xy(3.0, 0.0), 0.0, param.n_step_to_reach(2.7)},         // straight ahead: dashes only
        {xy(3.0, 1.5), 0.0, param.n_step_to_reach(std::hypot(3.0, 1.5) - 0.3)},  // 26.6° off: no turn
        {xy(0.0, 3.0), 0.0, 1 + param.n_step_to_reach(2.7)},     // square to the body: a turn first
        {xy(-1.5, 0.0), 0.0, param.n_step_to_reach(1.5 / 0.7 - 0.3)},  // just behind: back dashes
        {xy(-3.0, 0.0), 0.0, 1 + param.n_step_to_reach(2.7)},    // far behind: turn round
    };
    for (const Case& c : cases) {
        EXPECT_EQ(goalie::save_steps(keeper, o, c.body, c.to), c.steps) << c.to.x() << " " << c.to.y();
    }
}

TEST(GoalieSave, TargetOnTheGoalkeepersSideOfThePath)
{
    const Player_Body keeper = Player_Body::standard();
    // A ball from (-42.5, 0) at 2 m per cycle straight at a goalkeeper at (-50, 0) facing it: after
    // 4 cycles it passes 0.19 m in front of it (-49.8083): it stays where it is.
    const auto t = goalie::save_target(keeper, xy(-42.5, 0.0), xy(-2.0, 0.0), xy(-50.0, 0.0), 0.0);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->cycle, 4);
    EXPECT_NEAR(t->point.x(), -50.0, 1e-9);
    EXPECT_NEAR(t->point.y(), 0.0, 1e-9);

    // From (-40, 0) past a goalkeeper at (-47, 3) facing +x: the places of cycles 5 and 6 are
    // reached a cycle early (a turn, then 3 and 4 dashes), cycle 4's only in time; the shorter run
    // of cycle 5 wins: 0.9 m from the ball's position towards the goalkeeper.
    const auto u = goalie::save_target(keeper, xy(-40.0, 0.0), xy(-2.0, 0.0), xy(-47.0, 3.0), 0.0);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->cycle, 5);
    const D2_Vector p5 = xy(-40.0 - 2.0 * (1.0 - std::pow(0.94, 5)) / 0.06, 0.0);
    const D2_Vector back = xy(-47.0, 3.0) - p5;
    const D2_Vector q5 = p5 + back * (goalie::save_reach / back.r());
    EXPECT_NEAR(u->point.x(), q5.x(), 1e-9);
    EXPECT_NEAR(u->point.y(), q5.y(), 1e-9);
    EXPECT_EQ(goalie::save_steps(keeper, xy(-47.0, 3.0), 0.0, u->point), 4);

    // Far off the path: nothing before the ball is over the line.
    EXPECT_FALSE(goalie::save_target(keeper, xy(-47.5, 0.0), xy(-2.5, 0.0), xy(-51.0, 15.0), 0.0));
}

TEST(GoalieSave, AKickOnlySaveHoldsItsPlan)
{
    const Player_Body keeper = Player_Body::standard();
    // The second scene above, with a plan made earlier: cycle 6's place (reached a cycle early)
    // and cycle 4's (just in time) are held; cycle 2's is out of reach, so the shortest run of
    // cycle 5 replaces it.
    struct Case {
        int keep;
        int cycle;
    };
    for (const Case c : {Case{6, 6}, Case{4, 4}, Case{2, 5}, Case{0, 5}}) {
        const auto t = goalie::save_target(keeper, xy(-40.0, 0.0), xy(-2.0, 0.0), xy(-47.0, 3.0), 0.0,
                                           goalie::save_reach, c.keep);
        ASSERT_TRUE(t) << c.keep;
        EXPECT_EQ(t->cycle, c.cycle) << c.keep;
    }
}

TEST(GoalieSave, KickReachStepMeetsTheBallOnItsWay)
{
    const SServer_Param param;
    const Player_Body keeper = Player_Body::standard();
    // The goalkeeper at (-50, 0); the ball rolls from `ball` with `velocity`. A dash adds 0.006 ×
    // power along the body (0.7 of that backwards) to its velocity, which decays by 0.4 a cycle.
    struct Case {
        const char* what;
        double body;
        D2_Vector self_velocity;
        D2_Vector ball;
        D2_Vector velocity;
        const char* step;  // the command's kind and power, or "" for none
    };
    const std::vector<Case> cases = {
        {"beside the way, it stands", 0.0, xy(0.0, 0.0), xy(-47.5, 0.5), xy(-2.5, 0.0), "stand"},
        {"1 m ahead along the body: a full dash", 90.0, xy(0.0, 0.0), xy(-47.0, 1.0), xy(-2.5, 0.0), "dash 100"},
        {"0.8 m behind: a full back dash", 90.0, xy(0.0, 0.0), xy(-47.5, -0.8), xy(-2.5, 0.0), "dash -100"},
        {"1.3 m behind, two cycles off: back dashes", 90.0, xy(0.0, 0.0), xy(-45.0, -1.3), xy(-2.5, 0.0),
         "dash -100"},
        {"still moving past: it brakes", 0.0, xy(0.5, 0.0), xy(-47.5, 0.0), xy(-2.5, 0.0), "dash -100"},
        {"2 m to the side: no step reaches", 0.0, xy(0.0, 0.0), xy(-47.5, 2.0), xy(-2.5, 0.0), ""},
        {"ahead but beyond a dash", 90.0, xy(0.0, 0.0), xy(-47.5, 1.8), xy(-2.5, 0.0), ""},
    };
    for (const Case& c : cases) {
        const auto s =
            goalie::kick_reach_step(param, keeper, xy(-50.0, 0.0), c.self_velocity, c.body, c.ball, c.velocity);
        const std::string want = c.step;
        if (want.empty()) {
            EXPECT_FALSE(s) << c.what;
            continue;
        }
        ASSERT_TRUE(s) << c.what;
        if (want == "stand") {
            EXPECT_EQ(s->kind(), Turn_Command) << c.what;
            EXPECT_EQ(s->turn_moment().degree(), 0.0) << c.what;
        } else {
            EXPECT_EQ(s->kind(), Dash_Command) << c.what;
            EXPECT_EQ(s->dash_power(), std::stod(want.substr(5))) << c.what;
        }
    }
}

TEST(GoalieSave, CatchRules)
{
    struct Case {
        goalie::Catch_Rules r;
        bool allowed;
    };
    auto rules = [](bool play_on, bool area, bool teammate, int cycle, int last) {
        goalie::Catch_Rules r;
        r.play_on = play_on;
        r.ball_in_our_penalty_area = area;
        r.last_touch_by_teammate = teammate;
        r.cycle = cycle;
        r.last_attempt_cycle = last;
        return r;
    };
    const std::vector<Case> cases = {
        {rules(true, true, false, 100, -1000), true},
        {rules(false, true, false, 100, -1000), false},  // not in play
        {rules(true, false, false, 100, -1000), false},  // outside our penalty area
        {rules(true, true, true, 100, -1000), false},    // a team-mate's pass
        {rules(true, true, false, 100, 96), false},      // banned for 5 cycles after an attempt
        {rules(true, true, false, 100, 95), true},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(goalie::catch_allowed(cases[i].r), cases[i].allowed) << "case " << i;
    }
}

TEST(GoalieLooseBall, FirstToTheBall)
{
    struct Case {
        goalie::Access_Steps s;
        bool first;
    };
    const std::vector<Case> cases = {
        {{3, -1, -1, -1}, true},  {{3, 5, 4, -1}, true},  {{3, 3, 4, -1}, true},   // a tie with a team-mate
        {{3, 2, 4, -1}, false},   {{3, 5, 3, -1}, false}, {{3, 5, -1, 2}, false},  // someone sooner or as soon
        {{3, 5, 0, -1}, false},   {{-1, 5, 4, -1}, false},                         // at the ball; unknown
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(goalie::first_to_ball(cases[i].s), cases[i].first) << "case " << i;
    }
}

TEST(GoalieLooseBall, ClosesDownAnOpponentsBallNearOurGoal)
{
    struct Case {
        const char* what;
        goalie::Access_Steps s;
        D2_Vector ball;
        bool closes;
        D2_Vector self = D2_Vector(D2_Vector::XY, -50.0, 0.0);
    };
    const Case cases[] = {
        {"an opponent dribbling 10 m out", {3, -1, 0, -1}, xy(-43.0, 4.0), true},
        {"an unknown player at the ball", {3, 6, -1, 0}, xy(-43.0, -6.0), true},
        {"an opponent first to a free ball", {4, 6, 2, -1}, xy(-45.0, 10.0), true},
        {"a team-mate as soon as the opponent", {4, 2, 2, -1}, xy(-45.0, 10.0), false},
        {"a team-mate at the ball", {3, 0, 1, -1}, xy(-43.0, 4.0), false},
        {"a free ball nobody else reaches", {3, -1, -1, -1}, xy(-43.0, 4.0), false},
        {"too far from the goal's centre", {3, -1, 0, -1}, xy(-36.2, 2.0), false},
        {"outside the penalty area", {3, -1, 0, -1}, xy(-48.0, 21.0), false},
        {"too far for the goalkeeper", {9, -1, 0, -1}, xy(-43.0, 4.0), false},
        {"the goalkeeper cannot get there", {-1, -1, 0, -1}, xy(-43.0, 4.0), false},
        {"outflanked: the ball nearer our goal than the goalkeeper", {3, -1, 0, -1}, xy(-47.0, 8.0), false,
         xy(-42.0, 10.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(goalie::closes_down(c.s, c.ball, c.self), c.closes);
    }
}

TEST(GoalieAfterCatch, SpotAwayFromTheOpponents)
{
    // Nobody known: the spot nearest to the goalkeeper.
    EXPECT_NEAR(goalie::after_catch_spot(xy(-50.0, 3.0), {}).y(), 0.0, 1e-9);
    EXPECT_NEAR(goalie::after_catch_spot(xy(-50.0, -12.0), {}).y(), -14.0, 1e-9);
    // An opponent near one side: the other side.
    EXPECT_NEAR(goalie::after_catch_spot(xy(-50.0, -5.0), {xy(-38.0, -12.0)}).y(), 14.0, 1e-9);
    EXPECT_NEAR(goalie::after_catch_spot(xy(-50.0, 5.0), {xy(-38.0, 12.0), xy(-38.0, 0.0)}).y(), -14.0, 1e-9);
    for (const D2_Vector& s : goalie::after_catch_spots()) {
        EXPECT_TRUE(goalie::in_our_penalty_area(s, 1.0));
    }
    EXPECT_NEAR(goalie::wing_target(xy(-40.0, -14.0)).y(), -28.0, 1e-9);
    EXPECT_LT(goalie::after_catch_wait + 10, 100);  // well under the referee's 100 cycles
    EXPECT_LE(goalie::after_catch_moves, 2);
}

TEST(BallLastTouch, VelocityChangeUnlikeAFreeRoll)
{
    struct Case {
        D2_Vector before;
        D2_Vector now;
        bool touched;
    };
    const std::vector<Case> cases = {
        {xy(2.0, 0.0), xy(1.88, 0.0), false},  // the free roll
        {xy(2.0, 0.0), xy(0.0, 0.0), true},    // stopped
        {xy(0.0, 0.0), xy(0.2, 0.0), false},   // within the threshold 0.3
        {xy(0.0, 0.0), xy(0.5, 0.0), true},    // kicked from rest
        {xy(2.0, 0.0), xy(1.88, 0.55), false}, // threshold 0.3 + 0.15 x 2 = 0.6
        {xy(2.0, 0.0), xy(1.88, 0.65), true},
        {xy(-2.0, 1.0), xy(1.5, 0.5), true},   // turned round
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Ball_Last_Touch::touched(c.before, c.now), c.touched)
            << c.before.x() << "," << c.before.y() << " -> " << c.now.x() << "," << c.now.y();
    }
    Ball_Last_Touch t;
    EXPECT_EQ(t.last(), Ball_Last_Touch::Who::Nobody);
    t.note(Ball_Last_Touch::Who::Teammate, 10);
    t.note(Ball_Last_Touch::Who::Self, 12);
    // The goalkeeper's own touch does not hide the team-mate's before it.
    EXPECT_EQ(t.last_other(), Ball_Last_Touch::Who::Teammate);
    EXPECT_EQ(t.last_other_cycle(), 10);
    EXPECT_EQ(t.last(), Ball_Last_Touch::Who::Self);
    t.note(Ball_Last_Touch::Who::Opponent, 15);
    EXPECT_EQ(t.last(), Ball_Last_Touch::Who::Opponent);
    t.reset();
    EXPECT_EQ(t.last_other_cycle(), -1);
}

// A set play that ends in play_on was kicked by its taker: a team-mate's free kick passed to the
// goalkeeper from afar is a back pass even when the keeper never saw the taker at the ball (the
// practice match in which our keeper caught such a pass and was called for it); the other side's
// set play is an opponent's touch; a set play the keeper took itself stays its own touch.
TEST(BallLastTouch, TheEndOfASetPlayIsItsTakersKick)
{
    using world_scene::empty_scene;
    using world_scene::place_agent;
    using world_scene::set_ball;
    using world_scene::share;
    using world_scene::Snapshot;
    using world_scene::Swappable_World;
    using Who = Ball_Last_Touch::Who;
    struct Case {
        const char* name;
        Play_Mode set_play;
        bool keeper_kicked;
        Who last_other;
        Who last;
    };
    const std::vector<Case> cases = {
        {"our free kick", Our_Free_Kick_Mode, false, Who::Teammate, Who::Teammate},
        {"our indirect free kick", Our_Indirect_Free_Kick_Mode, false, Who::Teammate, Who::Teammate},
        {"their kick-in", Their_Kick_In_Mode, false, Who::Opponent, Who::Opponent},
        {"our goal kick taken by the keeper", Our_Goal_Kick_Mode, true, Who::Nobody, Who::Self},
        {"a goal (no set play)", Our_Goal_Mode, false, Who::Nobody, Who::Nobody},
    };
    for (const Case& c : cases) {
        Snapshot* s = empty_scene(1, S_Time(100, 0));
        place_agent(*s, xy(-50, 0), 0.0);
        s->game_state.game_info.play_mode = c.set_play;
        set_ball(*s, xy(-47, 0), xy(0, 0), 0);
        Swappable_World world(s);
        Field_Recog_Interface fri(world);
        Ball_Last_Touch touch;
        touch.observe(fri, Soccer_Command());
        // The keeper's kick (the ball at its feet), or a cycle without a body command.
        Snapshot* next = empty_scene(1, S_Time(101, 0));
        place_agent(*next, xy(-50, 0), 0.0);
        next->game_state.game_info.play_mode = c.set_play;
        set_ball(*next, xy(-49.6, 0), xy(0, 0), 0);
        world.current = share(next);
        fri.refresh();
        touch.observe(fri, Soccer_Command());
        Snapshot* on = empty_scene(1, S_Time(102, 0));
        place_agent(*on, xy(-50, 0), 0.0);
        on->game_state.game_info.play_mode = Play_On_Mode;
        set_ball(*on, xy(-40, 0), xy(2.0, 0), -5);
        world.current = share(on);
        fri.refresh();
        touch.observe(fri, c.keeper_kicked ? Soccer_Command().kick(100.0, Degree(0.0)) : Soccer_Command());
        EXPECT_EQ(touch.last_other(), c.last_other) << c.name;
        EXPECT_EQ(touch.last(), c.last) << c.name;
    }
}

// A touch that the velocity shows only across a missed sight, and a ball at a team-mate's feet:
// the play in which a defender of ours turned an opponent's pass towards our goal between two of
// the keeper's sights, and the keeper's catch was called a back pass.
TEST(BallLastTouch, ATouchAcrossAMissedSightAndABallAtATeamMatesFeet)
{
    using world_scene::empty_scene;
    using world_scene::place_agent;
    using world_scene::player_at;
    using world_scene::set_ball;
    using world_scene::share;
    using world_scene::Snapshot;
    using world_scene::Swappable_World;
    using Who = Ball_Last_Touch::Who;
    struct Seen {
        int player;  // > 0 our number, < 0 an opponent's, 0 nobody
        D2_Vector at;
        int accuracy;
    };
    struct Frame {
        int cycle;
        D2_Vector ball;
        D2_Vector velocity;
        int accuracy;  // of the ball's position and velocity
        std::vector<Seen> players;
    };
    struct Case {
        const char* name;
        std::vector<Frame> frames;
        Who last_other;
        bool lost;  // more than three cycles without a fresh velocity since the last touch seen
    };
    const std::vector<Case> cases = {
        {"deflected by a team-mate while a sight was missed",
         {{100, xy(-25, -10), xy(-2.0, 0), 0, {{-9, xy(-23, -10), 0}}},
          {101, xy(-27, -10), xy(-1.88, 0), -1, {}},
          {102, xy(-27.7, -9.5), xy(-1.9, 0.8), 0, {{2, xy(-26.5, -10.3), 0}}}},
         Who::Teammate, false},
        {"the same with four cycles between the sights: too long to compare",
         {{100, xy(-25, -10), xy(-2.0, 0), 0, {{-9, xy(-23, -10), 0}}},
          {104, xy(-27.7, -9.5), xy(-1.9, 0.8), 0, {{2, xy(-26.5, -10.3), 0}}}},
         Who::Opponent, true},
        {"a free roll across a missed sight",
         {{100, xy(-25, -10), xy(-2.0, 0), 0, {{-9, xy(-23, -10), 0}}},
          {102, xy(-28.88, -10), xy(-1.77, 0), 0, {{2, xy(-28.5, -11.5), 0}}}},
         Who::Opponent, false},
        {"the ball at a team-mate's feet",
         {{100, xy(-30, 0), xy(0.3, 0), 0, {{-9, xy(-32, 0), 0}}},
          {101, xy(-29.7, 0), xy(0.28, 0), 0, {{4, xy(-29.0, 0.3), 0}, {-9, xy(-31.5, 0), 0}}}},
         Who::Teammate, false},
        {"an opponent nearer to it than the team-mate",
         {{100, xy(-30, 0), xy(0.3, 0), 0, {{-9, xy(-32, 0), 0}}},
          {101, xy(-29.7, 0), xy(0.28, 0), 0, {{4, xy(-29.0, 0.3), 0}, {-9, xy(-30.1, 0.2), 0}}}},
         Who::Opponent, false},
        {"the team-mate seen three cycles ago",
         {{100, xy(-30, 0), xy(0.3, 0), 0, {{-9, xy(-32, 0), 0}}},
          {101, xy(-29.7, 0), xy(0.28, 0), 0, {{4, xy(-29.0, 0.3), -3}, {-9, xy(-31.5, 0), 0}}}},
         Who::Opponent, false},
        {"an opponent and a team-mate at the ball when it changed: either may have kicked last",
         {{100, xy(-10, 0), xy(0.0, 0), 0, {{-9, xy(-10.4, 0.3), 0}, {2, xy(-10.9, -0.3), 0}}},
          {101, xy(-12.4, 0.5), xy(-2.2, 0.45), 0, {{-9, xy(-10.4, 0.3), 0}, {2, xy(-10.9, -0.3), 0}}}},
         Who::Unknown, false},
        {"turned sharply with nobody seen near: an unseen player played it",
         {{100, xy(-40, 0), xy(-2.0, 0), 0, {{-9, xy(-38, 0), 0}}},
          {101, xy(-41, 0.4), xy(-0.5, 0.9), 0, {}}},
         Who::Unknown, false},
        {"a change within twice the threshold with nobody near: the sight's error",
         {{100, xy(-40, 0), xy(-2.0, 0), 0, {{-9, xy(-38, 0), 0}}},
          {101, xy(-41.88, 0.5), xy(-1.88, 0.8), 0, {}}},
         Who::Opponent, false},
        {"lost from sight, then found at a team-mate's feet",
         {{100, xy(-30, 0), xy(0.3, 0), 0, {{-9, xy(-32, 0), 0}}},
          {105, xy(-20, 5), xy(0.0, 0), 0, {}},
          {106, xy(-20, 5), xy(0.0, 0), 0, {{4, xy(-20.5, 5.2), 0}}}},
         Who::Teammate, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ball_Last_Touch touch;
        touch.note(Who::Opponent, 99);  // the opponent's pass
        const auto scene = [](const Frame& f) {
            Snapshot* s = empty_scene(1, S_Time(f.cycle, 0));
            place_agent(*s, xy(-50, 0), 0.0);
            set_ball(*s, f.ball, f.velocity, f.accuracy);
            for (const Seen& p : f.players) {
                (p.player > 0 ? s->teammate[p.player - 1] : s->opponent[-p.player - 1]) =
                    player_at(p.at, 0.0, xy(0, 0), p.accuracy);
            }
            return s;
        };
        Swappable_World world(scene(c.frames.front()));
        Field_Recog_Interface fri(world);
        touch.observe(fri, Soccer_Command());
        for (std::size_t i = 1; i < c.frames.size(); ++i) {
            world.current = share(scene(c.frames[i]));
            fri.refresh();
            touch.observe(fri, Soccer_Command());
        }
        EXPECT_EQ(touch.last_other(), c.last_other);
        EXPECT_EQ(touch.lost(), c.lost);
    }
}
