// scripts/start_team.sh against the practice field: eleven players register in launch order with
// the goalkeeper first and play to the end; Ctrl-C stops them all with "(bye)"; without a server
// the launcher says so and leaves nothing running.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "match_report/match_report.h"
#include "session_log/session_log.h"
#include "support/child_process.h"

namespace {

const std::string SCRIPT = MIRL_TEST_DATA_DIR "/../../scripts/start_team.sh";

std::string temp_path(const std::string& name)
{
    return ::testing::TempDir() + "start_team_" + name + "_" + std::to_string(::getpid());
}

// The launcher, with the player program of this build.
std::unique_ptr<Child_Process> launcher(const std::vector<std::string>& args)
{
    ::setenv("MIRL_PLAYER", program_path("mirl_player").c_str(), 1);
    std::vector<std::string> all{SCRIPT};
    all.insert(all.end(), args.begin(), args.end());
    return std::make_unique<Child_Process>("/bin/bash", all);
}

unsigned server_port(const Child_Process& server)
{
    unsigned port = 0;
    for (int i = 0; i < 300 && port == 0; ++i) {
        std::sscanf(server.out().c_str(), "listening on port %u", &port);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return port;
}

bool wait_for(const std::function<bool()>& done, int timeout_ms)
{
    for (int waited = 0; waited < timeout_ms; waited += 50) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

int count_of(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) {
        ++n;
    }
    return n;
}

// The mirl_player processes of this machine registered for `team` (read from /proc).
int players_running(const std::string& team)
{
    int n = 0;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) {
        return 0;
    }
    while (const dirent* d = ::readdir(proc)) {
        std::ifstream in(std::string("/proc/") + d->d_name + "/cmdline");
        std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        n += cmdline.find("mirl_player") != std::string::npos && cmdline.find(std::string(1, '\0') + team + '\0') !=
                                                                        std::string::npos
                 ? 1
                 : 0;
    }
    ::closedir(proc);
    return n;
}

// Eleven players register with numbers 1..11 in launch order, number 1 as goalkeeper, each with
// its role; they play to the end and the launcher reports each exit and ends with status 0. The
// cycles with a body command that the report counts are the practice field's own figures.
TEST(StartTeam, ElevenPlayersRegisterInOrderAndPlayToTheEnd)
{
    const std::string record = temp_path("match.tsv");
    const std::string logs = temp_path("logs");
    Child_Process server(program_path("practice_server"),
                         {"--match", "--port", "0", "--cycles", "150", "--half-time", "75", "--kick-off-wait", "200",
                          "--step-ms", "20", "--record", record});
    const unsigned port = server_port(server);
    ASSERT_NE(port, 0u) << server.err();
    // With one team the kick-off comes 3 x 200 cycles (12 s) after the first registration: time
    // for all eleven to register on a busy machine; the clock stands until then.
    auto team = launcher({"--port", std::to_string(port), "--team", "Launched", "--log-dir", logs});
    ASSERT_TRUE(team->wait(120000)) << team->out();
    EXPECT_EQ(team->exit_status(), 0) << team->out() << team->err();
    ASSERT_TRUE(server.wait(20000));
    EXPECT_EQ(server.exit_status(), 0);

    const std::string out = team->out();
    EXPECT_NE(out.find("logs in " + logs), std::string::npos) << out;
    EXPECT_EQ(count_of(out, "exited with status 0"), 11) << out;
    EXPECT_NE(out.find("number 1 (goalie) exited with status 0"), std::string::npos) << out;
    EXPECT_NE(out.find("number 11 (+OH) exited with status 0"), std::string::npos) << out;
    EXPECT_NE(out.find("every player ended with status 0"), std::string::npos) << out;

    // Registration order: the k-th (init ...) sent is the one of tag Lk, and only L1 is the goalie.
    const Session_Log log = Session_Log::read_file(record);
    int k = 0;
    for (const Session_Entry& e : log.entries()) {
        if (!e.from_server && e.text.rfind("(init ", 0) == 0) {
            ++k;
            std::string expected_tag = "L";  // appended, not prefixed: GCC 12 -O3 misreads the prefix form
            expected_tag += std::to_string(k);
            EXPECT_EQ(e.tag, expected_tag);
            EXPECT_EQ(e.text.find("(goalie)") != std::string::npos, k == 1) << e.text;
            EXPECT_EQ(e.text.rfind("(init Launched (version 7.08)", 0), 0u) << e.text;
        }
    }
    EXPECT_EQ(k, 11);

    // One log pair per player, named by number and role; each ends on "Game is Over".
    const char* const roles[] = {"goalie", "-DH", "DH", "+DH", "-MF", "MF", "+MF", "-OSMF", "+OSMF", "-OH", "+OH"};
    for (int n = 1; n <= 11; ++n) {
        char stem[64];
        std::snprintf(stem, sizeof stem, "/%02d_%s", n, roles[n - 1]);
        std::ifstream player_out(logs + stem + ".out");
        std::stringstream text;
        text << player_out.rdbuf();
        EXPECT_NE(text.str().find("Game is Over"), std::string::npos) << stem;
        std::ifstream player_err(logs + stem + ".err");
        EXPECT_TRUE(player_err.good()) << stem;
        std::stringstream err;
        err << player_err.rdbuf();
        EXPECT_EQ(err.str().find("Unrecognized Role"), std::string::npos) << stem << err.str();
    }

    // The report's cycles with a body command against the field's summary "N body B".
    const Match_Report report = make_match_report(Session_Log::read_file(record, true));
    ASSERT_EQ(report.players.size(), 11u);
    for (const Report_Player& p : report.players) {
        const std::string figure = " | " + std::to_string(p.number) + " body " + std::to_string(p.body_cycles) + " ";
        EXPECT_NE(server.out().find(figure), std::string::npos) << figure << "\n" << server.out();
    }
    std::remove(record.c_str());
    std::system(("rm -rf '" + logs + "'").c_str());
}

// Ctrl-C: every player says "(bye)", the launcher waits for all and exits 0; the field, left
// without players, ends too.
TEST(StartTeam, InterruptStopsEveryPlayer)
{
    const std::string record = temp_path("interrupt.tsv");
    const std::string logs = temp_path("interrupt_logs");
    Child_Process server(program_path("practice_server"),
                         {"--match", "--port", "0", "--cycles", "100000", "--step-ms", "20", "--record", record});
    const unsigned port = server_port(server);
    ASSERT_NE(port, 0u) << server.err();
    auto team = launcher({"--port", std::to_string(port), "--team", "Stopped", "--log-dir", logs});
    ASSERT_TRUE(wait_for([&] { return team->out().find("11 players started") != std::string::npos; }, 60000))
        << team->out();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    team->signal(SIGINT);
    ASSERT_TRUE(team->wait(30000)) << team->out();
    EXPECT_EQ(team->exit_status(), 0) << team->out();
    EXPECT_EQ(count_of(team->out(), "exited with status 0"), 11) << team->out();
    EXPECT_EQ(players_running("Stopped"), 0);
    ASSERT_TRUE(server.wait(30000));  // everybody said bye
    EXPECT_EQ(server.exit_status(), 0);
    const Session_Log log = Session_Log::read_file(record);
    int byes = 0;
    for (const Session_Entry& e : log.entries()) {
        byes += !e.from_server && e.text.rfind("(bye)", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(byes, 11);
    std::remove(record.c_str());
    std::system(("rm -rf '" + logs + "'").c_str());
}

// No server: the failed registration is reported, the other players are stopped, none is left.
TEST(StartTeam, NoServerIsReportedAndNothingStaysRunning)
{
    const std::string logs = temp_path("noserver_logs");
    const std::string team_name = "Alone" + std::to_string(::getpid());
    // A port nobody listens on: one the practice field had and gave back.
    unsigned port = 0;
    {
        Child_Process probe(program_path("practice_server"), {"--match", "--port", "0", "--cycles", "1"});
        port = server_port(probe);
        probe.signal(SIGINT);
        probe.wait(10000);
    }
    ASSERT_NE(port, 0u);
    auto team = launcher({"--port", std::to_string(port), "--team", team_name, "--players", "3", "--log-dir", logs});
    ASSERT_TRUE(team->wait(60000)) << team->out();
    EXPECT_EQ(team->exit_status(), 1) << team->out();
    EXPECT_NE(team->out().find("could not register with the server at localhost:" + std::to_string(port)),
              std::string::npos)
        << team->out();
    EXPECT_NE(team->out().find("no player left running"), std::string::npos) << team->out();
    EXPECT_EQ(players_running(team_name), 0);
    std::system(("rm -rf '" + logs + "'").c_str());
}

TEST(StartTeam, BadCommandLine)
{
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--players", "12"}, "--players takes a number from 1 to 11"},
        {{"--players", "x"}, "--players takes a number from 1 to 11"},
        {{"--port"}, "option --port needs a value"},
        {{"--bogus"}, "unknown option --bogus"},
    };
    for (const auto& c : cases) {
        auto p = launcher(c.args);
        ASSERT_TRUE(p->wait(10000));
        EXPECT_EQ(p->exit_status(), 2) << c.message;
        EXPECT_NE(p->err().find(c.message), std::string::npos) << p->err();
    }
}

}  // namespace
