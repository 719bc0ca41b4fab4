// The goalkeeper's save: whether a freely rolling ball is heading for our goal (and where and
// when it crosses the line), the catch direction that puts the ball inside the catch area, and the
// rules that allow a catch (inside our penalty area, not a team-mate's pass, past the ban).
#pragma once

#include <optional>

#include "generic_library/angle.h"
#include "generic_library/d2_vector.h"

#include "soccer_basic_lib/player_body.h"
#include "soccer_basic_lib/soccer_command.h"
#include "soccer_basic_lib/sserver_param.h"

class Field_Recog_Interface;
class SServer_Param;

namespace goalie {

// The catch area: a rectangle 1.2 long (the default type's; a goalkeeper's type may stretch it)
// and 1.0 wide from the goalkeeper along body + D, with D within ±90°; a catch attempt bans the
// next ones for 5 cycles.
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

// The save's target: a place save_reach from the ball's free-roll position after `cycle` cycles,
// on the goalkeeper's side of it, so that the ball then lies inside the catch area in front of the
// goalkeeper who ran there. Only positions in front of our goal line count.
inline constexpr double save_reach = 0.9;
// The same for a ball it may only kick (a team-mate's pass): well inside the kickable distance.
inline constexpr double kick_save_reach = 0.5;
// The goalkeeper is there in time when it arrives within this of the place.
inline constexpr double save_tolerance = 0.3;
struct Save_Target {
    D2_Vector point;
    int cycle = 0;
};
// Cycles the goalkeeper of body `keeper` at `self`, body towards `body` (degrees), needs to reach
// `to`: a turn when the way is more than save_turn_threshold off the body (unless the place lies
// within 2 m behind it: a back dash), then full-power dashes from rest up to save_tolerance short
// of it.
inline constexpr double save_turn_threshold = 30.0;
int save_steps(const Player_Body& keeper, const D2_Vector& self, double body, const D2_Vector& to);
// Of the ball's positions whose place (`reach` from it) the goalkeeper reaches a cycle early, the one with the
// shortest run (the earliest of equals): near where the path passes closest, so that a plan holds
// from cycle to cycle and the goalkeeper waits there; else the shortest of those it reaches in
// time; nothing when it reaches none before the ball crosses the line.
// keep > 0: the ball's position after `keep` cycles stays the target while the goalkeeper still
// gets there in time (a plan held from cycle to cycle: the shortest run jumps from one of the
// ball's positions to the next as the goalkeeper moves, and each jump costs a turn).
std::optional<Save_Target> save_target(const Player_Body& keeper, const D2_Vector& ball, const D2_Vector& velocity,
                                       const D2_Vector& self, double body, double reach = save_reach, int keep = 0);

// This cycle's step to the save's place: none within the tolerance; a dash (power in
// proportion for the last metres) when the way is within save_turn_threshold of the body (within
// save_near_turn_threshold for a place save_near or closer), a back dash when the place lies
// within 2 m behind it (as close to straight back); a turn otherwise.
inline constexpr double save_near = 2.0;
inline constexpr double save_near_turn_threshold = 60.0;
Soccer_Command save_move(const Field_Recog_Interface& fri, const D2_Vector& to);

// A ball it may only kick, about to pass: of the body steps held for the next cycles (standing, or
// a dash forward or back along the body: no turn), the one that first brings the ball within
// the keeper's kickable distance less kick_step_margin, within kick_step_horizon cycles, and of
// those the nearest; nothing when none does. Standing is sent as a turn of 0. The steps follow the
// keeper's body (its type's acceleration, speed cap and decay).
inline constexpr double kick_step_margin = 0.15;
inline constexpr int kick_step_horizon = 3;
std::optional<Soccer_Command> kick_reach_step(const SServer_Param& param, const Player_Body& keeper,
                                              const D2_Vector& self, const D2_Vector& self_velocity, double body,
                                              const D2_Vector& ball, const D2_Vector& ball_velocity);

// The catch direction (relative to the body) that puts a ball at `ball_relative` (in the body's
// frame: x along the body) inside the catch area of that length shrunk by margin; nothing when no
// direction does.
std::optional<Angle> catch_direction(const D2_Vector& ball_relative, double margin = catch_margin,
                                     double length = catch_length);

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
