// The match report against counts worked out from the recorded truth on their own: score and goals
// from the score in the full states, offside calls and set plays from their play modes, kicks from
// the ball's velocity, passes from those kicks, body commands from what each player sent, and the
// players' running and stamina; the SVG picture is well-formed XML with the expected elements.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "match_report/match_report.h"
#include "match_report/match_svg.h"
#include "support/child_process.h"
#include "support/replay_accuracy.h"

namespace {

const std::string PRACTICE = MIRL_TEST_DATA_DIR "/practice/three_a_side_match.tsv";
const std::string REAL = MIRL_TEST_DATA_DIR "/sessions/three_a_side.tsv";

// One cycle of the truth, read straight from the text with sscanf.
struct Plain_Cycle {
    int time = 0;
    std::string mode;
    int score[2] = {0, 0};
    double ball[4] = {0, 0, 0, 0};
    std::map<std::string, std::array<double, 3>> players;  // "l_2" -> x, y, stamina
};

std::vector<Plain_Cycle> plain_truth(const Session_Log& log)
{
    std::map<int, Plain_Cycle> cycles;
    for (const Session_Entry& e : log.entries()) {
        const std::string text = Session_Log::until_nul(e.text);
        Plain_Cycle c;
        char mode[64] = {};
        if (!e.from_server ||
            std::sscanf(text.c_str(), "(fullstate %d (pmode %63[a-z_])", &c.time, mode) != 2) {
            continue;
        }
        c.mode = mode;
        const char* s = std::strstr(text.c_str(), "(score ");
        const char* b = std::strstr(text.c_str(), "(ball ");
        if (s == nullptr || b == nullptr) {
            ADD_FAILURE() << text;
            continue;
        }
        std::sscanf(s, "(score %d %d)", &c.score[0], &c.score[1]);
        std::sscanf(b, "(ball %lf %lf %lf %lf)", &c.ball[0], &c.ball[1], &c.ball[2], &c.ball[3]);
        for (const char* p = std::strstr(b, " ("); p != nullptr; p = std::strstr(p + 1, " (")) {
            char side = 0;
            int n = 0;
            double v[9];
            if (std::sscanf(p, " (%c_%d %lf %lf %lf %lf %lf %lf %lf %lf %lf)", &side, &n, &v[0], &v[1], &v[2], &v[3],
                            &v[4], &v[5], &v[6], &v[7], &v[8]) == 11) {
                c.players[std::string(1, side) + "_" + std::to_string(n)] = {v[0], v[1], v[6]};
            }
        }
        cycles[c.time] = c;  // the last of the cycle
    }
    std::vector<Plain_Cycle> out;
    for (auto& [t, c] : cycles) {
        out.push_back(c);
    }
    return out;
}

std::string player_key(const Report_Player& p) { return std::string(p.side == 0 ? "l_" : "r_") + std::to_string(p.number); }

// Episodes of play modes in the truth: each (first cycle, mode) where the mode changes.
std::vector<std::pair<int, std::string>> mode_episodes(const std::vector<Plain_Cycle>& truth)
{
    std::vector<std::pair<int, std::string>> out;
    for (const Plain_Cycle& c : truth) {
        if (out.empty() || out.back().second != c.mode) {
            out.emplace_back(c.time, c.mode);
        }
    }
    return out;
}

struct Session_Case {
    const char* name;
    std::string path;
};

class MatchReportFigures : public ::testing::TestWithParam<Session_Case> {};

TEST_P(MatchReportFigures, AgreeWithTheTruth)
{
    const Session_Log log = Session_Log::read_file(GetParam().path, true);
    const Match_Report r = make_match_report(log);
    const std::vector<Plain_Cycle> truth = plain_truth(log);
    ASSERT_GT(truth.size(), 100u);
    std::map<int, const Plain_Cycle*> at;
    for (const Plain_Cycle& c : truth) {
        at[c.time] = &c;
    }
    EXPECT_EQ(r.first_cycle, truth.front().time);
    EXPECT_EQ(r.last_cycle, truth.back().time);
    EXPECT_EQ(r.ball_path.size(), truth.size());

    // Score and goals: every rise of the score in the truth is a goal of that side at that cycle.
    EXPECT_EQ(r.teams[0].score, truth.back().score[0]);
    EXPECT_EQ(r.teams[1].score, truth.back().score[1]);
    std::vector<std::pair<int, int>> rises;  // cycle, side
    for (std::size_t i = 1; i < truth.size(); ++i) {
        for (int side = 0; side < 2; ++side) {
            if (truth[i].score[side] > truth[i - 1].score[side]) {
                rises.emplace_back(truth[i].time, side);
            }
        }
    }
    ASSERT_EQ(r.goals.size(), rises.size());
    for (std::size_t i = 0; i < rises.size(); ++i) {
        EXPECT_EQ(r.goals[i].cycle, rises[i].first);
        EXPECT_EQ(r.goals[i].side, rises[i].second);
        EXPECT_EQ(r.goals[i].score[rises[i].second], at[rises[i].first]->score[rises[i].second]);
    }

    // Set plays: episodes of those play modes in the truth. A set play that is taken shows its mode
    // up to the cycle of the kick, and play_on in the next one.
    // The real server shows a goalkeeper's free kick as goalie_catch_ball_X until it is taken.
    std::vector<Plain_Cycle> modes = truth;
    for (Plain_Cycle& c : modes) {
        if (c.mode.rfind("goalie_catch_ball_", 0) == 0) {
            c.mode = "free_kick_" + c.mode.substr(18);
        }
        at[c.time] = &c;
    }
    const auto episodes = mode_episodes(modes);
    int offsides[2] = {0, 0};
    int set_plays = 0;
    for (const auto& [cycle, mode] : episodes) {
        (void)cycle;
        for (const char* p : {"kick_off_", "kick_in_", "free_kick_", "corner_kick_", "goal_kick_"}) {
            set_plays += mode.rfind(p, 0) == 0 ? 1 : 0;
        }
    }
    // The call comes when the player in the offside position plays the ball, so the truth (taken
    // at the step) shows the free kick for the other side from the next cycle on.
    for (const auto& [cycle, word] : r.referee) {
        if (word.rfind("offside_", 0) == 0) {
            ++offsides[word.back() == 'l' ? 0 : 1];
            ASSERT_TRUE(at.count(cycle + 1));
            EXPECT_EQ(at[cycle + 1]->mode, std::string("free_kick_") + (word.back() == 'l' ? 'r' : 'l')) << cycle;
        }
    }
    EXPECT_EQ(r.teams[0].offsides, offsides[0]);
    EXPECT_EQ(r.teams[1].offsides, offsides[1]);
    EXPECT_EQ(static_cast<int>(r.set_plays.size()), set_plays);
    EXPECT_EQ(r.teams[0].set_plays + r.teams[1].set_plays, set_plays);
    // A call made in a step shows in that cycle's truth, one made at a kick or catch in the next;
    // a set play taken shows until the cycle of its kick.
    for (const Report_Set_Play& s : r.set_plays) {
        const int last = s.cycle + s.cycles - (s.taken() ? 0 : 1);
        for (int t = s.cycle + 1; t <= last && at.count(t) != 0; ++t) {
            EXPECT_EQ(at[t]->mode, s.mode) << "cycle " << t;
        }
        if (s.taken() && at.count(s.cycle + s.cycles + 1) != 0) {
            EXPECT_EQ(at[s.cycle + s.cycles + 1]->mode, "play_on") << s.mode << " at " << s.cycle;
        }
    }

    // Kicks: each one changes the ball's velocity beyond its decay and noise, with the kicker in
    // reach; every such change with one player alone in reach (no collision) is a kick.
    const auto jump = [&at](int t) {
        if (at.count(t) == 0 || at.count(t + 1) == 0) {
            return false;
        }
        const Plain_Cycle& a = *at[t];
        const Plain_Cycle& b = *at[t + 1];
        const double dvx = b.ball[2] - 0.94 * a.ball[2], dvy = b.ball[3] - 0.94 * a.ball[3];
        // The ball's noise is at most 5 % of its speed; a kick of power 10 moves it by 0.2.
        return std::hypot(dvx, dvy) > 0.1 + 0.06 * std::hypot(a.ball[2], a.ball[3]);
    };
    std::set<std::pair<int, std::string>> kicks;
    for (const Report_Kick& k : r.kicks) {
        const std::string key = std::string(k.side == 0 ? "l_" : "r_") + std::to_string(k.number);
        kicks.insert({k.cycle, key});
        ASSERT_TRUE(at.count(k.cycle));
        const auto& p = at[k.cycle]->players.at(key);
        EXPECT_LE(std::hypot(p[0] - at[k.cycle]->ball[0], p[1] - at[k.cycle]->ball[1]), REPORT_KICKABLE);
    }
    int lone_kicks = 0;
    for (const Plain_Cycle& c : truth) {
        if (c.mode == "before_kick_off" || !jump(c.time)) {
            continue;
        }
        std::vector<std::string> in_reach;
        bool collision = false;
        for (const auto& [key, p] : c.players) {
            const double d = std::hypot(p[0] - c.ball[0], p[1] - c.ball[1]);
            in_reach.insert(in_reach.end(), d <= REPORT_KICKABLE ? 1 : 0, key);
            collision = collision || d < 0.385 + 0.05;
        }
        if (in_reach.size() == 1 && !collision) {
            ++lone_kicks;
            EXPECT_TRUE(kicks.count({c.time, in_reach.front()})) << "cycle " << c.time << " " << in_reach.front();
        }
    }
    EXPECT_GT(lone_kicks, 5);
    // Two kicks of one cycle (a tussle) may cancel out; a kick alone moves the ball.
    std::map<int, int> kicks_in_cycle;
    for (const Report_Kick& k : r.kicks) {
        ++kicks_in_cycle[k.cycle];
    }
    for (const Report_Kick& k : r.kicks) {
        EXPECT_TRUE(jump(k.cycle) || kicks_in_cycle[k.cycle] > 1) << "kick at " << k.cycle;
    }

    // Passes, from the kicks and the truth's ball: a kick (not a shot) carrying the ball at least
    // the shortest pass to another player's next touch, with play_on all the way, neither from nor
    // to a cycle in which both sides kicked.
    int completed[2] = {0, 0};
    int intercepted[2] = {0, 0};
    std::map<int, std::set<int>> sides_in_cycle;
    for (const Report_Kick& k : r.kicks) {
        sides_in_cycle[k.cycle].insert(k.side);
    }
    for (std::size_t i = 0; i + 1 < r.kicks.size(); ++i) {
        const Report_Kick& a = r.kicks[i];
        const Report_Kick& b = r.kicks[i + 1];
        if (sides_in_cycle[a.cycle].size() > 1 || sides_in_cycle[b.cycle].size() > 1) {
            continue;
        }
        bool stopped = false;
        for (int t = a.cycle + 1; t <= b.cycle; ++t) {
            stopped = stopped || at.count(t) == 0 || at[t]->mode != "play_on";
        }
        // Goalkeepers' catches stop play too (a free kick follows).
        if (a.shot || (a.side == b.side && a.number == b.number) || stopped ||
            std::hypot(b.from.x - a.from.x, b.from.y - a.from.y) < REPORT_SHORTEST_PASS) {
            continue;
        }
        ++(a.side == b.side ? completed : intercepted)[a.side];
    }
    for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(r.teams[side].passes_completed, completed[side]) << side;
        EXPECT_EQ(r.teams[side].passes_intercepted, intercepted[side]) << side;
    }

