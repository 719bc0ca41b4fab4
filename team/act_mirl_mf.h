// Act_Mirl_Mf: the team behaviour every player runs, whatever its role. Each cycle one ordered
// decision — set plays, localisation, the ball at the feet (shot, pass chain, pass into space,
// dribbles, regional passes, through pass, clearance, keeping) or not (stamina, going for the ball,
// positioning, looking around) — then a neck turn attached to the chosen body command. Plans run
// on over several cycles in its queues. It never finishes.
#pragma once

#include "actions/command_queue.h"
#include "actions/soccer_action.h"
#include "generic_library/d2_vector.h"
#include "team/mirl_formation.h"
#include "team/pass_safety.h"
#include "team/set_play_taker.h"
#include "team/team_defence.h"
#include "team/team_predicates.h"
#include "world_model/s_time.h"

class Conservative_Pass_Cource_Table;

class Act_Mirl_Mf : public Soccer_Behaviour<Act_Mirl_Mf> {
public:
    static constexpr const char* action_name = "Act_Mirl_Mf";

    Act_Mirl_Mf(const Field_Recog_Interface& fri, int role);
    Act_Mirl_Mf(const Act_Mirl_Mf& other);

    Soccer_Command action() override;
    bool finished() override { return false; }
    // The decision of the cycle, made safe for a set play we took (Set_Play_Taker::guard).
    Soccer_Command get_command() override;
    // Attaches this cycle's neck turn to the body command c.
    virtual Soccer_Command attach_neck(const Soccer_Command& c);

    int role() const { return role_; }
    int role_type() const { return role_type_; }
    const D2_Vector& my_base_position() const { return my_base_position_; }
    int role_side() const { return mirl_formation::role_side(role_); }
    D2_Vector positioning_point() const;
    double positioning_dash_power() const;

    // The dash power of a run to a ball a rival reaches first: falls with stamina,
    // max_power × 0.367 × e^(stamina / stamina_max), at most max_power (just under it at full
    // stamina, 37 % of it with none).
    static double reduced_dash_power(double stamina);
    // The step of the quickest rival (opponent or unknown player), -1 when neither can reach the
    // ball.
    static long rival_step(long opponent, long unknown);

    // A team-mate to pass a set play's ball to when no team-mate stands 5 m ahead: seen within the
    // last five cycles, 5 to 30 m from the ball, not offside, no opponent within 3 m of him; the
    // furthest up of them. -1 when there is none.
    static int set_play_pass_target(const Field_Recog_Interface& fri);

    const Set_Play_Taker& taker() const { return taker_; }

    // The team's defence (shape, marking, blocking) while the ball is in our half; on by default.
    void set_defence(bool on) { defence_ = on; }
    bool defence() const { return defence_; }
    // The least chance of reaching the ball for which the defence tackles.
    void set_tackle_threshold(double p) { tackle_threshold_ = p; }

    // Passes only when they arrive, the ball kept or cleared when none does, shots only past the
    // goalkeeper and defenders (pass_safety); on by default.
    void set_safe_pass(bool on) { safe_pass_ = on; }
    bool safe_pass() const { return safe_pass_; }
    const pass_safety::Settings& safety() const { return safety_; }
    void set_safety(const pass_safety::Settings& s) { safety_ = s; }

    // While our team has the ball, the team-mates nearest its holder move to where a pass to them
    // is safe (support_runs); off by default (against a strong team it cost goals: see the team
    // page).
    void set_support(bool on) { support_ = on; }
    bool support() const { return support_; }

    bool through_pass_time() const { return through_pass_time_; }
    void set_through_pass_time(bool t) { through_pass_time_ = t; }

    // The plans, for tests that look at what a decision left behind.
    Command_Queue& kick_condition_q() { return kick_condition_q_; }
    Command_Queue& safe_dribble_q() { return safe_dribble_q_; }
    Command_Queue& forwardspace_dribble_q() { return forwardspace_dribble_q_; }
    Command_Queue& move_q() { return move_q_; }
    Command_Queue& set_play_q() { return set_play_q_; }
    Command_Queue& search_q() { return search_q_; }

private:
    Soccer_Command decide();
    // Returns true with *out set when a decision step produced the command.
    bool take_set_play(int mode, Soccer_Command* out);
    bool set_play(Conservative_Pass_Cource_Table& table, const D2_Vector& p, Soccer_Command* out);
    bool with_ball(Conservative_Pass_Cource_Table& table, Soccer_Command* out);
    Soccer_Command without_ball(const D2_Vector& p);

    bool kick(Soccer_Action* a, Soccer_Command* out);
    bool kick(const ref_count_ptr<Soccer_Action>& a, Soccer_Command* out);
    bool pass_in_region(int mode, bool ahead, Soccer_Command* out);
    bool keep_ball(Soccer_Command* out);
    bool through_pass(Soccer_Command* out);
    bool space_pass(Soccer_Command* out);
    bool start_dribble(Command_Queue& q, const D2_Vector& target, bool annotate, Soccer_Command* out);
    // With the pass safety on: the shot that beats the goalkeeper and the defenders.
    bool safe_shot(Soccer_Command* out);
    // The judged kick of a pass option.
    bool play_pass(const pass_safety::Pass_Option& o, Soccer_Command* out);
    // The default kick towards q (a put that brings the ball to rest there when `put`); with the
    // pass safety on, played only when a team-mate gets to it first, else no_pass.
    bool default_kick(const D2_Vector& q, bool put, Soccer_Command* out);
    // No pass in the plan arrives: the best safe pass that does not go back (none back in our
    // third, at most 8 m elsewhere); else in our third the clearance up the touch line; else a
    // dribble into free space; else the ball kept from the opponents.
    bool no_pass(Soccer_Command* out);

    Condition_Queue kick_condition_q_;
    Command_Queue search_q_;
    Command_Queue set_play_q_;
    Condition_Queue safe_dribble_q_;
    Condition_Queue forwardspace_dribble_q_;
    Command_Queue move_q_;
    int role_;
    D2_Vector my_base_position_;
    Pass_Ratio_Check pass_ratio_check_{0};
    NotDanger not_danger_;
    ForwardSpace forward_space_{1};
    ThroughPass through_pass_;
    PassSpace pass_space_;
    int role_type_;
    S_Time goal_check_time_{-1, 0};
    S_Time ball_check_time_{-1, 0};
    S_Time center_check_time_{-1, 0};
    bool through_pass_time_ = false;
    bool defence_ = true;
    double tackle_threshold_ = defence::tackle_threshold;
    bool safe_pass_ = true;
    bool support_ = false;
    pass_safety::Settings safety_;
    Command_Queue neck_q_;
    Set_Play_Taker taker_;
};
