// Body messages: the four known layouts, view-mode words, malformed texts, and every body message
// of the recorded sessions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "soccer_basic_lib/aural_body_parsers.h"
#include "support/recorded_server_texts.h"

namespace {

// Converts the degree values in the cases to radians for comparison with radian(); for example -59
// * DEG is about -1.0297.
constexpr double DEG = Math_Extention::PI / 180.0;

// One body message and the values parsing it must yield. A field the text lacks is expected as
// zero: the speed direction when only a speed is given, the head angle when has_head_angle is
// false, and any missing counter.
struct Body_Case {
    std::string text;
    View_Quality quality;
    View_Width width;
    double stamina, effort, speed, speed_direction, head_angle;
    bool has_head_angle;
    // Same order as the vector the test builds from the Body_Info fields. The second case sends
    // five counters, so the catch, move and change_view counters must read 0.
    std::vector<int> counters;  // kick dash turn say turn_neck catch move change_view
};

// Each case is one layout: all eight counters; head angle and turn_neck with five counters; a
// speed without a direction; no head angle and no turn_neck with four counters. The last case
// repeats the fourth with odd blanks.
TEST(Parse_Sense_Body, Layouts)
{
    const std::vector<Body_Case> cases{
        {"(sense_body 39 (view_mode low narrow) (stamina 7580 1) (speed 0.25 -59) (head_angle 58) (kick 1) "
         "(dash 30) (turn 18) (say 2) (turn_neck 17) (catch 3) (move 4) (change_view 5))",
         Low, Narrow, 7580, 1, 0.25, -59, 58, true, {1, 30, 18, 2, 17, 3, 4, 5}},
        {"(sense_body 39 (view_mode high wide) (stamina 3000.5 0.8) (speed 1.5 200) (head_angle -90) (kick 1) "
         "(dash 2) (turn 3) (say 4) (turn_neck 5))",
         High, Wide, 3000.5, 0.8, 1.5, 200, -90, true, {1, 2, 3, 4, 5, 0, 0, 0}},
        {"(sense_body 39 (view_mode high normal) (stamina 4000 1) (speed 0.7) (head_angle 45) (kick 1) "
         "(dash 2) (turn 3) (say 4) (turn_neck 5))",
         High, Normal, 4000, 1, 0.7, 0, 45, true, {1, 2, 3, 4, 5, 0, 0, 0}},
        {"(sense_body 39 (view_mode low wide) (stamina 2000 0.5) (speed 0.3) (kick 6) (dash 7) (turn 8) (say 9))",
         Low, Wide, 2000, 0.5, 0.3, 0, 0, false, {6, 7, 8, 9, 0, 0, 0, 0}},
        // Blanks are free wherever a pattern has one; a line end may follow.
        {"(sense_body 39 (view_mode  low\twide)  (stamina 2000 0.5) (speed 0.3)(kick 6)(dash 7)(turn 8)(say 9))\n",
         Low, Wide, 2000, 0.5, 0.3, 0, 0, false, {6, 7, 8, 9, 0, 0, 0, 0}},
    };
    for (const Body_Case& c : cases) {
        Sensor_Message m;
        // ASSERT stops at the first refused text, because the checks below dereference m.body.
        ASSERT_TRUE(parse_sense_body(c.text, m)) << c.text;
        // Besides returning true, the parser must set the kind and the time taken from the second
        // word (39 in every case).
        EXPECT_EQ(m.kind, Sensor_Message::Sense_Body_Message);
        EXPECT_EQ(m.time, 39);
        ASSERT_TRUE(m.body);
        const Body_Info& b = *m.body;
        EXPECT_EQ(b.view_quality, c.quality) << c.text;
        EXPECT_EQ(b.view_width, c.width) << c.text;
        EXPECT_DOUBLE_EQ(b.stamina, c.stamina) << c.text;
        EXPECT_DOUBLE_EQ(b.effort, c.effort) << c.text;
        EXPECT_DOUBLE_EQ(b.speed, c.speed) << c.text;
        // Angles in radians, not normalised.
        EXPECT_NEAR(b.speed_direction.radian(), c.speed_direction * DEG, 1e-12) << c.text;
        EXPECT_NEAR(b.head_angle.radian(), c.head_angle * DEG, 1e-12) << c.text;
        EXPECT_EQ(b.has_head_angle, c.has_head_angle) << c.text;
        // Gathered in the order of Body_Case::counters, so one vector comparison reports every
        // wrong counter at once.
        const std::vector<int> counters{b.kick_count,      b.dash_count,  b.turn_count, b.say_count,
                                        b.turn_neck_count, b.catch_count, b.move_count, b.change_view_count};
        EXPECT_EQ(counters, c.counters) << c.text;
    }
}

// Every text must be refused, and the message must stay as built: kind Unknown_Message and no
// body. A parser that fills fields before finding the fault would fail here.
TEST(Parse_Sense_Body, MalformedTextsFail)
{
    // head stops before the speed field, so the cases after the first five can put a faulty speed
    // or trailer after it.
    const std::string head = "(sense_body 3 (view_mode high normal) (stamina 8000 1) ";
    const std::string tail = " (kick 0) (dash 0) (turn 0) (say 0))";
    // The blank before the final close is refused, so the blanks allowed in Layouts do not extend
    // to the close. The value 1e999 lies beyond the range of a double.
    const std::vector<std::string> cases{
        "(sense_body 3 (view_mode high normal (stamina 8000 1) (speed 0)" + tail,  // width without ")"
        "(sense_body 3 (view_mode medium normal) (stamina 8000 1) (speed 0)" + tail,
        "(sense_body 3 (view_mode high Normal) (stamina 8000 1) (speed 0)" + tail,
        "(sense_body 3 (view_mode normal high) (stamina 8000 1) (speed 0)" + tail,  // order swapped
        "(sense_body 3 (view_mode high normal)) (stamina 8000 1) (speed 0)" + tail,
        head + "(speed 0)" + " (kick 0) (dash 0) (turn 0) (say 0)",            // not closed
        head + "(speed 0)" + " (kick 0) (dash 0) (turn 0) (say 0) )",          // blank before the close
        head + "(speed 0)" + " (kick 0) (dash 0) (turn 0))",                   // counter missing
        head + "(speed 0)" + " (kick 0) (dash x) (turn 0) (say 0))",
        head + "(speed 0)" + " (kick 0) (dash 2147483647) (turn 0) (say 0))",  // overflowing counter
        head + "(speed nan)" + tail,                                           // not a finite number
        head + "(speed inf)" + tail,
        head + "(speed 1e999)" + tail,
        head + "(speed)" + tail,
        head + "(speed 0 0 0)" + tail,
        head + "(speed 0 0) (head_angle 0)" + tail,  // turn_neck missing after a head angle
        "(sense_body x (view_mode high normal) (stamina 8000 1) (speed 0)" + tail,
        "(sense_body (view_mode high normal) (stamina 8000 1) (speed 0)" + tail,
        "(sense_body 3)",
        "(sense_body 3",
        "(sense_body ",
        "(sense_bodies 3 (view_mode high normal) (stamina 8000 1) (speed 0)" + tail,
        "",
    };
    for (const std::string& text : cases) {
        Sensor_Message m;
        EXPECT_FALSE(parse_sense_body(text, m)) << text;
        EXPECT_EQ(m.kind, Sensor_Message::Unknown_Message) << text;
        EXPECT_FALSE(m.body) << text;
    }
}

// The view word is MAX_VIEW_MODE_WORD letters 'h' followed by "high". Refusing it and keeping the
// kind Unknown shows that cutting the word never turns it into a valid message.
TEST(Parse_Sense_Body, OverlongViewWordIsCutAndRefused)
{
    // A view word longer than the widest one is cut; the remainder is read as the width word.
    Sensor_Message m;
    const std::string word(MAX_VIEW_MODE_WORD, 'h');
    EXPECT_FALSE(parse_sense_body("(sense_body 3 (view_mode " + word + "high normal) (stamina 1 1) (speed 0) "
                                  "(kick 0) (dash 0) (turn 0) (say 0))",
                                  m));
    EXPECT_EQ(m.kind, Sensor_Message::Unknown_Message);
}

TEST(Parse_Sense_Body, EveryRecordedBodyMessageParses)
{
    // Collects the texts of the recorded sessions under MIRL_TEST_DATA_DIR, selected by their
    // leading "(sense_body ".
    const auto texts = recorded_server_texts(MIRL_TEST_DATA_DIR, "(sense_body ");
    // A missing or empty data directory would make the loop below pass without checking anything;
    // requiring over 1000 texts catches that.
    ASSERT_GT(texts.size(), 1000U);
    int narrow = 0;
    for (const Recorded_Server_Text& r : texts) {
        Sensor_Message m;
        // The session and tag in the message locate the failing recorded line.
        ASSERT_TRUE(parse_sense_body(r.text, m)) << r.session << " " << r.tag << ": " << r.text;
        ASSERT_TRUE(m.body);
        // The recordings are all in the fullest layout.
        EXPECT_TRUE(m.body->has_head_angle);
        EXPECT_GT(m.body->stamina, 0.0);
        // The bool adds 1 for each narrow message.
        narrow += m.body->view_width == Narrow;
    }
    EXPECT_GT(narrow, 0);  // the recorded players changed their view now and then
}

TEST(Parse_Sense_Body, RecordedCountersNeverDecrease)
{
    // Per player the command counters only grow: a misread field would show up as a drop.
    const auto texts = recorded_server_texts(MIRL_TEST_DATA_DIR, "(sense_body ");
    // Only the players L1 and R2 of three_a_side.tsv are followed, each on its own, so counters of
    // different players are never compared with each other.
    for (const std::string tag : {"L1", "R2"}) {
        // -1 lies below any time or counter, so the first message of a player always passes.
        int last_dash = -1;
        int last_turn_neck = -1;
        int last_time = -1;
        for (const Recorded_Server_Text& r : texts) {
            if (r.session != "three_a_side.tsv" || r.tag != tag) {
                continue;
            }
            Sensor_Message m;
            ASSERT_TRUE(parse_sense_body(r.text, m));
            // GE lets two messages share a time.
            EXPECT_GE(m.time, last_time);
            EXPECT_GE(m.body->dash_count, last_dash) << r.text;
            EXPECT_GE(m.body->turn_neck_count, last_turn_neck) << r.text;
            last_time = m.time;
            last_dash = m.body->dash_count;
            last_turn_neck = m.body->turn_neck_count;
        }
        // Stays -1 if no text matched the tag, so this also shows the session and tag were found
        // and that the player dashed.
        EXPECT_GT(last_dash, 0) << tag;
    }
}

}  // namespace
