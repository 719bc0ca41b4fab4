#include "team/act_mirl_mf.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <ostream>

#include "actions/skills/interception.h"
#include "actions/skills/kicks.h"
#include "actions/skills/moving.h"
#include "actions/skills/multi_step_kicks.h"
#include "actions/skills/neck.h"
#include "actions/skills/passing.h"
#include "actions/skills/reception.h"
#include "actions/skills/searching.h"
#include "actions/skills/self_and_ball_search.h"
#include "actions/skills/shooting.h"
#include "actions/skills/turning.h"
#include "generic_library/debug_stream.h"
#include "soccer_basic_lib/play_mode.h"
#include "soccer_basic_lib/sensor_info.h"
#include "soccer_basic_lib/sserver_param.h"
#include "team/act_my_dribble.h"
#include "team/pass_cource_table.h"
#include "team/pass_geometry.h"
#include "team/pass_safety.h"
#include "team/stamina_budget.h"
#include "team/support_runs.h"
#include "team/team_defence.h"
#include "team/team_play_steps.h"
#include "world_model/field_recog_interface.h"

namespace {

using team_play::push_and_use;
using team_play::turn_30;
using team_play::use;

D2_Vector xy(double x, double y) { return D2_Vector(D2_Vector::XY, x, y); }

// The value (pass_safety::pass_value) from which a free player passes rather than dribbles.
constexpr double free_pass_value = 15.0;

// The default facing tolerance of the turning skills.
const Degree face_tolerance(1.5);
// A defender on its point turns to the ball when its body is further off than this.
const Degree defence_face_tolerance(20.0);

// The stored cycle lies more than five cycles before now.
bool older_than_5(const S_Time& t, const S_Time& now) { return t.cycle < now.cycle - 5; }

std::ostream& dout() { return debug_stream(); }

// A fair coin from one draw of the process-wide generator.
bool coin_odd() { return (random() & 1) != 0; }

bool is_our_set_play_or_play_on(Play_Mode m)
{
    return m == Play_On_Mode || is_our_set_play(m);
}

}  // namespace

Act_Mirl_Mf::Act_Mirl_Mf(const Field_Recog_Interface& fri, int role)
    : Soccer_Behaviour(fri),
      kick_condition_q_(fri, ref_count_ptr<Field_Predicate>(new BallKickable)),
      safe_dribble_q_(fri, ref_count_ptr<Field_Predicate>(new NotDanger)),
      forwardspace_dribble_q_(fri, ref_count_ptr<Field_Predicate>(new ForwardSpace(0))),
      role_(role),
      my_base_position_(mirl_formation::role(role).base_position),
      role_type_(mirl_formation::role(role).role_type)
{
}

Act_Mirl_Mf::Act_Mirl_Mf(const Act_Mirl_Mf& other) = default;

D2_Vector Act_Mirl_Mf::positioning_point() const
{
    return mirl_formation::positioning_point(my_base_position_, role_type_, mirl_formation::positioning_input(world()));
}

double Act_Mirl_Mf::positioning_dash_power() const
{
    return mirl_formation::positioning_dash_power(role_type_, mirl_formation::positioning_input(world()));
}

double Act_Mirl_Mf::reduced_dash_power(double stamina)
{
    const double max_power = SServer_Param::max_power();
    const double full = std::max(SServer_Param::stamina_max(), 1.0);
    const double p = max_power * 0.367 * std::exp(std::clamp(stamina, 0.0, full) / full);
    return std::min(p, max_power);
}

long Act_Mirl_Mf::rival_step(long opponent, long unknown) { return team_play::sooner_step(opponent, unknown); }

Soccer_Command Act_Mirl_Mf::action()
{
    dout() << "Act_Mirl_Mf::action()" << std::endl;
    return attach_neck(get_command());
}

Soccer_Command Act_Mirl_Mf::get_command()
{
    const Field_Recog_Interface& fri = world();
    const bool was_taken = taker_.phase() == Set_Play_Taker::Phase::Taken;
    taker_.observe(fri);
    if (!was_taken && taker_.phase() == Set_Play_Taker::Phase::Taken) {
        // The set play's ball has left the feet: whatever run was planned, the ball is not chased.
        move_q_.clear();
        kick_condition_q_.clear();
    }
    return stamina_budget::hold_reserve(fri, taker_.guard(fri, decide()));
}

