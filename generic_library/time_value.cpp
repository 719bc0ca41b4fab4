#include "generic_library/time_value.h"

#include <sys/time.h>

#include <cerrno>
#include <cstring>
#include <iostream>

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
    int64_t s = sec_;
    int64_t u = usec_;
    s += u / 1000000;
    u %= 1000000;
    if (u < 0) {
        u += 1000000;
        s -= 1;
    }
    return Time_Value(static_cast<int32_t>(s), static_cast<int32_t>(u));
}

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

Time_Value Time_Value::operator-(const Time_Value& o) const
{
    int32_t s = sec_ - o.sec_;
    int32_t u = usec_ - o.usec_;
    if (u < 0) {
        u += 1000000;
        s -= 1;
    }
    return Time_Value(s, u);
}

Time_Value Time_Value::operator+(const Time_Value& o) const
{
    int32_t s = sec_ + o.sec_;
    int32_t u = usec_ + o.usec_;
    if (u >= 1000000) {
        u -= 1000000;
        s += 1;
    }
    return Time_Value(s, u);
}

Time_Value& Time_Value::add_sec(int32_t s)
{
    sec_ += s;
    normalize();
    return *this;
}

Time_Value& Time_Value::add_msec(int32_t ms)
{
    return add_usec(ms * 1000);
}

Time_Value& Time_Value::add_usec(int32_t us)
{
    const int64_t u = static_cast<int64_t>(usec_) + us;
    Time_Value t(sec_ + static_cast<int32_t>(u / 1000000), static_cast<int32_t>(u % 1000000));
    *this = t.normalized();
    return *this;
}
