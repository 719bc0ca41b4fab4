// The practice field's physics: what each player command does to the field, and one simulation step
// (stored dashes, movement with noise, collisions, stamina), with the real server's default values
// and each player's type.
#pragma once

#include <array>

#include "practice_server/match_field.h"

namespace Field_Physics {

// A player's own numbers (size, kickable margin, kick power rate and noise, dash power rate, speed
// max, decay, inertia moment, stamina increase, extra stamina, effort range, catch stretch) are
// those of his type (Field_Player::type); these are the same for everybody.
inline constexpr double BALL_SIZE = Player_Types::BALL_SIZE;
inline constexpr double PLAYER_ACCEL_MAX = 1.0;
inline constexpr double PLAYER_RAND = 0.1;
inline constexpr double BALL_ACCEL_MAX = 2.7;
inline constexpr double BALL_SPEED_MAX = 3.0;
inline constexpr double BALL_DECAY = 0.94;
inline constexpr double BALL_RAND = 0.05;
inline constexpr double STAMINA_MAX = 8000.0;
inline constexpr double CATCH_LENGTH = 1.2;
inline constexpr double CATCH_WIDTH = 1.0;
inline constexpr double CATCH_PROBABILITY = 1.0;
inline constexpr int CATCH_BAN_CYCLES = 5;
inline constexpr int GOALIE_MAX_MOVES = 2;
inline constexpr double TACKLE_LENGTH = 2.0;   // the tackle area: x ahead, |y| to the side
inline constexpr double TACKLE_WIDTH = 1.25;
inline constexpr double TACKLE_EXPONENT = 6.0;
inline constexpr double TACKLE_POWER_RATE = 0.027;
inline constexpr int TACKLE_CYCLES = 10;

// What a catch command did.
enum class Catch_Result : std::uint8_t {
    Ignored,  // not a goalie, or within the ban after his last attempt
    Failed,   // an attempt that missed (ball outside the catch area, or not in play_on)
    Caught,   // the ball lay in the catch area and the catch succeeded: the goalie holds it
    Punched,  // the ball lay in the stretched part of the area and the catch failed: it bounces off
};

// Where a goalie holds the caught ball: at his feet, touching him along his body direction.
Field_Vector held_ball_position(const Field_Player& goalie);

// The power a dash direction keeps: 1 at 0 degrees, 0.4 at +-90, 0.7 at 180, linear in between.
double dash_direction_factor(double direction);

// dash: power clamped to [0, 100] and direction to +-180 (whole degrees), stored for the next
// step; false when the power was negative (the dash then only counts).
bool dash(Field_Player& p, double power, double direction);
// turn: body += moment (clamped to +-180) x (1 + noise) / (1 + inertia moment x speed), from the
// next step.
void turn(Field_Player& p, double moment, Field_Random& random);
// turn_neck: neck = clamp(neck + moment, -90, 90), from the next step.
void turn_neck(Field_Player& p, double moment);
// Whether the mode allows a kick at all (not before_kick_off, goal, offside or a foul, time_over).
bool mode_allows_kick(const Field_Mode& mode);
// The random part of a kick's (and a tackle's) acceleration by a player of `type` for power P, the
// ball's direction relative to the body (0..180) and its gap beyond touching; zero without noise.
Field_Vector kick_noise(const Player_Type& type, double power, double dir, double gap, double ball_speed,
                        Field_Random& random);
// kick: true when the ball was within reach and the mode allows it (the ball's acceleration grows).
bool kick(Field_State& s, Field_Player& p, double power, double direction, Field_Random& random);
// move to (x, y) given in the player's own team frame; false when not allowed now.
bool move(Field_State& s, Field_Player& p, double x, double y);
// catch: the ball must lie in the rectangle 1.0 wide along body + direction whose length is 1.2 x
// the type's stretch s; up to 1.2 x (2 - s) it is caught (with catch probability 1), beyond that the
// chance falls linearly to 0 at the far end, and a miss there punches the ball (its velocity along
// the catch direction reversed). Every attempt starts a ban of 5 cycles. Where he may hold it is the
// referee's question.
Catch_Result catch_ball(Field_State& s, Field_Player& p, double direction, Field_Random& random);
// The chance that a tackle reaches a ball at (x, y) relative to the tackler's body:
// 1 - ((x / 2)^6 + (|y| / 1.25)^6), and 0 for a ball behind him or when the sum reaches 1.
double tackle_probability(double x, double y);
// tackle: with that chance (drawn from `random` even without noise) the ball is accelerated by
// power (clamped 0..100) x 0.027 x (1 - 0.5 x |ball direction| / 180) along the body, plus kick
// noise, and an opposing goalie's hold ends (a team-mate's hold makes it fail). The tackler stands
// for 10 steps. True when it reached the ball.
bool tackle(Field_State& s, Field_Player& p, double power, Field_Random& random);

// Applies each player's stored turn, neck turn and dash (acceleration and stamina: the dash costs
// its power, up to the type's extra stamina more than the stamina left, which never falls below 0).
// A dash that costs less than its power (too little stamina) is split unevenly between the legs as
// the real server splits it: the acceleration is effort x dash_power_rate x direction factor x the
// mean of the legs' powers C and 2CP / (C + P) (P the power, C the cost), and the body turns by the
// difference of the legs' pushes along it over the player's width, (C - 2CP / (C + P)) x rate x
// cos(direction) / (2 x player_size) radians (times 1 + the turn noise).
void apply_stored_commands(Field_State& s, Field_Random& random);
// Moves every object by one step (velocity, noise, position, decay); nothing moves before kick-off.
void move_objects(Field_State& s, Field_Random& random);
// The order in which the players' collisions are resolved: slot order unless a step draws one.
using Player_Order = std::array<int, FIELD_PLAYERS>;
Player_Order slot_order();
// Pushes overlapping ball and players apart (each collided velocity x -0.1, once per step),
// taking the players in `order`.
void resolve_collisions(Field_State& s, const Player_Order& order = slot_order());
// Stamina recovery (up to the type's stamina_inc_max, taken from the half's capacity) and the effort
// (within the type's effort range) and recovery rules.
void recover_stamina(Field_Player& p);
// The physical part of a step: stored commands, movement, collisions (players in `order`), stamina.
void step(Field_State& s, Field_Random& random, const Player_Order& order = slot_order());

}  // namespace Field_Physics
