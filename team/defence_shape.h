// The defensive shape: where the back line and the midfield stand while the ball is in our half.
// Both lines drop with the ball and stay goal-side of it — the back line down to the edge of the
// goal area when the ball is in our penalty area, shifted to the ball's side of the goal; the
// midfield between the ball and the back line. The points depend on the ball and the role alone,
// so every player can work out where each of its team-mates should stand.
#pragma once

#include "generic_library/d2_vector.h"

namespace defence {

// The lines of the shape, from the role class of the formation.
enum class Line { Back, Middle, Front };

// Holding roles form the back line, ordinary midfielders the middle, attacking roles the front.
Line line_of_role(int role_index);

// The uniform number's role index in the team's launch formation (numbers 2..11: -DH DH +DH -MF MF
// +MF -OSMF +OSMF -OH +OH); -1 for the goalkeeper and any other number.
int launch_role_of_number(int number);

// The defence takes over the positioning of the back and middle lines while the ball is in our
// half (x < 0, our goal at x = -52.5).
bool shape_engaged(const D2_Vector& ball);

// No opponent seen: the back line follows the ball alone.
inline constexpr double no_attacker = 1e9;

// The back line's x: 10 m goal-side of the ball and a metre goal-side of the deepest opponent
// (attacker_x, the least x of the opponents' field players), never deeper than the goal area's
// edge (x = -47): a ball played over the line finds it between the forwards and our goal.
double back_line_x(const D2_Vector& ball, double attacker_x = no_attacker);
// The midfield's x: halfway between the ball and the back line, never deeper than x = -41 (inside
// the penalty area).
double middle_line_x(const D2_Vector& ball, double attacker_x = no_attacker);

// The shape point of a role (its line and lateral side) for this ball; a front role gets the
// formation point unchanged.
D2_Vector shape_point(int role_index, const D2_Vector& ball, const D2_Vector& formation_point,
                      double attacker_x = no_attacker);

}  // namespace defence
