// Today's rules on the practice field, on constructed scenes without noise: the set-play taker and
// free_kick_fault, the goalkeeper's catch, catch_fault and back pass with the indirect free kick,
// tackles and charging fouls with cards, and the stamina capacity of a half.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <set>
#include <sstream>

#include "practice_server/match_physics.h"
#include "practice_server/match_referee.h"
#include "match_test_field.h"

namespace {

const Field_Side L = Field_Side::Left;
const Field_Side R = Field_Side::Right;
constexpr double EXACT = 1e-9;

std::string joined(const std::vector<std::string>& words)
{
    std::string out;
    for (const auto& w : words) {
        out += (out.empty() ? "" : " ") + w;
    }
    return out;
}

double distance(const Field_Vector& a, const Field_Vector& b)
{
    return (a - b).length();
}

// A kick-off taken by left 2 at the centre spot: three kicks in three cycles standing still are
// one compound kick; a dash between two of his kicks is a free_kick_fault; a team-mate's touch in
// between ends his turn as the taker.
TEST(MatchRules, KickOffTaker)
{
    const struct {
        const char* what;
        std::vector<std::pair<int, const char*>> cycles;  // (left player, command) per cycle
        const char* words;
    } cases[] = {
        {"compound kick", {{2, "(kick 10 0)"}, {2, "(kick 10 180)"}, {2, "(kick 10 0)"}}, "play_on"},
        {"dribbled kick-off", {{2, "(kick 10 0)"}, {2, "(dash 30)"}, {2, "(kick 10 0)"}}, "play_on free_kick_fault_l"},
        {"passed", {{2, "(kick 10 0)"}, {3, "(kick 10 -90)"}, {2, "(dash 30)"}, {2, "(kick 10 0)"}}, "play_on"},
        {"dash of zero power", {{2, "(kick 10 0)"}, {2, "(dash 0)"}, {2, "(kick 10 0)"}}, "play_on"},
    };
    for (const auto& c : cases) {
        Test_Field f(3, 2, "kick_off_l");
        f.left(2).pos = {-0.5, 0.0};
        f.left(3).pos = {0.1, 0.8};
        f.left(3).body = -90.0;
        int kicks = 0;
        for (const auto& [n, text] : c.cycles) {
            f.command(L, n, text);
            kicks += std::string(text).rfind("(kick", 0) == 0 ? 1 : 0;
            if (f.state().mode.kind == Mode_Kind::Play_On) {
                f.step();
            }
        }
        EXPECT_EQ(joined(f.heard), c.words) << c.what;
        EXPECT_EQ(f.left(2).counters.kick + f.left(3).counters.kick, kicks) << c.what << ": every kick reached the ball";
    }
}

// The fault's course: the ball stays where the second kick found it, time stands for 30 steps, in
// the last 5 the side at fault is cleared 9.15 m from the ball, then free_kick_r one cycle later.
TEST(MatchRules, FreeKickFaultStoppage)
{
    Test_Field f(3, 2, "kick_off_l");
    f.left(2).pos = {-0.5, 0.0};
    f.left(3).pos = {-5.0, 5.0};
    f.command(L, 2, "(kick 10 0)");
    f.step();
    f.command(L, 2, "(dash 30)");
    f.step();
    ASSERT_EQ(f.state().time, 2);
    const Field_Vector ball = f.state().ball.pos;
    f.command(L, 2, "(kick 10 0)");
    EXPECT_EQ(joined(f.heard), "play_on free_kick_fault_l");
    EXPECT_EQ(f.state().ball.pos.x, ball.x);
    EXPECT_EQ(f.state().ball.vel.length(), 0.0);
    EXPECT_EQ(f.left(2).counters.kick, 2);

    f.step(25);
    EXPECT_EQ(f.state().mode.word(), "free_kick_fault_l");
    EXPECT_EQ(f.state().time, 2);
    EXPECT_LT(distance(f.left(2).pos, ball), 9.15);
    EXPECT_LT(distance(f.left(3).pos, ball), 9.15);
    f.command(L, 2, "(kick 10 0)");  // nobody plays the ball in the stoppage
    EXPECT_EQ(f.left(2).counters.kick, 2);
    f.step();
    EXPECT_GE(distance(f.left(2).pos, ball), 9.15);
    EXPECT_GE(distance(f.left(3).pos, ball), 9.15);
    f.step(3);
    EXPECT_EQ(f.state().mode.word(), "free_kick_fault_l");
    f.step();
    EXPECT_EQ(joined(f.heard), "play_on free_kick_fault_l free_kick_r");
    EXPECT_EQ(f.state().time, 3);
    EXPECT_EQ(f.state().ball.pos.x, ball.x);
    const std::vector<std::string> summary = f.match.summary();
    EXPECT_EQ(summary[1], "calls l free_kick_fault 1 back_pass 0 catch_fault 0 foul_charge 0 yellow_card 0 red_card 0 catch 0");

    // In a penalty area the ball is moved out of it, to the area's corner on its side.
    Test_Field g(2, 2, "free_kick_r", {45.0, 3.0});
    g.right(2).pos = {45.5, 3.0};
    g.right(2).body = 180.0;
    g.command(R, 2, "(kick 5 0)");
    g.step();
    g.command(R, 2, "(dash 20)");
    g.step();
    g.command(R, 2, "(kick 5 0)");
    EXPECT_EQ(joined(g.heard), "play_on free_kick_fault_r");
    EXPECT_EQ(g.state().ball.pos.x, 36.0);
    EXPECT_EQ(g.state().ball.pos.y, 20.16);
}

// Running into the ball is a touch: the taker who dashed commits a fault by it, a team-mate's
// collision ends the taker's turn, the taker's own collision without a dash changes nothing.
TEST(MatchRules, TakerRunningIntoTheBall)
{
    const struct {
        const char* what;
        int runner;       // left player running into the ball
        bool dash;        // by a dash of 100 (else by his own speed)
        const char* words;
        int taker_after;  // left player, 0 for none
    } cases[] = {
        {"taker dashes into it", 2, true, "free_kick_fault_l", 0},
        {"taker rolls into it", 2, false, "", 2},
        {"team-mate runs into it", 3, true, "", 0},
    };
    for (const auto& c : cases) {
        Test_Field f(3, 1, "play_on", {10.0, 0.0});
        f.state().set_play_taker = player_slot(L, 2);
        f.left(2).pos = {-20.0, 0.0};
        f.left(3).pos = {-20.0, 5.0};
        Field_Player& runner = f.left(c.runner);
        runner.pos = {9.2, 0.0};
        if (c.dash) {
            f.command(L, c.runner, "(dash 100)");
        } else {
            runner.vel = {0.6, 0.0};
        }
        f.step();
        EXPECT_EQ(joined(f.heard), c.words) << c.what;
        EXPECT_EQ(f.state().set_play_taker, c.taker_after == 0 ? -1 : player_slot(L, c.taker_after)) << c.what;
    }
}

// A scene starts just after a set-play kick: "taker l 9 dashed" makes left 9's next touch a fault.
TEST(MatchRules, SceneTakerAndCapacity)
{
    Field_Scene scene;
    std::istringstream in("mode play_on\nball 0 0\nplayer l 2 -0.6 0 0 5000 1200\ntaker l 2 dashed\n");
    std::string error;
    ASSERT_TRUE(scene.read(in, error)) << error;
    EXPECT_EQ(scene.taker_number, 2);
    EXPECT_TRUE(scene.taker_dashed);
    Field_Match_Config c;
    c.kick_off_wait = 0;
    c.noise = false;
    c.scene = scene;
    Field_Match m(c);
    m.register_player("(init A (version 7.08))");
    const Registration r = m.register_player("(init A (version 7.08))");
    m.step();
    EXPECT_EQ(m.state().players[r.slot].capacity, 1200.0);
    EXPECT_EQ(m.state().players[r.slot].stamina, 5000.0);
    m.receive(r.slot, "(kick 10 0)");
    m.carry_out_pending();
    EXPECT_EQ(m.state().mode.word(), "free_kick_fault_l");

    const char* bad[] = {"taker x 2\n", "taker l 12\n", "taker l 2 ran\n", "player l 2 0 0 0 8000 130601\n",
                         "player l 2 0 0 0 8000 -1\n", "taker l 2 dashed 3\n"};
    for (const char* text : bad) {
        std::istringstream b(text);
        EXPECT_FALSE(scene.read(b, error)) << text;
    }
}

// The catch area: a rectangle 1.2 long and 1.0 wide from the goalie along body + D, D clamped to
// +-90; certain inside it.
TEST(MatchRules, CatchArea)
{
    const struct {
        Field_Vector ball;  // relative to the goalie, whose body faces +x
        double direction;
        bool caught;
    } cases[] = {
        {{1.19, 0.0}, 0, true},    {{1.21, 0.0}, 0, false},  {{0.6, 0.49}, 0, true},  {{0.6, 0.51}, 0, false},
        {{-0.1, 0.0}, 0, false},   {{0.0, 0.6}, 90, true},   {{0.0, 0.6}, 120, true}, {{0.0, 0.6}, -90, false},
        {{0.0, -1.1}, -90, true},  {{0.0, -1.25}, -90, false},
    };
    for (const auto& c : cases) {
        Test_Field f(1, 1, "play_on", Field_Vector{-45.0, 0.0} + c.ball);
        f.left(1).pos = {-45.0, 0.0};
        f.command(L, 1, "(catch " + std::to_string(c.direction) + ")");
        EXPECT_EQ(f.state().ball_held, c.caught) << c.ball.x << " " << c.ball.y << " " << c.direction;
        EXPECT_EQ(f.left(1).counters.catch_, c.caught ? 1 : 0);
    }
}

// Two players reach for the ball in one cycle: the right forward's kick arrives first, then the
// left goalie's catch. The field carries out a cycle's body commands in an order drawn anew each
// step, not in the order of arrival: over many seeds each of the two goes first in some of them
// (a catch first leaves the kick nothing to kick). Expected 20 of 40 with a fair draw; the bounds
// lie 3.2 standard deviations (3.16 each) away from it.
TEST(MatchRules, TwoPlayersAtTheBallInOneCycleGoInARandomOrder)
{
    int kick_first = 0;
    constexpr int seeds = 40;
    for (int seed = 1; seed <= seeds; ++seed) {
        Test_Field f(1, 2, "play_on", {-44.0, 0.0}, false, 6000, 3000, static_cast<std::uint64_t>(seed));
        f.right(2).pos = {-43.5, 0.0};
        f.right(2).body = 180.0;
        f.left(1).pos = {-45.0, 0.0};
        f.receive(R, 2, "(kick 100 90)");
        f.receive(L, 1, "(catch 0)");
        EXPECT_EQ(f.right(2).counters.kick + f.left(1).counters.catch_, 0) << "nothing happens before the step";
        f.step();
        EXPECT_TRUE(f.state().ball_held) << seed;
        kick_first += f.right(2).counters.kick;
    }
    EXPECT_GE(kick_first, 10);
    EXPECT_LE(kick_first, 30);
}

// The catch of an opponent's shot: goalie_catch_ball_l, free_kick_l; the ball rests at his feet
// and moves with him; two moves within his penalty area, then "(error too_many_moves)"; his kick
// releases the ball. An attempt bans the next for 5 cycles; outside play_on an attempt fails.
TEST(MatchRules, GoalieCatchesAShot)
{
    Test_Field f(2, 2, "play_on", {-44.0, 0.0});
    f.right(2).pos = {-43.5, 0.0};
    f.right(2).body = 180.0;
    f.left(1).pos = {-45.5, 0.0};
    f.command(R, 2, "(kick 20 0)");
    f.step();
    f.command(L, 1, "(catch 0)");
    EXPECT_EQ(joined(f.heard), "goalie_catch_ball_l free_kick_l");
    EXPECT_EQ(f.state().time, 1);
    EXPECT_NEAR(f.state().ball.pos.x, -45.5 + 0.385, EXACT);
    f.step();
    EXPECT_TRUE(f.command(L, 1, "(move -50 5)").empty());
    EXPECT_NEAR(f.state().ball.pos.x, -50.0 + 0.385, EXACT);
    EXPECT_NEAR(f.state().ball.pos.y, 5.0, EXACT);
    f.step();
    EXPECT_TRUE(f.command(L, 1, "(move -30 -5)").empty());  // kept within the penalty area
    EXPECT_NEAR(f.left(1).pos.x, -36.0, EXACT);
    f.step();
    EXPECT_EQ(f.command(L, 1, "(move -50 0)"), std::vector<std::string>{"(error too_many_moves)"});
    f.step();
    f.command(L, 1, "(dash 50 180)");
    f.step();
    EXPECT_NEAR(distance(f.state().ball.pos, f.left(1).pos), 0.385, EXACT);
    EXPECT_EQ(joined(f.heard), "goalie_catch_ball_l free_kick_l");
    f.command(L, 1, "(kick 50 0)");
    EXPECT_EQ(joined(f.heard), "goalie_catch_ball_l free_kick_l play_on");
    EXPECT_FALSE(f.state().ball_held);
    EXPECT_EQ(f.match.summary()[1], "calls l free_kick_fault 0 back_pass 0 catch_fault 0 foul_charge 0 yellow_card 0 red_card 0 catch 1");

    // The ban: a missed attempt at time 0; the ball in the area at times 1..4 is not caught, at 5 it is.
    Test_Field g(1, 1, "play_on", {-40.0, 0.0});
    g.left(1).pos = {-45.0, 0.0};
    g.command(L, 1, "(catch 0)");
    for (int t = 1; t <= 5; ++t) {
        g.step();
        ASSERT_EQ(g.state().time, t);
        g.state().ball.pos = {-44.5, 0.0};
        g.state().ball.vel = {};
        g.command(L, 1, "(catch 0)");
        EXPECT_EQ(g.state().ball_held, t == 5) << t;
    }

    // Not in play_on: the attempt fails.
    Test_Field h(1, 1, "kick_in_l", {-44.5, 0.0});
    h.left(1).pos = {-45.0, 0.0};
    h.command(L, 1, "(catch 0)");
    EXPECT_FALSE(h.state().ball_held);
    EXPECT_EQ(joined(h.heard), "");
}

// A catch, or a held ball, outside the goalie's penalty area: catch_fault_l, 30 steps with time
// standing, then free_kick_r where the ball was.
TEST(MatchRules, CatchFault)
{
    Test_Field f(2, 2, "play_on", {-30.0, 0.0});
    f.left(1).pos = {-30.5, 0.0};
    f.command(L, 1, "(catch 0)");
    EXPECT_EQ(joined(f.heard), "catch_fault_l");
    EXPECT_FALSE(f.state().ball_held);
    EXPECT_EQ(f.left(1).counters.catch_, 1);
    f.step(29);
    EXPECT_EQ(f.state().time, 0);
    f.step();
    EXPECT_EQ(joined(f.heard), "catch_fault_l free_kick_r");
    EXPECT_EQ(f.state().time, 1);
    EXPECT_EQ(f.state().ball.pos.x, -30.0);

    // Caught in the area, then carried out of it by a dash.
    Test_Field g(2, 2, "play_on", {-36.1, 0.0});
    g.left(1).pos = {-36.4, 0.0};
    g.command(L, 1, "(catch 0)");
    g.step();
    EXPECT_EQ(joined(g.heard), "goalie_catch_ball_l free_kick_l");
    g.command(L, 1, "(dash 100)");
    g.step();
    EXPECT_EQ(joined(g.heard), "goalie_catch_ball_l free_kick_l catch_fault_l");
    EXPECT_FALSE(g.state().ball_held);
    EXPECT_EQ(g.match.summary()[1], "calls l free_kick_fault 0 back_pass 0 catch_fault 1 foul_charge 0 yellow_card 0 red_card 0 catch 1");
}

// Back pass: the goalie catches his team-mate's kick: back_pass_l, 30 steps, indirect_free_kick_r
// at that place; the kick straight into the goal from it is no goal but a goal kick.
TEST(MatchRules, BackPassAndIndirectFreeKick)
{
    Test_Field f(2, 2, "play_on", {-45.0, 0.0});
    f.left(2).pos = {-44.5, 0.0};
    f.left(2).body = 180.0;
    f.left(1).pos = {-46.5, 0.0};
    f.right(2).pos = {0.0, 0.0};
    f.command(L, 2, "(kick 20 0)");
    f.step();
    const Field_Vector at = f.state().ball.pos;
    f.command(L, 1, "(catch 0)");
    EXPECT_EQ(joined(f.heard), "back_pass_l");
    EXPECT_FALSE(f.state().ball_held);
    f.step(29);
    EXPECT_EQ(f.state().time, 1);
    f.step();
    EXPECT_EQ(joined(f.heard), "back_pass_l indirect_free_kick_r");
    EXPECT_EQ(f.state().time, 2);
    EXPECT_EQ(f.state().ball.pos.x, at.x);
    EXPECT_GE(distance(f.left(1).pos, at), 9.15);

    f.right(2).pos = at + Field_Vector{0.5, 0.0};
    f.right(2).body = 180.0;
    f.command(R, 2, "(kick 100 0)");
    f.step(4);
    EXPECT_EQ(joined(f.heard), "back_pass_l indirect_free_kick_r play_on goal_kick_l");
    EXPECT_EQ(f.state().score[1], 0);
    EXPECT_EQ(f.match.summary()[1], "calls l free_kick_fault 0 back_pass 1 catch_fault 0 foul_charge 0 yellow_card 0 red_card 0 catch 0");

    // A team-mate running into the ball touches it in that step: the catch in the next cycle is a
    // back pass too.
    Test_Field g(2, 2, "play_on", {-45.0, 0.0});
    g.left(2).pos = {-44.3, 0.0};
    g.left(2).body = 180.0;
    g.left(1).pos = {-46.0, 0.0};
    g.command(L, 2, "(dash 100)");
    g.step();
    EXPECT_EQ(g.state().last_touch_slot, player_slot(L, 2));
    g.command(L, 1, "(catch 0)");
    EXPECT_EQ(joined(g.heard), "back_pass_l");
}

// Which earlier touch makes a catch a back pass: the last toucher not counting touches in the
// catch's own step nor the goalie's own touches after an opponent's.
TEST(MatchRules, BackPassLastToucher)
{
    const int keeper = player_slot(L, 1);
    const int mate = player_slot(L, 2);
    const int opponent = player_slot(R, 2);
    const struct {
        const char* what;
        std::vector<Ball_Touch> touches;  // the catch comes at time 10
        bool back_pass;
    } cases[] = {
        {"team-mate's pass", {{mate, 7}}, true},
        {"opponent's shot", {{opponent, 7}}, false},
        {"nobody touched", {}, false},
        {"opponent touched after the team-mate", {{mate, 5}, {opponent, 9}}, false},
        {"team-mate kicks in the catch's step", {{opponent, 7}, {mate, 10}}, false},
        {"goalie's own kick after an opponent's", {{opponent, 5}, {keeper, 8}}, false},
        {"goalie's own kick after a team-mate's", {{mate, 5}, {keeper, 8}}, true},
    };
    for (const auto& c : cases) {
        Test_Field f(2, 2);
        f.state().time = 10;
        f.state().touches = c.touches;
        EXPECT_EQ(Field_Referee::is_back_pass(f.state(), keeper), c.back_pass) << c.what;
    }
}

TEST(MatchRules, TackleProbability)
{
    const struct {
        double x, y, p;
    } cases[] = {
        {1.0, 0.0, 1.0 - std::pow(0.5, 6)},  // 0.984375
        {1.0, 1.0, 1.0 - std::pow(0.5, 6) - std::pow(0.8, 6)},
        {0.0, 0.5, 0.0},  // beside him
        {-1.0, 0.0, 0.0},  // behind him
        {2.0, 0.0, 0.0},
        {1.9, 1.2, 0.0},  // the sum passes 1
        {0.1, -0.2, 1.0 - std::pow(0.05, 6) - std::pow(0.16, 6)},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Field_Physics::tackle_probability(c.x, c.y), c.p, 1e-12) << c.x << " " << c.y;
    }
    EXPECT_EQ(Field_Physics::tackle_probability(1.0, 0.0), 0.984375);
}

