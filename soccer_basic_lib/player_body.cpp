// Player_Body: the type's numbers and the server's rules that use them.
#include "soccer_basic_lib/player_body.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "soccer_basic_lib/sserver_param.h"

namespace {

// A backward dash (direction 180 relative to the body) accelerates at this share of a forward one.
constexpr double back_dash_rate = 0.7;
// The ball's speed cap times its decay: the fastest a ball can be when a kick meets it.
constexpr double fastest_kickable_ball = 2.82;
// Full-power dashes counted one by one before the rest is taken at the speed then reached: far
// beyond any distance on a pitch, and the speed of every type has long settled by then.
constexpr long exact_reach_steps = 300;

// The size of the turn from no turn to a, in [0, PI]: a taken modulo whole turns (in one step, so
// that even absurd angles cost no time).
double turn_size(const Angle& a) { return std::fabs(std::remainder(a.radian(), Math_Extention::TWO_PI)); }

// The record's value at `index` when it is there and lies in [lo, hi] (lo itself excluded when
// open_low), else the fallback.
double record_value(const std::vector<double>& values, std::size_t index, double lo, double hi, double fallback,
                    bool open_low = false)
{
    if (index >= values.size()) {
        return fallback;
    }
    const double v = values[index];
    if (!std::isfinite(v) || v < lo || v > hi || (open_low && v == lo)) {
        return fallback;
    }
    return v;
}

}  // namespace

// --- Construction ------------------------------------------------------------------------------

Player_Body Player_Body::standard()
{
    Player_Body b;
    b.type = 0;
    b.player_speed_max = SServer_Param::player_speed_max();
    b.stamina_inc_max = SServer_Param::stamina_inc_max();
    b.player_decay = SServer_Param::player_decay();
    b.player_size = SServer_Param::player_size();
    b.kickable_margin = SServer_Param::kickable_margin();
    b.kick_power_rate = SServer_Param::kick_power_rate();
    b.effort = b.effort_max;
    return b;
}

Player_Body Player_Body::from_type(const Player_Type_Info& info)
{
    const Player_Body d = standard();
    const std::vector<double>& v = info.values;
    Player_Body b = d;
    const double id = v.empty() ? 0.0 : v[0];
    b.type = std::isfinite(id) && id >= 0.0 && id <= 1000.0 ? static_cast<int>(id) : 0;
    // The ranges hold every type a server draws with room to spare; a value outside them is no
    // type's and would break the rules below (a decay of 1 never settles, a margin of 0 divides).
    b.player_speed_max = record_value(v, 1, 0.0, 10.0, d.player_speed_max, true);
    b.stamina_inc_max = record_value(v, 2, 0.0, 1000.0, d.stamina_inc_max);
    b.player_decay = record_value(v, 3, 0.0, 0.99, d.player_decay);
    b.inertia_moment = record_value(v, 4, 0.0, 100.0, d.inertia_moment);
    b.dash_power_rate = record_value(v, 5, 0.0, 0.1, d.dash_power_rate, true);
    b.player_size = record_value(v, 6, 0.0, 2.0, d.player_size, true);
    b.kickable_margin = record_value(v, 7, 0.0, 5.0, d.kickable_margin, true);
    b.kick_rand = record_value(v, 8, 0.0, 5.0, d.kick_rand);
    b.extra_stamina = record_value(v, 9, 0.0, 10000.0, d.extra_stamina);
    b.effort_max = record_value(v, 10, 0.0, 2.0, d.effort_max, true);
    b.effort_min = std::min(record_value(v, 11, 0.0, 2.0, d.effort_min, true), b.effort_max);
    b.effort = b.effort_max;
    return b;
}

