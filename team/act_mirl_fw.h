// Act_Mirl_Fw: the forward, a top-level behaviour the player can run instead of the midfielder
// (the drill program runs it; the player's normal run does not). It waits a few metres behind the
// opponents' offside line, goes for the ball when no teammate is sooner, and with the ball shoots,
// crosses, puts the ball out to the wing, passes, dribbles towards the goal or keeps the ball. A
// neck turn between the ball and the look-around directions goes with every body command. It never
// finishes.
#pragma once

#include "actions/command_queue.h"
#include "actions/soccer_action.h"
#include "generic_library/d2_vector.h"
#include "team/team_predicates.h"

class Act_Mirl_Fw : public Soccer_Behaviour<Act_Mirl_Fw> {
public:
    static constexpr const char* action_name = "Act_Mirl_Fw";

    // role: the forward's own role index (line_play::forward_role).
    Act_Mirl_Fw(const Field_Recog_Interface& fri, int role);
    Act_Mirl_Fw(const Act_Mirl_Fw& other) = default;

    Soccer_Command action() override;
    bool finished() override { return false; }
    Soccer_Command get_command() override;
    // Attaches this cycle's neck turn to the body command c.
    virtual Soccer_Command attach_neck(const Soccer_Command& c);

    int role() const { return role_; }
    const D2_Vector& my_base_position() const { return my_base_position_; }
    int side() const { return side_; }
    // Where the forward waits when it has nothing better to do (line_play::forward_positioning_point).
    D2_Vector positioning_point() const;

    // The plans, for tests that look at what a decision left behind.
    Command_Queue& kick_condition_q() { return kick_condition_q_; }
    Command_Queue& search_q() { return search_q_; }
    Command_Queue& move_q() { return move_q_; }

private:
    // Returns true with *out set when a with-ball step produced the command; false: give up.
    bool with_ball(Soccer_Command* out);
    bool kick(Soccer_Action* a, Soccer_Command* out);

    Condition_Queue kick_condition_q_;
    Command_Queue search_q_;
    Command_Queue move_q_;
    int role_;
    D2_Vector my_base_position_;
    int side_;
    Pass_Ratio_Check pass_ratio_check_{0};
    Command_Queue neck_q_;
};
