/*
 * Field physics, angle handling and play-mode words. dash, turn and turn_neck only store values in
 * the player's pending fields. kick, tackle, catch_ball and move act on the state at once, either
 * adding to the ball's acceleration or placing objects. step then runs, in this order: apply the
 * stored commands, move ball and players, resolve collisions (skipped before kick-off), and
 * recover stamina. Every random draw comes from the one Field_Random, so the order in which
 * commands and steps run fixes the noise each of them gets.
 */
#include "practice_server/match_physics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Shifts by 180, wraps into [0, 360) and shifts back. For example 190 gives fmod(370, 360) = 10,
// so -170; 180 gives 0, so -180. A non-finite angle becomes 0.
double normalize_degrees(double a)
{
    if (!std::isfinite(a)) {
        return 0.0;
    }
    a = std::fmod(a + 180.0, 360.0);
    if (a < 0.0) {
        a += 360.0;
    }
    return a - 180.0;
}

std::string Field_Mode::word() const
{
    // The suffix is used only by the side-bound modes.
    const std::string s = side == Field_Side::Left ? "_l" : "_r";
    switch (kind) {
    case Mode_Kind::Before_Kick_Off: return "before_kick_off";
    case Mode_Kind::Play_On: return "play_on";
    case Mode_Kind::Time_Over: return "time_over";
    case Mode_Kind::Kick_Off: return "kick_off" + s;
    case Mode_Kind::Kick_In: return "kick_in" + s;
    case Mode_Kind::Free_Kick: return "free_kick" + s;
    case Mode_Kind::Corner_Kick: return "corner_kick" + s;
    case Mode_Kind::Goal_Kick: return "goal_kick" + s;
    case Mode_Kind::Goal: return "goal" + s;
    case Mode_Kind::Offside: return "offside" + s;
    case Mode_Kind::Indirect_Free_Kick: return "indirect_free_kick" + s;
    case Mode_Kind::Free_Kick_Fault: return "free_kick_fault" + s;
    case Mode_Kind::Back_Pass: return "back_pass" + s;
    case Mode_Kind::Catch_Fault: return "catch_fault" + s;
    case Mode_Kind::Foul_Charge: return "foul_charge" + s;
    }
    // Reached only for a kind value outside the enumerators.
    return "play_on";
}

bool read_mode_word(const std::string& word, Field_Mode& mode)
{
    static const struct {
        const char* stem;
        Mode_Kind kind;
    } sided[] = {
        {"kick_off", Mode_Kind::Kick_Off},   {"kick_in", Mode_Kind::Kick_In}, {"free_kick", Mode_Kind::Free_Kick},
        {"corner_kick", Mode_Kind::Corner_Kick}, {"goal_kick", Mode_Kind::Goal_Kick}, {"goal", Mode_Kind::Goal},
        {"offside", Mode_Kind::Offside}, {"indirect_free_kick", Mode_Kind::Indirect_Free_Kick},
        {"free_kick_fault", Mode_Kind::Free_Kick_Fault}, {"back_pass", Mode_Kind::Back_Pass},
        {"catch_fault", Mode_Kind::Catch_Fault}, {"foul_charge", Mode_Kind::Foul_Charge},
    };
    // The three modes without a side always set side Left, so comparing Field_Mode values never
    // depends on a stale side.
    if (word == "before_kick_off" || word == "play_on" || word == "time_over") {
        mode.kind = word == "play_on" ? Mode_Kind::Play_On
                    : word == "time_over" ? Mode_Kind::Time_Over
                                          : Mode_Kind::Before_Kick_Off;
        mode.side = Field_Side::Left;
        return true;
    }
    for (const auto& m : sided) {
        const std::string stem = m.stem;
        // Whole-word comparison, so "goal_l" never matches the "goal_kick" stem and "free_kick_l"
        // never matches "free_kick_fault".
        if (word == stem + "_l" || word == stem + "_r") {
            mode.kind = m.kind;
            mode.side = word.back() == 'l' ? Field_Side::Left : Field_Side::Right;
            return true;
        }
    }
    return false;
}

