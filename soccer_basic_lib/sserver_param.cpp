// SServer_Param: constants, derived kinematics, stamina and kick rules, sensor quantisation.
#include "soccer_basic_lib/sserver_param.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "soccer_basic_lib/player_body.h"

namespace {

// The values the server may override, shared by every SServer_Param object.
double g_kick_power_rate = 0.016;
double g_stamina_max = 3500.0;
double g_stamina_inc_max = 35.0;

// The server's own constants written as it computes them.
constexpr double one_minus_ball_decay = 0.06000000000000005;  // 1 - 0.94 in doubles
constexpr double half_degree = 0.008726646259971648;
// Added to a distance before its logarithm is taken, as the server does.
constexpr double log_epsilon = 1e-10;
// Reported visual distances are multiples of this.
constexpr double reported_distance_step = 0.1;

// Nearest integer, ties to even, independent of the floating-point rounding mode.
double round_half_even(double v)
{
    const double r = std::round(v);  // ties away from zero
    if (std::fabs(v - std::trunc(v)) == 0.5) {
        return 2.0 * std::round(v / 2.0);
    }
    return r;
}

// The distance the server reports (in units of 0.1) for a logarithmic cell index k of step q.
double reported_units(double k, double q)
{
    return round_half_even(std::exp(k * q) / reported_distance_step);
}

}  // namespace

SServer_Param::SServer_Param() = default;

// --- Parameter loading -------------------------------------------------------------------------

void SServer_Param::load_server_param(const Server_Param_Info& info)
{
    if (info.values.size() <= 33) {
        return;
    }
    set_server_param(info.values[33], info.values[8], info.values[9]);
}

void SServer_Param::load_player_param(const Player_Param_Info& /*info*/) {}

void SServer_Param::set_server_param(double kick_power_rate, double stamina_max, double stamina_inc_max)
{
    g_kick_power_rate = kick_power_rate;
    g_stamina_max = stamina_max;
    g_stamina_inc_max = stamina_inc_max;
}

// --- Constants ---------------------------------------------------------------------------------

double SServer_Param::pitch_diagonal()
{
    return std::sqrt(105.0 * 105.0 + 68.0 * 68.0);
}

double SServer_Param::stamina_max() { return g_stamina_max; }
double SServer_Param::stamina_inc_max() { return g_stamina_inc_max; }
double SServer_Param::kick_power_rate() { return g_kick_power_rate; }

const Angle& SServer_Param::max_neck_moment()
{
    static const Radian value(Math_Extention::PI);
    return value;
}

const Angle& SServer_Param::min_neck_moment()
{
    static const Radian value(-Math_Extention::PI);
    return value;
}

const Angle& SServer_Param::max_neck_angle()
{
    static const Radian value(Math_Extention::PI / 2.0);
    return value;
}

const Angle& SServer_Param::min_neck_angle()
{
    static const Radian value(-Math_Extention::PI / 2.0);
    return value;
}

// Build the neck limits before main, so that no caller meets them half-made.
namespace {
[[maybe_unused]] const bool neck_limits_built = (SServer_Param::max_neck_moment(), SServer_Param::min_neck_moment(),
                                                 SServer_Param::max_neck_angle(), SServer_Param::min_neck_angle(), true);
}  // namespace

// --- Reach -------------------------------------------------------------------------------------

long SServer_Param::n_step_to_reach(double dist) const
{
    assert(dist > 0.0);
    return Player_Body::standard().n_step_to_reach(dist);
}

// --- Ranges ------------------------------------------------------------------------------------

Real_Range SServer_Param::cell_bounds(double x, double q, bool raise_to_zero)
{
    const double k = round_half_even(x / q);
    Real_Range r{q * (k - 0.5), q * (k + 0.5)};
    if (raise_to_zero && r.min < 0.0) {
        r.min = 0.0;
    }
    return r;
}

Real_Range SServer_Param::stamina_range(double s) const
{
    return Real_Range{std::max(0.0, s - 0.005), std::min(stamina_max(), s + 0.005)};
}

Angle_Range SServer_Param::neck_angle_range(const Angle& a) const
{
    // The server reports the head angle cut to whole degrees (towards zero, so a true 31.99 comes
    // as 31), not rounded: the true angle lies within one degree of the report.
    const double one_degree = 2.0 * half_degree;
    const double lo_limit = min_neck_angle().radian();
    const double hi_limit = max_neck_angle().radian();
    const double lo = std::clamp(a.radian() - one_degree, lo_limit, hi_limit);
    const double hi = std::clamp(a.radian() + one_degree, lo_limit, hi_limit);
    return Angle_Range{Radian(lo), Radian(hi)};
}

Real_Range SServer_Param::exact_range(double x) const
{
    return Real_Range{x, x};
}

Real_Range SServer_Param::fine_range(double x) const
{
    return cell_bounds(x, 0.01);
}

// The server reports a true distance t as the 0.1-multiple nearest to exp(k q), where k q is the
// q-multiple nearest to ln(t + 1e-10). The true distances behind a report are therefore those whose
// logarithm falls into one of the cells k that the report can come from: this finds the first and
// the last such cell exactly, by applying the server's rounding to the candidate cells.
void SServer_Param::seen_distance_range(double d, bool moving_object, double* lo, double* hi) const
{
    const Real_Range r = seen_distance_range(d, moving_object);
    if (lo != nullptr) {
        *lo = r.min;
    }
    if (hi != nullptr) {
        *hi = r.max;
    }
}

