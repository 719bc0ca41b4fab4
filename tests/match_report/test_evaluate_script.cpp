// scripts/evaluate.sh: the figures of one match from its report and the field's summary lines,
// and four short practice matches two at a time that end by themselves with a line each and the
// summary, leaving no process behind.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace {

const std::string SCRIPT = MIRL_TEST_DATA_DIR "/../../scripts/evaluate.sh";

std::string read_text(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The command lines of every process on the machine.
std::vector<std::string> command_lines()
{
    std::vector<std::string> out;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) {
        return out;
    }
    while (const dirent* e = ::readdir(proc)) {
        const std::string name = e->d_name;
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::string cmd = read_text("/proc/" + name + "/cmdline");
        for (char& c : cmd) {
            c = c == '\0' ? ' ' : c;
        }
        if (!cmd.empty()) {
            out.push_back(cmd);
        }
    }
    ::closedir(proc);
    return out;
}

const char* const REPORT =
    "Match report, cycles 0 to 600\n"
    "Score: Left 2 - 1 Right\n"
    "Kicks: 61, drop balls: 0\n"
    "team              shots     passes  intercepted  offsides  set plays  taken  catches  possession\n"
    "Left                  5          3            2         0          4      4        1       55.0%\n"
    "Right                 2          1            3         1          3      3        0       45.0%\n"
    "Calls: back_pass_r 1, foul_charge_l 2, free_kick_fault_l 3, offside_r 1\n"
    "Players (body: share of cycles with a body command; distance run in m; stamina at the end;\n"
    "  tag   team          no   body  distance  stamina   mean position  final position\n"
    "  L1    Left          1g  79.5%      20.3     8000  (-49.6,   0.5)  (-49.7,   2.7)\n"
    "Stamina and capacity at the end of each half (- where the half was not played to its end or\n"
    "the record does not hold it):\n"
    "  tag   stamina 1 capacity 1 stamina 2 capacity 2\n"
    "  L1         8000       1000      8000       2000\n"
    "  L2         7000       3000      6000          -\n"
    "  R1         8000         10         -          -\n";

// The report of a match in which team Right played on the left side of the field: the same
// figures by side, the two names exchanged.
std::string report_with_right_on_the_left()
{
    std::string r = REPORT;
    for (std::size_t at = 0; (at = r.find("Left", at)) != std::string::npos; at += 4) {
        r.replace(at, 4, "L@ft");
    }
    for (std::size_t at = 0; (at = r.find("Right", at)) != std::string::npos; at += 4) {
        r.replace(at, 5, "Left");
    }
    for (std::size_t at = 0; (at = r.find("L@ft", at)) != std::string::npos; at += 5) {
        r.replace(at, 4, "Right");
    }
    return r;
}

// One match's line: from the report alone, and with the field's own calls and capacity lines,
// which win over the report's (fouls, faults and capacity counted by hand); team Left's figures
// come first when it played on the right side too.
TEST(EvaluateScript, FiguresOfOneMatch)
{
    const struct {
        const char* name;
        std::string report;
        const char* on_left;
        std::string field_out;
        const char* line;
    } cases[] = {
        {"report only", REPORT, "left", "listening on port 1\nteam l \"Left\" score 2 | 1 body 5 dropped 0\n",
         "match 7: score 2 1 shots 5 2 faults 3 1 fouls 2 0 capacity1 2000 10 capacity2 2000 -\n"},
        {"team Right on the left side", report_with_right_on_the_left(), "right",
         "listening on port 1\nteam l \"Right\" score 2 | 1 body 5 dropped 0\n",
         "match 7: score 1 2 shots 2 5 faults 1 3 fouls 0 2 capacity1 10 2000 capacity2 - 2000 (Left on the right)\n"},
        {"field summary", REPORT, "left",
         "listening on port 1\n"
         "team l \"Left\" score 2 | 1 body 5 dropped 0\n"
         "calls l free_kick_fault 2 back_pass 1 catch_fault 0 foul_charge 3 yellow_card 0 red_card 0 catch 3\n"
         "capacity l | 1 12345 23456 | 2 130600 - | 3 100 200\n"
         "team r \"Right\" score 1 | 1 body 5 dropped 0\n"
         "calls r free_kick_fault 0 back_pass 0 catch_fault 1 foul_charge 0 yellow_card 0 red_card 0 catch 0\n"
         "capacity r | 1 1000 - | 2 3000 -\n",
         // Left half 1: (12345 + 130600 + 100) / 3; half 2: (23456 + 200) / 2.
         "match 7: score 2 1 shots 5 2 faults 3 1 fouls 3 0 capacity1 47682 2000 capacity2 11828 -\n"},
    };
    const std::string dir = ::testing::TempDir() + "mirl_evaluate_figures_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    for (const auto& c : cases) {
        std::ofstream(dir + "/report.txt") << c.report;
        std::ofstream(dir + "/field.out") << c.field_out;
        Child_Process p("/bin/bash", {SCRIPT, "--match-figures", "7", dir, c.on_left});
        ASSERT_TRUE(p.wait(30000));
        EXPECT_EQ(p.exit_status(), 0) << c.name << p.err();
        EXPECT_EQ(p.out(), c.line) << c.name;
    }
    std::filesystem::remove_all(dir);
}