namespace Field_Physics {

namespace {

// Scales the vector down to length max and keeps its direction. A vector already within max is
// returned unchanged.
Field_Vector capped(const Field_Vector& v, double max)
{
    const double r = v.length();
    return r > max ? v * (max / r) : v;
}

// Velocity noise: polar(U(0, rand x |v|), U(-180, 180)).
Field_Vector velocity_noise(const Field_Vector& v, double rand, Field_Random& random)
{
    if (!random.noise()) {
        return {};
    }
    const double r = random.uniform(0.0, rand * v.length());
    return Field_Vector::polar(r, random.uniform(-180.0, 180.0));
}

}  // namespace

// The ball sits just touching the goalie, straight ahead of his body.
Field_Vector held_ball_position(const Field_Player& goalie)
{
    return goalie.pos + Field_Vector::polar(goalie.type.player_size + BALL_SIZE, goalie.body);
}

double dash_direction_factor(double direction)
{
    const double a = std::fabs(normalize_degrees(std::rint(direction)));  // 0..180
    if (a <= 90.0) {
        return 1.0 - 0.6 * a / 90.0;
    }
    return 0.4 + 0.3 * (a - 90.0) / 90.0;
}

bool dash(Field_Player& p, double power, double direction)
{
    // The negated test also rejects NaN power. Only the last dash of a cycle counts, because each
    // call overwrites the stored values.
    if (!(power >= 0.0)) {
        return false;
    }
    p.dash_pending = true;
    p.dash_power = std::min(power, 100.0);
    p.dash_direction = std::rint(std::clamp(std::isfinite(direction) ? direction : 0.0, -180.0, 180.0));
    return true;
}

void turn(Field_Player& p, double moment, Field_Random& random)
{
    // For example, moment 90 with inertia_moment 5 and speed 0.2 (no noise) gives 90 / (1 + 1) =
    // 45 degrees.
    const double m = std::clamp(std::isfinite(moment) ? moment : 0.0, -180.0, 180.0);
    const double u = random.noise_uniform(-PLAYER_RAND, PLAYER_RAND);
    // The speed before the next step's movement is the present one.
    p.turn_pending = m * (1.0 + u) / (1.0 + p.type.inertia_moment * p.vel.length());
}

void turn_neck(Field_Player& p, double moment)
{
    // The neck's [-90, 90] limit is applied to the sum in apply_stored_commands, not here.
    p.neck_pending = std::isfinite(moment) ? moment : 0.0;
}

// Kicking and tackling are allowed in play on and in the set plays, but not before kick-off, after
// a goal, in a foul stoppage or at time over.
bool mode_allows_kick(const Field_Mode& mode)
{
    return mode.kind != Mode_Kind::Before_Kick_Off && mode.kind != Mode_Kind::Goal && !mode.is_foul_stoppage() &&
           mode.kind != Mode_Kind::Time_Over;
}

Field_Vector kick_noise(const Player_Type& type, double power, double dir, double gap, double ball_speed,
                        Field_Random& random)
{
    if (!random.noise()) {
        return {};
    }
    // The noise radius grows with the power, with the ball's angle and gap from the body, and with
    // the ball's present speed.
    const double m = type.kick_rand * std::fabs(power) / 100.0 *
                     (1.0 + 0.25 * (dir / 180.0 + gap / type.kickable_margin) +
                      0.5 * ball_speed / (BALL_SPEED_MAX * BALL_DECAY));
    // The tiny upper bound keeps the uniform range non-empty when m is 0.
    return Field_Vector::polar(random.uniform(0.0, m > 0.0 ? m : 1e-12), random.uniform(-180.0, 180.0));
}

bool kick(Field_State& s, Field_Player& p, double power, double direction, Field_Random& random)
{
    if (!mode_allows_kick(s.mode)) {
        return false;
    }
    const Field_Vector to_ball = s.ball.pos - p.pos;
    const double distance = to_ball.length();
    if (distance > p.type.kickable_area()) {
        return false;
    }
    const double P = std::clamp(std::isfinite(power) ? power : 0.0, -100.0, 100.0);
    const double D = std::clamp(std::isfinite(direction) ? direction : 0.0, -180.0, 180.0);
    const double dir = std::fabs(normalize_degrees(to_ball.direction() - p.body));
    const double gap = std::max(0.0, distance - p.type.player_size - BALL_SIZE);
    // Example: with P = 100 and the ball straight ahead and touching, the result is 100 ×
    // kick_power_rate. With the ball behind (dir 180) and the gap equal to kickable_margin, the
    // factor drops to 1 − 0.25 − 0.25 = 0.5.
    const double effective =
        P * p.type.kick_power_rate * (1.0 - 0.25 * dir / 180.0 - 0.25 * gap / p.type.kickable_margin);
    // D is relative to the body direction, so the ball is pushed along body + D.
    s.ball.acc += Field_Vector::polar(effective, p.body + D);
    s.ball.acc += kick_noise(p.type, P, dir, gap, s.ball.vel.length(), random);
    // A kick releases a held ball.
    s.ball_held = false;
    s.holder_slot = -1;
    return true;
}

bool move(Field_State& s, Field_Player& p, double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y)) {
        return false;
    }
    const int slot = player_slot(p.side, p.number);
    // Outside before-kick-off and goal, only the goalie holding the ball may move, and only
    // GOALIE_MAX_MOVES times per catch.
    const bool goalie_holding = s.ball_held && s.holder_slot == slot && p.moves_after_catch < GOALIE_MAX_MOVES;
    if (s.mode.kind != Mode_Kind::Before_Kick_Off && s.mode.kind != Mode_Kind::Goal && !goalie_holding) {
        return false;
    }
    const double sign = attack_sign(p.side);
    // Coordinates are given in the mover's own frame, so the right team's values are negated:
    // move(-10, 5) by a right player puts him at (10, -5).
    p.pos = {std::clamp(x * sign, -60.0, 60.0), std::clamp(y * sign, -45.0, 45.0)};
    if (goalie_holding) {
        // A goalie holding the ball moves within his penalty area.
        const double goal_line = -sign * FIELD_HALF_LENGTH;
        // For the left side the bounds are -52.5 and -36; for the right side they are 52.5 and 36.
        // min and max order the pair for either side.
        const double area_edge = goal_line + sign * PENALTY_AREA_LENGTH;
        p.pos.x = std::clamp(p.pos.x, std::min(goal_line, area_edge), std::max(goal_line, area_edge));
        p.pos.y = std::clamp(p.pos.y, -PENALTY_AREA_HALF_WIDTH, PENALTY_AREA_HALF_WIDTH);
    }
    p.vel = {};
    p.acc = {};
    if (goalie_holding) {
        ++p.moves_after_catch;
        // The held ball moves with the goalie.
        s.ball.pos = held_ball_position(p);
    }
    return true;
}

