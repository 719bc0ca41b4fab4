// scripts/evaluate.sh: the figures of one match from its report and the field's summary lines
// (and when a match counts as unfinished), those of a real game log's report, the summary's
// defence figures, four short practice matches two at a time that end by
// themselves with a line each and the summary, an opponent started by a command of its own with
// options for team Left's players and a match whose opponent failed, and Ctrl-C, each leaving no
// process behind.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace {

const std::string SCRIPTS = MIRL_TEST_DATA_DIR "/../../scripts";
const std::string SCRIPT = SCRIPTS + "/evaluate.sh";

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
    "Ball in play in the left, middle and right third: 20.0% 50.0% 30.0%\n"
    "Calls: back_pass_r 1, foul_charge_l 2, free_kick_fault_l 3, offside_r 1, red_card_r_4 1, yellow_card_l_3 1\n"
    "Defence, from each team's side (own third: share of play with the ball there; goal-side: mean field\n"
    "players nearer to their goal line than the ball, ball in their third; in area: mean field players in\n"
    "their penalty area, ball in it; pressure: share of the cycles with the ball in their third with a\n"
    "player within 3 m of it; free attackers: mean opponents in their penalty area with none of theirs\n"
    "within 3 m, ball in their third; fouls and cards against them):\n"
    "team             own third  goal-side  in area  pressure  free attackers  tackles  fouls  yellow  red\n"
    "Left                 20.0%       1.25     2.50     40.0%            0.75        3      2       1    0\n"
    "Right                30.0%       0.50        -     10.5%            0.00        0      0       0    1\n"
    "Goals conceded by Left, its field players within 10 m of the ball 10 cycles before each: 2 (mean 2.00)\n"
    "Attack (through passes: completed, more than 10 m forward, past an opponent; shots on target: into\n"
    "the goal mouth, wide: across the goal line beside it from within 30 m; forward: metres the ball went\n"
    "towards the opponents' goal while the team had it, net; intercepted: share of its passes):\n"
    "team              through passes  shots on target  wide  forward m  intercepted\n"
    "Left                           1                5     2        120        40.0%\n"
    "Right                          0                2     1         80        75.0%\n"
    "Players (body: share of cycles with a body command; distance run in m; stamina at the end;\n"
    "         mean and final position in the server's frame):\n"
    "  tag   team          no   body  distance  stamina   mean position  final position\n"
    "  L1    Left          1g  79.5%      20.3     8000  (-49.6,   0.5)  (-49.7,   2.7)\n"
    "  L2    Left          2   80.5%      30.3     7000  (-19.6,   0.5)  (-19.7,   2.7)\n"
    "  R1    Right         1g  81.5%      10.3     8000  ( 49.6,   0.5)  ( 49.7,   2.7)\n"
    "Stamina and capacity at the end of each half (- where the half was not played to its end or\n"
    "the record does not hold it):\n"
    "  tag   stamina 1 capacity 1 stamina 2 capacity 2\n"
    "  L1         8000       1000      8000       2000\n"
    "  L2         7000       3000      6000          -\n"
    "  R1         8000         10         -          -\n";

