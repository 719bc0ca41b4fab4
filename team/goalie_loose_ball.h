// The goalkeeper and a loose ball: a free ball (nobody at it) whose meeting point lies inside our
// penalty area and that the goalkeeper reaches before every other player it knows of.
#pragma once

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

}  // namespace goalie
