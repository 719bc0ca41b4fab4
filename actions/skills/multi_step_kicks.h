// Kicks over more than one cycle: the two-step hard kick (Act_Hard_Kick_To: the ball first placed in
// front of the player on the destination line, then kicked at full power), keeping the ball away
// from the nearest opponent (Act_Keep_Ball), and moving the ball to a place relative to the body
// (Act_Deprecated_Handle_Ball).
#pragma once

#include "actions/command_queue.h"
#include "actions/skills/ball_handling.h"
#include "actions/soccer_action.h"
#include "generic_library/angle.h"
#include "generic_library/d2_vector.h"

class Field_Recog_Interface;

// What the two-step kick of Act_Hard_Kick_To gives the ball, and (in *steps, when given) that it
// takes two cycles.
D2_Vector hard_kick_velocity(const Field_Recog_Interface& fri, const Angle& direction, int* steps);
D2_Vector hard_kick_velocity(const Field_Recog_Interface& fri, const D2_Vector& point, int* steps);

// The distance from the ball of the nearest player other than the agent; players never seen are
// left out (nearest_player_none when there is nobody).
double nearest_other_player_to_ball(const Field_Recog_Interface& fri);
inline constexpr double nearest_player_none = 1.0e9;

// The expected ball velocity of the preparation kick towards `point` followed by the full-power
// kick in `direction` one cycle later, and whether the preparation leaves the ball kickable.
struct Two_Step_Prediction {
    D2_Vector preparation_velocity{D2_Vector::XY, 0.0, 0.0};
    bool kickable_after = false;
    D2_Vector final_velocity{D2_Vector::XY, 0.0, 0.0};
};
Two_Step_Prediction predict_two_step_kick(const Field_Recog_Interface& fri, const D2_Vector& point,
                                          double preparation_power, const Angle& direction);

class Act_Hard_Kick_To : public Soccer_Behaviour<Act_Hard_Kick_To> {
public:
    static constexpr const char* action_name = "Act_Hard_Kick_To";
    // The ball is placed this far in front of the player's next position.
    static constexpr double preparation_distance = 0.75;
    // With another player this close to the ball, the full-power kick goes at once.
    static constexpr double hurry_distance = 3.0;
    // A hard kick that would leave further than this off the destination first stops the ball.
    static constexpr double max_deviation_degree = 5.0;

    Act_Hard_Kick_To(const Field_Recog_Interface& fri, const D2_Vector& point);
    Act_Hard_Kick_To(const Field_Recog_Interface& fri, const Angle& direction);
    // The ball has left the kickable area, or the full-power kick was sent.
    bool finished() override;
    Soccer_Command get_command() override;

private:
    Soccer_Command full_power_kick();

    bool direction_mode_;
    Angle direction_;
    D2_Vector point_;
    bool prepared_ = false;
    Command_Queue queue_;
};

class Act_Keep_Ball : public Soccer_Behaviour<Act_Keep_Ball> {
public:
    static constexpr const char* action_name = "Act_Keep_Ball";
    // The ball is kept this far from the player, on the side away from the opponent.
    static constexpr double keep_distance = 0.9;
    // Opponents seen within the last five cycles count.
    static constexpr int seen_accuracy = -6;

    explicit Act_Keep_Ball(const Field_Recog_Interface& fri);
    // The ball has left the kickable area.
    bool finished() override;
    Soccer_Command get_command() override;

private:
    Command_Queue queue_;
};

class Act_Deprecated_Handle_Ball : public Soccer_Behaviour<Act_Deprecated_Handle_Ball> {
public:
    static constexpr const char* action_name = "Act_Deprecated_Handle_Ball";

    Act_Deprecated_Handle_Ball(const Field_Recog_Interface& fri, const D2_Vector& relative_target, double tolerance);
    bool finished() override;
    Soccer_Command get_command() override;

    const Ball_Handling& handling() const { return handling_; }

private:
    Ball_Handling handling_;
};
