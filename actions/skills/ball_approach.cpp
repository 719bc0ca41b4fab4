/*
 * Counts the cycles a player needs to bring a point within reach: turns first, then dashes. It
 * also chooses this cycle's command towards that point: a dash, a turn, or a braking dash.
 * Ball_Approach_Key::take decides whether a cached computation for the current world snapshot and
 * parameters can be reused.
 */
#include "actions/skills/ball_approach.h"

#include <cmath>
#include <limits>

#include "actions/skills/skill_readings.h"
#include "actions/skills/turning.h"
#include "generic_library/debug_stream.h"
#include "soccer_basic_lib/sserver_param.h"
#include "world_model/field_recog_interface.h"

using skill_readings::length;

Approach_Steps approach_steps(const Player_Body& body, const D2_Vector& rel, const Angle& facing, double speed,
                              double tolerance, const Angle& min_allowed, double stop_short, bool count_turns)
{
    Approach_Steps out;
    const double distance = length(rel);
    const double off_body = std::fabs((rel.theta() - facing).normalize().radian());
    // The angle within which the point counts as straight ahead shrinks with distance. With
    // tolerance 1 and distance 10, atan2 gives about 5.7°. At distance 20 it gives about 2.9°,
    // which a 5° min_allowed raises to 5°.
    double allowed = std::fabs(Radian(std::atan2(tolerance, distance)).normalize().radian());
    if (allowed < min_allowed.radian()) {
        allowed = min_allowed.radian();
    }
    // Turns are counted only when the point lies outside the allowed angle; otherwise turns stays
    // 0 and the player dashes at once.
    if (count_turns && off_body >= allowed) {
        out.turns = body.turn_cycles_for_angle(Radian(off_body), speed);
    }
    out.steps = out.turns;
    const double d = distance - stop_short;
    if (d > 0.0) {
        const long dashes = body.n_step_to_reach(d);
        // The sum is capped at the largest long, so a huge dash count never wraps to a negative
        // step count.
        out.steps = dashes > std::numeric_limits<long>::max() - out.steps ? std::numeric_limits<long>::max()
                                                                         : out.steps + dashes;
    }
    return out;
}

Soccer_Command approach_command(const Field_Recog_Interface& fri, int turns, const D2_Vector& rel)
{
    auto& dout = debug_stream();
    const SServer_Param& param = fri.param();
    const Player_Reference& self = fri.self();
    const Player_Body body = self.body();
    const double stamina = self.stamina();
    // With no turn needed, the player dashes at a power limited by its stamina.
    if (turns <= 0) {
        if (dout.good()) {
            dout << "turn not needed" << std::endl;
        }
        // Up to the point where the ball touches the player's reach, not onto the ball.
        const double run = length(rel) - SServer_Param::ball_size() - body.player_size - body.kickable_margin * 0.25;
        return Soccer_Command().dash(param.limit_dash_power(body.dash_power_for_accel(run), stamina));
    }
    if (dout.good()) {
        dout << "turn needed" << std::endl;
    }
    // Only one or two turns are issued directly. A longer turn first gets a dash whose power comes
    // from the current speed.
    if (turns <= 2) {
        return turn_actual_command(fri, (rel.theta() - self.body_direction()).normalize());
    }
    if (dout.good()) {
        dout << "stop" << std::endl;
    }
    // The velocity is taken as lying along the body.
    const double brake = body.dash_power_for_accel(skill_readings::self_speed(fri), true);
    return Soccer_Command().dash(param.limit_dash_power(brake, stamina));
}

bool finite_vectors(std::initializer_list<D2_Vector> vectors)
{
    for (const D2_Vector& v : vectors) {
        if (!std::isfinite(v.x()) || !std::isfinite(v.y())) {
            return false;
        }
    }
    return true;
}

bool Ball_Approach_Key::take(const Field_Recog_Interface& fri, double tolerance_, bool exact_, int horizon_)
{
    // Tolerances this close share one computation.
    constexpr double same_tolerance = 0.001;
    const Field_Recog_Interface::Snapshot_Ptr now_snapshot = fri.snapshot();
    const S_Time now = fri.time();
    // Tolerances 1.0 and 1.0005 reuse the same computation, while 1.002 forces a new one. The
    // snapshot is compared by address, and holding it keeps that address from being reused by
    // another state.
    if (valid && snapshot.get() == now_snapshot.get() && time == now &&
        std::fabs(tolerance_ - tolerance) <= same_tolerance && exact_ == exact && horizon_ == horizon) {
        return false;
    }
    // The fields change only when the key differs, so a false return leaves the cached result
    // standing.
    valid = true;
    snapshot = now_snapshot;
    time = now;
    tolerance = tolerance_;
    exact = exact_;
    horizon = horizon_;
    return true;
}
