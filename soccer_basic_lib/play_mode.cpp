// Relative play modes from the referee's words.
#include "soccer_basic_lib/play_mode.h"

#include <array>

namespace {

// Pairs a referee word, or a stem without its side suffix, with its mode. The views refer to
// string literals, so the constexpr tables below need no other storage.
struct Mode_Word {
    std::string_view word;
    Play_Mode mode;
};

// The words that name a mode for both teams.
constexpr std::array<Mode_Word, 6> both_teams_words{{
    {"before_kick_off", Before_Kick_Off_Mode},
    {"play_on", Play_On_Mode},
    {"time_over", Time_Over_Mode},
    {"first_half_over", First_Half_Over_Mode},
    {"pause", Pause_Mode},
    {"human_judge", Human_Judge_Mode},
}};

// The stems of the side-specific words ("kick_in" of "kick_in_l") with our mode of each.
constexpr std::array<Mode_Word, 20> side_stems{{
    {"kick_off", Our_Kick_Off_Mode},
    {"kick_in", Our_Kick_In_Mode},
    {"free_kick", Our_Free_Kick_Mode},
    {"corner_kick", Our_Corner_Kick_Mode},
    {"goal_kick", Our_Goal_Kick_Mode},
    {"goal", Our_Goal_Mode},
    {"free_kick_fault", Our_Free_Kick_Fault_Mode},
    {"catch_fault", Our_Catch_Fault_Mode},
    {"back_pass", Our_Back_Pass_Mode},
    {"foul_charge", Our_Foul_Charge_Mode},
    {"foul_push", Our_Foul_Push_Mode},
    {"foul_multiple_attack", Our_Foul_Multiple_Attack_Mode},
    {"foul_ballout", Our_Foul_Ballout_Mode},
    {"indirect_free_kick", Our_Indirect_Free_Kick_Mode},
    {"penalty_setup", Our_Penalty_Setup_Mode},
    {"penalty_ready", Our_Penalty_Ready_Mode},
    {"penalty_taken", Our_Penalty_Taken_Mode},
    {"penalty_kick", Our_Penalty_Kick_Mode},
    {"penalty_miss", Our_Penalty_Miss_Mode},
    {"penalty_score", Our_Penalty_Score_Mode},
}};

// Each block's width equals the distance to the opponents' modes, so [first, first + width) holds
// exactly one side's modes. For example, in_first_block(10, 4) is true and in_first_block(11, 4)
// is false.
bool in_first_block(int mode, int first) { return mode >= first && mode < first + THEIR_PLAY_MODE_OFFSET; }
bool in_second_block(int mode, int first) { return mode >= first && mode < first + THEIR_STOPPAGE_MODE_OFFSET; }

// Our mode of the same kind plus the block's distance when the owner is the opponents.
Play_Mode owned_mode(Play_Mode ours, S_Side owner)
{
    if (owner == Our_Side) {
        return ours;
    }
    // Stems below 21 belong to the first block. Our kick-in (5) owned by the opponents becomes 12,
    // and our foul charge (24) becomes 38.
    const int offset = ours < Our_Free_Kick_Fault_Mode ? THEIR_PLAY_MODE_OFFSET : THEIR_STOPPAGE_MODE_OFFSET;
    return static_cast<Play_Mode>(ours + offset);
}

// Our mode of the same kind as a side-specific mode, and its owner.
bool split_mode(Play_Mode mode, Play_Mode& ours, S_Side& owner)
{
    const int m = mode;
    // Our ranges 4–10 and 21–34 are tested first. For example, 38 passes only the last test and
    // splits into 24 with owner Opponent_Side. Modes 0–3 and 18–20 fall in no block and give
    // false.
    if (in_first_block(m, Our_Kick_Off_Mode) || in_second_block(m, Our_Free_Kick_Fault_Mode)) {
        ours = mode;
        owner = Our_Side;
        return true;
    }
    if (in_first_block(m, Their_Kick_Off_Mode)) {
        ours = static_cast<Play_Mode>(m - THEIR_PLAY_MODE_OFFSET);
        owner = Opponent_Side;
        return true;
    }
    if (in_second_block(m, Their_Free_Kick_Fault_Mode)) {
        ours = static_cast<Play_Mode>(m - THEIR_STOPPAGE_MODE_OFFSET);
        owner = Opponent_Side;
        return true;
    }
    return false;
}

}  // namespace

S_Side relative_side(char letter, int side)
{
    // Any side but 1 or 2, including 0, gives Unknown_Side whatever the letter.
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
    // Both-teams words carry no suffix, so they are matched before the side check and resolve even
    // while side is 0.
    for (const Mode_Word& w : both_teams_words) {
        if (word == w.word) {
            return w.mode;
        }
    }
    // A word shorter than two characters cannot carry a suffix, and this check also keeps the
    // substr below in range.
    if (side == 0 || word.size() < 2) {
        return Unknown_Mode;
    }
    // Only the last two characters count as the suffix. "goal_l_2" ends in "_2" and is refused,
    // while "kick_in_l" yields the stem "kick_in" and the letter 'l'.
    const std::string_view suffix = word.substr(word.size() - 2);
    if (suffix != "_l" && suffix != "_r") {
        return Unknown_Mode;
    }
    const S_Side owner = relative_side(suffix[1], side);
    if (owner == Unknown_Side) {
        return Unknown_Mode;  // a side number other than 1 or 2
    }
    const std::string_view stem = word.substr(0, word.size() - 2);
    // Stems are compared whole, so "goal" never matches "goal_kick" and the table's order does not
    // matter. For example, "goal_kick_r" with side 1 finds 8, owned by the opponents, which gives
    // 15.
    for (const Mode_Word& p : side_stems) {
        if (stem == p.word) {
            return owned_mode(p.mode, owner);
        }
    }
    return Unknown_Mode;
}

