// Course_Free_Angle: the free room of a ball course. Standing players close the course by the angle
// under which their reach is seen from the course's start; what is left between the course line and
// the nearest of them is the course's free angle, less the kicker's spread. Shared by the shot and
// the pass evaluations, which differ only in which players they count and how large a reach they
// give them.
#pragma once

#include <algorithm>
#include <cmath>

#include "generic_library/angle.h"
#include "generic_library/d2_vector.h"
#include "soccer_basic_lib/player_body.h"

class Course_Free_Angle {
public:
    static constexpr double all_free = 2.0 * Math_Extention::PI;

    // The spread of a kicker's kicks that the free angle allows for beyond the default type's (the
    // free angles the evaluations ask for were chosen for the default type's kick noise): the
    // largest angle by which his type's noise turns a full-power kick, less the default type's;
    // negative for a type that kicks more accurately.
    static double kick_spread(const Player_Body& kicker)
    {
        return kicker.kick_noise_angle() - Player_Body::standard().kick_noise_angle();
    }

    // spread: the kicker's kick_spread (radians), taken off a free angle that is not 0.
    Course_Free_Angle(const D2_Vector& from, const D2_Vector& to, double spread = 0.0)
        : from_(from), direction_(std::atan2(to.y() - from.y(), to.x() - from.x())), length_(from.distance(to)),
          spread_(spread)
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
    double radian() const { return counted_ && free_ > 0.0 ? std::max(0.0, free_ - spread_) : free_; }
    double degree() const { return radian() * 180.0 / Math_Extention::PI; }
    bool counted() const { return counted_; }

private:
    D2_Vector from_;
    double direction_;
    double length_;
    double spread_;
    double free_ = all_free;
    bool counted_ = false;
};
