// Angle: a direction or turn held in radians, with Radian and Degree as the two ways to build one.
// The value is not kept in range; normalize() brings it into [-PI, PI).
#pragma once

#include <cmath>

namespace Math_Extention {
inline constexpr double PI = 3.141592653589793;
inline constexpr double TWO_PI = 6.283185307179586;

// Wraps radians into [-PI, PI) by whole turns of TWO_PI. Values of several turns are first
// reduced with fmod (exact, and it cannot loop forever on huge values); an infinite or NaN input
// gives NaN.
inline double wrap_radian(double v)
{
    if (!(std::fabs(v) < 4.0 * PI)) {
        v = std::fmod(v, TWO_PI);
    }
    if (v >= PI) {
        while (v >= PI) {
            v -= TWO_PI;
        }
    } else if (v < -PI) {
        while (v < -PI) {
            v += TWO_PI;
        }
    }
    return v;
}
}  // namespace Math_Extention

class Angle {
public:
    Angle() = default;
    Angle(const Angle&) = default;
    virtual ~Angle() = default;

    virtual double radian() const { return value_; }
    // Divided first, then scaled: whole degrees survive the round trip through radians exactly.
    virtual double degree() const { return value_ / Math_Extention::PI * 180.0; }

    // Brings the value into [-PI, PI) by whole turns.
    virtual Angle normalize() const { return raw(Math_Extention::wrap_radian(value_)); }

    virtual Angle& operator=(const Angle& o)
    {
        value_ = o.value_;
        return *this;
    }

    // Comparisons use the raw values: they never normalise.
    virtual bool operator<(const Angle& o) const { return value_ < o.value_; }
    virtual bool operator>(const Angle& o) const { return value_ > o.value_; }
    virtual bool operator<=(const Angle& o) const { return value_ <= o.value_; }
    virtual bool operator>=(const Angle& o) const { return value_ >= o.value_; }
    virtual bool operator==(const Angle& o) const { return value_ == o.value_; }
    virtual bool operator!=(const Angle& o) const { return value_ != o.value_; }

    virtual Angle operator+(const Angle& o) const { return raw(value_ + o.value_); }
    virtual Angle operator-(const Angle& o) const { return raw(value_ - o.value_); }
    virtual double operator/(const Angle& o) const { return value_ / o.value_; }
    virtual Angle operator*(double a) const { return raw(value_ * a); }
    virtual Angle operator/(double a) const { return raw(value_ / a); }
    virtual Angle& operator+=(const Angle& o)
    {
        value_ += o.value_;
        return *this;
    }
    virtual Angle& operator-=(const Angle& o)
    {
        value_ -= o.value_;
        return *this;
    }
    virtual Angle& operator*=(double a)
    {
        value_ *= a;
        return *this;
    }
    virtual Angle& operator/=(double a)
    {
        value_ /= a;
        return *this;
    }

    virtual Angle abs() const { return raw(std::fabs(value_)); }
    virtual double sin() const { return std::sin(value_); }
    virtual double cos() const { return std::cos(value_); }
    virtual double tan() const { return std::tan(value_); }
    virtual double sinh() const { return std::sinh(value_); }
    virtual double cosh() const { return std::cosh(value_); }
    virtual double tanh() const { return std::tanh(value_); }

    Angle operator-() const { return raw(-value_); }

protected:
    explicit Angle(double radians) : value_(radians) {}

private:
    static Angle raw(double radians) { return Angle(radians); }

    double value_ = 0.0;
};

class Radian : public Angle {
public:
    explicit Radian(double r = 0.0) : Angle(r) {}
    ~Radian() override = default;
};

class Degree : public Angle {
public:
    explicit Degree(double d = 0.0) : Angle(d * Math_Extention::PI / 180.0) {}
    ~Degree() override = default;
};
