// The tackle as the server plays it: the chance that a tackle reaches the ball, the push it gives,
// how long the tackler stands afterwards, and whether a tackle now could be called a charging foul.
#pragma once

#include <optional>
#include <span>

#include "generic_library/angle.h"
#include "generic_library/d2_vector.h"

class Field_Recog_Interface;

// The server's tackle parameters, with today's defaults (as the real server reports them).
struct Tackle_Params {
    double dist = 2.0;            // tackle_dist: reach ahead of the body
    double back_dist = 0.0;       // tackle_back_dist: reach behind (0: never behind)
    double width = 1.25;          // tackle_width: reach to each side
    double exponent = 6.0;        // tackle_exponent: a fair tackle
    double foul_exponent = 10.0;  // foul_exponent: a tackle sent with the foul flag
    double power_rate = 0.027;    // tackle_power_rate
    double max_power = 100.0;     // max_tackle_power; the server clamps the power to [0, max]
    int cycles = 10;              // tackle_cycles: steps the tackler can neither move nor act
};

// The ball relative to the tackler's body: x along the body, y to its left-hand side (+y of the
// field frame when the body faces +x).
D2_Vector tackle_relative_ball(const D2_Vector& player, const Angle& body, const D2_Vector& ball);

// The chance that a tackle of a player at `player` facing `body` reaches the ball at `ball`. With
// (x, y) the relative ball and d = dist for x > 0, back_dist otherwise:
//   0 when d is 0 (a ball beside or behind today),
//   else s = (|x| / d)^e + (|y| / width)^e, e = exponent (foul_exponent with the foul flag),
//   and the chance is 1 - s, 0 once s >= 1.
double tackle_success_probability(const D2_Vector& player, const Angle& body, const D2_Vector& ball, bool foul = false,
                                  const Tackle_Params& params = Tackle_Params());
// The same for the agent, with the world model's beliefs; 0 when its position, body direction or
// the ball's position is not determined.
double tackle_success_probability(const Field_Recog_Interface& fri, bool foul = false,
                                  const Tackle_Params& params = Tackle_Params());

// The acceleration a reaching tackle gives the ball, noise aside: power (clamped to [0, max_power])
// × power_rate × (1 - 0.5 × |ball direction relative to the body| / 180°), along the body.
D2_Vector tackle_ball_acceleration(const D2_Vector& player, const Angle& body, const D2_Vector& ball, double power,
                                   const Tackle_Params& params = Tackle_Params());

// An opponent as the foul rule sees him.
struct Tackle_Opponent {
    D2_Vector position{D2_Vector::XY, 0.0, 0.0};
    std::optional<Angle> body;    // his body direction, when known
    double kickable_distance = 1.085;
    double size = 0.3;            // player_size
    bool dashed = true;           // he dashed in the last step (not seen: take that he did)
};

// The tackle charges the opponent: the tackler stands behind him (more than 90° off his body
// direction, or his body is not known), or he stands on the way from the tackler to the ball,
// nearer than the sum of their sizes to that segment.
bool tackle_charges(const D2_Vector& tackler, double tackler_size, const D2_Vector& ball, const Tackle_Opponent& o);

// A tackle now could be called foul_charge: some opponent who could kick the ball (within his
// kickable distance) and dashed is charged (tackle_charges).
bool tackle_foul_risk(const D2_Vector& tackler, double tackler_size, const D2_Vector& ball,
                      std::span<const Tackle_Opponent> opponents);
// The same for the agent against every opponent the world model places, numbered or not. Nobody
// can be seen to have dashed, so each opponent counts as having dashed. True when the agent's or
// the ball's position is not determined (a tackle is then no fair bet).
bool tackle_foul_risk(const Field_Recog_Interface& fri);
