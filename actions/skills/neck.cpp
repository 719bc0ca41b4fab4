/*
 * Computes the turn_neck for the face to end up on a direction, a point or the ball once this
 * cycle's body command has acted. predict_self_after applies that command to the agent's position
 * and body direction. neck_turn_towards then clamps the wanted head angle to the neck limits and
 * sends only the difference from the current head angle. neck_to_ball_and_around picks between
 * watching the ball and the next step of a look-around counter that every caller in the process
 * shares. Each Act_Option_* class wraps one of these calls and finishes after its first command.
 */
#include "actions/skills/neck.h"

#include <algorithm>
#include <cmath>

#include "actions/skills/skill_readings.h"
#include "generic_library/debug_stream.h"
#include "soccer_basic_lib/sserver_param.h"
#include "world_model/field_recog_interface.h"

using skill_readings::self_neck_angle;

namespace {

// Starts at 4 so that the first look-around target is 45° × (4 - 4) = 0°;
// reset_look_around_counter puts it back there.
int g_look_around_counter = 4;

// A command that sends nothing but the neck turn.
Soccer_Command neck_part(const Angle& turn) { return Soccer_Command::from(Soccer_Command().turn_neck(turn)); }

// The neck turn bringing the face from (body + head angle) to the direction, or as near to it as
// the head turns (±90° off the body), or nothing when the face already points there. A direction
// the head cannot reach is approached on its own side, never the long way round into the
// opposite limit.
Soccer_Command neck_turn_towards(const Field_Recog_Interface& fri, const Angle& body, const Angle& direction)
{
    // The relative direction is normalized before clamping, so a direction behind the body goes to
    // the limit on its own side: body 0°, direction 120° gives 120°, which clamps to the maximum
    // neck angle, not the minimum.
    const double wanted = std::clamp((direction - body).normalize().radian(), SServer_Param::min_neck_angle().radian(),
                                     SServer_Param::max_neck_angle().radian());
    // The turn is the wanted head angle minus the current one: wanted 30°, head now at 10°, turn
    // 20°.
    const Angle diff = Radian(wanted) - self_neck_angle(fri);
    if (std::fabs(diff.degree()) >= NECK_TURN_THRESHOLD_DEGREE) {
        return neck_part(diff);
    }
    return Soccer_Command();
}

// Where the ball will be half a cycle on.
D2_Vector ball_watch_point(const Field_Recog_Interface& fri)
{
    // Half the current velocity is added with no decay: ball at (10,0) moving (2,0) gives (11,0).
    return static_cast<const D2_Vector&>(fri.ball().coordinate()) + fri.ball().velocity() * 0.5;
}

// Half the view angle of the agent's view width.
Angle half_view_angle(const Field_Recog_Interface& fri)
{
    // Any width other than Narrow or Wide falls to the default of 45°.
    switch (fri.self().view_width()) {
    case Narrow: return Degree(22.5);
    case Wide: return Degree(90.0);
    default: return Degree(45.0);
    }
}

}  // namespace

int look_around_counter() { return g_look_around_counter; }
void reset_look_around_counter() { g_look_around_counter = 4; }

// Starts from the current position and body direction; only turn and dash commands change them.
Predicted_Self predict_self_after(const Field_Recog_Interface& fri, const Soccer_Command& body)
{
    const Player_Reference& self = fri.self();
    const Player_Body self_body = self.body();
    Predicted_Self p{self.coordinate(), self.body_direction()};
    switch (body.kind()) {
    case Turn_Command:
        p.body_direction =
            p.body_direction + self_body.turn_angle_for_moment(body.turn_moment(), skill_readings::self_speed(fri));
        break;
    case Dash_Command:
        p.position = p.position + D2_Vector(D2_Vector::Pole, self_body.dash_accel(body.dash_power()),
                                            p.body_direction.radian());
        break;
    default: break;
    }
    return p;
}

Soccer_Command neck_to_direction(const Field_Recog_Interface& fri, const Soccer_Command& body, const Angle& direction)
{
    return neck_turn_towards(fri, predict_self_after(fri, body).body_direction, direction);
}

Soccer_Command neck_to_point(const Field_Recog_Interface& fri, const Soccer_Command& body, const D2_Vector& point)
{
    // The direction to the point is measured from the predicted position, so a dash this cycle is
    // already taken into account.
    const Predicted_Self p = predict_self_after(fri, body);
    return neck_turn_towards(fri, p.body_direction, (point - p.position).theta().normalize());
}

Soccer_Command neck_to_ball(const Field_Recog_Interface& fri, const Soccer_Command& body)
{
    return neck_to_point(fri, body, ball_watch_point(fri));
}

