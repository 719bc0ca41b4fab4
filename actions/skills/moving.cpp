/*
 * Moves the agent one command per call. Act_Move_To_Fragment first lets a self-localisation action
 * run. It then either turns towards the target, counting its turns across calls, or sends one
 * dash, forwards or backwards, and marks itself finished. Act_Go_To_Point runs one such fragment
 * from its queue and ends early when the play mode's distance rule is met. Act_Stop dashes against
 * the velocity along the body until the speed is at most its threshold.
 */
#include "actions/skills/moving.h"

#include <algorithm>
#include <cmath>

#include "actions/skills/self_and_ball_search.h"
#include "actions/skills/skill_readings.h"
#include "actions/skills/turning.h"
#include "generic_library/debug_stream.h"
#include "soccer_basic_lib/play_mode.h"
#include "soccer_basic_lib/sserver_param.h"
#include "world_model/field_recog_interface.h"

using skill_readings::length;

// --- Act_Move_To_Fragment --------------------------------------------------------------------------

Act_Move_To_Fragment::Act_Move_To_Fragment(const Field_Recog_Interface& fri, const D2_Vector& target, double tolerance,
                                           bool back_dash_when_near, double power_limit, bool back_dash_always)
    : Soccer_Behaviour(fri), target_(target), tolerance_(std::fabs(tolerance)),
      back_dash_when_near_(back_dash_when_near),
      power_limit_(power_limit < 0.0 ? SServer_Param::max_power() : power_limit), back_dash_always_(back_dash_always)
{
}

bool Act_Move_To_Fragment::finished()
{
    if (!skill_readings::self_located(world())) {
        // An unlocated self cannot be measured against the target, so the fragment keeps running.
        return false;
    }
    if (target_.distance(world().self().coordinate()) <= tolerance_) {
        return true;
    }
    // Otherwise finished only once get_command has dashed and called set_finished.
    return Soccer_Action::finished();
}

Soccer_Command Act_Move_To_Fragment::get_command()
{
    auto& dout = debug_stream();
    if (dout.good()) {
        dout << "in Act_Move_To_Fragment" << std::endl;
    }
    // Localisation comes first: the movement below runs only when the queue holds nothing right
    // after this push.
    if (localisation_queue_.empty()) {
        localisation_queue_.push(new Act_Guarantee_Self_Position(world()));
    }
    if (!localisation_queue_.empty()) {
        return localisation_queue_.get_command();
    }

    const SServer_Param& param = world().param();
    const Player_Reference& self = world().self();
    const Located_Vector me = self.coordinate();
    const Angle body = self.body_direction();
    const double stamina = self.stamina();
    // Distances are measured from next cycle's position, where the current velocity alone would
    // carry the agent.
    const D2_Vector next = static_cast<const D2_Vector&>(me) + self.velocity();
    const D2_Vector vec = target_ - next;
    const double r = length(vec);
    const Angle diff = (vec.theta() - body).normalize();

    if (dout.good()) {
        dout.printf("self coordinate [% -3.4f % -3.4f % -3.4f]\n", me.x(), me.y(), body.degree());
        dout.printf("next self coordinate [% -3.4f % -3.4f % -3.4f]\n", next.x(), next.y(), body.degree());
        dout << "to = [" << target_.x() << "," << target_.y() << "]" << std::endl;
        dout << "vec = [" << vec.x() << "," << vec.y() << "], r = " << r << std::endl;
        dout << "vec.theta() = " << vec.theta().degree() << std::endl;
        dout << "vec.theta() - self_body_angle = " << (vec.theta() - body).degree() << std::endl;
    }

    // The half-angle under which the tolerance circle round the target is seen.
    const double allowed = std::asin(std::min(1.0, std::fabs(tolerance_ / std::max(r, 0.01))));

    // Example for allowed: tolerance 1 at distance 2 gives asin(0.5), 30°; at or inside the
    // tolerance the ratio is capped at 1, giving 90°. The 0.01 floor keeps r = 0 from dividing by
    // zero.
    bool dash = false;
    const bool back_dash_considered = (back_dash_when_near_ && r <= back_dash_distance) || back_dash_always_;
    // A back dash needs the target behind within the allowed angle, and stamina less a one-point
    // margin at least both half the maximum and the reserve.
    if (back_dash_considered && std::fabs((diff + Degree(180.0)).normalize().radian()) <= allowed &&
        stamina - 1.0 >= std::max(0.5 * SServer_Param::stamina_max(), param.stamina_reserve(true))) {
        if (dout.good()) {
            dout << "##BACK DASH##" << std::endl;
        }
        dash = true;
    }
    // turn_count_ persists across calls because a turn does not finish the fragment; after
    // max_turns the step dashes whatever the deviation.
    if (!dash && turn_count_ < max_turns) {
        // A deviation within the allowed angle skips both branches and falls through to the dash.
        if (turn_count_ > 0 && std::fabs(diff.degree()) <= good_enough_degree) {
            dash = true;
        } else if (std::fabs(diff.radian()) > allowed) {
            if (dout.good()) {
                dout << "##TURN##" << std::endl;
            }
            ++turn_count_;
            return turn_actual_command(world(), diff);
        }
    }

    if (dout.good()) {
        dout << "##DASH##" << std::endl;
    }
    // Negative when the target lies behind: the dash is then a back dash.
    const double for_distance = self.body().dash_power_for_accel(r * std::cos((vec.theta() - body).radian()));
    // The stamina allowance of the dash's own direction (a back dash costs twice as much).
    const double power = param.limit_dash_power(std::min(power_limit_, for_distance), stamina - 1.0);
    // Only a dash finishes the fragment. Taking the minimum with power_limit_ leaves a negative
    // back-dash power unchanged.
    set_finished();
    return Soccer_Command().dash(power);
}

