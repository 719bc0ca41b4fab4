// Whole-token number reading for the server's texts, and the scanners underneath it that read a
// number in place from a character range (never past its end, whatever the bytes).
#pragma once

#include <string_view>
#include <utility>

// Reads a base-10 integer that must fill the whole string: no space, tab or newline anywhere,
// other leading white space (\v, \f, \r) and a sign allowed. Values outside the 32-bit range, and
// the two limits themselves (-2147483648, 2147483647), count as overflow and fail. The empty
// string reads as 0.
std::pair<bool, int> read_integer(std::string_view text);

// The same for a decimal floating-point number ("12", "-3.5", ".5", "1e-3"). Hexadecimal forms,
// "inf" and "nan" are not numbers here, and a value that overflows to infinity fails. The empty
// string reads as 0.
std::pair<bool, double> read_real(std::string_view text);

namespace Number_Scan {

// True for the characters a C conversion skips before a number: space, \t, \n, \v, \f, \r.
inline bool is_blank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Scans [p, end): leading blanks, an optional sign, at least one digit. On success returns the
// position after the last digit and stores the value, clamped to [-2147483648, 2147483647] (a
// clamped value therefore equals one of the limits); `overflow`, when given, tells whether it was
// clamped. Returns p (nothing consumed) when there is no digit.
const char* integer(const char* p, const char* end, int& value, bool* overflow = nullptr);

// Scans [p, end): leading blanks, an optional sign, then a decimal number (digits with an optional
// point, or a point with digits, then an optional exponent that is only taken when it has digits).
// On success returns the position after the number and stores the value, which is +/-infinity
// when it overflows (tiny values become 0); `out_of_range`, when given, tells whether the
// conversion overflowed or underflowed. Returns p when there is no number.
const char* real(const char* p, const char* end, double& value, bool* out_of_range = nullptr);

}  // namespace Number_Scan