    // Players: the cycles in which each sent a body command, and its running and stamina.
    for (const Report_Player& p : r.players) {
        std::set<int> with_body;
        int cycle = -1;
        int sense_bodies = 0;
        for (const Session_Entry& e : log.of_player(p.tag)) {
            const std::string text = Session_Log::until_nul(e.text);
            if (e.from_server && !e.truth && std::sscanf(text.c_str(), "(sense_body %d", &cycle) == 1) {
                ++sense_bodies;
                continue;
            }
            if (!e.from_server) {
                for (const char* v : {"(dash ", "(turn ", "(kick ", "(move ", "(catch "}) {
                    if (text.find(v) != std::string::npos) {
                        with_body.insert(sense_bodies);
                    }
                }
            }
        }
        EXPECT_EQ(p.cycles, sense_bodies) << p.tag;
        EXPECT_EQ(p.body_cycles, static_cast<int>(with_body.size())) << p.tag;
        const auto& last = truth.back().players.at(player_key(p));
        EXPECT_EQ(p.stamina, last[2]) << p.tag;
        EXPECT_NEAR(p.final_pos.x, last[0], 1e-9) << p.tag;
        EXPECT_NEAR(p.final_pos.y, last[1], 1e-9) << p.tag;
        double run = 0.0;
        double sx = 0.0;
        for (std::size_t i = 0; i < truth.size(); ++i) {
            const auto& q = truth[i].players.at(player_key(p));
            sx += q[0];
            if (i > 0) {
                const auto& o = truth[i - 1].players.at(player_key(p));
                const double step = std::hypot(q[0] - o[0], q[1] - o[1]);
                run += step <= REPORT_LONGEST_STEP ? step : 0.0;
            }
        }
        EXPECT_NEAR(p.distance, run, 1e-6) << p.tag;
        EXPECT_NEAR(p.mean_pos.x, sx / static_cast<double>(truth.size()), 1e-6) << p.tag;
        EXPECT_GT(p.distance, 5.0) << p.tag;
    }
}

