#include "team/act_mirl_gk.h"

#include <cmath>
#include <ostream>
#include <vector>

#include "actions/skills/interception.h"
#include "actions/skills/kicks.h"
#include "actions/skills/moving.h"
#include "actions/skills/multi_step_kicks.h"
#include "actions/skills/self_and_ball_search.h"
#include "actions/skills/skill_readings.h"
#include "actions/skills/turning.h"
#include "generic_library/debug_stream.h"
#include "soccer_basic_lib/sensor_info.h"
#include "soccer_basic_lib/sserver_param.h"
#include "team/goalie_loose_ball.h"
#include "team/goalie_positioning.h"
#include "team/goalie_save.h"
#include "team/pass_safety.h"
#include "team/team_play_steps.h"
#include "team/team_predicates.h"
#include "world_model/field_recog_interface.h"
#include "world_model/player_predicate.h"

namespace {

using team_play::push_and_use;
using team_play::use;

D2_Vector xy(double x, double y) { return D2_Vector(D2_Vector::XY, x, y); }

// A team-mate seen this lately counts as standing in a shot's way.
constexpr int blocker_accuracy = -3;
// Within this of its place the goalkeeper turns to the ball instead of running; within the
// wider tolerance while the ball is within near_ball_distance of our goal.
constexpr double place_tolerance = 0.7;
constexpr double near_place_tolerance = 1.0;
constexpr double near_ball_distance = 35.0;
// The ball's position must be this fresh, and the agent's, for the decisions in play.
constexpr int lost_ball_accuracy = -10;
constexpr int lost_self_accuracy = -5;
// The ball counts as in our penalty area for a catch only this far inside its lines (the sight's
// error of a ball within the catch area is a few centimetres).
constexpr double catch_area_margin = 0.2;
constexpr int fresh_ball_accuracy = -1;
// A set play's kick that no other player has touched after this many cycles is forgotten.
constexpr int set_play_guard_cycles = 150;
// A ball whose path crosses our goal line within this of a post is saved: the sight's error in
// the ball's direction moves the crossing of a shot from 16 m by a metre or more.
constexpr double shot_margin = 2.0;
// The last point before our goal line the goalkeeper blocks when the ball would cross it first.
constexpr double line_block_x = -52.0;
// A ball this fast is a shot: caught unless a team-mate touched it last. A slower one is caught
// only when the last touch seen was an opponent's (or none was seen) and the ball has not been
// lost from sight since; else it is played with the feet, since a team-mate's unseen touch would
// make the catch a back pass.
constexpr double shot_speed = 1.5;

std::ostream& dout() { return debug_stream(); }

bool is_body(const Soccer_Command& c)
{
    const int k = c.kind();
    return k == Move_Command || k == Dash_Command || k == Kick_Command || k == Turn_Command ||
           k == Catch_Ball_Command;
}

// The ball's position relative to the agent's body.
D2_Vector in_body_frame(const Field_Recog_Interface& fri)
{
    const D2_Vector rel = D2_Vector(fri.ball().coordinate()) - D2_Vector(fri.self().coordinate());
    return D2_Vector(D2_Vector::Pole, rel.r(), (rel.theta() - fri.self().body_direction()).normalize().radian());
}

}  // namespace

Act_Mirl_Gk::Act_Mirl_Gk(const Field_Recog_Interface& fri) : Soccer_Behaviour(fri) {}

Soccer_Command Act_Mirl_Gk::action()
{
    dout() << "Act_Mirl_Gk::action()" << std::endl;
    const Soccer_Command body = get_command();
    Soccer_Command c = body;
    c.merge(goalie::neck(world(), body));
    return c;
}

Soccer_Command Act_Mirl_Gk::get_command()
{
    const Field_Recog_Interface& fri = world();
    touch_.observe(fri, last_body_);
    taker_.observe(fri);
    Soccer_Command c = decide();
    if (!is_body(c)) {
        // Every cycle has a body command: face the ball, or stand facing where it is.
        c = Act_Face_To_Ball(fri, Degree(10.0), Degree(0.0)).command();
        if (!is_body(c)) {
            c = Soccer_Command().turn(Degree(0.0));
        }
    }
    // As the taker of our set play it neither kicks again after a dash nor runs into the ball
    // before another player has touched it (a goal kick stays a set play until the ball leaves
    // our penalty area).
    c = taker_.guard(fri, c);
    if (c.kind() == Catch_Ball_Command) {
        last_catch_attempt_ = fri.time().cycle;
    }
    last_body_ = c;
    last_mode_ = fri.play_mode().play_mode();
    return c;
}

