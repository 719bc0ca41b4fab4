/*
 * Computes the pass-search geometry declared in team/pass_geometry.h: a closed-form position for a
 * rolling ball, a free-angle measure built by feeding nearby opponents into Course_Free_Angle, a
 * switch of target regions, a check on where a receiver may stand, and a cycle-by-cycle dash
 * simulation. The functions share no state and depend only on their arguments, the agent's world
 * and the server parameters.
 */
#include "team/pass_geometry.h"

#include <algorithm>
#include <cmath>

#include "actions/skills/course_free_angle.h"
#include "soccer_basic_lib/sserver_param.h"

namespace pass_geometry {

D2_Vector ball_after(const D2_Vector& start, const D2_Vector& v, int t)
{
    // The position is start plus v times a geometric sum. For example, with decay 0.94 and t = 2
    // the sum is 1 + 0.94 = 1.94, so the ball has moved 1.94 times its velocity; t = 0 gives start
    // itself.
    const double decay = SServer_Param::ball_decay();
    // Sum of decay^k for k < t.
    const double travel = (1.0 - std::pow(decay, t)) / (1.0 - decay);
    return D2_Vector(D2_Vector::XY, start.x() + v.x() * travel, start.y() + v.y() * travel);
}

}  // namespace pass_geometry

double course_free_angle_deg(const Field_Recog_Interface& fri, const D2_Vector& from, const D2_Vector& to)
{
    Course_Free_Angle course(from, to, Course_Free_Angle::kick_spread(fri.self().body()));
    const double limit = course.length() + 1.0;
    pass_geometry::for_each_opponent_or_unknown(fri, -10, [&](const Player_Reference& p) {
        const D2_Vector c = p.coordinate();
        // The cut is a circle around the start, not a band along the course, so players beside or
        // behind the kicker within that radius are still added to the course.
        if (c.distance(from) <= limit) {
            course.add(c, p.body().kickable_distance());
        }
    });
    return course.degree();
}

bool region_filter(const Field_Recog_Interface& fri, int mode, const D2_Vector& p)
{
    const D2_Vector s = fri.self().coordinate();
    switch (mode) {
    case 0: return true;
    case 1: return std::fabs(p.y()) < 16.0;
    case 2: return std::fabs(p.y()) > 18.0;
    case 3: return p.x() > s.x() + 5.0;
    case 4: return p.x() < s.x() - 5.0;
    case 5: return p.y() > 18.0;
    case 6: return p.y() < -18.0;
    // A y of exactly 0 for the agent or for the point fails both sign tests, so mode 7 accepts
    // nothing there.
    case 7: return (s.y() > 0.0 && p.y() > 0.0) || (s.y() < 0.0 && p.y() < 0.0);
    case 8: return p.distance(s) < 10.0;
    case 9: return p.distance(s) > 30.0;
    default: return false;
    }
}

bool receiver_point_ok(const Field_Recog_Interface& fri, const D2_Vector& p)
{
    // For example, with a half length of 52.5 and a box length of 16.5 this front line is x = -34;
    // points at or behind it within the box width plus 2 m are refused.
    const double own_box_front = -SServer_Param::pitch_half_length() + SServer_Param::penalty_area_length() + 2.0;
    if (p.x() <= own_box_front && std::fabs(p.y()) <= SServer_Param::penalty_area_half_width() + 2.0) {
        return false;
    }
    const D2_Vector ball = fri.ball().coordinate();
    // Only when the ball is deep (x < -32) and at |y| ≥ 24 are central points (|y| ≤ 23) refused;
    // otherwise any point that passed the box test is accepted.
    if (ball.x() < -32.0) {
        return !(std::fabs(p.y()) <= 23.0 && std::fabs(ball.y()) >= 24.0);
    }
    return true;
}

double run_distance(const Player_Body& body, int n, double power, double start_speed)
{
    const double max_power = SServer_Param::max_power();
    // The speed a full-power run settles at: once there, every further cycle covers it.
    const double settled = body.top_speed();
    power = power < 0.0 ? max_power : std::min(power, max_power);
    const double accel = body.dash_accel(power);
    double v = start_speed < 0.0 ? 0.0 : std::min(start_speed, body.player_speed_max);
    double sum = 0.0;
    for (int i = 1; i <= n; ++i) {
        // Each cycle the speed is the dash acceleration plus the decayed previous speed, capped at
        // player_speed_max, and that new speed is the distance added, so movement begins in cycle
        // 1; n ≤ 0 returns 0.
        v = std::min(accel + body.player_decay * v, body.player_speed_max);
        // Once within 1e-5 of the settled speed, each remaining cycle i..n adds settled; for
        // example, settling at i = 3 of n = 5 adds 3 × settled to the sum of the first two cycles.
        if (v >= settled - 0.00001) {
            return sum + settled * (n - i + 1);
        }
        sum += v;
    }
    return sum;
}
