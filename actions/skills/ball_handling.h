// The handle-ball algorithm: moves the ball to a position relative to the body with a placing kick
// followed by a stopping kick, again and again until the ball rests there. Held by the two skills
// that run it (Act_Deprecated_Handle_Ball here, Act_My_Handle_Ball of the team dribble).
#pragma once

#include "actions/command_queue.h"
#include "generic_library/angle.h"
#include "generic_library/d2_vector.h"

class Field_Recog_Interface;

class Ball_Handling {
public:
    // The relative target is in the body frame (x along the body direction).
    Ball_Handling(const D2_Vector& relative_target, double tolerance);

    // Out of reach (beyond the kickable distance and a margin), or resting within the tolerance of
    // the target with no stop pending; otherwise the owner's own finished flag.
    bool finished(const Field_Recog_Interface& fri, bool owner_finished) const;
    // A placing kick, or the stop that follows it; no command while the ball, the agent's position
    // or its body direction are unreliable.
    Soccer_Command command(const Field_Recog_Interface& fri);

    const D2_Vector& relative_target() const { return relative_target_; }
    bool stop_pending() const { return stop_pending_; }

    // Beyond the kickable distance plus this the ball is out of reach.
    static constexpr double out_of_reach_margin = 0.05;
    // Under this speed the ball counts as resting.
    static constexpr double resting_speed = 0.01;

private:
    D2_Vector relative_target_;
    double tolerance_;
    bool stop_pending_ = false;
    Angle last_kick_direction_ = Degree(0.0);
    Command_Queue queue_;
};

// The body-relative form of a field vector: turned by minus the body direction.
D2_Vector body_relative(const D2_Vector& field_vector, const Angle& body);
