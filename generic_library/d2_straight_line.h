// D2_Straight_Line: the line a·x + b·y + c = 0, kept with a unit normal (a, b) so that value()
// is the signed distance of a point from the line.
#pragma once

#include "generic_library/angle.h"
#include "generic_library/d2_region.h"
#include "generic_library/d2_vector.h"

class D2_Straight_Line : public D2_Region_Entity {
public:
    // Below this |a1·b2 − a2·b1| two lines count as parallel.
    static constexpr double PARALLEL_EPS = 1e-15;

    // The line through a point with a direction (a = −sin θ, b = cos θ).
    D2_Straight_Line(const D2_Vector& point, const Angle& direction);
    D2_Straight_Line(const D2_Vector& point, double direction_radian);
    // The line through p1 and p2, directed from p1 to p2. Two equal points give the line
    // through them with direction 0.
    D2_Straight_Line(const D2_Vector& p1, const D2_Vector& p2);
    // From coefficients; (a, b) is scaled to unit length (the line is unchanged). A zero normal
    // is kept as given.
    D2_Straight_Line(double a, double b, double c);
    D2_Straight_Line(const D2_Straight_Line&) = default;
    D2_Straight_Line& operator=(const D2_Straight_Line&) = default;
    ~D2_Straight_Line() override = default;

    // Points whose value is exactly 0.
    bool contains(const D2_Vector& point) const override;
    D2_Region_Ptr clone() const override;
    // A line has no centre: throws D2_Region::Cannot_Calculate.
    D2_Vector center() const override;
    double area() const override { return 0.0; }

    double a() const { return a_; }
    double b() const { return b_; }
    double c() const { return c_; }

    // Throws D2_Region::No_Region_Error when the lines are parallel.
    D2_Vector cross_point(const D2_Straight_Line& line) const;
    bool intersects(const D2_Straight_Line& line) const;
    // Signed distance: positive on the left of the direction.
    double value(const D2_Vector& point) const { return a_ * point.x() + b_ * point.y() + c_; }
    // In [-PI, PI).
    Angle direction() const;
    double distance(const D2_Vector& point) const;
    D2_Vector some_point() const;
    D2_Vector perpendicular_foot(const D2_Vector& point) const;

private:
    double a_;
    double b_;
    double c_;
};