INSTANTIATE_TEST_SUITE_P(Sessions, MatchReportFigures,
                         ::testing::Values(Session_Case{"practice", PRACTICE}, Session_Case{"real", REAL}),
                         [](const auto& info) { return std::string(info.param.name); });

// What each recorded session holds, as worked out from its truth and referee words by hand.
TEST(MatchReport, KnownFiguresOfTheRecordedSessions)
{
    const Match_Report practice = make_match_report(Session_Log::read_file(PRACTICE, true));
    EXPECT_EQ(practice.teams[0].name, "Blue");
    EXPECT_EQ(practice.teams[1].name, "Gold");
    ASSERT_EQ(practice.goals.size(), 2u);
    EXPECT_EQ(practice.goals[0].cycle, 50);
    EXPECT_EQ(practice.goals[0].scorer_side, 0);
    EXPECT_EQ(practice.goals[0].scorer_number, 2);
    EXPECT_EQ(practice.goals[1].cycle, 219);
    EXPECT_EQ(practice.goals[1].scorer_side, 1);
    EXPECT_EQ(practice.goals[1].scorer_number, 3);
    EXPECT_EQ(practice.teams[0].offsides, 2);
    EXPECT_EQ(practice.shots(), 2);
    for (const Report_Kick& k : practice.kicks) {
        EXPECT_EQ(k.goal, k.shot) << k.cycle;  // both shots went in
    }
    ASSERT_EQ(practice.players.size(), 6u);
    EXPECT_TRUE(practice.players[0].goalie);
    EXPECT_FALSE(practice.players[1].goalie);

    const Match_Report real = make_match_report(Session_Log::read_file(REAL, true));
    EXPECT_EQ(real.drop_balls, 1);  // nobody kicked off within 100 cycles
    ASSERT_FALSE(real.set_plays.empty());
    EXPECT_EQ(real.set_plays[0].mode, "kick_off_l");
    EXPECT_EQ(real.set_plays[0].cycles, 100);
    EXPECT_EQ(real.set_plays[0].ended, "drop_ball");
    EXPECT_EQ(real.teams[0].passes_completed + real.teams[1].passes_completed, 3);

    // The types the players heard at the kick-off: goalkeepers 0, numbers 2 and 3 types 1 and 2; a
    // session without announcements (the practice one, recorded before the field gave types) keeps
    // everybody at type 0.
    ASSERT_EQ(real.players.size(), 6u);
    for (const Report_Player& p : real.players) {
        EXPECT_EQ(p.type, p.number - 1) << p.tag;
    }
    for (const Report_Player& p : practice.players) {
        EXPECT_EQ(p.type, 0) << p.tag;
    }
}

