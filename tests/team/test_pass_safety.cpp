// The pass safety: the reach computation of the receiver and the opponents over a kicked ball's
// path on fixed scenes (a free receiver, an opponent on the line, one arriving from the side at
// full speed, one at the receiver's side), the shot past the goalkeeper, and the choices made on
// the agent's world (best pass, best shot, clearance).
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "actions/skill_scene.h"
#include "soccer_basic_lib/sserver_param.h"
#include "team/pass_safety.h"

namespace {

using pass_safety::Ball_Path;
using pass_safety::Chaser;
using skill_scene::Kick_Rate_Test;
using skill_scene::xy;

// A player of the default type: reach 1.085 for our receiver (a cycle to react), 1.7 for an
// opponent (his tackle), no doubt in his position.
Chaser receiver_at(const D2_Vector& at, std::optional<double> body)
{
    return pass_safety::make_chaser(at, xy(0, 0), body, Player_Body::standard(), 1.085, 0.0, 1);
}
Chaser opponent_at(const D2_Vector& at, std::optional<double> body, const D2_Vector& velocity = xy(0, 0))
{
    return pass_safety::make_chaser(at, velocity, body, Player_Body::standard(), 1.7, 0.0, 0);
}

// A pass of 2.5 m per cycle along +x from the centre spot. The ball is at x = 2.5, 4.85, 7.06,
// 9.14, 11.09, 12.93 after 1..6 cycles; the receiver at (15, 0) facing the ball meets it at
// 11.09 in cycle 5 (2.83 m to run in the 4 cycles after he noticed the pass: 3.35 m).
const Ball_Path pass_along_x{xy(0, 0), xy(2.5, 0), 0};

TEST(PassSafetyJudge, ReceiverAgainstEachOpponentAsThePhysicsSays)
{
    struct Row {
        const char* scene;
        std::vector<Chaser> opponents;
        int opponent;  // first cycle an opponent is at the ball, -1 none within the horizon
        bool safe;
    };
    const Row rows[] = {
        {"receiver free", {}, -1, true},
        // 0.5 m off the line at x = 8: the ball passes within his reach in cycle 4 without a step.
        {"opponent on the line", {opponent_at(xy(8, 0.5), 90.0)}, 3, false},
        // 5 m aside at x = 10, running at the line at full speed: at the ball (9.14, 0) in cycle
        // 4, 3.37 m to cover after 4 cycles of 1 m.
        {"opponent from the side at full speed", {opponent_at(xy(10, 5), -90.0, xy(0, -1.0))}, 4, false},
        // The same man standing with his back to the line: two turns, and the ball is by.
        {"same place, standing, facing away", {opponent_at(xy(10, 5), 90.0)}, -1, true},
        // The same man standing, body unknown: one turn; he is at the ball in cycle 6, one after
        // the receiver.
        {"same place, standing, body unknown", {opponent_at(xy(10, 5), std::nullopt)}, 6, true},
        // 1.3 m from the receiver, at his side: he tackles the ball as it arrives.
        {"opponent within tackle reach of the receiver", {opponent_at(xy(15.5, 1.2), 180.0)}, 5, false},
        // 8 m beyond the receiver: he would have the ball only in cycle 8, when it rolls to him.
        {"opponent beyond the receiver", {opponent_at(xy(23, 0), 180.0)}, 8, true},
    };
    const Chaser receiver = receiver_at(xy(15, 0), 180.0);
    const pass_safety::Settings settings;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.scene);
        const pass_safety::Verdict v = pass_safety::judge(pass_along_x, receiver, r.opponents, settings);
        EXPECT_EQ(v.receiver, 5);
        EXPECT_NEAR(v.receive_point.x(), 11.09, 0.01);
        EXPECT_TRUE(v.in_field);
        EXPECT_EQ(v.opponent, r.opponent);
        EXPECT_EQ(v.safe, r.safe);
    }
}

