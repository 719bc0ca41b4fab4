// Straight lines: construction, crossing, distances and feet of perpendiculars.
#include "generic_library/d2_straight_line.h"

#include <cmath>

// a_ and b_ are declared before c_, so they are already set when c_ is computed. (a, b) is the
// unit normal to the left of (cos θ, sin θ). For example, θ = 0 and point (0, 2) give a = 0, b =
// 1, c = −2, the line y = 2.
D2_Straight_Line::D2_Straight_Line(const D2_Vector& point, double direction_radian)
    : a_(-std::sin(direction_radian)), b_(std::cos(direction_radian)), c_(-(a_ * point.x() + b_ * point.y()))
{
}

D2_Straight_Line::D2_Straight_Line(const D2_Vector& point, const Angle& direction)
    : D2_Straight_Line(point, direction.radian())
{
}

D2_Straight_Line::D2_Straight_Line(const D2_Vector& p1, const D2_Vector& p2)
    : D2_Straight_Line(p1, (p2 - p1).theta().radian())
{
}

// hypot avoids overflow in a² + b². For example, (3, 4, 5) becomes (0.6, 0.8, 1). A zero or
// non-finite norm leaves the coefficients as given.
D2_Straight_Line::D2_Straight_Line(double a, double b, double c) : a_(a), b_(b), c_(c)
{
    const double n = std::hypot(a, b);
    if (n > 0.0 && std::isfinite(n)) {
        a_ = a / n;
        b_ = b / n;
        c_ = c / n;
    }
}

// Exact comparison: a point off by rounding error is not on the line.
bool D2_Straight_Line::contains(const D2_Vector& point) const { return value(point) == 0.0; }

D2_Region_Ptr D2_Straight_Line::clone() const { return D2_Region_Ptr(new D2_Straight_Line(*this)); }

D2_Vector D2_Straight_Line::center() const { throw D2_Region::Cannot_Calculate(); }

D2_Vector D2_Straight_Line::cross_point(const D2_Straight_Line& line) const
{
    const double det = a_ * line.b_ - line.a_ * b_;
    // The negated test also throws when det is NaN.
    if (!(std::fabs(det) >= PARALLEL_EPS)) {
        throw D2_Region::No_Region_Error();
    }
    return D2_Vector(D2_Vector::XY, (b_ * line.c_ - line.b_ * c_) / det, (line.a_ * c_ - a_ * line.c_) / det);
}

bool D2_Straight_Line::intersects(const D2_Straight_Line& line) const
{
    return std::fabs(a_ * line.b_ - line.a_ * b_) >= PARALLEL_EPS;
}

Angle D2_Straight_Line::direction() const
{
    // atan2(−a, b) turns the normal back into the angle θ used in the constructor.
    return D2_Vector(D2_Vector::Pole, 1.0, std::atan2(-a_, b_)).normalize_theta().theta();
}

double D2_Straight_Line::distance(const D2_Vector& point) const { return point.distance(perpendicular_foot(point)); }

// The constructor divides by the larger coefficient so that it never divides by zero. With a unit
// normal, that coefficient's magnitude is at least about 0.707.
D2_Vector D2_Straight_Line::some_point() const
{
    if (std::fabs(b_) >= std::fabs(a_)) {
        return D2_Vector(D2_Vector::XY, 0.0, -c_ / b_);
    }
    return D2_Vector(D2_Vector::XY, -c_ / a_, 0.0);
}

D2_Vector D2_Straight_Line::perpendicular_foot(const D2_Vector& point) const
{
    // The perpendicular through the point has the normal (−b, a); its determinant with this
    // line is a² + b², which is never zero for a line.
    const D2_Straight_Line perpendicular(-b_, a_, b_ * point.x() - a_ * point.y());
    return cross_point(perpendicular);
}