Real_Range SServer_Param::seen_distance_range(double d, bool moving_object) const
{
    const double q = moving_object ? quantize_step() : landmark_quantize_step();
    if (!(d >= 0.0)) {  // negative or not a number: read as the nearest possible report
        d = 0.0;
    }
    const double units = round_half_even(d / reported_distance_step);
    // The guesses below are at most a cell or two off; the bound only guards absurd inputs.
    constexpr int max_steps = 64;

    double k_first = -std::numeric_limits<double>::infinity();
    if (units > 0.0) {
        double k = std::floor(std::log((units - 0.5) * reported_distance_step) / q);
        for (int i = 0; i < max_steps && reported_units(k, q) >= units; ++i) {
            k -= 1.0;
        }
        for (int i = 0; i < max_steps && reported_units(k, q) < units; ++i) {
            k += 1.0;
        }
        k_first = k;
    }

    double k_last = std::ceil(std::log((units + 0.5) * reported_distance_step) / q);
    for (int i = 0; i < max_steps && reported_units(k_last, q) <= units; ++i) {
        k_last += 1.0;
    }
    for (int i = 0; i < max_steps && reported_units(k_last, q) > units; ++i) {
        k_last -= 1.0;
    }

    // A value the server never reports (the cells are wider than the report's step) lies between
    // two neighbouring cells: answer with both.
    if (k_first > k_last) {
        std::swap(k_first, k_last);
    }

    Real_Range r{std::exp((k_first - 0.5) * q) - log_epsilon, std::exp((k_last + 0.5) * q) - log_epsilon};
    r.min = std::max(0.0, r.min);
    r.max = std::max(0.0, r.max);
    return r;
}

// --- Stamina -----------------------------------------------------------------------------------

double SServer_Param::dash_stamina_cost(double power) const
{
    // A backward dash goes out as the same power along the direction 180: it costs that power.
    return std::fabs(std::clamp(power, -max_power(), max_power()));
}

double SServer_Param::stamina_reserve(bool backward) const
{
    return stamina_max() * 0.3 + (backward ? 200.0 : 100.0);
}

double SServer_Param::available_dash_power(double stamina, bool backward) const
{
    if (stamina >= stamina_reserve(backward)) {
        return max_power();
    }
    if (stamina < stamina_max() * 0.3) {
        return 0.0;
    }
    // Backwards the reserve is larger, but a dash costs its power either way.
    return std::min(max_power(), stamina - stamina_max() * 0.3);
}

double SServer_Param::limit_dash_power(double power, double stamina) const
{
    if (power >= 0.0) {
        return std::min(power, available_dash_power(stamina, false));
    }
    return std::max(power, -available_dash_power(stamina, true));
}

// --- Positions and motion ----------------------------------------------------------------------

D2_Vector SServer_Param::initial_position(int side, int number) const
{
    return D2_Vector(D2_Vector::XY, -3.0 * number, side == 1 ? -37.0 : 37.0);
}

D2_Vector SServer_Param::ball_position_after(const D2_Vector& pos, const D2_Vector& vel, int n) const
{
    return pos + vel * ((1.0 - std::pow(ball_decay(), n)) / one_minus_ball_decay);
}

D2_Vector SServer_Param::player_position_after(const D2_Vector& pos, const D2_Vector& vel, int n) const
{
    return Player_Body::standard().position_after(pos, vel, n);
}

D2_Vector SServer_Param::ball_final_position(const D2_Vector& pos, const D2_Vector& vel) const
{
    return pos + D2_Vector(D2_Vector::Pole, vel.r() / one_minus_ball_decay, vel.theta().radian());
}

double SServer_Param::ball_cycles_to_travel(double dist, double speed) const
{
    if (dist < 0.0 || speed < 1e-10) {
        return -1.0;
    }
    const double e = 1.0 - dist * one_minus_ball_decay / speed;
    if (e <= 0.00001) {  // the ball stops before it gets there
        return -1.0;
    }
    return std::log(e) / std::log(ball_decay());
}

double SServer_Param::speed_to_travel(double v) const
{
    return v / one_minus_ball_decay;
}

double SServer_Param::travel_to_speed(double d) const
{
    return d * one_minus_ball_decay;
}

// --- Dash, turn and kick of the default type ----------------------------------------------------

double SServer_Param::dash_accel(double power) const { return Player_Body::standard().dash_accel(power); }

double SServer_Param::dash_power_for_accel(double a, bool backward) const
{
    return Player_Body::standard().dash_power_for_accel(a, backward);
}

Angle SServer_Param::turn_moment_for_angle(const Angle& a, double speed, bool* ok) const
{
    return Player_Body::standard().turn_moment_for_angle(a, speed, ok);
}

Angle SServer_Param::turn_angle_for_moment(const Angle& m, double speed) const
{
    return Player_Body::standard().turn_angle_for_moment(m, speed);
}

int SServer_Param::turn_cycles_for_angle(const Angle& a, double speed) const
{
    return Player_Body::standard().turn_cycles_for_angle(a, speed);
}

double SServer_Param::kick_accel_for_power(double power, double ball_dist, const Angle& ball_dir) const
{
    return Player_Body::standard().kick_accel_for_power(power, ball_dist, ball_dir);
}

double SServer_Param::kick_power_for_accel(double accel, double ball_dist, const Angle& ball_dir, bool* ok) const
{
    return Player_Body::standard().kick_power_for_accel(accel, ball_dist, ball_dir, ok);
}

double SServer_Param::kick_travel_distance(double power, double ball_dist, const Angle& ball_dir) const
{
    return Player_Body::standard().kick_travel_distance(power, ball_dist, ball_dir);
}
