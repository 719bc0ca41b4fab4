/*
 * Arithmetic and comparison on seconds plus microseconds; each sum, difference and adjustment goes
 * through from_wide, which widens to 64 bits, carries and clamps, so the results come out with
 * microseconds in 0..999999.
 */
#include "generic_library/time_value.h"

#include <sys/time.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iostream>

namespace {
// Seconds and microseconds worked out in 64 bits, carried into 0..999999, then stored; seconds
// beyond the 32-bit range saturate instead of wrapping.
Time_Value from_wide(int64_t s, int64_t u)
{
    // Example: (5 s, -1,500,000 us): the division carries -1 s and leaves -500,000, which borrows
    // one more second, giving 3 s and 500,000 us.
    s += u / 1000000;
    u %= 1000000;
    if (u < 0) {
        u += 1000000;
        s -= 1;
    }
    s = std::clamp<int64_t>(s, INT32_MIN, INT32_MAX);
    return Time_Value(static_cast<int32_t>(s), static_cast<int32_t>(u));
}
}  // namespace

Time_Value Time_Value::now()
{
    timeval tv{};
    if (gettimeofday(&tv, nullptr) != 0) {
        std::cerr << "gettimeofday: " << std::strerror(errno) << std::endl;
        return Time_Value();
    }
    return Time_Value(static_cast<int32_t>(tv.tv_sec), static_cast<int32_t>(tv.tv_usec));
}

Time_Value Time_Value::normalized() const
{
    return from_wide(sec_, usec_);
}

// Compares normalized forms, so (1 s, 1,000,000 us) equals (2 s, 0 us).
bool Time_Value::operator==(const Time_Value& o) const
{
    const Time_Value a = normalized();
    const Time_Value b = o.normalized();
    return a.sec_ == b.sec_ && a.usec_ == b.usec_;
}

bool Time_Value::operator<(const Time_Value& o) const
{
    const Time_Value a = normalized();
    const Time_Value b = o.normalized();
    return a.sec_ < b.sec_ || (a.sec_ == b.sec_ && a.usec_ < b.usec_);
}

// Widened before subtracting, so the difference of two large times cannot overflow 32 bits.
Time_Value Time_Value::operator-(const Time_Value& o) const
{
    return from_wide(static_cast<int64_t>(sec_) - o.sec_, static_cast<int64_t>(usec_) - o.usec_);
}

Time_Value Time_Value::operator+(const Time_Value& o) const
{
    return from_wide(static_cast<int64_t>(sec_) + o.sec_, static_cast<int64_t>(usec_) + o.usec_);
}

Time_Value& Time_Value::add_sec(int32_t s)
{
    *this = from_wide(static_cast<int64_t>(sec_) + s, usec_);
    return *this;
}

Time_Value& Time_Value::add_msec(int32_t ms)
{
    *this = from_wide(sec_, static_cast<int64_t>(usec_) + static_cast<int64_t>(ms) * 1000);
    return *this;
}

Time_Value& Time_Value::add_usec(int32_t us)
{
    *this = from_wide(sec_, static_cast<int64_t>(usec_) + us);
    return *this;
}
