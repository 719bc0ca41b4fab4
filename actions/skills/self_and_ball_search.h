// Finding oneself and the ball: Act_Guarantee_Self_Position turns until the agent's position and
// body direction are determined; Act_Find_Ball looks where the ball was, sweeps to both sides,
// looks at the centre and then keeps turning until the ball is located.
#pragma once

#include "actions/command_queue.h"
#include "actions/soccer_action.h"
#include "generic_library/angle.h"

class Field_Recog_Interface;

class Act_Guarantee_Self_Position : public Soccer_Behaviour<Act_Guarantee_Self_Position> {
public:
    static constexpr const char* action_name = "Act_Guarantee_Self_Position";

    explicit Act_Guarantee_Self_Position(const Field_Recog_Interface& fri);
    // The position is determined and the body direction known.
    bool finished() override;
    // Turn moments 180°, 90°, -180°, -90°, one per cycle, then 45° every cycle.
    Soccer_Command get_command() override;

private:
    Command_Queue scan_queue_;
};

// One cycle of a ball search, for the skills made anew every cycle that find the ball out of
// sight: the head brought in line with the body and the body turned by `turn` (35° by default, a
// narrow view's cone less a margin, so that the sights overlap).
Soccer_Command ball_search_step(const Field_Recog_Interface& fri, const Angle& turn = Degree(35.0));

class Act_Find_Ball : public Soccer_Behaviour<Act_Find_Ball> {
public:
    static constexpr const char* action_name = "Act_Find_Ball";
    // Turns after the planned search: 35° for this many cycles less one, then the count in degrees.
    static constexpr int steady_turn_cycles = 15;

    // since: the ball must have been seen at or after this cycle (0: located at all).
    Act_Find_Ball(const Field_Recog_Interface& fri, int since);
    bool finished() override;
    Soccer_Command get_command() override;

private:
    Command_Queue queue_;
    bool initialised_ = false;
    int since_;
    int extra_turns_ = 0;
};
