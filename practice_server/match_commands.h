// The practice field's reader of player commands: one datagram may hold several commands
// ("(dash 80)(turn_neck 20)"); every byte string is answered with commands and at most one error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "practice_server/match_field.h"

enum class Field_Command_Kind : std::uint8_t {
    Dash, Turn, Turn_Neck, Kick, Move, Catch, Tackle, Change_View, Say, Bye,
    Done,     // "(done)": the player has finished its cycle (synchronous mode)
    Ignored,  // known to the real server but not simulated here (pointto, attentionto, ...)
};

struct Field_Command {
    Field_Command_Kind kind = Field_Command_Kind::Ignored;
    double a = 0.0;  // power, moment, x, direction
    double b = 0.0;  // direction, y
    bool has_b = false;
    View_Width_Kind width = View_Width_Kind::Normal;
    View_Quality_Kind quality = View_Quality_Kind::High;
    std::string message;  // say
};

struct Parsed_Commands {
    std::vector<Field_Command> commands;  // those read before any error
    std::string error;                    // "", "unknown_command" or "illegal_command_form"
};

// Reads a datagram (up to its first NUL byte).
Parsed_Commands parse_commands(std::string_view datagram);