Soccer_Command Act_Mirl_Gk::decide()
{
    const Field_Recog_Interface& fri = world();
    const Play_Mode mode = fri.play_mode().play_mode();
    const int cycle = fri.time().cycle;
    Soccer_Command c;

    // A set play's kick waits for another player's touch; a new stoppage ends the wait.
    if (set_play_kick_cycle_ >= 0 &&
        (touch_.last_other_cycle() > set_play_kick_cycle_ || cycle - set_play_kick_cycle_ > set_play_guard_cycles ||
         (mode != Play_On_Mode && mode != last_mode_))) {
        set_play_kick_cycle_ = -1;
    }

    // Before kick-off and after a goal: the spot in goal, facing the centre spot before kick-off
    // (the clock stands after a goal: it waits there without turning).
    if (mode == Before_Kick_Off_Mode || mode == Our_Goal_Mode || mode == Their_Goal_Mode) {
        after_catch_.stop();
        kick_q_.clear();
        const D2_Vector spot = goalie::kick_off_spot();
        if (!fri.self().coordinate().known() ||
            D2_Vector(fri.self().coordinate()).distance(spot) >= place_tolerance) {
            return Soccer_Command().move(spot);
        }
        if (mode != Before_Kick_Off_Mode) {
            return Soccer_Command().turn(Degree(0.0));
        }
        return Act_Face_To(fri, xy(0.0, 0.0), Degree(10.0)).command();
    }

    // After our catch: the referee's call this cycle, or our catch attempt of the last cycle
    // followed by our free kick.
    if (mode == Our_Free_Kick_Mode && last_mode_ != Our_Free_Kick_Mode &&
        (team_play::referee_kind_is(fri, Referee_Info::Goalie_Catch_Ball) ||
         (last_body_.kind() == Catch_Ball_Command && last_catch_attempt_ == cycle - 1))) {
        after_catch_.start(cycle);
        touch_.note(Ball_Last_Touch::Who::Self, cycle);
        kick_q_.clear();
    }
    if (mode != Our_Free_Kick_Mode) {
        after_catch_.stop();
    }
    if (after_catch_.active()) {
        bool kicked = false;
        c = after_catch_.step(fri, &kicked);
        if (kicked) {
            set_play_kick_cycle_ = cycle;
        }
        return c;
    }

    // The ball or the agent's own position lost: search.
    if (search_q_.not_empty()) {
        return search_q_.get_command();
    }
    const bool ball_lost = fri.ball().coordinate().accuracy < lost_ball_accuracy;
    if (!ball_lost) {
        gaze_start_ = -1;
    } else if (mode == Play_On_Mode && fri.self().coordinate().accuracy >= lost_self_accuracy &&
               fri.self().body_direction().valid()) {
        // In play: gazes around where the ball was last known, before the general search.
        const D2_Vector self = fri.self().coordinate();
        if (gaze_start_ < 0) {
            gaze_start_ = cycle;
            gaze_towards_ = (D2_Vector(fri.ball().coordinate()) - self).theta().degree();
            gaze_side_ = goalie::gaze_side(self, gaze_towards_);
        }
        const int k = cycle - gaze_start_;
        if (k < goalie::gaze_steps) {
            const goalie::Gaze g =
                goalie::gaze_search_step(fri.self().body_direction().degree(), gaze_towards_, k, gaze_side_);
            fri.set_comment("gaze search");
            const double neck_now = skill_readings::self_neck_angle(fri).degree();
            c = std::fabs(g.body_turn) > 1e-6 ? turn_actual_command(fri, Degree(g.body_turn))
                                               : Soccer_Command().turn(Degree(0.0));
            return c.merge(Soccer_Command::from(Soccer_Command().turn_neck(Degree(g.neck - neck_now))));
        }
    }
    if (ball_lost && push_and_use(search_q_, new Act_Find_Ball(fri, 0), &c)) {
        return c;
    }
    if (fri.self().coordinate().accuracy < lost_self_accuracy &&
        push_and_use(search_q_, new Act_Guarantee_Self_Position(fri), &c)) {
        return c;
    }

    if (set_play_kick_cycle_ < 0) {
        if (mode == Play_On_Mode && in_play(&c)) {
            return c;
        }
        if (take_set_play(&c)) {
            return c;
        }
    }
    kick_q_.clear();
    return position();
}

