// The debug-server record: what the writer produces from a snapshot, what the parser accepts and
// refuses (with its messages), and that the two agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "agent/session_replay.h"
#include "debug_view/client_debug_view.h"
#include "session_log/session_log.h"
#include "support/replay_accuracy.h"
#include "generic_library/d2_region.h"

namespace {

using Snapshot = Field_Recog_Abstract::Field_Recog_Snapshot;

// Marks the estimate known at (x, y) and gives it the universal region, so the writer sees a value
// with no bounding region around it.
void place(Vector_Estimate& e, double x, double y)
{
    e.known = true;
    e.region = D2_Region::universal_region();
    e.value = D2_Vector(D2_Vector::XY, x, y);
}

// Player 7 of the left team at cycle 120, with a ball, two teammates (one of them itself), an
// opponent and a player of unknown team.
ref_count_ptr<const Snapshot> scene()
{
    Init_Info init;
    // Side 1 is written as "left"; LeavesOutWhatIsNotKnown shows side 2 written as "right".
    init.side = 1;
    init.player_number = 7;
    ref_count_ptr<Snapshot> s(new Snapshot(nullptr, init));
    s->game_state.time = S_Time(120, 0);
    place(s->self.coordinate, -10.2, 5.1);
    s->self.body_direction.known = true;
    s->self.body_direction.value = Degree(30);
    // The neck angle is relative to the body. SCENE_TEXT writes neck-direction 45, which is 30 +
    // 15, and the parser gets 15 back by subtracting the body direction.
    s->self.neck_angle.known = true;
    s->self.neck_angle.value = Degree(15);
    place(s->ball.coordinate, 0.3, 1.2);
    // Only this coordinate accuracy reaches the text, as the ball's "(comment 0)". The velocity
    // accuracy of -1 appears nowhere in SCENE_TEXT.
    s->ball.coordinate_accuracy = 0;
    place(s->ball.velocity, 0.5, 0);
    s->ball.velocity_accuracy = -1;
    // Array index 2 is written as uniform-number 3. The accuracy -2 becomes the teammate's
    // comment, and body-direction follows the comment.
    place(s->teammate[2].coordinate, -20, -4);
    s->teammate[2].coordinate_accuracy = -2;
    s->teammate[2].body_direction.known = true;
    s->teammate[2].body_direction.value = Degree(90);
    // This entry carries the agent's own number, 7. SCENE_TEXT holds no teammate with
    // uniform-number 7, so the writer leaves it out.
    place(s->teammate[6].coordinate, -10.2, 5.1);  // the agent's own entry
    s->teammate[6].coordinate_accuracy = 0;
    // Coordinates are written with six significant digits: 33.333333 becomes 33.3333, while
    // -0.000123456 already has six and is written in full.
    place(s->opponent[10].coordinate, 33.333333, -0.000123456);
    s->opponent[10].coordinate_accuracy = -5;
    Field_Recog_Abstract::Player_Info unknown;
    place(unknown.coordinate, 12, 7.5);
    // An unknown player has no number and no accuracy, so its element holds only a coordinate.
    s->unknown_player.push_back(unknown);
    return s;
}

// The elements appear in a fixed order: debug, time, self, ball, each teammate, each opponent,
// each unknown player. Elements are separated by one space, and the whole record has one outer
// pair of parentheses.
const char* const SCENE_TEXT =
    "((debug (format-version 1)) (time 120)"
    " (self (side left) (uniform-number 7) (coordinate -10.2 5.1) (body-direction 30) (neck-direction 45))"
    " (ball (coordinate 0.3 1.2) (velocity 0.5 0) (comment 0))"
    " (teammate (uniform-number 3) (coordinate -20 -4) (comment -2) (body-direction 90))"
    " (opponent (uniform-number 11) (coordinate 33.3333 -0.000123456) (comment -5))"
    " (unknown-player (coordinate 12 7.5)))";

// What a behaviour writes when it passes to teammate 9.
Debug_Annotations pass_annotations()
{
    Debug_Annotations a;
    a.target_teammate = 9;
    a.target_point = D2_Vector(D2_Vector::XY, 40, -3.25);
    a.comment = "pass to 9";
    return a;
}

TEST(ClientDebugViewWriter, WritesEveryElementInOrder)
{
    Client_Debug_View view(scene());
    EXPECT_EQ(view.to_string(), SCENE_TEXT);

    view.set_annotations(pass_annotations());
    // The annotations go after every other element, just before the outer closing parenthesis.
    // They come in the order target teammate, target point, message, and the message is in double
    // quotes.
    EXPECT_EQ(view.to_string(), std::string(SCENE_TEXT).substr(0, std::string(SCENE_TEXT).size() - 1) +
                                    " (unofficial-target-teammate 9) (unofficial-target-point 40 -3.25)"
                                    " (unofficial-message \"pass to 9\"))");
}

TEST(ClientDebugViewWriter, LeavesOutWhatIsNotKnown)
{
    Init_Info init;
    // Nothing beyond side and number is set, so the time is still unset and is written as -1.
    init.side = 2;
    init.player_number = 1;
    ref_count_ptr<Snapshot> s(new Snapshot(nullptr, init));
    place(s->teammate[1].coordinate, 1, 2);
    s->teammate[1].coordinate_accuracy = -3;  // known once, no body direction
    const std::string text = Client_Debug_View(s).to_string();
    // The self element is always written. Unknown coordinate and directions come out as 0, while
    // the unknown ball is left out entirely and the teammate without a body direction stops after
    // its comment.
    EXPECT_EQ(text,
              "((debug (format-version 1)) (time -1) (self (side right) (uniform-number 1) (coordinate 0 0)"
              " (body-direction 0) (neck-direction 0)) (teammate (uniform-number 2) (coordinate 1 2) (comment -3)))");
    EXPECT_EQ(text.find("(ball"), std::string::npos);

    // Without a snapshot, or before the field side is known, there is nothing to write.
    EXPECT_EQ(Client_Debug_View().to_string(), "");
    EXPECT_EQ(Client_Debug_View(ref_count_ptr<const Snapshot>(new Snapshot())).to_string(), "");
}

TEST(ClientDebugViewParser, ReadsBackWhatTheWriterWrote)
{
    Client_Debug_View written(scene());
    written.set_annotations(pass_annotations());
    const std::string text = written.to_string();

    Client_Debug_View read;
    ASSERT_TRUE(read.parse(text));
    ASSERT_TRUE(read.snapshot());
    const Snapshot& s = *read.snapshot();
    EXPECT_EQ(s.game_state.time.cycle, 120);
    // "left" is read back as side 1, the value the writer started from.
    EXPECT_EQ(s.game_state.game_info.side, 1);
    EXPECT_EQ(s.game_state.game_info.self_player_number, 7);
    EXPECT_NEAR(s.self.neck_angle.value.degree(), 15, 1e-9);
    EXPECT_EQ(s.teammate[2].coordinate_accuracy, -2);
    // Comments are looked up by uniform number, not by array index, and come back as text. Index 2
    // stores -2 as an accuracy, and number 3 returns the string "-2".
    EXPECT_EQ(read.teammate_comment(3), "-2");
    EXPECT_EQ(read.opponent_comment(11), "-5");
    ASSERT_TRUE(read.annotations().target_teammate);
    EXPECT_EQ(*read.annotations().target_teammate, 9);
    ASSERT_TRUE(read.annotations().target_point);
    // An exact comparison is sound here, because -3.25 is exact in binary and is written and read
    // without rounding.
    EXPECT_EQ(read.annotations().target_point->y(), -3.25);
    EXPECT_EQ(read.annotations().comment, "pass to 9");
    // Writing the parsed record again gives the same text.
    EXPECT_EQ(read.to_string(), text);
}

TEST(ClientDebugViewParser, AcceptsAnySpacingAndOneLineEnd)
{
    // These cover a single trailing newline, and spaces around or between any parentheses. They
    // also cover a repeated time element, an empty teammate element and an empty quoted message.
    const char* const texts[] = {
        "((debug (format-version 1)))",
        "((debug (format-version 1)))\n",
        "  ( (  debug(format-version   1) )(time 5)( self ( side left )(uniform-number 2)) )",
        "((debug (format-version 1)) (time 3) (time 4))",
        "((debug (format-version 1)) (teammate))",
        "((debug (format-version 1)) (unofficial-message \"\"))",
    };
    for (const char* t : texts) {
        Client_Debug_View view;
        EXPECT_TRUE(view.parse(t)) << t;
        EXPECT_TRUE(view.snapshot()) << t;
    }
}

TEST(ClientDebugViewParser, RefusalsWithTheirMessages)
{
    // One character over the 256-character limit; ViewModeAndLongestWords accepts exactly 256.
    const std::string long_word(257, 'x');
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"((debug (format-version 2)))", "bad format-version\n"},
        {"(debug (format-version 1))", "bad format-version\n"},
        {"", "bad format-version\n"},
        {"((debug (format-version 1)) (teammate (uniform-number 12)))", "bad uniform-number\n"},
        {"((debug (format-version 1)) (opponent (uniform-number 0)))", "bad uniform-number\n"},
        {"((debug (format-version 1)) (teammate (coordinate 1 2) (uniform-number 3)))",
         "uniform-number must be specified before coordinate\n"},
        {"((debug (format-version 1)) (opponent (comment -1) (uniform-number 3)))",
         "uniform-number must be specified before comment\n"},
        {"((debug (format-version 1)) (teammate (body-direction 10) (uniform-number 3)))",
         "uniform-number must be specified before body-direction\n"},
        {"((debug (format-version 1)) (self (side middle)))", "bad team side\n"},
        {"((debug (format-version 1)) (self (uniform-number 99)))", "bad uniform-number\n"},
        {"((debug (format-version 1)) (self (coordinate 1 2)))",
         "uniform-number must be specified before coordinate\n"},
        {"((debug (format-version 1)) (self (neck-direction 1)))",
         "uniform-number must be specified before neck-direction\n"},
        {"((debug (format-version 1)) (self (view-mode narrow medium)))",
         "bad view-quality: medium candidates = [high|low]\n"},
        {"((debug (format-version 1)) (self (view-mode tiny high)))",
         "bad view-width: tiny candidates = [wide|normal|narrow]\n"},
        // Silent refusals: unknown elements, a missing end, text after the end, numbers that do
        // not fit, words and messages longer than 256 characters.
        {"((debug (format-version 1)) (weather rain))", ""},
        {"((debug (format-version 1)) (time 1)", ""},
        {"((debug (format-version 1))) x", ""},
        {"((debug (format-version 1)))\n\n", ""},
        {"((debug (format-version 1)) (teammate (uniform-number 3) (speed 1)))", ""},
        {"((debug (format-version 1)) (time 99999999999999999999))", ""},
        {"((debug (format-version 1)) (ball (coordinate nan 1)))", ""},
        // Numbers are decimal, as everywhere in the project's texts: no hexadecimal forms.
        {"((debug (format-version 1)) (ball (coordinate 0x10 1)))", ""},
        {"((debug (format-version 1)) (time 0x10))", ""},
        {"((debug (format-version 1)) (teammate (uniform-number 3) (comment " + long_word + ")))", ""},
        {"((debug (format-version 1)) (unofficial-message \"" + long_word + "\"))", ""},
    };
    for (const auto& c : cases) {
        // Each case starts from the full scene, so the last check can show that a refusal leaves
        // the earlier snapshot untouched.
        Client_Debug_View view(scene());
        testing::internal::CaptureStderr();
        EXPECT_FALSE(view.parse(c.text)) << c.text;
        // A reported refusal prints one line ending in a newline on stderr. A silent refusal
        // prints nothing, which is why its expected message is empty.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.text;
        // A refused record leaves the previous snapshot in place.
        EXPECT_EQ(view.to_string(), SCENE_TEXT) << c.text;
    }
}

