#include "actions/skills/multi_step_kicks.h"

#include <algorithm>
#include <cmath>

#include "actions/skills/kicks.h"
#include "actions/skills/moving.h"
#include "actions/skills/searching.h"
#include "actions/skills/skill_readings.h"
#include "generic_library/debug_stream.h"
#include "soccer_basic_lib/sserver_param.h"
#include "world_model/field_recog_interface.h"

using skill_readings::length;

namespace {

D2_Vector polar(double r, const Angle& a)
{
    return D2_Vector(D2_Vector::XY, r * std::cos(a.radian()), r * std::sin(a.radian()));
}

Angle direction_from(const D2_Vector& from, const D2_Vector& to) { return (to - from).theta().normalize(); }

// The speed a velocity gives along a direction.
double speed_along(const D2_Vector& v, const Angle& direction)
{
    return v.x() * std::cos(direction.radian()) + v.y() * std::sin(direction.radian());
}

// A ball faster along the destination than this counts as a gain (rounding aside).
constexpr double GAIN_MARGIN = 1e-9;

}  // namespace

// --- Free functions -------------------------------------------------------------------------------

D2_Vector hard_kick_velocity(const Field_Recog_Interface& fri, const Angle& direction, int* steps)
{
    if (steps != nullptr) {
        *steps = 2;
    }
    return single_hard_kick_velocity(fri, direction);
}

D2_Vector hard_kick_velocity(const Field_Recog_Interface& fri, const D2_Vector& point, int* steps)
{
    if (steps != nullptr) {
        *steps = 2;
    }
    return single_hard_kick_velocity(fri, point);
}

double nearest_other_player_to_ball(const Field_Recog_Interface& fri)
{
    const D2_Vector ball = fri.ball().coordinate();
    double nearest = nearest_player_none;
    auto consider = [&](const Player_Reference& p) {
        if (!p.valid() || p.is_self()) {
            return;
        }
        const Located_Vector at = p.coordinate();
        // A player never seen reads as the centre spot: he is nowhere.
        if (!at.known()) {
            return;
        }
        nearest = std::min(nearest, ball.distance(at));
    };
    for (int n = 1; n <= MAX_PLAYER; ++n) {
        consider(fri.teammate(n));
        consider(fri.opponent(n));
    }
    for (int i = 0; i < fri.unknown_teammate_size(); ++i) {
        consider(fri.unknown_teammate(i));
    }
    for (int i = 0; i < fri.unknown_opponent_size(); ++i) {
        consider(fri.unknown_opponent(i));
    }
    for (int i = 0; i < fri.unknown_player_size(); ++i) {
        consider(fri.unknown_player(i));
    }
    return nearest;
}

Two_Step_Prediction predict_two_step_kick(const Field_Recog_Interface& fri, const D2_Vector& point,
                                          double preparation_power, const Angle& direction)
{
    Two_Step_Prediction out;
    const Kick_Situation now = Kick_Situation::current(fri);
    out.preparation_velocity = single_kick_velocity(fri, point, preparation_power);
    // One cycle later: the ball has moved by the kick's velocity and slowed down, the player has
    // moved by its own velocity, its body unturned.
    Kick_Situation next = now;
    next.ball = now.ball + out.preparation_velocity;
    next.ball_velocity = out.preparation_velocity * SServer_Param::ball_decay();
    next.self = now.self + static_cast<const D2_Vector&>(fri.self().velocity());
    const Player_Body kicker = fri.self().body();
    out.kickable_after = next.ball_distance() <= kicker.kickable_distance();
    out.final_velocity = plan_hard_kick(kicker, next, direction).velocity;
    return out;
}

// --- Act_Hard_Kick_To -----------------------------------------------------------------------------

Act_Hard_Kick_To::Act_Hard_Kick_To(const Field_Recog_Interface& fri, const D2_Vector& point)
    : Soccer_Behaviour(fri), direction_mode_(false), direction_(Degree(0.0)), point_(point)
{
}

Act_Hard_Kick_To::Act_Hard_Kick_To(const Field_Recog_Interface& fri, const Angle& direction)
    : Soccer_Behaviour(fri), direction_mode_(true), direction_(direction), point_(D2_Vector::XY, 0.0, 0.0)
{
}

bool Act_Hard_Kick_To::finished()
{
    // A ball out of sight is no longer at the feet: its stale coordinate is not kicked.
    if (!world().ball().is_located()) {
        return true;
    }
    const double distance = world().ball().coordinate().distance(world().self().coordinate());
    if (distance > world().self().body().kickable_distance()) {
        return true;
    }
    return Soccer_Action::finished();
}

Soccer_Command Act_Hard_Kick_To::full_power_kick()
{
    set_finished();
    return direction_mode_ ? single_hard_kick_command(world(), direction_) : hard_kick_to_command(world(), point_);
}

