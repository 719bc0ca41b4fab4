// The parser of the server's visual messages ("(see T ((name) numbers...) ...)") into a See_Info.
#pragma once

#include <string>

#include "soccer_basic_lib/sensor_message.h"

// Parses a visual message for an agent registered as team_name on the given field side (1 left,
// 2 right, 0 not yet known). Every landmark position is in the agent's team frame. On success the
// message becomes kind 1 with the cycle as its time and a new See_Info; any malformed part fails
// the whole message and returns false, leaving the message as it was except, possibly, its time.
bool parse_see(const std::string& text, int side, const std::string& team_name, Sensor_Message& message);