TEST(ClientDebugViewParser, ViewModeAndLongestWords)
{
    Client_Debug_View view;
    const std::string word(256, 'c');
    // The view mode is width then quality. Here "narrow low" sets Narrow and Low, and the
    // 256-character comment is the longest word accepted.
    ASSERT_TRUE(view.parse("((debug (format-version 1)) (self (view-mode narrow low))"
                           " (opponent (uniform-number 4) (comment " +
                           word + ")))"));
    EXPECT_EQ(view.snapshot()->self.view_width, Narrow);
    EXPECT_EQ(view.snapshot()->self.view_quality, Low);
    EXPECT_EQ(view.opponent_comment(4), word);
}

TEST(ClientDebugViewParser, StopsAtANulByte)
{
    Client_Debug_View view;
    // The length 45 counts the 37 characters of the record, the NUL and the 7 letters of
    // "garbage". Without it, the constructor from a C string would stop at the NUL and the bytes
    // after it would never reach the parser.
    const std::string text("((debug (format-version 1)) (time 8))\0garbage", 45);
    ASSERT_TRUE(view.parse(text));
    EXPECT_EQ(view.snapshot()->game_state.time.cycle, 8);
}

}  // namespace

// Every belief of a recorded player (its own view, both sides) writes a record that reads back to
// the same record, up to the six digits written (a head direction of -179.999999 degrees is
// written as -180 and may come back as 180).
namespace {

// Splits a record at spaces and parentheses and keeps each separator as a token of its own, so two
// records compare token by token, spacing included. Records end with ')', so every word is
// followed by a separator and gets pushed.
std::vector<std::string> record_tokens(const std::string& text)
{
    std::vector<std::string> tokens;
    std::string current;
    for (char c : text) {
        if (c == ' ' || c == '(' || c == ')') {
            if (!current.empty()) {
                tokens.push_back(current);
                current.clear();
            }
            tokens.push_back(std::string(1, c));
        } else {
            current += c;
        }
    }
    return tokens;
}

// Two records match when they have the same tokens, except numbers, which may differ slightly.
// Both differing tokens must parse fully with strtod and lie within 1e-4, relative when the
// magnitude is above 1. A difference of 360 is also allowed: 33.3333 against 33.333333 differs by
// 3.3e-5, under 0.0033, and -180 against 180 differs by exactly 360.
bool same_record(const std::string& a, const std::string& b)
{
    const std::vector<std::string> ta = record_tokens(a);
    const std::vector<std::string> tb = record_tokens(b);
    if (ta.size() != tb.size()) {
        return false;
    }
    for (std::size_t i = 0; i < ta.size(); ++i) {
        if (ta[i] == tb[i]) {
            continue;
        }
        char* end_a = nullptr;
        char* end_b = nullptr;
        const double x = std::strtod(ta[i].c_str(), &end_a);
        const double y = std::strtod(tb[i].c_str(), &end_b);
        if (*end_a != '\0' || *end_b != '\0') {
            return false;
        }
        const double d = std::fabs(x - y);
        if (d > 1e-4 * std::max(1.0, std::fabs(x)) && std::fabs(d - 360.0) > 1e-4) {
            return false;
        }
    }
    return true;
}

TEST(ClientDebugViewRecorded, EveryRecordedBeliefReadsBackTheSame)
{
    for (const char* file : {"two_a_side.tsv", "three_a_side.tsv"}) {
        const Session_Log log = Session_Log::read_file(std::string(MIRL_TEST_DATA_DIR "/sessions/") + file);
        for (const std::string& tag : log.tags()) {
            int records = 0;
            replay_player(log, tag, Replay_Options(), [&](const Replay_Step& step) {
                // The record is written from the belief the replay rebuilt at this step. It must
                // not be empty, because every replayed step has a known side.
                const std::string text = Client_Debug_View(step.world.snapshot()).to_string();
                ASSERT_FALSE(text.empty()) << file << " " << tag;
                Client_Debug_View read;
                ASSERT_TRUE(read.parse(text)) << text;
                EXPECT_TRUE(same_record(read.to_string(), text)) << text << "\n" << read.to_string();
                ++records;
            });
            // The callback must run once for each decision the log records for this tag, so no
            // step is skipped or repeated.
            EXPECT_EQ(records, recorded_decision_count(log, tag, false, false)) << file << " " << tag;
        }
    }
}

}  // namespace
