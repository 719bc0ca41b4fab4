/*
 * Moves the ball to a target in the body frame by alternating a placing kick with a stopping kick,
 * switching through stop_pending_. finished reports when the ball rests within tolerance of the
 * target or has left reach. A private Command_Queue holds the stop sub-action; while that queue is
 * non-empty it is served before any new kick. Field vectors are turned into the body frame with
 * body_relative.
 */
#include "actions/skills/ball_handling.h"

#include <cmath>

#include "actions/skills/kicks.h"
#include "actions/skills/skill_readings.h"
#include "generic_library/debug_stream.h"
#include "soccer_basic_lib/sserver_param.h"
#include "world_model/field_recog_interface.h"

using skill_readings::length;

namespace {

// Below these accuracies the ball's or the agent's position is too uncertain to kick by.
constexpr std::int32_t BALL_ACCURACY_FLOOR = -20;
constexpr std::int32_t SELF_ACCURACY_FLOOR = 0;

void write_vector(const char* name, const D2_Vector& v)
{
    auto& dout = debug_stream();
    dout << name << " = [" << v.x() << "," << v.y() << "]" << std::endl;
    dout << name << ".r() = " << length(v) << std::endl;
    dout << name << ".theta() = " << v.theta().degree() << std::endl;
}

}  // namespace

// The vector is rotated by minus the body direction. With the body at 90°, the field vector (0,1)
// becomes (1,0), meaning straight ahead.
D2_Vector body_relative(const D2_Vector& field_vector, const Angle& body)
{
    const double c = std::cos(body.radian());
    const double s = std::sin(body.radian());
    return D2_Vector(D2_Vector::XY, field_vector.x() * c + field_vector.y() * s,
                     -field_vector.x() * s + field_vector.y() * c);
}

Ball_Handling::Ball_Handling(const D2_Vector& relative_target, double tolerance)
    : relative_target_(relative_target), tolerance_(tolerance)
{
}

bool Ball_Handling::finished(const Field_Recog_Interface& fri, bool owner_finished) const
{
    const D2_Vector ball = fri.ball().coordinate();
    const D2_Vector me = fri.self().coordinate();
    const double distance = ball.distance(me);
    const D2_Vector rel = body_relative(ball - me, fri.self().body_direction());
    const double err = rel.distance(relative_target_);
    auto& dout = debug_stream();
    if (dout.good()) {
        dout << "Handle_Ball::finished()" << std::endl;
        dout << "Handle_Ball::to_rel = " << relative_target_ << std::endl;
        dout << "Handle_Ball::current rel = " << rel << std::endl;
        dout << "Handle_Ball::err = " << err << std::endl;
        dout << "Handle_Ball::stop_ball = " << stop_pending_ << std::endl;
    }
    // The reach check comes first, so a ball that left reach ends the handling even while a stop
    // is pending.
    if (distance > fri.self().body().kickable_distance() + out_of_reach_margin) {
        if (dout.good()) {
            dout << "Handle_Ball::out of kickable distance: " << distance << std::endl;
            dout << "return( true )" << std::endl;
        }
        return true;
    }
    // Requiring no pending stop means a ball that only passes through the target after a placing
    // kick is still stopped first.
    if (err <= tolerance_ && length(fri.ball().velocity()) < resting_speed && !stop_pending_) {
        if (dout.good()) {
            dout << "Handle_Ball::completed !!" << std::endl;
            dout << "return( true )" << std::endl;
        }
        return true;
    }
    if (dout.good()) {
        dout << "Handle_Ball::Soccer_Action::finished() = " << owner_finished << std::endl;
    }
    return owner_finished;
}

Soccer_Command Ball_Handling::command(const Field_Recog_Interface& fri)
{
    auto& dout = debug_stream();
    if (dout.good()) {
        dout << "Handle_Ball::get_command()" << std::endl;
    }
    const Player_Reference& self = fri.self();
    const Located_Vector ball = fri.ball().coordinate();
    const Located_Vector me = self.coordinate();
    const Soccer_Object_Reference::Angle_with_Validity body = self.body_direction();
    // An empty command leaves the flags and the queue untouched, so the next reliable cycle
    // resumes where handling left off.
    if (ball.accuracy < BALL_ACCURACY_FLOOR || me.accuracy < SELF_ACCURACY_FLOOR || !body.valid()) {
        return Soccer_Command();
    }
    const D2_Vector rb = body_relative(ball - me, body);
    const D2_Vector vec = relative_target_ - rb;
    if (dout.good()) {
        write_vector("relative_ball_coordinate", rb);
        write_vector("to_rel", relative_target_);
        write_vector("vec", vec);
    }
    // While the stop action runs, no new placing kick is chosen.
    if (!queue_.empty()) {
        return queue_.get_command();
    }
    const Player_Body kicker = self.body();
    if (stop_pending_) {
        if (dout.good()) {
            dout << "Handle_Ball::Stop_Ball" << std::endl;
        }
        // The flag is cleared on both paths, so the call after the stop places the ball again.
        stop_pending_ = false;
        const Located_Vector velocity = fri.ball().velocity();
        // Only a velocity reading with accuracy 0 or more is trusted enough to hand to
        // Act_Stop_Ball.
        if (velocity.accuracy >= 0) {
            last_kick_direction_ = Degree(0.0);
            queue_.push(new Act_Stop_Ball(fri, resting_speed));
            // A ball already at rest needs no stop: the stop is finished at once.
            return queue_.empty() ? Soccer_Command() : queue_.get_command();
        }
        // Velocity not seen: kick back against the last placing kick.
        const double power = kicker.kick_power_for_accel(length(velocity), length(rb), rb.theta());
        // The blind stop kicks opposite the last placing kick. A last kick at 30° gives a stop
        // kick at -150°.
        const Angle direction = (last_kick_direction_ + Degree(180.0)).normalize();
        last_kick_direction_ = Degree(0.0);
        return Soccer_Command().kick(power, direction);
    }
    // The kick gives the ball a speed equal to the distance it has to travel; the next cycle stops it.
    const double power = kicker.kick_power_for_accel(length(vec), length(rb), rb.theta());
    // Setting the flag makes the next call stop the ball, and it keeps finished() from reporting
    // completion in between.
    stop_pending_ = true;
    // The direction is kept for the blind stop when the next velocity reading is unreliable.
    last_kick_direction_ = vec.theta().normalize();
    return Soccer_Command().kick(power, last_kick_direction_);
}
