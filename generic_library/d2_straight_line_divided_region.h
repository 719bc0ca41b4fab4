// D2_Straight_Line_Divided_Region: a half-plane, one side of a straight line, closed (with the
// line) or open.
#pragma once

#include "generic_library/d2_region.h"
#include "generic_library/d2_straight_line.h"

class D2_Straight_Line_Divided_Region : public D2_Region_Entity {
public:
    // positive_side: the side where a·x + b·y + c is positive is kept.
    D2_Straight_Line_Divided_Region(const D2_Straight_Line& line, bool positive_side, bool closed = true);
    // The side of the line that holds inside_point (the negative side when it lies on the line).
    D2_Straight_Line_Divided_Region(const D2_Straight_Line& line, const D2_Vector& inside_point, bool closed = true);
    D2_Straight_Line_Divided_Region(const D2_Straight_Line_Divided_Region&) = default;
    D2_Straight_Line_Divided_Region& operator=(const D2_Straight_Line_Divided_Region&) = default;
    ~D2_Straight_Line_Divided_Region() override = default;

    bool contains(const D2_Vector& point) const override;
    D2_Region_Ptr clone() const override;
    // A half-plane has neither a centre nor a finite area: both throw D2_Region::Cannot_Calculate.
    D2_Vector center() const override;
    double area() const override;

    const D2_Straight_Line& line() const { return line_; }
    // Cross point of the two boundary lines; throws D2_Region::No_Region_Error when parallel.
    D2_Vector cross_point(const D2_Straight_Line_Divided_Region& other) const;
    bool intersects(const D2_Straight_Line_Divided_Region& other) const;

    bool positive_side() const { return positive_side_; }
    bool closed() const { return closed_; }
    // The line's value turned so that it is positive inside (a signed distance).
    double inside_value(const D2_Vector& point) const
    {
        const double v = line_.value(point);
        return positive_side_ ? v : -v;
    }

private:
    D2_Straight_Line line_;
    bool positive_side_;
    bool closed_;
};
