// Parsers of the server's aural ("(hear"), body ("(sense_body") and full-state ("(fullstate")
// messages into the records of sensor_info.h, everything made relative to the agent's own team.
// Each takes the whole received text, fills the message on success (kind, time, payload) and
// returns true; on failure it returns false and leaves the message's kind and payload alone (the
// cycle may already have been stored as its time). Any byte string is safe input.
#pragma once

#include <cstddef>
#include <string>

#include "soccer_basic_lib/sensor_message.h"

// Longest word an aural message may carry: the largest datagram the connection receives.
inline constexpr std::size_t MAX_AURAL_WORD = 4096;
// Widest view-mode word of a body message.
inline constexpr std::size_t MAX_VIEW_MODE_WORD = 256;

// The protocol versions (major numbers) whose body messages the layouts of parse_sense_body
// cover. Later versions add groups (arm, focus, tackle, ...) that no layout reads.
inline constexpr int OLDEST_READABLE_PROTOCOL = 4;
inline constexpr int NEWEST_READABLE_PROTOCOL = 7;

// side: 1 left, 2 right, 0 not yet known. Gives kind 3 (Referee_Info) for the referee, kind 2
// (Hear_Info) for players, the agent itself and the online coaches.
bool parse_hear(const std::string& text, int side, Sensor_Message& m);

// Gives kind 4 (Body_Info).
bool parse_sense_body(const std::string& text, Sensor_Message& m);

// Gives kind 11 (Full_State_Info), mirrored into our team's frame for a team on the right; the
// entry of our team with player_number is also copied to `self`.
bool parse_fullstate(const std::string& text, int side, int player_number, Sensor_Message& m);
