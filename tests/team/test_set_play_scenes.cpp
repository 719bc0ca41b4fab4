// Each set play of ours on the practice field without noise, three of our players and one
// opponent running the team behaviour: the set play is taken, the taker's kicks before anybody
// else touches the ball are one compound kick (no dash between them), and the referee never calls
// a free_kick_fault. The kick-off is passed to a team-mate.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "match_report/match_report.h"
#include "session_log/session_log.h"
#include "support/practice_field.h"

namespace {

// Short cycles keep the suite quick; without noise the field is exact whatever the step.
constexpr int step_ms = 40;

struct Scene_Case {
    const char* mode;  // the scene's play mode
    const char* scene;
    bool pass_to_mate;  // the next touch after the taker's must be a team-mate's
};

const Scene_Case cases[] = {
    {"kick_off_l",
     "ball 0 0\nplayer l 1 -3 0 0\nplayer l 2 -12 -10 0\nplayer l 3 -12 10 0\nplayer r 1 10 0 180\n", true},
    {"kick_in_l",
     "ball 10 -34\nplayer l 1 8 -30 -90\nplayer l 2 20 -20 0\nplayer l 3 0 -15 0\nplayer r 1 25 -25 180\n", false},
    {"free_kick_l",
     "ball -20 10\nplayer l 1 -22 10 0\nplayer l 2 -10 15 0\nplayer l 3 -15 -5 0\nplayer r 1 -5 10 180\n", false},
    {"corner_kick_l",
     "ball 51.5 -33\nplayer l 1 48 -30 0\nplayer l 2 40 -10 0\nplayer l 3 35 5 0\nplayer r 1 50 -5 180\n", false},
    {"goal_kick_l",
     "ball -47 -9.16\nplayer l 1 -45 -12 0\nplayer l 2 -30 -20 0\nplayer l 3 -30 10 0\nplayer r 1 -20 0 180\n",
     false},
};

// The cycles in which the player sent a dash (after that cycle's sense_body).
std::vector<int> dash_cycles(const Session_Log& log, const std::string& tag)
{
    std::vector<int> out;
    int cycle = -1;
    for (const Session_Entry& e : log.of_player(tag)) {
        const std::string text = Session_Log::until_nul(e.text);
        if (e.from_server) {
            int t = 0;
            if (std::sscanf(text.c_str(), "(sense_body %d", &t) == 1) {
                cycle = t;
            }
        } else if (text.find("(dash ") != std::string::npos && cycle >= 0) {
            out.push_back(cycle);
        }
    }
    return out;
}

TEST(SetPlayScenes, TheTakerPlaysTheBallOnceAndNeverCommitsAFault)
{
    for (const Scene_Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const std::string scene = std::string("time 0\nmode ") + c.mode + "\n" + c.scene;
        Practice_Field field(scene, {"--no-noise", "--kick-off-wait", "20", "--step-ms", std::to_string(step_ms),
                                     "--cycles", "100"});
        ASSERT_NE(field.port(), 0);
        field.team_player({"-t", "Mirl", "-R", "MF"});
        field.team_player({"-t", "Mirl", "-R", "-MF"});
        field.team_player({"-t", "Mirl", "-R", "+MF"});
        field.team_player({"-t", "Other", "-R", "MF"});
        ASSERT_TRUE(field.finish(60000));
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(field.player(i).exit_status(), 0) << field.player(i).err().substr(0, 2000);
        }

        const Session_Log log = Session_Log::read_file(field.record_path(), true);
        const Match_Report report = make_match_report(log);
        for (const auto& [cycle, word] : report.referee) {
            EXPECT_EQ(word.find("free_kick_fault"), std::string::npos) << "cycle " << cycle << ": " << word;
        }
        ASSERT_FALSE(report.set_plays.empty());
        EXPECT_EQ(report.set_plays.front().mode, c.mode);
        EXPECT_EQ(report.set_plays.front().ended, "play_on") << "the set play is taken";

        // The taker: the first kicker, one of ours.
        ASSERT_FALSE(report.kicks.empty());
        const Report_Kick& first = report.kicks.front();
        EXPECT_EQ(first.side, 0);
        const std::string taker = "L" + std::to_string(first.number);
        const std::vector<int> dashes = dash_cycles(log, taker);
        std::size_t next = 1;
        for (; next < report.kicks.size(); ++next) {
            const Report_Kick& k = report.kicks[next];
            if (k.side != first.side || k.number != first.number) {
                break;
            }
            for (const int d : dashes) {
                EXPECT_FALSE(d >= first.cycle && d < k.cycle)
                    << taker << " kicked at " << first.cycle << ", dashed at " << d << " and kicked again at " << k.cycle;
            }
        }
        std::printf("%s: taken by %s at cycle %d with %zu kick(s)", c.mode, taker.c_str(), first.cycle, next);
        if (next < report.kicks.size()) {
            const Report_Kick& k = report.kicks[next];
            std::printf(", next touch %s%d at cycle %d\n", k.side == 0 ? "L" : "R", k.number, k.cycle);
            if (c.pass_to_mate) {
                EXPECT_EQ(k.side, 0) << "a pass to a team-mate";
            }
        } else {
            std::printf(", no other touch\n");
            EXPECT_FALSE(c.pass_to_mate) << "the pass reached nobody";
        }
    }
}

}  // namespace
