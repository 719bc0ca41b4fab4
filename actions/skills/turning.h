// Turning and facing: converting a wanted actual turn into the turn moment the server needs at the
// agent's speed, and the skills that turn by an angle, face a direction or point, or face the ball.
// The skills they rely on (localising, searching the ball) are in self_and_ball_search.h.
#pragma once

#include "actions/command_queue.h"
#include "actions/soccer_action.h"
#include "generic_library/angle.h"
#include "generic_library/d2_vector.h"

class Field_Recog_Interface;

// The turn moment that turns the body by `actual` at the agent's current speed (limited to ±180°).
// Writes "turn_actual(A) = M" (degrees) to the debug stream.
Angle turn_actual(const Field_Recog_Interface& fri, const Angle& actual);
// A turn command with the moment of turn_actual.
Soccer_Command turn_actual_command(const Field_Recog_Interface& fri, const Angle& actual);

// One turn by an actual angle; finished once it has sent it.
class Act_Turn_Actual : public Soccer_Behaviour<Act_Turn_Actual> {
public:
    static constexpr const char* action_name = "Act_Turn_Actual";

    Act_Turn_Actual(const Field_Recog_Interface& fri, const Angle& actual);
    Soccer_Command get_command() override;

private:
    Angle actual_;
};

// Turns until the body faces, within the tolerance, the direction `relative` away from where it
// faced when the skill first acted.
class Act_Turn_Relative : public Soccer_Behaviour<Act_Turn_Relative> {
public:
    static constexpr const char* action_name = "Act_Turn_Relative";

    Act_Turn_Relative(const Field_Recog_Interface& fri, const Angle& relative, const Angle& tolerance);
    bool finished() override;
    Soccer_Command get_command() override;

private:
    Angle relative_;
    Angle tolerance_;
    Angle target_ = Degree(0.0);
    bool started_ = false;
    Command_Queue queue_;
};

// Turns until the body faces a direction (mode 0) or a point (mode 1) within the tolerance,
// localising first whenever the agent's position is not determined.
class Act_Face_To : public Soccer_Behaviour<Act_Face_To> {
public:
    static constexpr const char* action_name = "Act_Face_To";
    enum Mode { Direction_Mode = 0, Point_Mode = 1 };

    Act_Face_To(const Field_Recog_Interface& fri, const D2_Vector& point, const Angle& tolerance);
    Act_Face_To(const Field_Recog_Interface& fri, const Angle& direction, const Angle& tolerance);

    bool finished() override;
    Soccer_Command get_command() override;

private:
    // The direction to face, seen from `from` (used in point mode).
    Angle target_from(const D2_Vector& from) const;

    int mode_;
    D2_Vector point_;
    Angle direction_;
    Angle tolerance_;
    Command_Queue queue_;
};

// Turns until the ball lies `offset` away from the body direction, within the tolerance; localises
// and searches the ball first when needed. Not finished while the ball is not located.
class Act_Face_To_Ball : public Soccer_Behaviour<Act_Face_To_Ball> {
public:
    static constexpr const char* action_name = "Act_Face_To_Ball";

    Act_Face_To_Ball(const Field_Recog_Interface& fri, const Angle& tolerance, const Angle& offset);
    bool finished() override;
    Soccer_Command get_command() override;

private:
    Angle tolerance_;
    Angle offset_;
    Command_Queue localisation_queue_;
    Command_Queue ball_search_queue_;
};