bool Act_Mirl_Gk::in_play(Soccer_Command* out)
{
    const Field_Recog_Interface& fri = world();
    const int cycle = fri.time().cycle;
    const D2_Vector ball = fri.ball().coordinate();
    const D2_Vector self = fri.self().coordinate();
    const auto velocity = fri.ball().velocity();
    const bool shot = velocity.known() && D2_Vector(velocity).r() >= shot_speed;
    const bool opponents_ball = (touch_.last_other() == Ball_Last_Touch::Who::Opponent ||
                                 touch_.last_other() == Ball_Last_Touch::Who::Nobody) &&
                                !touch_.lost();
    const bool maybe_back_pass = touch_.last_other() == Ball_Last_Touch::Who::Teammate || (!opponents_ball && !shot);

    // A kick under way goes on while the ball is at the feet.
    if (kick_q_.not_empty() && ball.distance(self) < world().self().body().kickable_distance()) {
        return use(kick_q_, out);
    }
    kick_q_.clear();

    goalie::Catch_Rules rules;
    rules.play_on = true;
    rules.ball_in_our_penalty_area = goalie::in_our_penalty_area(ball, catch_area_margin);
    rules.last_touch_by_teammate = maybe_back_pass;
    rules.cycle = cycle;
    rules.last_attempt_cycle = last_catch_attempt_;
    // A catch goes by a ball seen this cycle or the last: an attempt on an older guess would only
    // start the ban.
    const bool may_catch = goalie::catch_allowed(rules) && fri.ball().coordinate().accuracy >= fresh_ball_accuracy;
    if (may_catch && fri.self().body_direction().valid()) {
        if (const auto d = goalie::catch_direction(in_body_frame(fri), goalie::catch_margin,
                                                   fri.self().body().catchable_area_length())) {
            dout() << "catch " << d->degree() << std::endl;
            *out = Soccer_Command().catch_ball(*d);
            return true;
        }
    }
    // A ball at the feet that may not be caught (a team-mate's pass, outside the area, the ban):
    // played with the feet.
    if (ball.distance(self) < world().self().kickable_distance()) {
        return clear(out, false);
    }

    // The reach the goalkeeper runs for: the catch area when it may catch there, else the kick.
    const bool may_catch_there = !maybe_back_pass;
    const double reach = may_catch_there ? goalie::catch_reach : -1.0;
    const Located_Vector v = fri.ball().velocity();
    const int planned_kick_save = kick_save_cycle_;
    kick_save_cycle_ = -1;
    if (v.known() && goalie::heading_for_goal(ball, v, shot_margin)) {
        if (!may_catch_there && fri.self().body_direction().valid()) {
            // A ball it may only kick, about to pass: a step along the body that has it within
            // reach in the next cycles, before any turn.
            if (const auto step = goalie::kick_reach_step(fri.param(), fri.self().body(), self, fri.self().velocity(),
                                                          fri.self().body_direction().degree(), ball, v)) {
                fri.set_comment("kick reach");
                *out = *step;
                return true;
            }
        }
        // The save: beside the ball's path where the goalkeeper gets in time with the shortest run;
        // or, when it gets nowhere in time, onto the path just before the line.
        // A kick-only save holds on to the ball's position it chose (the kick has no catch
        // area's length to spare for a change of plan).
        const int keep = may_catch_there || planned_kick_save <= cycle ? 0 : planned_kick_save - cycle;
        const auto target = goalie::save_target(fri.self().body(), ball, v, self, fri.self().body_direction().degree(),
                                                may_catch_there ? goalie::save_reach : goalie::kick_save_reach, keep);
        kick_save_cycle_ = target && !may_catch_there ? cycle + target->cycle : -1;
        dout() << "save: ball " << ball.x() << "," << ball.y() << " v " << v.x() << "," << v.y() << " target "
               << (target ? target->cycle : -1) << std::endl;
        if (target) {
            fri.set_target_point(target->point);
            fri.set_comment("save");
            const Soccer_Command c = goalie::save_move(fri, target->point);
            // There in time: wait for the ball without moving off its path.
            *out = is_body(c) ? c : Soccer_Command().turn(Degree(0.0));
            return true;
        }
        const auto crossing = goalie::goal_line_crossing(ball, v);
        if (crossing) {
            const D2_Vector block = xy(line_block_x, crossing->y);
            fri.set_target_point(block);
            fri.set_comment("block the line");
            Soccer_Command c = Act_Go_To_Point(fri, block, 0.3, true, -1.0).command();
            if (is_body(c)) {
                *out = c;
                return true;
            }
        }
    }
    dout() << "no save: ball velocity " << (v.known() ? "known" : "unknown") << " " << v.x() << "," << v.y()
           << " accuracy " << v.accuracy << std::endl;
    if (may_catch_there && goalie::closes_down(fri)) {
        fri.set_comment("close down");
        Soccer_Command c = Act_Get_Ball_Fragment(fri, reach, false).command();
        if (is_body(c)) {
            *out = c;
            return true;
        }
    }
    if (goalie::goes_for_loose_ball(fri, reach)) {
        fri.set_comment("loose ball");
        Soccer_Command c = Act_Get_Ball_Fragment(fri, reach, false).command();
        if (is_body(c)) {
            *out = c;
            return true;
        }
    }
    return false;
}

