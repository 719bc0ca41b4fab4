// mirl_drill against the stand-in server's scripted cycles: its command line, a drill that
// finishes, one that gives up after its limit, and the end of the game.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "practice_server/practice_server.h"
#include "support/child_process.h"
#include "support/short_session.h"

namespace {

using namespace std::chrono_literals;

// True when the text starts with one of the five openings; rfind(word, 0) only looks for a match
// at position 0, so "(say (dash" does not count, and an empty text gives false.
bool is_body_command(const std::string& text)
{
    for (const char* word : {"(move ", "(dash ", "(turn ", "(kick ", "(catch "}) {
        if (text.rfind(word, 0) == 0) {
            return true;
        }
    }
    return false;
}

// The scripted cycles with the truth for player l 1 (at (-10, 0), facing 0°), so that a player with
// true view knows where it stands from the first cycle.
Practice_Server_Config session_with_truth(int cycles)
{
    Practice_Server_Config config = short_session(cycles, 3000);
    config.add_every(1, cycles, 5,
                     "(fullstate {T} (pmode play_on) (vmode high normal) (score 0 0) (ball 0 0 0 0) "
                     "(l_1 -10 0 0 0 0 0 8000 1 1))");
    return config;
}

}  // namespace

TEST(MirlDrill, BadCommandLinesPrintTheUsage)
{
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"bogus"},
        {"face", "1"},
        {"face", "1", "y"},
        {"go-to", "1", "2", "3", "4"},
        {"find-teammate", "12"},
        {"scan", "now"},
        {"kick-to", "1"},
        {"kick-to", "1", "2", "3", "4"},
        {"put-to", "1", "2", "3"},
        {"hard-kick", "x", "0"},
        {"stop-ball", "1"},
        {"keep", "now"},
        {"dribble", "42"},
        {"forward"},
        {"forward", "x"},
        {"defender", "2", "3"},
        {"defender", "1.5"},
        {"--limit", "x", "stand"},
        {"--limit", "-1", "stand"},
        {"-t"},
        {"-z", "stand"},
    };
    // Each bad line must end with status 1 and print the usage line to standard error; the first
    // argument labels a failed case, and the empty case labels nothing.
    for (const auto& args : bad) {
        Child_Process p(program_path("mirl_drill"), args);
        ASSERT_TRUE(p.wait(10000));
        EXPECT_EQ(p.exit_status(), 1) << (args.empty() ? "" : args.front());
        EXPECT_NE(p.err().find("[--limit N] DRILL [ARGS]"), std::string::npos) << p.err();
    }
    // --help is the only command line here that succeeds: status 0, with the full drill list on
    // standard error, not standard output.
    Child_Process help(program_path("mirl_drill"), {"--help"});
    ASSERT_TRUE(help.wait(10000));
    EXPECT_EQ(help.exit_status(), 0);
    EXPECT_NE(help.err().find("recover-stamina [THRESHOLD]"), std::string::npos);
    EXPECT_NE(help.err().find("forward ROLE | defender ROLE"), std::string::npos);
    EXPECT_NE(help.err().find("kick-to X Y [POWER] | put-to X Y | hard-kick X Y | stop-ball | keep | dribble X Y"),
              std::string::npos);
}

TEST(MirlDrill, FinishedDrillEndsTheRunAtOnce)
{
    Practice_Server server(session_with_truth(20));
    ASSERT_TRUE(server.ok()) << server.error();
    server.start();
    // A team named like a drill is still a team; the stamina (8000) is above the threshold at once.
    Child_Process p(program_path("mirl_drill"),
                    {"-p", std::to_string(server.port()), "-T", "-t", "stand", "recover-stamina", "-5"});
    ASSERT_TRUE(p.wait(20000));
    server.wait_finished(10000ms);
    EXPECT_EQ(p.exit_status(), 0) << p.err();
    // The first cycle's truth already meets the threshold, so the drill ends in cycle 1 without
    // acting.
    EXPECT_EQ(p.out(), "drill finished at cycle 1\n");
    const auto received = server.received();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.front().text, "(init stand (version 7.08))\n");
    EXPECT_EQ(received.back().text, "(bye)\n");
    // Between the registration and the bye no body command may appear: a drill that finished at
    // once never moved.
    for (const auto& r : received) {
        EXPECT_FALSE(is_body_command(r.text)) << r.text;
    }
}

TEST(MirlDrill, GivesUpAfterItsLimit)
{
    Practice_Server server(session_with_truth(20));
    ASSERT_TRUE(server.ok()) << server.error();
    server.start();
    // The scripted truth does not follow the agent's turns: facing a point behind it never ends.
    Child_Process p(program_path("mirl_drill"),
                    {"-p", std::to_string(server.port()), "-T", "--limit", "4", "face", "-50", "-30"});
    ASSERT_TRUE(p.wait(20000));
    server.wait_finished(10000ms);
    // Status 3 marks a drill that gave up; 0 marks a finished one.
    EXPECT_EQ(p.exit_status(), 3) << p.err();
    // With --limit 4 the agent acts in cycles 1 to 4 and reports giving up at the next cycle, 5.
    EXPECT_EQ(p.out(), "drill gave up at cycle 5\n");
    int body = 0;
    for (const auto& r : server.received()) {
        body += is_body_command(r.text) ? 1 : 0;
    }
    // One body command for each cycle of the limit: four, so a drill that sent none or two per
    // cycle fails here.
    EXPECT_EQ(body, 4);
}

TEST(MirlDrill, StandNeverFinishes)
{
    Practice_Server server(session_with_truth(20));
    ASSERT_TRUE(server.ok()) << server.error();
    server.start();
    Child_Process p(program_path("mirl_drill"), {"-p", std::to_string(server.port()), "--limit", "3", "-T", "stand"});
    ASSERT_TRUE(p.wait(20000));
    server.wait_finished(10000ms);
    EXPECT_EQ(p.exit_status(), 3);
    // Limit 3 gives up at cycle 4, the same limit + 1 rule, even with --limit placed before -T.
    EXPECT_EQ(p.out(), "drill gave up at cycle 4\n");
}

TEST(MirlDrill, GameOverEndsTheDrill)
{
    Practice_Server_Config config;
    config.add_sense_body(1, 4);
    config.add_see(1, 4, 30);
    config.add_referee(1, "play_on");
    // The referee's time_over at cycle 3 ends the run with status 0 and "Game is Over", although
    // stand never finishes and no limit is given.
    config.add_event(3, 10, "(hear 3 referee time_over)");
    config.max_cycles = 5;
    Practice_Server server(config);
    server.start();
    Child_Process p(program_path("mirl_drill"), {"-p", std::to_string(server.port()), "stand"});
    ASSERT_TRUE(p.wait(20000));
    // The result of wait_finished is not checked; only the drill's exit status and output are
    // judged.
    server.wait_finished(5000ms);
    EXPECT_EQ(p.exit_status(), 0);
    EXPECT_EQ(p.out(), "Game is Over\n");
}
