/*
 * Judges how open the goal is and shoots at it. course_free_angle measures one shot line against
 * the opponents and unknown players of at least the given accuracy. Each of the three fixed
 * goal-line targets is measured this way, and shoot_target picks among them, which gives
 * shoot_direction. The shooting skills plan their kicks into a Command_Queue on the first command
 * and hand out one command per cycle, ending early once the ball leaves kickable reach.
 */
#include "actions/skills/shooting.h"

#include <algorithm>
#include <cmath>

#include "actions/skills/course_free_angle.h"
#include "actions/skills/kicks.h"
#include "actions/skills/multi_step_kicks.h"
#include "soccer_basic_lib/sserver_param.h"
#include "world_model/field_recog_interface.h"

namespace shooting {

std::array<D2_Vector, 3> shoot_targets()
{
    const double x = SServer_Param::pitch_half_length();
    // The side targets lie on the goal line at x = pitch half length, 1.5 inside the goal half
    // width, one at +side and one at -side.
    const double side = SServer_Param::goal_half_width() - 1.5;
    return {D2_Vector(D2_Vector::XY, x, 0.0), D2_Vector(D2_Vector::XY, x, side), D2_Vector(D2_Vector::XY, x, -side)};
}

}  // namespace shooting

namespace {

// The free angles of the three targets, in radians.
std::array<double, 3> target_free_angles(const Field_Recog_Interface& fri, const D2_Vector& from, int accuracy,
                                         const Player_Body& kicker)
{
    const std::array<D2_Vector, 3> targets = shooting::shoot_targets();
    std::array<double, 3> out{};
    for (std::size_t i = 0; i < targets.size(); ++i) {
        out[i] = course_free_angle(fri, from, targets[i], accuracy, kicker).radian();
    }
    return out;
}

D2_Vector ball_point(const Field_Recog_Interface& fri) { return fri.ball().coordinate(); }

}  // namespace

Angle course_free_angle(const Field_Recog_Interface& fri, const D2_Vector& target, int accuracy)
{
    return course_free_angle(fri, ball_point(fri), target, accuracy, fri.self().body());
}

Angle course_free_angle(const Field_Recog_Interface& fri, const D2_Vector& from, const D2_Vector& target,
                        int accuracy, const Player_Body& kicker)
{
    Course_Free_Angle course(from, target, Course_Free_Angle::kick_spread(kicker));
    const Player_Predicate who =
        predicate_and(make_player_predicate<Opponent_Or_Unknown_Player_Predicate>(),
                      make_player_predicate<Coordinate_Accurate_Player_Predicate>(accuracy));
    for (const Player_Reference& p : fri.players(*who)) {
        const Player_Body body = p.body();
        const double reach = p.can_catch() ? body.catchable_area_reach() : body.kickable_distance();
        course.add(p.coordinate(), reach);
    }
    return Radian(course.radian());
}

Angle shoot_free_angle(const Field_Recog_Interface& fri, int accuracy)
{
    return shoot_free_angle(fri, ball_point(fri), accuracy, fri.self().body());
}

Angle shoot_free_angle(const Field_Recog_Interface& fri, const D2_Vector& from, int accuracy,
                       const Player_Body& kicker)
{
    const std::array<double, 3> c = target_free_angles(fri, from, accuracy, kicker);
    // Only the best target's angle counts, so one open side is enough for a large result.
    return Radian(std::max({c[0], c[1], c[2]}));
}

D2_Vector shoot_target(const Field_Recog_Interface& fri, int accuracy)
{
    const std::array<D2_Vector, 3> targets = shooting::shoot_targets();
    const std::array<double, 3> c = target_free_angles(fri, ball_point(fri), accuracy, fri.self().body());
    constexpr double open_centre = 60.0 * Math_Extention::PI / 180.0;
    // The centre wins at 60° or more even when a side is more open. With c = 20°, 30°, 30° the
    // centre loses, and the tie between the sides falls to targets[2].
    if (c[0] >= open_centre || (c[0] >= c[1] && c[0] >= c[2])) {
        return targets[0];
    }
    return c[1] > c[2] ? targets[1] : targets[2];
}

Angle shoot_direction(const Field_Recog_Interface& fri, int accuracy)
{
    return (shoot_target(fri, accuracy) - ball_point(fri)).theta().normalize();
}

// --- The shooting skills ---------------------------------------------------------------------------

namespace {

// Queues [stop the ball,] then the full-power kick along the aim.
void plan_shot(const Field_Recog_Interface& fri, int accuracy, Command_Queue* queue)
{
    const Angle aim = shoot_direction(fri, accuracy);
    // v is the ball velocity a single full-power kick along the aim would give, with the ball's
    // own motion taken into account.
    const D2_Vector v = single_hard_kick_velocity(fri, aim);
    constexpr double max_deviation = 5.0 * Math_Extention::PI / 180.0;
    // The difference is wrapped before fabs so that directions near ±180° compare correctly: 179°
    // against -179° gives 2°, not 358°.
    if (std::fabs(Math_Extention::wrap_radian(v.theta().radian() - aim.radian())) >= max_deviation) {
        queue->push(new Act_Stop_Ball(fri, 0.01));
    }
    // Above 2.0 one kick is enough; otherwise the two-step hard kick is queued.
    if (v.r() > 2.0) {
        queue->push(new Act_Single_Hard_Kick_To(fri, aim));
    } else {
        queue->push(new Act_Hard_Kick_To(fri, aim));
    }
}

bool ball_out_of_reach(const Field_Recog_Interface& fri)
{
    const Located_Vector ball = fri.ball().coordinate();
    // A ball that is not located counts as out of reach, whatever its last coordinate says.
    return !fri.ball().is_located() ||
           D2_Vector(fri.self().coordinate()).distance(ball) > fri.self().body().kickable_distance();
}

Soccer_Command shot_command(const Field_Recog_Interface& fri, int accuracy, bool* started, Command_Queue* queue)
{
    // The plan is made once per skill instance. Later cycles hand out the queue's commands, and an
    // empty command once it is spent.
    if (!*started) {
        plan_shot(fri, accuracy, queue);
        *started = true;
    }
    return queue->empty() ? Soccer_Command() : queue->get_command();
}

}  // namespace

bool Act_Shoot::finished()
{
    prepare_once();
    // Losing the ball ends the skill even in the middle of its plan.
    if (ball_out_of_reach(world())) {
        return true;
    }
    return started_ && queue_.empty();
}

Soccer_Command Act_Shoot::get_command() { return shot_command(world(), aim_accuracy, &started_, &queue_); }

bool Act_Select_Shoot::finished()
{
    prepare_once();
    if (ball_out_of_reach(world())) {
        return true;
    }
    return started_ && queue_.empty();
}

Soccer_Command Act_Select_Shoot::get_command() { return shot_command(world(), aim_accuracy, &started_, &queue_); }

Act_My_Shoot::Act_My_Shoot(const Field_Recog_Interface& fri, double y) : Soccer_Behaviour(fri)
{
    // The kick is queued at construction and aimed at (pitch half length, y) without checking
    // opponents; the skill ends once the queue is spent.
    queue_.push(new Act_Single_Hard_Kick_To(fri, D2_Vector(D2_Vector::XY, SServer_Param::pitch_half_length(), y)));
}

bool Act_My_Shoot::finished() { return queue_.empty(); }

Soccer_Command Act_My_Shoot::get_command() { return queue_.empty() ? Soccer_Command() : queue_.get_command(); }
