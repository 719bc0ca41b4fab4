// Whole-token number reading and the in-place number scanners.
#include "soccer_basic_lib/read_number.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

namespace Number_Scan {

namespace {
bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}
}  // namespace

const char* integer(const char* p, const char* end, int& value)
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
        if (magnitude <= limit) {
            magnitude = magnitude * 10 + (*q - '0');
        }
        ++q;
    }
    long long v = negative ? -magnitude : magnitude;
    if (v > INT_MAX) {
        v = INT_MAX;
    } else if (v < INT_MIN) {
        v = INT_MIN;
    }
    value = static_cast<int>(v);
    return q;
}

const char* real(const char* p, const char* end, double& value)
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
    // Find the extent of the decimal form first, so that only it is handed to the conversion
    // (which would otherwise also take "inf", "nan" and the like).
    const char* start = q;
    const char* r = q;
    bool digits = false;
    while (r != end && is_digit(*r)) {
        ++r;
        digits = true;
    }
    if (r != end && *r == '.') {
        ++r;
        while (r != end && is_digit(*r)) {
            ++r;
            digits = true;
        }
    }
    if (!digits) {
        return p;
    }
    if (r != end && (*r == 'e' || *r == 'E')) {
        const char* e = r + 1;
        if (e != end && (*e == '+' || *e == '-')) {
            ++e;
        }
        if (e != end && is_digit(*e)) {
            while (e != end && is_digit(*e)) {
                ++e;
            }
            r = e;
        }
    }
    double v = 0.0;
    const auto [ptr, ec] = std::from_chars(start, r, v, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Overflow or underflow: let the C conversion decide which (rare path).
        const std::string copy(start, r);
        v = std::strtod(copy.c_str(), nullptr);
    } else if (ec != std::errc() || ptr != r) {
        return p;
    }
    value = negative ? -v : v;
    return r;
}

}  // namespace Number_Scan

namespace {
bool has_separator(const std::string& text)
{
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n') {
            return true;
        }
    }
    return false;
}
}  // namespace

std::pair<bool, int> read_integer(const std::string& text)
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
    if (stop == begin || stop != end || value == INT_MIN || value == INT_MAX) {
        return {false, 0};
    }
    return {true, value};
}

std::pair<bool, double> read_real(const std::string& text)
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
    if (stop == begin || stop != end || std::isinf(value)) {
        return {false, 0.0};
    }
    return {true, value};
}