Soccer_Command Act_Mirl_Mf::decide()
{
    const Field_Recog_Interface& fri = world();
    const D2_Vector p = positioning_point();
    const S_Time now = fri.time();
    if (now.cycle % 100 == 0) {
        through_pass_time_ = random() % 3 != 0;
    }
    Conservative_Pass_Cource_Table table;
    const Play_Mode mode = fri.play_mode().play_mode();
    const Located_Vector self = fri.self().coordinate();
    const Located_Vector ball = fri.ball().coordinate();
    Soccer_Command c;

    // Before kick-off: stand on the base position.
    if (mode == Before_Kick_Off_Mode) {
        return team_play::before_kick_off(fri, my_base_position_);
    }

    // A search under way keeps priority over every plan.
    if (search_q_.not_empty()) {
        move_q_.clear();
        safe_dribble_q_.clear();
        forwardspace_dribble_q_.clear();
        kick_condition_q_.clear();
        return search_q_.get_command();
    }
    if (ball.accuracy < -10 && push_and_use(search_q_, new Act_Find_Ball(fri, 0), &c)) {
        return c;
    }
    if (self.accuracy < -5 && push_and_use(search_q_, new Act_Guarantee_Self_Position(fri), &c)) {
        return c;
    }

    // The other side's restarts and the stoppages: take up the positioning point (the defence's
    // in our half).
    if (!is_our_set_play_or_play_on(mode)) {
        const defence::Order order = defence_ ? defence::order_for(fri, role_, p) : defence::Order();
        const D2_Vector to = order.task == defence::Task::None ? p : order.point;
        const double power = order.urgent ? std::sqrt(stamina_budget::power_factor(fri)) * SServer_Param::max_power() : 40.0;
        if (push_and_use(move_q_, new Act_Go_To_Point(fri, to, 1.0, false, power), &c)) {
            return c;
        }
        return turn_30();
    }

    if (set_play(table, p, &c)) {
        return c;
    }
    set_play_q_.clear();

    if (taker_.hands_off()) {
        // Our set play's taker keeps off the ball until another player has touched it.
        kick_condition_q_.clear();
        return without_ball(p);
    }
    if (kick_condition_q_.not_empty()) {
        dout() << "Kick Queue not empty!!" << std::endl;
        move_q_.clear();
        safe_dribble_q_.clear();
        forwardspace_dribble_q_.clear();
        return kick_condition_q_.get_command();
    }

    if ((static_cast<const D2_Vector&>(ball) - self).r() < world().self().kickable_distance() && with_ball(table, &c)) {
        return c;
    }
    return without_ball(p);
}

bool Act_Mirl_Mf::set_play(Conservative_Pass_Cource_Table&, const D2_Vector& p, Soccer_Command* out)
{
    const Field_Recog_Interface& fri = world();
    const Play_Mode mode = fri.play_mode().play_mode();
    const D2_Vector self = fri.self().coordinate();
    const D2_Vector ball = fri.ball().coordinate();
    const bool at_ball = (ball - self).r() < world().self().body().kickable_distance() - 0.1;

    // The kicks of a set play we take go on into play_on (the first kick ends the mode) while the
    // ball stays at the feet: one compound kick.
    if (taker_.phase() == Set_Play_Taker::Phase::Taking && !taker_.dashed() && use(set_play_q_, out)) {
        return true;
    }
    if (!Set_Play_Taker::our_set_play(mode) || taker_.hands_off()) {
        return false;
    }

    if (use(set_play_q_, out)) {
        return true;
    }
    // Our free kick after our goalkeeper's catch: the others move up to receive it; the one holding
    // the ball takes it.
    if (mode == Our_Free_Kick_Mode && team_play::referee_kind_is(fri, Referee_Info::Goalie_Catch_Ball) && !at_ball) {
        double x = p.x() + 12.0;
        if (x < -25.0) {
            x = -22.5;
        }
        if (push_and_use(move_q_, new Act_Go_To_Point(fri, xy(x, p.y()), 1.0, false, 40.0), out)) {
            return true;
        }
        *out = turn_30();
        return true;
    }
    if (!at_ball) {
        // The first of the team to the ball takes the set play. The goal kick's ball lies far from
        // everyone at our goal: run there at full power; a kick-in or a free kick after an offside
        // is walked to; the others at a trot.
        if (!team_play::first_of_team(fri)) {
            return false;
        }
        const bool walk = mode == Our_Kick_In_Mode ||
                          (mode == Our_Free_Kick_Mode && team_play::referee_kind_is(fri, Referee_Info::Offside));
        const double power = mode == Our_Goal_Kick_Mode ? SServer_Param::max_power() : walk ? 30.0 : 60.0;
        const double near_ball = world().self().body().kickable_distance() - 0.1;
        return push_and_use(set_play_q_, new Act_Go_To_Point(fri, ball, near_ball, false, power), out);
    }
    return take_set_play(mode, out);
}