// A match that team Left never joined: team Right alone, on the left side.
const char* const REPORT_WITHOUT_LEFT =
    "Match report, cycles 0 to 600\n"
    "Score: Right 0 - 0 (right)\n"
    "team              shots     passes  intercepted  offsides  set plays  taken  catches  possession\n"
    "Right                 0          0            0         0          1      1        0        0.0%\n"
    "(right)               0          0            0         0          0      0        0        0.0%\n"
    "Calls: none\n"
    "Players (body: share of cycles with a body command; distance run in m; stamina at the end;\n"
    "  tag   team          no   body  distance  stamina   mean position  final position\n"
    "  L1    Right         1g  79.5%      20.3     8000  (-49.6,   0.5)  (-49.7,   2.7)\n"
    "  L2    Right         2   80.5%      30.3     7000  (-19.6,   0.5)  (-19.7,   2.7)\n"
    "Stamina and capacity at the end of each half (- where the half was not played to its end or\n"
    "  tag   stamina 1 capacity 1 stamina 2 capacity 2\n"
    "  L1         8000       1000      8000       2000\n"
    "  L2         7000       3000      6000       4000\n";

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
// which win over the report's (fouls, faults, cards, catches and capacity counted by hand); team
// Left's figures come first when it played on the right side too, which the team names tell
// (whichever team was meant to register first). Given the cycles and the players per side, a
// game log that ends early or a side short of players makes the match unfinished, with the reason.
TEST(EvaluateScript, FiguresOfOneMatch)
{
    const std::string swapped = report_with_right_on_the_left();
    const std::string field = "listening on port 1\nteam l \"Left\" score 2 | 1 body 5 dropped 0\n";
    const char* const line =
        "match 7: score 2 1 shots 5 2 passes 5 4 intercepted 40.0 75.0 possession 55.0 45.0 thirds 20.0 50.0 30.0 "
        "faults 3 1 fouls 2 0 yellow 1 0 red 0 1 catches 1 0 capacity1 1000 10 capacity2 2000 - "
        "goalside 1.25 0.50 area 2.50 - pressure 40.0 10.5 tackles 3 0\n";
    // The same match seen from team Left on the right side: pairs exchanged, thirds reversed.
    const char* const swapped_line =
        "match 7: score 1 2 shots 2 5 passes 4 5 intercepted 75.0 40.0 possession 45.0 55.0 thirds 30.0 50.0 20.0 "
        "faults 1 3 fouls 0 2 yellow 0 1 red 1 0 catches 0 1 capacity1 10 1000 capacity2 - 2000 "
        "goalside 0.50 1.25 area - 2.50 pressure 10.5 40.0 tackles 0 3 (Left on the right)\n";
    // A report without the defence table (written before it had one): its figures are "-". (With
    // it, the lines above show that the team table's figures are not taken from its rows.)
    std::string without_defence = REPORT;
    without_defence.erase(without_defence.find("Defence, from"), without_defence.find("Players (body") -
                                                                     without_defence.find("Defence, from"));
    const struct {
        const char* name;
        std::string report;
        const char* on_left;
        std::string field_out;
        std::vector<std::string> cycles_and_players;
        std::string line;
    } cases[] = {
        {"report only", REPORT, "left", field, {}, line},
        {"team Right on the left side", swapped, "right", field, {}, swapped_line},
        {"the names tell the sides", swapped, "left", field, {}, swapped_line},
        {"field summary", REPORT, "left",
         "listening on port 1\n"
         "team l \"Left\" score 2 | 1 body 5 dropped 0\n"
         "calls l free_kick_fault 2 back_pass 1 catch_fault 0 foul_charge 3 yellow_card 2 red_card 0 catch 3\n"
         "capacity l | 1 12345 23456 | 2 130600 - | 3 100 200\n"
         "team r \"Right\" score 1 | 1 body 5 dropped 0\n"
         "calls r free_kick_fault 0 back_pass 0 catch_fault 1 foul_charge 0 yellow_card 0 red_card 1 catch 0\n"
         "capacity r | 1 1000 - | 2 3000 -\n",
         {},
         "match 7: score 2 1 shots 5 2 passes 5 4 intercepted 40.0 75.0 possession 55.0 45.0 thirds 20.0 50.0 30.0 "
         "faults 3 1 fouls 3 0 yellow 2 0 red 0 1 catches 3 0 capacity1 100 1000 capacity2 200 - "
         "goalside 1.25 0.50 area 2.50 - pressure 40.0 10.5 tackles 3 0\n"},
        {"no defence table", without_defence, "left", field, {},
         "match 7: score 2 1 shots 5 2 passes 5 4 intercepted 40.0 75.0 possession 55.0 45.0 thirds 20.0 50.0 30.0 "
         "faults 3 1 fouls 2 0 yellow 1 0 red 0 1 catches 1 0 capacity1 1000 10 capacity2 2000 - "
         "goalside - - area - - pressure - - tackles - -\n"},
        {"finished", REPORT, "left", field, {"600", "1"}, line},
        {"ends early", REPORT, "left", field, {"700", "1"}, "match 7: unfinished: the game log ends at cycle 600 of 700\n"},
        {"a side short of players", REPORT, "left", field, {"600", "2"},
         "match 7: unfinished: team Right: 1 of 2 players in the game log\n"},
        {"team Left short, on the right side", swapped, "right", field, {"600", "2"},
         "match 7: unfinished: team Left: 1 of 2 players in the game log\n"},
        {"team Left never joined", REPORT_WITHOUT_LEFT, "left", field, {"600", "2"},
         "match 7: unfinished: team Left: 0 of 2 players in the game log\n"},
        {"ends early and short of players", REPORT, "left", field, {"700", "2"},
         "match 7: unfinished: the game log ends at cycle 600 of 700; team Right: 1 of 2 players in the game log\n"},
    };
    const std::string dir = ::testing::TempDir() + "mirl_evaluate_figures_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    for (const auto& c : cases) {
        std::ofstream(dir + "/report.txt") << c.report;
        std::ofstream(dir + "/field.out") << c.field_out;
        std::vector<std::string> args = {SCRIPT, "--match-figures", "7", dir, c.on_left};
        args.insert(args.end(), c.cycles_and_players.begin(), c.cycles_and_players.end());
        Child_Process p("/bin/bash", args);
        ASSERT_TRUE(p.wait(30000));
        EXPECT_EQ(p.exit_status(), 0) << c.name << p.err();
        EXPECT_EQ(p.out(), c.line) << c.name;
    }
    std::filesystem::remove_all(dir);
}

