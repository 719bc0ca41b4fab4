// The practice field's physics: what each player command does to the field, and one simulation step
// (stored dashes, movement with noise, collisions, stamina), with the real server's default values.
#pragma once

#include "practice_server/match_field.h"

namespace Field_Physics {

inline constexpr double PLAYER_SIZE = 0.3;
inline constexpr double BALL_SIZE = 0.085;
inline constexpr double KICKABLE_MARGIN = 0.7;
inline constexpr double KICKABLE_DISTANCE = PLAYER_SIZE + BALL_SIZE + KICKABLE_MARGIN;  // 1.085
inline constexpr double KICK_POWER_RATE = 0.027;
inline constexpr double KICK_RAND = 0.1;
inline constexpr double DASH_POWER_RATE = 0.006;
inline constexpr double PLAYER_ACCEL_MAX = 1.0;
inline constexpr double PLAYER_SPEED_MAX = 1.05;
inline constexpr double PLAYER_DECAY = 0.4;
inline constexpr double PLAYER_RAND = 0.1;
inline constexpr double BALL_ACCEL_MAX = 2.7;
inline constexpr double BALL_SPEED_MAX = 3.0;
inline constexpr double BALL_DECAY = 0.94;
inline constexpr double BALL_RAND = 0.05;
inline constexpr double INERTIA_MOMENT = 5.0;
inline constexpr double STAMINA_MAX = 8000.0;
inline constexpr double STAMINA_INC_MAX = 45.0;
inline constexpr double CATCH_LENGTH = 1.2;
inline constexpr double CATCH_WIDTH = 1.0;
inline constexpr int CATCH_BAN_CYCLES = 5;
inline constexpr int GOALIE_MAX_MOVES = 2;

// The power a dash direction keeps: 1 at 0 degrees, 0.4 at +-90, 0.7 at 180, linear in between.
double dash_direction_factor(double direction);

// dash: power clamped to [0, 100] and direction to +-180 (whole degrees), stored for the next
// step; false when the power was negative (the dash then only counts).
bool dash(Field_Player& p, double power, double direction);
// turn: body += moment (clamped to +-180) x (1 + noise) / (1 + 5 x speed), from the next step.
void turn(Field_Player& p, double moment, Field_Random& random);
// turn_neck: neck = clamp(neck + moment, -90, 90), from the next step.
void turn_neck(Field_Player& p, double moment);
// Whether the mode allows a kick at all (not before_kick_off, goal, offside, time_over).
bool mode_allows_kick(const Field_Mode& mode);
// kick: true when the ball was within reach and the mode allows it (the ball's acceleration grows).
bool kick(Field_State& s, Field_Player& p, double power, double direction, Field_Random& random);
// move to (x, y) given in the player's own team frame; false when not allowed now.
bool move(Field_State& s, Field_Player& p, double x, double y);
// catch: true when the ball lies in the catch area (the goalie holds it then).
bool catch_ball(Field_State& s, Field_Player& p, double direction);

// Applies each player's stored turn, neck turn and dash (acceleration and stamina).
void apply_stored_commands(Field_State& s);
// Moves every object by one step (velocity, noise, position, decay); nothing moves before kick-off.
void move_objects(Field_State& s, Field_Random& random);
// Pushes overlapping ball and players apart (each collided velocity x -0.1, once per step).
void resolve_collisions(Field_State& s);
// Stamina recovery and the effort and recovery rules for one player.
void recover_stamina(Field_Player& p);
// The physical part of a step: stored commands, movement, collisions, stamina.
void step(Field_State& s, Field_Random& random);

}  // namespace Field_Physics