int Act_Mirl_Mf::set_play_pass_target(const Field_Recog_Interface& fri)
{
    const D2_Vector ball = fri.ball().coordinate();
    int best = -1;
    double best_x = -1.0e9;
    for (int n = 1; n <= MAX_PLAYER; ++n) {
        const Player_Reference& mate = fri.teammate(n);
        if (!mate.valid() || mate.is_self()) {
            continue;
        }
        const Located_Vector at = mate.coordinate();
        if (!at.known() || at.accuracy < -5) {
            continue;
        }
        const double d = (static_cast<const D2_Vector&>(at) - ball).r();
        if (d < 5.0 || d > 30.0 || fri.in_offside_area(at)) {
            continue;
        }
        bool marked = false;
        for (int m = 1; m <= MAX_PLAYER && !marked; ++m) {
            const Player_Reference& opp = fri.opponent(m);
            const Located_Vector o = opp.coordinate();
            marked = opp.valid() && o.known() && o.accuracy >= -5 && (static_cast<const D2_Vector&>(o) - at).r() < 3.0;
        }
        if (!marked && at.x() > best_x) {
            best = n;
            best_x = at.x();
        }
    }
    return best;
}

bool Act_Mirl_Mf::take_set_play(int mode, Soccer_Command* out)
{
    const Field_Recog_Interface& fri = world();
    const D2_Vector ball = fri.ball().coordinate();

    // A pass: to a team-mate at least 5 m ahead, else to the furthest up free team-mate in reach.
    pass_ratio_check_.set_mode(3);
    int n = pass_ratio_check_.target(fri);
    if (n == -1) {
        n = set_play_pass_target(fri);
    }
    if (n != -1) {
        set_play_q_.push(new Act_My_Pass(fri, n));
        dout() << "Pass kick_condition_q.push True!" << std::endl;
        if (use(set_play_q_, out)) {
            fri.set_target_teammate(n);
            return true;
        }
    }
    // The kick-off is passed: look around for a team-mate for a while before kicking it away.
    const long waited = fri.time().cycle - fri.snapshot()->game_state.play_mode_time;
    if (mode == Our_Kick_Off_Mode && waited < 30) {
        *out = turn_30();
        return true;
    }
    // Otherwise kicked away in one compound kick, out of reach of the players around.
    const double side = ball.y() < 0.0 ? -1.0 : 1.0;
    if (mode == Our_Kick_In_Mode) {
        return push_and_use(set_play_q_,
                            new Act_Single_Put_To(fri, xy(ball.x() + 5.0, side * SServer_Param::pitch_half_width() * 0.8)),
                            out);
    }
    if (mode == Our_Corner_Kick_Mode) {
        // A cross that comes to rest in front of the goal.
        return push_and_use(set_play_q_, new Act_Single_Put_To(fri, xy(41.0, side * 6.0)), out);
    }
    if (mode == Our_Goal_Kick_Mode) {
        // Out of the penalty area and far up the wing, as a pressed player clears.
        return push_and_use(set_play_q_, new Act_Hard_Kick_To(fri, xy(35.0, 30.0 * side)), out);
    }
    return push_and_use(set_play_q_, new Act_Hard_Kick_To(fri, xy(std::min(ball.x() + 30.0, 40.0), 25.0 * side)),
                        out);
}

bool Act_Mirl_Mf::kick(Soccer_Action* a, Soccer_Command* out) { return push_and_use(kick_condition_q_, a, out); }

bool Act_Mirl_Mf::kick(const ref_count_ptr<Soccer_Action>& a, Soccer_Command* out)
{
    kick_condition_q_.push(a);
    return use(kick_condition_q_, out);
}

bool Act_Mirl_Mf::pass_in_region(int mode, bool ahead, Soccer_Command* out)
{
    const Field_Recog_Interface& fri = world();
    if (!safe_pass_) {
        return team_play::pass_in_region(fri, pass_ratio_check_, kick_condition_q_, mode, ahead, out);
    }
    // The safe pass of most value to a team-mate in the region (further up than the ball with
    // `ahead`).
    const double ball_x = fri.ball().coordinate().x();
    const auto in_region = [&fri, mode, ahead, ball_x](int, const D2_Vector& at) {
        return region_filter(fri, mode, at) && (!ahead || at.x() > ball_x);
    };
    const std::optional<pass_safety::Pass_Option> o = pass_safety::best_pass(fri, safety_, in_region);
    return o && play_pass(*o, out);
}

bool Act_Mirl_Mf::keep_ball(Soccer_Command* out)
{
    const Field_Recog_Interface& fri = world();
    kick_condition_q_.push(new Time_Limit_Queue(fri, 2, new Act_My_Keep_Ball(fri, Degree(0.0))));
    kick_condition_q_.push(new Act_Stop_Ball(fri, 0.01));
    return use(kick_condition_q_, out);
}

bool Act_Mirl_Mf::through_pass(Soccer_Command* out)
{
    const Field_Recog_Interface& fri = world();
    if (!through_pass_time_) {
        return false;
    }
    dout() << "Through_Pass_Time is True" << std::endl;
    if (!through_pass_(fri)) {
        return false;
    }
    const D2_Vector q = through_pass_.kick_point(fri);
    if (safe_pass_) {
        const std::optional<pass_safety::Pass_Option> o = pass_safety::judge_kick_to(fri, q, safety_);
        if (!o) {
            dout() << "Through Pass not safe" << std::endl;
            return false;
        }
        fri.set_comment("Through Pass");
        return play_pass(*o, out);
    }
    kick_condition_q_.push(new Act_Hard_Kick_To(fri, q));
    if (!kick_condition_q_.not_empty()) {
        return false;
    }
    fri.set_target_point(q);
    fri.set_comment("Through Pass");
    dout() << "Through Pass Enable" << std::endl << "Kick Point " << q << std::endl;
    *out = kick_condition_q_.get_command();
    return true;
}

