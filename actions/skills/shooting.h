// Shooting at the opponents' goal: how open the goal is from the ball (the free angle of the shot
// line to a point on the goal line, the best of three fixed targets), the direction to shoot in,
// and the shooting skills.
#pragma once

#include <array>

#include "actions/command_queue.h"
#include "actions/soccer_action.h"
#include "generic_library/angle.h"
#include "generic_library/d2_vector.h"
#include "soccer_basic_lib/player_body.h"

class Field_Recog_Interface;

namespace shooting {

// The goal centre, then 1.5 m inside the left post, then 1.5 m inside the right post.
std::array<D2_Vector, 3> shoot_targets();

}  // namespace shooting

// The free room of the agent's shot line from the ball to the target, counting every opponent or
// player of unknown side whose coordinate accuracy is at least `accuracy` (a goalkeeper that can
// catch closes it by the reach of his catch, others by their kickable distance, each of his body),
// less the spread of the agent's kicks (Course_Free_Angle::kick_spread); 360° when nobody counts.
Angle course_free_angle(const Field_Recog_Interface& fri, const D2_Vector& target, int accuracy);
// The same shot line started at `from` instead of the ball, kicked by a player of body `kicker` (a
// teammate that would shoot).
Angle course_free_angle(const Field_Recog_Interface& fri, const D2_Vector& from, const D2_Vector& target,
                        int accuracy, const Player_Body& kicker);
// The largest free angle over the three shoot targets, of the agent's shot from the ball or of a
// kicker's from `from`.
Angle shoot_free_angle(const Field_Recog_Interface& fri, int accuracy);
Angle shoot_free_angle(const Field_Recog_Interface& fri, const D2_Vector& from, int accuracy,
                       const Player_Body& kicker);
// The chosen shoot target: the centre when it is open by 60° or more or the most open, else the
// more open side (a tie goes to the right post, y < 0).
D2_Vector shoot_target(const Field_Recog_Interface& fri, int accuracy);
// The absolute direction from the ball to the chosen target.
Angle shoot_direction(const Field_Recog_Interface& fri, int accuracy);

// The shot: aims at the chosen target counting opponents seen within the last 40 cycles, stops the
// ball first when its own motion would turn a full-power kick off the aim by 5° or more, then kicks
// at full power once (when that is faster than 2.0) or by the two-step hard kick. Planned in the
// first cycle it is asked for a command; finished when the plan is spent or the ball is out of
// kickable reach.
class Act_Shoot : public Soccer_Behaviour<Act_Shoot> {
public:
    static constexpr const char* action_name = "Act_Shoot";
    static constexpr int aim_accuracy = -40;

    explicit Act_Shoot(const Field_Recog_Interface& fri) : Soccer_Behaviour(fri) {}
    bool finished() override;
    Soccer_Command get_command() override;

private:
    bool started_ = false;
    Command_Queue queue_;
};

// The same shot aimed with opponents seen within the last 20 cycles only.
class Act_Select_Shoot : public Soccer_Behaviour<Act_Select_Shoot> {
public:
    static constexpr const char* action_name = "Act_Select_Shoot";
    static constexpr int aim_accuracy = -20;

    explicit Act_Select_Shoot(const Field_Recog_Interface& fri) : Soccer_Behaviour(fri) {}
    bool finished() override;
    Soccer_Command get_command() override;

private:
    bool started_ = false;
    Command_Queue queue_;
};

// One full-power kick at a fixed point of the goal line, without aiming.
class Act_My_Shoot : public Soccer_Behaviour<Act_My_Shoot> {
public:
    static constexpr const char* action_name = "Act_My_Shoot";

    explicit Act_My_Shoot(const Field_Recog_Interface& fri, double y = 0.0);
    bool finished() override;
    Soccer_Command get_command() override;

private:
    Command_Queue queue_;
};