// The figures of the report that mirl_report writes of a real game log: the script reads the
// report's own tables (our team "Ours" on the left, 0 - 25 against "Them"; passes and possession
// without the tussles, the cycles in which both sides touched the ball).
TEST(EvaluateScript, FiguresOfARealReport)
{
    const std::string dir = ::testing::TempDir() + "mirl_evaluate_real_report_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    Child_Process report(program_path("mirl_report"), {MIRL_TEST_DATA_DIR "/game_logs/full-match-by-todays-rules.rcg.gz"});
    ASSERT_TRUE(report.wait(30000));
    ASSERT_EQ(report.exit_status(), 0) << report.err();
    std::ofstream(dir + "/report.txt") << report.out();
    Child_Process p("/bin/bash", {SCRIPT, "--match-figures", "3", dir, "left", "6000", "11"});
    ASSERT_TRUE(p.wait(30000));
    EXPECT_EQ(p.exit_status(), 0) << p.err();
    EXPECT_EQ(p.out(),
              "match 3: score 0 25 shots 0 38 passes 97 113 intercepted 43.3 11.5 possession 35.1 64.9 thirds 48.3 47.8 "
              "3.9 faults 0 0 fouls 0 5 yellow 0 2 red 0 0 catches 5 0 capacity1 0 0 capacity2 0 0 goalside 0.36 2.05 "
              "area 0.21 4.00 pressure 22.1 33.7 tackles 0 10\n");
    std::filesystem::remove_all(dir);
}

// The summary of match lines: the defence figures' means like the others', with the number of
// matches that had one where some did not; an unfinished match counts in none.
TEST(EvaluateScript, SummaryOfTheDefenceFigures)
{
    const std::string dir = ::testing::TempDir() + "mirl_evaluate_summary_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    const std::string common =
        "shots 1 2 passes 10 10 intercepted 40.0 20.0 possession 50.0 50.0 thirds 30.0 40.0 30.0 faults 0 0 fouls 0 1 "
        "yellow 0 0 red 0 0 catches 1 1 capacity1 100 200 capacity2 300 400 ";
    std::ofstream(dir + "/lines") << "match 1: score 1 0 " << common
                                  << "goalside 1.00 2.00 area 3.00 - pressure 20.0 30.0 tackles 1 4\n"
                                  << "match 2: score 0 2 " << common
                                  << "goalside 2.00 3.00 area 4.00 5.00 pressure 40.0 50.0 tackles 0 2 (Left on the right)\n"
                                  << "match 3: unfinished: the game log ends at cycle 10 of 6000\n";
    Child_Process p("/bin/bash", {SCRIPT, "--summary", dir + "/lines"});
    ASSERT_TRUE(p.wait(30000));
    EXPECT_EQ(p.exit_status(), 0) << p.err();
    EXPECT_NE(p.out().find("  wins 1, draws 0, losses 1\n"), std::string::npos) << p.out();
    EXPECT_NE(p.out().find("    defence: goal-side field players 1.50 - 2.50; field players in the own penalty area 3.50 - "
                           "5.00 (1 matches); pressure 30.0 - 40.0 %; tackles 0.50 - 3.00\n"),
              std::string::npos)
        << p.out();
    std::filesystem::remove_all(dir);
}

// The processes whose command line starts with `text`.
std::vector<std::string> processes_of(const std::string& text)
{
    std::vector<std::string> found;
    for (const std::string& cmd : command_lines()) {
        if (cmd.rfind(text, 0) == 0) {
            found.push_back(cmd);
        }
    }
    return found;
}

