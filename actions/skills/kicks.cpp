/*
 * Computes single kicks from the world model's current ball and body readings. Kick_Situation
 * snapshots the ball, its velocity, the agent's position and body direction. plan_hard_kick turns
 * such a snapshot into a full-power kick whose sideways part cancels the ball's own drift, and
 * ball_velocity_after_kick predicts the result under the server's speed cap. put_to_command aims
 * at the ball's resting point and falls back to the hard kick when one kick cannot carry it that
 * far; the direction-and-power kicks and the velocity queries are built on these two. Each Act_
 * class sends one such command and marks itself finished in the same call.
 */
#include "actions/skills/kicks.h"

#include <cmath>
#include <iostream>

#include "actions/skills/skill_readings.h"
#include "generic_library/debug_stream.h"
#include "soccer_basic_lib/sserver_param.h"
#include "world_model/field_recog_interface.h"

using skill_readings::length;

namespace {

// A vector of length r in field direction a, used to turn an acceleration or a travel distance
// into a field vector.
D2_Vector polar(double r, const Angle& a)
{
    return D2_Vector(D2_Vector::XY, r * std::cos(a.radian()), r * std::sin(a.radian()));
}

// The field direction of the vector from `from` to `to`.
Angle direction_from(const D2_Vector& from, const D2_Vector& to) { return (to - from).theta().normalize(); }

// Kick directions are body-relative; normalising folds the difference of two field angles back
// into one turn.
Soccer_Command kick(double power, const Angle& relative) { return Soccer_Command().kick(power, relative.normalize()); }

}  // namespace

// --- Kick situations ----------------------------------------------------------------------------

Kick_Situation Kick_Situation::current(const Field_Recog_Interface& fri)
{
    Kick_Situation at;
    at.ball = fri.ball().coordinate();
    at.ball_velocity = fri.ball().velocity();
    at.self = fri.self().coordinate();
    at.body = fri.self().body_direction();
    return at;
}

double Kick_Situation::ball_distance() const { return length(ball - self); }

// The ball's field direction from the kicker less the body direction, so 0 means straight ahead.
Angle Kick_Situation::ball_angle() const { return ((ball - self).theta() - body).normalize(); }

D2_Vector ball_velocity_after_kick(const D2_Vector& ball_velocity, const D2_Vector& acceleration)
{
    // The kick's acceleration is added to the velocity the ball already has; a faster result is
    // scaled by max/speed on both axes, which keeps its direction. Example: a sum of (3,4) has
    // speed 5, and with a maximum of 2.5 it becomes (1.5,2).
    const D2_Vector v = ball_velocity + acceleration;
    const double speed = length(v);
    if (speed > SServer_Param::ball_speed_max()) {
        return D2_Vector(D2_Vector::XY, v.x() * SServer_Param::ball_speed_max() / speed,
                         v.y() * SServer_Param::ball_speed_max() / speed);
    }
    return D2_Vector(D2_Vector::XY, v.x(), v.y());
}

