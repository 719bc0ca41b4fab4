// S_Side: a side relative to the agent's own team, and the number of players per team.
#pragma once

enum S_Side { Unknown_Side = 0, Our_Side = 1, Opponent_Side = 2 };

inline constexpr int MAX_PLAYER = 11;
