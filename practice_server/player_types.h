// Player types: the default body (type 0) and the heterogeneous bodies the field draws at its start
// from the ranges of the player parameters, by the rule of the real server (one engine seeded with
// the field's seed, each trade-off drawn in a fixed order, a draw kept only when its real top speed
// is plausible), and their texts for a protocol-7 player.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct Player_Type {
    int id = 0;
    double player_speed_max = 1.05;
    double stamina_inc_max = 45.0;
    double player_decay = 0.4;
    double inertia_moment = 5.0;
    double dash_power_rate = 0.006;
    double player_size = 0.3;
    double kickable_margin = 0.7;
    double kick_rand = 0.1;
    double extra_stamina = 50.0;
    double effort_max = 1.0;
    double effort_min = 0.6;
    double kick_power_rate = 0.027;
    double foul_detect_probability = 0.5;
    double catchable_area_l_stretch = 1.0;

    // The ball is kickable within this distance of the player's centre (1.085 for type 0).
    double kickable_area() const;
    // The speed that dashes of full power at the highest effort settle at.
    double real_speed_max() const;
};

namespace Player_Types {

inline constexpr int COUNT = 18;    // player_types: type 0 and 17 drawn ones
inline constexpr int PT_MAX = 1;    // how many players of a team may have one type
inline constexpr int SUBS_MAX = 3;  // type changes a coach may make after the first kick-off
inline constexpr double BALL_SIZE = 0.085;
inline constexpr double PLAYER_SPEED_MAX_MIN = 0.75;  // a drawn type must reach this top speed
inline constexpr int MAX_TRIALS = 1000;  // draws per type before it falls back to the default body

// A range of player_param: a delta drawn uniformly between min and max (no draw when they are
// equal).
struct Range {
    double min = 0.0;
    double max = 0.0;
};

// The player parameters of today's server: each range with the factor that trades another value
// off against the drawn delta.
inline constexpr Range PLAYER_SPEED_MAX_DELTA{0.0, 0.0};
inline constexpr double STAMINA_INC_MAX_DELTA_FACTOR = 0.0;
inline constexpr Range PLAYER_DECAY_DELTA{-0.1, 0.1};
inline constexpr double INERTIA_MOMENT_DELTA_FACTOR = 25.0;
inline constexpr Range DASH_POWER_RATE_DELTA{0.0, 0.0};
inline constexpr double PLAYER_SIZE_DELTA_FACTOR = -100.0;
inline constexpr Range NEW_DASH_POWER_RATE_DELTA{-0.0012, 0.0008};
inline constexpr double NEW_STAMINA_INC_MAX_DELTA_FACTOR = -6000.0;
inline constexpr Range KICKABLE_MARGIN_DELTA{-0.1, 0.1};
inline constexpr double KICK_RAND_DELTA_FACTOR = 1.0;
inline constexpr Range EXTRA_STAMINA_DELTA{0.0, 50.0};
inline constexpr double EFFORT_MAX_DELTA_FACTOR = -0.004;
inline constexpr double EFFORT_MIN_DELTA_FACTOR = -0.004;
inline constexpr Range KICK_POWER_RATE_DELTA{0.0, 0.0};
inline constexpr double FOUL_DETECT_PROBABILITY_DELTA_FACTOR = 0.0;
inline constexpr Range CATCHABLE_AREA_L_STRETCH{1.0, 1.3};

using Table = std::array<Player_Type, COUNT>;

// The seed of the draw for a field's seed, as the game log's random_seed writes it: a real server
// started with this player::random_seed draws the same types.
std::uint32_t draw_seed(std::uint64_t field_seed);

// Type 0 (the default body) and types 1..17 drawn from `seed`: per type, in this order, the deltas
// of speed max (stamina inc max), decay (inertia moment), dash power rate (player size), the new
// dash power rate (stamina inc max), kickable margin (kick rand), extra stamina (effort max and
// min), kick power rate (foul detect probability) and the catch area's stretch; a draw is kept when
// its real top speed lies within [0.75, player_speed_max], else drawn again (1000 times at most,
// then the default body).
Table draw(std::uint32_t seed);

// "(player_type ID SPEED_MAX STAMINA_INC_MAX DECAY INERTIA DASH_POWER_RATE SIZE KICKABLE_MARGIN
// KICK_RAND EXTRA_STAMINA EFFORT_MAX EFFORT_MIN)": the text a protocol-7 player gets at registration.
std::string message(const Player_Type& type);

// "(change_player_type N T)" for the player's team-mates, "(change_player_type N)" for opponents.
std::string change_message(int number, int type, bool to_team_mates);

}  // namespace Player_Types