Catch_Result catch_ball(Field_State& s, Field_Player& p, double direction, Field_Random& random)
{
    // A refused attempt leaves the ban unchanged. Any other attempt restarts the ban, even one
    // that then fails.
    if (!p.goalie || s.time < p.catch_ban_until) {
        return Catch_Result::Ignored;
    }
    p.catch_ban_until = s.time + CATCH_BAN_CYCLES;
    if (s.mode.kind != Mode_Kind::Play_On || s.ball_held) {
        return Catch_Result::Failed;
    }
    const double D = std::clamp(std::isfinite(direction) ? direction : 0.0, -90.0, 90.0);
    const double along = p.body + D;
    const Field_Vector rel = s.ball.pos - p.pos;
    const Field_Vector axis = Field_Vector::polar(1.0, along);
    // l is the ball's distance along the catch direction and w its sideways offset from it.
    const double l = rel.dot(axis);
    const double w = rel.x * -axis.y + rel.y * axis.x;
    // The ball is caught with full CATCH_PROBABILITY up to sure. Between sure and longest the
    // chance falls linearly, for example to half at the midpoint. With a stretch of 0, sure equals
    // longest and the division is never reached.
    const double stretch = CATCH_LENGTH * (p.type.catchable_area_l_stretch - 1.0);
    const double longest = CATCH_LENGTH + stretch;
    const double sure = CATCH_LENGTH - stretch;
    if (l < 0.0 || l > longest || std::fabs(w) > CATCH_WIDTH / 2.0) {
        return Catch_Result::Failed;
    }
    const double chance = l <= sure ? CATCH_PROBABILITY
                                    : std::clamp(CATCH_PROBABILITY * (1.0 - (l - sure) / (longest - sure)), 0.0, 1.0);
    if (!random.chance(chance)) {
        // The ball bounces off the goalie's hands: its velocity along the catch direction reversed.
        const double along_v = s.ball.vel.dot(axis);
        // Adding −2 × along_v along the axis turns the ball's velocity component along that axis
        // around. It takes effect in move_objects, capped by BALL_ACCEL_MAX.
        s.ball.acc += axis * (-2.0 * along_v);
        return Catch_Result::Punched;
    }
    // The goalie turns to face the ball, and the held ball is placed in front of him.
    p.body = normalize_degrees(rel.direction());
    p.vel = {};
    s.ball.pos = held_ball_position(p);
    s.ball.vel = {};
    s.ball.acc = {};
    s.ball_held = true;
    s.holder_slot = player_slot(p.side, p.number);
    p.moves_after_catch = 0;
    return Catch_Result::Caught;
}

