// The replay tool: its command line, one belief record per decision cycle of the recorded player,
// and the accuracy of those records against the recorded truth.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/replay_accuracy.h"

namespace {

const std::string DATA = MIRL_TEST_DATA_DIR "/sessions/";

struct Replay_Run {
    int status = -1;
    std::string out;
    std::string err;
};

Replay_Run run_replay(const std::vector<std::string>& args)
{
    Child_Process p(program_path("mirl_replay"), args);
    Replay_Run r;
    if (p.wait(60000)) {
        r.status = p.exit_status();
    }
    r.out = p.out();
    r.err = p.err();
    return r;
}

int line_count(const std::string& text)
{
    int n = 0;
    for (char c : text) {
        n += c == '\n' ? 1 : 0;
    }
    return n;
}

TEST(MirlReplay, CommandLine)
{
    const struct {
        std::vector<std::string> args;
        int status;
        const char* message;  // part of what goes to standard error
    } cases[] = {
        {{"--help"}, 0, "Usage: mirl_replay [--without-fullstate] [--true-view] [-t TEAM] [-g] SESSION_FILE PLAYER_TAG"},
        {{}, 1, "Usage: mirl_replay"},
        {{DATA + "two_a_side.tsv"}, 1, "Usage: mirl_replay"},
        {{"--bogus", DATA + "two_a_side.tsv", "L1"}, 1, "unknown option --bogus"},
        {{"-t"}, 1, "missing team name"},
        {{"--without-fullstate", "--true-view", DATA + "two_a_side.tsv", "L1"}, 1, "needs the full-state"},
        {{DATA + "no_such_file.tsv", "L1"}, 1, "cannot read"},
        {{DATA + "two_a_side.tsv", "L9"}, 1, "no registration reply for player L9"},
    };
    for (const auto& c : cases) {
        const Replay_Run r = run_replay(c.args);
        EXPECT_EQ(r.status, c.status) << testing::PrintToString(c.args);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << testing::PrintToString(c.args);
    }
}

struct Player {
    const char* file;
    const char* tag;
};

class MirlReplayPlayer : public testing::TestWithParam<Player> {};

// Without the full-state messages, the records are the player's own belief: one per decision
// cycle (as many as the recording gives, counted without the player's code), each readable, and
// as accurate as measured.
TEST_P(MirlReplayPlayer, OneReadableRecordPerDecisionAndAccurateBeliefs)
{
    const Player p = GetParam();
    const Replay_Run r = run_replay({"--without-fullstate", DATA + p.file, p.tag});
    ASSERT_EQ(r.status, 0) << r.err;
    // Only texts without a parser are reported.
    std::istringstream err(r.err);
    std::string line;
    while (std::getline(err, line)) {
        EXPECT_EQ(line.rfind("Unknown format: [", 0), 0u) << line;
    }

    const Session_Log log = Session_Log::read_file(DATA + p.file);
    const int decisions = recorded_decision_count(log, p.tag, false, false);
    EXPECT_EQ(line_count(r.out), decisions);

    const Replay_Accuracy a = judge_replay(r.out, recorded_truth(log, p.tag));
    EXPECT_EQ(a.unreadable, 0);
    EXPECT_EQ(a.records, decisions);
    std::printf("[%s %s] %d records; self position median %.3f m p95 %.3f m; body direction median %.3f deg "
                "p95 %.3f deg; ball (seen) n=%d median %.3f m p95 %.3f m\n",
                p.file, p.tag, a.records, a.self_position.median, a.self_position.p95, a.body_direction.median,
                a.body_direction.p95, a.ball_position.count, a.ball_position.median, a.ball_position.p95);
    ASSERT_GT(a.judged, 100);
    // Each bound sits about 15 % above the largest figure measured over the ten recorded players
    // (the replay is deterministic); the self position's p95 is not bounded: it stands still
    // between sights that give no distances, so its tail runs from 0.3 m to 39 m by player.
    EXPECT_LT(a.self_position.median, 0.35);   // largest 0.298 m (three_a_side R3)
    EXPECT_LT(a.body_direction.median, 0.45);  // largest 0.384 deg (three_a_side R3)
    EXPECT_LT(a.body_direction.p95, 1.4);      // largest 1.215 deg (three_a_side L3)
    if (a.ball_position.count > 20) {
        EXPECT_LT(a.ball_position.median, 0.6);  // largest 0.528 m (three_a_side L1)
        EXPECT_LT(a.ball_position.p95, 2.5);     // largest 2.178 m (three_a_side L1)
    }
}

// With the full-state messages and true view, every record is the truth.
TEST_P(MirlReplayPlayer, TrueViewRecordsAreTheTruth)
{
    const Player p = GetParam();
    const Replay_Run r = run_replay({"--true-view", DATA + p.file, p.tag});
    ASSERT_EQ(r.status, 0) << r.err;
    const Session_Log log = Session_Log::read_file(DATA + p.file);
    EXPECT_EQ(line_count(r.out), recorded_decision_count(log, p.tag, true, true));
    const Replay_Accuracy a = judge_replay(r.out, recorded_truth(log, p.tag));
    ASSERT_GT(a.judged, 100);
    // The records carry six significant digits.
    EXPECT_LT(a.self_position.p95, 1e-3);
    EXPECT_LT(a.body_direction.p95, 1e-3);
    EXPECT_LT(a.ball_position.p95, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(RecordedSessions, MirlReplayPlayer,
                         testing::Values(Player{"two_a_side.tsv", "L1"}, Player{"two_a_side.tsv", "L2"},
                                         Player{"two_a_side.tsv", "R1"}, Player{"two_a_side.tsv", "R2"},
                                         Player{"three_a_side.tsv", "L1"}, Player{"three_a_side.tsv", "L2"},
                                         Player{"three_a_side.tsv", "L3"}, Player{"three_a_side.tsv", "R1"},
                                         Player{"three_a_side.tsv", "R2"}, Player{"three_a_side.tsv", "R3"}),
                         [](const testing::TestParamInfo<Player>& info) {
                             return std::string(info.param.file).substr(0, std::string(info.param.file).find('.')) +
                                    "_" + info.param.tag;
                         });

}  // namespace
