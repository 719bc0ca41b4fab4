// Half-planes bounded by a straight line.
#include "generic_library/d2_straight_line_divided_region.h"

D2_Straight_Line_Divided_Region::D2_Straight_Line_Divided_Region(const D2_Straight_Line& line, bool positive_side,
                                                                 bool closed)
    : line_(line), positive_side_(positive_side), closed_(closed)
{
}

// The test is strict, so an inside_point on the line selects the negative side.
D2_Straight_Line_Divided_Region::D2_Straight_Line_Divided_Region(const D2_Straight_Line& line,
                                                                 const D2_Vector& inside_point, bool closed)
    : line_(line), positive_side_(line.value(inside_point) > 0.0), closed_(closed)
{
}

// A closed half-plane also accepts points where the value is exactly 0, on whichever side is kept.
// An open one rejects them.
bool D2_Straight_Line_Divided_Region::contains(const D2_Vector& point) const
{
    const double v = line_.value(point);
    if (positive_side_) {
        return closed_ ? v >= 0.0 : v > 0.0;
    }
    return closed_ ? v <= 0.0 : v < 0.0;
}

D2_Region_Ptr D2_Straight_Line_Divided_Region::clone() const
{
    return D2_Region_Ptr(new D2_Straight_Line_Divided_Region(*this));
}

D2_Vector D2_Straight_Line_Divided_Region::center() const { throw D2_Region::Cannot_Calculate(); }

double D2_Straight_Line_Divided_Region::area() const { throw D2_Region::Cannot_Calculate(); }

// Depends only on the two lines; the kept sides and closedness play no part.
D2_Vector D2_Straight_Line_Divided_Region::cross_point(const D2_Straight_Line_Divided_Region& other) const
{
    return line_.cross_point(other.line_);
}

bool D2_Straight_Line_Divided_Region::intersects(const D2_Straight_Line_Divided_Region& other) const
{
    return line_.intersects(other.line_);
}
