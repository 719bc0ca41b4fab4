#include "team/goalie_save.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "actions/skills/turning.h"
#include "soccer_basic_lib/sserver_param.h"
#include "world_model/field_recog_interface.h"

namespace goalie {

namespace {

// A ball slower than this has stopped for the save's purpose.
constexpr double still_speed = 0.05;
constexpr int crossing_horizon = 60;

}  // namespace

std::optional<Goal_Line_Crossing> goal_line_crossing(const D2_Vector& ball, const D2_Vector& velocity)
{
    const double line = -SServer_Param::pitch_half_length();
    double x = ball.x();
    double y = ball.y();
    double vx = velocity.x();
    double vy = velocity.y();
    if (vx >= 0.0 || x < line) {
        return std::nullopt;
    }
    for (int t = 1; t <= crossing_horizon && std::hypot(vx, vy) > still_speed; ++t) {
        const double nx = x + vx;
        const double ny = y + vy;
        if (nx < line) {
            // Where the straight step meets the line.
            const double f = (x - line) / (x - nx);
            return Goal_Line_Crossing{y + (ny - y) * f, t};
        }
        x = nx;
        y = ny;
        vx *= SServer_Param::ball_decay();
        vy *= SServer_Param::ball_decay();
    }
    return std::nullopt;
}

bool heading_for_goal(const D2_Vector& ball, const D2_Vector& velocity, double margin)
{
    const auto c = goal_line_crossing(ball, velocity);
    return c && std::fabs(c->y) <= SServer_Param::goal_half_width() + margin;
}

std::optional<Angle> catch_direction(const D2_Vector& ball_relative, double margin, double area_length)
{
    const double r = ball_relative.r();
    const double length = area_length - margin;
    const double half_width = catch_width / 2.0 - margin;
    const double a = std::atan2(ball_relative.y(), ball_relative.x()) * 180.0 / M_PI;
    if (r < 1e-9) {
        return Degree(0.0);
    }
    // The offset o between the ball's direction and the rectangle's axis: the ball lies within
    // the length when r cos o <= length and within the width when r |sin o| <= half_width.
    const double o_min = r <= length ? 0.0 : std::acos(length / r) * 180.0 / M_PI;
    const double o_max = r <= half_width ? 90.0 : std::asin(half_width / r) * 180.0 / M_PI;
    if (o_min > o_max) {
        return std::nullopt;
    }
    // Prefer the ball on the axis, or for a ball beyond the length the middle of the feasible
    // offsets, turned towards the body's front; any feasible offset whose direction stays within
    // ±90° will do.
    const double o_mid = r <= length ? 0.0 : (o_min + o_max) / 2.0;
    const double sign = a >= 0.0 ? 1.0 : -1.0;
    for (const double o : {sign * o_mid, -sign * o_mid, sign * o_min, sign * o_max, -sign * o_min, -sign * o_max}) {
        const double d = a - o;
        if (std::fabs(d) <= catch_max_direction) {
            return Degree(d);
        }
    }
    return std::nullopt;
}

int save_steps(const Player_Body& keeper, const D2_Vector& self, double body, const D2_Vector& to)
{
    const D2_Vector way = to - self;
    const double d = way.r();
    if (d <= save_tolerance) {
        return 0;
    }
    double off = std::fabs(std::remainder(way.theta().degree() - body, 360.0));
    const bool back_dash = off > 90.0 && d <= 2.0;
    if (back_dash) {
        off = 180.0 - off;
    }
    const int turn = off > save_turn_threshold ? 1 : 0;
    return turn + static_cast<int>(keeper.n_step_to_reach((back_dash ? d / 0.7 : d) - save_tolerance));
}

std::optional<Save_Target> save_target(const Player_Body& keeper, const D2_Vector& ball, const D2_Vector& velocity,
                                       const D2_Vector& self, double body, double reach, int keep)
{
    const double line = -SServer_Param::pitch_half_length();
    D2_Vector p = ball;
    D2_Vector v = velocity;
    std::optional<Save_Target> in_time;
    std::optional<Save_Target> with_slack;
    int in_time_steps = 0;
    int with_slack_steps = 0;
    for (int t = 1; t <= crossing_horizon && v.r() > still_speed; ++t) {
        p = p + v;
        v = v * SServer_Param::ball_decay();
        if (p.x() < line) {
            break;
        }
        // The place on the goalkeeper's side of the ball's position, `reach` from it.
        const D2_Vector back = self - p;
        const D2_Vector place = back.r() <= reach ? self : p + back * (reach / back.r());
        const D2_Vector q(D2_Vector::XY, std::max(place.x(), line + 0.3), place.y());
        const int steps = save_steps(keeper, self, body, q);
        if (t == keep && steps <= t) {
            return Save_Target{q, t};
        }
        if (steps <= t && (!in_time || steps < in_time_steps)) {
            in_time = Save_Target{q, t};
            in_time_steps = steps;
        }
        if (steps <= t - 1 && (!with_slack || steps < with_slack_steps)) {
            with_slack = Save_Target{q, t};
            with_slack_steps = steps;
        }
    }
    return with_slack ? with_slack : in_time;
}

Soccer_Command save_move(const Field_Recog_Interface& fri, const D2_Vector& to)
{
    const D2_Vector self = fri.self().coordinate();
    const D2_Vector way = to - self;
    const double d = way.r();
    if (d <= save_tolerance) {
        return Soccer_Command();
    }
    const double off = std::remainder(way.theta().degree() - fri.self().body_direction().degree(), 360.0);
    // Full power beyond one full dash's first step (0.6 m for the default type), less for the last
    // stretch.
    const double first_step = fri.self().body().dash_accel(SServer_Param::max_power());
    const double power = std::min(SServer_Param::max_power(), SServer_Param::max_power() * d / first_step);
    // Close to the place a dash a little off the way still brings the ball into the catch area,
    // where a turn would cost the cycle.
    const double dash_off = d <= save_near ? save_near_turn_threshold : save_turn_threshold;
    if (std::fabs(off) <= dash_off) {
        return Soccer_Command().dash(power);
    }
    if (std::fabs(off) >= 180.0 - save_turn_threshold && d <= 2.0) {
        return Soccer_Command().dash(-power);
    }
    return turn_actual_command(fri, Degree(off));
}

std::optional<Soccer_Command> kick_reach_step(const SServer_Param& param, const Player_Body& keeper,
                                              const D2_Vector& self, const D2_Vector& self_velocity, double body,
                                              const D2_Vector& ball, const D2_Vector& ball_velocity)
{
    const D2_Vector axis(D2_Vector::Pole, 1.0, body * M_PI / 180.0);
    constexpr std::array<double, 7> powers = {0.0, 30.0, -30.0, 60.0, -60.0, 100.0, -100.0};
    // Each power held for the coming cycles: where the goalkeeper is after each of them.
    std::array<D2_Vector, powers.size()> at;
    std::array<D2_Vector, powers.size()> velocity;
    at.fill(self);
    velocity.fill(self_velocity);
    for (int t = 1; t <= kick_step_horizon; ++t) {
        const D2_Vector ball_then = param.ball_position_after(ball, ball_velocity, t);
        std::optional<double> best_power;
        double best = keeper.kickable_distance() - kick_step_margin;
        // Standing first: of equals, no dash.
        for (std::size_t i = 0; i < powers.size(); ++i) {
            D2_Vector v = velocity[i] + axis * keeper.dash_accel(powers[i]);
            if (v.r() > keeper.player_speed_max) {
                v = v * (keeper.player_speed_max / v.r());
            }
            at[i] = at[i] + v;
            velocity[i] = v * keeper.player_decay;
            const double d = at[i].distance(ball_then);
            if (d < best - 1e-9) {
                best = d;
                best_power = powers[i];
            }
        }
        if (best_power) {
            return *best_power == 0.0 ? Soccer_Command().turn(Degree(0.0)) : Soccer_Command().dash(*best_power);
        }
    }
    return std::nullopt;
}

bool catch_allowed(const Catch_Rules& r)
{
    return r.play_on && r.ball_in_our_penalty_area && !r.last_touch_by_teammate &&
           r.cycle >= r.last_attempt_cycle + catch_ban_cycles;
}

}  // namespace goalie