// Stamina at the end of each half of the practice session (half time at 150, end at 300): the
// truth's last cycle before the half-time call, and the last of the match; the session holds no
// capacity. Thirds and possession are shares of the cycles of play.
TEST(MatchReport, StaminaAtTheEndOfEachHalfOfASession)
{
    const Session_Log log = Session_Log::read_file(PRACTICE, true);
    const Match_Report r = make_match_report(log);
    const std::vector<Plain_Cycle> truth = plain_truth(log);
    const Plain_Cycle* half1 = nullptr;
    for (const Plain_Cycle& c : truth) {
        if (c.time < 150) {
            half1 = &c;
        }
    }
    ASSERT_NE(half1, nullptr);
    ASSERT_EQ(truth.back().time, 300);
    ASSERT_EQ(r.players.size(), 6u);
    for (const Report_Player& p : r.players) {
        EXPECT_EQ(p.half_stamina[0], half1->players.at(player_key(p))[2]) << p.tag;
        EXPECT_EQ(p.half_stamina[1], truth.back().players.at(player_key(p))[2]) << p.tag;
        EXPECT_EQ(p.half_capacity[0], -1.0);
        EXPECT_EQ(p.half_capacity[1], -1.0);
    }
    std::array<int, 3> thirds{0, 0, 0};
    int play = 0;
    for (const Plain_Cycle& c : truth) {
        if (c.mode == "play_on") {
            ++play;
            ++thirds[c.ball[0] < -17.5 ? 0 : c.ball[0] > 17.5 ? 2 : 1];
        }
    }
    ASSERT_GT(play, 0);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(r.thirds[k], static_cast<double>(thirds[k]) / play) << k;
    }
    EXPECT_NEAR(r.teams[0].possession + r.teams[1].possession, 1.0, 1e-9);
    EXPECT_EQ(r.calls, (std::map<std::string, int>{{"offside_l", 2}}));
}

