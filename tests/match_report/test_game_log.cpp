// The match report of game logs: the two real game logs against figures counted here straight from
// their text (play-mode lines, team lines, the counters and stamina of each show, read with
// sscanf), damaged and truncated logs that must give an error, and the practice field's own game
// log read back.
#include <gtest/gtest.h>

#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "match_report/game_log.h"
#include "match_report/match_report.h"
#include "support/child_process.h"

namespace {

const std::string FULL = MIRL_TEST_DATA_DIR "/game_logs/full-match-vs-strong-team.rcg.gz";
const std::string SHORT = MIRL_TEST_DATA_DIR "/game_logs/short-match-team-vs-itself.rcg.gz";

// Every line of a gzip file, read with zlib on its own.
std::vector<std::string> gz_lines(const std::string& path)
{
    std::vector<std::string> lines;
    gzFile f = gzopen(path.c_str(), "rb");
    if (f == nullptr) {
        ADD_FAILURE() << "cannot open " << path;
        return lines;
    }
    char buffer[8192];
    std::string line;
    while (gzgets(f, buffer, sizeof buffer) != nullptr) {
        line += buffer;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            lines.push_back(line);
            line.clear();
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    gzclose(f);
    return lines;
}

// What a show says of one player, found by its name "((l 7)".
struct Plain_Player {
    bool present = false;
    int kick = 0, dash = 0, turn = 0, catch_ = 0, move = 0, tackle = 0;
    double stamina = 0.0, capacity = 0.0;
};

std::array<Plain_Player, 22> plain_players(const std::string& show)
{
    std::array<Plain_Player, 22> out{};
    for (int side = 0; side < 2; ++side) {
        for (int n = 1; n <= 11; ++n) {
            const std::string name = std::string("((") + (side == 0 ? 'l' : 'r') + " " + std::to_string(n) + ")";
            const std::size_t at = show.find(name);
            if (at == std::string::npos) {
                continue;
            }
            Plain_Player& p = out[static_cast<std::size_t>(side * 11 + n - 1)];
            const std::size_t s = show.find("(s ", at);
            const std::size_t c = show.find("(c ", at);
            double effort = 0, recovery = 0;
            int dummy[3];
            p.present = s != std::string::npos && c != std::string::npos &&
                        std::sscanf(show.c_str() + s, "(s %lf %lf %lf %lf)", &p.stamina, &effort, &recovery, &p.capacity) == 4 &&
                        std::sscanf(show.c_str() + c, "(c %d %d %d %d %d %d %d %d %d", &p.kick, &p.dash, &p.turn, &p.catch_,
                                    &p.move, &dummy[0], &dummy[1], &dummy[2], &p.tackle) == 9;
            EXPECT_TRUE(p.present) << name;
        }
    }
    return out;
}

bool set_play_mode(const std::string& m)
{
    for (const char* p : {"kick_off_", "kick_in_", "free_kick_", "corner_kick_", "goal_kick_"}) {
        if (m.size() == std::strlen(p) + 1 && m.rfind(p, 0) == 0) {
            return true;
        }
    }
    return false;
}

// The figures of a game log counted from its lines.
struct Counted {
    std::map<std::string, int> modes;  // play-mode calls
    std::array<int, 2> score{0, 0};
    std::array<std::string, 2> names;
    std::vector<int> goal_cycles;
    std::vector<std::pair<int, int>> scorers;  // side, number of the last kick before each goal
    int kicks = 0;
    std::array<int, 2> catches{0, 0};
    std::array<int, 22> body_cycles{};
    std::array<int, 22> shows{};
    // (mode of a set play, the next call that is not play_on) -> count
    std::map<std::pair<std::string, std::string>, int> followed;
    std::map<int, std::array<Plain_Player, 22>> at_time;  // the last show of each time
};

Counted count(const std::vector<std::string>& lines)
{
    Counted k;
    std::array<Plain_Player, 22> before{};
    bool first = true;
    std::pair<int, int> last_kicker{-1, 0};
    std::vector<std::string> waiting;  // set plays whose next call has not come yet
    int pending_goal = -1;
    for (const std::string& line : lines) {
        int time = 0;
        char word[64] = {};
        char left[64] = {}, right[64] = {};
        int sl = 0, sr = 0;
        if (std::sscanf(line.c_str(), "(playmode %d %63[a-z_])", &time, word) == 2) {
            ++k.modes[word];
            if (std::strcmp(word, "play_on") != 0) {
                for (const std::string& m : waiting) {
                    ++k.followed[{m, word}];
                }
                waiting.clear();
            }
            if (set_play_mode(word)) {
                waiting.push_back(word);
            }
            if (std::strcmp(word, "goal_l") == 0 || std::strcmp(word, "goal_r") == 0) {
                k.goal_cycles.push_back(time);
                pending_goal = time;
            }
        } else if (std::sscanf(line.c_str(), "(team %d %63s %63s %d %d)", &time, left, right, &sl, &sr) == 5) {
            k.score = {sl, sr};
            k.names = {left, right};
        } else if (std::sscanf(line.c_str(), "(show %d ", &time) == 1) {
            const auto now = plain_players(line);
            for (std::size_t i = 0; i < 22; ++i) {
                if (!now[i].present) {
                    continue;
                }
                ++k.shows[i];
                if (first || !before[i].present) {
                    continue;
                }
                const Plain_Player& a = before[i];
                const Plain_Player& b = now[i];
                if (b.kick > a.kick) {
                    ++k.kicks;
                    last_kicker = {static_cast<int>(i / 11), static_cast<int>(i % 11) + 1};
                }
                k.catches[i / 11] += b.catch_ > a.catch_ ? 1 : 0;
                if (b.kick > a.kick || b.dash > a.dash || b.turn > a.turn || b.catch_ > a.catch_ || b.move > a.move ||
                    b.tackle > a.tackle) {
                    ++k.body_cycles[i];
                }
            }
            if (pending_goal >= 0 && time >= pending_goal) {
                k.scorers.push_back(last_kicker);
                pending_goal = -1;
            }
            before = now;
            first = false;
            k.at_time[time] = now;
        }
    }
    return k;
}

Match_Report report_of(const std::string& path)
{
    std::string text, error;
    EXPECT_TRUE(read_file_maybe_gzip(path, text, error)) << error;
    Game_Log log;
    EXPECT_TRUE(read_game_log(text, log, error)) << error;
    return analyse_match(game_log_record(log));
}

struct Log_Case {
    const char* name;
    std::string path;
    int half_cycles;
};

class RealGameLogs : public ::testing::TestWithParam<Log_Case> {};

TEST_P(RealGameLogs, ReportAgreesWithTheFile)
{
    const Counted k = count(gz_lines(GetParam().path));
    const Match_Report r = report_of(GetParam().path);

    EXPECT_EQ(r.teams[0].name, k.names[0]);
    EXPECT_EQ(r.teams[1].name, k.names[1]);
    EXPECT_EQ(r.teams[0].score, k.score[0]);
    EXPECT_EQ(r.teams[1].score, k.score[1]);
    ASSERT_EQ(r.goals.size(), k.goal_cycles.size());
    for (std::size_t i = 0; i < r.goals.size(); ++i) {
        EXPECT_EQ(r.goals[i].cycle, k.goal_cycles[i]);
        EXPECT_EQ(r.goals[i].scorer_side, k.scorers[i].first) << "goal " << i;
        EXPECT_EQ(r.goals[i].scorer_number, k.scorers[i].second) << "goal " << i;
    }
    EXPECT_EQ(static_cast<int>(r.kicks.size()), k.kicks);
    EXPECT_EQ(r.teams[0].catches, k.catches[0]);
    EXPECT_EQ(r.teams[1].catches, k.catches[1]);

    // Set plays by mode and what followed them; every other call by its word.
    std::map<std::string, int> set_plays, calls;
    std::map<std::pair<std::string, std::string>, int> followed;
    for (const Report_Set_Play& s : r.set_plays) {
        ++set_plays[s.mode];
        if (!s.then.empty()) {
            // A goal's word carries the new score ("goal_r_5"); its play mode does not.
            ++followed[{s.mode, s.then.rfind("goal_", 0) == 0 && s.then.size() > 6 && s.then[6] == '_' ? s.then.substr(0, 6) : s.then}];
        }
    }
    std::map<std::string, int> counted_set_plays, counted_calls;
    for (const auto& [mode, n] : k.modes) {
        if (set_play_mode(mode)) {
            counted_set_plays[mode] = n;
        } else if (mode != "play_on" && mode != "goal_l" && mode != "goal_r" && mode != "time_over") {
            counted_calls[mode] = n;
        }
    }
    EXPECT_EQ(set_plays, counted_set_plays);
    EXPECT_EQ(r.calls, counted_calls);
    EXPECT_EQ(followed, k.followed);

    ASSERT_EQ(r.players.size(), 22u);
    const auto last_up_to = [&k](int t) {
        auto it = k.at_time.upper_bound(t);
        return std::prev(it)->second;
    };
    // The end of the first half: the last show before the half-time call.
    const auto half1 = last_up_to(GetParam().half_cycles - 1);
    const auto half2 = last_up_to(2 * GetParam().half_cycles);
    for (const Report_Player& p : r.players) {
        const std::size_t slot = static_cast<std::size_t>(p.side * 11 + p.number - 1);
        EXPECT_EQ(p.goalie, p.number == 1) << p.tag;
        EXPECT_EQ(p.cycles, k.shows[slot]) << p.tag;
        EXPECT_EQ(p.body_cycles, k.body_cycles[slot]) << p.tag;
        EXPECT_EQ(p.half_capacity[0], half1[slot].capacity) << p.tag;
        EXPECT_EQ(p.half_stamina[0], half1[slot].stamina) << p.tag;
        EXPECT_EQ(p.half_capacity[1], half2[slot].capacity) << p.tag;
        EXPECT_EQ(p.half_stamina[1], half2[slot].stamina) << p.tag;
    }
    // Thirds and possession are shares of the cycles of play.
    EXPECT_NEAR(r.thirds[0] + r.thirds[1] + r.thirds[2], 1.0, 1e-9);
    EXPECT_NEAR(r.teams[0].possession + r.teams[1].possession, 1.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RealGameLogs,
                         ::testing::Values(Log_Case{"full", FULL, 3000}, Log_Case{"short", SHORT, 300}),
                         [](const auto& info) { return std::string(info.param.name); });

// The figures known of the two logs, so that the counting above is checked too.
TEST(RealGameLogs, KnownFigures)
{
    const Counted full = count(gz_lines(FULL));
    EXPECT_EQ(full.score, (std::array<int, 2>{0, 19}));
    EXPECT_EQ(full.modes.at("free_kick_fault_l"), 11);
    EXPECT_EQ(full.modes.at("foul_charge_r"), 2);
    EXPECT_EQ(full.modes.at("kick_off_l"), 20);
    EXPECT_EQ((full.followed.at({"kick_off_l", "free_kick_fault_l"})), 8);
    EXPECT_EQ((full.followed.at({"free_kick_l", "free_kick_fault_l"})), 3);
    // Capacity of the left team at cycle 2990, numbers 1 to 11 (rounded).
    const std::array<double, 11> capacity = {9585, 2566, 0, 34935, 0, 37061, 13888, 2023, 21032, 29833, 20489};
    for (std::size_t n = 0; n < 11; ++n) {
        EXPECT_NEAR(full.at_time.at(2990)[n].capacity, capacity[n], 0.5) << n + 1;
    }

    const Match_Report r = report_of(FULL);
    std::ostringstream text;
    print_match_report(r, text);
    EXPECT_NE(text.str().find("Score: Ours 0 - 19 Them\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("foul_charge_r 2, free_kick_fault_l 11"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("cycle   404  Ours 0 - 1 Them, scored by Them "), std::string::npos) << text.str();
    // Each player's type at the end, the last column of the players table: goalkeepers 0, numbers
    // 2 to 11 types 1 to 10, as the first kick-off gave them.
    ASSERT_EQ(r.players.size(), 22u);
    for (const Report_Player& p : r.players) {
        EXPECT_EQ(p.type, p.number - 1) << p.tag;
    }
    EXPECT_NE(text.str().find("final position  type\n"), std::string::npos) << text.str();
    const std::size_t r5 = text.str().find("\n  R5 ");
    ASSERT_NE(r5, std::string::npos);
    const std::string r5_line = text.str().substr(r5 + 1, text.str().find('\n', r5 + 1) - r5 - 1);
    EXPECT_EQ(r5_line.substr(r5_line.size() - 6), "     4") << r5_line;

    const Match_Report s = report_of(SHORT);
    ASSERT_EQ(s.goals.size(), 2u);
    EXPECT_EQ(s.goals[0].cycle, 295);
    EXPECT_EQ(s.goals[0].side, 1);
    EXPECT_EQ(s.goals[1].cycle, 451);
    EXPECT_EQ(s.goals[1].side, 0);
    EXPECT_EQ(s.calls.at("free_kick_fault_l"), 3);
    EXPECT_EQ(s.calls.at("free_kick_fault_r"), 1);
}

// Cards come from the players' state bits, as the referee's words after the call of the foul:
// a yellow card, a red one straight away, and a second yellow (the yellow bit gives way to the
// red one: both words); a bit that stays set is no new card.
TEST(GameLogRecord, CardsFromStateBits)
{
    const auto show = [](int time, unsigned l2, unsigned r3) {
        char text[512];
        std::snprintf(text, sizeof text,
                      "(show %d ((b) 0 0 0 0) ((l 2) 0 0x%x -10 0 0 0 0 0 (s 8000 1 1 130600) (c 0 0 0 0 0 0 0 0 0 0 0 0)) "
                      "((r 3) 0 0x%x 10 0 0 0 0 0 (s 8000 1 1 130600) (c 0 0 0 0 0 0 0 0 0 0 0 0)))\n",
                      time, l2, r3);
        return std::string(text);
    };
    const std::string text = "ULG6\n(playmode 1 play_on)\n" + show(1, 0x1, 0x1) + "(playmode 2 foul_charge_l)\n" +
                             show(2, 0x40001, 0x1) + "(playmode 3 free_kick_r)\n" + show(3, 0x40001, 0x1) +
                             "(playmode 4 play_on)\n" + show(4, 0x40001, 0x1) + show(5, 0x40001, 0x80001) +
                             show(6, 0x80001, 0x80001) + show(7, 0x80001, 0x80001);
    Game_Log log;
    std::string error;
    ASSERT_TRUE(read_game_log(text, log, error)) << error;
    const Match_Record rec = game_log_record(log);
    const std::vector<std::pair<int, std::string>> words = {
        {1, "play_on"},        {2, "foul_charge_l"},  {2, "yellow_card_l_2"}, {3, "free_kick_r"},
        {4, "play_on"},        {5, "red_card_r_3"},   {6, "yellow_card_l_2"}, {6, "red_card_l_2"},
    };
    EXPECT_EQ(rec.referee, words);
    const Match_Report r = analyse_match(rec);
    EXPECT_EQ(r.calls, (std::map<std::string, int>{
                           {"foul_charge_l", 1}, {"red_card_l_2", 1}, {"red_card_r_3", 1}, {"yellow_card_l_2", 2}}));
}

// Damaged logs: each gives an error naming what is wrong, never a crash.
TEST(GameLogReader, DamagedLogs)
{
    const std::string show = "(show 1 ((b) 0 0 0 0) ((l 1) 0 0x9 -50 0 0 0 0 0 (v h 90) (s 8000 1 1 130600) (c 0 0 0 0 0 0 0 0 0 0 0 0)))";
    const struct {
        std::string text;
        const char* error;  // empty: it reads
    } cases[] = {
        {"ULG6\n" + show + "\n", ""},
        {"ULG6\n(playmode 1 kick_off_l)\n(team 1 A B 0 0)\n" + show + "\n(msg 1 1 \"(x)\")\n", ""},
        {"", "not a game log"},
        {"ULG5\n" + show + "\n", "version 5"},
        {"ULGx\n", "not a game log"},
        {"ULG6x\n", "bad version line"},
        {"ULG6\n", "holds no show"},
        {"ULG6\n" + show.substr(0, 60) + "\n", "line 2:"},
        {"ULG6\n" + show.substr(0, show.size() - 1) + "\n", "line 2: unclosed show"},
        {"ULG6\n(show 1 ((l 1) 0 0x9 -50 0 0 0 0 0))\n", "without the ball"},
        {"ULG6\n(show 1 ((b) 0 0 0 0) ((l 12) 0 0x1 0 0 0 0 0 0))\n", "bad player name"},
        {"ULG6\n(show 1 ((b) 0 0 0 0) ((l 2) 0 0x1 0 0 0 0))\n", "position, velocity, body and neck"},
        {"ULG6\n(show 1 ((b) 0 0 1e999 0))\n", "bad ball"},
        {"ULG6\n(show 1 ((b) 0 0 0 0) ((l 2) 0 0x1 0 0 0 0 0 0 (c 1 x)))\n", "bad counters"},
        {"ULG6\n(team 1 A B 0)\n", "line 2: bad team line"},
        {"ULG6\n(playmode 1)\n", "bad playmode line"},
        {"ULG6\n(playmode x play_on)\n", "bad playmode line"},
        {"ULG6\n(server_param (a 1)(b \"x)\n", "bad server_param line"},
        {"ULG6\n(bogus 1)\n", "unknown line"},
        {"ULG6\nshow 1\n", "a line must be a list"},
    };
    for (const auto& c : cases) {
        Game_Log log;
        std::string error;
        const bool ok = read_game_log(c.text, log, error);
        EXPECT_EQ(ok, c.error[0] == '\0') << c.text << " -> " << error;
        if (!ok) {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
        }
    }
}

// mirl_report on a game log: the report, and exit status 1 with a clear message for a damaged or
// truncated file (compressed or not).
TEST(GameLogReader, CommandLine)
{
    const std::string svg = ::testing::TempDir() + "mirl_game_log_" + std::to_string(::getpid()) + ".svg";
    Child_Process ok(program_path("mirl_report"), {SHORT, "--svg", svg});
    ASSERT_TRUE(ok.wait(60000));
    EXPECT_EQ(ok.exit_status(), 0) << ok.err();
    EXPECT_NE(ok.out().find("Score: Ours 1 - 1 Them\n"), std::string::npos) << ok.out();
    EXPECT_NE(ok.out().find("picture: " + svg), std::string::npos) << ok.out();
    std::ifstream picture(svg);
    std::ostringstream drawn;
    drawn << picture.rdbuf();
    // One disc and one ring per player, the title with the score.
    std::size_t discs = 0;
    for (std::size_t at = drawn.str().find("class=\"final\""); at != std::string::npos;
         at = drawn.str().find("class=\"final\"", at + 1)) {
        ++discs;
    }
    EXPECT_EQ(discs, 22u);
    EXPECT_NE(drawn.str().find("<title>Ours 1 - 1 Them</title>"), std::string::npos);
    std::remove(svg.c_str());

    // The first 300 kB of the compressed full match, and a plain log cut in the middle of a show.
    const std::string cut_gz = ::testing::TempDir() + "mirl_cut.rcg.gz";
    const std::string cut_plain = ::testing::TempDir() + "mirl_cut.rcg";
    {
        std::ifstream in(FULL, std::ios::binary);
        std::string bytes(300000, '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::ofstream(cut_gz, std::ios::binary).write(bytes.data(), in.gcount());
        const std::vector<std::string> lines = gz_lines(SHORT);
        std::ofstream plain(cut_plain, std::ios::binary);
        for (std::size_t i = 0; i < 40; ++i) {
            plain << lines[i] << "\n";
        }
        plain << lines[40].substr(0, lines[40].size() / 2);
    }
    const struct {
        std::string path;
        const char* message;
    } cases[] = {
        {cut_gz, "damaged or truncated compressed data"},
        {cut_plain, "line 41:"},
    };
    for (const auto& c : cases) {
        Child_Process p(program_path("mirl_report"), {c.path});
        ASSERT_TRUE(p.wait(60000));
        EXPECT_EQ(p.exit_status(), 1) << c.path;
        EXPECT_NE(p.err().find(c.message), std::string::npos) << p.err();
    }
    std::remove(cut_gz.c_str());
    std::remove(cut_plain.c_str());
}

}  // namespace