// A tackle 1.0 m straight ahead reaches the ball at the rate 1 - 0.5^6 = 0.984375: over 3 seeds of
// 2000 tackles each (measured rates 0.9770, 0.9865, 0.9800). The margin 0.012 is 4.3 standard
// deviations of a rate over 2000 draws.
TEST(MatchRules, TackleRateFromAhead)
{
    for (std::uint64_t seed : {1, 2, 3}) {
        Test_Field f(2, 0, "play_on", {0.0, 0.0}, false, 1000000, 1000000, seed);
        Field_Player& p = f.left(2);
        int reached = 0;
        const int tackles = 2000;
        for (int i = 0; i < tackles; ++i) {
            f.state().ball.pos = {11.0, 0.0};
            f.state().ball.vel = {};
            f.state().ball.acc = {};
            p.pos = {10.0, 0.0};
            p.vel = {};
            p.body = 0.0;
            p.tackle_steps = 0;
            f.command(L, 2, "(tackle 50)");
            reached += f.state().ball.acc.length() > 0.0 ? 1 : 0;
            f.step();
        }
        EXPECT_EQ(p.counters.tackle, tackles);
        const double rate = static_cast<double>(reached) / tackles;
        std::cout << "seed " << seed << ": " << rate << "\n";
        EXPECT_NEAR(rate, 0.984375, 0.012) << seed;
    }
}

