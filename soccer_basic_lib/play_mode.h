// Play modes relative to the agent's own team, and the translation of the referee's
// side-specific words ("kick_in_l", "goal_r", "foul_charge_l", ...) into them.
#pragma once

#include <string_view>

#include "soccer_basic_lib/s_side.h"

// 1 to 3 and 18 to 20 concern both teams. The side-specific modes come in two blocks, each with
// the opponents' mode at a fixed distance from ours: 4 to 10 ours and 11 to 17 theirs (plus 7),
// then 21 to 34 ours and 35 to 48 theirs (plus 14). "Ours" is the side the referee's word names:
// the side that takes a set play, that scored, or that committed a fault or foul.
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
    First_Half_Over_Mode = 18,
    Pause_Mode = 19,
    Human_Judge_Mode = 20,
    // The second block: the stoppages after a fault or foul of the named side (time stands, then
    // the other side's free kick, an indirect one after a back pass), the indirect free kick, and
    // the stages of a penalty shoot-out.
    Our_Free_Kick_Fault_Mode = 21,
    Our_Catch_Fault_Mode = 22,
    Our_Back_Pass_Mode = 23,
    Our_Foul_Charge_Mode = 24,
    Our_Foul_Push_Mode = 25,
    Our_Foul_Multiple_Attack_Mode = 26,
    Our_Foul_Ballout_Mode = 27,
    Our_Indirect_Free_Kick_Mode = 28,
    Our_Penalty_Setup_Mode = 29,
    Our_Penalty_Ready_Mode = 30,
    Our_Penalty_Taken_Mode = 31,
    Our_Penalty_Kick_Mode = 32,
    Our_Penalty_Miss_Mode = 33,
    Our_Penalty_Score_Mode = 34,
    Their_Free_Kick_Fault_Mode = 35,
    Their_Catch_Fault_Mode = 36,
    Their_Back_Pass_Mode = 37,
    Their_Foul_Charge_Mode = 38,
    Their_Foul_Push_Mode = 39,
    Their_Foul_Multiple_Attack_Mode = 40,
    Their_Foul_Ballout_Mode = 41,
    Their_Indirect_Free_Kick_Mode = 42,
    Their_Penalty_Setup_Mode = 43,
    Their_Penalty_Ready_Mode = 44,
    Their_Penalty_Taken_Mode = 45,
    Their_Penalty_Kick_Mode = 46,
    Their_Penalty_Miss_Mode = 47,
    Their_Penalty_Score_Mode = 48,
};

// One past the largest play mode.
inline constexpr int PLAY_MODE_COUNT = 49;

// Distance from one of our set-play modes (4 to 10) to the opponents' mode of the same kind.
inline constexpr int THEIR_PLAY_MODE_OFFSET = 7;
// The same distance in the second block (21 to 34).
inline constexpr int THEIR_STOPPAGE_MODE_OFFSET = 14;

// The side a letter "l" or "r" names, seen from a team playing on `side` (1 left, 2 right):
// Our_Side, Opponent_Side, or Unknown_Side for any other letter or while our side is unknown (0).
S_Side relative_side(char letter, int side);

// The relative play mode named by a referee word, or Unknown_Mode when the word names none
// (also for side-specific words while our side is unknown). "goal_l" is a play mode;
// "goal_l_2" (a goal announcement) is not.
Play_Mode play_mode_from_referee(std::string_view word, int side);

// The same mode seen from the other team (our kick-in <-> their kick-in); the both-teams modes
// stay as they are.
Play_Mode mirrored_play_mode(Play_Mode mode);

// The side a side-specific mode belongs to: Our_Side, Opponent_Side, or Unknown_Side for the
// both-teams modes.
S_Side play_mode_side(Play_Mode mode);

// One of our set plays, in which the ball lies still for our taker: kick-off, kick-in, free kick,
// corner kick, goal kick and indirect free kick.
bool is_our_set_play(int mode);
// The same set plays of the opponents.
bool is_their_set_play(int mode);

// A fault or foul stoppage (free kick fault, catch fault, back pass, the four fouls) of either
// side: time stands 30 steps, then play_mode_after_stoppage() follows.
bool is_fault_stoppage(Play_Mode mode);

// The mode that follows a fault stoppage: the other side's free kick, or after a back pass its
// indirect free kick. Unknown_Mode for any other mode.
Play_Mode play_mode_after_stoppage(Play_Mode mode);

// Modes in which the clock stands: before kick-off, after a goal, the fault stoppages, the
// first-half end, and a pause or a human judge's call.
bool clock_stands_in(Play_Mode mode);

// A readable name for a relative play mode, for diagnostics: "play_on", "our_kick_in",
// "their_foul_charge", ...; "unknown" for 0 and for values outside the numbering.
std::string_view play_mode_name(int mode);