double tackle_probability(double x, double y)
{
    // A ball at or behind the player's side (x ≤ 0, or NaN) can never be tackled. Ahead of him,
    // the chance falls to 0 at the boundary set by TACKLE_LENGTH, TACKLE_WIDTH and
    // TACKLE_EXPONENT.
    if (!(x > 0.0)) {
        return 0.0;
    }
    const double sum = std::pow(x / TACKLE_LENGTH, TACKLE_EXPONENT) + std::pow(std::fabs(y) / TACKLE_WIDTH, TACKLE_EXPONENT);
    return sum >= 1.0 ? 0.0 : 1.0 - sum;
}

bool tackle(Field_State& s, Field_Player& p, double power, Field_Random& random)
{
    // The tackle lock starts even when the tackle is refused or misses.
    p.tackle_steps = TACKLE_CYCLES;
    const bool mate_holds = s.ball_held && s.holder_slot >= 0 && s.players[s.holder_slot].side == p.side;
    if (!mode_allows_kick(s.mode) || mate_holds) {
        return false;
    }
    const Field_Vector to_ball = s.ball.pos - p.pos;
    const double rel_dir = normalize_degrees(to_ball.direction() - p.body);
    // The ball's position in the body frame: x points forward and y sideways.
    const Field_Vector rel = Field_Vector::polar(to_ball.length(), rel_dir);
    if (!random.chance(tackle_probability(rel.x, rel.y))) {
        return false;
    }
    const double P = std::clamp(std::isfinite(power) ? power : 0.0, 0.0, 100.0);
    const double dir = std::fabs(rel_dir);
    // The push always runs along the body direction and is reduced by up to half when the ball
    // lies behind.
    s.ball.acc += Field_Vector::polar(P * TACKLE_POWER_RATE * (1.0 - 0.5 * dir / 180.0), p.body);
    s.ball.acc += kick_noise(p.type, P, dir, 0.0, s.ball.vel.length(), random);
    s.ball_held = false;
    s.holder_slot = -1;
    return true;
}

