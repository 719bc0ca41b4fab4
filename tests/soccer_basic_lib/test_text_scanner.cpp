// The one text scanner every reader uses: the two integer rules (the server messages' one, which
// refuses the 32-bit limits, and the whole-range one of the parameter messages and the debug
// record), the in-range real, single characters and bounded tokens.
#include "soccer_basic_lib/text_scanner.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextScanner, IntegerRules)
{
    const struct {
        std::string text;
        bool server_rule;  // read_int
        bool whole_range;  // read_int32
        int value;
    } cases[] = {
        {" 42)", true, true, 42},
        {"+7", true, true, 7},
        {"2147483646", true, true, 2147483646},
        {"2147483647", false, true, 2147483647},
        {"-2147483648", false, true, -2147483647 - 1},
        {"2147483648", false, false, 0},
        {"-99999999999999999999", false, false, 0},
        {"- 5", false, false, 0},
        {"x", false, false, 0},
        {"", false, false, 0},
    };
    for (const auto& c : cases) {
        int a = -1;
        Text_Scanner s(c.text);
        EXPECT_EQ(s.read_int(a), c.server_rule) << c.text;
        if (c.server_rule) {
            EXPECT_EQ(a, c.value) << c.text;
        } else {
            EXPECT_EQ(s.position(), 0u) << c.text;  // nothing consumed
        }
        int b = -1;
        Text_Scanner t(c.text);
        EXPECT_EQ(t.read_int32(b), c.whole_range) << c.text;
        if (c.whole_range) {
            EXPECT_EQ(b, c.value) << c.text;
        } else {
            EXPECT_EQ(t.position(), 0u) << c.text;
        }
    }
}

TEST(TextScanner, RealsInRange)
{
    const struct {
        std::string text;
        bool finite;    // read_real: any finite value, underflow reads as 0
        bool in_range;  // read_real_in_range: neither overflow nor underflow
        double value;
    } cases[] = {
        {" -3.5 ", true, true, -3.5},
        {"1e22", true, true, 1e22},
        {"123456789012345678901234567890", true, true, 123456789012345678901234567890.0},
        {"1e-400", true, false, 0.0},
        {"1e400", false, false, 0.0},
        {"0x10", true, true, 0.0},  // the decimal reading stops at the x
        {"inf", false, false, 0.0},
        {".", false, false, 0.0},
    };
    for (const auto& c : cases) {
        double a = -1.0;
        Text_Scanner s(c.text);
        EXPECT_EQ(s.read_real(a), c.finite) << c.text;
        if (c.finite) {
            EXPECT_EQ(a, c.value) << c.text;
        }
        double b = -1.0;
        Text_Scanner t(c.text);
        EXPECT_EQ(t.read_real_in_range(b), c.in_range) << c.text;
        if (c.in_range) {
            EXPECT_EQ(b, c.value) << c.text;
        } else {
            EXPECT_EQ(t.position(), 0u) << c.text;
        }
    }
}

TEST(TextScanner, SingleCharactersAndBoundedTokens)
{
    Text_Scanner s("  (ab c)\"q r\"");
    EXPECT_FALSE(s.skip('('));  // no blanks skipped
    EXPECT_TRUE(s.skip(' '));
    EXPECT_TRUE(s.skip(' '));
    EXPECT_TRUE(s.skip('('));
    EXPECT_EQ(s.read_until(1, " )"), "a");  // cut at the width
    EXPECT_EQ(s.read_until(10, " )"), "b");
    EXPECT_EQ(s.read_until(10, " )"), "");  // at a stop: empty, nothing consumed
    EXPECT_TRUE(s.skip(' '));
    EXPECT_EQ(s.read_until(10, ")"), "c");
    EXPECT_TRUE(s.expect(")\""));
    EXPECT_EQ(s.read_until(10, "\""), "q r");
    EXPECT_EQ(s.rest(), "\"");
    EXPECT_TRUE(s.skip('"'));
    EXPECT_TRUE(s.at_end());
    EXPECT_EQ(s.read_until(10, ")"), "");
    EXPECT_FALSE(s.skip(')'));
}

}  // namespace
