// Records of the aural, body, full-state and player-change messages, all relative to the agent's
// own team.
#pragma once

#include <array>
#include <string>

#include "generic_library/angle.h"
#include "generic_library/d2_vector.h"
#include "soccer_basic_lib/s_side.h"
#include "soccer_basic_lib/view_mode.h"

// A message said by a player or a coach.
struct Hear_Info {
    enum Sender { Self_Sender = 0, Player_Sender = 1, Our_Coach_Sender = 2, Their_Coach_Sender = 3 };
    Angle direction;
    int sender = Self_Sender;
    std::string message;
};

// A referee announcement or play-mode change.
struct Referee_Info {
    enum Kind {
        Unknown = 0,
        Goal = 1,
        Foul = 2,
        Offside = 3,
        Drop_Ball = 4,
        Goalie_Catch_Ball = 5,
        Half_Time = 6,
        Time_Up = 7,
        Time_Up_Without_A_Team = 8,
        Time_Extended = 9,
        One_of_Play_Modes = 10,
        Yellow_Card = 11,       // side and number of the booked player
        Red_Card = 12,          // side and number of the player sent off
        Penalty_Onfield = 13,   // the side whose penalty shoot-out takes place on the field
        Penalty_Foul = 14,      // side at fault in a penalty kick
        Penalty_Winner = 15,    // side that won the shoot-out
        Penalty_Draw = 16,      // the shoot-out ended level
    };
    int kind = Unknown;
    int play_mode = 0;
    S_Side side = Unknown_Side;
    int number = -1;
    int value = 0;
};

// The agent's own body sensor.
struct Body_Info {
    View_Width view_width = Normal;
    View_Quality view_quality = High;
    double stamina = 0.0;
    double effort = 0.0;
    bool has_head_angle = false;
    double speed = 0.0;
    Angle speed_direction;
    Angle head_angle;
    int kick_count = 0;
    int dash_count = 0;
    int turn_count = 0;
    int say_count = 0;
    int turn_neck_count = 0;
    int catch_count = 0;
    int move_count = 0;
    int change_view_count = 0;
};

// One player's true state, in our team's frame.
struct Full_State_Player {
    bool known = false;
    D2_Vector position{D2_Vector::XY, 0.0, 0.0};
    D2_Vector velocity{D2_Vector::XY, 0.0, 0.0};
    Angle body_direction;  // absolute, in [-PI, PI)
    Angle neck_direction;  // relative to the body, as the server gives it, in [-PI, PI)
    double seventh_value = 0.0;  // passed on unread (the server's stamina)
    double eighth_value = 0.0;   // passed on unread (the server's effort)
};

// The true state of the field; entry n - 1 is uniform number n.
struct Full_State_Info {
    int play_mode = 0;  // the relative play mode (Play_Mode) of "(pmode ...)", 0 for a word it does not name
    D2_Vector ball_position{D2_Vector::XY, 0.0, 0.0};
    D2_Vector ball_velocity{D2_Vector::XY, 0.0, 0.0};
    std::array<Full_State_Player, MAX_PLAYER> teammates;
    std::array<Full_State_Player, MAX_PLAYER> opponents;
    Full_State_Player self;
};

// The server gave a player another player type (announced at kick-off). Team-mates are told the
// new type; opponents only learn that their player changed.
struct Player_Change_Info {
    int player_number = 0;  // 1..MAX_PLAYER
    bool type_known = false;
    int player_type = -1;  // when type_known
};