Play_Mode mirrored_play_mode(Play_Mode mode)
{
    Play_Mode ours = Unknown_Mode;
    S_Side owner = Unknown_Side;
    if (!split_mode(mode, ours, owner)) {
        return mode;
    }
    // Rebuilding from our mode with the owner swapped maps 12 to 5 and 28 to 42. Modes that
    // split_mode refuses come back unchanged.
    return owned_mode(ours, owner == Our_Side ? Opponent_Side : Our_Side);
}

S_Side play_mode_side(Play_Mode mode)
{
    Play_Mode ours = Unknown_Mode;
    S_Side owner = Unknown_Side;
    // Only the owner is kept, so modes 0–3 and 18–20 give Unknown_Side.
    return split_mode(mode, ours, owner) ? owner : Unknown_Side;
}

bool is_our_set_play(int mode)
{
    // Takes an int, so any number can be tested; values that match none of these six modes give
    // false.
    return mode == Our_Kick_Off_Mode || mode == Our_Kick_In_Mode || mode == Our_Free_Kick_Mode ||
           mode == Our_Corner_Kick_Mode || mode == Our_Goal_Kick_Mode || mode == Our_Indirect_Free_Kick_Mode;
}

bool is_their_set_play(int mode)
{
    return mode == Their_Kick_Off_Mode || mode == Their_Kick_In_Mode || mode == Their_Free_Kick_Mode ||
           mode == Their_Corner_Kick_Mode || mode == Their_Goal_Kick_Mode || mode == Their_Indirect_Free_Kick_Mode;
}

bool is_fault_stoppage(Play_Mode mode)
{
    Play_Mode ours = Unknown_Mode;
    S_Side owner = Unknown_Side;
    // After the owner is folded away, fault stoppages are our modes 21 to 27, so 35–41 count too.
    // The indirect free kick (28) and the penalty modes do not count.
    return split_mode(mode, ours, owner) && ours >= Our_Free_Kick_Fault_Mode && ours <= Our_Foul_Ballout_Mode;
}

Play_Mode play_mode_after_stoppage(Play_Mode mode)
{
    Play_Mode ours = Unknown_Mode;
    S_Side owner = Unknown_Side;
    // The second split_mode call fills ours and owner. For example, 23 (our back pass) gives
    // owned_mode(28, Opponent_Side) = 42, and 38 (their foul charge) gives owned_mode(6, Our_Side)
    // = 6.
    if (!is_fault_stoppage(mode) || !split_mode(mode, ours, owner)) {
        return Unknown_Mode;
    }
    const S_Side other = owner == Our_Side ? Opponent_Side : Our_Side;
    return owned_mode(ours == Our_Back_Pass_Mode ? Our_Indirect_Free_Kick_Mode : Our_Free_Kick_Mode, other);
}

bool clock_stands_in(Play_Mode mode)
{
    // Play_On, Time_Over, the set plays and the penalty modes all give false.
    return mode == Before_Kick_Off_Mode || mode == Our_Goal_Mode || mode == Their_Goal_Mode ||
           mode == First_Half_Over_Mode || mode == Pause_Mode || mode == Human_Judge_Mode || is_fault_stoppage(mode);
}

std::string_view play_mode_name(int mode)
{
    // Entries follow the enum numbering one to one, from 0 to 48. If the enum grows,
    // PLAY_MODE_COUNT and this list must grow with it, since missing initialisers would leave
    // empty views.
    static constexpr std::array<std::string_view, PLAY_MODE_COUNT> names{
        "unknown",
        "before_kick_off",
        "play_on",
        "time_over",
        "our_kick_off",
        "our_kick_in",
        "our_free_kick",
        "our_corner_kick",
        "our_goal_kick",
        "our_goal",
        "our_catch",
        "their_kick_off",
        "their_kick_in",
        "their_free_kick",
        "their_corner_kick",
        "their_goal_kick",
        "their_goal",
        "their_catch",
        "first_half_over",
        "pause",
        "human_judge",
        "our_free_kick_fault",
        "our_catch_fault",
        "our_back_pass",
        "our_foul_charge",
        "our_foul_push",
        "our_foul_multiple_attack",
        "our_foul_ballout",
        "our_indirect_free_kick",
        "our_penalty_setup",
        "our_penalty_ready",
        "our_penalty_taken",
        "our_penalty_kick",
        "our_penalty_miss",
        "our_penalty_score",
        "their_free_kick_fault",
        "their_catch_fault",
        "their_back_pass",
        "their_foul_charge",
        "their_foul_push",
        "their_foul_multiple_attack",
        "their_foul_ballout",
        "their_indirect_free_kick",
        "their_penalty_setup",
        "their_penalty_ready",
        "their_penalty_taken",
        "their_penalty_kick",
        "their_penalty_miss",
        "their_penalty_score",
    };
    // Negative or too large values fall back to "unknown" instead of indexing past the array.
    if (mode < 0 || mode >= static_cast<int>(names.size())) {
        return names[0];
    }
    return names[static_cast<std::size_t>(mode)];
}
