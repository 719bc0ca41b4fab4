// Support runs: who the supporters of our player with the ball are and where they go, on fixed
// scenes (an open field, opponents in the lanes ahead, a low offside line, the touch line, the
// cover behind the ball, the ball hemmed in, ties), every point checked against what it promises
// (a safe lane by pass_safety's own judgement, 8-20 m from the ball, onside, on the pitch, apart
// from the others); and the agent's own support read from its world (only while our team has the
// ball, never the holder nor a team-mate well behind the ball).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "actions/skill_scene.h"
#include "soccer_basic_lib/sserver_param.h"
#include "team/support_runs.h"

namespace {

using skill_scene::xy;
using support_runs::Mate;
using support_runs::Scene;

pass_safety::Chaser opponent(const D2_Vector& at, double body = 180.0)
{
    return pass_safety::make_chaser(at, xy(0, 0), body, Player_Body::standard(), 1.7, 0.0, 0);
}

Mate mate(int n, const D2_Vector& at, bool goalie = false) { return Mate{n, at, goalie, Player_Body::standard()}; }

// Our number 5 has the ball at `ball`; the others round him.
Scene scene_with(const D2_Vector& ball, std::vector<Mate> others, std::vector<pass_safety::Chaser> opponents,
                 double offside_line_x = 40.0)
{
    Scene s;
    s.ball = ball;
    s.holder = 5;
    s.mates = std::move(others);
    s.mates.push_back(mate(5, ball));
    s.opponents = std::move(opponents);
    s.offside_line_x = offside_line_x;
    return s;
}

// What every support point promises, checked independently of how it was found.
void expect_sound(const Scene& s, const std::vector<support_runs::Support>& points, const support_runs::Settings& k)
{
    const pass_safety::Settings safety;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const support_runs::Support& p = points[i];
        SCOPED_TRACE("supporter " + std::to_string(p.number));
        const double d = p.point.distance(s.ball);
        EXPECT_GE(d, 7.5);
        EXPECT_LE(d, 20.5);
        EXPECT_TRUE(p.point.x() <= std::max(s.offside_line_x - k.offside_margin, s.ball.x()) + 1e-9);
        EXPECT_LT(std::fabs(p.point.x()), 52.5 - 2.0);
        EXPECT_LT(std::fabs(p.point.y()), 34.0 - 2.0);
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_GE(p.point.distance(points[j].point), k.spacing - 1e-9);
        }
        // The lane: a ball kicked at 2.3 from the ball to the point, its receiver standing there.
        const pass_safety::Chaser receiver = pass_safety::make_chaser(
            p.point, xy(0, 0), (s.ball - p.point).theta().degree(), Player_Body::standard(), 1.085, 0.0, 1);
        const pass_safety::Ball_Path path{s.ball, (p.point - s.ball) * (2.3 / d), 1};
        const pass_safety::Verdict v = pass_safety::judge(path, receiver, s.opponents, safety);
        EXPECT_TRUE(v.safe);
        // A cycle to spare beyond a pass's margin: the opponents move while he runs there.
        EXPECT_GE(v.lead(), k.lane_margin);
    }
}

const Mate* find(const Scene& s, int n)
{
    for (const Mate& m : s.mates) {
        if (m.number == n) {
            return &m;
        }
    }
    return nullptr;
}

