// The pass course table: the pass value rules with their debug reasons, the shot and push tests,
// and the choice on hand-built scenes whose best chain is worked out by hand; the chain search on
// scripted tables (ties, memoised search against a plain recursion).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <sstream>

#include "actions/skill_scene.h"
#include "actions/skills/shooting.h"
#include "actions/soccer_action.h"
#include "team/pass_cource_table.h"

namespace {

using skill_scene::Debug_Capture;
using skill_scene::Skill_Scene;
using skill_scene::xy;

using Choice = Pass_Cource_Table::Choice;

// Two deep opponents far out on the wings fix the offside line at x = line without touching any
// course in the middle.
void deep_opponents(Skill_Scene& s, double line)
{
    s.opponent_at(10, xy(line, 33), 180.0);
    s.opponent_at(11, xy(line, -33), 180.0);
    s.edit().update_lines();
    s.publish();
}

// --- Pass value ------------------------------------------------------------------------------------

struct Pass_Case {
    const char* name;
    D2_Vector self;
    D2_Vector receiver;
    bool goalie;
    double value;         // -1: the free angle of an open course (360)
    const char* message;  // the debug line, "" for none
};

TEST(PassValue, EachRuleRejectsWithItsReason)
{
    const Pass_Case cases[] = {
        {"open", xy(0, 0), xy(10, 10), false, 360.0, ""},
        {"exactly 45 m", xy(0, 0), xy(45, 0), false, 0.0, "too far"},
        {"44.9 m", xy(0, 0), xy(44.9, 0), false, 360.0, ""},
        {"in penalty area", xy(20, 0), xy(47, 0), false, 0.0, "in penalty area"},
        {"front of the area", xy(20, 0), xy(46, 0), false, 360.0, ""},
        {"beside the area", xy(20, 0), xy(47, 26), false, 360.0, ""},
        {"out of field on the goal line", xy(20, 0), xy(52.5, 30), false, 0.0, "out of field"},
        {"area before the goal line", xy(20, 0), xy(52.5, 0), false, 0.0, "in penalty area"},
        {"out of field on the side line", xy(20, 0), xy(30, -34), false, 0.0, "out of field"},
        {"goalie deep in our area", xy(-5, 0), xy(-40, 5), true, 0.0, "goalie can not catch"},
        {"goalie out of our area", xy(-5, 0), xy(-30, 5), true, 360.0, ""},
    };
    for (const Pass_Case& c : cases) {
        SCOPED_TRACE(c.name);
        Skill_Scene s;
        s.self_at(c.self, 0.0);
        s.ball_at(c.self);
        s.edit().offside_line_x = 50.0;
        s.teammate_at(9, c.receiver, xy(0, 0), 0);
        s.edit().our_goalie_number = c.goalie ? 9 : -1;
        s.publish();
        Pass_Cource_Table table;
        Debug_Capture debug;
        EXPECT_NEAR(table.pass_value(s.fri, s.fri.self(), s.fri.teammate(9)), c.value, 1e-9);
        if (*c.message) {
            EXPECT_EQ(debug.count(c.message), 1) << debug.text();
        } else {
            EXPECT_EQ(debug.text(), "");
        }
    }
}

TEST(PassValue, ReceiverOnTheSideLineFromTheCentreIsOutOfField)
{
    Skill_Scene s;
    s.ball_at(xy(0, 0));
    s.edit().offside_line_x = 50.0;
    s.teammate_at(9, xy(0, -34), xy(0, 0), 0);
    Pass_Cource_Table table;
    Debug_Capture debug;
    EXPECT_EQ(table.pass_value(s.fri, s.fri.self(), s.fri.teammate(9)), 0.0);
    EXPECT_EQ(debug.count("out of field"), 1);
}

TEST(PassValue, OffsideStaleAndNarrowCourses)
{
    Skill_Scene s;
    s.ball_at(xy(0, 0));
    deep_opponents(s, 10.0);
    Pass_Cource_Table table;
    {
        s.teammate_at(9, xy(13, 5), xy(0, 0), 0);
        Debug_Capture debug;
        EXPECT_EQ(table.pass_value(s.fri, s.fri.self(), s.fri.teammate(9)), 0.0);
        EXPECT_EQ(debug.count("offside"), 1);
    }
    s.teammate_at(9, xy(12.9, 0), xy(0, 0), -41);  // onside, but too old
    EXPECT_EQ(table.pass_value(s.fri, s.fri.self(), s.fri.teammate(9)), 0.0);
    s.teammate_at(9, xy(12.9, 0), xy(0, 0), -40);
    EXPECT_EQ(table.pass_value(s.fri, s.fri.self(), s.fri.teammate(9)), 360.0);
    {
        // 0.5 m beside the line 10 m out: 2.9° less the kickable correction of 6.2°, so 0.
        s.teammate_at(9, xy(20, 0), xy(0, 0), 0);
        s.edit().offside_line_x = 30.0;
        s.opponent_at(3, xy(10, 0.5), 180.0);
        Debug_Capture debug;
        EXPECT_EQ(table.pass_value(s.fri, s.fri.self(), s.fri.teammate(9)), 0.0);
        EXPECT_EQ(debug.count("pass cource too narrow: 0"), 1) << debug.text();
    }
    {
        // Between two other teammates the same opponent is seen without the kickable correction:
        // atan(0.5 / 10) = 2.86°, still too narrow; 3 m beside gives 16.7°.
        s.teammate_at(8, xy(0, 0), xy(0, 0), 0);
        EXPECT_EQ(table.pass_value(s.fri, s.fri.teammate(8), s.fri.teammate(9)), 0.0);
        s.opponent_at(3, xy(10, 3), 180.0);
        EXPECT_NEAR(table.pass_value(s.fri, s.fri.teammate(8), s.fri.teammate(9)),
                    std::atan2(3, 10) * 180.0 / Math_Extention::PI, 1e-9);
    }
}

// --- Shot and push tests ---------------------------------------------------------------------------

TEST(GoalCheck, ATeammateShootsFromWhereHeStandsNotFromTheBall)
{
    Skill_Scene s;
    s.self_at(xy(0, 0), 0.0);
    s.ball_at(xy(0.5, 0));
    // A wall between the ball and the goal closes every shot line from the ball; the teammate at
    // (35, 0) has it behind him and an open goal ahead.
    s.opponent_at(1, xy(20, 0), 180.0);
    s.opponent_at(2, xy(20, 2), 180.0);
    s.opponent_at(3, xy(20, -2), 180.0);
    s.teammate_at(9, xy(35, 0), xy(0, 0), 0);
    Conservative_Pass_Cource_Table conservative;
    Pass_Cource_Table plain;
    EXPECT_TRUE(plain.goal_check(s.fri, s.fri.teammate(9)));
    EXPECT_TRUE(conservative.goal_check(s.fri, s.fri.teammate(9)));
    // The agent itself is more than 34 m from the goal.
    EXPECT_FALSE(plain.goal_check(s.fri, s.fri.self()));
    // Moved next to the wall, the teammate faces it.
    s.teammate_at(9, xy(19, 0), xy(0, 0), 0);
    EXPECT_FALSE(plain.goal_check(s.fri, s.fri.teammate(9)));
}

TEST(GoalCheck, ConservativeTableWantsThirtyDegreesFromTheAgentAndFresherPositions)
{
    Skill_Scene s;
    s.self_at(xy(39.5, 0), 0.0);
    s.ball_at(xy(40, 0));
    // The side targets are open by 17.6°: enough for the plain table, not for the conservative
    // one when the agent shoots.
    s.opponent_at(1, xy(50, 0), 180.0);
    Pass_Cource_Table plain;
    Conservative_Pass_Cource_Table conservative;
    EXPECT_TRUE(plain.goal_check(s.fri, s.fri.self()));
    EXPECT_FALSE(conservative.goal_check(s.fri, s.fri.self()));
    // Seen 30 cycles ago: the conservative table no longer counts it near the goal.
    s.opponent_at(1, xy(50, 0), 180.0, xy(0, 0), -30);
    EXPECT_TRUE(conservative.goal_check(s.fri, s.fri.self()));
    // A teammate shooting needs 15° only, but must be seen within 20 cycles.
    s.opponent_at(1, xy(50, 0), 180.0);
    s.teammate_at(9, xy(40, 0.01), xy(0, 0), -20);
    EXPECT_TRUE(conservative.goal_check(s.fri, s.fri.teammate(9)));
    s.teammate_at(9, xy(40, 0.01), xy(0, 0), -21);
    EXPECT_FALSE(conservative.goal_check(s.fri, s.fri.teammate(9)));
    EXPECT_TRUE(plain.goal_check(s.fri, s.fri.teammate(9)));
}

TEST(PushCheck, FreeLaneAheadWithinTheAttackingZone)
{
    struct Row {
        const char* name;
        D2_Vector holder;
        D2_Vector opponent;
        bool push;
    };
    const Row rows[] = {
        {"free lane", xy(5, 0), xy(-10, 0), true},
        {"opponent ahead in the lane", xy(5, 0), xy(25, 3.9), false},
        {"opponent ahead beside the lane", xy(5, 0), xy(25, 4), true},
        {"too far behind the line", xy(-5.1, 0), xy(-30, 0), false},
        {"too near the goal line", xy(42.6, 30), xy(-30, 0), false},
        {"in front of the penalty area", xy(37, 28.9), xy(-30, 0), false},
        {"on the wing by the area", xy(37, 29), xy(-30, 0), true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Skill_Scene s;
        s.ball_at(xy(0, 0));
        s.edit().offside_line_x = 5.0;
        s.teammate_at(9, r.holder, xy(0, 0), 0);
        s.opponent_at(3, r.opponent, 180.0);
        Pass_Cource_Table table;
        EXPECT_EQ(table.push_check(s.fri, s.fri.teammate(9)), r.push);
    }
}

// --- The choice on hand-built scenes ---------------------------------------------------------------

// A midfield scene: the agent 7 at (-20, 0) with the ball, an opponent 5 m ahead of it (no push),
// the offside line at 8 (deep opponents at (8, ±33)).
void midfield(Skill_Scene& s)
{
    s.self_at(xy(-20, 0), 0.0);
    s.ball_at(xy(-19.5, 0));
    s.opponent_at(1, xy(-15, 0), 180.0);
    deep_opponents(s, 8.0);
}

TEST(PassCourceTableChoice, HandBuiltScenes)
{
    struct Row {
        const char* name;
        std::function<void(Skill_Scene&)> build;
        Choice choice;
        Choice chain_end;
        const char* line;
    };
    const Row rows[] = {
        {"open goal in front of the agent",
         [](Skill_Scene& s) {
             s.self_at(xy(40, 0), 0.0);
             s.ball_at(xy(40.5, 0));
             deep_opponents(s, 48.0);
             s.teammate_at(9, xy(30, 5), xy(0, 0), 0);  // can shoot too, but less well placed
         },
         {Pass_Cource_Table::Shoot, 7}, {Pass_Cource_Table::Shoot, 7}, "120: Shoot"},
        {"free lane ahead of the agent",
         [](Skill_Scene& s) {
             s.self_at(xy(0, 0), 0.0);
             s.ball_at(xy(0.5, 0));
             deep_opponents(s, 8.0);
         },
         {Pass_Cource_Table::Push, 7}, {Pass_Cource_Table::Push, 7}, "120: Push"},
        // Teammate 9 at (0, 15) has a free lane (push, evaluation 0 + 15 + 500 + its room); the
        // course to him passes the opponent at (-15, 0) by 37.6° - 14.0° = 23.6°. Teammate 10
        // stands behind an opponent on his course, teammate 11 is offside.
        {"pass to the teammate with a free lane",
         [](Skill_Scene& s) {
             midfield(s);
             s.teammate_at(9, xy(0, 15), xy(0, 0), 0);
             s.teammate_at(10, xy(-5, -10), xy(0, 0), 0);
             s.opponent_at(2, xy(-12, -5), 180.0);
             s.teammate_at(11, xy(11, 0), xy(0, 0), 0);
         },
         {Pass_Cource_Table::Pass, 9}, {Pass_Cource_Table::Push, 9}, "120: Pass(9)"},
        {"the same teammate not seen this cycle",
         [](Skill_Scene& s) {
             midfield(s);
             s.teammate_at(9, xy(0, 15), xy(0, 0), -1);
         },
         {Pass_Cource_Table::Find_Teammate, 9}, {Pass_Cource_Table::Push, 9}, "120: Find_Teammate(9)"},
        // Nobody to pass to: the agent keeps the ball, and the chain ends with the agent itself.
        {"nobody open",
         [](Skill_Scene& s) {
             midfield(s);
             s.teammate_at(10, xy(-5, -10), xy(0, 0), 0);
             s.opponent_at(2, xy(-12, -5), 180.0);
         },
         {Pass_Cource_Table::Keep_Ball, 7}, {Pass_Cource_Table::Keep_Ball, 7}, "120: Keep_Ball"},
        // Two passes: teammate 8 at (-10, -12) is open but blocked ahead (evaluation -10 + 12 +
        // room); from him the course to 9 at (5, -20) is open and 9 has a free lane.
        {"two passes to the free lane",
         [](Skill_Scene& s) {
             midfield(s);
             s.teammate_at(8, xy(-10, -12), xy(0, 0), 0);
             s.opponent_at(3, xy(-2, -12), 180.0);
             s.teammate_at(9, xy(5, -20), xy(0, 0), 0);
             s.opponent_at(4, xy(-7, -17), 180.0);  // closes the agent's own course to 9
         },
         {Pass_Cource_Table::Pass, 8}, {Pass_Cource_Table::Push, 9}, "120: Pass(8)"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Skill_Scene s(120);
        r.build(s);
        Conservative_Pass_Cource_Table table;
        const Choice c = table.choice(s.fri);
        EXPECT_EQ(c, r.choice) << Pass_Cource_Table::kind_name(c.first) << " " << c.second;
        const Choice end = table.chain_end(s.fri);
        EXPECT_EQ(end, r.chain_end) << Pass_Cource_Table::kind_name(end.first) << " " << end.second;
        EXPECT_EQ(Pass_Cource_Table::choice_line(120, c), r.line);
    }
}

TEST(PassCourceTableChoice, TableIsFilledOnceAndPrintsEveryRow)
{
    Skill_Scene s;
    midfield(s);
    s.teammate_at(9, xy(0, 15), xy(0, 0), 0);
    Conservative_Pass_Cource_Table table;
    Debug_Capture debug;
    table.choice(s.fri);
    EXPECT_TRUE(table.made());
    EXPECT_TRUE(table.chosen());
    for (int c = 1; c <= 11; ++c) {
        const std::string row = "table[" + std::to_string(c) + "]";
        EXPECT_EQ(debug.count(row + ".goal = 0"), 1);
        EXPECT_EQ(debug.count(row + ".push = " + (c == 9 ? "1" : "0")), 1) << row;
        for (int i = 1; i <= 11; ++i) {
            EXPECT_NE(debug.text().find(row + ".player[" + std::to_string(i) + "] = "), std::string::npos) << row;
        }
        EXPECT_NE(debug.text().find(row + ".evaluation = "), std::string::npos) << row;
    }
    const std::string once = debug.text();
    table.choice(s.fri);
    table.chain_end(s.fri);
    EXPECT_EQ(debug.text(), once);
}

// --- The chain search on scripted tables ------------------------------------------------------------

// A table whose pass values and push flags the test sets; nobody can shoot and the room is 0, so a
// holder's evaluation is his x plus his lateral distance from the agent (+500 with push).
class Scripted_Table : public Pass_Cource_Table {
public:
    double pass_value(const Field_Recog_Interface&, const Player_Reference& holder,
                      const Player_Reference& receiver) const override
    {
        return pass[holder.player_number()][receiver.player_number()];
    }
    bool goal_check(const Field_Recog_Interface&, const Player_Reference&) const override { return false; }
    bool push_check(const Field_Recog_Interface&, const Player_Reference& holder) const override
    {
        return push[holder.player_number()];
    }
    double keep_value(const Field_Recog_Interface&, const Player_Reference&) const override { return 0.0; }

    double pass[12][12] = {};
    bool push[12] = {};
};

struct Tie_Case {
    const char* name;
    double x9, x10;     // the two first receivers' x (their evaluations)
    double pass_to_10;  // the agent's pass value to 10
    int receiver;
};

TEST(BestChain, EqualChainsGoToTheLaterReceiverOnlyWhenBothCoursesAreOpenAndItIsBetterPlaced)
{
    const Tie_Case cases[] = {
        {"later one better placed", 5, 6, 30, 10},
        {"later one worse placed", 6, 5, 30, 9},
        {"equally placed", 5, 5, 30, 9},
        {"later course exactly at the bound", 5, 6, 15, 9},
    };
    for (const Tie_Case& c : cases) {
        SCOPED_TRACE(c.name);
        Skill_Scene s;
        s.self_at(xy(0, 0), 0.0);
        s.ball_at(xy(0.5, 0));
        s.teammate_at(9, xy(c.x9, 0), xy(0, 0), 0);
        s.teammate_at(10, xy(c.x10, 0), xy(0, 0), 0);
        s.teammate_at(11, xy(10, 0), xy(0, 0), 0);
        Scripted_Table table;
        // Both first receivers pass on to 11, who pushes: the two chains end equal.
        table.pass[7][9] = 30;
        table.pass[7][10] = c.pass_to_10;
        table.pass[9][11] = 30;
        table.pass[10][11] = 30;
        table.push[11] = true;
        const Choice choice = table.choice(s.fri);
        EXPECT_EQ(choice, (Choice{Pass_Cource_Table::Pass, c.receiver}));
        EXPECT_EQ(table.chain_end(s.fri), (Choice{Pass_Cource_Table::Push, 11}));
    }
}

// The value of the best chain by plain recursion, as the search is defined.
double plain_chain(const Pass_Cource_Table& t, int i, int depth, Choice* end)
{
    const auto& row = t.table()[i];
    if (row.goal) {
        *end = {Pass_Cource_Table::Shoot, i};
        return row.evaluation;
    }
    if (row.push) {
        *end = {Pass_Cource_Table::Push, i};
        return row.evaluation;
    }
    *end = {Pass_Cource_Table::Keep_Ball, i};
    double best = row.evaluation;
    if (depth == 0) {
        return best;
    }
    for (int j = 1; j <= 11; ++j) {
        if (j != i && row.player[j] >= 15) {
            Choice sub;
            const double v = plain_chain(t, j, depth - 1, &sub);
            if (v > best) {
                best = v;
                *end = sub;
            }
        }
    }
    return best;
}

TEST(BestChain, MemoisedSearchAgreesWithThePlainRecursionOnRandomTables)
{
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> place(-30, 30);
    std::bernoulli_distribution open(0.4);
    std::bernoulli_distribution pushes(0.15);
    for (int round = 0; round < 40; ++round) {
        Skill_Scene s;
        s.self_at(xy(0, 0), 0.0);
        s.ball_at(xy(0.5, 0));
        Scripted_Table table;
        for (int n = 1; n <= 11; ++n) {
            if (n != 7) {
                s.teammate_at(n, xy(place(random), place(random)), xy(0, 0), 0);
            }
            table.push[n] = n != 7 && pushes(random);
            for (int m = 1; m <= 11; ++m) {
                table.pass[n][m] = open(random) ? 20.0 : 0.0;
            }
        }
        const Choice end = table.chain_end(s.fri);
        // The first step of the plain search, without the tie rule (ties are rare with random
        // places, and the tie rule only chooses between chains of equal value).
        const auto& start = table.table()[7];
        double best = start.evaluation;
        Choice expected{start.push ? Pass_Cource_Table::Push : Pass_Cource_Table::Keep_Ball, 7};
        for (int j = 1; j <= 11; ++j) {
            if (j != 7 && start.player[j] >= 15) {
                Choice sub;
                const double v = plain_chain(table, j, 4, &sub);
                if (v > best) {
                    best = v;
                    expected = sub;
                }
            }
        }
        EXPECT_EQ(end, expected) << "round " << round;
    }
}

}  // namespace

// --- The action of each choice ---------------------------------------------------------------------

namespace {

TEST(PassCourceTableAction, WritesTheChoiceLineAndAnnotatesThePassTarget)
{
    {
        Skill_Scene s(120);
        midfield(s);
        s.teammate_at(9, xy(0, 15), xy(0, 0), 0);
        Conservative_Pass_Cource_Table table;
        std::ostringstream err;
        const ref_count_ptr<Soccer_Action> action = table.make_action_reporting(s.fri, err);
        EXPECT_EQ(err.str(), "120: Pass(9)\n");
        ASSERT_TRUE(s.fri.annotations().target_teammate.has_value());
        EXPECT_EQ(*s.fri.annotations().target_teammate, 9);
        // The hard kick towards him, prepared first: the ball is kicked this cycle.
        EXPECT_EQ(action->command().kind(), Kick_Command);
    }
    {
        Skill_Scene s(121);
        s.self_at(xy(40, 0), 0.0);
        s.ball_at(xy(40.5, 0));
        deep_opponents(s, 48.0);
        Conservative_Pass_Cource_Table table;
        std::ostringstream err;
        const ref_count_ptr<Soccer_Action> action = table.make_action_reporting(s.fri, err);
        EXPECT_EQ(err.str(), "121: Shoot\n");
        EXPECT_NE(dynamic_cast<Act_Shoot*>(action.get()), nullptr);
    }
    {
        Skill_Scene s(122);
        midfield(s);
        s.teammate_at(9, xy(0, 15), xy(0, 0), -1);
        Conservative_Pass_Cource_Table table;
        std::ostringstream err;
        const ref_count_ptr<Soccer_Action> action = table.make_action_reporting(s.fri, err);
        EXPECT_EQ(err.str(), "122: Find_Teammate(9)\n");
        // Seen last cycle, up to the left: the agent turns to look at him.
        EXPECT_FALSE(action->finished());
        const Soccer_Command look = action->command();
        EXPECT_EQ(look.kind(), Turn_Command);
        EXPECT_GT(look.turn_moment().degree(), 0.0);
    }
    {
        Skill_Scene s(123);
        midfield(s);
        Conservative_Pass_Cource_Table table;
        std::ostringstream err;
        const ref_count_ptr<Soccer_Action> action = table.make_action_reporting(s.fri, err);
        EXPECT_EQ(err.str(), "123: Keep_Ball\n");
        EXPECT_FALSE(action->finished());
        EXPECT_EQ(action->command().kind(), Kick_Command);
    }
}

}  // namespace
