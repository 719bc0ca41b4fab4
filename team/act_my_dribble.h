// Team dribbling and ball handling: running the ball towards a target in a kick-and-chase cycle
// (Act_My_Dribble), moving the ball to a place relative to the body (Act_My_Handle_Ball), and
// shielding the ball from the nearest player (Act_My_Keep_Ball).
#pragma once

#include "actions/command_queue.h"
#include "actions/skills/ball_handling.h"
#include "actions/soccer_action.h"
#include "generic_library/angle.h"
#include "generic_library/d2_vector.h"

class Field_Recog_Interface;

// The side (+1 or -1) the next dribble kick goes to, shared by every dribble of the process; each
// dribble kick flips it. Tests reset it to +1.
int dribble_side();
void reset_dribble_side();

class Act_My_Dribble : public Soccer_Behaviour<Act_My_Dribble> {
public:
    static constexpr const char* action_name = "Act_My_Dribble";
    // The circle round the agent on which the arrangement moves place the ball.
    static constexpr double arrange_radius = 0.9;
    // Under this stamina the dribble holds the ball instead of kicking it ahead.
    static constexpr double keep_stamina = 1500.0;

    // mode: 0 or 2 fast, 1 safe, 3 slow, anything else the default step.
    Act_My_Dribble(const Field_Recog_Interface& fri, const D2_Vector& target, double reach_tolerance, int mode);
    // The ball's or the agent's position became uncertain, or the agent is within the tolerance of
    // the target.
    bool finished() override;
    Soccer_Command action() override;
    Soccer_Command get_command() override;
    // The last step of a cycle's decision; returns the command unchanged.
    virtual Soccer_Command post_process(const Soccer_Command& c) { return c; }

    // The point the last dribble kick aimed at (the target before the first kick).
    const D2_Vector& next_target() const { return next_target_; }
    // Entries of the plan queue, finished or not.
    std::size_t planned() const { return plan_.size(); }

private:
    // Plans the arrangement moves once: stop the ball, out to the circle, round the body, in front.
    void arrange(const D2_Vector& to_target);
    // The field vector from the agent to the next dribble target.
    D2_Vector step_vector(D2_Vector rel);

    Command_Queue plan_;
    D2_Vector target_;
    int mode_;
    double reach_tolerance_;
    bool arranged_ = false;
    D2_Vector next_target_;
};

class Act_My_Handle_Ball : public Soccer_Behaviour<Act_My_Handle_Ball> {
public:
    static constexpr const char* action_name = "Act_My_Handle_Ball";

    Act_My_Handle_Ball(const Field_Recog_Interface& fri, const D2_Vector& relative_target, double tolerance);
    bool finished() override;
    Soccer_Command get_command() override;

    const Ball_Handling& handling() const { return handling_; }

private:
    Ball_Handling handling_;
};

class Act_My_Keep_Ball : public Soccer_Behaviour<Act_My_Keep_Ball> {
public:
    static constexpr const char* action_name = "Act_My_Keep_Ball";
    static constexpr double keep_distance = 0.9;
    // Opponents seen within the last five cycles count (and every unknown player).
    static constexpr int seen_accuracy = -5;

    // direction: the field direction to face when nobody is near.
    Act_My_Keep_Ball(const Field_Recog_Interface& fri, const Angle& direction);
    // The ball has left the kickable area.
    bool finished() override;
    Soccer_Command get_command() override;

private:
    Command_Queue queue_;
    Angle direction_;
};
