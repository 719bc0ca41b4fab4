// See_Info: the record of one visual message: what was seen (balls, players, landmarks, lines),
// each observation relative to the agent's face and every position in the agent's team frame.
#pragma once

#include <vector>

#include "generic_library/angle.h"
#include "generic_library/d2_vector.h"
#include "soccer_basic_lib/s_side.h"

// One observation as the server reports it; the flags tell which values were given.
struct Seen_Object {
    bool has_distance = false;
    bool has_direction = false;
    bool has_distance_change = false;
    bool has_direction_change = false;
    bool has_body_direction = false;
    bool has_head_direction = false;
    double distance = 0.0;
    Angle direction;
    double distance_change = 0.0;
    Angle direction_change;
    Angle body_direction;
    Angle head_direction;
    bool in_view = true;  // false: sensed close by, outside the view cone (upper-case name)
};

struct Seen_Ball {
    Seen_Object observation;
};

struct Seen_Player {
    S_Side side = Unknown_Side;
    int number = -1;
    Seen_Object observation;
    bool number_known = false;
    bool goalie = false;
};

struct Seen_Landmark {
    bool is_flag = false;     // false: a goal
    bool identified = false;  // the name was found in the landmark table
    D2_Vector position{D2_Vector::XY, 0.0, 0.0};
    Seen_Object observation;
};

struct Seen_Line {
    int line_id = 0;
    Seen_Object observation;
};

struct See_Info {
    std::vector<Seen_Ball> balls;
    std::vector<Seen_Player> players;
    std::vector<Seen_Landmark> landmarks;
    std::vector<Seen_Line> lines;
};