bool Act_Mirl_Mf::space_pass(Soccer_Command* out)
{
    const Field_Recog_Interface& fri = world();
    if (!pass_space_(fri)) {
        return false;
    }
    dout() << "Pass_Space Start!" << std::endl;
    pass_space_.set_mode(0);
    const D2_Vector q = pass_space_.kick_point(fri);
    if (safe_pass_) {
        const std::optional<pass_safety::Pass_Option> o = pass_safety::judge_kick_to(fri, q, safety_);
        if (!o) {
            dout() << "Pass Space not safe" << std::endl;
            return false;
        }
        fri.set_comment("Space Pass Angle");
        return play_pass(*o, out);
    }
    kick_condition_q_.push(new Act_Single_Hard_Kick_To(fri, q));
    if (!kick_condition_q_.not_empty()) {
        return false;
    }
    dout() << "Pass Space Enable" << std::endl << "Kick Point " << q << std::endl;
    fri.set_target_point(q);
    fri.set_comment("Space Pass Angle");
    *out = kick_condition_q_.get_command();
    return true;
}

bool Act_Mirl_Mf::start_dribble(Command_Queue& q, const D2_Vector& target, bool annotate, Soccer_Command* out)
{
    const Field_Recog_Interface& fri = world();
    q.push(new Act_My_Dribble(fri, target, 1.0, 3));
    if (!q.not_empty()) {
        return false;
    }
    dout() << (&q == &forwardspace_dribble_q_ ? "Dribble forwardspace_dribble_q.push True!"
                                               : "Dribble safe_dribble_q.push True!")
           << std::endl;
    if (annotate) {
        fri.set_target_point(target);
    }
    kick_condition_q_.clear();
    move_q_.clear();
    if (&q == &forwardspace_dribble_q_) {
        safe_dribble_q_.clear();
    } else if (!annotate) {
        forwardspace_dribble_q_.clear();
    }
    *out = q.get_command();
    return true;
}

bool Act_Mirl_Mf::safe_shot(Soccer_Command* out)
{
    const Field_Recog_Interface& fri = world();
    const std::optional<pass_safety::Shot_Option> shot = pass_safety::best_shot(fri, safety_);
    if (!shot) {
        return false;
    }
    dout() << "Safe Shoot " << shot->kick.aim << std::endl;
    fri.set_target_point(shot->kick.aim);
    return kick(pass_safety::kick_action(fri, shot->kick), out);
}

bool Act_Mirl_Mf::play_pass(const pass_safety::Pass_Option& o, Soccer_Command* out)
{
    const Field_Recog_Interface& fri = world();
    dout() << "Safe Pass to " << o.receiver << " at " << o.kick.aim << " received at cycle " << o.verdict.receiver
           << ", lead " << o.verdict.lead() << std::endl;
    if (o.receiver > 0) {
        fri.set_target_teammate(o.receiver);
    }
    fri.set_target_point(o.kick.aim);
    return kick(pass_safety::kick_action(fri, o.kick), out);
}

bool Act_Mirl_Mf::default_kick(const D2_Vector& q, bool put, Soccer_Command* out)
{
    const Field_Recog_Interface& fri = world();
    if (!safe_pass_) {
        if (put) {
            return kick(new Act_Single_Put_To(fri, q), out);
        }
        return kick(new Act_Hard_Kick_To(fri, q), out);
    }
    if (const std::optional<pass_safety::Pass_Option> o = pass_safety::judge_kick_to(fri, q, safety_)) {
        return play_pass(*o, out);
    }
    return no_pass(out);
}

bool Act_Mirl_Mf::no_pass(Soccer_Command* out)
{
    const Field_Recog_Interface& fri = world();
    const D2_Vector ball = fri.ball().coordinate();
    const double third = SServer_Param::pitch_half_length() / 3.0;
    const bool own_third = ball.x() < -third;
    // A pass back keeps the ball but gives up the ground: none at all in our third, a short way
    // elsewhere.
    const double least_x = ball.x() - (own_third ? 0.0 : 8.0);
    const auto not_back = [least_x](int, const D2_Vector& at) { return at.x() >= least_x; };
    if (const std::optional<pass_safety::Pass_Option> o = pass_safety::best_pass(fri, safety_, not_back)) {
        return play_pass(*o, out);
    }
    const auto clear = [&]() {
        const D2_Vector q = pass_safety::clearance_point(fri, safety_);
        dout() << "No Pass: Clear " << q << std::endl;
        fri.set_target_point(q);
        return kick(new Act_Hard_Kick_To(fri, q), out);
    };
    if (own_third) {
        return clear();
    }
    if (const std::optional<D2_Vector> free = pass_safety::free_dribble_point(fri)) {
        dout() << "No Pass: Dribble " << *free << std::endl;
        fri.set_target_point(*free);
        return kick(new Act_My_Dribble(fri, *free, 1.0, 3), out);
    }
    // Hemmed in: the ball is kept from the opponents.
    dout() << "No Pass: Keep" << std::endl;
    return keep_ball(out);
}

