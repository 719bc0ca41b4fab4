// The defence and attack figures of the match report: hand-made records whose figures are counted
// here by hand (goal-side and penalty-area field players, pressure, free attackers, tackles, fouls,
// cards, players near the ball before a goal; through passes, shots, forward distance), and a real
// full match against figures measured on it apart.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "match_report/game_log.h"
#include "match_report/match_report.h"

namespace {

const std::string TODAYS_RULES = MIRL_TEST_DATA_DIR "/game_logs/full-match-by-todays-rules.rcg.gz";

// Where each player stands; an unnamed one is off the field.
using Positions = std::map<std::string, Report_Point>;

std::size_t slot(const std::string& tag)
{
    return static_cast<std::size_t>((tag[0] == 'L' ? 0 : 11) + std::stoi(tag.substr(1)) - 1);
}

Truth_Cycle cycle(int time, const std::string& mode, Report_Point ball, const Positions& players,
                  Report_Point ball_vel = {})
{
    Truth_Cycle c;
    c.time = time;
    c.mode = mode;
    c.ball = ball;
    c.ball_vel = ball_vel;
    for (const auto& [tag, pos] : players) {
        c.players[slot(tag)].present = true;
        c.players[slot(tag)].pos = pos;
    }
    return c;
}

Match_Record::Player player(const std::string& tag, bool goalie = false, int tackles = 0)
{
    Match_Record::Player p;
    p.tag = tag;
    p.side = tag[0] == 'L' ? 0 : 1;
    p.number = std::stoi(tag.substr(1));
    p.goalie = goalie;
    p.tackles = tackles;
    return p;
}

// Four cycles of play (and one of a stoppage between) with the ball in the left team's penalty
// area, in its third outside the area, in the middle, and in the right team's penalty area.
Match_Record defence_record()
{
    Match_Record rec;
    rec.team_names = {"Ours", "Them"};
    rec.players = {player("L1", true), player("L2", false, 2), player("L3"), player("L4"),
                   player("R1", true), player("R2"), player("R3", false, 1)};
    // Ball (-40, 0), in the left penalty area. Left: goal-side L2 only (L3 at -38 is ahead of the
    // ball, the goalkeeper does not count); in the area L2 and L3 (|y| 19 < 20.16); nobody within
    // 3 m of the ball. R2 and R3 in the area, none of the left team within 3 m: two free.
    rec.truth.push_back(cycle(1, "play_on", {-40, 0},
                              {{"L1", {-50, 0}}, {"L2", {-45, 5}}, {"L3", {-38, 19}}, {"L4", {-10, 0}},
                               {"R1", {50, 0}}, {"R2", {-42, 10}}, {"R3", {-39, 1}}}));
    // Ball (-30, 0), in the left third outside the area. Goal-side L2 and L3; the goalkeeper 2 m
    // from the ball presses it; R2 in the area and free (L2 5.8 m away), R3 outside it.
    rec.truth.push_back(cycle(2, "play_on", {-30, 0},
                              {{"L1", {-32, 0}}, {"L2", {-45, 5}}, {"L3", {-38, 19}}, {"L4", {-10, 0}},
                               {"R1", {50, 0}}, {"R2", {-42, 10}}, {"R3", {-31, 2}}}));
    // A stoppage: none of it counts, though the ball lies in the left area with nobody near.
    rec.truth.push_back(cycle(3, "free_kick_r", {-47, 0},
                              {{"L1", {-52, 0}}, {"L2", {-20, 0}}, {"R1", {50, 0}}, {"R2", {-47, 1}}}));
    // Ball in the middle: in no team's third.
    rec.truth.push_back(cycle(4, "play_on", {10, 0},
                              {{"L1", {-50, 0}}, {"L2", {-45, 5}}, {"R1", {50, 0}}, {"R2", {10, 1}}}));
    // Ball (45, 0), in the right penalty area. Right, in its own frame: R3 (47, 2) is goal-side
    // and 2.8 m from the ball; R2 (40, 0) is in the area but ahead of the ball. L4 in the area and
    // free (10 m from R2).
    rec.truth.push_back(cycle(5, "play_on", {45, 0},
                              {{"L1", {-50, 0}}, {"L2", {-45, 5}}, {"L4", {40, 10}},
                               {"R1", {50, 0}}, {"R2", {40, 0}}, {"R3", {47, 2}}}));
    // A goal of the right team ten cycles after cycle 1 (L2 is 7.1 m from the ball then, L3 19 m,
    // the goalkeeper does not count), and one whose cycle ten before is not in the record.
    rec.referee = {{3, "foul_charge_r"}, {3, "yellow_card_r_3"}, {3, "free_kick_l"}, {4, "play_on"},
                   {11, "goal_r_1"}, {100, "goal_r_2"}};
    return rec;
}

TEST(DefenceFigures, HandMadeRecord)
{
    const Match_Report r = analyse_match(defence_record());
    const Report_Defence& ours = r.defence[0];
    const Report_Defence& theirs = r.defence[1];
    // Left: cycles 1 and 2 of the four of play in its third, cycle 1 in its area.
    EXPECT_EQ(ours.own_third_cycles, 2);
    EXPECT_EQ(ours.penalty_area_cycles, 1);
    EXPECT_DOUBLE_EQ(ours.own_third, 0.5);
    EXPECT_DOUBLE_EQ(ours.goal_side, (1 + 2) / 2.0);
    EXPECT_DOUBLE_EQ(ours.in_penalty_area, 2.0);
    EXPECT_DOUBLE_EQ(ours.pressure, 0.5);
    EXPECT_DOUBLE_EQ(ours.free_attackers, (2 + 1) / 2.0);
    EXPECT_EQ(ours.tackles, 2);
    EXPECT_EQ(ours.fouls, 0);
    EXPECT_EQ(ours.near_ball_before_goal, (std::vector<int>{1, -1}));
    // Right: cycle 5 only.
    EXPECT_EQ(theirs.own_third_cycles, 1);
    EXPECT_EQ(theirs.penalty_area_cycles, 1);
    EXPECT_DOUBLE_EQ(theirs.own_third, 0.25);
    EXPECT_DOUBLE_EQ(theirs.goal_side, 1.0);
    EXPECT_DOUBLE_EQ(theirs.in_penalty_area, 2.0);
    EXPECT_DOUBLE_EQ(theirs.pressure, 1.0);
    EXPECT_DOUBLE_EQ(theirs.free_attackers, 1.0);
    EXPECT_EQ(theirs.tackles, 1);
    EXPECT_EQ(theirs.fouls, 1);
    EXPECT_EQ(theirs.yellow_cards, 1);
    EXPECT_EQ(theirs.red_cards, 0);
    EXPECT_TRUE(theirs.near_ball_before_goal.empty());

    std::ostringstream text;
    print_match_report(r, text);
    EXPECT_NE(text.str().find("Ours                 50.0%       1.50     2.00     50.0%            1.50        2      0"),
              std::string::npos)
        << text.str();
    EXPECT_NE(text.str().find("Goals conceded by Ours, its field players within 10 m of the ball 10 cycles before "
                              "each: 1 - (mean 1.00)\n"),
              std::string::npos)
        << text.str();
}

// Without a cycle of play in a team's third its means are no figures: printed as "-".
TEST(DefenceFigures, NoBallInATeamsThird)
{
    Match_Record rec;
    rec.team_names = {"Ours", "Them"};
    rec.players = {player("L1", true), player("L2"), player("R1", true), player("R2")};
    rec.truth.push_back(cycle(1, "play_on", {0, 0}, {{"L1", {-50, 0}}, {"L2", {-1, 0}}, {"R1", {50, 0}}, {"R2", {1, 0}}}));
    const Match_Report r = analyse_match(rec);
    for (const Report_Defence& d : r.defence) {
        EXPECT_EQ(d.own_third_cycles, 0);
        EXPECT_DOUBLE_EQ(d.goal_side, 0.0);
        EXPECT_DOUBLE_EQ(d.pressure, 0.0);
    }
    std::ostringstream text;
    print_match_report(r, text);
    EXPECT_NE(text.str().find("Ours                  0.0%          -        -         -               -        0"),
              std::string::npos)
        << text.str();
}

// The ball kicked along the x axis by the left team and back, lost, then carried and shot by the
// right team: left 2 at (0, 0) to left 3 at (12, 0) (12 m forward past right 2 at x = 5: a through
// pass), back to left 2 at (6, 0) (completed, backwards), to right 2 at (6, 6) (intercepted);
// right 2 to right 3 at (-35, 15) (41 m forward, but no left player stood between: no through
// pass), right 3 wide past the left post, right 2 on target.
Match_Record attack_record()
{
    Match_Record rec;
    rec.team_names = {"Ours", "Them"};
    rec.players = {player("L1", true), player("L2"), player("L3"), player("R1", true), player("R2"), player("R3")};
    const Positions at = {{"L1", {-50, 0}}, {"L2", {8, -20}}, {"L3", {12, -20}},
                          {"R1", {50, 0}},  {"R2", {5, 10}},  {"R3", {-30, 20}}};
    for (int t = 1; t <= 7; ++t) {  // 2 m a cycle forward
        rec.truth.push_back(cycle(t, "play_on", {2.0 * (t - 1), 0}, at, {t > 1 ? 2.0 : 0.0, 0}));
    }
    for (int t = 8; t <= 10; ++t) {  // back 2 m a cycle
        rec.truth.push_back(cycle(t, "play_on", {12 - 2.0 * (t - 7), 0}, at, {-2, 0}));
    }
    for (int t = 11; t <= 13; ++t) {  // sideways to right 2
        rec.truth.push_back(cycle(t, "play_on", {6, 2.0 * (t - 10)}, at, {0, 2}));
    }
    rec.truth.push_back(cycle(14, "play_on", {4, 6}, at, {-2, 0}));
    // Cycle 15 is missing: the ball's jump to cycle 16 counts for nobody.
    rec.truth.push_back(cycle(16, "play_on", {-35, 15}, at));
    // Heading across the goal line at y = 15, 23 m from the goal.
    rec.truth.push_back(cycle(17, "play_on", {-37, 15}, at, {-2, 0}));
    rec.truth.push_back(cycle(18, "play_on", {-40, 0}, at));
    rec.truth.push_back(cycle(19, "play_on", {-42, 0}, at, {-2.5, 0}));
    rec.touches = {{1, 0, 2, true}, {7, 0, 3, true}, {10, 0, 2, true}, {13, 1, 2, true}, {16, 1, 3, true}, {18, 1, 2, true}};
    return rec;
}

TEST(AttackFigures, HandMadeRecord)
{
    const Match_Report r = analyse_match(attack_record());
    const Report_Team& ours = r.teams[0];
    const Report_Team& theirs = r.teams[1];
    EXPECT_EQ(ours.passes_completed, 2);
    EXPECT_EQ(ours.passes_intercepted, 1);
    EXPECT_DOUBLE_EQ(ours.intercepted_share(), 1.0 / 3.0);
    EXPECT_EQ(r.attack[0].through_passes, 1);
    EXPECT_EQ(ours.shots, 0);
    EXPECT_EQ(r.attack[0].shots_wide, 0);
    // Six steps of 2 m forward after left 2's kick, three back after left 3's; the ball stood
    // still in x after left 2's second kick.
    EXPECT_DOUBLE_EQ(r.attack[0].forward_distance, 12.0 - 6.0);

    // Right 3's wide kick carried the ball to right 2 too: a completed pass, not forward enough.
    EXPECT_EQ(theirs.passes_completed, 2);
    EXPECT_EQ(theirs.passes_intercepted, 0);
    EXPECT_DOUBLE_EQ(theirs.intercepted_share(), 0.0);
    EXPECT_EQ(r.attack[1].through_passes, 0);
    EXPECT_EQ(theirs.shots, 1);
    EXPECT_EQ(r.attack[1].shots_wide, 1);
    // 2 m towards the left goal after each of its three kicks (cycles 13-14, 16-17, 18-19).
    EXPECT_DOUBLE_EQ(r.attack[1].forward_distance, 6.0);

    std::ostringstream text;
    print_match_report(r, text);
    EXPECT_NE(text.str().find("Ours                           1                0     0          6        33.3%\n"),
              std::string::npos)
        << text.str();
}

// A pass beyond the last opponent is no through pass (nobody passed), nor is one that gains
// exactly 10 m: the table of kick and reception points, with right 2 at x = 5.
TEST(AttackFigures, ThroughPassEdges)
{
    const struct {
        const char* name;
        Report_Point from, to;
        int through;
    } cases[] = {
        {"past right 2, 12 m", {0, 0}, {12, 0}, 1},
        {"past right 2, 10 m", {0, 0}, {10, 0}, 0},
        {"ahead of right 2 already", {6, 0}, {20, 0}, 0},
        {"right 2 level with the kick", {5, 0}, {20, 0}, 0},
        {"backwards past right 2", {12, 0}, {-12, 0}, 0},
    };
    for (const auto& c : cases) {
        Match_Record rec;
        rec.players = {player("L2"), player("L3"), player("R2")};
        const Positions at = {{"L2", {-20, -20}}, {"L3", {-20, 20}}, {"R2", {5, 10}}};
        rec.truth.push_back(cycle(1, "play_on", c.from, at));
        rec.truth.push_back(cycle(2, "play_on", c.to, at));
        rec.touches = {{1, 0, 2, true}, {2, 0, 3, true}};
        const Match_Report r = analyse_match(rec);
        EXPECT_EQ(r.teams[0].passes_completed, 1) << c.name;
        EXPECT_EQ(r.attack[0].through_passes, c.through) << c.name;
    }
}

// A session's tackles: the cycle's first body command, when it is a tackle (the protocol's
// sense_body has no tackle counter); a tackle after a dash in the same cycle is dropped, like any
// second body command.
TEST(DefenceFigures, TacklesOfASession)
{
    std::vector<Session_Entry> entries = {
        {0, false, "L2", "(init Ours (version 7.08))"},
        {1, true, "L2", "(init l 2 before_kick_off)"},
        {2, false, "R3", "(init Them (version 7.08))"},
        {3, true, "R3", "(init r 3 before_kick_off)"},
        {100, true, "L2", "(sense_body 1 (kick 0))"},
        {110, false, "L2", "(tackle 80)"},
        {120, false, "L2", "(tackle 80)"},  // a second body command in cycle 1
        {200, true, "L2", "(sense_body 2 (kick 0))"},
        {210, false, "L2", "(dash 50)(tackle 80)"},
        {300, true, "L2", "(sense_body 3 (kick 0))"},
        {310, false, "L2", "(turn_neck 10)(tackle 20)"},
        {300, true, "R3", "(sense_body 3 (kick 0))"},
        {310, false, "R3", "(dash 100)"},
        {320, false, "R3", "(tackle 100)"},
    };
    Session_Log log;
    for (const Session_Entry& e : entries) {
        log.add(e);
    }
    const Match_Record rec = session_record(log);
    std::map<std::string, std::pair<int, int>> tackles_and_body;
    for (const Match_Record::Player& p : rec.players) {
        tackles_and_body[p.tag] = {p.tackles, p.body_cycles};
    }
    EXPECT_EQ(tackles_and_body, (std::map<std::string, std::pair<int, int>>{{"L2", {2, 3}}, {"R3", {0, 1}}}));
    const Match_Report r = analyse_match(rec);
    EXPECT_EQ(r.defence[0].tackles, 2);
    EXPECT_EQ(r.defence[1].tackles, 0);
}

// The full match by today's rules ("Ours" on the left, 0 - 25) against the figures measured on
// it apart (ours / theirs): own third 48 % / 3.9 %, goal-side field players 0.36 / 2.05, field
// players in the own penalty area 0.21 / 4.0, pressure 22 % / 34 %, free attackers 0.54 / 0.32
// (tackles 0 / 5 there; the log's tackle counter rises 10 times, see below). Counts exactly.
TEST(DefenceFigures, FullMatchByTodaysRules)
{
    std::string text, error;
    ASSERT_TRUE(read_file_maybe_gzip(TODAYS_RULES, text, error)) << error;
    Game_Log log;
    ASSERT_TRUE(read_game_log(text, log, error)) << error;
    const Match_Record rec = game_log_record(log);
    const Match_Report r = analyse_match(rec);
    ASSERT_EQ(r.teams[0].name, "Ours");
    ASSERT_EQ(r.teams[1].score, 25);
    const Report_Defence& ours = r.defence[0];
    const Report_Defence& theirs = r.defence[1];
    // The report's values, to four digits (a margin of 0.0005: their rounding): 2425 cycles of
    // play with the ball in our third and 597 in our penalty area, 196 and 12 in theirs. Each lies
    // within 0.005 of the figure measured apart.
    EXPECT_EQ(ours.own_third_cycles, 2425);
    EXPECT_EQ(ours.penalty_area_cycles, 597);
    EXPECT_EQ(theirs.own_third_cycles, 196);
    EXPECT_EQ(theirs.penalty_area_cycles, 12);
    const struct {
        const char* name;
        double value, report, apart;
    } figures[] = {
        {"own third, ours", ours.own_third, 0.4831, 0.48},
        {"own third, theirs", theirs.own_third, 0.0390, 0.039},
        {"goal-side, ours", ours.goal_side, 0.3616, 0.36},
        {"goal-side, theirs", theirs.goal_side, 2.0459, 2.05},
        {"in the penalty area, ours", ours.in_penalty_area, 0.2094, 0.21},
        {"in the penalty area, theirs", theirs.in_penalty_area, 4.0000, 4.0},
        {"pressure, ours", ours.pressure, 0.2210, 0.22},
        {"pressure, theirs", theirs.pressure, 0.3367, 0.34},
        {"free attackers, ours", ours.free_attackers, 0.5419, 0.54},
        {"free attackers, theirs", theirs.free_attackers, 0.3163, 0.32},
    };
    for (const auto& f : figures) {
        EXPECT_NEAR(f.value, f.report, 0.0005) << f.name;
        EXPECT_NEAR(f.value, f.apart, 0.005) << f.name;
    }
    // The tackle counter rises ten times, all of "Them": numbers 7 and 8 twice, 9 and 11 thrice.
    EXPECT_EQ(ours.tackles, 0);
    EXPECT_EQ(theirs.tackles, 10);
    std::map<std::string, int> tackles;
    for (const Match_Record::Player& p : rec.players) {
        if (p.tackles > 0) {
            tackles[p.tag] = p.tackles;
        }
    }
    EXPECT_EQ(tackles, (std::map<std::string, int>{{"R7", 2}, {"R8", 2}, {"R9", 3}, {"R11", 3}}));
    EXPECT_EQ(theirs.fouls, 5);
    EXPECT_EQ(theirs.yellow_cards, 2);
    EXPECT_EQ(ours.fouls + ours.yellow_cards + ours.red_cards + theirs.red_cards, 0);
    EXPECT_EQ(ours.near_ball_before_goal,
              (std::vector<int>{1, 1, 1, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 1, 0, 0, 2, 0, 0, 0, 1}));
    EXPECT_TRUE(theirs.near_ball_before_goal.empty());

    // Attack: counts exactly; forward distance (727.60 / 2183.05 m) within 0.01 m, its rounding.
    // No pass starts or ends in a tussle (both sides touching the ball in one cycle): tussles
    // counted as passes would make 26 through passes of "Them" and 59 completed passes of ours.
    EXPECT_EQ(r.attack[0].through_passes, 9);
    EXPECT_EQ(r.attack[1].through_passes, 24);
    EXPECT_EQ(r.teams[0].shots, 0);
    EXPECT_EQ(r.teams[1].shots, 38);
    EXPECT_EQ(r.attack[0].shots_wide, 0);
    EXPECT_EQ(r.attack[1].shots_wide, 24);
    EXPECT_NEAR(r.attack[0].forward_distance, 727.60, 0.01);
    EXPECT_NEAR(r.attack[1].forward_distance, 2183.05, 0.01);
    EXPECT_EQ(r.teams[0].passes_completed, 55);
    EXPECT_EQ(r.teams[0].passes_intercepted, 42);
}

}  // namespace