// A tackle that reaches the ball pushes it by P x 0.027 x (1 - 0.5 x |direction| / 180) along the
// body (P clamped to 0..100); one from behind never reaches it; after any tackle the tackler's body
// commands are ignored for 10 steps.
TEST(MatchRules, TackleEffectAndRest)
{
    const struct {
        Field_Vector ball;  // relative to the tackler, whose body faces 90 degrees (+y)
        const char* command;
        double acceleration;
    } cases[] = {
        {{0.0, 0.1}, "(tackle 80)", 80 * 0.027},
        {{-0.1, 0.1}, "(tackle 80)", 80 * 0.027 * (1.0 - 0.5 * 45.0 / 180.0)},
        {{0.0, 0.1}, "(tackle 150)", 100 * 0.027},
        {{0.0, 0.1}, "(tackle -20)", 0.0},
        {{0.0, -0.5}, "(tackle 100)", 0.0},  // behind
        {{0.3, -0.01}, "(tackle 100)", 0.0},  // beside, a little behind
    };
    for (const auto& c : cases) {
        Test_Field f(2, 1, "play_on", Field_Vector{5.0, 5.0} + c.ball);
        f.left(2).pos = {5.0, 5.0};
        f.left(2).body = 90.0;
        f.command(L, 2, c.command);
        const Field_Vector acc = f.state().ball.acc;
        EXPECT_NEAR(acc.length(), c.acceleration, EXACT) << c.command << " " << c.ball.x;
        if (c.acceleration > 0.0) {
            EXPECT_NEAR(acc.direction(), 90.0, EXACT);
            EXPECT_EQ(f.state().last_touch_slot, player_slot(L, 2));
        }
        EXPECT_EQ(f.left(2).counters.tackle, 1);
    }
    // From behind: never, over many draws.
    Test_Field g(2, 1, "play_on", {4.0, 5.0});
    int reached = 0;
    for (int i = 0; i < 200; ++i) {
        g.state().ball.pos = {4.0, 5.0};
        g.left(2).pos = {5.0, 5.0};
        g.left(2).tackle_steps = 0;
        g.command(L, 2, "(tackle 100)");
        reached += g.state().ball.acc.length() > 0.0 ? 1 : 0;
        g.step();
    }
    EXPECT_EQ(reached, 0);

    // The rest after a tackle: 9 cycles of ignored body commands, the 10th counts again.
    Test_Field h(2, 1, "play_on", {20.0, 20.0});
    h.command(L, 2, "(tackle 50)");
    for (int i = 1; i <= 10; ++i) {
        h.step();
        h.command(L, 2, "(dash 100)(turn_neck 10)");
        EXPECT_EQ(h.left(2).counters.dash, i == 10 ? 1 : 0) << i;
        EXPECT_EQ(h.left(2).counters.turn_neck, i);
    }
}

