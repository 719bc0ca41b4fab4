// Sample server texts for the stand-in soccer server, copied from a recorded session with a real
// server. "{T}" in a template stands for the cycle number.
#pragma once

#include <string>
#include <vector>

namespace Practice_Templates {

// The texts a server sends right after registration: server_param, player_param and the 18
// player_type messages, in the recorded order.
const std::vector<std::string>& parameter_messages();

// A sense_body of a player standing still, neck straight, full stamina.
const std::string& sense_body();

// A see of the same player ("Probe" 2 at (-6, -37) facing +x) with flags, goal, lines and players.
const std::string& see();

// "(hear {T} referee WORD)".
inline std::string referee(const std::string& word) { return "(hear {T} referee " + word + ")"; }

} // namespace Practice_Templates
