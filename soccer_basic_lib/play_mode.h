// Play modes relative to the agent's own team, and the translation of the referee's
// side-specific words ("kick_in_l", "goal_r", ...) into them.
#pragma once

#include <string_view>

#include "soccer_basic_lib/s_side.h"

// 1 to 3 concern both teams; 4 to 10 are our set plays and 11 to 17 the same for the opponents
// (the opponents' mode is always ours plus 7).
enum Play_Mode {
    Unknown_Mode = 0,
    Before_Kick_Off_Mode = 1,
    Play_On_Mode = 2,
    Time_Over_Mode = 3,
    Our_Kick_Off_Mode = 4,
    Our_Kick_In_Mode = 5,
    Our_Free_Kick_Mode = 6,
    Our_Corner_Kick_Mode = 7,
    Our_Goal_Kick_Mode = 8,
    Our_Goal_Mode = 9,
    Our_Catch_Mode = 10,
    Their_Kick_Off_Mode = 11,
    Their_Kick_In_Mode = 12,
    Their_Free_Kick_Mode = 13,
    Their_Corner_Kick_Mode = 14,
    Their_Goal_Kick_Mode = 15,
    Their_Goal_Mode = 16,
    Their_Catch_Mode = 17,
};

// Distance from one of our set-play modes to the opponents' mode of the same kind.
inline constexpr int THEIR_PLAY_MODE_OFFSET = 7;

// The side a letter "l" or "r" names, seen from a team playing on `side` (1 left, 2 right):
// Our_Side, Opponent_Side, or Unknown_Side for any other letter or while our side is unknown (0).
S_Side relative_side(char letter, int side);

// The relative play mode named by a referee word, or Unknown_Mode when the word names none
// (also for side-specific words while our side is unknown). "goal_l" is a play mode;
// "goal_l_2" (a goal announcement) is not.
Play_Mode play_mode_from_referee(std::string_view word, int side);

// A readable name for a relative play mode, for diagnostics: "play_on", "our_kick_in",
// "their_catch", ...; "unknown" for 0 and for values outside the numbering.
std::string_view play_mode_name(int mode);