bool Act_Mirl_Mf::with_ball(Conservative_Pass_Cource_Table& table, Soccer_Command* out)
{
    const Field_Recog_Interface& fri = world();
    const D2_Vector self = fri.self().coordinate();
    const D2_Vector ball = fri.ball().coordinate();
    const int ours = fri.our_team().score();
    const int theirs = fri.opponent_team().score();

    dout() << " ================ Kickable =============== " << std::endl
           << "Score " << ours << " " << theirs << std::endl;
    const double m = ours - theirs > 3 ? 5.0 : 0.0;
    const D2_Vector goal = xy(SServer_Param::pitch_half_length(), 0.0);
    // The table's first pass, played only when it arrives.
    auto table_pass = [&](Conservative_Pass_Cource_Table& t) {
        const int r = t.choice(fri).second;
        const auto only = [r](int n, const D2_Vector&) { return n == r; };
        const std::optional<pass_safety::Pass_Option> o = pass_safety::best_pass(fri, safety_, only);
        return o && play_pass(*o, out);
    };
    auto chain_shot = [&]() {
        if (table.chain_end(fri).first != Pass_Cource_Table::Shoot) {
            return false;
        }
        if (safe_pass_) {
            // The chain ends in a shot: ours now when it beats the goalkeeper, else the chain's
            // first pass when it arrives.
            if (table.choice(fri).first == Pass_Cource_Table::Shoot) {
                return safe_shot(out);
            }
            return table.choice(fri).first == Pass_Cource_Table::Pass && table_pass(table);
        }
        dout() << "Tambour Pass Module Shoot!!" << std::endl;
        return kick(table.make_action(fri), out);
    };

    // A shot that beats the goalkeeper and the defenders comes first; then the chain that ends in
    // a shot, then the shooting zone.
    if (safe_pass_ && safe_shot(out)) {
        return true;
    }
    if (ball.x() > 20.0 && chain_shot()) {
        return true;
    }
    const double d = (goal - self).r();
    const bool in_zone = (d < m + 20.0 && std::fabs(self.y()) < 12.0) ||
                         (d < m + 25.0 && std::fabs(self.x()) <= 40.0 && std::fabs(self.y()) >= 12.0);
    if (in_zone && !safe_pass_) {
        dout() << "Shoot ----- " << std::endl;
        if (shoot_free_angle(fri, -20).degree() > 15.0 && kick(new Act_Select_Shoot(fri), out)) {
            return true;
        }
        if (chain_shot()) {
            return true;
        }
    }

    // Under pressure near the middle: a pass into space.
    const bool safe = not_danger_(fri);
    if (self.x() > -20.0 && !safe && space_pass(out)) {
        return true;
    }

    // Dribbles under way.
    if (safe_dribble_q_.not_empty()) {
        dout() << "Safe Dribble Queue not empty!!" << std::endl;
        kick_condition_q_.clear();
        forwardspace_dribble_q_.clear();
        move_q_.clear();
        *out = safe_dribble_q_.get_command();
        return true;
    }
    dout() << "Safe Dribble Queue is empty!!" << std::endl;
    if (forwardspace_dribble_q_.not_empty()) {
        dout() << "Forwardspace_Dribble_Queue not empty!!" << std::endl;
        kick_condition_q_.clear();
        safe_dribble_q_.clear();
        move_q_.clear();
        *out = forwardspace_dribble_q_.get_command();
        return true;
    }
    dout() << "Forwardspace_Dribble_Queue is empty!!" << std::endl;

    if (forward_space_.wide() != 0) {
        forward_space_ = ForwardSpace(0);
    }

    const double sy = self.y() < 0.0 ? -1.0 : 1.0;
    const double ty = self.y() >= 0.0 ? -15.0 : 15.0;

    if (!safe) {
        // An opponent is close.
        if (self.x() < 36.0 && forward_space_(fri)) {
            return start_dribble(forwardspace_dribble_q_, xy(38.0, my_base_position_.y()), true, out);
        }
        dout() << " MF Not Safe Dribble and Pass " << std::endl;
        if (self.x() < -30.0 && std::fabs(self.y()) < 15.0) {
            return pass_in_region(7, true, out) || pass_in_region(3, true, out) ||
                   default_kick(xy(35.0, 30.0 * sy), false, out);
        }
        if (self.x() < -20.0) {
            return pass_in_region(3, false, out) || pass_in_region(7, false, out) || through_pass(out) ||
                   default_kick(xy(35.0, 30.0 * sy), false, out);
        }
        const bool z = fri.opponent_team().line_x() < 15.0 && ball.x() > -15.0 && ball.x() < 10.0;
        if (z) {
            if (through_pass(out)) {
                return true;
            }
            return default_kick(xy(40.0, coin_odd() ? 30.0 : -30.0), true, out);
        }
        if (self.x() < 15.0) {
            if (table.chain_end(fri).first == Pass_Cource_Table::Shoot) {
                dout() << "Tambour Pass Module Shoot!!" << std::endl;
                if (safe_pass_) {
                    if (table.choice(fri).first == Pass_Cource_Table::Pass && table_pass(table)) {
                        return true;
                    }
                } else if (table.choice(fri).first != Pass_Cource_Table::Shoot &&
                           kick(table.make_action(fri), out)) {
                    return true;
                }
            }
            if (pass_in_region(3, false, out)) {
                return true;
            }
            if (!safe_pass_ && fri.self().stamina() < 2000.0 && keep_ball(out)) {
                return true;
            }
            if (pass_in_region(7, false, out) || pass_in_region(2, false, out)) {
                return true;
            }
            const D2_Vector q = xy(36.0, coin_odd() ? -20.0 : 20.0);
            dout() << "Default Kick kick_condition_q.push True!" << std::endl;
            return default_kick(q, true, out);
        }
        if (std::fabs(self.y()) > 20.0) {
            if (self.x() > 37.0) {
                dout() << "Pass Center!!" << std::endl;
                if (pass_in_region(1, false, out)) {
                    return true;
                }
            }
            const D2_Vector q = xy(35.5, ty);
            dout() << "Centering Point " << q << std::endl;
            return default_kick(q, false, out);
        }
        if (std::fabs(self.y()) < 12.0) {
            if (self.x() > 36.0) {
                dout() << "Pass Side!!" << std::endl;
                if (pass_in_region(2, false, out)) {
                    return true;
                }
            }
            const D2_Vector q = xy(37.0, ty);
            dout() << "Side Default Kick " << q << std::endl;
            return default_kick(q, false, out);
        }
        const double s = coin_odd() ? -1.0 : 1.0;
        if (pass_in_region(0, false, out)) {
            return true;
        }
        const D2_Vector q = xy(48.0, 30.0 * s);
        if (self.x() > 20.0) {
            dout() << "Default Kick (Put) kick_condition_q.push True!" << std::endl;
            return default_kick(q, true, out);
        }
        dout() << "Default Kick (Hard) kick_condition_q.push True!" << std::endl;
        return default_kick(q, false, out);
    }

    // No opponent close.
    const double body = fri.self().body_direction().degree();
    if (self.x() < 10.0 && (body < -80.0 || body > 80.0) && keep_ball(out)) {
        return true;
    }
    if (self.x() > -20.0 && space_pass(out)) {
        return true;
    }
    if (safe_pass_) {
        // Free: a safe pass that gains clearly more than the dribble would.
        const std::optional<pass_safety::Pass_Option> o = pass_safety::best_pass(fri, safety_);
        if (o && o->value >= free_pass_value && play_pass(*o, out)) {
            return true;
        }
    }
    if (self.x() < 40.0) {
        return start_dribble(safe_dribble_q_, xy(42.0, my_base_position_.y()), false, out);
    }
    if (start_dribble(safe_dribble_q_, xy(44.0, 10.0 * role_side()), true, out)) {
        return true;
    }
    // Already at the dribble's end near the goal: shoot rather than leave the ball lying there.
    dout() << "Shoot at the dribble's end" << std::endl;
    if (safe_pass_) {
        return safe_shot(out) || no_pass(out);
    }
    return kick(new Act_Select_Shoot(fri), out) || keep_ball(out);
}