Hard_Kick_Plan plan_hard_kick(const Player_Body& kicker, const Kick_Situation& at, const Angle& destination)
{
    Hard_Kick_Plan plan;
    const double dist = at.ball_distance();
    const Angle ball_angle = at.ball_angle();
    // The ball's travel with no kick: velocity times 1 + decay + decay² + ..., which sums to 1/(1
    // - decay).
    plan.ball_reach = at.ball_velocity / (1.0 - SServer_Param::ball_decay());
    plan.destination = destination.normalize();
    // Signed sideways part of that travel across the destination line, positive when the ball's
    // travel lies at a larger angle than the destination.
    plan.projection_error = length(plan.ball_reach) * std::sin((plan.ball_reach.theta() - plan.destination).radian());
    plan.effective_reach = kicker.kick_travel_distance(SServer_Param::max_power(), dist, ball_angle);
    // The kick's own sideways travel must equal -projection_error, so its offset from the
    // destination has this sine. Example: error 1.0 and reach 2.0 give -0.5, a kick at the
    // destination less 30°. A reach of zero or less yields 2.0, which marks the plan as not
    // single.
    plan.kick_angle_sin = plan.effective_reach > 0.0 ? -plan.projection_error / plan.effective_reach : 2.0;
    plan.single = std::fabs(plan.kick_angle_sin) < 1.0;
    if (plan.single) {
        // The kick's sideways component cancels the drift.
        plan.kick_angle = plan.destination + Radian(std::asin(plan.kick_angle_sin));
    } else {
        // No angle cancels the whole drift, so the kick goes square to the destination on the side
        // against the drift, the largest sideways push one kick gives.
        plan.kick_angle = plan.projection_error > 0.0 ? plan.destination - Degree(90.0) : plan.destination + Degree(90.0);
    }
    // Power is always the maximum; subtracting the body direction makes the field kick angle
    // body-relative.
    plan.command = kick(SServer_Param::max_power(), plan.kick_angle - at.body);
    const double accel = kicker.kick_accel_for_power(SServer_Param::max_power(), dist, ball_angle);
    // What the kick actually does: its acceleration is along the kick angle, not the destination.
    plan.velocity = ball_velocity_after_kick(at.ball_velocity, polar(accel, plan.kick_angle));
    return plan;
}

// --- Free functions -------------------------------------------------------------------------------

bool ball_in_kick_reach(const Field_Recog_Interface& fri)
{
    const Located_Vector me = fri.self().coordinate();
    // The conditions are tested in order, so an unlocated ball or self, or an invalid body
    // direction, gives false before any distance is compared.
    return fri.ball().is_located() && skill_readings::self_located(fri) && fri.self().body_direction().valid() &&
           me.distance(fri.ball().coordinate()) <= fri.self().body().kickable_distance();
}

Soccer_Command put_to_command(const Field_Recog_Interface& fri, const D2_Vector& target)
{
    if (!ball_in_kick_reach(fri)) {
        return Soccer_Command();
    }
    const SServer_Param& param = fri.param();
    const Player_Body kicker = fri.self().body();
    const Kick_Situation at = Kick_Situation::current(fri);
    const double dist = at.ball_distance();
    const Angle ball_angle = at.ball_angle();
    // Where the ball would rest without a kick; the kick only has to add the travel from there to
    // the target.
    const D2_Vector rest = param.ball_final_position(at.ball, at.ball_velocity);
    const D2_Vector need = target - rest;
    const double reach = kicker.kick_travel_distance(SServer_Param::max_power(), dist, ball_angle);
    // One kick cannot add that much travel, so the full-power kick is sent instead, aimed from the
    // ball's current position towards the target.
    if (length(need) > reach) {
        return hard_kick_to_command(fri, target);
    }
    // The travel still needed becomes the initial speed that decays to it, then the power that
    // gives that acceleration at this ball distance and angle.
    const double speed = param.travel_to_speed(length(need));
    const double power = kicker.kick_power_for_accel(speed, dist, ball_angle);
    return kick(power, need.theta() - at.body);
}

Soccer_Command single_kick_command(const Field_Recog_Interface& fri, const Angle& direction, double power)
{
    const D2_Vector ball = fri.ball().coordinate();
    // The resting point of an ideal kick of that power: ball close and straight ahead.
    const double travel = power * fri.self().body().kick_power_rate / (1.0 - SServer_Param::ball_decay());
    // put_to_command subtracts the ball's own drift, so this rest point does not depend on the
    // ball's velocity. Example: power 50 with a power rate of 0.027 and a decay of 0.94 gives an
    // acceleration of 1.35 and a travel of 22.5.
    return put_to_command(fri, ball + polar(travel, direction));
}

Soccer_Command single_kick_command(const Field_Recog_Interface& fri, const D2_Vector& point, double power)
{
    // Only the direction from the ball to the point is used; the power alone sets how far the ball
    // goes.
    return single_kick_command(fri, direction_from(fri.ball().coordinate(), point), power);
}

Soccer_Command hard_kick_to_command(const Field_Recog_Interface& fri, const D2_Vector& point)
{
    return single_hard_kick_command(fri, direction_from(fri.ball().coordinate(), point));
}

