// What the skills read from the world model beyond the plain references: when a position counts as
// determined (the world model keeps accuracy counters, not the time of the last sighting), the
// agent's head angle and speed.
#pragma once

#include <cstdint>

#include "generic_library/angle.h"
#include "world_model/soccer_object_reference.h"

class Field_Recog_Interface;

namespace skill_readings {

// A coordinate counts as determined while its accuracy counter (0 when seen this cycle, 1 less per
// cycle of mere prediction, 100 less when contradicted, the minimum when never known) stays at or
// above these bounds. They are the bounds under which the midfielder starts a search, so that a
// search it starts is never finished before it has looked: the agent relocalises below -5, and
// looks for the ball (or a teammate) below -10.
inline constexpr std::int32_t SELF_LOCATED_ACCURACY = -5;
inline constexpr std::int32_t BALL_LOCATED_ACCURACY = Ball_Reference::LOCATED_ACCURACY;
inline constexpr std::int32_t PLAYER_LOCATED_ACCURACY = -10;

// The agent's own position is determined.
bool self_located(const Field_Recog_Interface& fri);
// The agent's own velocity is known (from the body sensor or a full state).
bool self_velocity_known(const Field_Recog_Interface& fri);
// The ball's position is determined.
bool ball_located(const Field_Recog_Interface& fri);
// The ball's position is determined and was last seen at or after cycle `since` (a since of 0 or
// less asks only that it is determined).
bool ball_located_since(const Field_Recog_Interface& fri, int since);
// Another player's position is determined.
bool player_located(const Player_Reference& p);

// The agent's head angle relative to its body; 0 while unknown.
Angle self_neck_angle(const Field_Recog_Interface& fri);
// The agent's speed (length of its velocity; 0 while unknown).
double self_speed(const Field_Recog_Interface& fri);
// The length of a vector, whatever form it holds (a scaled polar vector may carry a negative length).
double length(const D2_Vector& v);

}  // namespace skill_readings
