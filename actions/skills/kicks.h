// Single kicks: the one kick command that puts the ball at a point, that kicks it in a direction as
// hard as possible while cancelling its sideways drift, or that stops it; the ball velocity such
// kicks produce; and the one-cycle skills that send those kicks.
#pragma once

#include "actions/soccer_action.h"
#include "generic_library/angle.h"
#include "generic_library/d2_vector.h"
#include "soccer_basic_lib/player_body.h"

class Field_Recog_Interface;

// Where the ball and the kicker are at the moment of a kick, in field coordinates.
struct Kick_Situation {
    D2_Vector ball{D2_Vector::XY, 0.0, 0.0};
    D2_Vector ball_velocity{D2_Vector::XY, 0.0, 0.0};
    D2_Vector self{D2_Vector::XY, 0.0, 0.0};
    Angle body = Degree(0.0);

    // The situation the world model believes in now.
    static Kick_Situation current(const Field_Recog_Interface& fri);
    // Distance of the ball from the kicker, and its direction relative to the body.
    double ball_distance() const;
    Angle ball_angle() const;
};

// The full-power kick in a destination direction that cancels the ball's sideways drift, with
// what it is computed from.
struct Hard_Kick_Plan {
    D2_Vector ball_reach{D2_Vector::XY, 0.0, 0.0};  // where the ball's own travel would carry it
    Angle destination = Degree(0.0);                // the destination direction, normalised
    double projection_error = 0.0;                  // sideways travel off the destination line
    double effective_reach = 0.0;                   // travel a power-100 kick gives here
    double kick_angle_sin = 0.0;
    bool single = true;  // the drift can be cancelled by one kick
    Angle kick_angle = Degree(0.0);                 // field direction of the kick
    Soccer_Command command;                         // power 100, body-relative direction
    D2_Vector velocity{D2_Vector::XY, 0.0, 0.0};    // the ball's velocity right after the kick
};

// The hard kick of a situation by a kicker of that body: no output, no debug line.
Hard_Kick_Plan plan_hard_kick(const Player_Body& kicker, const Kick_Situation& at, const Angle& destination);

// The ball velocity right after a kick of that acceleration (a field vector), as the server makes
// it: no faster than the ball's maximum speed.
D2_Vector ball_velocity_after_kick(const D2_Vector& ball_velocity, const D2_Vector& acceleration);

// A kick that makes the ball come to rest at the target (a full-power kick towards it when one kick
// cannot carry it that far).
// A kick can reach the ball: its position is determined (not a guess after the ball went out of
// sight), the agent's too, and it lies within the agent's kickable area.
bool ball_in_kick_reach(const Field_Recog_Interface& fri);

// Every kick command below is no command at all when the ball is not in kick reach.
Soccer_Command put_to_command(const Field_Recog_Interface& fri, const D2_Vector& target);
// A kick that makes the ball rest where an ideal kick of that power in that field direction would
// (ball close and straight ahead); with a point, the point only gives the direction from the ball.
Soccer_Command single_kick_command(const Field_Recog_Interface& fri, const Angle& direction, double power);
Soccer_Command single_kick_command(const Field_Recog_Interface& fri, const D2_Vector& point, double power);
// The full-power kick towards a point.
Soccer_Command hard_kick_to_command(const Field_Recog_Interface& fri, const D2_Vector& point);
// The full-power kick in a field direction.
Soccer_Command single_hard_kick_command(const Field_Recog_Interface& fri, const Angle& direction);
// The ball velocity right after those hard kicks.
D2_Vector single_hard_kick_velocity(const Field_Recog_Interface& fri, const Angle& direction);
D2_Vector single_hard_kick_velocity(const Field_Recog_Interface& fri, const D2_Vector& point);
// The ball velocity right after the corresponding single_kick_command.
D2_Vector single_kick_velocity(const Field_Recog_Interface& fri, const Angle& direction, double power);
D2_Vector single_kick_velocity(const Field_Recog_Interface& fri, const D2_Vector& point, double power);
// The ball velocity right after a kick command of this power and body-relative direction (the
// direction as the command carries it: the body direction is added).
D2_Vector kick_velocity(const Field_Recog_Interface& fri, double power, const Angle& direction);
// The hard kick in a field direction with its debug lines: the command and the expected velocity,
// each when asked for. Writes "<cycle> Can't kick by single!!" to standard error when the drift
// cannot be cancelled (the kick then goes square to the destination).
void single_hard_kick(const Field_Recog_Interface& fri, const Angle& direction, Soccer_Command* command,
                      D2_Vector* velocity);

// One kick towards a point or in a field direction with a power (see single_kick_command).
class Act_Single_Kick_To : public Soccer_Behaviour<Act_Single_Kick_To> {
public:
    static constexpr const char* action_name = "Act_Single_Kick_To";

    Act_Single_Kick_To(const Field_Recog_Interface& fri, const D2_Vector& point, double power);
    Act_Single_Kick_To(const Field_Recog_Interface& fri, const Angle& direction, double power);
    Soccer_Command get_command() override;

private:
    bool direction_mode_;
    Angle direction_;
    D2_Vector point_;
    double power_;
};

// One full-power kick in a field direction or towards a point.
class Act_Single_Hard_Kick_To : public Soccer_Behaviour<Act_Single_Hard_Kick_To> {
public:
    static constexpr const char* action_name = "Act_Single_Hard_Kick_To";

    Act_Single_Hard_Kick_To(const Field_Recog_Interface& fri, const Angle& direction);
    Act_Single_Hard_Kick_To(const Field_Recog_Interface& fri, const D2_Vector& point);
    Soccer_Command get_command() override;

private:
    bool direction_mode_;
    Angle direction_;
    D2_Vector point_;
};

// One kick that makes the ball come to rest at the target.
class Act_Single_Put_To : public Soccer_Behaviour<Act_Single_Put_To> {
public:
    static constexpr const char* action_name = "Act_Single_Put_To";

    Act_Single_Put_To(const Field_Recog_Interface& fri, const D2_Vector& target);
    Soccer_Command get_command() override;

private:
    D2_Vector target_;
};

// Kicks against the ball's velocity until it is no faster than the threshold (or out of reach).
class Act_Stop_Ball : public Soccer_Behaviour<Act_Stop_Ball> {
public:
    static constexpr const char* action_name = "Act_Stop_Ball";

    // The threshold is taken as its absolute value.
    Act_Stop_Ball(const Field_Recog_Interface& fri, double speed_threshold);
    bool finished() override;
    Soccer_Command get_command() override;

private:
    double threshold_;
};
