// The goalkeeper and a ball in our penalty area that it runs for rather than waiting on its line:
// a free ball (nobody at it) whose meeting point lies inside the area and that the goalkeeper
// reaches before every other player it knows of; and an opponent's ball near our goal, which it
// closes down (from a few metres a shot has no angle left past the catch area).
#pragma once

#include "generic_library/d2_vector.h"

class Field_Recog_Interface;

namespace goalie {

// The access steps of the agent, the best team-mate, opponent and unknown player (-1: none known).
struct Access_Steps {
    long self = -1;
    long teammate = -1;
    long opponent = -1;
    long unknown = -1;
};
// The goalkeeper is first: no opponent or unknown player as soon, no team-mate sooner, and
// nobody at the ball already.
bool first_to_ball(const Access_Steps& s);
// The loose ball the goalkeeper goes for: first to it, meeting point inside our penalty area.
bool goes_for_loose_ball(const Field_Recog_Interface& fri, double tolerance);

// An opponent's ball is closed down when it lies in our penalty area within close_down_distance
// of our goal's centre, an opponent (or an unknown player) is at it or reaches it before any
// team-mate, the goalkeeper gets to it within close_down_steps, and it is still nearer our goal's
// centre than the ball (outflanked, it goes back to its place rather than chase from behind).
inline constexpr double close_down_distance = 16.0;
inline constexpr long close_down_steps = 8;
bool closes_down(const Access_Steps& s, const D2_Vector& ball, const D2_Vector& self);
bool closes_down(const Field_Recog_Interface& fri);

}  // namespace goalie
