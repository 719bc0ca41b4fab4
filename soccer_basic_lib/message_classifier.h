// Classification of a received server text into a Sensor_Message: the prefix selects the parser;
// other texts are read as S-expressions (error replies become kind 6). Unclassified texts are
// reported on standard error as "Unknown format: [...]".
#pragma once

#include <string>

#include "soccer_basic_lib/sensor_message.h"

// side: 1 left, 2 right, 0 before registration; team_name and player_number as registered.
void classify_message(const std::string& text, int side, const std::string& team_name, int player_number,
                      Sensor_Message& m);