Soccer_Command Act_Hard_Kick_To::get_command()
{
    auto& dout = debug_stream();
    if (dout.good()) {
        if (direction_mode_) {
            dout << "Hard_Kick_To: kick angle = " << direction_.degree() << std::endl;
        } else {
            dout << "Hard_Kick_To: kick to [" << point_.x() << "," << point_.y() << "]" << std::endl;
        }
    }
    if (prepared_) {
        return full_power_kick();
    }
    const D2_Vector ball = world().ball().coordinate();
    const Angle destination = direction_mode_ ? direction_.normalize() : direction_from(ball, point_);
    const double nearest = nearest_other_player_to_ball(world());

    // The preparation point: 0.75 m in front of the player's next position, on the destination line.
    const Player_Reference& self = world().self();
    const D2_Vector next_self = static_cast<const D2_Vector&>(self.coordinate()) + self.velocity();
    const D2_Vector preparation = next_self + polar(preparation_distance, destination);
    // single_kick_command takes the power of an ideal kick (ball close and straight ahead) and
    // corrects for the actual kick rate itself: the ideal power whose one-cycle travel reaches the
    // preparation point makes the ball lie there after one cycle.
    const double power = length(preparation - ball) / self.body().kick_power_rate;

    if (nearest < hurry_distance) {
        return full_power_kick();
    }
    // Preparation pays only when the ball then leaves faster along the destination than it would
    // after a full-power kick now (the two-step kick takes a cycle more).
    const Two_Step_Prediction two_step = predict_two_step_kick(world(), preparation, power, destination);
    const double direct = speed_along(single_hard_kick_velocity(world(), destination), destination);
    const double prepared = speed_along(two_step.final_velocity, destination);
    if (dout.good()) {
        dout << "Hard_Kick_To: direct speed = " << direct << ", after preparation = " << prepared << std::endl;
    }
    if (!two_step.kickable_after || !(prepared > direct + GAIN_MARGIN)) {
        return full_power_kick();
    }
    if (!queue_.empty()) {
        return queue_.get_command();
    }
    const D2_Vector v = single_hard_kick_velocity(world(), destination);
    if (std::fabs((v.theta() - destination).normalize().degree()) >= max_deviation_degree) {
        // The ball is first stopped.
        queue_.push(new Act_Stop_Ball(world(), 0.01));
        if (!queue_.empty()) {
            return queue_.get_command();
        }
    }
    prepared_ = true;
    return single_kick_command(world(), preparation, power);
}

// --- Act_Keep_Ball --------------------------------------------------------------------------------

Act_Keep_Ball::Act_Keep_Ball(const Field_Recog_Interface& fri) : Soccer_Behaviour(fri)
{
    queue_.push(new Act_Stop_Ball(fri, 0.01));
    queue_.push(new Act_Stop(fri, 0.01));
}

bool Act_Keep_Ball::finished()
{
    const double distance = world().ball().coordinate().distance(world().self().coordinate());
    return !world().ball().is_located() || distance > world().self().body().kickable_distance();
}

Soccer_Command Act_Keep_Ball::get_command()
{
    if (!queue_.empty()) {
        return queue_.get_command();
    }
    const Player_Reference& self = world().self();
    const D2_Vector me = self.coordinate();
    bool found = false;
    double nearest = 0.0;
    D2_Vector opponent;
    for (int n = 1; n <= MAX_PLAYER; ++n) {
        const Located_Vector at = world().opponent(n).coordinate();
        if (at.accuracy <= seen_accuracy) {
            continue;
        }
        const double d = me.distance(at);
        if (!found || d < nearest) {
            found = true;
            nearest = d;
            opponent = at;
        }
    }
    if (found) {
        // The side of the body away from the opponent.
        const Angle a = ((opponent - me).theta() - self.body_direction()).normalize();
        const D2_Vector target = polar(keep_distance, (a + Degree(180.0)).normalize());
        queue_.push(new Time_Limit_Queue(world(), 2, new Act_Deprecated_Handle_Ball(world(), target, 0.02)));
        return queue_.empty() ? Soccer_Command() : queue_.get_command();
    }
    // Nobody near: stop ball and player, then look around.
    queue_.push(new Act_Stop_Ball(world(), 0.01));
    if (queue_.empty()) {
        queue_.push(new Act_Stop(world(), 0.01));
    }
    if (queue_.empty()) {
        queue_.push(new Act_Get_Info(world()));
    }
    return queue_.empty() ? Soccer_Command() : queue_.get_command();
}

// --- Act_Deprecated_Handle_Ball -------------------------------------------------------------------

Act_Deprecated_Handle_Ball::Act_Deprecated_Handle_Ball(const Field_Recog_Interface& fri,
                                                       const D2_Vector& relative_target, double tolerance)
    : Soccer_Behaviour(fri), handling_(relative_target, tolerance)
{
}

bool Act_Deprecated_Handle_Ball::finished() { return handling_.finished(world(), Soccer_Action::finished()); }

Soccer_Command Act_Deprecated_Handle_Ball::get_command() { return handling_.command(world()); }
