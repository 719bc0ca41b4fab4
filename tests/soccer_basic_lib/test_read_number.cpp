// Whole-token number reading: what reads, what fails, and the in-place scanners' bounds.
#include "soccer_basic_lib/read_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct Integer_Case {
    std::string text;
    bool ok;
    int value;
};

TEST(ReadInteger, Table)
{
    const Integer_Case cases[] = {
        {"", true, 0},
        {"7", true, 7},
        {"-12", true, -12},
        {"+3", true, 3},
        {"0011", true, 11},
        {"\r5", true, 5},            // leading blanks other than the separators are skipped
        {"2147483646", true, 2147483646},
        {"-2147483647", true, -2147483647},
        {"2147483647", false, 0},    // the limits count as overflow
        {"-2147483648", false, 0},
        {"99999999999999999999", false, 0},
        {"-99999999999999999999", false, 0},
        {" 5", false, 0},            // space, tab, newline anywhere fail
        {"5 ", false, 0},
        {"\t5", false, 0},
        {"5\n", false, 0},
        {"5x", false, 0},
        {"x5", false, 0},
        {"-", false, 0},
        {"+", false, 0},
        {"1.0", false, 0},
        {"0x10", false, 0},
        {std::string("5\0", 2), false, 0},
    };
    for (const auto& c : cases) {
        const auto [ok, value] = read_integer(c.text);
        EXPECT_EQ(ok, c.ok) << '[' << c.text << ']';
        if (c.ok) {
            EXPECT_EQ(value, c.value) << '[' << c.text << ']';
        }
    }
}

struct Real_Case {
    std::string text;
    bool ok;
    double value;
};

TEST(ReadReal, Table)
{
    const Real_Case cases[] = {
        {"", true, 0.0},
        {"12", true, 12.0},
        {"-3.5", true, -3.5},
        {"+.5", true, 0.5},
        {"5.", true, 5.0},
        {"1e3", true, 1000.0},
        {"1E-2", true, 0.01},
        {"-1e-400", true, -0.0},     // underflow reads as zero
        {"\f2.25", true, 2.25},
        {"1e999", false, 0.0},       // overflow to infinity fails
        {"-1e999", false, 0.0},
        {"inf", false, 0.0},
        {"nan", false, 0.0},
        {"0x1p3", false, 0.0},
        {"1e", false, 0.0},          // an exponent without digits is not part of the number
        {".", false, 0.0},
        {"-", false, 0.0},
        {"1.5 ", false, 0.0},
        {" 1.5", false, 0.0},
        {"1..5", false, 0.0},
    };
    for (const auto& c : cases) {
        const auto [ok, value] = read_real(c.text);
        EXPECT_EQ(ok, c.ok) << '[' << c.text << ']';
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value) << '[' << c.text << ']';
        }
    }
}

TEST(NumberScan, StopsAtRangeEnd)
{
    // The range ends before the second digit: the scanners must not look past it.
    const std::string text = "12e5";
    int i = 0;
    EXPECT_EQ(Number_Scan::integer(text.data(), text.data() + 1, i), text.data() + 1);
    EXPECT_EQ(i, 1);
    double d = 0.0;
    EXPECT_EQ(Number_Scan::real(text.data(), text.data() + 3, d), text.data() + 2);
    EXPECT_DOUBLE_EQ(d, 12.0);
    EXPECT_EQ(Number_Scan::real(text.data(), text.data(), d), text.data());
    EXPECT_EQ(Number_Scan::real(text.data(), text.data() + 4, d), text.data() + 4);
    EXPECT_DOUBLE_EQ(d, 12e5);
}

}  // namespace