// A tackle from behind a dashing opponent who could kick the ball is a foul_charge of the
// tackler's side with a chance of 0.5 (over 300 seeds: measured 0.467; the margin 0.1 is 3.5
// standard deviations), sometimes with a card (5 % red, 25 % yellow of the fouls; a second yellow
// or a red sends the player off). Without the opponent's dash, or tackling from in front of him,
// it is never a foul.
TEST(MatchRules, ChargingFoulsAndCards)
{
    const std::set<std::string> after_foul = {"foul_charge_l", "foul_charge_l yellow_card_l_2",
                                              "foul_charge_l red_card_l_2"};
    int fouls = 0;
    int yellow = 0;
    int red = 0;
    int stoppages_checked = 0;
    const int runs = 300;
    for (int seed = 1; seed <= runs; ++seed) {
        Test_Field f(2, 2, "play_on", {-0.6, 0.0}, false, 6000, 3000, static_cast<std::uint64_t>(seed));
        f.right(2).pos = {0.0, 0.0};
        f.right(2).body = 180.0;
        f.left(2).pos = {1.0, 0.0};
        f.left(2).body = 180.0;
        f.left(2).yellow_cards = seed % 2;  // every other run starts with a yellow card
        f.command(R, 2, "(dash 50)");
        f.command(L, 2, "(tackle 60)");
        const std::string words = joined(f.heard);
        if (words.empty()) {
            continue;
        }
        ASSERT_TRUE(after_foul.count(words) == 1) << words;
        ++fouls;
        const bool red_card = words.find("red_card") != std::string::npos;
        const bool yellow_card = words.find("yellow_card") != std::string::npos;
        yellow += yellow_card ? 1 : 0;
        red += red_card ? 1 : 0;
        const bool off = red_card || (yellow_card && seed % 2 == 1);
        EXPECT_EQ(f.left(2).sent_off, off) << seed << " " << words;
        if (off) {
            EXPECT_EQ(f.left(2).pos.y, 40.0);
            f.command(L, 2, "(dash 100)");
            EXPECT_EQ(f.left(2).counters.dash, 0);
        }
        if (stoppages_checked++ < 3) {
            f.step(29);
            EXPECT_EQ(f.state().mode.word(), "foul_charge_l");
            EXPECT_EQ(f.state().time, 0);
            f.step();
            EXPECT_EQ(f.state().mode.word(), "free_kick_r");
            EXPECT_EQ(f.state().time, 1);
        }
    }
    std::cout << fouls << " fouls in " << runs << " tackles, " << yellow << " yellow, " << red << " red\n";
    EXPECT_NEAR(static_cast<double>(fouls) / runs, 0.5, 0.1);
    // About 37.5 yellow and 7.5 red cards are due in 150 fouls: the bounds lie 4 standard
    // deviations away (the red card's lower bound, 1, fails with a chance of 0.05 %).
    EXPECT_GE(yellow, 16);
    EXPECT_LE(yellow, 59);
    EXPECT_GE(red, 1);
    EXPECT_LE(red, 18);

    for (int seed = 1; seed <= 50; ++seed) {
        // The opponent does not dash.
        Test_Field f(2, 2, "play_on", {-0.6, 0.0}, false, 6000, 3000, static_cast<std::uint64_t>(seed));
        f.right(2).pos = {0.0, 0.0};
        f.right(2).body = 180.0;
        f.left(2).pos = {1.0, 0.0};
        f.left(2).body = 180.0;
        f.command(L, 2, "(tackle 60)");
        EXPECT_EQ(joined(f.heard), "") << seed;
        // From in front of a dashing opponent.
        Test_Field g(2, 2, "play_on", {-0.6, 0.0}, false, 6000, 3000, static_cast<std::uint64_t>(seed));
        g.right(2).pos = {0.0, 0.0};
        g.right(2).body = 180.0;
        g.left(2).pos = {-1.5, 0.0};
        g.command(R, 2, "(dash 50)");
        g.command(L, 2, "(tackle 60)");
        EXPECT_EQ(joined(g.heard), "") << seed;
    }
}