// --- Act_Go_To_Point -------------------------------------------------------------------------------

Act_Go_To_Point::Act_Go_To_Point(const Field_Recog_Interface& fri, const D2_Vector& target, double tolerance,
                                 bool back_dash_when_near, double power_limit)
    : Soccer_Behaviour(fri),
      queue_(new Act_Move_To_Fragment(fri, target, tolerance, back_dash_when_near, power_limit, false))
{
}

Soccer_Command Act_Go_To_Point::get_command()
{
    // With nothing left in the queue, the wrapper finishes and sends an empty command.
    if (queue_.empty()) {
        set_finished();
        return Soccer_Command();
    }
    return queue_.get_command();
}

bool Act_Go_To_Point::finished()
{
    if (queue_.empty()) {
        return true;
    }
    const Located_Vector me = world().self().coordinate();
    const Play_Mode mode = world().play_mode().play_mode();
    // Their kick-off: far enough once x is at most -1 or the agent is within set_play_distance of
    // the field origin.
    if (mode == Their_Kick_Off_Mode) {
        return me.x() <= -1.0 || length(me) <= set_play_distance;
    }
    if (mode == Our_Kick_Off_Mode) {
        return me.x() <= -0.5;
    }
    // Outside the opponents' set plays, only the fragment ends the run.
    if (!is_their_set_play(mode)) {
        return false;
    }
    const std::optional<Referee_Info> referee = world().play_mode().referee();
    // A goalie catch or their goal kick ends the run at once, whatever the distance.
    if ((referee && referee->kind == Referee_Info::Goalie_Catch_Ball) || mode == Their_Goal_Kick_Mode) {
        return true;
    }
    // Where a ball out of sight stood is no place to keep away from: the run goes on to its point.
    if (!world().ball().is_located()) {
        return false;
    }
    const Located_Vector ball = world().ball().coordinate();
    // Offside free kick: standing at most 2 in front of the ball's x also counts; a ball at x = 20
    // accepts any x of 18 or more.
    if (referee && referee->kind == Referee_Info::Offside && mode == Their_Free_Kick_Mode && me.x() >= ball.x() - 2.0) {
        return true;
    }
    return me.distance(ball) <= set_play_distance;
}

// --- Act_Stop --------------------------------------------------------------------------------------

Act_Stop::Act_Stop(const Field_Recog_Interface& fri, double speed_threshold)
    : Soccer_Behaviour(fri), threshold_(speed_threshold)
{
}

bool Act_Stop::finished()
{
    // The threshold is kept as given, not as its absolute value, so a negative one never lets this
    // hold.
    return skill_readings::self_velocity_known(world()) && skill_readings::self_speed(world()) <= threshold_;
}

Soccer_Command Act_Stop::get_command()
{
    const SServer_Param& param = world().param();
    const Player_Reference& self = world().self();
    // A dash needs a known velocity and stamina at least one above the reserve; otherwise the
    // agent waits.
    if (skill_readings::self_velocity_known(world()) && self.stamina() >= 1.0 + param.stamina_reserve(true)) {
        const Located_Vector v = self.velocity();
        const Angle d = (v.theta() - self.body_direction()).normalize();
        // Power for the velocity's component along the body, with d its body-relative direction; a
        // speed of 0.5 at 60° off the body gives a component of 0.25.
        return Soccer_Command().dash(self.body().dash_power_for_accel(length(v) * std::cos(d.radian()), true));
    }
    return Soccer_Command().wait();
}
