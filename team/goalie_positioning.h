// The goalkeeper's place and gaze: the point between the ball and our goal where it stands, on
// the bisector of the angle the posts make at the ball (near the goal line for a far or wide
// ball, further out for a ball coming through the middle), the spot in goal before kick-off, our
// penalty area, and the neck turn that keeps the ball in sight and glances at the opponents near
// our box. Coordinates in our own frame (our goal at x = -52.5).
#pragma once

#include <iterator>
#include <vector>

#include "generic_library/d2_vector.h"
#include "soccer_basic_lib/soccer_command.h"

class Field_Recog_Interface;

namespace goalie {

// The centre of our goal and the goalkeeper's spot before kick-off.
D2_Vector goal_centre();
D2_Vector kick_off_spot();

// The point lies inside our penalty area shrunk by margin (a negative margin widens it).
bool in_our_penalty_area(const D2_Vector& p, double margin = 0.0);

// How far out from the goal centre the goalkeeper stands for a ball at `ball`: 1.5 m for a ball
// 40 m or more away or 70° or more off the goal's axis; growing to 5 m for a ball 20 m out on the
// axis; for a nearer ball at most 35 % of its distance (never under 1.5 m).
double positioning_depth(const D2_Vector& ball);
// Where the bisector of the angle that the posts make at the ball meets our goal line: the goal
// centre for a ball on the axis, nearer the near post for a ball to the side.
D2_Vector goal_line_anchor(const D2_Vector& ball);
// The point at that depth on the line from the anchor to the ball — in the middle of the angle
// that a shot has — in front of the goal line (x >= -51.5) and within the posts (|y| <= 6).
D2_Vector positioning_point(const D2_Vector& ball);

// The part of the goal mouth (from y_low to y_high on our goal line) the goalkeeper covers.
struct Goal_Part {
    double y_low = 0.0;
    double y_high = 0.0;
};
// A team-mate between the ball and our goal, block_min_distance to block_max_distance from the
// ball, shades the shots that pass within block_reach of him; the goalkeeper covers the widest
// part of the mouth (by the angle at the ball) left open by them: the whole mouth when nobody
// blocks; the whole mouth too when they leave no part wider than least_open_angle (degrees) open.
inline constexpr double block_reach = 0.8;
inline constexpr double least_open_angle = 3.0;
inline constexpr double block_min_distance = 2.0;
inline constexpr double block_max_distance = 8.0;
Goal_Part open_goal_part(const D2_Vector& ball, const std::vector<D2_Vector>& teammates);
// Where the bisector of the angle that the part makes at the ball meets the goal line.
D2_Vector part_anchor(const D2_Vector& ball, const Goal_Part& part);
// The positioning point for the open part: at the same depth, on the line from its anchor to the
// ball.
D2_Vector positioning_point(const D2_Vector& ball, const std::vector<D2_Vector>& teammates);

// The goalkeeper's search for a ball lost from sight in play: instead of sweeping the view with
// the body, which leaves its place and its gaze behind, it looks first where the ball was last
// known, then in widening gazes (gaze_offsets, degrees, times the side) to the field's side of
// that direction first — a ball kicked near our goal goes back into the field or at the goal, so
// it is seldom found behind the keeper's line of sight to where it was — then to the other
// side; each gaze within one cycle: the neck takes the gaze up to 90 degrees off the body, the
// body turns for the rest. After the last gaze it falls back on the general search.
inline constexpr double gaze_offsets[] = {0.0, 55.0, 110.0, -55.0, -110.0, 165.0, -165.0};
inline constexpr int gaze_steps = static_cast<int>(std::size(gaze_offsets));
struct Gaze {
    double body_turn = 0.0;  // the actual turn the body makes (degrees)
    double neck = 0.0;       // the neck angle relative to the body after it (degrees)
};
// The k-th gaze (0 <= k < gaze_steps) of a search towards `towards` (global degrees) for a body
// pointing to `body` (global degrees); side +1 searches counter-clockwise first, -1 clockwise.
Gaze gaze_search_step(double body, double towards, int k, int side = 1);
// The side to search first from `self` for a ball last known in direction `towards` (global
// degrees): the one towards the front of our penalty area.
int gaze_side(const D2_Vector& self, double towards);

// The neck turn for the body command: the ball while it is in our half (and whenever it moves
// fast), a glance every sixth cycle at the opponent nearest our goal within 30 m of it while the
// ball is slow and more than 20 m away, the ball and the look-around directions otherwise.
Soccer_Command neck(const Field_Recog_Interface& fri, const Soccer_Command& body);

}  // namespace goalie