// A player dashing 46 every step of a half recovers the full 45 a step (his stamina, falling by 1 a
// step, stays above 0.3 x 8000, where the recovery would start to fall), so the capacity falls by
// 45 a step: after 2902 steps 10 are left, the 2903rd step recovers those 10, and from then on the
// stamina falls by 46 a step. The capacity left is recorded at half time, and the second half's
// kick-off restores everybody.
TEST(MatchRules, StaminaCapacityOverAHalf)
{
    Test_Field f(2, 1, "play_on", {0.0, 20.0}, false, 6000, 3000);
    Field_Player& p = f.left(2);
    p.pos = {0.0, 0.0};
    for (int k = 1; k <= 3000; ++k) {
        f.command(L, 2, k % 2 == 0 ? "(dash 46 90)" : "(dash 46 -90)");
        f.step();
        const double stamina = k <= 2902 ? 8000.0 - k : 5062.0 - 46.0 * (k - 2903);
        const double capacity = k <= 2902 ? 130600.0 - 45.0 * k : 0.0;
        ASSERT_EQ(p.stamina, stamina) << "step " << k;
        ASSERT_EQ(p.capacity, capacity) << "step " << k;
    }
    EXPECT_EQ(f.state().mode.word(), "before_kick_off");
    EXPECT_EQ(f.match.summary()[2], "capacity l | 1 130600 - | 2 0 -");
    EXPECT_EQ(p.capacity_at_half_end[0], 0.0);
    EXPECT_EQ(f.left(1).capacity_at_half_end[0], 130600.0);
    EXPECT_LT(p.effort, 1.0);
    EXPECT_LT(p.recovery, 1.0);
    f.step();
    EXPECT_EQ(f.state().mode.word(), "kick_off_r");
    EXPECT_EQ(p.stamina, 8000.0);
    EXPECT_EQ(p.capacity, 130600.0);
    EXPECT_EQ(p.effort, 1.0);
    EXPECT_EQ(p.recovery, 1.0);
    EXPECT_EQ(f.match.summary()[2], "capacity l | 1 130600 130600 | 2 0 130600");  // stopped here

    // A kick-off after a goal restores nothing.
    p.stamina = 100.0;
    p.capacity = 50.0;
    Field_Referee::start_kick_off(f.state(), L, f.match.physics_random());
    EXPECT_EQ(p.stamina, 100.0);
    EXPECT_EQ(p.capacity, 50.0);
}

