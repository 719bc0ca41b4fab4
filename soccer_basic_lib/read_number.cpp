// Whole-token number reading and the in-place number scanners.
#include "soccer_basic_lib/read_number.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace Number_Scan {

namespace {
bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}
}  // namespace

// Skips blanks and one sign, needs a digit right after, then folds the digits into a 64-bit
// magnitude and clamps the signed result to int.
const char* integer(const char* p, const char* end, int& value, bool* overflow)
{
    const char* q = p;
    while (q != end && is_blank(*q)) {
        ++q;
    }
    bool negative = false;
    if (q != end && (*q == '+' || *q == '-')) {
        negative = *q == '-';
        ++q;
    }
    if (q == end || !is_digit(*q)) {
        return p;
    }
    // Accumulate the magnitude, saturating a little above the 32-bit range.
    constexpr long long limit = static_cast<long long>(INT_MAX) + 1;
    long long magnitude = 0;
    while (q != end && is_digit(*q)) {
        // Once the magnitude passes INT_MAX + 1 it stops growing, so at most one more digit is
        // folded in and the long long never overflows; later digits are still consumed.
        if (magnitude <= limit) {
            magnitude = magnitude * 10 + (*q - '0');
        }
        ++q;
    }
    long long v = negative ? -magnitude : magnitude;
    // Only a magnitude beyond the limit of its sign is clamped: "-2147483648" gives INT_MIN with
    // overflow false, "2147483648" gives INT_MAX with overflow true.
    const bool clamped = v > INT_MAX || v < INT_MIN;
    if (v > INT_MAX) {
        v = INT_MAX;
    } else if (v < INT_MIN) {
        v = INT_MIN;
    }
    value = static_cast<int>(v);
    if (overflow != nullptr) {
        *overflow = clamped;
    }
    return q;
}

const char* real(const char* p, const char* end, double& value, bool* out_of_range)
{
    const char* q = p;
    while (q != end && is_blank(*q)) {
        ++q;
    }
    bool negative = false;
    if (q != end && (*q == '+' || *q == '-')) {
        negative = *q == '-';
        ++q;
    }
    // One pass finds the extent of the decimal form and gathers up to 19 significant digits, so
    // that the common short numbers are converted without a second pass.
    const char* start = q;
    const char* r = q;
    std::uint64_t mantissa = 0;
    int significant = 0;    // digits gathered into the mantissa (leading zeros not counted)
    int dropped = 0;        // integer digits beyond the 19 gathered
    int fraction = 0;       // fraction digits gathered
    bool digits = false;
    while (r != end && is_digit(*r)) {
        if (significant < 19) {
            mantissa = mantissa * 10 + static_cast<unsigned>(*r - '0');
            // Leading zeros leave the mantissa at 0 and are not counted, so "0.000123" still has
            // 19 slots; they do count in fraction, which keeps the scale right (123 / 10^6).
            significant += mantissa != 0 ? 1 : 0;
        } else {
            // Integer digits past the 19th are not folded in; inexact records them and sends the
            // value to from_chars, which reads the full text.
            ++dropped;
        }
        ++r;
        digits = true;
    }
    bool inexact = dropped > 0;
    if (r != end && *r == '.') {
        ++r;
        while (r != end && is_digit(*r)) {
            if (significant < 19) {
                mantissa = mantissa * 10 + static_cast<unsigned>(*r - '0');
                significant += mantissa != 0 ? 1 : 0;
                ++fraction;
            } else {
                inexact = true;
            }
            ++r;
            digits = true;
        }
    }
    // A lone sign or point is no number, and p is returned with nothing consumed.
    if (!digits) {
        return p;
    }
    int exponent = 0;
    bool has_exponent = false;
    if (r != end && (*r == 'e' || *r == 'E')) {
        const char* e = r + 1;
        bool exponent_negative = false;
        if (e != end && (*e == '+' || *e == '-')) {
            exponent_negative = *e == '-';
            ++e;
        }
        // An "e" without digits is left unread: for "2e+" the scan stops before the "e" and the
        // value is 2.
        if (e != end && is_digit(*e)) {
            while (e != end && is_digit(*e)) {
                // The exponent stops growing past 100000, far beyond any double, so the int cannot
                // overflow.
                if (exponent < 100000) {
                    exponent = exponent * 10 + (*e - '0');
                }
                ++e;
            }
            if (exponent_negative) {
                exponent = -exponent;
            }
            has_exponent = true;
            r = e;
        }
    }
    // Exact fast path: a mantissa below 2^53 times or divided by an exact power of ten (at most
    // 10^22) is one correctly rounded operation.
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const int scale = (has_exponent ? exponent : 0) - fraction;
    // For "12.5": mantissa 125, fraction 1, scale -1, so v = 125 / 10 = 12.5 in one rounding.
    if (!inexact && mantissa < (std::uint64_t{1} << 53) && scale >= -22 && scale <= 22) {
        const double m = static_cast<double>(mantissa);
        const double v = scale < 0 ? m / powers[-scale] : m * powers[scale];
        value = negative ? -v : v;
        if (out_of_range != nullptr) {
            *out_of_range = false;
        }
        return r;
    }
    double v = 0.0;
    // The sign was consumed earlier, so from_chars sees the unsigned text from start to r and the
    // sign is applied afterwards.
    const auto [ptr, ec] = std::from_chars(start, r, v, std::chars_format::general);
    const bool beyond = ec == std::errc::result_out_of_range;
    if (beyond) {
        // Overflow or underflow: let the C conversion decide which (rare path).
        const std::string copy(start, r);
        // from_chars leaves v unmodified when out of range, so strtod on a terminated copy of the
        // same characters gives the huge or tiny result.
        v = std::strtod(copy.c_str(), nullptr);
    } else if (ec != std::errc() || ptr != r) {
        return p;
    }
    value = negative ? -v : v;
    if (out_of_range != nullptr) {
        *out_of_range = beyond;
    }
    return r;
}

}  // namespace Number_Scan

namespace {
bool has_separator(std::string_view text)
{
    // Only space, tab and newline separate; \v, \f and \r are left for Number_Scan to skip as
    // leading blanks.
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n') {
            return true;
        }
    }
    return false;
}
}  // namespace

std::pair<bool, int> read_integer(std::string_view text)
{
    if (text.empty()) {
        return {true, 0};
    }
    if (has_separator(text)) {
        return {false, 0};
    }
    const char* begin = text.data();
    const char* end = begin + text.size();
    int value = 0;
    const char* stop = Number_Scan::integer(begin, end, value);
    // A clamped value equals a limit, so both limits are refused as overflow; stop != end refuses
    // trailing characters such as "12x".
    if (stop == begin || stop != end || value == INT_MIN || value == INT_MAX) {
        return {false, 0};
    }
    return {true, value};
}

std::pair<bool, double> read_real(std::string_view text)
{
    if (text.empty()) {
        return {true, 0.0};
    }
    if (has_separator(text)) {
        return {false, 0.0};
    }
    const char* begin = text.data();
    const char* end = begin + text.size();
    double value = 0.0;
    const char* stop = Number_Scan::real(begin, end, value);
    // Overflow gives infinity and fails here, while an underflowed value is accepted.
    if (stop == begin || stop != end || std::isinf(value)) {
        return {false, 0.0};
    }
    return {true, value};
}