void Player_Body::extend_bound(const Player_Body& o)
{
    type = bound_type;
    player_speed_max = std::max(player_speed_max, o.top_speed());
    stamina_inc_max = std::max(stamina_inc_max, o.stamina_inc_max);
    player_decay = std::max(player_decay, o.player_decay);
    inertia_moment = std::min(inertia_moment, o.inertia_moment);
    dash_power_rate = std::max(dash_power_rate, o.dash_power_rate);
    // The kickable area grows with both parts.
    player_size = std::max(player_size, o.player_size);
    kickable_margin = std::max(kickable_margin, o.kickable_margin);
    kick_rand = std::min(kick_rand, o.kick_rand);
    extra_stamina = std::max(extra_stamina, o.extra_stamina);
    effort_max = std::max(effort_max, o.effort_max);
    effort_min = std::max(effort_min, o.effort_min);
    kick_power_rate = std::max(kick_power_rate, o.kick_power_rate);
    catchable_area_l_stretch = std::max(catchable_area_l_stretch, o.catchable_area_l_stretch);
    effort = std::max(effort, o.effort);
}

// --- Reach -------------------------------------------------------------------------------------

double Player_Body::kickable_distance() const { return player_size + kickable_margin + SServer_Param::ball_size(); }

double Player_Body::catchable_area_length() const
{
    return SServer_Param::catchable_area_length() * (2.0 - catchable_area_l_stretch);
}

double Player_Body::catchable_area_reach() const
{
    return SServer_Param::catchable_area_length() * catchable_area_l_stretch;
}

// --- Motion ------------------------------------------------------------------------------------

double Player_Body::dash_accel(double power) const
{
    const double a = power * dash_power_rate * effort;
    return power >= 0.0 ? a : a * back_dash_rate;
}

double Player_Body::dash_power_for_accel(double a, bool backward) const
{
    const double rate = dash_power_rate * effort;
    const double along_body = backward ? -a : a;
    const double p = along_body >= 0.0 ? along_body / rate : along_body / (rate * back_dash_rate);
    return std::clamp(p, -SServer_Param::max_power(), SServer_Param::max_power());
}

double Player_Body::top_speed() const
{
    return std::min(player_speed_max, SServer_Param::max_power() * dash_power_rate * effort / (1.0 - player_decay));
}

// The server adds each dash's acceleration to the velocity, caps it, moves, then decays it: the
// distance after n dashes from rest is the sum of the capped velocities.
long Player_Body::n_step_to_reach(double dist) const
{
    if (!(dist > 0.0)) {
        return 0;
    }
    const double accel = SServer_Param::max_power() * dash_power_rate * effort;
    double v = 0.0;
    double covered = 0.0;
    for (long n = 1; n <= exact_reach_steps; ++n) {
        v = std::min(player_decay * v + accel, player_speed_max);
        covered += v;
        if (covered >= dist) {
            return n;
        }
    }
    if (!(v > 0.0)) {
        return std::numeric_limits<long>::max();
    }
    const double more = std::ceil((dist - covered) / v);
    if (!(more < 1.0e18)) {
        return std::numeric_limits<long>::max();
    }
    return exact_reach_steps + static_cast<long>(more);
}

double Player_Body::drift_factor(long n) const
{
    // decay^n by repeated squaring.
    double power = 1.0;
    for (double base = player_decay; n > 0; n >>= 1, base *= base) {
        if ((n & 1) != 0) {
            power *= base;
        }
    }
    return (1.0 - power) / (1.0 - player_decay);
}

D2_Vector Player_Body::position_after(const D2_Vector& pos, const D2_Vector& vel, long n) const
{
    return pos + vel * drift_factor(n);
}

// --- Turning -----------------------------------------------------------------------------------

Angle Player_Body::turn_moment_for_angle(const Angle& a, double speed, bool* ok) const
{
    double m = a.radian() * (inertia_moment * speed + 1.0);
    bool fits = true;
    if (m > Math_Extention::PI) {
        m = Math_Extention::PI;
        fits = false;
    } else if (m < -Math_Extention::PI) {
        m = -Math_Extention::PI;
        fits = false;
    }
    if (ok != nullptr) {
        *ok = fits;
    }
    return Radian(m);
}