void apply_stored_commands(Field_State& s, Field_Random& random)
{
    // Stored turns and neck turns are applied for every present player before any dash, and then
    // cleared.
    for (Field_Player& p : s.players) {
        if (!p.present) {
            continue;
        }
        p.body = normalize_degrees(p.body + p.turn_pending);
        p.neck = std::clamp(p.neck + p.neck_pending, -90.0, 90.0);
        p.turn_pending = 0.0;
        p.neck_pending = 0.0;
        if (!p.dash_pending) {
            continue;
        }
        p.dash_pending = false;
        const double power = p.dash_power;
        // Spending may draw on extra_stamina beyond the stamina itself. That is why stamina is
        // floored at 0 below.
        const double spent = std::min(power, p.stamina + p.type.extra_stamina);
        if (spent < 1e-5) {
            continue;
        }
        // The dash drives both legs with the power; each leg spends half of what the dash may
        // spend. The server splits a cut spending between the legs as below, so that with too
        // little stamina the right leg pushes harder than the left one and the body turns.
        const double left = spent / 2.0;
        // Example: power 100 with spent 100 gives left 50 and right 100 × 50 / (50 + 50) = 50, so
        // the legs are equal and the body does not turn. With spent 60, left is 30 and right is 60
        // × 50 / 80 = 37.5, so the legs differ and the body turns.
        const double right = spent * (power / 2.0) / (left + power / 2.0);
        const double rate = p.effort * dash_direction_factor(p.dash_direction) * p.type.dash_power_rate;
        const double left_acc = rate * std::min(2.0 * left, 100.0);
        const double right_acc = rate * std::min(2.0 * right, 100.0);
        p.acc += Field_Vector::polar((left_acc + right_acc) / 2.0, p.body + p.dash_direction);
        // Only the leg difference along the body axis turns it; a dash at ±90 degrees has cos 0
        // and causes no turn.
        const double along = (left_acc - right_acc) * std::cos(p.dash_direction * std::numbers::pi / 180.0);
        if (std::fabs(along) > 1e-12) {
            // The leg difference over the body's width (2 × player_size) gives radians, which are
            // converted to degrees.
            const double omega = along / (2.0 * p.type.player_size) * 180.0 / std::numbers::pi;
            p.body = normalize_degrees(p.body + omega * (1.0 + random.noise_uniform(-PLAYER_RAND, PLAYER_RAND)));
        }
        p.stamina = std::max(0.0, p.stamina - spent);
    }
}

void move_objects(Field_State& s, Field_Random& random)
{
    // Before kick-off nothing moves by physics; positions change only through move.
    if (s.mode.kind == Mode_Kind::Before_Kick_Off) {
        s.ball.vel = s.ball.acc = {};
        for (Field_Player& p : s.players) {
            p.vel = p.acc = {};
        }
        return;
    }
    Field_Ball& b = s.ball;
    // Order per object: add the capped acceleration, cap the speed, add noise, move, decay, then
    // clear the acceleration. The decay therefore applies to the velocity after the position
    // update.
    b.vel += capped(b.acc, BALL_ACCEL_MAX);
    b.vel = capped(b.vel, BALL_SPEED_MAX);
    b.vel += velocity_noise(b.vel, BALL_RAND, random);
    b.pos += b.vel;
    b.vel = b.vel * BALL_DECAY;
    b.acc = {};
    for (Field_Player& p : s.players) {
        if (!p.present) {
            continue;
        }
        p.vel += capped(p.acc, PLAYER_ACCEL_MAX);
        p.vel = capped(p.vel, p.type.player_speed_max);
        p.vel += velocity_noise(p.vel, PLAYER_RAND, random);
        p.pos += p.vel;
        p.vel = p.vel * p.type.player_decay;
        p.acc = {};
    }
    // After the goalie has moved, the held ball is put back in his hands.
    if (s.ball_held && s.holder_slot >= 0) {
        const Field_Player& g = s.players[s.holder_slot];
        s.ball.pos = held_ball_position(g);
        s.ball.vel = {};
    }
}

// The identity order, slot 0 first and slot 21 last.
Player_Order slot_order()
{
    Player_Order order{};
    for (int i = 0; i < FIELD_PLAYERS; ++i) {
        order[i] = i;
    }
    return order;
}