// Every referee word the field can produce is one a protocol-7 player can hear.
TEST(MatchRules, RefereeWordsAsHeard)
{
    const std::set<std::string> heard_words = {
        "before_kick_off", "play_on", "time_over", "drop_ball", "half_time", "time_up", "time_up_without_a_team",
    };
    const std::set<std::string> sided_stems = {
        "kick_off", "kick_in", "free_kick", "corner_kick", "goal_kick", "offside", "foul_charge", "back_pass",
        "free_kick_fault", "catch_fault", "indirect_free_kick", "goalie_catch_ball",
    };
    const auto allowed = [&](const std::string& w) {
        if (heard_words.count(w) == 1) {
            return true;
        }
        for (const std::string& stem : sided_stems) {
            if (w == stem + "_l" || w == stem + "_r") {
                return true;
            }
        }
        for (const char* counted : {"goal_", "yellow_card_", "red_card_"}) {
            const std::string c = counted;
            if (w.rfind(c, 0) == 0 && w.size() > c.size() + 2 && (w[c.size()] == 'l' || w[c.size()] == 'r') &&
                w[c.size() + 1] == '_' && std::isdigit(static_cast<unsigned char>(w[c.size() + 2]))) {
                return true;
            }
        }
        return false;
    };
    // Every play mode's word, read back to the same mode.
    for (int k = 0; k <= static_cast<int>(Mode_Kind::Foul_Charge); ++k) {
        for (const Field_Side side : {L, R}) {
            const Field_Mode mode{static_cast<Mode_Kind>(k), side};
            const std::string w = mode.word();
            if (mode.kind != Mode_Kind::Goal) {
                EXPECT_TRUE(allowed(w)) << w;  // a goal is heard as goal_l_N
            }
            Field_Mode back;
            ASSERT_TRUE(read_mode_word(w, back)) << w;
            EXPECT_EQ(back.word(), w);
        }
    }
    // The words of the rules' tests above, said by the field itself.
    for (const char* w : {"goalie_catch_ball_l", "yellow_card_r_11", "red_card_l_2", "goal_r_3", "indirect_free_kick_r"}) {
        EXPECT_TRUE(allowed(w)) << w;
    }
}

}  // namespace
