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

// The play modes the practice field uses; the side-bound ones carry a Field_Side.
enum class Mode_Kind : std::uint8_t {
    Before_Kick_Off, Play_On, Time_Over, Kick_Off, Kick_In, Free_Kick, Corner_Kick, Goal_Kick, Goal, Offside,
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
               kind == Mode_Kind::Corner_Kick || kind == Mode_Kind::Goal_Kick;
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

    Field_Vector pos;
    Field_Vector vel;
    Field_Vector acc;
    double body = 0.0;  // absolute body direction
    double neck = 0.0;  // relative to the body, [-90, 90]

    double stamina = 8000.0;
    double effort = 1.0;
    double recovery = 1.0;
    double capacity = 130600.0;  // stamina the player may still recover in this half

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
    int moves_after_catch = 0;  // goalie moves allowed while holding a caught ball
    bool offside_mark = false;
    Field_Vector offside_point;

    Command_Counters counters;
    // Summary: cycles with a body command, body commands dropped as second ones.
    int body_cycles = 0;
    int dropped = 0;

    double face() const { return normalize_degrees(body + neck); }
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
    int set_play_taker = -1;      // who kicked the set play
    Field_Vector stuck_anchor;    // where the ball was when the stuck-ball count began
    int stuck_steps = 0;
    bool ball_held = false;       // the goalie holds the ball after a catch
    int holder_slot = -1;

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