void resolve_collisions(Field_State& s, const Player_Order& order)
{
    // Each round pushes every overlapping pair apart by the overlap plus margin. For example, with
    // a gap of 0.6 and r = 0.4, need is 0.201 and each body moves 0.1005. At most 5 rounds run,
    // stopping early once no pair overlaps.
    constexpr double margin = 1e-3;
    // In play on with a free ball the push is shared with the ball. Otherwise the player alone is
    // moved off it, and the holder is skipped for the ball.
    const bool ball_moves = s.mode.kind == Mode_Kind::Play_On && !s.ball_held;
    std::array<bool, FIELD_PLAYERS> hit{};
    bool ball_hit = false;
    s.ball_collisions = {};
    for (int round = 0; round < 5; ++round) {
        bool any = false;
        for (int a = 0; a < FIELD_PLAYERS; ++a) {
            const int i = order[a];
            Field_Player& p = s.players[i];
            if (!p.playing() || (s.ball_held && s.holder_slot == i)) {
                continue;
            }
            const double ball_gap = p.type.player_size + BALL_SIZE;
            Field_Vector d = p.pos - s.ball.pos;
            double r = d.length();
            if (r < ball_gap) {
                any = true;
                hit[i] = true;
                s.ball_collisions[i] = true;
                // Players standing exactly on the ball are pushed backwards from their body
                // direction.
                const Field_Vector u = r > 1e-9 ? d * (1.0 / r) : Field_Vector::polar(1.0, p.body + 180.0);
                const double need = ball_gap + margin - r;
                if (ball_moves) {
                    ball_hit = true;
                    p.pos += u * (need / 2.0);
                    s.ball.pos += u * (-need / 2.0);
                } else {
                    p.pos += u * need;
                }
            }
            for (int b = a + 1; b < FIELD_PLAYERS; ++b) {
                const int j = order[b];
                Field_Player& q = s.players[j];
                if (!q.playing()) {
                    continue;
                }
                const double player_gap = p.type.player_size + q.type.player_size;
                d = p.pos - q.pos;
                r = d.length();
                if (r < player_gap) {
                    any = true;
                    hit[i] = hit[j] = true;
                    const Field_Vector u = r > 1e-9 ? d * (1.0 / r) : Field_Vector{1.0, 0.0};
                    const double need = player_gap + margin - r;
                    p.pos += u * (need / 2.0);
                    q.pos += u * (-need / 2.0);
                }
            }
        }
        if (!any) {
            break;
        }
    }
    // The bounce is applied once after all rounds: each player who was involved, and the ball if
    // it was moved, keeps −0.1 times his velocity.
    for (int i = 0; i < FIELD_PLAYERS; ++i) {
        if (hit[i]) {
            s.players[i].vel = s.players[i].vel * -0.1;
        }
    }
    if (ball_hit) {
        s.ball.vel = s.ball.vel * -0.1;
    }
}

void recover_stamina(Field_Player& p)
{
    // Stamina at or below 30% of STAMINA_MAX lowers recovery (floor 0.5) and effort (floor
    // effort_min). At or above 60%, effort climbs back toward effort_max.
    if (p.stamina <= 0.3 * STAMINA_MAX) {
        p.recovery = std::max(0.5, p.recovery - 0.002);
        p.effort = std::max(p.type.effort_min, p.effort - 0.005);
    }
    if (p.stamina >= 0.6 * STAMINA_MAX && p.effort < p.type.effort_max) {
        p.effort = std::min(p.type.effort_max, p.effort + 0.01);
    }
    // The gain is the smallest of recovery × stamina_inc_max, the room left below STAMINA_MAX, and
    // the remaining capacity. It is taken from capacity, so recovery stops once the capacity is
    // spent.
    const double gained =
        std::max(0.0, std::min({p.recovery * p.type.stamina_inc_max, STAMINA_MAX - p.stamina, p.capacity}));
    p.stamina += gained;
    p.capacity -= gained;
}

void step(Field_State& s, Field_Random& random, const Player_Order& order)
{
    // Stored commands must be applied before movement so that this step's dashes and turns affect
    // it. Tackle locks count down once per step after recovery.
    apply_stored_commands(s, random);
    move_objects(s, random);
    if (s.mode.kind != Mode_Kind::Before_Kick_Off) {
        resolve_collisions(s, order);
    }
    for (Field_Player& p : s.players) {
        if (p.present) {
            recover_stamina(p);
            p.tackle_steps = std::max(0, p.tackle_steps - 1);
        }
    }
}

}  // namespace Field_Physics