// Reading the truth from "truth" lines (the practice field without --fullstate) gives the same
// report as reading it from full-state messages.
TEST(MatchReport, TruthLinesReadLikeFullStateMessages)
{
    const Session_Log log = Session_Log::read_file(PRACTICE, true);
    Session_Log as_truth;
    for (Session_Entry e : log.entries()) {
        e.truth = e.from_server && e.text.rfind("(fullstate ", 0) == 0;
        as_truth.add(e);
    }
    std::ostringstream a, b;
    print_match_report(make_match_report(log), a);
    print_match_report(make_match_report(as_truth), b);
    EXPECT_EQ(a.str(), b.str());
    EXPECT_TRUE(make_match_report(Session_Log::read_file(PRACTICE, false)).ball_path.size() > 0);
}

// A session without any full state gives an empty report, not a crash.
TEST(MatchReport, SessionWithoutTruth)
{
    std::istringstream in("0\tsend\tL1\t(init A (version 7.08))\n1\trecv\tL1\t(init l 1 before_kick_off)\\0\n");
    const Match_Report r = make_match_report(Session_Log::read(in));
    EXPECT_TRUE(r.ball_path.empty());
    ASSERT_EQ(r.players.size(), 1u);
    EXPECT_EQ(r.players[0].truth_cycles, 0);
    std::ostringstream out;
    print_match_report(r, out);
    EXPECT_NE(out.str().find("Score: A 0 - 0 (right)"), std::string::npos) << out.str();
}

