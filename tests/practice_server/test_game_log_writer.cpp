// The practice field's game log: the header in the form of the real server's logs (the same
// parameter names, 18 named player types), a show line read back value for value, compressed
// and plain files; and a short scripted practice match whose game log gives the same report as
// its session recording.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "match_report/game_log.h"
#include "match_report/match_report.h"
#include "practice_server/game_log_writer.h"
#include "session_log/session_log.h"
#include "support/child_process.h"

namespace {

// The log a real server wrote for a short match, read by every test that compares forms; the
// directory comes from the build's MIRL_TEST_DATA_DIR macro, joined to the rest by literal
// concatenation.
const std::string REAL_LOG = MIRL_TEST_DATA_DIR "/game_logs/short-match-team-vs-itself.rcg.gz";

// The names of "(name value)" pairs in a parameter line, in order.
std::vector<std::string> names_of(const std::string& line)
{
    std::vector<std::string> names;
    // Matches any opening "(word " in the line, nested ones included, so both lines give their
    // names in the same order and lists of equal length. It is static so it is compiled only once.
    static const std::regex pair(R"(\(([a-z_0-9]+) )");
    for (auto it = std::sregex_iterator(line.begin(), line.end(), pair); it != std::sregex_iterator(); ++it) {
        names.push_back((*it)[1]);
    }
    return names;
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

TEST(GameLogWriter, HeaderHasTheFormOfTheRealServersLogs)
{
    std::string real_text, error;
    ASSERT_TRUE(read_file_maybe_gzip(REAL_LOG, real_text, error)) << error;
    // The header is everything before the first "(playmode" line. For this log it comes to 21
    // lines, as asserted below.
    const std::vector<std::string> real = lines_of(real_text.substr(0, real_text.find("(playmode")));
    Game_Log_Settings settings;
    settings.step_ms = 40;
    settings.half_time = 150;
    settings.cycles = 300;
    settings.port = 40000;
    // Only the first word and the sequence of parameter names are compared, not the values, since
    // these settings differ from the real match's.
    const std::vector<std::string> ours = lines_of(Game_Log_Writer::header(settings, true));
    ASSERT_EQ(ours.size(), real.size());
    // One "ULG6" line, two parameter lines and one line for each of the 18 player types.
    ASSERT_EQ(ours.size(), 1u + 2u + 18u);
    EXPECT_EQ(ours[0], "ULG6");
    for (std::size_t i = 1; i < ours.size(); ++i) {
        // The first word of a real line, such as "(server_param", must start the field's line at
        // the same place.
        const std::string head = real[i].substr(0, real[i].find(' '));
        EXPECT_EQ(ours[i].substr(0, ours[i].find(' ')), head) << i;
        EXPECT_EQ(names_of(ours[i]), names_of(real[i])) << head;
    }
    // The values the field runs with: half_time counts seconds of simulator_step.
    Game_Log log;
    // A single show is appended so the text reads as a whole log. The worked case: half_time 150
    // cycles of 40 ms is 6000 ms, written as "6" seconds, and half_cycles turns it back into 150.
    ASSERT_TRUE(read_game_log(Game_Log_Writer::header(settings, true) + "(show 0 ((b) 0 0 0 0))\n", log, error)) << error;
    EXPECT_EQ(log.server_param.at("half_time"), "6");
    EXPECT_EQ(log.server_param.at("simulator_step"), "40");
    EXPECT_EQ(log.server_param.at("nr_normal_halfs"), "2");
    EXPECT_EQ(log.server_param.at("port"), "40000");
    EXPECT_EQ(log.server_param.at("game_log_compression"), "1");
    EXPECT_EQ(log.player_types, 18);
    EXPECT_EQ(game_log_record(log).half_cycles, 150);

    // The types of the real match's seed: the field writes the real server's player_type lines
    // and random_seed.
    settings.seed = 1797123214;
    // Player types drawn from the real match's seed must reproduce its player_type lines word for
    // word.
    settings.types = Player_Types::draw(Player_Types::draw_seed(settings.seed));
    const std::vector<std::string> seeded = lines_of(Game_Log_Writer::header(settings, true));
    ASSERT_EQ(seeded.size(), real.size());
    // The comparison starts at index 3 because index 0 is "ULG6" and indices 1 and 2 are the
    // parameter lines, whose values differ. Index 2 is checked only for its random_seed.
    for (std::size_t i = 3; i < seeded.size(); ++i) {
        EXPECT_EQ(seeded[i], real[i]);
    }
    EXPECT_NE(seeded[2].find("(random_seed 1797123214)"), std::string::npos);
}

// A show line read back: every value as the field holds it, to the log's precision.
TEST(GameLogWriter, ShowLineReadsBack)
{
    Field_State s;
    s.time = 123;
    s.mode.kind = Mode_Kind::Play_On;
    s.ball.pos = {12.345678, -3.2};
    s.ball.vel = {1.5, -0.25};
    // These are the counters of the previous step. The writer compares them with the player's
    // current counters to tell which actions happened in this step.
    std::array<Command_Counters, FIELD_PLAYERS> before{};
    const struct {
        Field_Side side;
        int number;
        bool goalie;
        Field_Vector pos;
        double body, neck, stamina, effort, recovery, capacity;
        Command_Counters counters;
        View_Width_Kind width;
        View_Quality_Kind quality;
        unsigned flags;
        int type;
    } cases[] = {
        {Field_Side::Left, 1, true, {-50.12346, 0.5}, 10.5, -20, 8000, 1, 1, 130600, {}, View_Width_Kind::Normal,
         View_Quality_Kind::High, 0x9, 0},
        {Field_Side::Left, 7, false, {3, -4}, -179.25, 90, 5432.125, 0.86, 0.9, 12345.5, {.kick = 4, .dash = 100, .turn = 20, .say = 3, .turn_neck = 30, .move = 1, .change_view = 2},
         View_Width_Kind::Narrow, View_Quality_Kind::Low, 0x3, 5},
        {Field_Side::Right, 1, true, {50, 0}, 180, 0, 7000, 1, 1, 0, {.dash = 5, .turn = 5, .catch_ = 2, .move = 3}, View_Width_Kind::Wide,
         View_Quality_Kind::High, 0x19, 0},
        {Field_Side::Right, 11, false, {-0.00004, 33.99996}, 45, 45, 0, 0.6, 0.5, 100, {.dash = 1, .tackle = 1},
         View_Width_Kind::Normal, View_Quality_Kind::High, 0x1001, 17},
    };
    for (const auto& c : cases) {
        Field_Player& p = s.players[static_cast<std::size_t>(player_slot(c.side, c.number))];
        p.present = true;
        p.side = c.side;
        p.number = c.number;
        p.goalie = c.goalie;
        p.type.id = c.type;
        p.pos = c.pos;
        p.vel = {0.25, -0.125};
        p.body = c.body;
        p.neck = c.neck;
        p.stamina = c.stamina;
        p.effort = c.effort;
        p.recovery = c.recovery;
        p.capacity = c.capacity;
        p.counters = c.counters;
        p.width = c.width;
        p.quality = c.quality;
        // The kick of number 7, the catch and the tackle happened in this step.
        before[static_cast<std::size_t>(player_slot(c.side, c.number))] = c.counters;
        // Zeroing kick, catch and tackle in `before` makes any nonzero current count of those a
        // fresh action. That is true only for number 7's kick of 4, the right goalie's catch of 2
        // and number 11's tackle of 1. Every other counter equals its `before` value.
        before[static_cast<std::size_t>(player_slot(c.side, c.number))].kick = 0;
        before[static_cast<std::size_t>(player_slot(c.side, c.number))].catch_ = 0;
        before[static_cast<std::size_t>(player_slot(c.side, c.number))].tackle = 0;
    }
    const std::string line = Game_Log_Writer::show_line(s, before);
    Game_Log log;
    std::string error;
    ASSERT_TRUE(read_game_log("ULG6\n" + line, log, error)) << error << "\n" << line;
    ASSERT_EQ(log.shows.size(), 1u);
    const Game_Log_Show& show = log.shows[0];
    EXPECT_EQ(show.time, 123);
    // Positions are written with four decimals, so 12.345678 comes back as 12.3457.
    EXPECT_DOUBLE_EQ(show.ball[0], 12.3457);
    EXPECT_DOUBLE_EQ(show.ball[1], -3.2);
    EXPECT_DOUBLE_EQ(show.ball[2], 1.5);
    EXPECT_DOUBLE_EQ(show.ball[3], -0.25);
    int present = 0;
    for (const Game_Log_Player& p : show.players) {
        present += p.present ? 1 : 0;
    }
    EXPECT_EQ(present, 4);
    for (const auto& c : cases) {
        const Game_Log_Player& p = show.players[static_cast<std::size_t>(player_slot(c.side, c.number))];
        ASSERT_TRUE(p.present);
        EXPECT_EQ(p.flags, c.flags) << c.number;
        EXPECT_EQ(p.type, c.type) << c.number;
        // Half of the last written decimal. It also covers -0.00004 and 33.99996, which round to 0
        // and 34.
        EXPECT_NEAR(p.x, c.pos.x, 0.5e-4);
        EXPECT_NEAR(p.y, c.pos.y, 0.5e-4);
        EXPECT_DOUBLE_EQ(p.vx, 0.25);
        EXPECT_DOUBLE_EQ(p.vy, -0.125);
        EXPECT_NEAR(p.body, normalize_degrees(c.body), 0.5e-3);
        EXPECT_DOUBLE_EQ(p.neck, c.neck);
        // Stamina loses digits in writing: 5432.125 appears as 5432.12 in the expected line below.
        EXPECT_NEAR(p.stamina, c.stamina, 0.01);
        EXPECT_DOUBLE_EQ(p.effort, c.effort);
        EXPECT_DOUBLE_EQ(p.recovery, c.recovery);
        EXPECT_NEAR(p.capacity, c.capacity, 0.5);
        // This is the order in which the log lists the counters, matching the "(c ...)" part
        // expected below. The three trailing zeros of that part are not compared.
        const std::array<int, 9> counters = {c.counters.kick, c.counters.dash, c.counters.turn, c.counters.catch_,
                                             c.counters.move, c.counters.turn_neck, c.counters.change_view, c.counters.say,
                                             c.counters.tackle};
        for (std::size_t k = 0; k < counters.size(); ++k) {
            EXPECT_EQ(p.counters[k], counters[k]) << c.number << " counter " << k;
        }
    }
    // The view mode as the real logs write it.
    EXPECT_NE(line.find("((l 7) 5 0x3 3 -4 0.25 -0.125 -179.25 90 (v l 45) (fp 0 0) (s 5432.12 0.86 0.9 12345.5) "
                        "(c 4 100 20 0 1 30 2 3 0 0 0 0))"),
              std::string::npos)
        << line;
}

// The form of a line with every number replaced by N and every state word by H.
std::string form_of(const std::string& line)
{
    // Hex values are replaced first. Otherwise the number pattern would turn "0x3" into "NxN" and
    // the flags would no longer have one form.
    static const std::regex hex("0x[0-9a-f]+");
    // Negative numbers, decimals and exponents all become a single N.
    static const std::regex number(R"(-?[0-9]+(\.[0-9]+)?(e-?[0-9]+)?)");
    return std::regex_replace(std::regex_replace(line, hex, "H"), number, "N");
}

// The forms of a show's parts: the ball "((b) N N N N)" and each player "((l N) N H ... (c ...))".
std::set<std::string> show_forms(const std::string& show)
{
    std::set<std::string> forms;
    // Only the first line is used, since the real text after it holds further log lines.
    const std::string f = form_of(show.substr(0, show.find('\n')));
    // Parts start at each " ((", e.g. "(show N ((b) N N N N) ((l N) ...))" gives "((b) N N N N)"
    // and "((l N) ...)". Inner groups such as "(v l 45)" open with a single parenthesis and stay
    // within their part. The "(show N" prefix before the first part is dropped.
    for (std::size_t at = f.find(" (("); at != std::string::npos;) {
        const std::size_t next = f.find(" ((", at + 1);
        // The last part ends with the show's own closing parenthesis.
        const std::size_t end = next == std::string::npos ? f.size() - 1 : next;
        // The +1 skips the space before the part.
        forms.insert(f.substr(at + 1, end - at - 1));
        at = next;
    }
    return forms;
}

// A show, play-mode and team line of the field have the same form as the real server's.
TEST(GameLogWriter, LinesHaveTheFormOfTheRealServersLogs)
{
    std::string real, error;
    ASSERT_TRUE(read_file_maybe_gzip(REAL_LOG, real, error)) << error;
    // The +1 steps past the newline, so the substring starts at "(show".
    const std::size_t show_at = real.find("\n(show ") + 1;
    const std::string real_show = real.substr(show_at, real.find('\n', show_at) - show_at);

    Field_State s;
    s.time = 1;
    s.mode.kind = Mode_Kind::Kick_Off;
    s.team_names = {"Ours", "Them"};
    // Slots 0 and 1 are left numbers 1 and 2, and slots 11 and 12 are right numbers 1 and 2 (slot
    // % 11 + 1). Each side therefore has a goalie and a field player, which must share one form.
    for (const int slot : {0, 1, 11, 12}) {
        Field_Player& p = s.players[static_cast<std::size_t>(slot)];
        p.present = true;
        p.side = slot < 11 ? Field_Side::Left : Field_Side::Right;
        p.number = slot % 11 + 1;
        p.goalie = p.number == 1;
        p.pos = {-13.0738, -0.2908};
        p.body = 7.395;
        p.stamina = 7510.25;
        p.effort = 0.902142;
        p.counters.turn = 32;
    }
    // An empty counter history is passed: every counter starts from zero.
    const std::string ours = Game_Log_Writer::show_line(s, {});
    std::set<std::string> real_forms = show_forms(real_show);
    const std::set<std::string> our_forms = show_forms(ours);
    // The real show may have more forms than these. Each of ours needs only to occur among them.
    EXPECT_EQ(our_forms.size(), 3u);  // the ball, and one form for each side's players
    for (const std::string& f : our_forms) {
        EXPECT_EQ(real_forms.count(f), 1u) << f << "\n" << ours;
    }
    // The "(show N" prefixes of both lines must have the same form too.
    EXPECT_EQ(form_of(ours.substr(0, ours.find(" (("))), form_of(real_show.substr(0, real_show.find(" (("))));

    // The process id keeps concurrent test runs from writing the same file.
    const std::string path = ::testing::TempDir() + "mirl_writer_form_" + std::to_string(::getpid()) + ".rcg";
    {
        // The writer lives in an inner scope so that it is destroyed before the file is read back.
        Game_Log_Writer w;
        ASSERT_TRUE(w.open(path, Game_Log_Settings{}, error)) << error;
        w.write_step(s);
    }
    std::string text;
    ASSERT_TRUE(read_file_maybe_gzip(path, text, error)) << error;
    std::remove(path.c_str());
    // The team names were chosen to be the real match's, so the same three lines can be looked for
    // in both logs.
    EXPECT_NE(text.find("\n(playmode 1 kick_off_l)\n(team 1 Ours Them 0 0)\n(show 1 "), std::string::npos);
    EXPECT_NE(real.find("\n(playmode 1 kick_off_l)\n(team 1 Ours Them 0 0)\n(show 1 "), std::string::npos);
}

// ".gz" gives a gzip file, anything else plain text; both read back the same.
TEST(GameLogWriter, CompressedAndPlainFiles)
{
    Field_State s;
    s.team_names = {"A", "B"};
    s.players[0].present = true;
    s.players[0].number = 1;
    for (const std::string suffix : {".rcg", ".rcg.gz"}) {
        const std::string path = ::testing::TempDir() + "mirl_writer_" + std::to_string(::getpid()) + suffix;
        {
            Game_Log_Writer w;
            std::string error;
            ASSERT_TRUE(w.open(path, Game_Log_Settings{}, error)) << error;
            for (int t = 0; t < 3; ++t) {
                s.time = t;
                // The mode changes at t = 1 and the right side's score at t = 2. The expectations
                // show the team line written at t = 0 and t = 2 but not at t = 1, where the
                // playmode line directly precedes the show.
                s.mode.kind = t == 0 ? Mode_Kind::Before_Kick_Off : Mode_Kind::Kick_Off;
                s.score = {0, t == 2 ? 1 : 0};
                w.write_step(s);
            }
        }
        std::ifstream raw(path, std::ios::binary);
        char magic[2] = {};
        raw.read(magic, 2);
        // A gzip file starts with the bytes 0x1f 0x8b. Only the ".gz" name may produce them.
        EXPECT_EQ(static_cast<unsigned char>(magic[0]) == 0x1f && static_cast<unsigned char>(magic[1]) == 0x8b,
                  suffix == ".rcg.gz");
        std::string text, error;
        ASSERT_TRUE(read_file_maybe_gzip(path, text, error)) << error;
        EXPECT_EQ(text.rfind("ULG6\n", 0), 0u);
        EXPECT_NE(text.find("(playmode 0 before_kick_off)\n(team 0 A B 0 0)\n(show 0 "), std::string::npos);
        EXPECT_NE(text.find("(playmode 1 kick_off_l)\n(show 1 "), std::string::npos);
        EXPECT_NE(text.find("(team 2 A B 0 1)\n(show 2 "), std::string::npos);
        Game_Log log;
        ASSERT_TRUE(read_game_log(text, log, error)) << error;
        EXPECT_EQ(log.shows.size(), 3u);
        std::remove(path.c_str());
    }
    Game_Log_Writer w;
    std::string error;
    // A file in a directory that does not exist cannot be opened. The failure is reported through
    // `error`, not thrown.
    EXPECT_FALSE(w.open("/nonexistent_dir/x.rcg", Game_Log_Settings{}, error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);
}

// The field's command line: a game log that cannot be written stops it before it listens.
TEST(GameLogWriter, FieldCommandLine)
{
    const struct {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{"--match", "--port", "0", "--game-log", "/nonexistent_dir/x.rcg.gz"}, 2, "cannot write /nonexistent_dir/x.rcg.gz"},
        {{"--match", "--port", "0", "--game-log"}, 1, "bad or incomplete option --game-log"},
    };
    for (const auto& c : cases) {
        Child_Process p(program_path("practice_server"), c.args);
        ASSERT_TRUE(p.wait(30000));
        EXPECT_EQ(p.exit_status(), c.status) << c.message;
        EXPECT_NE(p.err().find(c.message), std::string::npos) << p.err();
        // No "listening" on standard output shows that both failures stop the program before it
        // listens.
        EXPECT_EQ(p.out().find("listening"), std::string::npos);
    }
}

}  // namespace