Soccer_Command Act_Mirl_Mf::without_ball(const D2_Vector& p)
{
    const Field_Recog_Interface& fri = world();
    const D2_Vector self = fri.self().coordinate();
    const D2_Vector ball = fri.ball().coordinate();
    const double stamina = fri.self().stamina();
    Soccer_Command c;

    // A tackle that takes the ball from an opponent comes before any run.
    if (defence_) {
        c = defence::defensive_tackle(fri, tackle_threshold_);
        if (c.kind() == Tackle_Command) {
            dout() << " Defensive tackle" << std::endl;
            move_q_.clear();
            kick_condition_q_.clear();
            return c;
        }
    }
    if (team_play::continue_movement(move_q_, kick_condition_q_, &c)) {
        return c;
    }

    long s = -1;
    long t = -1;
    long o = -1;
    long u = -1;
    fri.ball_access_steps(&s, &t, &o, &u, -1, -50);

    // Stamina: rest unless an attacker near their goal or a holder near ours is needed now.
    if (stamina <= 1400.0) {
        const bool attacker_keeps_on =
            (t == -1 || s <= t) && role_type_ == 0 && self.x() > 32.0 && stamina > 1100.0;
        const bool holder_keeps_on =
            (t == -1 || s <= t + 3) && role_type_ == 3 && self.x() < -25.0 && stamina > 1100.0;
        if (attacker_keeps_on || holder_keeps_on) {
            dout() << "Not Recover Stamina!!" << std::endl;
        } else {
            if (self.x() < ball.x() && ball.x() > 20.0 && team_play::recover_stamina(fri, move_q_, 1700.0, &c)) {
                dout() << "Not Recover Stamina!!" << std::endl;
                return c;
            }
            if (team_play::recover_stamina(fri, move_q_, 1900.0, &c)) {
                dout() << "Not Recover Stamina!!" << std::endl;
                return c;
            }
        }
    }

    // Who goes for the ball. Our set play's taker leaves it to the others until one has touched it.
    // The stamina budget slows the runs where speed does not decide: taking up the position, and a
    // chase for a ball a rival reaches first outside our end (ball.x >= -25), which over the
    // budget is also left to a team-mate who is sooner; a free ball the agent is first to, and the
    // ball near our goal, are run for at full power.
    const double budget = stamina_budget::power_factor(fri);
    const long r = rival_step(o, u);
    const bool mate_sooner = t != -1 && t + 1 < s && (ball.x() >= -32.0 || t + 3 < s);
    // Over its budget, the agent also leaves a ball outside our end to a team-mate a cycle sooner.
    const bool mate_goes = budget < 1.0 && t != -1 && t < s && ball.x() >= -25.0;
    // The blocker leaves the ball to the team-mate who presses it and stands in its way to goal.
    const defence::Order order = defence_ ? defence::order_for(fri, role_, p) : defence::Order();
    const bool blocks = order.task == defence::Task::Block && t != -1 && t <= s;
    if (taker_.taker()) {
        dout() << "Set play taken: hands off the ball" << std::endl;
    } else if (mate_sooner || mate_goes || blocks) {
        dout() << "self_access_step: " << s << std::endl
               << "teammate_access_step: " << t << std::endl
               << "opponent_access_step: " << o << std::endl
               << "unknown_access_step: " << u << std::endl;
    } else {
        dout() << "Get Ball !!! self" << std::endl;
        const D2_Vector g = gettable_point(fri, -1.0, false);
        if (g.x() > self.x() + 15.0 && s > r) {
            dout() << "Get Ball !!! opp" << std::endl << "Not Full Speed Dash !!! " << std::endl;
            if (push_and_use(move_q_, new Act_Go_To_Point(fri, g, 1.0, false, budget * reduced_dash_power(stamina)),
                             &c)) {
                dout() << " Go To Ball " << g << std::endl;
                return c;
            }
        }
        if (budget < 1.0 && r != -1 && s > r && ball.x() >= -25.0 &&
            push_and_use(move_q_, new Act_Go_To_Point(fri, g, 1.0, false, budget * SServer_Param::max_power()), &c)) {
            dout() << " Go To Ball on the stamina budget " << budget << " " << g << std::endl;
            return c;
        }
        if (receivable(fri, -1.0, false, -1)) {
            const D2_Vector rp = receive_point(fri, -1.0, false, -1);
            if ((rp - self).r() > 3.0 && g.x() + 9.0 < rp.x() &&
                push_and_use(move_q_, new Act_Receive_Ball(fri, -1.0, false, -1), &c)) {
                return c;
            }
        }
        if (team_play::go_for_ball(fri, move_q_, &c)) {
            return c;
        }
    }

    // Positioning: the defence's point while the ball is in our half, else the formation's.
    dout() << " ------------- Not Get Ball !!! ----------------- " << std::endl;
    // Our team has the ball: a supporter of its holder takes up its point in a free lane instead.
    const std::optional<support_runs::Support> sp = support_ ? support_runs::own_support(fri, safety_) : std::nullopt;
    if (sp) {
        dout() << " Support " << sp->point << " lead " << sp->lane.lead() << std::endl;
        if (team_play::go_to_point(fri, move_q_, sp->point, budget * positioning_dash_power(), &c)) {
            return c;
        }
    } else if (order.task != defence::Task::None) {
        // An urgent run is slowed less than the positioning by an overspent budget.
        const double power =
            order.urgent ? std::sqrt(budget) * SServer_Param::max_power() : budget * positioning_dash_power();
        dout() << " Defence " << static_cast<int>(order.task) << " " << order.point << std::endl;
        if (team_play::go_to_point(fri, move_q_, order.point, power, &c)) {
            return c;
        }
        // On its point the defender faces the ball: ready to step in, and a tackle pushes the ball
        // along the body, away from our goal.
        if (push_and_use(move_q_, new Act_Face_To_Ball(fri, defence_face_tolerance, Degree(0.0)), &c)) {
            dout() << " Defence: face the ball" << std::endl;
            return c;
        }
    } else if (team_play::go_to_point(fri, move_q_, p, budget * positioning_dash_power(), &c)) {
        dout() << " Go To my_base_position  Posotioning " << p << std::endl;
        return c;
    }

    // On the point: look around.
    const S_Time now = fri.time();
    const bool play_on = fri.play_mode().play_mode() == Play_On_Mode;
    const D2_Vector goal = xy(SServer_Param::pitch_half_length(), 0.0);
    if (play_on && self.x() > 35.0 && std::fabs(self.y()) < 20.0 && older_than_5(goal_check_time_, now)) {
        goal_check_time_ = now;
        if (push_and_use(move_q_, new Act_Face_To(fri, goal, face_tolerance), &c)) {
            dout() << " Check Goal Center " << std::endl;
            return c;
        }
    } else if (play_on && self.x() > 32.0 && std::fabs(self.y()) < 20.0 && ball.x() > 30.0 &&
               older_than_5(ball_check_time_, now)) {
        ball_check_time_ = now;
        const double d = (ball - self).r();
        if (d > 5.0) {
            if (push_and_use(move_q_, new Act_Face_To_Ball(fri, face_tolerance, Degree(0.0)), &c)) {
                dout() << " Check Ball " << std::endl;
                return c;
            }
        } else if (d < 3.0) {
            if (push_and_use(move_q_, new Act_Face_To(fri, goal, face_tolerance), &c)) {
                dout() << " Check Goal Center :: " << std::endl;
                return c;
            }
        } else {
            const Player_Reference keeper = fri.opponent_team().goalie();
            const Located_Vector at = keeper.coordinate();
            const D2_Vector look = keeper.valid() && at.accuracy >= -20 ? static_cast<const D2_Vector&>(at) : xy(50.0, 0.0);
            if (push_and_use(move_q_, new Act_Face_To(fri, look, face_tolerance), &c)) {
                dout() << " Check Goalie :: " << std::endl;
                return c;
            }
        }
    } else if (play_on && self.x() > 30.0 && std::fabs(self.y()) > 20.0 && older_than_5(center_check_time_, now)) {
        center_check_time_ = now;
        const D2_Vector centre = xy(self.x(), 0.0);
        if (push_and_use(move_q_, new Act_Face_To(fri, centre, face_tolerance), &c)) {
            dout() << " Check Center :: " << centre << std::endl;
            return c;
        }
    }
    if (team_play::get_info(fri, move_q_, &c)) {
        dout() << " Get_Info " << std::endl;
        return c;
    }
    return Soccer_Command();
}

