/*
 * Picks one command per cycle: a move to the player's kick-off spot while the play mode allows
 * moving and it is not believed within spot_tolerance of that spot, otherwise a turn by
 * look_around_step_degree.
 */
#include "team/act_minimal_player.h"

#include "soccer_basic_lib/play_mode.h"
#include "soccer_basic_lib/s_side.h"
#include "world_model/field_recog_interface.h"

namespace {
// The modes in which the server lets a player place itself with a move.
bool move_allowed(Play_Mode mode)
{
    return mode == Before_Kick_Off_Mode || mode == Our_Goal_Mode || mode == Their_Goal_Mode;
}
}  // namespace

Act_Minimal_Player::Act_Minimal_Player(const Field_Recog_Interface& world) : Soccer_Behaviour(world) {}

D2_Vector Act_Minimal_Player::kick_off_spot(int uniform_number)
{
    // Numbers outside 1..MAX_PLAYER fall back to 1; number 3 gives x = -5 - 12 = -17, each number
    // standing 4 m behind the one before.
    const int n = (uniform_number >= 1 && uniform_number <= MAX_PLAYER) ? uniform_number : 1;
    return D2_Vector(D2_Vector::XY, -5.0 - 4.0 * n, 0.0);
}

Soccer_Command Act_Minimal_Player::get_command()
{
    if (move_allowed(world().play_mode().play_mode())) {
        const D2_Vector spot = kick_off_spot(world().self().player_number());
        const auto here = world().self().coordinate();
        // An unknown position also triggers the move, since its distance from the spot cannot be
        // judged.
        if (!here.known() || (here - spot).r() > spot_tolerance) {
            return Soccer_Command().move(spot);
        }
    }
    return Soccer_Command().turn(Degree(look_around_step_degree));
}
