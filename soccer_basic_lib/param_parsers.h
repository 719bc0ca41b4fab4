// Parsers of the server's parameter messages "(server_param", "(player_param" and "(player_type":
// each fills its record in a Sensor_Message (kinds 8, 9, 10, time 0) or leaves the message at kind 0.
#pragma once

#include <string>

#include "soccer_basic_lib/sensor_message.h"

// Each returns true on success. A text that does not begin with the keyword and a blank, has too few
// values, or has something else where a number is due fails: the message is reset to kind 0 (its
// time and raw text stay). Values beyond those expected are ignored.
bool parse_server_param(const std::string& text, Sensor_Message& message);
bool parse_player_param(const std::string& text, Sensor_Message& message);
bool parse_player_type(const std::string& text, Sensor_Message& message);