Soccer_Command Act_Mirl_Mf::attach_neck(const Soccer_Command& c)
{
    const Field_Recog_Interface& fri = world();
    if (neck_q_.empty()) {
        const S_Time now = fri.time();
        const bool play_on = fri.play_mode().play_mode() == Play_On_Mode;
        const D2_Vector self = fri.self().coordinate();
        const D2_Vector ball = fri.ball().coordinate();
        const D2_Vector goal = xy(SServer_Param::pitch_half_length(), 0.0);
        if (play_on && self.x() > 35.0 && std::fabs(self.y()) < 27.0 && older_than_5(goal_check_time_, now)) {
            goal_check_time_ = now;
            neck_q_.push(new Act_Option_Turn_Neck_Face_To(fri, c, goal));
        } else if (play_on && self.x() > 32.0 && std::fabs(self.y()) < 27.0 && ball.x() > 30.0 &&
                   older_than_5(ball_check_time_, now)) {
            ball_check_time_ = now;
            const double d = (ball - self).r();
            if (d > 5.0) {
                neck_q_.push(new Act_Option_Turn_Neck_Face_To_Ball(fri, c));
            } else if (d < 3.0) {
                neck_q_.push(new Act_Option_Turn_Neck_Face_To(fri, c, goal));
            } else {
                const Player_Reference keeper = fri.opponent_team().goalie();
                const Located_Vector at = keeper.coordinate();
                const D2_Vector look =
                    keeper.valid() && at.accuracy >= -20 ? static_cast<const D2_Vector&>(at) : xy(50.0, 0.0);
                neck_q_.push(new Act_Option_Turn_Neck_Face_To(fri, c, look));
            }
        } else if (play_on && self.x() > 30.0 && std::fabs(self.y()) > 20.0 && older_than_5(center_check_time_, now)) {
            center_check_time_ = now;
            neck_q_.push(new Act_Option_Turn_Neck_Face_To(fri, c, xy(self.x(), 0.0)));
        } else {
            team_play::push_ball_and_around_neck(fri, neck_q_, c);
        }
    }
    return team_play::merge_neck(neck_q_, c);
}
