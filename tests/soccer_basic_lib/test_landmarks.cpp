// The landmark table, the translator's look-ups in both team frames, and the nearest landmark.
#include "soccer_basic_lib/landmarks.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Strips the first and last character, the parentheses of a landmark name, and splits the rest at
// blanks: "(flag t l 50)" gives {"flag", "t", "l", "50"}. The name must have at least two
// characters.
std::vector<std::string> tokens_of(const std::string& name)
{
    std::string inner = name.substr(1, name.size() - 2);
    std::istringstream in(inner);
    std::vector<std::string> out;
    std::string t;
    while (in >> t) {
        out.push_back(t);
    }
    return out;
}

// The table holds LONG_NAME_LANDMARK_COUNT long names followed by as many short ones in the same
// order, so entry i and entry i + LONG_NAME_LANDMARK_COUNT are the same landmark: "(goal l)" at 0
// and "(g l)" at 55.
TEST(LandmarkTable, ShortNamesMirrorLongNames)
{
    const auto& table = landmark_table();
    std::set<std::string> names;
    for (int i = 0; i < LONG_NAME_LANDMARK_COUNT; ++i) {
        const auto& l = table[i];
        const auto& s = table[i + LONG_NAME_LANDMARK_COUNT];
        std::vector<std::string> lt = tokens_of(l.name);
        ASSERT_TRUE(lt[0] == "flag" || lt[0] == "goal") << l.name;
        // Shortening keeps only the first letter of "flag" or "goal"; every other token must match
        // unchanged.
        lt[0] = lt[0].substr(0, 1);
        EXPECT_EQ(tokens_of(s.name), lt) << l.name;
        EXPECT_EQ(l.x, s.x);
        EXPECT_EQ(l.y, s.y);
        names.insert(l.name);
        names.insert(s.name);
    }
    // A set of size LANDMARK_COUNT proves that no two entries share a name.
    EXPECT_EQ(names.size(), static_cast<std::size_t>(LANDMARK_COUNT));
}

TEST(LandmarkTable, SpotChecksAndSymmetry)
{
    struct Case {
        int index;
        const char* name;
        double x;
        double y;
    };
    const Case cases[] = {
        {0, "(goal l)", -52.5, 0},        {1, "(goal r)", 52.5, 0},
        {3, "(flag c t)", 0, -34},        {6, "(flag l b)", -52.5, 34},
        {9, "(flag p l t)", -36, -20.16}, {18, "(flag g r b)", 52.5, 7.01},
        {19, "(flag t l 50)", -50, -39},  {24, "(flag t 0)", 0, -39},
        {40, "(flag b r 50)", 50, 39},    {41, "(flag l t 30)", -57.5, -30},
        {44, "(flag l 0)", -57.5, 0},     {54, "(flag r b 30)", 57.5, 30},
        {55, "(g l)", -52.5, 0},          {79, "(f t 0)", 0, -39},
        {109, "(f r b 30)", 57.5, 30},
    };
    const auto& table = landmark_table();
    for (const auto& c : cases) {
        EXPECT_EQ(table[c.index].name, c.name);
        EXPECT_DOUBLE_EQ(table[c.index].x, c.x) << c.name;
        EXPECT_DOUBLE_EQ(table[c.index].y, c.y) << c.name;
    }
    // Every position has its negation in the table: the other team's frame shows the same set.
    std::set<std::pair<double, double>> positions;
    for (const auto& e : table) {
        positions.insert({e.x, e.y});
    }
    for (const auto& [x, y] : positions) {
        EXPECT_TRUE(positions.count({-x + 0.0, -y + 0.0})) << x << ' ' << y;
    }
}