TEST(PassSafetyJudge, MarginSightErrorAndThePitch)
{
    const Chaser receiver = receiver_at(xy(15, 0), 180.0);
    // One cycle behind the receiver: safe with a margin of one cycle, not with two.
    const std::vector<Chaser> late{opponent_at(xy(10, 5), std::nullopt)};
    pass_safety::Settings two;
    two.margin = 2;
    EXPECT_TRUE(pass_safety::judge(pass_along_x, receiver, late, pass_safety::Settings()).safe);
    EXPECT_FALSE(pass_safety::judge(pass_along_x, receiver, late, two).safe);
    // The doubt in where he was seen brings the same man closer: with 2 m of it he is there first.
    Chaser doubtful = late.front();
    doubtful.sight_error = 2.0;
    const pass_safety::Verdict v = pass_safety::judge(pass_along_x, receiver, {doubtful}, pass_safety::Settings());
    EXPECT_LE(v.opponent, v.receiver);
    EXPECT_FALSE(v.safe);
    // A receiver by the touch line who meets the ball only outside the pitch.
    const Ball_Path out{xy(0, 30), xy(0, 2.5), 0};
    const pass_safety::Verdict over = pass_safety::judge(out, receiver_at(xy(0, 36), 270.0), {}, pass_safety::Settings());
    EXPECT_FALSE(over.in_field);
    EXPECT_FALSE(over.safe);
    // A receiver the ball never comes near.
    const pass_safety::Verdict never =
        pass_safety::judge(pass_along_x, receiver_at(xy(15, 25), 270.0), {}, pass_safety::Settings());
    EXPECT_EQ(never.receiver, -1);
    EXPECT_FALSE(never.safe);
}

TEST(PassSafetyReach, TurnsAndAPreparedKick)
{
    // Cycles lost turning towards +x by the body direction.
    const struct {
        std::optional<double> body;
        int turns;
    } turns[] = {{0.0, 0}, {40.0, 0}, {-60.0, 1}, {95.0, 1}, {150.0, 2}, {180.0, 2}, {std::nullopt, 1}};
    for (const auto& t : turns) {
        SCOPED_TRACE(t.body ? *t.body : 999.0);
        EXPECT_EQ(pass_safety::turn_cycles(opponent_at(xy(0, 0), t.body), xy(5, 0)), t.turns);
    }
    // A kick prepared first leaves a cycle later: every chaser has a cycle more.
    const Chaser o = opponent_at(xy(10, 5), -90.0, xy(0, -1.0));
    const Ball_Path prepared{xy(0, 0), xy(2.5, 0), 1};
    EXPECT_EQ(pass_safety::reach_cycle(pass_along_x, o), 4);
    EXPECT_EQ(pass_safety::reach_cycle(prepared, o), 5);
    EXPECT_EQ(prepared.at(1).x(), 0.0);
    EXPECT_NEAR(prepared.at(5).x(), pass_along_x.at(4).x(), 1e-9);
    // Limited to 3 cycles the same man never gets there.
    EXPECT_EQ(pass_safety::reach_cycle(pass_along_x, o, 3), -1);
}

// A shot at 2.7 from (40, 0): over the goal line in cycle 6 straight ahead (x = 51.98 after 5,
// 53.97 after 6), in cycle 7 at a point 0.7 m inside a post (14.0 m away).
TEST(PassSafetyShot, PastTheGoalkeeperAndTheDefenders)
{
    auto keeper = [](const D2_Vector& at) {
        Chaser c = pass_safety::make_chaser(at, xy(0, 0), 180.0, Player_Body::standard(), 1.7, 0.0, 0);
        c.turns_free = true;
        return c;
    };
    auto shot_at = [](double y) {
        const D2_Vector d = xy(52.5, y) - xy(40, 0);
        return Ball_Path{xy(40, 0), d * (2.7 / d.r()), 0};
    };
    struct Row {
        const char* scene;
        double aim_y;
        std::vector<Chaser> opponents;
        int goal_cycle;
        bool scores;
    };
    const Row rows[] = {
        {"empty goal", 0.0, {}, 6, true},
        {"keeper on the line in the middle", 0.0, {keeper(xy(51.5, 0))}, 6, false},
        // 5 m to the right of the centre: 8.7 m from the ball's path near the far post, 4.3 m run.
        {"keeper off to the other side, far post", 6.3, {keeper(xy(51.0, -5))}, 7, true},
        // The same keeper 2 m nearer the middle reaches a shot at the near post.
        {"keeper near the post he is shot at", -6.3, {keeper(xy(51.0, -3))}, 7, false},
        {"defender on the line", 6.3, {opponent_at(xy(45, 2.3), 180.0)}, 7, false},
        {"wide of the post", 9.0, {}, -1, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.scene);
        const pass_safety::Shot_Verdict v = pass_safety::judge_shot(shot_at(r.aim_y), r.opponents);
        EXPECT_EQ(v.goal_cycle, r.goal_cycle);
        EXPECT_EQ(v.scores, r.scores);
    }
    // A ball too slow to get there.
    const Ball_Path weak{xy(20, 0), xy(1.0, 0), 0};
    EXPECT_EQ(pass_safety::judge_shot(weak, {}).goal_cycle, -1);
}

