// The practice field's state as plain values: vectors, the ball, the players, the play mode and the
// score, in the server's frame (the left team attacks towards +x, y grows downwards, degrees).
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "practice_server/player_types.h"

struct Field_Vector {
    double x = 0.0;
    double y = 0.0;

    Field_Vector operator+(const Field_Vector& o) const { return {x + o.x, y + o.y}; }
    Field_Vector operator-(const Field_Vector& o) const { return {x - o.x, y - o.y}; }
    Field_Vector operator*(double k) const { return {x * k, y * k}; }
    Field_Vector& operator+=(const Field_Vector& o) { x += o.x; y += o.y; return *this; }
    double length() const { return std::hypot(x, y); }
    // Direction in degrees, (-180, 180]; 0 for the zero vector.
    double direction() const { return std::atan2(y, x) * 180.0 / std::numbers::pi; }
    double dot(const Field_Vector& o) const { return x * o.x + y * o.y; }
    static Field_Vector polar(double r, double degrees)
    {
        const double a = degrees * std::numbers::pi / 180.0;
        return {r * std::cos(a), r * std::sin(a)};
    }
};

// An angle in degrees brought into [-180, 180).
double normalize_degrees(double a);

enum class Field_Side : std::uint8_t { Left = 0, Right = 1 };
inline char side_letter(Field_Side s) { return s == Field_Side::Left ? 'l' : 'r'; }
inline Field_Side other_side(Field_Side s) { return s == Field_Side::Left ? Field_Side::Right : Field_Side::Left; }
// +1 for the left team (attacking +x), -1 for the right team.
inline double attack_sign(Field_Side s) { return s == Field_Side::Left ? 1.0 : -1.0; }

// The pitch and the penalty areas, in the server's frame.
inline constexpr double FIELD_HALF_LENGTH = 52.5;
inline constexpr double FIELD_HALF_WIDTH = 34.0;
inline constexpr double PENALTY_AREA_LENGTH = 16.5;
inline constexpr double PENALTY_AREA_HALF_WIDTH = 20.16;

// Whether a point lies in the penalty area of the side defending it (lines included).
inline bool in_penalty_area(const Field_Vector& p, Field_Side defender)
{
    const double depth = (p.x + attack_sign(defender) * FIELD_HALF_LENGTH) * attack_sign(defender);
    return depth >= 0.0 && depth <= PENALTY_AREA_LENGTH && std::fabs(p.y) <= PENALTY_AREA_HALF_WIDTH;
}

// The play modes the practice field uses; the side-bound ones carry a Field_Side.
enum class Mode_Kind : std::uint8_t {
    Before_Kick_Off, Play_On, Time_Over, Kick_Off, Kick_In, Free_Kick, Corner_Kick, Goal_Kick, Goal, Offside,
    Indirect_Free_Kick,
    // Stoppages after a call against a side (the side at fault): 30 steps, then a free kick.
    Free_Kick_Fault, Back_Pass, Catch_Fault, Foul_Charge,
};

struct Field_Mode {
    Mode_Kind kind = Mode_Kind::Before_Kick_Off;
    Field_Side side = Field_Side::Left;

    bool operator==(const Field_Mode&) const = default;
    // The word of sense messages and the referee: "play_on", "kick_off_l", "goal_r" ...
    std::string word() const;
    bool is_set_play() const
    {
        return kind == Mode_Kind::Kick_Off || kind == Mode_Kind::Kick_In || kind == Mode_Kind::Free_Kick ||
               kind == Mode_Kind::Corner_Kick || kind == Mode_Kind::Goal_Kick || kind == Mode_Kind::Indirect_Free_Kick;
    }
    // The stoppages of a call (offside and the fouls): time stands, nobody plays the ball.
    bool is_foul_stoppage() const
    {
        return kind == Mode_Kind::Offside || kind == Mode_Kind::Free_Kick_Fault || kind == Mode_Kind::Back_Pass ||
               kind == Mode_Kind::Catch_Fault || kind == Mode_Kind::Foul_Charge;
    }
};

// Reads a play mode word ("play_on", "kick_in_r", ...); false when it is none of the field's.
bool read_mode_word(const std::string& word, Field_Mode& mode);

enum class View_Width_Kind : std::uint8_t { Narrow, Normal, Wide };
enum class View_Quality_Kind : std::uint8_t { High, Low };

// What a player did in the current cycle and in the whole match.
struct Command_Counters {
    int kick = 0, dash = 0, turn = 0, say = 0, turn_neck = 0, catch_ = 0, move = 0, change_view = 0, tackle = 0;
};

struct Field_Player {
    bool present = false;  // registered and not gone
    Field_Side side = Field_Side::Left;
    int number = 0;  // uniform number 1..11
    bool goalie = false;
    // The player's body: type 0 until the first kick-off (or a coach's change) gives it another.
    Player_Type type;
    bool substituted = false;  // a type was given to him (the default type at registration is not)

    Field_Vector pos;
    Field_Vector vel;
    Field_Vector acc;
    double body = 0.0;  // absolute body direction
    double neck = 0.0;  // relative to the body, [-90, 90]