// Four matches of 600 cycles at 40 ms, two at a time (the real cycle is 100 ms; 40 ms keeps the
// test near a minute): a line per match, team Right on the left side of the field in the even
// ones, the summary, and nothing left running.
TEST(EvaluateScript, FourMatchesTwoAtATime)
{
    const std::string dir = ::testing::TempDir() + "mirl_evaluate_" + std::to_string(::getpid());
    Child_Process p("/bin/bash", {SCRIPT, "--matches", "4", "--jobs", "2", "--cycles", "600", "--step-ms", "40", "--out", dir});
    ASSERT_TRUE(p.wait(280000));
    EXPECT_EQ(p.exit_status(), 0) << p.out() << p.err();
    std::istringstream out(p.out());
    std::string line;
    std::set<int> seeds;
    int lines = 0;
    bool summary = false;
    int outcomes = -1;
    while (std::getline(out, line)) {
        int seed = 0, l = 0, r = 0;
        if (std::sscanf(line.c_str(), "match %d: score %d %d shots", &seed, &l, &r) == 3) {
            ++lines;
            seeds.insert(seed);
            const bool swapped = line.size() > 19 && line.compare(line.size() - 19, 19, "(Left on the right)") == 0;
            EXPECT_EQ(swapped, seed % 2 == 0) << line;
        }
        summary = summary || line == "summary of 4 matches (team Left, on both sides):";
        int w = 0, d = 0, x = 0;
        if (std::sscanf(line.c_str(), "  wins %d, draws %d, losses %d", &w, &d, &x) == 3) {
            outcomes = w + d + x;
        }
    }
    EXPECT_EQ(lines, 4) << p.out();
    EXPECT_EQ(seeds, (std::set<int>{1, 2, 3, 4})) << p.out();
    EXPECT_TRUE(summary) << p.out();
    EXPECT_EQ(outcomes, 4) << p.out();
    EXPECT_NE(p.out().find("goal difference"), std::string::npos);

    // Nothing of the evaluation runs any more: no field or launcher (their command lines hold the
    // output directory) and no player on one of the matches' ports.
    std::vector<std::string> ports;
    for (int seed = 1; seed <= 4; ++seed) {
        const std::string port = read_text(dir + "/match-" + std::to_string(seed) + "/port");
        EXPECT_FALSE(port.empty()) << seed;
        ports.push_back(port.substr(0, port.find('\n')));
        const std::string on_left = seed % 2 == 0 ? "team l \"Right\"" : "team l \"Left\"";
        EXPECT_NE(read_text(dir + "/match-" + std::to_string(seed) + "/field.out").find(on_left), std::string::npos)
            << seed;
    }
    for (const std::string& cmd : command_lines()) {
        EXPECT_EQ(cmd.find(dir), std::string::npos) << cmd;
        if (cmd.find("mirl_player") != std::string::npos) {
            for (const std::string& port : ports) {
                EXPECT_EQ(cmd.find("--port " + port + " "), std::string::npos) << cmd;
                EXPECT_EQ(cmd.find("-p " + port + " "), std::string::npos) << cmd;
            }
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