TEST(SupportRuns, SupportersAndTheirPointsOnFixedScenes)
{
    struct Row {
        const char* scene;
        Scene s;
        std::vector<int> supporters;  // nearest the ball first
        int ahead;                    // points at least a metre ahead of the ball
        std::vector<int> without;     // supporters left without a point (keep their places)
    };
    const std::vector<Mate> midfield{mate(6, xy(-4, -9)), mate(7, xy(-5, 8)), mate(8, xy(8, 15)),
                                     mate(9, xy(25, 0)), mate(1, xy(-50, 0), true), mate(2, xy(-30, 0))};
    const Row rows[] = {
        {"open field: the three nearest, all ahead", scene_with(xy(0, 0), midfield, {opponent(xy(30, 20))}), {7, 6, 8},
         3, {}},
        // Opponents 6 m ahead and ahead to the right close those lanes: number 6, on the right,
        // finds his lane level with the ball.
        {"opponents in the lanes ahead", scene_with(xy(0, 0), midfield, {opponent(xy(6, 0)), opponent(xy(6, -8))}),
         {7, 6, 8}, 2, {}},
        // Their line at x = 5: every point stays a metre behind it (or level with the ball).
        {"low offside line", scene_with(xy(0, 0), midfield, {opponent(xy(6, 20))}, 5.0), {7, 6, 8}, 2, {}},
        // By the touch line: the points stay on the pitch. Number 8, 10 m behind the ball, keeps
        // the cover.
        {"ball by the touch line",
         scene_with(xy(10, 31), {mate(6, xy(5, 25)), mate(7, xy(15, 20)), mate(8, xy(0, 30))}, {opponent(xy(20, 33))}),
         {6, 7}, 2, {}},
        // Number 6, the nearest but 6 m behind the ball, keeps the cover; 7 and 8 ahead support.
        {"the cover behind the ball stays",
         scene_with(xy(0, 0), {mate(6, xy(-6, 2)), mate(7, xy(5, 12)), mate(8, xy(10, -10))}, {}), {7, 8}, 2, {}},
        // Two mates 10 m from the ball: the lower number first, the other keeps his distance.
        {"tie to the lower number", scene_with(xy(0, 0), {mate(9, xy(0, 10)), mate(8, xy(0, -10))}, {}), {8, 9}, 2, {}},
        // Number 6 far up the field: beyond 35 m nobody supports.
        {"too far to support", scene_with(xy(-20, 0), {mate(6, xy(20, 0)), mate(7, xy(-15, 10))}, {}), {7}, 1, {}},
        // The ball in a ring of opponents 2.5 m round it: no lane out, number 6 keeps his place.
        {"hemmed in",
         scene_with(xy(0, 0), {mate(6, xy(5, 10))},
                    {opponent(xy(2.5, 0)), opponent(xy(1.8, 1.8)), opponent(xy(0, 2.5)), opponent(xy(-1.8, 1.8)),
                     opponent(xy(-2.5, 0)), opponent(xy(-1.8, -1.8)), opponent(xy(0, -2.5)), opponent(xy(1.8, -1.8))}),
         {6}, 0, {6}},
    };
    const support_runs::Settings k;
    const pass_safety::Settings safety;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.scene);
        EXPECT_EQ(support_runs::supporters(r.s, k), r.supporters);
        const std::vector<support_runs::Support> points = support_runs::support_points(r.s, k, safety);
        expect_sound(r.s, points, k);
        std::vector<int> with;
        int ahead = 0;
        for (const support_runs::Support& p : points) {
            with.push_back(p.number);
            EXPECT_LE(p.point.distance(find(r.s, p.number)->at), k.longest_run + 1e-9);
            ahead += p.point.x() > r.s.ball.x() + 1.0 ? 1 : 0;
        }
        EXPECT_EQ(ahead, r.ahead);
        for (const int n : r.supporters) {
            const bool has = std::find(with.begin(), with.end(), n) != with.end();
            const bool keeps = std::find(r.without.begin(), r.without.end(), n) != r.without.end();
            EXPECT_NE(has, keeps) << "number " << n;
        }
    }
}

