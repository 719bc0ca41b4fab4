// The visual message parser: names, number counts, failures, the right side's mirrored frame, and
// every see of two recorded sessions checked against the true positions of the same cycle.
#include "soccer_basic_lib/see_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "session_log/session_log.h"
#include "support/quantile.h"
#include "soccer_basic_lib/landmarks.h"

namespace {

// Messages give angles in degrees, while radian() reports radians; multiplying by this converts,
// and dividing converts back.
constexpr double deg = 3.141592653589793 / 180.0;

// Parses with the given side and team name; the message must come out kind 1.
See_Info parsed(const std::string& text, int side = 1, const std::string& team = "Mirl01")
{
    Sensor_Message m;
    const bool ok = parse_see(text, side, team, m);
    EXPECT_TRUE(ok) << text;
    // A failed parse must leave the message marked unknown, and a successful one must mark it as a
    // see.
    EXPECT_EQ(m.kind, ok ? Sensor_Message::See_Message : Sensor_Message::Unknown_Message) << text;
    // On failure an empty See_Info comes back, so the callers' size assertions fail instead of
    // dereferencing a null pointer.
    if (!ok || m.see.get() == nullptr) {
        return See_Info();
    }
    return *m.see;
}

TEST(SeeParser, EmptyMessage)
{
    Sensor_Message m;
    // A cycle with no objects still parses and still allocates the see info.
    ASSERT_TRUE(parse_see("(see 0)", 1, "Mirl01", m));
    EXPECT_EQ(m.kind, Sensor_Message::See_Message);
    EXPECT_EQ(m.time, 0);
    ASSERT_NE(m.see.get(), nullptr);
    EXPECT_TRUE(m.see->balls.empty() && m.see->players.empty() && m.see->landmarks.empty() &&
                m.see->lines.empty());
}

TEST(SeeParser, RightSideSeesLandmarksNegated)
{
    Sensor_Message m;
    // For side 2 (right) only landmark positions are mirrored. The left-frame (f c t) at (0, -34)
    // becomes (0, 34), while distance and direction stay as received.
    ASSERT_TRUE(parse_see("(see 12 ((f c t) 20 -30))", 2, "Mirl01", m));
    EXPECT_EQ(m.time, 12);
    ASSERT_EQ(m.see->landmarks.size(), 1u);
    const Seen_Landmark& f = m.see->landmarks[0];
    EXPECT_TRUE(f.is_flag);
    EXPECT_TRUE(f.identified);
    EXPECT_DOUBLE_EQ(f.position.x(), 0.0);
    EXPECT_DOUBLE_EQ(f.position.y(), 34.0);
    EXPECT_DOUBLE_EQ(f.observation.distance, 20.0);
    EXPECT_DOUBLE_EQ(f.observation.direction.radian(), -30.0 * deg);
    EXPECT_TRUE(f.observation.in_view);

    // Long and short names, goals and flags, in both frames.
    struct Case {
        const char* name;
        double x, y;  // left frame
        bool is_flag;
    };
    const Case cases[] = {
        {"(g l)", -52.5, 0, false},         {"(goal r)", 52.5, 0, false},
        {"(f p r b)", 36, 20.16, true},     {"(flag t l 40)", -40, -39, true},
        {"(f l 0)", -57.5, 0, true},        {"(f g l t)", -52.5, -7.01, true},
        {"(flag b 0)", 0, 39, true},        {"(f c)", 0, 0, true},
    };
    for (const auto& c : cases) {
        for (const int side : {1, 2}) {
            // The names carry their own parentheses, so the object reads, for example, "((g l) 10
            // 5)".
            const See_Info info = parsed(std::string("(see 3 (") + c.name + " 10 5))", side);
            ASSERT_EQ(info.landmarks.size(), 1u) << c.name;
            const Seen_Landmark& l = info.landmarks[0];
            // Side 2 negates both coordinates: (f p r b) at (36, 20.16) must come out at (-36,
            // -20.16).
            const double sign = side == 2 ? -1.0 : 1.0;
            EXPECT_TRUE(l.identified) << c.name;
            EXPECT_EQ(l.is_flag, c.is_flag) << c.name;
            EXPECT_DOUBLE_EQ(l.position.x(), sign * c.x) << c.name << " side " << side;
            EXPECT_DOUBLE_EQ(l.position.y(), sign * c.y) << c.name << " side " << side;
        }
    }
}

TEST(SeeParser, PlayerNames)
{
    struct Case {
        const char* object;
        int side;
        int number;
        bool goalie;
        bool in_view;
    };
    // Quoted and unquoted team names both match. "Mirl0" is only a prefix of "Mirl01" and counts
    // as the opponent, so names match whole. An upper-case P is outside the view cone with an
    // unknown side, and -1 stands for no number given.
    const Case cases[] = {
        {"((p \"Mirl01\" 7 goalie) 10 5 0.1 2 90 45)", Our_Side, 7, true, true},
        {"((p Mirl01 3) 10 5)", Our_Side, 3, false, true},
        {"((player \"Mirl01\") 10 5)", Our_Side, -1, false, true},
        {"((p \"Other\") 10 5)", Opponent_Side, -1, false, true},
        {"((p \"Mirl0\" 11) 10 5)", Opponent_Side, 11, false, true},
        {"((p) 10 5)", Unknown_Side, -1, false, true},
        {"((P) 10 5)", Unknown_Side, -1, false, false},
        {"((Player) 3 180)", Unknown_Side, -1, false, false},
    };
    for (const auto& c : cases) {
        // parsed() uses side 1 and team "Mirl01", so "Mirl01" is our side here.
        const See_Info info = parsed(std::string("(see 5 ") + c.object + ")");
        ASSERT_EQ(info.players.size(), 1u) << c.object;
        const Seen_Player& p = info.players[0];
        EXPECT_EQ(p.side, c.side) << c.object;
        EXPECT_EQ(p.number, c.number) << c.object;
        EXPECT_EQ(p.number_known, c.number != -1) << c.object;
        EXPECT_EQ(p.goalie, c.goalie) << c.object;
        EXPECT_EQ(p.observation.in_view, c.in_view) << c.object;
    }
    const See_Info first = parsed("(see 5 ((p \"Mirl01\" 7 goalie) 10 5 0.1 2 90 45))");
    const Seen_Object& o = first.players.at(0).observation;
    // Six numbers set every has_ flag, with the sixth read as the head direction.
    EXPECT_TRUE(o.has_distance && o.has_direction && o.has_distance_change && o.has_direction_change &&
                o.has_body_direction && o.has_head_direction);
    EXPECT_DOUBLE_EQ(o.head_direction.radian(), 45 * deg);
}

TEST(SeeParser, OtherNames)
{
    // Lower-case names are in view and upper-case ones are not. Landmarks keep message order: (F),
    // (f x y), (Flag), (G), (flag p l), (F c t). Neither the unknown names nor the out-of-view
    // ones get identified.
    const See_Info info = parsed(
        "(see 9 ((b) 3 4) ((B) -50) ((ball) 1 2) ((Ball) 7) ((F) 2 10) ((f x y) 5 6) ((Flag) 1 1)"
        " ((G) 3 3) ((flag p l) 1 2) ((F c t) 8 9) ((l r) 4 80) ((line b) 4 80))");
    ASSERT_EQ(info.balls.size(), 4u);
    EXPECT_TRUE(info.balls[0].observation.in_view);
    EXPECT_FALSE(info.balls[1].observation.in_view);
    EXPECT_TRUE(info.balls[2].observation.in_view);
    EXPECT_FALSE(info.balls[3].observation.in_view);
    ASSERT_EQ(info.landmarks.size(), 6u);
    const bool in_view[] = {false, true, false, false, true, false};
    const bool is_flag[] = {true, true, true, false, true, true};
    for (std::size_t i = 0; i < 6; ++i) {
        const Seen_Landmark& l = info.landmarks[i];
        EXPECT_FALSE(l.identified) << i;  // all of these are unknown or outside the view cone
        // An unidentified landmark keeps position (0, 0).
        EXPECT_EQ(l.position.x(), 0.0) << i;
        EXPECT_EQ(l.position.y(), 0.0) << i;
        EXPECT_EQ(l.observation.in_view, in_view[i]) << i;
        EXPECT_EQ(l.is_flag, is_flag[i]) << i;
    }
    ASSERT_EQ(info.lines.size(), 2u);
    EXPECT_EQ(info.lines[0].line_id, 0);
    EXPECT_EQ(info.lines[1].line_id, 1);
}

TEST(SeeParser, LineIdentifiersBySide)
{
    struct Case {
        const char* t2;
        int left, right;
    };
    // For side 2 each line takes the id of the opposite one on side 1: "r" gets 2, the id of "l"
    // on the left.
    const Case cases[] = {{"r", 0, 2}, {"b", 1, 3}, {"l", 2, 0}, {"t", 3, 1}};
    for (const auto& c : cases) {
        for (const int side : {1, 2}) {
            const See_Info info = parsed(std::string("(see 1 ((l ") + c.t2 + ") 10 45))", side);
            ASSERT_EQ(info.lines.size(), 1u);
            EXPECT_EQ(info.lines[0].line_id, side == 1 ? c.left : c.right) << c.t2 << " side " << side;
        }
        Sensor_Message m;
        // With side 0, the side is not yet known, so a line cannot be given an id and the whole
        // message fails.
        EXPECT_FALSE(parse_see(std::string("(see 1 ((l ") + c.t2 + ") 10 45))", 0, "Mirl01", m)) << c.t2;
    }
    // A landmark before the side is known stays, unidentified.
    const See_Info info = parsed("(see 1 ((f c) 10 45))", 0);
    ASSERT_EQ(info.landmarks.size(), 1u);
    // Unlike a line, a landmark does not fail the message when the side is unknown.
    EXPECT_FALSE(info.landmarks[0].identified);
}

TEST(SeeParser, NumberCounts)
{
    struct Case {
        const char* numbers;
        bool distance, direction, changes, body, head;
        double dir_degrees;
    };
    // One number is a direction and two add the distance. A third number sets no flag, and the
    // change values come as a pair only at four. Five adds the body and six the head direction.
    const Case cases[] = {
        {"-12", false, true, false, false, false, -12},
        {"10 -12", true, true, false, false, false, -12},
        {"10 -12 3", true, true, false, false, false, -12},
        {"10 -12 0.5 1", true, true, true, false, false, -12},
        {"10 -12 0.5 1 90", true, true, true, true, false, -12},
        {"10 -12 0.5 1 90 -45", true, true, true, true, true, -12},
        {"1e1 -1.2e1", true, true, false, false, false, -12},
        {"+10 \t-12", true, true, false, false, false, -12},
        {"10 400", true, true, false, false, false, 400},  // angles are not normalised
    };
    for (const auto& c : cases) {
        // A six-number player first, so that a later object cannot inherit its flags.
        const See_Info info =
            parsed(std::string("(see 1 ((p \"X\" 2) 1 2 3 4 5 6) ((p \"X\" 3) ") + c.numbers + "))");
        ASSERT_EQ(info.players.size(), 2u) << c.numbers;
        // The second player is the one under test; the first, with all six numbers, only guards
        // against flags leaking between objects.
        const Seen_Object& o = info.players[1].observation;
        EXPECT_EQ(o.has_distance, c.distance) << c.numbers;
        EXPECT_EQ(o.has_direction, c.direction) << c.numbers;
        EXPECT_EQ(o.has_distance_change, c.changes) << c.numbers;
        EXPECT_EQ(o.has_direction_change, c.changes) << c.numbers;
        EXPECT_EQ(o.has_body_direction, c.body) << c.numbers;
        EXPECT_EQ(o.has_head_direction, c.head) << c.numbers;
        EXPECT_NEAR(o.direction.radian(), c.dir_degrees * deg, 1e-12) << c.numbers;
        // When no distance is given, it reads as 0.
        EXPECT_DOUBLE_EQ(o.distance, c.distance ? 10.0 : 0.0) << c.numbers;
        if (c.changes) {
            EXPECT_DOUBLE_EQ(o.distance_change, 0.5);
            EXPECT_NEAR(o.direction_change.radian(), 1 * deg, 1e-12);
        }
        if (c.body) {
            EXPECT_NEAR(o.body_direction.radian(), 90 * deg, 1e-12);
        }
    }
}

TEST(SeeParser, AcceptedEndings)
{
    // Accepted: at most one trailing space or newline, objects with no space between them, one
    // space before the closing parenthesis, two spaces after "see", and a negative cycle.
    for (const char* text : {"(see 4 ((b) 1 2))", "(see 4 ((b) 1 2))\n", "(see 4 ((b) 1 2)) ",
                             "(see 4 ((b) 1 2)((b) 1 2))", "(see 4 ((b) 1 2) )", "(see 4)\n",
                             "(see  4 ((b) 1 2))", "(see -4)"}) {
        Sensor_Message m;
        EXPECT_TRUE(parse_see(text, 1, "Mirl01", m)) << text;
    }
}

TEST(SeeParser, FailuresFailTheWholeMessage)
{
    // A space is allowed between objects but not before an object's own ")", so "((b) 1 2 ))"
    // fails while "((b) 1 2) )" passes.
    const char* cases[] = {
        "",
        "(see",
        "(see ",
        "(see x)",
        "(see )",                        // no cycle
        "(see 2147483647)",              // overflow values
        "(see -2147483648)",
        "(see 99999999999 ((b) 1 2))",
        "(see 1",
        "(see 1 ",
        "(see 1x)",
        "(see 1 ((b) 1 2)",              // not closed
        "(see 1 ((b) 1 2))  ",           // two spaces after the end
        "(see 1 ((b) 1 2))\n\n",
        "(see 1 ((b) 1 2)) x",
        "(see 1 ((b) 1 2)))",
        "(see 1 (b 1 2))",               // not opened by "(("
        "(see 1 ( (b) 1 2))",
        "(see 1 ((b) 1 2 3 4 5 6 7))",  // seven numbers
        "(see 1 ((b)))",                 // no numbers
        "(see 1 ((b) 1 x))",
        "(see 1 ((b) 1 2 ))",
        "(see 1 ((b) 1e999 2))",         // infinity
        "(see 1 ((b) -1e999 2))",
        "(see 1 ((b) inf 2))",
        "(see 1 ((b) nan 2))",
        "(see 1 ((b c) 1 2))",           // ball with two tokens
        "(see 1 ((p \"Mirl01\" 12) 1 2))",
        "(see 1 ((p \"Mirl01\" 0) 1 2))",
        "(see 1 ((p \"Mirl01\" x) 1 2))",
        "(see 1 ((p \"Mirl01\" 2 keeper) 1 2))",
        "(see 1 ((p \"Mirl01\" 2 goalie x) 1 2))",  // a fifth token is read as a number
        "(see 1 ((p \"Mirl01 \") 1 2))",  // a space splits the name: '"' is no number
        "(see 1 ((P 1) 1 2))",
        "(see 1 ((f) 1 2))",             // a lower-case flag needs more than one token
        "(see 1 ((flag) 1 2))",
        "(see 1 ((g c) 1 2))",
        "(see 1 ((g) 1 2))",
        "(see 1 ((goal l r) 1 2))",
        "(see 1 ((G l) 1 2))",
        "(see 1 ((l) 1 2))",
        "(see 1 ((l x) 1 2))",
        "(see 1 ((l r t) 1 2))",
        "(see 1 ((L r) 1 2))",
        "(see 1 ((x) 1 2))",
        "(see 1 (() 1 2))",
        "(see 1 (( ) 1 2))",
        "(see 1 ((b) 1 2) ((q) 1 2))",   // one bad object spoils the others
        "(see 1 ((b",
        "(see 1 ((b)",
        "(see 1 ((b) 1",
    };
    for (const char* text : cases) {
        Sensor_Message m;
        // Starting from a null see lets the loop check that a failed parse never leaves see info
        // behind.
        m.see.reset(nullptr);
        EXPECT_FALSE(parse_see(text, 1, "Mirl01", m)) << '[' << text << ']';
        EXPECT_EQ(m.kind, Sensor_Message::Unknown_Message) << text;
        EXPECT_EQ(m.see.get(), nullptr) << text;
    }
}

TEST(SeeParser, LongTokensAndNulBytes)
{
    // A token is cut at 255 characters; the rest becomes the next token.
    const std::string name(255, 'a');
    Sensor_Message m;
    // 255 characters fit in one token and match the team name exactly, so the player is on our
    // side.
    EXPECT_TRUE(parse_see("(see 1 ((p " + name + ") 1 2))", 1, name, m));
    ASSERT_EQ(m.see->players.size(), 1u);
    EXPECT_EQ(m.see->players[0].side, Our_Side);
    // The 256th character "b" starts the next token, which must be a number and is not, so the
    // message fails.
    EXPECT_FALSE(parse_see("(see 1 ((p " + name + "b) 1 2))", 1, name, m));  // "b" as number
    // Here the overflow character "5" becomes the player's number token.
    EXPECT_TRUE(parse_see("(see 1 ((p " + name + "5) 1 2))", 1, name, m));
    EXPECT_EQ(m.see->players.at(0).number, 5);

    // Embedded NULs are ordinary bytes: never a terminator, never a name match.
    const std::string with_nul("(see 1 ((f c\0) 1 2))", 20);
    EXPECT_TRUE(parse_see(with_nul, 1, "Mirl01", m));
    ASSERT_EQ(m.see->landmarks.size(), 1u);
    EXPECT_FALSE(m.see->landmarks[0].identified);
    // A NUL after the closing parenthesis is an extra byte, not a terminator, so the message
    // fails.
    EXPECT_FALSE(parse_see(std::string("(see 1 ((b) 1 2))\0", 18), 1, "Mirl01", m));
    EXPECT_FALSE(parse_see(std::string("(see 1\0)", 8), 1, "Mirl01", m));
}

TEST(SeeParser, EveryPrefixOfARealMessageIsSafe)
{
    const std::string text =
        "(see 300 ((f c b) 39.6 15 -0 -0.3) ((f b 0) 44.7 13) ((p \"Other\" 2 goalie) 3 0 0 0 0 0) "
        "((P) 3 180) ((l b) 38.1 87))";
    // n stops short of the full length, so every proper prefix, the empty one included, must fail.
    for (std::size_t n = 0; n < text.size(); ++n) {
        // Copy into a buffer of exactly n bytes, so that a read past the end is caught by sanitizers.
        const std::string prefix(text, 0, n);
        Sensor_Message m;
        EXPECT_FALSE(parse_see(prefix, 1, "Other", m)) << prefix;
    }
    Sensor_Message m;
    // The whole text parses; side 2 also exercises the mirrored frame on real objects.
    EXPECT_TRUE(parse_see(text, 2, "Other", m));
}

// ---- Recorded sessions ------------------------------------------------------------------------

struct Truth {
    // -1 means no full state has been read yet, so no see cycle can match it.
    int cycle = -1;
    double x = 0, y = 0, face_degrees = 0;  // the player's own team frame
};

// Reads this player's entry "(l_N X Y VX VY BODY NECK ...)" of a full-state message, in the server
// frame, and turns it into the player's own team frame.
bool read_truth(const std::string& text, const std::string& tag, Truth& t)
{
    int cycle = 0;
    if (std::sscanf(text.c_str(), "(fullstate %d", &cycle) != 1) {
        return false;
    }
    const bool right = tag[0] == 'R';
    // For tag "L3" the key is "(l_3 ". The trailing space keeps player 1 from matching "(l_10".
    const std::string key = std::string(right ? "(r_" : "(l_") + tag.substr(1) + " ";
    const std::size_t at = text.find(key);
    if (at == std::string::npos) {
        return false;
    }
    double x, y, vx, vy, body, neck;
    if (std::sscanf(text.c_str() + at + key.size(), "%lf %lf %lf %lf %lf %lf", &x, &y, &vx, &vy, &body,
                    &neck) != 6) {
        return false;
    }
    t.cycle = cycle;
    // The right team sees the field rotated half a turn: both coordinates are negated and 180
    // degrees is added to the facing direction.
    t.x = right ? -x : x;
    t.y = right ? -y : y;
    // The facing direction is body plus neck, since see directions are measured from where the
    // head points.
    t.face_degrees = body + neck + (right ? 180.0 : 0.0);
    return true;
}

double normalized_degrees(double a)
{
    // fmod keeps the sign of a, giving (-360, 360), and the branches fold that into [-180, 180).
    // For example, 350 becomes -10 and -190 becomes 170.
    a = std::fmod(a, 360.0);
    if (a >= 180.0) {
        a -= 360.0;
    } else if (a < -180.0) {
        a += 360.0;
    }
    return a;
}

struct Session_Result {
    int sees = 0;
    int parsed = 0;
    std::vector<double> errors;  // |reported - true direction| in degrees, per identified landmark
};

void check_session(const std::string& file, Session_Result& result)
{
    const Session_Log log = Session_Log::read_file(std::string(MIRL_TEST_DATA_DIR) + "/sessions/" + file);
    ASSERT_FALSE(log.entries().empty()) << file;
    for (const std::string& tag : log.tags()) {
        const std::string team = tag[0] == 'L' ? "Probe" : "Other";
        int side = 0;
        Truth truth;
        for (const Session_Entry& e : log.of_player(tag)) {
            if (!e.from_server) {
                continue;
            }
            const std::string text = Session_Log::until_nul(e.text);
            // Any init reply other than "l" or "r" resets the side to 0.
            if (text.rfind("(init ", 0) == 0) {
                side = text.compare(0, 8, "(init l ") == 0 ? 1 : text.compare(0, 8, "(init r ") == 0 ? 2 : 0;
            } else if (text.rfind("(fullstate ", 0) == 0) {
                Truth t;
                // Only a full state whose entry for this player reads replaces the truth, so the
                // last good one is kept.
                if (read_truth(text, tag, t)) {
                    truth = t;
                }
            } else if (text.rfind("(see ", 0) == 0) {
                ++result.sees;
                Sensor_Message m;
                if (!parse_see(text, side, team, m)) {
                    ADD_FAILURE() << file << ' ' << tag << " does not parse: " << text;
                    continue;
                }
                ++result.parsed;
                // Only sees of the same cycle as the latest full state are compared; all others
                // are only counted as parsed.
                if (truth.cycle != m.time) {
                    continue;
                }
                for (const Seen_Landmark& l : m.see->landmarks) {
                    if (!l.identified) {
                        continue;
                    }
                    // This is the bearing from the player to the landmark minus where the player
                    // faces. For a player at (0, 0) facing 90 degrees and a landmark at (0, 10):
                    // atan2 gives 90, so 0 is expected.
                    const double expected = std::atan2(l.position.y() - truth.y, l.position.x() - truth.x) / deg -
                                            truth.face_degrees;
                    const double error =
                        std::fabs(normalized_degrees(l.observation.direction.radian() / deg - expected));
                    result.errors.push_back(error);
                }
            }
        }
        // Without an init reply, side stays 0 for the player, and its sees run without a known
        // frame.
        EXPECT_NE(side, 0) << file << ' ' << tag << ": no init reply";
    }
}

TEST(SeeParserRecorded, EverySeeParsesAndLandmarksMatchTheTruth)
{
    Session_Result r;
    check_session("three_a_side.tsv", r);
    check_session("two_a_side.tsv", r);
    // The floors make sure both recordings were found and hold enough sees and identified
    // landmarks for the statistics to mean something.
    EXPECT_GT(r.sees, 5000);
    EXPECT_EQ(r.parsed, r.sees);
    ASSERT_GT(r.errors.size(), 10000u);

    const double median = quantile(r.errors, 0.5);
    const double p99 = quantile(r.errors, 0.99);
    const double largest = *std::max_element(r.errors.begin(), r.errors.end());
    // Counts observations within one degree of the truth; the share must reach 99.5 percent and
    // the median must stay under half a degree.
    const auto within = static_cast<double>(std::count_if(r.errors.begin(), r.errors.end(),
                                                          [](double e) { return e <= 1.0; }));
    const double share = within / static_cast<double>(r.errors.size());
    std::printf("sees parsed: %d of %d; identified landmark observations: %zu\n", r.parsed, r.sees,
                r.errors.size());
    std::printf("direction error: median %.3f deg, 99th percentile %.3f deg, max %.3f deg, within 1 deg: %.3f %%\n",
                median, p99, largest, 100.0 * share);
    EXPECT_GE(share, 0.995);
    EXPECT_LT(median, 0.5);
}

}  // namespace
