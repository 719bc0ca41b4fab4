// Time_Value: a wall-clock time (or a time difference) as whole seconds and microseconds.
#pragma once

#include <cstdint>

class Time_Value {
public:
    Time_Value() = default;
    Time_Value(int32_t sec, int32_t usec) : sec_(sec), usec_(usec) {}

    // The current wall-clock time; zero (with a message on standard error) when the clock fails.
    static Time_Value now();

    int32_t sec() const { return sec_; }
    int32_t usec() const { return usec_; }

    // Carries microseconds into 0..999999 by whole seconds.
    Time_Value normalized() const;
    void normalize() { *this = normalized(); }

    bool operator==(const Time_Value& o) const;
    bool operator!=(const Time_Value& o) const { return !(*this == o); }
    bool operator<(const Time_Value& o) const;
    bool operator>(const Time_Value& o) const { return o < *this; }

    Time_Value operator-(const Time_Value& o) const;
    Time_Value operator+(const Time_Value& o) const;

    Time_Value& add_sec(int32_t s);
    Time_Value& add_msec(int32_t ms);
    Time_Value& add_usec(int32_t us);
    Time_Value& sub_sec(int32_t s) { return add_sec(-s); }
    Time_Value& sub_msec(int32_t ms) { return add_msec(-ms); }
    Time_Value& sub_usec(int32_t us) { return add_usec(-us); }

    // In 64 bits: a wall-clock time counts far more microseconds than 32 bits hold.
    int64_t total_usec() const { return static_cast<int64_t>(sec_) * 1000000 + usec_; }
    int64_t total_msec() const { return total_usec() / 1000; }
    int32_t whole_sec() const { return sec_; }
    double sec_double() const { return sec_ + usec_ / 1000000.0; }
    double msec_double() const { return sec_ * 1000.0 + usec_ / 1000.0; }
    double usec_double() const { return sec_ * 1000000.0 + usec_; }

private:
    int32_t sec_ = 0;
    int32_t usec_ = 0;
};