// --- On the agent's world ----------------------------------------------------------------------

class PassSafetyScene : public Kick_Rate_Test {
protected:
    void SetUp() override
    {
        Kick_Rate_Test::SetUp();
        set_rate(0.027);
        scene.self_at(xy(0, 0), 0.0);
        scene.ball_at(xy(0.5, 0));
        // Two deep opponents on the wings hold their offside line at x = 45.
        scene.opponent_at(10, xy(45, 33), 180.0);
        scene.opponent_at(11, xy(45, -33), 180.0);
        scene.edit().update_lines();
        scene.publish();
    }
};

TEST_F(PassSafetyScene, BestPassGoesToTheFreeTeamMate)
{
    // Number 9 free ahead, number 10 marked; number 10 is the more forward.
    scene.teammate_at(9, xy(15, 0), xy(0, 0), 0);
    scene.teammate_at(10, xy(20, 15), xy(0, 0), 0);
    scene.opponent_at(3, xy(21, 15.5), 180.0);
    const std::optional<pass_safety::Pass_Option> o = pass_safety::best_pass(scene.fri, pass_safety::Settings());
    ASSERT_TRUE(o);
    EXPECT_EQ(o->receiver, 9);
    EXPECT_TRUE(o->verdict.safe);
    EXPECT_GT(o->verdict.receive_point.x(), 10.0);

    // An opponent on the line to number 9 and anywhere ahead of him: no pass to him; with
    // number 10's marker gone he is the one.
    scene.opponent_at(4, xy(8, 0.3), 180.0);
    scene.opponent_at(3, xy(40, -30), 180.0);
    const std::optional<pass_safety::Pass_Option> other = pass_safety::best_pass(scene.fri, pass_safety::Settings());
    ASSERT_TRUE(other);
    EXPECT_EQ(other->receiver, 10);

    // Number 10 marked again: nothing arrives.
    scene.opponent_at(3, xy(20.5, 15), 180.0);
    scene.opponent_at(5, xy(14, 9), 0.0);
    EXPECT_FALSE(pass_safety::best_pass(scene.fri, pass_safety::Settings()));
    // Unless only the filter's team-mates count and the filter leaves none.
    EXPECT_FALSE(pass_safety::best_pass(scene.fri, pass_safety::Settings(), [](int n, const D2_Vector&) { return n == 9; }));
    // Our goalkeeper, free behind the ball, is never the receiver (he may not catch it).
    scene.teammate_at(1, xy(-12, 0), xy(0, 0), 0);
    EXPECT_FALSE(pass_safety::best_pass(scene.fri, pass_safety::Settings()));
}

TEST_F(PassSafetyScene, ShotAtTheOpenSideOfTheGoal)
{
    scene.self_at(xy(38, 0), 0.0);
    scene.ball_at(xy(38.5, 0));
    // Their goalkeeper (number 1) off to the right-hand post (y < 0).
    scene.edit().opponent_goalie_number = 1;
    scene.opponent_at(1, xy(51, -4.5), 180.0);
    const std::optional<pass_safety::Shot_Option> shot = pass_safety::best_shot(scene.fri, pass_safety::Settings());
    ASSERT_TRUE(shot);
    EXPECT_GT(shot->kick.aim.y(), 2.0);
    EXPECT_TRUE(shot->verdict.scores);
    // Too far out: no shot.
    scene.self_at(xy(20, 0), 0.0);
    scene.ball_at(xy(20.5, 0));
    EXPECT_FALSE(pass_safety::best_shot(scene.fri, pass_safety::Settings()));
}

