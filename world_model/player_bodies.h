// The bodies of the players as the agent knows them: the one lookup from a player (the agent, a
// team-mate, an opponent, a player without a number) to the Player_Body its motion, turns, kicks
// and stamina follow.
#pragma once

#include "soccer_basic_lib/player_body.h"
#include "soccer_basic_lib/s_side.h"
#include "world_model/field_recog_snapshot.h"

// The body of a type id: its record's; the default type's numbers when the table holds no record
// of that id.
Player_Body type_body(const Player_Type_Table& table, int type);

// The bound over every type the table holds (Player_Body::upper_bound): no type of them runs,
// turns, reaches or recovers better. The default type's body when the table is empty.
Player_Body type_bound(const Player_Type_Table& table);

// The body of the player of that side and uniform number in snapshot s:
// - with ignore_player_types, the default type's body (Player_Body::standard()) for everybody;
// - a team-mate, the agent included: the type announced for him (0 until the kick-off's
//   announcement); the agent's effort is the one its body sensor reports, within the type's range;
// - an opponent: type 0 until the server announces a change of his type; the announcement does
//   not tell the new type, so from then on the bound over all types (type_bound);
// - a player without a number (number outside 1..11) or of an unknown side: the bound once a
//   change was announced on his side (on either side when it is unknown), else type 0.
Player_Body player_body(const Field_Recog_Abstract::Field_Recog_Snapshot& s, S_Side side, int number);