void single_hard_kick(const Field_Recog_Interface& fri, const Angle& direction, Soccer_Command* command,
                      D2_Vector* velocity)
{
    const Hard_Kick_Plan plan = plan_hard_kick(fri.self().body(), Kick_Situation::current(fri), direction);
    auto& dout = debug_stream();
    if (dout.good()) {
        dout << "ball_reach_vec = [" << plan.ball_reach.x() << "," << plan.ball_reach.y() << "]" << std::endl;
        dout << "destination_kick_dir = " << plan.destination.degree() << std::endl;
        dout << "projection_error = " << plan.projection_error << std::endl;
        dout << "effective_kick_reach_dist = " << plan.effective_reach << std::endl;
        dout << "kick_angle_sin = " << plan.kick_angle_sin << std::endl;
    }
    if (!plan.single) {
        std::cerr << fri.time().cycle << " Can't kick by single!!" << std::endl;
    }
    if (dout.good()) {
        dout << "kick_angle = " << plan.kick_angle.degree() << std::endl;
    }
    // Each output is written only when its pointer is not null, so a caller asks for the command,
    // the velocity or both.
    if (command != nullptr) {
        *command = plan.command;
    }
    if (velocity != nullptr) {
        *velocity = plan.velocity;
    }
}

Soccer_Command single_hard_kick_command(const Field_Recog_Interface& fri, const Angle& direction)
{
    Soccer_Command c;
    // Reach is checked before planning, so an unreachable ball gives the default empty command and
    // no debug lines.
    if (!ball_in_kick_reach(fri)) {
        return c;
    }
    single_hard_kick(fri, direction, &c, nullptr);
    return c;
}

D2_Vector single_hard_kick_velocity(const Field_Recog_Interface& fri, const Angle& direction)
{
    D2_Vector v;
    // The velocity is planned whether or not the ball is in kick reach.
    single_hard_kick(fri, direction, nullptr, &v);
    return v;
}

D2_Vector single_hard_kick_velocity(const Field_Recog_Interface& fri, const D2_Vector& point)
{
    return single_hard_kick_velocity(fri, direction_from(fri.ball().coordinate(), point));
}

D2_Vector kick_velocity(const Field_Recog_Interface& fri, double power, const Angle& direction)
{
    const Kick_Situation at = Kick_Situation::current(fri);
    const double accel = fri.self().body().kick_accel_for_power(power, at.ball_distance(), at.ball_angle());
    // The command's direction is body-relative, so the body direction is added back to give the
    // acceleration's field direction.
    return ball_velocity_after_kick(at.ball_velocity, polar(accel, at.body + direction));
}

D2_Vector single_kick_velocity(const Field_Recog_Interface& fri, const Angle& direction, double power)
{
    const Soccer_Command c = single_kick_command(fri, direction, power);
    // The velocity follows the power and direction the command actually carries, so it reflects
    // put_to_command's drift correction or its fall-back to a hard kick.
    return kick_velocity(fri, c.kick_power(), c.kick_direction());
}

D2_Vector single_kick_velocity(const Field_Recog_Interface& fri, const D2_Vector& point, double power)
{
    const Soccer_Command c = single_kick_command(fri, point, power);
    return kick_velocity(fri, c.kick_power(), c.kick_direction());
}

// --- Act_Single_Kick_To ---------------------------------------------------------------------------

Act_Single_Kick_To::Act_Single_Kick_To(const Field_Recog_Interface& fri, const D2_Vector& point, double power)
    : Soccer_Behaviour(fri), direction_mode_(false), direction_(Degree(0.0)), point_(point), power_(power)
{
}

Act_Single_Kick_To::Act_Single_Kick_To(const Field_Recog_Interface& fri, const Angle& direction, double power)
    : Soccer_Behaviour(fri), direction_mode_(true), direction_(direction), point_(D2_Vector::XY, 0.0, 0.0),
      power_(power)
{
}