// The lane straight ahead of number 9 is closed by an opponent: his point is not behind that man.
TEST(SupportRuns, APointBehindAnOpponentIsNotTaken)
{
    const Scene open = scene_with(xy(0, 0), {mate(9, xy(12, 0))}, {});
    const std::vector<support_runs::Support> free = support_runs::support_points(open, {}, {});
    ASSERT_EQ(free.size(), 1u);
    // Alone and free, he goes on straight towards their goal, to the longest pass.
    EXPECT_NEAR(free.front().point.y(), 0.0, 1e-9);
    EXPECT_NEAR(free.front().point.x(), 20.0, 1e-9);

    const Scene marked = scene_with(xy(0, 0), {mate(9, xy(12, 0))}, {opponent(xy(7, 0.5))});
    const std::vector<support_runs::Support> moved = support_runs::support_points(marked, {}, {});
    ASSERT_EQ(moved.size(), 1u);
    const D2_Vector p = moved.front().point;
    // Off the opponent's line: at least 2.5 m aside of the ray through him from the ball.
    const double along = (p.x() * 7.0 + p.y() * 0.5) / std::hypot(7.0, 0.5);
    const double aside = std::sqrt(std::max(0.0, p.r() * p.r() - along * along));
    EXPECT_GT(aside, 2.5) << p;
    EXPECT_GT(p.x(), 3.0);
}

// --- On the agent's world ----------------------------------------------------------------------

class SupportWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The agent (number 7) 9 m aside of number 5, who has the ball, and a little behind him.
        scene.self_at(xy(-4, 8), 0.0);
        scene.teammate_at(5, xy(0, 0), xy(0, 0), 0);
        scene.ball_at(xy(0.5, 0));
        scene.teammate_at(4, xy(-30, -10), xy(0, 0), 0);
        scene.opponent_at(10, xy(40, 20), 180.0);
        scene.opponent_at(11, xy(40, -20), 180.0);
        scene.edit().update_lines();
        scene.play_mode(Play_On_Mode);
    }
    skill_scene::Skill_Scene scene;
};

TEST_F(SupportWorld, TheAgentSupportsOnlyWhileOurTeamHasTheBall)
{
    const std::optional<support_runs::Support> own = support_runs::own_support(scene.fri, {});
    ASSERT_TRUE(own);
    EXPECT_EQ(own->number, 7);
    EXPECT_TRUE(own->lane.safe);
    EXPECT_GT(own->point.x(), 0.5);

    // An opponent at the ball before number 5: the ball is not ours, no support.
    scene.opponent_at(3, xy(0.8, 0.6), 180.0);
    EXPECT_FALSE(support_runs::own_support(scene.fri, {}));

    // The agent itself nearest the ball: it is the holder, not a supporter.
    scene.opponent_at(3, xy(40, 0), 180.0);
    scene.self_at(xy(0.9, 0.5), 0.0);
    scene.teammate_at(5, xy(-10, 8), xy(0, 0), 0);
    EXPECT_FALSE(support_runs::own_support(scene.fri, {}));

    // Outside play on and our set plays: no support.
    scene.self_at(xy(-4, 8), 0.0);
    scene.teammate_at(5, xy(0, 0), xy(0, 0), 0);
    scene.play_mode(Their_Free_Kick_Mode);
    EXPECT_FALSE(support_runs::own_support(scene.fri, {}));
    scene.play_mode(Our_Kick_In_Mode);
    EXPECT_TRUE(support_runs::own_support(scene.fri, {}));

    // Well behind the ball the agent keeps the cover.
    scene.play_mode(Play_On_Mode);
    scene.self_at(xy(-12, 8), 0.0);
    EXPECT_FALSE(support_runs::own_support(scene.fri, {}));

    // The ball in our half: everybody keeps the defence's shape; at the half-way line support
    // begins.
    scene.self_at(xy(-9, 8), 0.0);
    scene.teammate_at(5, xy(-5, 0), xy(0, 0), 0);
    scene.ball_at(xy(-4.5, 0));
    EXPECT_FALSE(support_runs::own_support(scene.fri, {}));
    support_runs::Settings anywhere;
    anywhere.least_ball_x = -52.5;
    EXPECT_TRUE(support_runs::own_support(scene.fri, {}, anywhere));
}

}  // namespace
