// Act_Mirl_Df: the defender, a top-level behaviour the player can run instead of the midfielder
// (the drill program runs it; the player's normal run does not). It stands between the ball and
// our goal at a depth set by the ball's x, runs there at a power set by where the ball is, goes
// for the ball when no teammate is sooner, and with the ball shoots when close to the goal, else
// passes by region or clears up the field. A neck turn between the ball and the look-around
// directions goes with every body command. It never finishes.
#pragma once

#include "actions/command_queue.h"
#include "actions/soccer_action.h"
#include "generic_library/d2_vector.h"
#include "team/team_predicates.h"

class Act_Mirl_Df : public Soccer_Behaviour<Act_Mirl_Df> {
public:
    static constexpr const char* action_name = "Act_Mirl_Df";

    // role: the defender's own role index (line_play::defender_role).
    Act_Mirl_Df(const Field_Recog_Interface& fri, int role);
    Act_Mirl_Df(const Act_Mirl_Df& other) = default;

    Soccer_Command action() override;
    bool finished() override { return false; }
    Soccer_Command get_command() override;
    // Attaches this cycle's neck turn to the body command c.
    virtual Soccer_Command attach_neck(const Soccer_Command& c);

    int role() const { return role_; }
    const D2_Vector& my_base_position() const { return my_base_position_; }
    int side() const { return side_; }
    // Where the defender stands (line_play::defender_positioning_point) and how hard it runs there.
    D2_Vector positioning_point() const;
    double positioning_dash_power() const;

    // The plans, for tests that look at what a decision left behind.
    Command_Queue& kick_condition_q() { return kick_condition_q_; }
    Command_Queue& search_q() { return search_q_; }
    Command_Queue& move_q() { return move_q_; }

protected:
    // The kick that clears the ball towards the point when no pass is found.
    virtual Soccer_Action* clearance(const D2_Vector& to) const;

private:
    // Returns true with *out set when a with-ball step produced the command; false: give up.
    bool with_ball(Soccer_Command* out);
    bool kick(Soccer_Action* a, Soccer_Command* out);
    bool pass_in_region(int mode, Soccer_Command* out);

    Condition_Queue kick_condition_q_;
    Command_Queue search_q_;
    Command_Queue move_q_;
    int role_;
    D2_Vector my_base_position_;
    int side_;
    Pass_Ratio_Check pass_ratio_check_{0};
    Command_Queue neck_q_;
};
