// Moving to a point: one step of movement (Act_Move_To_Fragment: a turn when needed, else one dash,
// forwards or backwards), its wrapper that also stops at the distance the set-play rules ask
// (Act_Go_To_Point), and braking (Act_Stop).
#pragma once

#include "actions/command_queue.h"
#include "actions/soccer_action.h"
#include "generic_library/d2_vector.h"

class Field_Recog_Interface;

class Act_Move_To_Fragment : public Soccer_Behaviour<Act_Move_To_Fragment> {
public:
    static constexpr const char* action_name = "Act_Move_To_Fragment";
    // Turns a fragment makes at most; after the first, a deviation up to 30° is good enough.
    static constexpr int max_turns = 4;
    static constexpr double good_enough_degree = 30.0;
    // A back dash is considered within this distance when asked for "when near".
    static constexpr double back_dash_distance = 10.0;

    // A negative power limit means full power.
    Act_Move_To_Fragment(const Field_Recog_Interface& fri, const D2_Vector& target, double tolerance,
                         bool back_dash_when_near, double power_limit, bool back_dash_always);
    // Never while the position is undetermined; at the target; after its dash.
    bool finished() override;
    Soccer_Command get_command() override;

    int turn_count() const { return turn_count_; }

private:
    int turn_count_ = 0;
    Command_Queue localisation_queue_;
    D2_Vector target_;
    double tolerance_;
    bool back_dash_when_near_;
    double power_limit_;
    bool back_dash_always_;
};

class Act_Go_To_Point : public Soccer_Behaviour<Act_Go_To_Point> {
public:
    static constexpr const char* action_name = "Act_Go_To_Point";
    // The distance the opponents' set plays ask of the defending side (with a small margin).
    static constexpr double set_play_distance = 10.15;

    Act_Go_To_Point(const Field_Recog_Interface& fri, const D2_Vector& target, double tolerance,
                    bool back_dash_when_near, double power_limit);
    // The fragment has finished, or the play mode's rule says the player stands far enough.
    bool finished() override;
    Soccer_Command get_command() override;

private:
    Command_Queue queue_;
};

class Act_Stop : public Soccer_Behaviour<Act_Stop> {
public:
    static constexpr const char* action_name = "Act_Stop";

    Act_Stop(const Field_Recog_Interface& fri, double speed_threshold);
    // The speed is known and at most the threshold.
    bool finished() override;
    // A back dash cancelling the speed along the body; a wait when the speed is unknown or the
    // stamina is short.
    Soccer_Command get_command() override;

private:
    double threshold_;
};
