/*
 * turn_actual asks the body model for the turn moment that gives a wanted actual turn at the
 * current speed, and the Act_ skills build on it. Act_Turn_Relative fixes its target direction
 * when it first acts and hands the work to an Act_Face_To in its queue. Act_Face_To first runs
 * Act_Guarantee_Self_Position through a command queue. Act_Face_To_Ball runs that step and then
 * Act_Find_Ball, each in its own queue. Each turns only once its queues are empty, aiming from the
 * positions expected after one more cycle of drift.
 */
#include "actions/skills/turning.h"

#include <cmath>

#include "actions/skills/self_and_ball_search.h"
#include "actions/skills/skill_readings.h"
#include "generic_library/debug_stream.h"
#include "soccer_basic_lib/sserver_param.h"
#include "world_model/field_recog_interface.h"

using skill_readings::self_speed;

// --- Turn moments ----------------------------------------------------------------------------------

Angle turn_actual(const Field_Recog_Interface& fri, const Angle& actual)
{
    // self_speed is 0 while the velocity is unknown, so the moment is then computed as if the
    // agent stood still.
    const Angle moment = fri.self().body().turn_moment_for_angle(actual, self_speed(fri));
    if (debug_stream().good()) {
        debug_stream() << "turn_actual(" << actual.degree() << ") = " << moment.degree() << std::endl;
    }
    return moment;
}

Soccer_Command turn_actual_command(const Field_Recog_Interface& fri, const Angle& actual)
{
    return Soccer_Command().turn(turn_actual(fri, actual));
}

// --- Act_Turn_Actual -------------------------------------------------------------------------------

Act_Turn_Actual::Act_Turn_Actual(const Field_Recog_Interface& fri, const Angle& actual)
    : Soccer_Behaviour(fri), actual_(actual)
{
}

Soccer_Command Act_Turn_Actual::get_command()
{
    // Finished after its single turn, whether or not the body reached the angle.
    set_finished();
    return turn_actual_command(world(), actual_);
}

// --- Act_Turn_Relative -----------------------------------------------------------------------------

Act_Turn_Relative::Act_Turn_Relative(const Field_Recog_Interface& fri, const Angle& relative, const Angle& tolerance)
    : Soccer_Behaviour(fri), relative_(relative), tolerance_(tolerance)
{
}

bool Act_Turn_Relative::finished()
{
    if (!started_) {
        // Before the first command, a requested turn already within tolerance counts as done, so
        // no command is sent at all. For example, a relative turn of 5° with a tolerance of 10°
        // sends nothing.
        return relative_.normalize().abs() <= tolerance_;
    }
    // Once started, an empty queue means the facing step has nothing left to send.
    if (queue_.empty()) {
        return true;
    }
    return Soccer_Action::finished();
}

Soccer_Command Act_Turn_Relative::get_command()
{
    if (!started_) {
        // The target is taken once, from the body direction at the first command, so later cycles
        // keep turning towards that same direction rather than adding `relative` again.
        target_ = (world().self().body_direction() + relative_).normalize();
        queue_.push(new Act_Face_To(world(), target_, tolerance_));
        started_ = true;
    }
    if (!queue_.empty()) {
        return queue_.get_command();
    }
    // Idle is sent when the queue has no command to give.
    return Soccer_Command().idle();
}

// --- Act_Face_To -----------------------------------------------------------------------------------

Act_Face_To::Act_Face_To(const Field_Recog_Interface& fri, const D2_Vector& point, const Angle& tolerance)
    : Soccer_Behaviour(fri), mode_(Point_Mode), point_(point), direction_(Degree(0.0)), tolerance_(tolerance),
      queue_(new Act_Guarantee_Self_Position(fri))
{
}

Act_Face_To::Act_Face_To(const Field_Recog_Interface& fri, const Angle& direction, const Angle& tolerance)
    : Soccer_Behaviour(fri), mode_(Direction_Mode), point_(D2_Vector::XY, 0.0, 0.0), direction_(direction),
      tolerance_(tolerance), queue_(new Act_Guarantee_Self_Position(fri))
{
}

