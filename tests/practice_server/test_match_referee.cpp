// The practice field's referee on constructed scenes: ball out, goals, set plays and their
// distances, offside, drop ball, the goalie's catch, halves and the end.
#include <gtest/gtest.h>

#include <sstream>

#include "practice_server/match_referee.h"
#include "match_test_field.h"

namespace {

const Field_Side L = Field_Side::Left;
const Field_Side R = Field_Side::Right;

std::string joined(const std::vector<std::string>& words)
{
    std::string out;
    for (const auto& w : words) {
        out += (out.empty() ? "" : " ") + w;
    }
    return out;
}

// Ball leaving the pitch: the call, the new mode and where the ball is placed.
TEST(MatchReferee, BallOut)
{
    const struct {
        const char* what;
        Field_Vector ball, vel;
        int touch_side;  // 0 left, 1 right
        const char* words;
        Field_Vector placed;
    } cases[] = {
        {"touch line", {10, 33.5}, {0, 1.0}, 0, "kick_in_r", {10, 34}},
        {"touch line by the right", {-20, -33.5}, {0, -1.0}, 1, "kick_in_l", {-20, -34}},
        {"goal line, defender last", {52.0, 20}, {1.0, 0}, 1, "corner_kick_l", {51.5, 33}},
        {"goal line, attacker last", {52.0, -20}, {1.0, 0}, 0, "goal_kick_r", {47, -9.16}},
        {"left goal line", {-52.0, 15}, {-1.0, 0}, 1, "goal_kick_l", {-47, 9.16}},
        {"into the goal", {52.0, 3}, {1.0, 0}, 0, "goal_l_1", {53.0, 3}},
        {"into the left goal", {-52.0, -6.9}, {-1.0, 0}, 0, "goal_r_1", {-53.0, -6.9}},
    };
    for (const auto& c : cases) {
        Test_Field f(2, 2, "play_on", c.ball);
        f.state().ball.vel = c.vel;
        f.state().last_touch_slot = player_slot(c.touch_side == 0 ? L : R, 2);
        f.step();
        EXPECT_EQ(joined(f.heard), c.words) << c.what;
        EXPECT_NEAR(f.state().ball.pos.x, c.placed.x, 1e-9) << c.what;
        EXPECT_NEAR(f.state().ball.pos.y, c.placed.y, 1e-9) << c.what;
    }
}

// After a goal: score, the ball stands 50 cycles with the clock stopped, then the kick-off of the
// side that conceded with the ball in the centre.
TEST(MatchReferee, GoalPauseAndKickOff)
{
    Test_Field f(2, 2, "play_on", {52.0, 0.0});
    f.state().ball.vel = {1.0, 0.0};
    f.step();
    EXPECT_EQ(f.state().score[0], 1);
    const int time = f.state().time;
    EXPECT_EQ(f.state().mode.word(), "goal_l");
    // Players may move during the pause.
    EXPECT_TRUE(f.command(L, 2, "(move -5 5)").empty());
    EXPECT_NEAR(f.left(2).pos.x, -5.0, 1e-9);
    f.step(49);
    EXPECT_EQ(f.state().mode.word(), "goal_l");
    EXPECT_EQ(f.state().time, time);
    f.step();
    EXPECT_EQ(joined(f.heard), "goal_l_1 kick_off_r");
    EXPECT_EQ(f.state().time, time + 1);
    EXPECT_NEAR(f.state().ball.pos.length(), 0.0, 1e-9);
}

// Set plays keep the other side 9.15 m away; a kick makes play_on; nobody kicking for 100 cycles
// brings a drop ball.
TEST(MatchReferee, SetPlays)
{
    Test_Field f(2, 2, "free_kick_l", {10.0, 10.0});
    f.right(2).pos = {12.0, 10.0};
    f.left(2).pos = {10.5, 10.0};
    f.step();
    EXPECT_GE((f.right(2).pos - f.state().ball.pos).length(), 9.15);
    EXPECT_NEAR(f.left(2).pos.x, 10.5, 1e-9);  // the kicking side may stand close
    f.step(98);
    EXPECT_EQ(f.state().mode.word(), "free_kick_l");
    f.step();
    EXPECT_EQ(joined(f.heard), "drop_ball play_on");
    EXPECT_EQ(f.state().mode.word(), "play_on");

    Test_Field g(2, 2, "kick_in_r", {10.0, 34.0});
    g.right(2).pos = {10.0, 33.5};
    g.step();
    g.command(R, 2, "(kick 50 -90)");
    EXPECT_EQ(joined(g.heard), "play_on");

    // A goal kick ends when the ball leaves the penalty area, not at the kick.
    Test_Field k(2, 2, "goal_kick_l", {-47.0, 9.16});
    k.left(2).pos = {-47.5, 9.16};
    k.right(2).pos = {-40.0, -15.0};  // in the penalty area, 25 m from the ball: sent out of it
    k.step();
    EXPECT_NEAR(k.right(2).pos.x, -35.5, 1e-9);
    k.command(L, 2, "(kick 100 0)");
    EXPECT_EQ(k.state().mode.word(), "goal_kick_l");
    k.step(6);
    EXPECT_EQ(joined(k.heard), "play_on");
}

// Kick-off: the other side stays out of the centre circle and its own half; players in the wrong
// half before the kick-off are put back.
TEST(MatchReferee, KickOffPlacement)
{
    Test_Field f(2, 2, "before_kick_off");
    f.command(L, 2, "(move 10 10)");  // into the opponents' half: warned, then put back
    f.command(R, 2, "(move 1 0)");
    f.step();
    EXPECT_LT(f.left(2).pos.x, 0.0);
    EXPECT_GT(f.right(2).pos.x, 0.0);
    EXPECT_EQ(f.command(L, 3, "(move 1 0)").size(), 0u);  // no player 3: nothing
    EXPECT_EQ(f.command(L, 1, "(move 0 0)"), std::vector<std::string>{"(warning moving_to_opponent_field)"});

    Field_State& s = f.state();
    f.right(2).pos = {2.0, 1.0};
    Field_Referee::start_kick_off(s, L, f.match.physics_random());
    EXPECT_EQ(s.mode.word(), "kick_off_l");
    EXPECT_GE(f.right(2).pos.length(), 9.15);
    EXPECT_GT(f.right(2).pos.x, 0.0);
}

// Offside: a team-mate beyond the second-last opponent, the ball and the half-way line at the
// kick is called when he plays the ball; then a free kick for the others at the marked point.
TEST(MatchReferee, Offside)
{
    Test_Field f(3, 2, "play_on", {0.0, 0.0});
    f.left(2).pos = {-0.5, 0.0};
    f.left(3).pos = {30.0, 5.0};   // beyond the right goalie's team-mate at 20
    f.right(1).pos = {50.0, 0.0};
    f.right(2).pos = {20.0, 0.0};
    f.left(1).pos = {-50.0, 0.0};
    f.command(L, 2, "(kick 100 0)");
    EXPECT_TRUE(f.left(3).offside_mark);
    EXPECT_FALSE(f.left(1).offside_mark);
    f.step();
    f.state().ball.pos = {31.0, 5.0};  // the ball reaches the marked player
    f.state().ball.vel = {};
    f.left(3).pos = {30.0, 5.0};
    f.command(L, 3, "(kick 50 0)");
    EXPECT_EQ(joined(f.heard), "offside_l");
    EXPECT_NEAR(f.state().ball.pos.x, 30.0, 1e-9);
    const int time = f.state().time;
    f.step(30);
    EXPECT_EQ(joined(f.heard), "offside_l free_kick_r");
    EXPECT_EQ(f.state().time, time + 1);

    // Not offside behind the second-last opponent.
    Test_Field g(3, 2, "play_on", {0.0, 0.0});
    g.left(2).pos = {-0.5, 0.0};
    g.left(3).pos = {15.0, 5.0};
    g.right(1).pos = {50.0, 0.0};
    g.right(2).pos = {20.0, 0.0};
    g.command(L, 2, "(kick 100 0)");
    EXPECT_FALSE(g.left(3).offside_mark);
}

TEST(MatchReferee, StuckBallAndCatch)
{
    Test_Field f(2, 2, "play_on", {5.0, 5.0});
    f.step(99);
    EXPECT_EQ(joined(f.heard), "");
    f.step();
    EXPECT_EQ(joined(f.heard), "drop_ball play_on");

    // The goalie catches inside his penalty area: his side gets a free kick; he may move twice.
    Test_Field g(2, 2, "play_on", {44.5, 0.0});
    g.right(1).pos = {45.0, 0.0};
    g.right(1).body = 180.0;
    g.command(R, 1, "(catch 0)");
    EXPECT_EQ(joined(g.heard), "goalie_catch_ball_r free_kick_r");
    EXPECT_EQ(g.right(1).counters.catch_, 1);
    g.step();
    EXPECT_TRUE(g.command(R, 1, "(move -40 5)").empty());
    EXPECT_NEAR(g.right(1).pos.x, 40.0, 1e-9);
    g.step();
    EXPECT_TRUE(g.command(R, 1, "(move -40 -5)").empty());
    g.step();
    EXPECT_EQ(g.command(R, 1, "(move -40 0)"), std::vector<std::string>{"(error too_many_moves)"});

    // A field player cannot catch.
    Test_Field h(2, 2, "play_on", {44.5, 0.0});
    h.right(2).pos = {45.0, 0.0};
    h.right(2).body = 180.0;
    h.command(R, 2, "(catch 0)");
    EXPECT_EQ(joined(h.heard), "");
}

TEST(MatchReferee, HalvesAndEnd)
{
    Test_Field f(1, 1, "kick_off_l", {0.0, 0.0}, false, 20, 10);
    f.step(10);
    EXPECT_EQ(joined(f.heard), "half_time before_kick_off");
    EXPECT_EQ(f.state().time, 10);
    f.step();  // kick-off wait 0: the second half starts
    EXPECT_EQ(joined(f.heard), "half_time before_kick_off kick_off_r");
    f.step(10);
    EXPECT_EQ(joined(f.heard), "half_time before_kick_off kick_off_r time_up time_over");
    EXPECT_TRUE(f.match.over());
    EXPECT_EQ(f.state().time, 20);
    f.step(3);
    EXPECT_EQ(f.state().time, 20);

    Test_Field g(1, 0, "play_on", {0.0, 0.0}, false, 5, 100);
    g.step(5);
    EXPECT_EQ(joined(g.heard), "time_up_without_a_team time_over");
}

// A scene's referee lines change the mode at their time.
TEST(MatchReferee, SceneReferee)
{
    Field_Scene scene;
    std::istringstream in("time 50\nmode play_on\nball 1 2 0.5 0\nplayer l 2 -3 4 90 5000\nreferee 53 kick_in_r\n");
    std::string error;
    ASSERT_TRUE(scene.read(in, error)) << error;
    Field_Match_Config c;
    c.kick_off_wait = 0;
    c.noise = false;
    c.scene = scene;
    Field_Match m(c);
    const Registration r1 = m.register_player("(init A (version 7.08))");
    const Registration r2 = m.register_player("(init A (version 7.08))");
    EXPECT_EQ(r1.reply, "(init l 1 play_on)");
    const Field_Player& p = m.state().players[r2.slot];
    EXPECT_NEAR(p.pos.x, -3.0, 1e-9);
    EXPECT_NEAR(p.body, 90.0, 1e-9);
    EXPECT_NEAR(p.stamina, 5000.0, 1e-9);
    m.step();
    EXPECT_EQ(m.state().time, 50);
    m.step(), m.step(), m.step();
    EXPECT_EQ(m.state().time, 53);
    EXPECT_EQ(m.state().mode.word(), "kick_in_r");

    const char* bad[] = {"tim 3\n", "mode flying\n", "ball 1\n", "player x 2 0 0\n", "player l 12 0 0\n",
                         "referee 5\n", "time 3 4\n", "ball 1 2 3\n"};
    for (const char* text : bad) {
        std::istringstream b(text);
        EXPECT_FALSE(scene.read(b, error)) << text;
        EXPECT_EQ(error.rfind("line 1: ", 0), 0u) << error;
    }
}

}  // namespace