Soccer_Command Act_Single_Kick_To::get_command()
{
    // Marked finished before the command is built: the fragment acts once, whatever command
    // results.
    set_finished();
    auto& dout = debug_stream();
    if (direction_mode_) {
        if (dout.good()) {
            dout << "Single_Kick_To: kick angle = " << direction_.degree() << std::endl;
        }
        return single_kick_command(world(), direction_, power_);
    }
    if (dout.good()) {
        dout << "Single_Kick_To: kick to [" << point_.x() << "," << point_.y() << "]" << std::endl;
    }
    return single_kick_command(world(), point_, power_);
}

// --- Act_Single_Hard_Kick_To ----------------------------------------------------------------------

Act_Single_Hard_Kick_To::Act_Single_Hard_Kick_To(const Field_Recog_Interface& fri, const Angle& direction)
    : Soccer_Behaviour(fri), direction_mode_(true), direction_(direction), point_(D2_Vector::XY, 0.0, 0.0)
{
}

Act_Single_Hard_Kick_To::Act_Single_Hard_Kick_To(const Field_Recog_Interface& fri, const D2_Vector& point)
    : Soccer_Behaviour(fri), direction_mode_(false), direction_(Degree(0.0)), point_(point)
{
}

Soccer_Command Act_Single_Hard_Kick_To::get_command()
{
    set_finished();
    auto& dout = debug_stream();
    Angle direction = direction_;
    if (direction_mode_) {
        if (dout.good()) {
            dout << "Single_Hard_Kick_To: kick angle = " << direction_.degree() << std::endl;
        }
    } else {
        // In point mode the direction comes from where the ball is when the command is built, not
        // at construction.
        direction = direction_from(world().ball().coordinate(), point_);
        if (dout.good()) {
            dout << "Single_Hard_Kick_To: kick to [" << point_.x() << "," << point_.y() << "]" << std::endl;
        }
    }
    return single_hard_kick_command(world(), direction);
}

// --- Act_Single_Put_To ----------------------------------------------------------------------------

Act_Single_Put_To::Act_Single_Put_To(const Field_Recog_Interface& fri, const D2_Vector& target)
    : Soccer_Behaviour(fri), target_(target)
{
}

Soccer_Command Act_Single_Put_To::get_command()
{
    set_finished();
    if (debug_stream().good()) {
        debug_stream() << "Single_Put_To target = [" << target_.x() << "," << target_.y() << "]" << std::endl;
    }
    return put_to_command(world(), target_);
}

// --- Act_Stop_Ball --------------------------------------------------------------------------------

Act_Stop_Ball::Act_Stop_Ball(const Field_Recog_Interface& fri, double speed_threshold)
    : Soccer_Behaviour(fri), threshold_(std::fabs(speed_threshold))
{
}

bool Act_Stop_Ball::finished()
{
    if (!world().ball().is_located()) {
        return true;  // a ball out of sight cannot be stopped; there is nothing left to do
    }
    const D2_Vector v = world().ball().velocity();
    const double speed = length(v);
    auto& dout = debug_stream();
    if (dout.good()) {
        dout << "Stop Ball::finished ?" << std::endl;
        dout << "ball velocity.r() = " << speed << std::endl;
        dout << "ball_velocity.theta() = " << v.theta().degree() << std::endl;
    }
    // A ball no faster than the threshold counts as stopped; only a faster ball needs the reach
    // test.
    bool done = true;
    if (speed > threshold_) {
        // A ball out of reach cannot be stopped by a kick.
        done = Kick_Situation::current(world()).ball_distance() > world().self().body().kickable_distance();
    }
    if (dout.good()) {
        dout << (done ? "Stop Ball::finished true" : "Stop Ball::finished false") << std::endl;
    }
    return done;
}

Soccer_Command Act_Stop_Ball::get_command()
{
    if (!ball_in_kick_reach(world())) {
        return Soccer_Command();
    }
    const Kick_Situation at = Kick_Situation::current(world());
    // The kick asks for an acceleration as large as the ball's speed and opposite its velocity, so
    // that adding it in ball_velocity_after_kick would leave zero.
    const double power =
        world().self().body().kick_power_for_accel(length(at.ball_velocity), at.ball_distance(), at.ball_angle());
    return kick(power, at.ball_velocity.theta() + Degree(180.0) - at.body);
}