Angle Act_Face_To::target_from(const D2_Vector& from) const
{
    if (mode_ == Direction_Mode) {
        // In direction mode the starting point does not matter.
        return direction_.normalize();
    }
    // In point mode the target is the direction from `from` towards the point, so it changes as
    // the agent moves.
    return (point_ - from).theta();
}

bool Act_Face_To::finished()
{
    // Pending localisation keeps the skill unfinished, whatever the body direction.
    if (!queue_.empty()) {
        return false;
    }
    // Completion is judged from where the agent stands now.
    const Angle target = target_from(world().self().coordinate());
    return (target - world().self().body_direction()).normalize().abs() <= tolerance_;
}

Soccer_Command Act_Face_To::get_command()
{
    // Localisation is tested again in every cycle.
    if (queue_.empty()) {
        // The turn further down is reached only when the queue is still empty after this push.
        queue_.push(new Act_Guarantee_Self_Position(world()));
    }
    if (!queue_.empty()) {
        return queue_.get_command();
    }
    // The turn is aimed from where the agent will be after this cycle's drift.
    const Player_Reference& self = world().self();
    // The agent's expected position after one cycle: its coordinate plus its velocity.
    const D2_Vector next = static_cast<const D2_Vector&>(self.coordinate()) + self.velocity();
    // For example, a target of 90° with the body at 60° asks turn_actual for an actual turn of
    // 30°.
    return turn_actual_command(world(), (target_from(next) - self.body_direction()).normalize());
}

// --- Act_Face_To_Ball ------------------------------------------------------------------------------

Act_Face_To_Ball::Act_Face_To_Ball(const Field_Recog_Interface& fri, const Angle& tolerance, const Angle& offset)
    : Soccer_Behaviour(fri), tolerance_(tolerance), offset_(offset)
{
}

bool Act_Face_To_Ball::finished()
{
    // Facing where a lost ball was (or where a ball never seen reads) is not facing the ball.
    if (!skill_readings::ball_located(world())) {
        // While the ball is not located the skill never finishes, so the caller keeps running it.
        return false;
    }
    const Player_Reference& self = world().self();
    const D2_Vector to_ball = static_cast<const D2_Vector&>(world().ball().coordinate()) - self.coordinate();
    // The ball should lie `offset` from the body direction. With the body at 0° and an offset of
    // 90°, a ball at 90° gives a difference of 0.
    return (to_ball.theta() - self.body_direction() - offset_).normalize().abs() <= tolerance_;
}

Soccer_Command Act_Face_To_Ball::get_command()
{
    // Localisation is served before the ball search, and both come before any turn. The turn is
    // reached only when both queues are still empty after their pushes.
    if (localisation_queue_.empty()) {
        localisation_queue_.push(new Act_Guarantee_Self_Position(world()));
    }
    if (!localisation_queue_.empty()) {
        return localisation_queue_.get_command();
    }
    if (ball_search_queue_.empty()) {
        ball_search_queue_.push(new Act_Find_Ball(world(), 0));
    }
    if (!ball_search_queue_.empty()) {
        return ball_search_queue_.get_command();
    }

    const Player_Reference& self = world().self();
    const Located_Vector ball = world().ball().coordinate();
    const Located_Vector me = self.coordinate();
    const Angle_with_Validity body = self.body_direction();
    if (debug_stream().good()) {
        debug_stream() << "ball coordinate = [" << ball.x() << "," << ball.y() << "]" << std::endl;
        debug_stream() << "self coordinate = [" << me.x() << "," << me.y() << "," << body.degree() << "]" << std::endl;
    }
    // Both the ball and the agent are projected one cycle ahead by adding their velocities, so the
    // turn aims at where the ball will lie next cycle.
    const D2_Vector ball_next = static_cast<const D2_Vector&>(ball) + world().ball().velocity();
    const D2_Vector self_next = static_cast<const D2_Vector&>(me) + self.velocity();
    // Normalised, so that a ball just across the ±180° seam is a short turn, not a long way round.
    const Angle d = ((ball_next - self_next).theta() - body - offset_).normalize();
    // For example, a ball direction of 170° with the body at -170° and no offset normalises to
    // -20°.
    return turn_actual_command(world(), d);
}
