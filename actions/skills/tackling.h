// The tackle skill: one tackle along the body when the body points where the ball should go, the
// chance of reaching the ball is high enough and (unless the caller accepts it) no charging foul can
// be called; otherwise no command, so that the caller goes on with something else.
#pragma once

#include "actions/soccer_action.h"
#include "generic_library/angle.h"
#include "world_model/tackle_model.h"

class Field_Recog_Interface;

// What a tackle now would be.
struct Tackle_Options {
    Angle direction = Degree(0.0);  // field direction the ball should take
    Angle tolerance = Degree(30.0); // the body may point this far off it (a tackle pushes along the body)
    double min_probability = 0.8;   // the least chance of reaching the ball worth the 10 steps of rest
    double power = 100.0;
    bool avoid_foul = true;         // no tackle while tackle_foul_risk holds
};

struct Tackle_Decision {
    bool tackle = false;       // all conditions hold: `command` is the tackle
    double probability = 0.0;  // chance of reaching the ball now (0 when the agent or ball is not located)
    bool foul_risk = false;
    bool facing = false;       // the body points within the tolerance of the direction
    bool frozen = false;       // the agent still rests after its last tackle
    Soccer_Command command;    // the tackle, or no command
};

// Tackles only in play_on, never while the agent rests after a tackle, never with a chance of 0
// (whatever the threshold).
Tackle_Decision decide_tackle(const Field_Recog_Interface& fri, const Tackle_Options& options);

// One cycle: the tackle of decide_tackle, or no command. Finished after its one command.
class Act_Tackle : public Soccer_Behaviour<Act_Tackle> {
public:
    static constexpr const char* action_name = "Act_Tackle";

    Act_Tackle(const Field_Recog_Interface& fri, const Tackle_Options& options);
    // Towards a point: the direction from the ball to it.
    Act_Tackle(const Field_Recog_Interface& fri, const D2_Vector& target, double min_probability);
    Soccer_Command get_command() override;

private:
    Tackle_Options options_;
    bool to_point_ = false;
    D2_Vector target_{D2_Vector::XY, 0.0, 0.0};
};
