// Course_Free_Angle: the free room of a ball course. Standing players close the course by the angle
// under which their reach is seen from the course's start; what is left between the course line and
// the nearest of them is the course's free angle. Shared by the shot and the pass evaluations, which
// differ only in which players they count and how large a reach they give them.
#pragma once

#include <algorithm>
#include <cmath>

#include "generic_library/angle.h"
#include "generic_library/d2_vector.h"

class Course_Free_Angle {
public:
    static constexpr double all_free = 2.0 * Math_Extention::PI;

    Course_Free_Angle(const D2_Vector& from, const D2_Vector& to)
        : from_(from), direction_(std::atan2(to.y() - from.y(), to.x() - from.x())), length_(from.distance(to))
    {
    }

    const D2_Vector& from() const { return from_; }
    double length() const { return length_; }

    // A player at p whose reach (0: none) closes the course: its angular distance from the course
    // line, less half the angle under which the reach is seen, at least 0.
    void add(const D2_Vector& p, double reach)
    {
        const double dx = p.x() - from_.x();
        const double dy = p.y() - from_.y();
        const double dist = std::hypot(dx, dy);
        if (dist < 1e-9) {  // standing on the start point closes every course
            free_ = 0.0;
            return;
        }
        const double half = reach > 0.0 ? std::asin(std::min(1.0, reach / dist)) : 0.0;
        const double off = std::fabs(Math_Extention::wrap_radian(std::atan2(dy, dx) - direction_));
        free_ = std::min(free_, std::max(0.0, off - half));
        counted_ = true;
    }

    // The free angle in radians; 2π while nobody was added.
    double radian() const { return free_; }
    double degree() const { return free_ * 180.0 / Math_Extention::PI; }
    bool counted() const { return counted_; }

private:
    D2_Vector from_;
    double direction_;
    double length_;
    double free_ = all_free;
    bool counted_ = false;
};
