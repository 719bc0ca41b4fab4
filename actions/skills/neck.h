// Neck control: the neck turn that makes the face (body direction + head angle) point at a
// direction, a point or the ball after this cycle's body command (or as near as the head's ±90°
// allow), and the alternation between
// watching the ball and looking around. Each result is a command that sends nothing itself and
// carries the turn_neck as an attached part (or carries nothing when the face already points
// there): merge it into the cycle's body command, whose attached parts the player sends.
#pragma once

#include "actions/soccer_action.h"
#include "generic_library/angle.h"
#include "generic_library/d2_vector.h"

class Field_Recog_Interface;

// Where the agent will stand and face after the body command: a turn changes the direction by
// the actual turn of its moment at the current speed, a dash moves along the body by its
// acceleration; anything else changes neither. The current velocity is not added.
struct Predicted_Self {
    D2_Vector position;
    Angle body_direction;
};
Predicted_Self predict_self_after(const Field_Recog_Interface& fri, const Soccer_Command& body);

// A change of the head angle smaller than this is not worth a command.
inline constexpr double NECK_TURN_THRESHOLD_DEGREE = 0.1;

Soccer_Command neck_to_direction(const Field_Recog_Interface& fri, const Soccer_Command& body, const Angle& direction);
Soccer_Command neck_to_point(const Field_Recog_Interface& fri, const Soccer_Command& body, const D2_Vector& point);
// Faces where the ball will be half a cycle on.
Soccer_Command neck_to_ball(const Field_Recog_Interface& fri, const Soccer_Command& body);
// Watches the ball when it matters (near and contested), otherwise looks round the field in nine
// steps of the process-wide look-around sequence.
Soccer_Command neck_to_ball_and_around(const Field_Recog_Interface& fri, const Soccer_Command& body);

// The look-around sequence shared by every user in the process: directions 45° × (counter - 4),
// the counter stepping by 5 modulo 9 from 4 (0°, -180°, 45°, -135°, 90°, -90°, 135°, -45°, 180°).
int look_around_counter();
void reset_look_around_counter();

class Act_Option_Turn_Neck_Face_To : public Soccer_Behaviour<Act_Option_Turn_Neck_Face_To> {
public:
    static constexpr const char* action_name = "Act_Option_Turn_Neck_Face_To";
    enum Mode { Direction_Mode = 0, Point_Mode = 1 };

    Act_Option_Turn_Neck_Face_To(const Field_Recog_Interface& fri, const Soccer_Command& body, const Angle& direction);
    Act_Option_Turn_Neck_Face_To(const Field_Recog_Interface& fri, const Soccer_Command& body, const D2_Vector& point);
    Soccer_Command get_command() override;

private:
    Soccer_Command body_;
    int mode_;
    Angle direction_;
    D2_Vector point_;
};

class Act_Option_Turn_Neck_Face_To_Ball : public Soccer_Behaviour<Act_Option_Turn_Neck_Face_To_Ball> {
public:
    static constexpr const char* action_name = "Act_Option_Turn_Neck_Face_To_Ball";

    Act_Option_Turn_Neck_Face_To_Ball(const Field_Recog_Interface& fri, const Soccer_Command& body);
    Soccer_Command get_command() override;

private:
    Soccer_Command body_;
};

class Act_Option_Turn_Neck_Face_To_Ball_And_Around
    : public Soccer_Behaviour<Act_Option_Turn_Neck_Face_To_Ball_And_Around> {
public:
    static constexpr const char* action_name = "Act_Option_Turn_Neck_Face_To_Ball_And_Around";

    Act_Option_Turn_Neck_Face_To_Ball_And_Around(const Field_Recog_Interface& fri, const Soccer_Command& body);
    Soccer_Command get_command() override;

private:
    Soccer_Command body_;
};