// Nothing of an evaluation in `dir` runs any more: no field, launcher or match (their command lines
// hold the output directory) and no player on one of the matches' ports.
void expect_nothing_left(const std::string& dir, int matches)
{
    std::vector<std::string> ports;
    for (int seed = 1; seed <= matches; ++seed) {
        const std::string port = read_text(dir + "/match-" + std::to_string(seed) + "/port");
        if (!port.empty()) {
            ports.push_back(port.substr(0, port.find('\n')));
        }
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
}

// Four matches of 600 cycles in the synchronous mode, two at a time (the field steps as soon as
// every player is done, and waits 40 ms a step before the kick-off): a line per match with the
// same figures as in real time, team Right on the left side of the field in the even ones, the
// summary, and nothing left running.
TEST(EvaluateScript, FourMatchesTwoAtATime)
{
    const std::string dir = ::testing::TempDir() + "mirl_evaluate_" + std::to_string(::getpid());
    Child_Process p("/bin/bash", {SCRIPT, "--matches", "4", "--jobs", "2", "--cycles", "600", "--step-ms", "40", "--synch", "--out", dir});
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

    for (int seed = 1; seed <= 4; ++seed) {
        const std::string on_left = seed % 2 == 0 ? "team l \"Right\"" : "team l \"Left\"";
        EXPECT_NE(read_text(dir + "/match-" + std::to_string(seed) + "/field.out").find(on_left), std::string::npos)
            << seed;
        EXPECT_FALSE(read_text(dir + "/match-" + std::to_string(seed) + "/port").empty()) << seed;
    }
    EXPECT_NE(p.out().find("\n  unfinished: 0\n"), std::string::npos) << p.out();
    expect_nothing_left(dir, 4);
    std::filesystem::remove_all(dir);
}

bool exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Team Right started by an opponent command (our own program under start_team.sh, with the
// placeholders put in), team Left's players with --left-options (seen on their command lines
// through a stand-in program that notes them), and a third match whose opponent command fails at
// once: two match lines (team Right, the opponent, first on the field in the even one), match 3
// named unfinished with both reasons, and the summary's means over the two finished matches only.
TEST(EvaluateScript, OpponentCommandOptionsAndAnUnfinishedMatch)
{
    const std::string dir = ::testing::TempDir() + "mirl_evaluate_opponent_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    const std::string noted = dir + "/left-player-arguments.txt";
    const std::string stand_in = dir + "/left-player";
    // In match 3 the stand-in also says what a player that gave up on a silent server says (its
    // standard output is that match's log).
    std::ofstream(stand_in) << "#!/bin/bash\necho \"$*\" >>" << noted
                            << "\ncase \"$(readlink /proc/$$/fd/1)\" in */match-3/*) echo 'No Server Response' ;; esac\n"
                            << "exec " << program_path("mirl_player") << " \"$@\"\n";
    ::chmod(stand_in.c_str(), 0755);
    const std::string opponent = "[ {match} != 3 ] && exec " + SCRIPTS +
                                 "/start_team.sh --port {port} --team {team} --players {players} --log-dir {dir}/opponent";
    Child_Process p("/bin/bash", {SCRIPT, "--matches", "3", "--jobs", "2", "--cycles", "200", "--step-ms", "40", "--players",
                                  "2", "--left-player", stand_in, "--left-options", "--without-debug-server -v 7",
                                  "--opponent", opponent, "--out", dir + "/out"});
    ASSERT_TRUE(p.wait(200000));
    EXPECT_EQ(p.exit_status(), 0) << p.out() << p.err();

    std::istringstream out(p.out());
    std::string line;
    std::map<int, std::pair<int, int>> scores;
    std::map<int, int> shots_left;
    std::string unfinished;
    double mean_goals_left = -1, mean_goals_right = -1, mean_shots_left = -1;
    int outcomes = -1;
    while (std::getline(out, line)) {
        int seed = 0, l = 0, r = 0, sl = 0, sr = 0;
        if (std::sscanf(line.c_str(), "match %d: score %d %d shots %d %d", &seed, &l, &r, &sl, &sr) == 5) {
            scores[seed] = {l, r};
            shots_left[seed] = sl;
            const bool swapped = line.find("(Left on the right)") != std::string::npos;
            EXPECT_EQ(swapped, seed == 2) << line;
        }
        if (line.rfind("match 3: unfinished: ", 0) == 0) {
            unfinished = line;
        }
        std::sscanf(line.c_str(), "  goals per match %lf - %lf;", &mean_goals_left, &mean_goals_right);
        std::sscanf(line.c_str(), "    shots %lf", &mean_shots_left);
        int w = 0, d = 0, x = 0;
        if (std::sscanf(line.c_str(), "  wins %d, draws %d, losses %d", &w, &d, &x) == 3) {
            outcomes = w + d + x;
        }
    }
    ASSERT_EQ(scores.size(), 2u) << p.out();
    EXPECT_TRUE(scores.count(1) && scores.count(2)) << p.out();
    EXPECT_NE(unfinished.find("the opponent command ended with status 1"), std::string::npos) << unfinished;
    EXPECT_NE(unfinished.find("team Right: 0 of 2 players in the game log"), std::string::npos) << unfinished;
    EXPECT_NE(unfinished.find("2 player(s) gave up on a silent server (No Server Response)"), std::string::npos)
        << unfinished;
    EXPECT_NE(p.out().find("summary of 2 matches (team Left, on both sides):\n"
                           "  unfinished: 1 (match 3: the opponent command ended with status 1"),
              std::string::npos)
        << p.out();
    EXPECT_EQ(outcomes, 2) << p.out();
    // The means are those of matches 1 and 2 (printed with two decimals).
    EXPECT_NEAR(mean_goals_left, (scores[1].first + scores[2].first) / 2.0, 0.006) << p.out();
    EXPECT_NEAR(mean_goals_right, (scores[1].second + scores[2].second) / 2.0, 0.006) << p.out();
    EXPECT_NEAR(mean_shots_left, (shots_left[1] + shots_left[2]) / 2.0, 0.006) << p.out();

    // The opponent's team was ours under the name put in for {team}, with its logs in {dir}.
    EXPECT_NE(read_text(dir + "/out/match-2/field.out").find("team l \"Right\""), std::string::npos);
    EXPECT_NE(read_text(dir + "/out/match-1/field.out").find("team r \"Right\""), std::string::npos);
    EXPECT_TRUE(exists(dir + "/out/match-1/opponent/01_goalie.out"));
    // Every player of team Left, in every match, got the options.
    std::istringstream arguments(read_text(noted));
    int players = 0;
    while (std::getline(arguments, line)) {
        ++players;
        EXPECT_NE(line.find("-t Left"), std::string::npos) << line;
        EXPECT_NE(line.find(" --without-debug-server -v 7"), std::string::npos) << line;
    }
    EXPECT_EQ(players, 6);
    expect_nothing_left(dir, 3);
    std::filesystem::remove_all(dir);
}

// Ctrl-C (SIGINT to the evaluation's whole process group, as a terminal sends it) while two
// matches run: the evaluation ends with status 130, and nothing of it is left, not even what the
// opponent command left running in its own process group: its team and a process that ignores
// SIGTERM.
TEST(EvaluateScript, CtrlCStopsEveryProcessOfTheOpponentToo)
{
    const std::string dir = ::testing::TempDir() + "mirl_evaluate_interrupt_" + std::to_string(::getpid());
    // A sleep with a duration of its own, so that only this test's is found.
    const std::string stubborn = "sleep 100." + std::to_string(::getpid());
    const std::string opponent = "trap '' TERM; " + stubborn + " & trap - TERM; " + SCRIPTS +
                                 "/start_team.sh --port {port} --team {team} --players {players} --log-dir {dir}/opponent &";
    Child_Process p("/bin/bash",
                    {SCRIPT, "--matches", "2", "--jobs", "2", "--cycles", "3000", "--step-ms", "40", "--players", "2",
                     "--opponent", opponent, "--out", dir},
                    true);
    // Until both opponents fielded their second player (bounded).
    for (int i = 0; i < 600; ++i) {
        if (exists(dir + "/match-1/opponent/02_-DH.out") && exists(dir + "/match-2/opponent/02_-DH.out")) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(exists(dir + "/match-1/opponent/02_-DH.out") && exists(dir + "/match-2/opponent/02_-DH.out")) << p.out();
    EXPECT_EQ(processes_of(stubborn).size(), 2u);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    p.signal_group(SIGINT);
    ASSERT_TRUE(p.wait(60000));
    EXPECT_EQ(p.exit_status(), 130) << p.out() << p.err();
    EXPECT_NE(p.out().find("interrupted"), std::string::npos) << p.out();
    EXPECT_EQ(processes_of(stubborn), std::vector<std::string>{});
    expect_nothing_left(dir, 2);
    std::filesystem::remove_all(dir);
}

}  // namespace