bool Act_Mirl_Gk::take_set_play(Soccer_Command* out)
{
    const Field_Recog_Interface& fri = world();
    const Play_Mode mode = fri.play_mode().play_mode();
    const D2_Vector ball = fri.ball().coordinate();
    const D2_Vector self = fri.self().coordinate();
    const bool ours_near = (mode == Our_Free_Kick_Mode || mode == Our_Kick_In_Mode) && goalie::in_our_penalty_area(ball);
    if (!(mode == Our_Goal_Kick_Mode || ours_near) || !team_play::first_of_team(fri)) {
        kick_q_.clear();
        return false;
    }
    if (ball.distance(self) < world().self().kickable_distance()) {
        fri.set_comment("set play kick");
        if (clear(out, true)) {
            set_play_kick_cycle_ = fri.time().cycle;
            return true;
        }
        return false;
    }
    fri.set_comment("to the set play");
    *out = Act_Go_To_Point(fri, ball, world().self().body().kickable_distance() - 0.2, false, -1.0).command();
    return is_body(*out);
}

bool Act_Mirl_Gk::clear(Soccer_Command* out, bool one_kick)
{
    const Field_Recog_Interface& fri = world();
    const D2_Vector self = fri.self().coordinate();
    if (!one_kick) {
        // In play the ball at the goalkeeper's feet goes to a team-mate only by a pass that
        // arrives, else up the touch line in one kick: a kick prepared over several cycles at the
        // edge of the area is a gift to the forward closing in.
        const pass_safety::Settings settings;
        const D2_Vector ball = fri.ball().coordinate();
        const auto forward = [&ball](int, const D2_Vector& at) { return at.x() >= ball.x(); };
        if (const auto pass = pass_safety::best_pass(fri, settings, forward)) {
            fri.set_target_teammate(pass->receiver);
            fri.set_target_point(pass->kick.aim);
            if (pass->kick.two_step) {
                return push_and_use(kick_q_, pass_safety::kick_action(fri, pass->kick), out);
            }
            // A single kick is played at once, outside the queue: nothing of it is left over.
            *out = Act_Single_Hard_Kick_To(fri, pass->kick.aim).command();
            return is_body(*out);
        }
        const D2_Vector q = pass_safety::clearance_point(fri, settings);
        fri.set_target_point(q);
        *out = Act_Single_Hard_Kick_To(fri, q).command();
        return is_body(*out);
    }
    Pass_Ratio_Check check(3);
    const int n = check.target(fri);
    D2_Vector target = goalie::wing_target(self);
    if (n != -1) {
        target = fri.teammate(n).coordinate();
        fri.set_target_teammate(n);
    }
    fri.set_target_point(target);
    if (one_kick) {
        // A set play's kick: one kick, so that no dash can come between two of the taker's kicks.
        *out = Act_Single_Kick_To(fri, target, SServer_Param::max_power()).command();
        return is_body(*out);
    }
    return push_and_use(kick_q_, new Act_Hard_Kick_To(fri, target), out);
}

Soccer_Command Act_Mirl_Gk::position()
{
    const Field_Recog_Interface& fri = world();
    const D2_Vector ball = fri.ball().coordinate();
    const D2_Vector self = fri.self().coordinate();
    // The team-mates seen lately: one standing in the shot's way shades part of the goal, and the
    // goalkeeper covers the rest.
    std::vector<D2_Vector> mates;
    for (const Player_Reference& p : fri.players(Teammate_Except_Self_Predicate())) {
        const Located_Vector at = p.coordinate();
        if (at.known() && at.accuracy >= blocker_accuracy) {
            mates.push_back(at);
        }
    }
    const D2_Vector target = goalie::positioning_point(ball, mates);
    fri.set_target_point(target);
    // With the ball near our goal the goalkeeper keeps facing it for a small step: turning away
    // to walk a metre leaves it a turn behind a shot (measured on the shot table).
    const double tolerance = ball.distance(goalie::goal_centre()) <= near_ball_distance ? near_place_tolerance
                                                                                        : place_tolerance;
    if (self.distance(target) >= tolerance) {
        // Full power while the ball is in our half, a saving pace otherwise.
        const double power = ball.x() < 0.0 ? -1.0 : 60.0;
        const Soccer_Command c = Act_Go_To_Point(fri, target, tolerance, true, power).command();
        if (is_body(c)) {
            return c;
        }
    }
    return Act_Face_To_Ball(fri, Degree(10.0), Degree(0.0)).command();
}
