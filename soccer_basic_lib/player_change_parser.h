// Parser of the server's player-type announcements: "(change_player_type N T)" tells a team-mate's
// new type, "(change_player_type N)" that an opponent's player changed. Any byte string is safe
// input.
#pragma once

#include <string>

#include "soccer_basic_lib/sensor_message.h"

// Gives kind 12 (Player_Change_Info) when N is a uniform number (1..11) and T, when present, a
// type id of at least 0; otherwise returns false and leaves the message alone. The text carries no
// cycle, so the time stays as it was.
bool parse_player_change(const std::string& text, Sensor_Message& m);
