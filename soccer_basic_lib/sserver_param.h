// SServer_Param: the soccer server's physical and geometric constants and the rules derived from
// them (dash reach, stamina, ball and player motion, turning, kicking, sensor quantisation).
#pragma once

#include "generic_library/angle.h"
#include "generic_library/d2_vector.h"
#include "soccer_basic_lib/param_info.h"

// A closed interval of reals [min, max].
struct Real_Range {
    double min = 0.0;
    double max = 0.0;

    bool contains(double x) const { return min <= x && x <= max; }
    double width() const { return max - min; }
    double middle() const { return (min + max) / 2.0; }
};

// A closed interval of angles [min, max] (radian values, min <= max).
struct Angle_Range {
    Angle min;
    Angle max;

    bool contains(const Angle& a) const { return min.radian() <= a.radian() && a.radian() <= max.radian(); }
};

class SServer_Param {
public:
    SServer_Param();
    SServer_Param(const SServer_Param&) = delete;
    SServer_Param& operator=(const SServer_Param&) = delete;
    ~SServer_Param() = default;

    // --- Parameter loading -------------------------------------------------------------------
    // The three values the server may change are process-wide: every object sees them at once.
    // kick_power_rate = value 33, stamina_max = value 8, stamina_inc_max = value 9 (from 0).
    // A record with fewer values than that changes nothing.
    static void load_server_param(const Server_Param_Info& info);
    // The player parameters change nothing the agent relies on.
    static void load_player_param(const Player_Param_Info& info);
    static void set_server_param(double kick_power_rate, double stamina_max, double stamina_inc_max);

    // --- Fixed constants ---------------------------------------------------------------------
    static constexpr double ball_size() { return 0.085; }
    static constexpr double player_size() { return 0.3; }
    static constexpr double kickable_margin() { return 0.7; }
    static constexpr double kickable_distance() { return 1.085; }
    static constexpr double catchable_area_length() { return 1.2; }
    static constexpr double ball_decay() { return 0.94; }
    static constexpr double player_decay() { return 0.4; }
    static constexpr double ball_speed_max() { return 2.7; }
    static constexpr double player_speed_max() { return 1.0; }
    static constexpr double max_power() { return 100.0; }
    static constexpr double visible_distance() { return 3.0; }
    static constexpr int simulator_step() { return 100; }
    static constexpr double quantize_step() { return 0.1; }
    static constexpr double landmark_quantize_step() { return 0.01; }
    static constexpr double pitch_half_length() { return 52.5; }
    static constexpr double pitch_half_width() { return 34.0; }
    static constexpr double pitch_width() { return 68.0; }
    static constexpr double penalty_area_length() { return 16.5; }
    static constexpr double penalty_area_half_width() { return 20.16; }
    static constexpr double goal_half_width() { return 7.01; }
    static double pitch_diagonal();
    static constexpr double player_match_rate() { return 1.2; }

    static double stamina_max();
    static double stamina_inc_max();
    static double kick_power_rate();

    static const Angle& max_neck_moment();
    static const Angle& min_neck_moment();
    static const Angle& max_neck_angle();
    static const Angle& min_neck_angle();

    // --- Derived rules -----------------------------------------------------------------------
    // The motion, turn and kick rules below are those of the default player type
    // (Player_Body::standard()); a player's own type has them in its Player_Body.
    // Cycles needed to cover dist (> 0) from rest dashing at full power.
    long n_step_to_reach(double dist) const;

    Real_Range stamina_range(double s) const;
    // The head angles a reported head angle can stand for, within the neck limits.
    Angle_Range neck_angle_range(const Angle& a) const;
    Real_Range exact_range(double x) const;
    Real_Range fine_range(double x) const;
    // True distances consistent with a reported visual distance d.
    void seen_distance_range(double d, bool moving_object, double* lo, double* hi) const;
    Real_Range seen_distance_range(double d, bool moving_object) const;

    double dash_stamina_cost(double power) const;
    double stamina_reserve(bool backward) const;
    double available_dash_power(double stamina, bool backward) const;
    double limit_dash_power(double power, double stamina) const;

    D2_Vector initial_position(int side, int number) const;

    D2_Vector ball_position_after(const D2_Vector& pos, const D2_Vector& vel, int n) const;
    D2_Vector player_position_after(const D2_Vector& pos, const D2_Vector& vel, int n) const;
    D2_Vector ball_final_position(const D2_Vector& pos, const D2_Vector& vel) const;
    double ball_cycles_to_travel(double dist, double speed) const;
    double speed_to_travel(double v) const;
    double travel_to_speed(double d) const;

    // Acceleration along the body of a dash; a negative power dashes backwards, at 0.7 of the
    // forward acceleration.
    double dash_accel(double power) const;
    // Power giving acceleration a along the body (negative: a backward dash); the backward form
    // gives the power that cancels a speed a along the body.
    double dash_power_for_accel(double a, bool backward = false) const;

    Angle turn_moment_for_angle(const Angle& a, double speed, bool* ok = nullptr) const;
    Angle turn_angle_for_moment(const Angle& m, double speed) const;
    int turn_cycles_for_angle(const Angle& a, double speed) const;

    double kick_accel_for_power(double power, double ball_dist, const Angle& ball_dir) const;
    double kick_power_for_accel(double accel, double ball_dist, const Angle& ball_dir, bool* ok = nullptr) const;
    double kick_travel_distance(double power, double ball_dist, const Angle& ball_dir) const;

    // Cell bounds of x for step q: the cell centred on the nearest multiple of q (ties to even).
    // The lower bound is raised to 0 when raise_to_zero is set and it would be negative.
    static Real_Range cell_bounds(double x, double q, bool raise_to_zero = true);
};
