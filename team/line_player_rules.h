// The forward's and the defender's own roles (indices of their own tables, not the midfielder's
// 0..17): base position and lateral side; where each stands when it has nothing better to do; how
// hard the defender runs there; and when the forward is close enough to shoot.
#pragma once

#include <functional>

#include "generic_library/d2_vector.h"
#include "team/mirl_formation.h"

namespace line_play {

struct Line_Role {
    D2_Vector base_position;
    int side;  // -1, +1, or 0 for the centre
};

// Roles 0, 2, 3, 4, 5, 6; any other index plays the centre: (-10, 0) for the forward.
Line_Role forward_role(int role);
// Roles 0, 2, 3, 4, 5, 6; any other index plays the centre: (-20, 0) for the defender.
Line_Role defender_role(int role);

// Across the field, for both: the ball's y scaled by 0.3, more the further the ball is from the
// player across the field and from our goal line, added to the base y, within the role's lane.
double positioning_y(const D2_Vector& base, const mirl_formation::Positioning_Input& in);

// The forward waits 5 m behind the opponents' offside line, 10 m when the ball is deep in our
// half (behind x = -20 with their line beyond x = 20, or behind x = -36).
D2_Vector forward_positioning_point(const D2_Vector& base, const mirl_formation::Positioning_Input& in);

// The defender's x from the ball's x alone: -40.5 for a ball at or behind x = -40.5, 3 m behind a
// ball up to x = -28.5, 12 m behind a ball up to x = 10, and -2 for a ball further up. This is the
// defender's own rule, kept as it is, jumps included: the pieces do not meet, so at ball x = -28.5
// the point is -31.5 and just above it -40.5 (9 m further back as the ball comes up the field),
// and just above ball x = -40.5 the point is -43.5, 3 m deeper than at -40.5.
double defender_positioning_x(double ball_x);
D2_Vector defender_positioning_point(const D2_Vector& base, const mirl_formation::Positioning_Input& in);

// The defender's dash power for the run to its point: full power to get back behind a deep
// ball in play or to catch up with a ball up the field, 40 % when far from the ball, 30 % on our
// free kick after an offside, full power otherwise (the first rule that applies).
double defender_dash_power(const mirl_formation::Positioning_Input& in);

// The forward with the ball shoots from here: within 18 m (centrally, |y| < 12), 22 m (wide, up to
// |x| = 40) or 25 m with a free angle of 25° or more, each 5 m further with the margin of a big
// lead. The free angle is asked for only when the first two fail.
bool forward_shooting_zone(const D2_Vector& self, double margin, const std::function<double()>& free_angle_degree);

}  // namespace line_play
