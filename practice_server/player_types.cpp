/*
 * Draws the heterogeneous player types and writes their texts: draw() feeds one std::mt19937
 * seeded once, through Delta_Source, into draw_once for each of types 1 to 17 in turn, so the
 * draws of each type, rejected trials included, shift those of all later types. A trial is kept
 * when real_speed_max() falls in the allowed band. message() and change_message() then format a
 * type and a type change for protocol 7.
 */
#include "practice_server/player_types.h"

#include <random>
#include <utility>

#include "practice_server/match_sensors.h"

double Player_Type::kickable_area() const
{
    // Type 0: 0.3 + 0.085 + 0.7 = 1.085.
    return player_size + Player_Types::BALL_SIZE + kickable_margin;
}

double Player_Type::real_speed_max() const
{
    // The fixed point of v = v * decay + 100 * rate * effort; type 0 gives 100 * 0.006 * 1.0 / 0.6
    // = 1.0.
    return 100.0 * dash_power_rate * effort_max / (1.0 - player_decay);
}

namespace Player_Types {

namespace {

// The engine and distribution are the standard ones, so a seed gives the same types as the real
// server compiled with the same standard library.
class Delta_Source {
public:
    explicit Delta_Source(std::uint32_t seed) : engine_(seed) {}

    double operator()(Range r)
    {
        // An empty range returns at once without touching the engine, so zero-width parameters do
        // not shift the random sequence.
        if (r.min == r.max) {
            return r.min;
        }
        if (r.min > r.max) {
            std::swap(r.min, r.max);
        }
        return std::uniform_real_distribution<double>(r.min, r.max)(engine_);
    }

private:
    std::mt19937 engine_;
};

// One draw of a type; false when a value came out impossible (the draw is then repeated).
bool draw_once(Delta_Source& delta, Player_Type& t)
{
    // Each delta is added to the defaults, never to the trial's earlier values.
    const Player_Type base;
    double d = delta(PLAYER_SPEED_MAX_DELTA);
    t.player_speed_max = base.player_speed_max + d;
    t.stamina_inc_max = base.stamina_inc_max + d * STAMINA_INC_MAX_DELTA_FACTOR;
    if (t.player_speed_max <= 0.0 || t.stamina_inc_max <= 0.0) {
        return false;
    }
    d = delta(PLAYER_DECAY_DELTA);
    t.player_decay = base.player_decay + d;
    t.inertia_moment = base.inertia_moment + d * INERTIA_MOMENT_DELTA_FACTOR;
    if (t.player_decay <= 0.0 || t.inertia_moment < 0.0) {
        return false;
    }
    d = delta(DASH_POWER_RATE_DELTA);
    t.dash_power_rate = base.dash_power_rate + d;
    t.player_size = base.player_size + d * PLAYER_SIZE_DELTA_FACTOR;
    if (t.dash_power_rate <= 0.0 || t.player_size <= 0.0) {
        return false;
    }
    d = delta(NEW_DASH_POWER_RATE_DELTA);
    // dash_power_rate is set again from the base, so the first delta survives only in player_size.
    t.dash_power_rate = base.dash_power_rate + d;
    t.stamina_inc_max = base.stamina_inc_max + d * NEW_STAMINA_INC_MAX_DELTA_FACTOR;
    if (t.dash_power_rate <= 0.0 || t.stamina_inc_max <= 0.0) {
        return false;
    }
    d = delta(KICKABLE_MARGIN_DELTA);
    t.kickable_margin = base.kickable_margin + d;
    t.kick_rand = base.kick_rand + d * KICK_RAND_DELTA_FACTOR;
    if (t.kickable_margin <= 0.0 || t.kick_rand < 0.0) {
        return false;
    }
    d = delta(EXTRA_STAMINA_DELTA);
    t.extra_stamina = base.extra_stamina + d;
    t.effort_max = base.effort_max + d * EFFORT_MAX_DELTA_FACTOR;
    t.effort_min = base.effort_min + d * EFFORT_MIN_DELTA_FACTOR;
    if (t.extra_stamina < 0.0 || t.effort_max <= 0.0 || t.effort_min <= 0.0) {
        return false;
    }
    d = delta(KICK_POWER_RATE_DELTA);
    t.kick_power_rate = base.kick_power_rate + d;
    t.foul_detect_probability = base.foul_detect_probability + d * FOUL_DETECT_PROBABILITY_DELTA_FACTOR;
    // The stretch is drawn as a value in [1.0, 1.3], not as a delta.
    t.catchable_area_l_stretch = delta(CATCHABLE_AREA_L_STRETCH);
    return true;
}

}  // namespace

std::uint32_t draw_seed(std::uint64_t field_seed)
{
    // Reduces the seed modulo 2^31, so it lies in [0, 2147483647].
    return static_cast<std::uint32_t>(field_seed % 2147483648ULL);
}

Table draw(std::uint32_t seed)
{
    constexpr double eps = 1e-10;
    Table table{};
    Delta_Source delta(seed);
    for (int id = 1; id < COUNT; ++id) {
        Player_Type t;
        bool kept = false;
        // Example: a new dash delta of -0.0012 gives rate 0.0048; with decay 0.4 and effort_max
        // 1.0 the top speed is 0.48 / 0.6 = 0.8, kept; rate 0.0068 with decay 0.5 gives 1.36,
        // above 1.05, so another trial.
        for (int trial = 0; trial < MAX_TRIALS && !kept; ++trial) {
            t = Player_Type{};
            // A trial that failed a check scores -1 and can never be kept.
            const double top = draw_once(delta, t) ? t.real_speed_max() : -1.0;
            kept = top > PLAYER_SPEED_MAX_MIN - eps && top < t.player_speed_max + eps;
        }
        // A type never kept falls back to the default body, yet still takes its own id.
        table[static_cast<std::size_t>(id)] = kept ? t : Player_Type{};
        table[static_cast<std::size_t>(id)].id = id;
    }
    return table;
}

std::string message(const Player_Type& t)
{
    std::string out = "(player_type " + std::to_string(t.id);
    // kick_power_rate, foul_detect_probability and the catch stretch are drawn but not part of
    // this text.
    for (const double v : {t.player_speed_max, t.stamina_inc_max, t.player_decay, t.inertia_moment, t.dash_power_rate,
                           t.player_size, t.kickable_margin, t.kick_rand, t.extra_stamina, t.effort_max, t.effort_min}) {
        out += ' ';
        Field_Sensors::append_number(out, v);
    }
    out += ')';
    return out;
}

std::string change_message(int number, int type, bool to_team_mates)
{
    std::string out = "(change_player_type " + std::to_string(number);
    // Opponents learn only that a player changed type, not which type.
    if (to_team_mates) {
        out += ' ' + std::to_string(type);
    }
    out += ')';
    return out;
}

}  // namespace Player_Types