    double stamina = 8000.0;
    double effort = 1.0;  // starts at the type's effort_max
    double recovery = 1.0;
    static constexpr double FULL_CAPACITY = 130600.0;
    double capacity = FULL_CAPACITY;  // stamina the player may still recover in this half
    // The capacity left at the end of the first and of the second half (-1: that half not ended).
    std::array<double, 2> capacity_at_half_end{-1.0, -1.0};

    View_Width_Kind width = View_Width_Kind::Normal;
    View_Quality_Kind quality = View_Quality_Kind::High;

    // This cycle: body command taken, turn_neck taken; a dash, a turn and a neck turn are stored
    // and take effect at the start of the next step.
    bool body_done = false;
    bool neck_done = false;
    bool dash_pending = false;
    double dash_power = 0.0;
    double dash_direction = 0.0;
    double turn_pending = 0.0;  // the body's turn, noise included
    double neck_pending = 0.0;

    int catch_ban_until = 0;   // no catch attempt before this time
    int tackle_steps = 0;      // steps left in which a tackler cannot move or act
    int last_dash_time = -1;   // the time of his last dash with a power above 0
    int yellow_cards = 0;
    bool sent_off = false;     // a red card: off the pitch, every command ignored
    int moves_after_catch = 0;  // goalie moves allowed while holding a caught ball
    bool offside_mark = false;
    Field_Vector offside_point;

    Command_Counters counters;
    // Summary: cycles with a body command, body commands dropped as second ones.
    int body_cycles = 0;
    int dropped = 0;

    double face() const { return normalize_degrees(body + neck); }
    // On the pitch and taking part: registered and not sent off.
    bool playing() const { return present && !sent_off; }
};

struct Field_Ball {
    Field_Vector pos;
    Field_Vector vel;
    Field_Vector acc;
};

inline constexpr int FIELD_TEAM_SIZE = 11;
inline constexpr int FIELD_PLAYERS = 2 * FIELD_TEAM_SIZE;

// Index of a player slot: left 1..11 at 0..10, right 1..11 at 11..21.
inline int player_slot(Field_Side side, int number)
{
    return (side == Field_Side::Left ? 0 : FIELD_TEAM_SIZE) + number - 1;
}

// A touch of the ball (kick, tackle, catch, or running into it) by a player at a time.
struct Ball_Touch {
    int slot = -1;
    int time = 0;
};

// The referee's calls against (or, for a catch, by) one side, for the end summary.
struct Call_Counts {
    int free_kick_fault = 0, back_pass = 0, catch_fault = 0, foul_charge = 0, yellow_card = 0, red_card = 0,
        goalie_catch = 0;
};

// A referee decision or change waiting in a scene, applied when time reaches `time`.
struct Scheduled_Mode {
    int time = 0;
    Field_Mode mode;
};

struct Field_State {
    int time = 0;
    Field_Mode mode;
    std::array<int, 2> score{0, 0};
    std::array<std::string, 2> team_names;
    Field_Ball ball;
    std::array<Field_Player, FIELD_PLAYERS> players{};

    // Referee bookkeeping.
    int half = 1;                 // 1 or 2
    int mode_steps = 0;           // steps since the current mode began (stoppages count too)
    int last_touch_slot = -1;     // who touched the ball last (-1: nobody)
    int set_play_taker = -1;      // who kicked the set play first, until another player touches
    bool taker_dashed = false;    // the taker dashed since his first kick
    bool no_goal_until_touch = false;  // an indirect free kick was taken and nobody else touched
    std::vector<Ball_Touch> touches;   // the last few touches, oldest first
    std::array<bool, FIELD_PLAYERS> ball_collisions{};  // who ran into the ball in the last step
    std::array<Call_Counts, 2> calls{};
    Field_Vector stuck_anchor;    // where the ball was when the stuck-ball count began
    int stuck_steps = 0;
    bool ball_held = false;       // the goalie holds the ball after a catch
    int holder_slot = -1;

    // The player types of the match (type 0 and the drawn ones), and per team how many players have
    // each type now and have had it since the first kick-off, and the type changes a coach made
    // after it.
    Player_Types::Table player_types{};
    std::array<std::array<int, Player_Types::COUNT>, 2> type_count{};
    std::array<std::array<int, Player_Types::COUNT>, 2> type_used{};
    std::array<int, 2> type_changes{0, 0};

    // Words the referee said during the current step, in order (sent as "(hear T referee W)").
    std::vector<std::string> announcements;
};

// The random draws of the field: one seeded generator; with noise off, every draw of a noise term
// gives zero (the generator is then never used for physics).
class Field_Random {
public:
    explicit Field_Random(std::uint64_t seed = 1, bool noise = true) : engine_(seed), noise_(noise) {}
    bool noise() const { return noise_; }
    // Uniform in [lo, hi).
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(engine_); }
    // A noise term: uniform in [lo, hi), 0 without noise.
    double noise_uniform(double lo, double hi) { return noise_ ? uniform(lo, hi) : 0.0; }
    // True with probability p (p <= 0 never, p >= 1 always; no draw then).
    bool chance(double p) { return p >= 1.0 || (p > 0.0 && uniform(0.0, 1.0) < p); }
    std::mt19937_64& engine() { return engine_; }

private:
    std::mt19937_64 engine_;
    bool noise_;
};
