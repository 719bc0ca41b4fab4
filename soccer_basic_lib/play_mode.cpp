// Relative play modes from the referee's words.
#include "soccer_basic_lib/play_mode.h"

#include <array>

S_Side relative_side(char letter, int side)
{
    if (side != 1 && side != 2) {
        return Unknown_Side;
    }
    if (letter == 'l') {
        return side == 1 ? Our_Side : Opponent_Side;
    }
    if (letter == 'r') {
        return side == 2 ? Our_Side : Opponent_Side;
    }
    return Unknown_Side;
}

Play_Mode play_mode_from_referee(std::string_view word, int side)
{
    if (word == "before_kick_off") {
        return Before_Kick_Off_Mode;
    }
    if (word == "play_on") {
        return Play_On_Mode;
    }
    if (word == "time_over") {
        return Time_Over_Mode;
    }
    if (side == 0 || word.size() < 2) {
        return Unknown_Mode;
    }
    const std::string_view suffix = word.substr(word.size() - 2);
    if (suffix != "_l" && suffix != "_r") {
        return Unknown_Mode;
    }
    const S_Side owner = relative_side(suffix[1], side);
    if (owner == Unknown_Side) {
        return Unknown_Mode;  // a side number other than 1 or 2
    }
    const int offset = owner == Our_Side ? 0 : THEIR_PLAY_MODE_OFFSET;

    struct Set_Play {
        std::string_view stem;
        Play_Mode ours;
    };
    static constexpr std::array<Set_Play, 6> set_plays{{
        {"kick_off", Our_Kick_Off_Mode},
        {"kick_in", Our_Kick_In_Mode},
        {"free_kick", Our_Free_Kick_Mode},
        {"corner_kick", Our_Corner_Kick_Mode},
        {"goal_kick", Our_Goal_Kick_Mode},
        {"goal", Our_Goal_Mode},
    }};
    const std::string_view stem = word.substr(0, word.size() - 2);
    for (const Set_Play& p : set_plays) {
        if (stem == p.stem) {
            return static_cast<Play_Mode>(p.ours + offset);
        }
    }
    return Unknown_Mode;
}

std::string_view play_mode_name(int mode)
{
    static constexpr std::array<std::string_view, 18> names{
        "unknown",          "before_kick_off",   "play_on",         "time_over",
        "our_kick_off",     "our_kick_in",       "our_free_kick",   "our_corner_kick",
        "our_goal_kick",    "our_goal",          "our_catch",       "their_kick_off",
        "their_kick_in",    "their_free_kick",   "their_corner_kick", "their_goal_kick",
        "their_goal",       "their_catch",
    };
    if (mode < 0 || mode >= static_cast<int>(names.size())) {
        return names[0];
    }
    return names[static_cast<std::size_t>(mode)];
}