Angle Player_Body::turn_angle_for_moment(const Angle& m, double speed) const
{
    const double moment = std::clamp(m.radian(), -Math_Extention::PI, Math_Extention::PI);
    return Radian(moment / (inertia_moment * speed + 1.0));
}

// A turn of a and one of a plus whole turns end in the same direction: the angle is normalised
// first, so that the count stays small whatever the caller passes.
int Player_Body::turn_cycles_for_angle(const Angle& a, double speed) const
{
    const double target = turn_size(a);
    const Radian full_moment(Math_Extention::PI);
    double turned = 0.0;
    int count = 0;
    // Each cycle turns more than the one before once the speed has decayed; the bound only
    // guards speeds that are not finite.
    constexpr int max_cycles = 100000;
    while (turned < target && count < max_cycles) {
        turned += turn_angle_for_moment(full_moment, speed).radian();
        speed *= player_decay;
        ++count;
    }
    return count;
}

// --- Kicking -----------------------------------------------------------------------------------

double Player_Body::kick_rate(double ball_dist, const Angle& ball_dir) const
{
    const double ball_size = SServer_Param::ball_size();
    const double r = std::max(ball_dist, player_size + ball_size);
    const double delta = turn_size(ball_dir);
    return kick_power_rate *
           (1.0 - 0.25 * delta / Math_Extention::PI - 0.25 * (r - player_size - ball_size) / kickable_margin);
}

double Player_Body::kick_accel_for_power(double power, double ball_dist, const Angle& ball_dir) const
{
    return power * kick_rate(ball_dist, ball_dir);
}

double Player_Body::kick_power_for_accel(double accel, double ball_dist, const Angle& ball_dir, bool* ok) const
{
    const double rate = kick_rate(ball_dist, ball_dir);
    const double max_power = SServer_Param::max_power();
    bool fits = true;
    double p = 0.0;
    if (!(rate > 0.0)) {
        // Too far away to give the ball anything: no power suffices.
        p = accel < 0.0 ? -max_power : max_power;
        fits = false;
    } else {
        p = accel / rate;
        if (p > max_power) {
            p = max_power;
            fits = false;
        } else if (p < -max_power) {
            p = -max_power;
            fits = false;
        }
    }
    if (ok != nullptr) {
        *ok = fits;
    }
    return p;
}

double Player_Body::kick_travel_distance(double power, double ball_dist, const Angle& ball_dir) const
{
    return kick_accel_for_power(power, ball_dist, ball_dir) / (1.0 - SServer_Param::ball_decay());
}

double Player_Body::kick_noise(double power, double ball_dist, const Angle& ball_dir, double ball_speed) const
{
    const double feet = player_size + SServer_Param::ball_size();
    const double gap = std::max(0.0, ball_dist - feet);
    const double share = std::min(std::fabs(power), SServer_Param::max_power()) / SServer_Param::max_power();
    return kick_rand * share *
           (1.0 + 0.25 * (turn_size(ball_dir) / Math_Extention::PI + gap / kickable_margin) +
            0.5 * std::fabs(ball_speed) / fastest_kickable_ball);
}

double Player_Body::kick_noise_angle() const
{
    const double feet = player_size + SServer_Param::ball_size();
    const double power = SServer_Param::max_power();
    const double speed = std::min(kick_accel_for_power(power, feet, Radian(0.0)), SServer_Param::ball_speed_max());
    if (!(speed > 0.0)) {
        return 0.0;
    }
    return std::atan(kick_noise(power, feet, Radian(0.0), 0.0) / speed);
}

// --- Stamina -----------------------------------------------------------------------------------

double Player_Body::effective_dash_power(double power, double stamina) const
{
    const double most = std::min(SServer_Param::max_power(), std::max(0.0, stamina + extra_stamina));
    return power >= 0.0 ? std::min(power, most) : std::max(power, -most);
}

double Player_Body::stamina_after_dash(double stamina, double power) const
{
    return std::max(0.0, stamina - std::fabs(effective_dash_power(power, stamina)));
}