Soccer_Command neck_to_ball_and_around(const Field_Recog_Interface& fri, const Soccer_Command& body)
{
    auto& dout = debug_stream();
    const Predicted_Self p = predict_self_after(fri, body);
    const D2_Vector watch = ball_watch_point(fri);
    // Angle between the predicted body direction and the ball watch point, in the range 0 to π.
    const double off_body = std::fabs(((watch - p.position).theta() - p.body_direction).normalize().radian());
    // The farthest off the body anything can be seen: the neck limit plus half the view angle,
    // e.g. 90° + 45° = 135° with the default width.
    const Angle reach = Degree(90.0) + half_view_angle(fri);
    const bool cannot_face = off_body > reach.radian();

    const Located_Vector ball = fri.ball().coordinate();
    const Located_Vector ball_velocity = fri.ball().velocity();
    const Located_Vector me = fri.self().coordinate();
    const D2_Vector to_ball = static_cast<const D2_Vector&>(ball) - me;
    // True when the ball moves within 90° of the line from the agent to the ball, that is, away
    // from the agent.
    const bool ball_away =
        std::fabs((ball_velocity.theta() - to_ball.theta()).normalize().degree()) < 90.0;
    const double distance = skill_readings::length(to_ball);
    if (dout.good()) {
        dout << "ball_away = " << ball_away << std::endl;
        dout << "cannot face to ball = " << cannot_face << std::endl;
    }

    // The tests are checked in order and the first that holds decides. A ball the head cannot
    // reach always means looking around; an unlocated agent always watches the ball. At exactly 30
    // m the last branch looks around, since the test there is distance < 30.
    bool look_around = false;
    if (cannot_face) {
        look_around = true;
    } else if (!skill_readings::self_located(fri)) {
        look_around = false;
    } else if (distance <= 30.0 && skill_readings::ball_located(fri) && fri.ball_first_access_step(2, -50) > 2) {
        look_around = true;  // nobody else gets to the ball within two cycles
    } else if (distance <= 3.0 && ball_away) {
        look_around = true;
    } else {
        look_around = !(distance < 30.0);
    }

    if (!look_around) {
        if (dout.good()) {
            dout << "turn_neck_face_to_ball" << std::endl;
        }
        return neck_to_ball(fri, body);
    }

    // The target comes from the counter before it steps, and the counter steps on every
    // look-around, even when the target then proves out of reach.
    const Angle target = Degree(45.0 * (g_look_around_counter - 4));
    g_look_around_counter = (g_look_around_counter + 5) % 9;
    if (dout.good()) {
        dout << "absolute target dir = " << target.degree() << std::endl;
    }
    // The target is reachable from the predicted body, so the face is turned onto it, clamped as
    // usual.
    if ((target - p.body_direction).normalize().abs() <= reach) {
        if (dout.good()) {
            dout << "face to absolute target dir" << std::endl;
        }
        return neck_turn_towards(fri, p.body_direction, target);
    }
    if (dout.good()) {
        dout << "turn_neck to relative dir" << std::endl;
    }
    // Treats the target as relative to the body and halves it, so the head angle lands within
    // ±90°: a target of 180° sets the head to 90°, and -135° sets it to -67.5°.
    return neck_part(target / 2.0 - self_neck_angle(fri));
}

// --- The neck skills -------------------------------------------------------------------------------

Act_Option_Turn_Neck_Face_To::Act_Option_Turn_Neck_Face_To(const Field_Recog_Interface& fri,
                                                           const Soccer_Command& body, const Angle& direction)
    : Soccer_Behaviour(fri), body_(body), mode_(Direction_Mode), direction_(direction),
      point_(D2_Vector::XY, 0.0, 0.0)
{
}

Act_Option_Turn_Neck_Face_To::Act_Option_Turn_Neck_Face_To(const Field_Recog_Interface& fri,
                                                           const Soccer_Command& body, const D2_Vector& point)
    : Soccer_Behaviour(fri), body_(body), mode_(Point_Mode), direction_(Degree(0.0)), point_(point)
{
}

Soccer_Command Act_Option_Turn_Neck_Face_To::get_command()
{
    // Marked finished before returning, so the option yields exactly one command.
    set_finished();
    return mode_ == Direction_Mode ? neck_to_direction(world(), body_, direction_)
                                   : neck_to_point(world(), body_, point_);
}

Act_Option_Turn_Neck_Face_To_Ball::Act_Option_Turn_Neck_Face_To_Ball(const Field_Recog_Interface& fri,
                                                                     const Soccer_Command& body)
    : Soccer_Behaviour(fri), body_(body)
{
}

Soccer_Command Act_Option_Turn_Neck_Face_To_Ball::get_command()
{
    set_finished();
    return neck_to_ball(world(), body_);
}

Act_Option_Turn_Neck_Face_To_Ball_And_Around::Act_Option_Turn_Neck_Face_To_Ball_And_Around(
    const Field_Recog_Interface& fri, const Soccer_Command& body)
    : Soccer_Behaviour(fri), body_(body)
{
}

Soccer_Command Act_Option_Turn_Neck_Face_To_Ball_And_Around::get_command()
{
    set_finished();
    return neck_to_ball_and_around(world(), body_);
}
