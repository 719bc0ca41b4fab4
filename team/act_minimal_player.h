// Act_Minimal_Player: the player's top-level behaviour until the team behaviour is in place.
// While the play mode allows moving (before kick-off, after a goal) it moves to its own spot in
// its own half, (-5 - 4 x uniform number, 0); once there, and during play, it turns its body by
// 60 degrees every cycle to look around. It never finishes.
#pragma once

#include "actions/soccer_action.h"
#include "generic_library/d2_vector.h"

class Act_Minimal_Player : public Soccer_Behaviour<Act_Minimal_Player> {
public:
    static constexpr const char* action_name = "Act_Minimal_Player";
    // How close to its spot the player must be believed to stop sending moves.
    static constexpr double spot_tolerance = 1.0;
    static constexpr double look_around_step_degree = 60.0;

    explicit Act_Minimal_Player(const Field_Recog_Interface& world);

    Soccer_Command get_command() override;

    // The spot of a uniform number (numbers outside 1..11 are taken as 1).
    static D2_Vector kick_off_spot(int uniform_number);
};
