// Shooting at the opponents' goal: how open the goal is from the ball (the free angle of the shot
// line to a point on the goal line, the best of three fixed targets) and the direction to shoot in.
#pragma once

#include <array>

#include "generic_library/angle.h"
#include "generic_library/d2_vector.h"

class Field_Recog_Interface;

namespace shooting {

// The goal centre, then 1.5 m inside the left post, then 1.5 m inside the right post.
std::array<D2_Vector, 3> shoot_targets();

}  // namespace shooting

// The free room of the shot line from the ball to the target, counting every opponent or player of
// unknown side whose coordinate accuracy is at least `accuracy` (a goalkeeper that can catch
// closes it by its catchable area, others by the kickable distance); 360° when nobody counts.
Angle course_free_angle(const Field_Recog_Interface& fri, const D2_Vector& target, int accuracy);
// The same shot line started at `from` instead of the ball (a teammate that would shoot).
Angle course_free_angle(const Field_Recog_Interface& fri, const D2_Vector& from, const D2_Vector& target,
                        int accuracy);
// The largest free angle over the three shoot targets, from the ball or from `from`.
Angle shoot_free_angle(const Field_Recog_Interface& fri, int accuracy);
Angle shoot_free_angle(const Field_Recog_Interface& fri, const D2_Vector& from, int accuracy);
// The chosen shoot target: the centre when it is open by 60° or more or the most open, else the
// more open side (a tie goes to the right post, y < 0).
D2_Vector shoot_target(const Field_Recog_Interface& fri, int accuracy);
// The absolute direction from the ball to the chosen target.
Angle shoot_direction(const Field_Recog_Interface& fri, int accuracy);