TEST(Translator, MapsAgreeWithTheTable)
{
    // The translator keeps three maps, by full name, by token list and by parsed expression, each
    // with one entry per table row.
    const auto& tr = Fixed_SObject_Location_Translator::instance();
    EXPECT_EQ(tr.by_name().size(), static_cast<std::size_t>(LANDMARK_COUNT));
    EXPECT_EQ(tr.by_tokens().size(), static_cast<std::size_t>(LANDMARK_COUNT));
    EXPECT_EQ(tr.by_expression().size(), static_cast<std::size_t>(LANDMARK_COUNT));
    for (const auto& e : landmark_table()) {
        const auto tokens = tokens_of(e.name);
        ASSERT_TRUE(tr.by_tokens().count(tokens)) << e.name;
        EXPECT_EQ(tr.by_name().at(e.name), std::make_pair(e.x, e.y));
        S_Expression_Reader r;
        r.feed(e.name);
        // The reader's result wraps the parsed name; its first child is the landmark expression
        // that keys the map.
        EXPECT_EQ(tr.by_expression().at(r.result().children.at(0)), std::make_pair(e.x, e.y));
        // The packed look-up path gives the token map's answer, in both frames.
        for (const int side : {1, 2}) {
            const auto [found, p] = tr.locate(tokens, side);
            // Side 2 sees the field from the other goal, so both coordinates flip sign: "(flag c
            // t)" at (0, -34) is found at (0, 34).
            const double sign = side == 2 ? -1.0 : 1.0;
            EXPECT_TRUE(found) << e.name;
            EXPECT_DOUBLE_EQ(p.x(), sign * e.x) << e.name << " side " << side;
            EXPECT_DOUBLE_EQ(p.y(), sign * e.y) << e.name << " side " << side;
        }
    }
}

TEST(Translator, RefusesWhatIsNotATableName)
{
    const auto& tr = Fixed_SObject_Location_Translator::instance();
    struct Case {
        std::vector<std::string> tokens;
        int side;
    };
    const Case cases[] = {
        {{"f", "c", "t"}, 0},           // side not known yet
        {{"f", "c", "t"}, 3},           // not a side
        {{"f"}, 1},                     // a single token never matches
        {{"g"}, 1},
        {{}, 1},
        {{"f", "x", "y"}, 1},           // unknown flag
        {{"F", "c", "t"}, 1},           // case matters
        {{"f", "c", ""}, 1},            // an empty token is not "f c"
        {{"f", "c", "t", ""}, 1},
        {{"f", "c", "t", "t"}, 1},
        {{"flag", "c", "tt"}, 1},
        {{"f", "t", "l", "500"}, 1},
        {{"f", "t", "l", "50000"}, 1},  // longer than any table token
        {{"f", std::string("c\0", 2)}, 1},
        {{"fla", "c"}, 1},
        {{"goal", "c"}, 1},
        {{"f", "p", "l"}, 1},
    };
    for (const auto& c : cases) {
        const auto [found, p] = tr.locate(c.tokens, c.side);
        EXPECT_FALSE(found) << c.tokens.size() << " tokens, side " << c.side;
        // A refused look-up reports found false together with the origin, so found must be tested
        // before the point is used.
        EXPECT_EQ(p.x(), 0.0);
        EXPECT_EQ(p.y(), 0.0);
    }
}

TEST(NearestLandmark, LongNameWinsAndEntryIsNearest)
{
    // (-52, 0) lies 0.5 from "(goal l)" at index 0 and just as near "(g l)" at index 55; the long
    // name is returned.
    const auto [p, index] = nearest_landmark(D2_Vector(D2_Vector::XY, -52.0, 0.0));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(landmark_table()[index].name, "(goal l)");
    EXPECT_DOUBLE_EQ(p.x(), -52.5);

    struct Case {
        double x, y;
        const char* name;
    };
    // Far outside, (-1000, -1000) picks "(flag t l 50)" at (-50, -39): its squared distance of
    // 1826021 beats 1829206.25 for "(flag l t 30)" at (-57.5, -30).
    const Case cases[] = {
        {0.5, -33, "(flag c t)"},  {51, 38, "(flag b r 50)"}, {58, 1, "(flag r 0)"},
        {-36, 19, "(flag p l b)"}, {52, 7.5, "(flag g r b)"}, {5, 0, "(flag c)"},
        {-1000, -1000, "(flag t l 50)"},
    };
    for (const auto& c : cases) {
        const auto [q, i] = nearest_landmark(D2_Vector(D2_Vector::XY, c.x, c.y));
        EXPECT_EQ(landmark_table()[i].name, c.name) << c.x << ' ' << c.y;
        // Only long-named indices are returned for these points.
        EXPECT_LT(i, LONG_NAME_LANDMARK_COUNT);
    }
}

}  // namespace
