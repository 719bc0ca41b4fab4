// The lookup from a player to his body.
#include "world_model/player_bodies.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Snapshot = Field_Recog_Abstract::Field_Recog_Snapshot;

// A change of type was announced for some player of that side (either side when unknown).
bool change_announced(const Game_State& g, S_Side side)
{
    // Any entry other than 0 counts as an announced change; for opponents that entry is -1.
    const auto changed = [](const std::array<std::int32_t, MAX_PLAYER>& types) {
        return std::any_of(types.begin(), types.end(), [](std::int32_t t) { return t != 0; });
    };
    const bool ours = changed(g.teammate_player_type);
    const bool theirs = changed(g.opponent_player_type);
    switch (side) {
    case Our_Side: return ours;
    case Opponent_Side: return theirs;
    // For a side that is neither ours nor the opponents', a change on either team is enough.
    default: return ours || theirs;
    }
}

}  // namespace

Player_Body type_body(const Player_Type_Table& table, int type)
{
    // A type id missing from the table yields the standard body.
    const auto it = table.types.find(type);
    return it != table.types.end() ? Player_Body::from_type(it->second) : Player_Body::standard();
}

Player_Body type_bound(const Player_Type_Table& table)
{
    std::vector<Player_Body> bodies;
    bodies.reserve(table.types.size());
    for (const auto& [id, record] : table.types) {
        bodies.push_back(Player_Body::from_type(record));
    }
    // This folds the body of every listed type through Player_Body::upper_bound; it is used where
    // the player's actual type cannot be told.
    return Player_Body::upper_bound(bodies.begin(), bodies.end());
}

Player_Body player_body(const Snapshot& s, S_Side side, int number)
{
    const Game_State& g = s.game_state;
    // The ignore flag overrides every announced type, including the agent's own.
    if (g.ignore_player_types) {
        return Player_Body::standard();
    }
    // A null table pointer is read as an empty table, so the type lookups below give the standard
    // body.
    static const Player_Type_Table no_types;
    const Player_Type_Table& table = g.player_types ? *g.player_types : no_types;
    const bool numbered = 1 <= number && number <= MAX_PLAYER;
    if (!numbered || (side != Our_Side && side != Opponent_Side)) {
        // Players without a usable number or side get the bound once a change is announced for
        // that side, and type 0's body otherwise.
        return change_announced(g, side) ? type_bound(table) : type_body(table, 0);
    }
    const std::size_t slot = static_cast<std::size_t>(number - 1);
    if (side == Opponent_Side) {
        const std::int32_t type = g.opponent_player_type[slot];
        // An opponent marked -1 has changed to an untold type, so the bound over all types is
        // used.
        return type < 0 ? type_bound(table) : type_body(table, type);
    }
    Player_Body body = type_body(table, g.teammate_player_type[slot]);
    // For the agent itself, a known and finite effort estimate replaces the type's effort, clamped
    // to the type's range: with an effort of 1.2 and an effort_max of 1.0, the result is 1.0.
    if (number == g.game_info.self_player_number && s.self.effort.known && std::isfinite(s.self.effort.value)) {
        body.effort = std::clamp(s.self.effort.value, body.effort_min, body.effort_max);
    }
    return body;
}