// Belief errors of a replayed player: one judged record per decision cycle with a truth.
TEST(MatchReport, BeliefErrorsOfAReplay)
{
    std::map<std::string, std::string> records;
    for (const char* tag : {"L2", "R2"}) {
        Child_Process replay(program_path("mirl_replay"), {"--without-fullstate", REAL, tag});
        ASSERT_TRUE(replay.wait(60000));
        ASSERT_EQ(replay.exit_status(), 0) << replay.err();
        records[tag] = replay.out();
    }
    const Match_Report r = make_match_report(Session_Log::read_file(REAL, true), records);
    int judged = 0;
    for (const Report_Player& p : r.players) {
        if (records.count(p.tag) == 0) {
            EXPECT_FALSE(p.beliefs.has_value());
            continue;
        }
        ASSERT_TRUE(p.beliefs.has_value());
        judged += p.beliefs->records;
        // The replay tool's own test bounds (self median 0.35 m, body median 0.45 degree, ball
        // median 0.6 m); a frame error (the right side's truth not turned) would give tens of metres.
        EXPECT_LT(p.beliefs->self_median, 0.35);
        EXPECT_LT(p.beliefs->body_median, 0.45);
        EXPECT_GT(p.beliefs->ball_records, 50);
        EXPECT_LT(p.beliefs->ball_median, 0.6);
    }
    // One judged record per decision cycle with a truth, against the decisions counted from the
    // recording without the player's code: measured 825 of 840 (the decisions without a full
    // state of their cycle are not judged); the margin allows 25 such.
    const Session_Log log = Session_Log::read_file(REAL);
    const int decisions =
        recorded_decision_count(log, "L2", false, false) + recorded_decision_count(log, "R2", false, false);
    EXPECT_LE(judged, decisions);
    EXPECT_GE(judged, decisions - 25);
}

// A minimal well-formedness check: every tag closes in order, attributes are quoted, and there
// is one root element.
bool well_formed(const std::string& xml, std::map<std::string, int>& counts, std::string& error)
{
    std::vector<std::string> open;
    std::size_t i = xml.rfind("?>", 200) == std::string::npos ? 0 : xml.find("?>") + 2;
    int roots = 0;
    while ((i = xml.find('<', i)) != std::string::npos) {
        const std::size_t end = xml.find('>', i);
        if (end == std::string::npos) {
            error = "unclosed tag";
            return false;
        }
        std::string tag = xml.substr(i + 1, end - i - 1);
        i = end + 1;
        if (tag.rfind("/", 0) == 0) {
            if (open.empty() || open.back() != tag.substr(1)) {
                error = "unbalanced </" + tag.substr(1) + ">";
                return false;
            }
            open.pop_back();
            continue;
        }
        const bool empty = !tag.empty() && tag.back() == '/';
        const std::string name = tag.substr(0, tag.find_first_of(" /"));
        if (std::count(tag.begin(), tag.end(), '"') % 2 != 0 || name.empty()) {
            error = "bad tag <" + tag + ">";
            return false;
        }
        roots += open.empty() ? 1 : 0;
        ++counts[name];
        const std::size_t cls = tag.find("class=\"");
        if (cls != std::string::npos) {
            ++counts[name + "." + tag.substr(cls + 7, tag.find('"', cls + 7) - cls - 7)];
        }
        if (!empty) {
            open.push_back(name);
        }
    }
    if (!open.empty() || roots != 1) {
        error = "unclosed elements or several roots";
        return false;
    }
    return xml.find('&') == std::string::npos || xml.find("& ") == std::string::npos;
}

TEST(MatchSvg, WellFormedWithTheExpectedElements)
{
    const Match_Report r = make_match_report(Session_Log::read_file(PRACTICE, true));
    const std::string svg = match_svg(r);
    std::map<std::string, int> counts;
    std::string error;
    ASSERT_TRUE(well_formed(svg, counts, error)) << error;
    EXPECT_EQ(counts["svg"], 1);
    EXPECT_EQ(counts["circle.final"], 6);
    EXPECT_EQ(counts["circle.mean"], 6);
    EXPECT_EQ(counts["line.goal"], 2);
    EXPECT_EQ(counts["circle.goal-mark"], 2);
    EXPECT_EQ(counts["line.shot"], 0);
    EXPECT_GE(counts["polyline"], 30);  // the ball's path in pieces coloured by time
    EXPECT_EQ(counts["text"], 6 + 2);   // numbers and the legend
    EXPECT_NE(svg.find("<title>Blue 1 - 1 Gold</title>"), std::string::npos);

    Match_Report odd = r;
    odd.teams[0].name = "A<&>\"B";
    ASSERT_TRUE(well_formed(match_svg(odd), counts, error)) << error;
    EXPECT_NE(match_svg(odd).find("A&lt;&amp;&gt;&quot;B"), std::string::npos);
}

