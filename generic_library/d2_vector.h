// D2_Vector: a plane vector that keeps a cartesian and a polar form side by side and computes
// the missing one only when asked. Inline and allocation-free; created in great numbers per cycle.
#pragma once

#include <cassert>
#include <cmath>
#include <iostream>

#include "generic_library/angle.h"

class D2_Vector {
public:
    enum XY_or_Pole { XY = 0, Pole = 1 };

    static constexpr double eps() { return 1e-100; }

    D2_Vector() : xy_calculated(true), pole_calculated(true) {}

    D2_Vector(XY_or_Pole type, double a, double b)
    {
        if (type == XY) {
            xy_calculated = true;
            x_value = a;
            y_value = b;
        } else {
            pole_calculated = true;
            r_value = a;
            theta_value = b;
        }
    }

    D2_Vector(const D2_Vector& o) = default;
    D2_Vector& operator=(const D2_Vector& o) = default;

    D2_Vector& set(XY_or_Pole type, double r, const Angle& a)
    {
        assert(type == Pole);
        (void)type;
        r_value = r;
        theta_value = a.radian();
        pole_calculated = true;
        xy_calculated = false;
        return *this;
    }

    double x() const
    {
        if (!xy_calculated) {
            calculate_xy();
        }
        return x_value;
    }
    double y() const
    {
        if (!xy_calculated) {
            calculate_xy();
        }
        return y_value;
    }
    double r() const
    {
        if (!pole_calculated) {
            calculate_pole();
        }
        return r_value;
    }
    Angle theta() const
    {
        if (!pole_calculated) {
            calculate_pole();
        }
        return Radian(theta_value);
    }

    bool has_xy() const { return xy_calculated; }
    bool has_pole() const { return pole_calculated; }

    D2_Vector operator+(const D2_Vector& o) const { return D2_Vector(XY, x() + o.x(), y() + o.y()); }
    D2_Vector operator-(const D2_Vector& o) const { return D2_Vector(XY, x() - o.x(), y() - o.y()); }
    D2_Vector operator-() const { return D2_Vector(XY, -x(), -y()); }
    D2_Vector& operator+=(const D2_Vector& o) { return *this = *this + o; }
    D2_Vector& operator-=(const D2_Vector& o) { return *this = *this - o; }

    // Scaling keeps the polar form when it is valid: the direction is unchanged even for a
    // negative factor (the stored length is then negative).
    D2_Vector operator*(double a) const
    {
        if (pole_calculated) {
            return D2_Vector(Pole, r_value * a, theta_value);
        }
        assert(xy_calculated);
        return D2_Vector(XY, x_value * a, y_value * a);
    }

    D2_Vector operator/(double a) const
    {
        if (!(a > eps())) {
            std::cerr << "Divided by zero." << std::endl;
            return D2_Vector(XY, 0.0, 0.0);
        }
        if (pole_calculated) {
            return D2_Vector(Pole, r_value / a, theta_value);
        }
        assert(xy_calculated);
        return D2_Vector(XY, x_value / a, y_value / a);
    }

    double inner_product(const D2_Vector& o) const { return x() * o.x() + y() * o.y(); }
    // z component of the cross product this × o.
    double cross_product(const D2_Vector& o) const { return x() * o.y() - y() * o.x(); }
    double distance(const D2_Vector& o) const { return std::hypot(x() - o.x(), y() - o.y()); }

    // A copy whose polar direction lies in [-PI, PI).
    D2_Vector normalize_theta() const
    {
        if (!pole_calculated) {
            calculate_pole();
        }
        D2_Vector ret(*this);
        double v = Math_Extention::wrap_radian(ret.theta_value);
        // Rounding guard; a direction that is not a number (from a non-finite input) ends here too.
        if (!(v >= -Math_Extention::PI && v < Math_Extention::PI)) {
            v = -Math_Extention::PI;
        }
        ret.theta_value = v;
        assert((-Math_Extention::PI) - eps() <= ret.theta_value && ret.theta_value < (+Math_Extention::PI) + eps());
        return ret;
    }

    void calculate_xy() const
    {
        assert(pole_calculated);
        x_value = r_value * std::cos(theta_value);
        y_value = r_value * std::sin(theta_value);
        xy_calculated = true;
    }

    void calculate_pole() const
    {
        assert(xy_calculated);
        r_value = std::sqrt(x_value * x_value + y_value * y_value);
        theta_value = (r_value != 0.0) ? std::atan2(y_value, x_value) : 0.0;
        pole_calculated = true;
    }

private:
    mutable bool xy_calculated = false;
    mutable double x_value = 0.0;
    mutable double y_value = 0.0;
    mutable bool pole_calculated = false;
    mutable double r_value = 0.0;
    mutable double theta_value = 0.0;
};

inline D2_Vector operator*(double a, const D2_Vector& v) { return v * a; }

inline std::ostream& operator<<(std::ostream& os, const D2_Vector& v)
{
    return os << "(" << v.x() << ", " << v.y() << ")";
}
