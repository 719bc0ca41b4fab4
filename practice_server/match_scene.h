// Field_Scene: a situation the practice field starts from instead of the kick-off, read from a
// small text file (one instruction per line, '#' starts a comment):
//   time T                      the match clock at the start
//   mode WORD                   the play mode (play_on, kick_in_l, free_kick_r, before_kick_off ...)
//   score L R
//   ball X Y [VX VY]
//   player SIDE N X Y [BODY [STAMINA [CAPACITY]]]   where player N of side l|r stands when he
//                               registers, his stamina and the stamina capacity left in this half
//   taker SIDE N [dashed]       player N kicked the set play just before (and dashed since)
//   type SIDE N T               player N of side l|r has type T (0..17), as if a coach chose it
//   types                       the players have the types of a first kick-off (the goalkeeper 0,
//                               then the lowest type still free by number; `type` lines are kept)
//   referee T WORD              the referee changes the mode to WORD when the clock reaches T
// Positions and directions are in the server's frame (the left team attacks towards +x).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "practice_server/match_field.h"

struct Scene_Player {
    Field_Side side = Field_Side::Left;
    int number = 1;
    Field_Vector pos;
    double body = 0.0;
    double stamina = 8000.0;
    double capacity = Field_Player::FULL_CAPACITY;
};

// A player's type in a scene.
struct Scene_Type {
    Field_Side side = Field_Side::Left;
    int number = 1;
    int type = 0;
};

struct Field_Scene {
    bool given = false;
    int time = 0;
    Field_Mode mode{Mode_Kind::Play_On, Field_Side::Left};
    std::array<int, 2> score{0, 0};
    Field_Vector ball_pos;
    Field_Vector ball_vel;
    std::vector<Scene_Player> players;
    std::vector<Scheduled_Mode> referee;  // sorted by time
    int taker_number = 0;                 // 0: no set-play taker
    Field_Side taker_side = Field_Side::Left;
    bool taker_dashed = false;
    std::vector<Scene_Type> types;  // types given before the start, in order
    bool assign_types = false;      // then the first kick-off's assignment

    // Reads a scene; false with "line N: reason" in `error` on the first bad line.
    bool read(std::istream& in, std::string& error);
    bool read_file(const std::string& path, std::string& error);
};
