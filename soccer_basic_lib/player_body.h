// Player_Body: the numbers of one player's body (its heterogeneous player type: how fast it
// accelerates and runs, how its speed decays, how hard it turns, how far it reaches and kicks, how
// it recovers) and the server's rules of motion, turning, kicking and stamina evaluated with them.
// Every kinematic prediction of a player goes through the body of the player concerned; the
// default type's body gives the numbers of SServer_Param.
#pragma once

#include "generic_library/angle.h"
#include "generic_library/d2_vector.h"
#include "soccer_basic_lib/param_info.h"

struct Player_Body {
    // The type id of a body that bounds several types rather than being one of them.
    static constexpr int bound_type = -1;

    int type = 0;  // the player type id, or bound_type

    // The type's values, in the order of the server's (player_type ...) record after the id.
    double player_speed_max = 1.0;  // speed cap
    double stamina_inc_max = 45.0;  // recovery per step at full recovery
    double player_decay = 0.4;
    double inertia_moment = 5.0;
    double dash_power_rate = 0.006;
    double player_size = 0.3;
    double kickable_margin = 0.7;
    double kick_rand = 0.1;
    double extra_stamina = 50.0;
    double effort_max = 1.0;
    double effort_min = 0.6;
    // Not in the records of this protocol: the server's own value for every type.
    double kick_power_rate = 0.027;
    // A goalkeeper's catch area stretch (1: the plain 1.2 m); not in the records of this protocol.
    double catchable_area_l_stretch = 1.0;

    // The current effort that scales each dash: effort_max unless the body sensor says otherwise.
    double effort = 1.0;

    // --- Construction --------------------------------------------------------------------------
    // The default type with today's defaults of SServer_Param (speed cap 1.0, decay 0.4, dash
    // power rate 0.006, inertia 5, kickable 1.085, effort 1) and the loaded kick power rate and
    // stamina increase.
    static Player_Body standard();
    // The body a (player_type ...) record describes: values[0] is the id, then the eleven reals.
    // A value the record lacks, or one no server would send (not finite, or outside the range of
    // any type), is the default type's. effort = effort_max.
    static Player_Body from_type(const Player_Type_Info& info);
    // A body no slower, no weaker in reach and recovery, than any of the given ones: the largest
    // decay, dash power rate, effort, kickable area, stamina increase and extra stamina, the
    // smallest inertia and kick noise of them all, and as speed cap the largest of their top
    // speeds (no type runs faster, and none starts faster: each step of a run from rest covers at
    // least as much as any type's). Each turn turns it at least as far as any of them at the same
    // speed; over several turns its speed decays at the largest decay, which a type with the
    // smallest inertia and a smaller decay can beat by a cycle. type is bound_type. The standard
    // body when the list is empty.
    template <class Iterator>
    static Player_Body upper_bound(Iterator first, Iterator last);
    // Widens this bound by one more body.
    void extend_bound(const Player_Body& other);

    // --- Reach -----------------------------------------------------------------------------------
    // The distance within which the player can kick the ball: player_size + kickable_margin +
    // ball size (0.085).
    double kickable_distance() const;
    // A goalkeeper's catch length: the sure one, 1.2 × (2 − stretch), and the farthest one at
    // which a catch may still succeed, 1.2 × stretch.
    double catchable_area_length() const;
    double catchable_area_reach() const;

    // --- Motion ----------------------------------------------------------------------------------
    // Acceleration along the body of a dash at the current effort; a negative power dashes
    // backwards, at 0.7 of the forward acceleration.
    double dash_accel(double power) const;
    // Power giving acceleration a along the body (negative: a backward dash); the backward form
    // gives the power that cancels a speed a along the body. Clamped to ±100.
    double dash_power_for_accel(double a, bool backward = false) const;
    // The speed a player settles at dashing at full power: the smaller of the speed cap and
    // 100 × dash_power_rate × effort / (1 − decay).
    double top_speed() const;
    // Cycles needed to cover dist from rest dashing at full power (0 for a distance that is not
    // positive); the largest long when it is out of every reach.
    long n_step_to_reach(double dist) const;
    // Σ decay^k for k < n (n >= 0): how far a velocity carries the player in n steps without
    // dashing.
    double drift_factor(long n) const;
    D2_Vector position_after(const D2_Vector& pos, const D2_Vector& vel, long n) const;

    // --- Turning ---------------------------------------------------------------------------------
    // The moment that turns the body by a at that speed (clamped to ±180°; ok false when clamped).
    Angle turn_moment_for_angle(const Angle& a, double speed, bool* ok = nullptr) const;
    // The turn a moment gives at that speed: moment / (1 + inertia_moment × speed).
    Angle turn_angle_for_moment(const Angle& m, double speed) const;
    // Cycles of full turns needed to turn by a, the speed decaying between them.
    int turn_cycles_for_angle(const Angle& a, double speed) const;

    // --- Kicking ---------------------------------------------------------------------------------
    // Acceleration per unit of power for a ball at that distance and body-relative direction:
    // kick_power_rate × (1 − 0.25 × |dir| / 180° − 0.25 × (dist − player_size − ball size) /
    // kickable_margin).
    double kick_rate(double ball_dist, const Angle& ball_dir) const;
    double kick_accel_for_power(double power, double ball_dist, const Angle& ball_dir) const;
    // Power for acceleration accel, clamped to ±100 (ok false when clamped, or when the ball is
    // out of reach of any power).
    double kick_power_for_accel(double accel, double ball_dist, const Angle& ball_dir, bool* ok = nullptr) const;
    // Distance a ball at rest travels after a kick of that power.
    double kick_travel_distance(double power, double ball_dist, const Angle& ball_dir) const;
    // The largest random velocity a kick adds: kick_rand × |power| / 100 × (1 + 0.25 × (|dir| /
    // 180° + gap / kickable_margin) + 0.5 × ball speed / 2.82), gap = the ball's distance beyond
    // player_size + ball size.
    double kick_noise(double power, double ball_dist, const Angle& ball_dir, double ball_speed) const;
    // The largest angle by which that noise turns a full-power kick of a ball lying still straight
    // ahead at the player's feet, in radians.
    double kick_noise_angle() const;

    // --- Stamina ---------------------------------------------------------------------------------
    // The power a dash is carried out with at that stamina: the server cuts it to ±100 and to
    // stamina + extra_stamina (the sign kept).
    double effective_dash_power(double power, double stamina) const;
    // Stamina left after a dash at that power (never below 0).
    double stamina_after_dash(double stamina, double power) const;
};

template <class Iterator>
Player_Body Player_Body::upper_bound(Iterator first, Iterator last)
{
    if (first == last) {
        return standard();
    }
    Player_Body bound = *first;
    bound.type = bound_type;
    bound.player_speed_max = first->top_speed();
    for (++first; first != last; ++first) {
        bound.extend_bound(*first);
    }
    return bound;
}
