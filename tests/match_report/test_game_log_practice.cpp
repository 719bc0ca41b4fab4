// A short practice match of two scripted teams of three, recorded by the practice field both as a
// session (--record) and as a game log (--game-log): the two reports give the same figures, but
// for what happened before the game log's first show (the first step after the kick-off call).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <cstdio>
#include <string>

#include "match_report/game_log.h"
#include "match_report/match_report.h"
#include "session_log/session_log.h"
#include "support/child_process.h"

namespace {

// The referee words that a session hears but a game log (play modes only) does not hold, and the
// play mode the game log has in their place.
std::string as_play_mode(const std::string& word)
{
    if (word == "time_up") {
        return "time_over";
    }
    if (word == "half_time") {
        return "before_kick_off";
    }
    return word;
}

TEST(GameLogOfAPracticeMatch, SameReportAsTheSession)
{
    const std::string base = ::testing::TempDir() + "mirl_practice_" + std::to_string(::getpid());
    const std::string session = base + ".tsv";
    const std::string game_log = base + ".rcg.gz";
    // 300 cycles with a half time at 150, in the synchronous mode: a few seconds, and the same
    // match at every run (seed 1 has a goal). The scripted players were made for
    // the default body (they kick within 1 m of the ball): everybody keeps type 0.
    Child_Process match("/usr/bin/python3",
                        {MIRL_TEST_DATA_DIR "/practice/record_practice_session.py", program_path("practice_server"),
                         session, "--game-log", game_log, "--synch", "--seed", "1", "--allow-mult-default-type"});
    ASSERT_TRUE(match.wait(120000));
    ASSERT_EQ(match.exit_status(), 0) << match.err();

    const Match_Report a = make_match_report(Session_Log::read_file(session, true));
    std::string text, error;
    ASSERT_TRUE(read_file_maybe_gzip(game_log, text, error)) << error;
    Game_Log log;
    ASSERT_TRUE(read_game_log(text, log, error)) << error;
    // As the real server's: the first show follows the first play mode, and every show lists all
    // 22 players (those not on the field with state 0).
    const std::size_t first_show = text.find("\n(show ");
    ASSERT_NE(first_show, std::string::npos);
    EXPECT_EQ(text.find("\n(show 1 "), first_show);
    EXPECT_LT(text.find("\n(playmode 1 "), first_show);
    for (std::size_t at = first_show; at != std::string::npos; at = text.find("\n(show ", at + 1)) {
        const std::string line = text.substr(at + 1, text.find('\n', at + 1) - at - 1);
        int players = 0;
        int absent = 0;
        for (std::size_t k = line.find(" ((l "); k != std::string::npos; k = line.find(" ((", k + 1)) {
            if (line.compare(k, 5, " ((l ") == 0 || line.compare(k, 5, " ((r ") == 0) {
                ++players;
                absent += line.find(") 0 0x0 ", k) == line.find(')', k) ? 1 : 0;
            }
        }
        ASSERT_EQ(players, 22) << line.substr(0, 80);
        ASSERT_EQ(absent, 16) << line.substr(0, 80);
    }
    const Match_Report b = analyse_match(game_log_record(log));
    std::remove(session.c_str());
    std::remove(game_log.c_str());

    // The game log begins with the first step after the first kick-off call, as the real server's
    // does (the scripted kick-off taker waits for that step: a kick in cycle 0 would be in the
    // session only); the session begins before it.
    EXPECT_EQ(a.first_cycle, 0);
    EXPECT_EQ(b.first_cycle, 1);
    EXPECT_EQ(b.last_cycle, a.last_cycle);
    ASSERT_FALSE(a.goals.empty());  // the scripted teams score: the comparison has goals to compare
    ASSERT_EQ(b.goals.size(), a.goals.size());
    for (std::size_t i = 0; i < a.goals.size(); ++i) {
        EXPECT_EQ(b.goals[i].cycle, a.goals[i].cycle);
        EXPECT_EQ(b.goals[i].score, a.goals[i].score);
        EXPECT_EQ(b.goals[i].scorer_side, a.goals[i].scorer_side);
        EXPECT_EQ(b.goals[i].scorer_number, a.goals[i].scorer_number);
    }
    // Two kicks of one cycle: neither source knows the order in which the field carried them
    // out, so both lists are compared in the order of cycle, side and number.
    const auto by_cycle = [](std::vector<Report_Kick> kicks) {
        std::stable_sort(kicks.begin(), kicks.end(), [](const Report_Kick& x, const Report_Kick& y) {
            return std::tie(x.cycle, x.side, x.number) < std::tie(y.cycle, y.side, y.number);
        });
        return kicks;
    };
    const std::vector<Report_Kick> ka = by_cycle(a.kicks);
    const std::vector<Report_Kick> kb = by_cycle(b.kicks);
    const auto listed = [](const std::vector<Report_Kick>& kicks) {
        std::string out;
        for (const Report_Kick& k : kicks) {
            out += " " + std::to_string(k.cycle) + (k.side == 0 ? "l" : "r") + std::to_string(k.number);
        }
        return out;
    };
    ASSERT_EQ(kb.size(), ka.size()) << "log:" << listed(kb) << "\nsession:" << listed(ka);
    for (std::size_t i = 0; i < ka.size(); ++i) {
        EXPECT_EQ(kb[i].cycle, ka[i].cycle) << i;
        EXPECT_EQ(kb[i].side, ka[i].side) << i;
        EXPECT_EQ(kb[i].number, ka[i].number) << i;
        EXPECT_EQ(kb[i].shot, ka[i].shot) << i;
    }
    for (std::size_t side = 0; side < 2; ++side) {
        const Report_Team& x = a.teams[side];
        const Report_Team& y = b.teams[side];
        EXPECT_EQ(y.name, x.name);
        EXPECT_EQ(y.score, x.score);
        EXPECT_EQ(y.shots, x.shots);
        EXPECT_EQ(y.passes_completed, x.passes_completed);
        EXPECT_EQ(y.passes_intercepted, x.passes_intercepted);
        EXPECT_EQ(y.offsides, x.offsides);
        EXPECT_EQ(y.set_plays, x.set_plays);
        EXPECT_EQ(y.set_plays_taken, x.set_plays_taken);
        EXPECT_EQ(y.catches, x.catches);
        // The session's truth holds the cycles before the log's first show too. Measured: 0.015
        // apart; 0.02 allowed.
        EXPECT_NEAR(y.possession, x.possession, 0.02);
    }
    EXPECT_EQ(b.thirds, a.thirds);
    EXPECT_EQ(b.calls, a.calls);
    ASSERT_EQ(b.set_plays.size(), a.set_plays.size());
    for (std::size_t i = 0; i < a.set_plays.size(); ++i) {
        // The first kick-off is called in cycle 0, before the log's first show.
        const int before_log = i == 0 ? 1 : 0;
        EXPECT_EQ(b.set_plays[i].cycle, a.set_plays[i].cycle + before_log);
        EXPECT_EQ(b.set_plays[i].mode, a.set_plays[i].mode);
        EXPECT_EQ(b.set_plays[i].cycles, a.set_plays[i].cycles - before_log);
        EXPECT_EQ(b.set_plays[i].ended, as_play_mode(a.set_plays[i].ended));
    }
    ASSERT_EQ(b.players.size(), a.players.size());
    for (std::size_t i = 0; i < a.players.size(); ++i) {
        const Report_Player& x = a.players[i];
        const Report_Player& y = b.players[i];
        EXPECT_EQ(y.tag, x.tag);
        EXPECT_EQ(y.goalie, x.goalie);
        // Every player played from the first kick-off on; the session counts the steps before it too.
        EXPECT_EQ(y.cycles, b.players[0].cycles) << x.tag;
        EXPECT_LE(y.cycles, x.cycles) << x.tag;
        // A kick the field refuses (an offside attempt, the ball just out of reach) takes the body
        // flag without raising a counter: the session sees the command, the log cannot; nor does
        // the log hold the moves before the kick-off. Measured: at most one of each per player;
        // three allowed.
        EXPECT_LE(y.body_cycles, x.body_cycles) << x.tag;
        EXPECT_GE(y.body_cycles, x.body_cycles - 3) << x.tag;
        // The log writes positions to 0.1 mm: a few hundred steps move the sum by at most
        // 300 x 1.5e-4 m.
        EXPECT_NEAR(y.distance, x.distance, 0.05) << x.tag;
        // The session's truth is the full state, which gives stamina as a whole number; the log
        // keeps its fraction (a dash of the extra stamina or a clamped recovery leaves one).
        EXPECT_NEAR(y.stamina, x.stamina, 0.5) << x.tag;
        for (std::size_t h = 0; h < 2; ++h) {
            EXPECT_NEAR(y.half_stamina[h], x.half_stamina[h], 0.5) << x.tag;
            // The session does not hold the capacity; the log does, for both halves.
            EXPECT_EQ(x.half_capacity[h], -1.0);
            EXPECT_GE(y.half_capacity[h], 0.0);
        }
    }
}

}  // namespace
