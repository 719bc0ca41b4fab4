// The formation of the team: what a role index (0..17, from the role string of the command line)
// means — base position, role class and lateral side — and the two rules every player evaluates
// each cycle from them: where to stand when it has nothing better to do, and how hard to run there.
#pragma once

#include "generic_library/d2_vector.h"

class Field_Recog_Interface;

namespace mirl_formation {

// Role classes: 0 and 1 attack, 2 is the ordinary midfield, 3 holds in front of the defence.
struct Role {
    D2_Vector base_position;
    int role_type;
};

constexpr int role_count = 18;

// The role of an index; an index outside 0..17 gets the role of index 1 ("MF").
Role role(int index);
// +1, -1 or 0 (the centre, and any index outside the table).
int role_side(int index);

// The numbers a positioning decision reads from the world, gathered so the rules can be tested on
// any figures.
struct Positioning_Input {
    D2_Vector ball;
    D2_Vector self;
    double offside_line_x = 0.0;
    double defense_line_x = 0.0;
    // Our free kick awarded for an opponents' offside.
    bool our_free_kick_after_offside = false;
    // The play mode is play_on.
    bool play_on = false;
};

Positioning_Input positioning_input(const Field_Recog_Interface& fri);

// The point to stand on: x follows the ball from behind it or the two lines of the field ahead of
// it, within the class's x bounds; y follows the ball within a 15 m lane round the base position.
D2_Vector positioning_point(const D2_Vector& base, int role_type, const Positioning_Input& in);
// A y kept within the 15 m lane round the base position's y and 5 m inside the touch lines.
double lane_y(double base_y, double y);
// Full power, 80, 40 or 30 % of it, by the distance to the ball and the role class.
double positioning_dash_power(int role_type, const Positioning_Input& in);

}  // namespace mirl_formation