TEST(MirlReport, CommandLine)
{
    const std::string svg = ::testing::TempDir() + "mirl_report_test.svg";
    Child_Process ok(program_path("mirl_report"), {PRACTICE, "--svg", svg});
    ASSERT_TRUE(ok.wait(60000));
    EXPECT_EQ(ok.exit_status(), 0) << ok.err();
    EXPECT_NE(ok.out().find("Score: Blue 1 - 1 Gold\n"), std::string::npos) << ok.out();
    EXPECT_NE(ok.out().find("cycle    50  Blue 1 - 0 Gold, scored by Blue 2\n"), std::string::npos) << ok.out();
    EXPECT_NE(ok.out().find("picture: " + svg), std::string::npos);
    std::FILE* f = std::fopen(svg.c_str(), "r");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    std::remove(svg.c_str());

    const struct {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{}, 1, "usage: mirl_report"},
        {{"--bogus"}, 1, "bad or incomplete option --bogus"},
        {{PRACTICE, "--svg"}, 1, "bad or incomplete option --svg"},
        {{MIRL_TEST_DATA_DIR "/no_such.tsv"}, 1, "cannot read"},
        {{MIRL_TEST_DATA_DIR "/sessions/README.md"}, 2, "holds no full state"},
    };
    for (const auto& c : cases) {
        Child_Process p(program_path("mirl_report"), c.args);
        ASSERT_TRUE(p.wait(60000));
        EXPECT_EQ(p.exit_status(), c.status) << c.message;
        EXPECT_NE(p.err().find(c.message), std::string::npos) << p.err();
    }
}

}  // namespace

namespace {

// A record of 40 cycles of play with the ball rolling along the x axis and these touches (cycle,
// side, number), listed in each cycle left side first as a game log lists them; `mirrored` swaps
// the sides and turns the ball about the centre spot.
Match_Record rolling_ball_record(const std::vector<std::array<int, 3>>& touches, bool mirrored)
{
    Match_Record rec;
    rec.team_names = {"A", "B"};
    for (int t = 0; t < 40; ++t) {
        Truth_Cycle c;
        c.time = t;
        c.mode = "play_on";
        c.ball = {mirrored ? -0.8 * t : 0.8 * t, 0.0};
        rec.truth.push_back(c);
    }
    for (const auto& [cycle, side, number] : touches) {
        rec.touches.push_back({cycle, mirrored ? 1 - side : side, number, true});
    }
    std::stable_sort(rec.touches.begin(), rec.touches.end(), [](const auto& a, const auto& b) {
        return a.cycle != b.cycle ? a.cycle < b.cycle : a.side < b.side;
    });
    return rec;
}

}  // namespace

// A tussle (players of both sides touching the ball in one cycle) leaves the ball to neither side
// until the next touch, and neither starts nor ends a pass: the record lists the tussle's touches
// left side first, and taking that order gave every tussle to the right side (in matches of one
// program against itself the right side had 55 % of the possession and a third more passes). The
// same play mirrored gives the mirrored figures.
TEST(MatchReport, TussleIsNeitherSidesBall)
{
    // Left 2 passes to left 3, who meets right 5 in a tussle; then right 6 plays the ball.
    const std::vector<std::array<int, 3>> touches = {{2, 0, 2}, {10, 0, 3}, {20, 0, 4}, {20, 1, 5}, {30, 1, 6}};
    for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored ? "mirrored" : "as played");
        const Match_Report r = analyse_match(rolling_ball_record(touches, mirrored));
        const std::size_t first = mirrored ? 1 : 0;   // the side of left 2 and left 3
        const std::size_t second = 1 - first;
        // Cycles 3..20 after a touch of the first side, 21..30 after the tussle, 31..39 after right 6.
        EXPECT_DOUBLE_EQ(r.teams[first].possession, 18.0 / 27.0);
        EXPECT_DOUBLE_EQ(r.teams[second].possession, 9.0 / 27.0);
        EXPECT_EQ(r.teams[first].passes_completed, 1);
        EXPECT_EQ(r.teams[first].passes_intercepted, 0);
        EXPECT_EQ(r.teams[second].passes_completed, 0);
        EXPECT_EQ(r.teams[second].passes_intercepted, 0);
    }
}
