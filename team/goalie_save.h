// The goalkeeper's save: whether a freely rolling ball is heading for our goal (and where and
// when it crosses the line), the catch direction that puts the ball inside the catch area, and the
// rules that allow a catch (inside our penalty area, not a team-mate's pass, past the ban).
#pragma once

#include <optional>

#include "generic_library/angle.h"
#include "generic_library/d2_vector.h"

namespace goalie {

// The catch area: a rectangle 1.2 long and 1.0 wide from the goalkeeper along body + D, with D
// within ±90°; a catch attempt bans the next ones for 5 cycles.
inline constexpr double catch_length = 1.2;
inline constexpr double catch_width = 1.0;
inline constexpr double catch_max_direction = 90.0;
inline constexpr int catch_ban_cycles = 5;
// Kept inside the rectangle's sides for the sight's error of a ball this close.
inline constexpr double catch_margin = 0.06;
// The tolerance the save hands to the interception: within it, the catch area reaches the ball.
inline constexpr double catch_reach = 1.0;

// Where a ball rolling freely from `ball` with `velocity` crosses our goal line (x = -52.5).
struct Goal_Line_Crossing {
    double y = 0.0;
    int cycles = 0;  // the first cycle at which the ball lies beyond the line
};
std::optional<Goal_Line_Crossing> goal_line_crossing(const D2_Vector& ball, const D2_Vector& velocity);
// The crossing falls between the posts widened by margin.
bool heading_for_goal(const D2_Vector& ball, const D2_Vector& velocity, double margin = 1.0);

// The catch direction (relative to the body) that puts a ball at `ball_relative` (in the body's
// frame: x along the body) inside the catch area shrunk by margin; nothing when no direction does.
std::optional<Angle> catch_direction(const D2_Vector& ball_relative, double margin = catch_margin);

// The rules a catch attempt must pass, as the goalkeeper knows them.
struct Catch_Rules {
    bool play_on = false;
    bool ball_in_our_penalty_area = false;
    bool last_touch_by_teammate = false;
    int cycle = 0;
    int last_attempt_cycle = -1000;
};
bool catch_allowed(const Catch_Rules& r);

}  // namespace goalie
