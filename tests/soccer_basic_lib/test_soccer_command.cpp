// Command texts sent to the server, and how decisions are combined (attach and merge).
#include <gtest/gtest.h>

#include "soccer_basic_lib/soccer_command.h"

namespace {

TEST(SoccerCommandText, EveryKind)
{
    const struct {
        Soccer_Command c;
        const char* text;
    } cases[] = {
        {Soccer_Command().move(-10.5, 3), "(move -10.500000000000000 3.000000000000000)\n"},
        {Soccer_Command().dash(100), "(dash 100.000000000000000)\n"},
        // The server clamps a negative power to 0: backwards is the power along the direction 180.
        {Soccer_Command().dash(-35.25), "(dash 35.250000000000000 180)\n"},
        {Soccer_Command().dash(-100), "(dash 100.000000000000000 180)\n"},
        {Soccer_Command().dash(0), "(dash 0.000000000000000)\n"},
        {Soccer_Command().kick(80, Degree(-45)), "(kick 80.000000000000000 -45.000000000000000)\n"},
        {Soccer_Command().turn(Degree(30)), "(turn 30.000000000000000)\n"},
        {Soccer_Command().catch_ball(Degree(90)), "(catch 90.000000000000000)\n"},
        // A protocol-7 tackle carries its power only, and no foul flag.
        {Soccer_Command().tackle(100), "(tackle 100.000000000000000)\n"},
        {Soccer_Command().tackle(37.5), "(tackle 37.500000000000000)\n"},
        {Soccer_Command().turn_neck(Degree(-90)), "(turn_neck -90.000000000000000)\n"},
        {Soccer_Command().change_view(Narrow, Low), "(change_view narrow low)\n"},
        {Soccer_Command().change_view(Wide, High), "(change_view wide high)\n"},
        {Soccer_Command().change_view(static_cast<View_Width>(7), static_cast<View_Quality>(0)), "(change_view  )\n"},
        {Soccer_Command().sense_body(), "(sense_body)"},
        {Soccer_Command().say("hello (world)"), "(say hello (world))\n"},
        {Soccer_Command().change_player_type(3, 5), "(change_player_type 3 5)\n"},
        {Soccer_Command().bye(), "(bye)\n"},
        {Soccer_Command().wait(), ""},
        {Soccer_Command(), ""},
        {Soccer_Command().idle(), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.c.text(), c.text) << c.text;
    }
}

TEST(SoccerCommandText, HugeValuesAreNotCut)
{
    const std::string t = Soccer_Command().dash(1e300).text();
    EXPECT_EQ(t.substr(0, 7), "(dash 1");
    EXPECT_EQ(t.substr(t.size() - 18), ".000000000000000)\n");
    EXPECT_GT(t.size(), 300u);
}

TEST(SoccerCommand, NewCommandIsEmpty)
{
    const Soccer_Command c;
    EXPECT_EQ(c.kind(), No_Command);
    EXPECT_FALSE(c.neck_part());
    EXPECT_FALSE(c.view_part());
    EXPECT_FALSE(c.say_part());
    EXPECT_FALSE(c.sense_body_part());
}

TEST(SoccerCommandAttach, FirstPartAndFirstBodyCommandWin)
{
    Soccer_Command c;
    c.attach(Soccer_Command().turn_neck(Degree(30)));
    c.attach(Soccer_Command().turn_neck(Degree(60)));
    c.attach(Soccer_Command().kick(50, Degree(10)));
    c.attach(Soccer_Command().dash(100));
    c.attach(Soccer_Command());  // No_Command: nothing
    c.attach_say("first");
    c.attach_say("second");
    c.attach_change_view(Narrow, High);
    c.attach_change_view(Wide, Low);
    c.attach_sense_body();

    ASSERT_EQ(c.kind(), Kick_Command);
    EXPECT_DOUBLE_EQ(c.kick_power(), 50);
    ASSERT_TRUE(c.neck_part());
    EXPECT_DOUBLE_EQ(c.neck_part()->turn_neck_direction().degree(), 30);
    ASSERT_TRUE(c.say_part());
    EXPECT_EQ(c.say_part()->say_message(), "first");
    ASSERT_TRUE(c.view_part());
    EXPECT_EQ(c.view_part()->change_view_view_width(), Narrow);
    ASSERT_TRUE(c.sense_body_part());
    EXPECT_EQ(c.sense_body_part()->kind(), Sense_Body_Command);
}

TEST(SoccerCommandAttach, IdleKeepsFieldsAndParts)
{
    Soccer_Command c = Soccer_Command::from(Soccer_Command().dash(70));
    c.attach_say("x");
    c.attach(Soccer_Command().idle());
    EXPECT_EQ(c.kind(), Idle_Command);
    EXPECT_TRUE(c.say_part());
    c.attach(Soccer_Command().turn(Degree(5)));  // no longer a No_Command: ignored
    EXPECT_EQ(c.kind(), Idle_Command);
}

// The tackle is a body command: it takes the main place of a decision that has none, and no other
// body command displaces it; its kind keeps its number (the kinds are appended, never reordered).
TEST(SoccerCommandAttach, TackleIsABodyCommand)
{
    EXPECT_EQ(Tackle_Command, 14);
    Soccer_Command c;
    c.attach_turn_neck(Degree(15));
    c.attach(Soccer_Command().tackle(80));
    c.attach(Soccer_Command().dash(100));
    ASSERT_EQ(c.kind(), Tackle_Command);
    EXPECT_DOUBLE_EQ(c.tackle_power(), 80);
    EXPECT_TRUE(c.neck_part());

    Soccer_Command d = Soccer_Command::from(Soccer_Command().kick(50, Degree(0)));
    d.attach(Soccer_Command().tackle(80));
    EXPECT_EQ(d.kind(), Kick_Command);
    EXPECT_EQ((Soccer_Command() + Soccer_Command().tackle(60)).kind(), Tackle_Command);
}

TEST(SoccerCommandMerge, Table)
{
    Soccer_Command dash_with_neck = Soccer_Command().dash(80);
    dash_with_neck.attach_turn_neck(Degree(20));
    Soccer_Command turn_with_say_and_neck = Soccer_Command().turn(Degree(45));
    turn_with_say_and_neck.attach_say("hi");
    turn_with_say_and_neck.attach_turn_neck(Degree(-20));

    // Body command of the first, parts of the first where present, else of the second.
    const Soccer_Command sum = dash_with_neck + turn_with_say_and_neck;
    EXPECT_EQ(sum.kind(), Dash_Command);
    EXPECT_DOUBLE_EQ(sum.neck_part()->turn_neck_direction().degree(), 20);
    ASSERT_TRUE(sum.say_part());
    EXPECT_EQ(sum.say_part()->say_message(), "hi");
    EXPECT_FALSE(sum.view_part());
    // The operands are unchanged.
    EXPECT_FALSE(dash_with_neck.say_part());

    // A No_Command takes the other's main part.
    const Soccer_Command from_nothing = Soccer_Command() + turn_with_say_and_neck;
    EXPECT_EQ(from_nothing.kind(), Turn_Command);
    EXPECT_DOUBLE_EQ(from_nothing.turn_moment().degree(), 45);

    // Idle wins and keeps the dash's fields and parts, and takes nothing more.
    const Soccer_Command idle = dash_with_neck + Soccer_Command().idle();
    EXPECT_EQ(idle.kind(), Idle_Command);
    EXPECT_TRUE(idle.neck_part());
    EXPECT_FALSE(idle.say_part());
}

TEST(SoccerCommandDeathTest, AccessorOfAnotherKindAsserts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Soccer_Command().dash(10).kick_power(), "command == Kick_Command");
    EXPECT_DEATH(Soccer_Command().move_x(), "command == Move_Command");
}

}  // namespace
