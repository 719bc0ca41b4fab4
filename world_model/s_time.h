// S_Time: a moment of the game — the server cycle and the number of updates made while that cycle
// number stood still (play stopped).
#pragma once

#include <compare>
#include <cstdint>
#include <ostream>

struct S_Time {
    std::int32_t cycle = -1;
    std::int32_t count = 0;

    S_Time() = default;
    S_Time(std::int32_t c, std::int32_t n) : cycle(c), count(n) {}

    // Ordered by cycle, then by the count of standing updates.
    auto operator<=>(const S_Time&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const S_Time& t)
{
    return os << t.cycle << "." << t.count;
}