// Shots on the agent's world against their goalkeeper as the server moves him: he stands facing
// the ball on the bisector of the posts' angle and goes for the ball only once he has seen it
// kicked, a cycle later; running aside costs him a turn; his catch reaches 1.3 m. (The earlier
// judgement let him run from the kick on, in every direction without turning, with a 1.7 m reach:
// it refused every shot from further out than 8 m, the first three scenes among them.)
TEST_F(PassSafetyScene, ShotsPastTheGoalkeeperAsHeMoves)
{
    const double nan = std::nan("");
    struct Row {
        const char* scene;
        D2_Vector shooter;
        D2_Vector keeper;
        double keeper_body;  // NaN: not seen
        std::vector<D2_Vector> defenders;
        int side;  // the side of the goal shot at (sign of y), 0: no shot
    };
    const Row rows[] = {
        {"14 m out in the middle, the keeper facing the ball", xy(38, 0), xy(50.5, 0), 180.0, {}, -1},
        {"14 m out, 8 m aside", xy(38, 8), xy(50.7, 1.0), -175.5, {}, 1},
        {"10 m out at the corner of the goal area", xy(42, 14), xy(51.3, 1.6), -126.0, {}, 1},
        {"18 m out: the keeper gets to every point", xy(34, 0), xy(50.5, 0), 180.0, {}, 0},
        {"the keeper's body not seen: a turn is reckoned", xy(38, 0), xy(50.5, 0), nan, {}, -1},
        // Facing the right-hand post (y < 0) he runs there without a turn: the other side.
        {"keeper facing one post", xy(38, 0), xy(50.5, 0), -90.0, {}, 1},
        {"a defender across the left-hand side", xy(38, 0), xy(50.5, 0), 180.0, {xy(44, -2.5)}, 1},
        {"defenders across both sides", xy(38, 0), xy(50.5, 0), 180.0, {xy(44, -2.5), xy(44, 2.5)}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.scene);
        scene.self_at(r.shooter, 0.0);
        scene.ball_at(r.shooter + xy(0.5, 0));
        scene.edit().opponent_goalie_number = 1;
        scene.opponent_at(1, r.keeper, r.keeper_body);
        for (int n = 2; n <= 3; ++n) {
            const std::size_t i = static_cast<std::size_t>(n - 2);
            scene.opponent_at(n, i < r.defenders.size() ? r.defenders[i] : xy(-40, 30 - 10 * n), 0.0);
        }
        const std::optional<pass_safety::Shot_Option> shot = pass_safety::best_shot(scene.fri, pass_safety::Settings());
        if (r.side == 0) {
            EXPECT_FALSE(shot) << shot->kick.aim;
            continue;
        }
        ASSERT_TRUE(shot);
        EXPECT_TRUE(shot->verdict.scores);
        EXPECT_GT(shot->kick.aim.y() * r.side, 2.0) << shot->kick.aim;
    }
}

TEST_F(PassSafetyScene, ClearanceGoesUpTheBallsTouchLine)
{
    for (const double side : {1.0, -1.0}) {
        SCOPED_TRACE(side);
        scene.self_at(xy(-40, 12 * side), 0.0);
        scene.ball_at(xy(-39.5, 12 * side));
        scene.opponent_at(6, xy(-37, 10 * side), 180.0);
        const D2_Vector q = pass_safety::clearance_point(scene.fri, pass_safety::Settings());
        EXPECT_GT(q.y() * side, 20.0);
        EXPECT_GE(q.x(), -20.0);
    }
}

TEST_F(PassSafetyScene, FreeDribbleAvoidsTheOpponents)
{
    // Opponents straight ahead and ahead to the left: the free way is ahead to the right (y < 0).
    scene.opponent_at(3, xy(6, 0), 180.0);
    scene.opponent_at(4, xy(5, 3), 180.0);
    const std::optional<D2_Vector> p = pass_safety::free_dribble_point(scene.fri);
    ASSERT_TRUE(p);
    EXPECT_LT(p->y(), -3.0);
    // Hemmed in all round: nowhere.
    for (int n = 5; n <= 9; ++n) {
        const double a = (n - 5) * 45.0 - 90.0;
        scene.opponent_at(n, xy(6 * std::cos(a * M_PI / 180), 6 * std::sin(a * M_PI / 180)), 180.0);
    }
    EXPECT_FALSE(pass_safety::free_dribble_point(scene.fri));
}

}  // namespace
