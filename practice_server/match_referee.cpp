#include "practice_server/match_referee.h"

#include <algorithm>
#include <cmath>

namespace Field_Referee {

namespace {

bool in_penalty_area(const Field_Vector& p, Field_Side defender)
{
    const double goal_x = -attack_sign(defender) * PITCH_HALF_LENGTH;
    return std::fabs(p.x - goal_x) <= PENALTY_AREA_LENGTH && std::fabs(p.y) <= PENALTY_AREA_HALF_WIDTH &&
           (p.x - goal_x) * attack_sign(defender) >= 0.0;
}

Field_Side touch_side(const Field_State& s, Field_Side fallback)
{
    return s.last_touch_slot >= 0 ? s.players[s.last_touch_slot].side : fallback;
}

void place_ball(Field_State& s, Field_Vector at)
{
    s.ball.pos = at;
    s.ball.vel = {};
    s.ball.acc = {};
    s.ball_held = false;
    s.holder_slot = -1;
}

void clear_offside_marks(Field_State& s)
{
    for (Field_Player& p : s.players) {
        p.offside_mark = false;
    }
}

// Moves a player radially away from a point until he stands `distance` from it.
void push_out_of_circle(Field_Player& p, const Field_Vector& centre, double distance)
{
    const Field_Vector d = p.pos - centre;
    const double r = d.length();
    if (r >= distance) {
        return;
    }
    const Field_Vector u = r > 1e-9 ? d * (1.0 / r) : Field_Vector{-attack_sign(p.side), 0.0};
    p.pos = centre + u * (distance + 0.01);
}

void reset_stamina(Field_State& s)
{
    for (Field_Player& p : s.players) {
        p.stamina = 8000.0;
        p.effort = 1.0;
        p.recovery = 1.0;
    }
}

}  // namespace

void announce(Field_State& s, const std::string& word)
{
    s.announcements.push_back(word);
}

void change_mode(Field_State& s, const Field_Mode& mode)
{
    s.mode = mode;
    s.mode_steps = 0;
    s.stuck_steps = 0;
    s.stuck_anchor = s.ball.pos;
    announce(s, mode.word());
}

void keep_in_own_half(Field_State& s, Field_Random& random)
{
    for (Field_Player& p : s.players) {
        if (p.present && p.pos.x * attack_sign(p.side) > 0.0) {
            p.pos = {-attack_sign(p.side) * random.uniform(1.0, PITCH_HALF_LENGTH - 1.0),
                     random.uniform(-PITCH_HALF_WIDTH + 1.0, PITCH_HALF_WIDTH - 1.0)};
            p.vel = {};
        }
    }
}

void place_for_kick_off(Field_State& s)
{
    for (Field_Player& p : s.players) {
        if (!p.present) {
            continue;
        }
        const double sign = attack_sign(p.side);
        if (p.side == s.mode.side) {
            if (p.pos.x * sign > 0.0) {
                p.pos.x = -sign * 0.3;
            }
        } else {
            if (p.pos.x * sign > 0.0) {
                p.pos.x = -sign * 0.3;
            }
            push_out_of_circle(p, {0.0, 0.0}, SET_PLAY_DISTANCE);
            if (p.pos.x * sign > 0.0) {
                p.pos.x = -sign * 0.3;
            }
        }
    }
}

void start_kick_off(Field_State& s, Field_Side side, Field_Random& random)
{
    place_ball(s, {0.0, 0.0});
    keep_in_own_half(s, random);
    reset_stamina(s);
    clear_offside_marks(s);
    s.last_touch_slot = -1;
    s.set_play_taker = -1;
    change_mode(s, {Mode_Kind::Kick_Off, side});
    place_for_kick_off(s);
}

void keep_opponents_away(Field_State& s)
{
    if (!s.mode.is_set_play()) {
        return;
    }
    if (s.mode.kind == Mode_Kind::Kick_Off) {
        place_for_kick_off(s);
        return;
    }
    for (Field_Player& p : s.players) {
        if (!p.present || p.side == s.mode.side) {
            continue;
        }
        push_out_of_circle(p, s.ball.pos, SET_PLAY_DISTANCE);
        // At a goal kick the attackers also stay out of the defenders' penalty area.
        if (s.mode.kind == Mode_Kind::Goal_Kick && in_penalty_area(p.pos, s.mode.side)) {
            const double edge = -attack_sign(s.mode.side) * (PITCH_HALF_LENGTH - PENALTY_AREA_LENGTH);
            p.pos.x = edge + attack_sign(s.mode.side) * 0.5;
        }
    }
}

void on_kick(Field_State& s, int slot)
{
    const Field_Player& k = s.players[slot];
    s.last_touch_slot = slot;
    if (s.mode.is_set_play() && s.mode.kind != Mode_Kind::Goal_Kick) {
        s.set_play_taker = slot;
        change_mode(s, {Mode_Kind::Play_On, Field_Side::Left});
    }
    // Offside marks: team-mates of the kicker beyond the second-last opponent, the ball and the
    // half-way line.
    clear_offside_marks(s);
    const double sign = attack_sign(k.side);
    double first = -1e9;
    double second = -1e9;
    for (const Field_Player& p : s.players) {
        if (!p.present || p.side == k.side) {
            continue;
        }
        const double depth = p.pos.x * sign;  // deeper in the kicker's attacking direction is larger
        if (depth > first) {
            second = first;
            first = depth;
        } else if (depth > second) {
            second = depth;
        }
    }
    const double line = std::max({second, s.ball.pos.x * sign, 0.0});
    for (Field_Player& p : s.players) {
        if (p.present && p.side == k.side && &p != &k && p.pos.x * sign > line) {
            p.offside_mark = true;
            p.offside_point = p.pos;
        }
    }
}

bool check_offside_attempt(Field_State& s, int slot)
{
    Field_Player& p = s.players[slot];
    if (!p.offside_mark || s.mode.kind != Mode_Kind::Play_On ||
        (p.pos - s.ball.pos).length() > OFFSIDE_REACH) {
        return false;
    }
    const Field_Vector at = p.offside_point;
    clear_offside_marks(s);
    place_ball(s, at);
    change_mode(s, {Mode_Kind::Offside, p.side});
    return true;
}

void on_catch(Field_State& s, int slot)
{
    const Field_Side side = s.players[slot].side;
    s.last_touch_slot = slot;
    clear_offside_marks(s);
    announce(s, std::string("goalie_catch_ball_") + side_letter(side));
    change_mode(s, {Mode_Kind::Free_Kick, side});
}

void end_stoppage(Field_State& s, Field_Random& random)
{
    if (s.mode.kind == Mode_Kind::Goal && s.mode_steps >= GOAL_PAUSE) {
        ++s.time;
        start_kick_off(s, other_side(s.mode.side), random);
    } else if (s.mode.kind == Mode_Kind::Offside && s.mode_steps >= OFFSIDE_PAUSE) {
        ++s.time;
        const Field_Vector at = s.ball.pos;
        change_mode(s, {Mode_Kind::Free_Kick, other_side(s.mode.side)});
        place_ball(s, at);
    }
}

void check_ball_out(Field_State& s)
{
    if (s.mode.kind == Mode_Kind::Before_Kick_Off || s.mode.kind == Mode_Kind::Goal ||
        s.mode.kind == Mode_Kind::Offside || s.mode.kind == Mode_Kind::Time_Over) {
        return;
    }
    const Field_Vector b = s.ball.pos;
    const double out_x = PITCH_HALF_LENGTH + OUT_MARGIN;
    const double out_y = PITCH_HALF_WIDTH + OUT_MARGIN;
    if (std::fabs(b.x) > out_x) {
        // The side whose goal line it is.
        const Field_Side defender = b.x < 0.0 ? Field_Side::Left : Field_Side::Right;
        const double ysign = b.y < 0.0 ? -1.0 : 1.0;
        const double xsign = b.x < 0.0 ? -1.0 : 1.0;
        if (std::fabs(b.y) <= GOAL_HALF_WIDTH + 0.06) {
            const Field_Side scorer = other_side(defender);
            const int n = ++s.score[scorer == Field_Side::Left ? 0 : 1];
            announce(s, std::string("goal_") + side_letter(scorer) + "_" + std::to_string(n));
            s.ball.vel = {};
            s.ball.acc = {};
            s.ball_held = false;
            s.holder_slot = -1;
            s.mode = {Mode_Kind::Goal, scorer};
            s.mode_steps = 0;
            clear_offside_marks(s);
            return;
        }
        if (touch_side(s, other_side(defender)) == defender) {
            place_ball(s, {xsign * (PITCH_HALF_LENGTH - 1.0), ysign * (PITCH_HALF_WIDTH - 1.0)});
            change_mode(s, {Mode_Kind::Corner_Kick, other_side(defender)});
        } else {
            place_ball(s, {xsign * (PITCH_HALF_LENGTH - 5.5), ysign * 9.16});
            change_mode(s, {Mode_Kind::Goal_Kick, defender});
        }
        clear_offside_marks(s);
        return;
    }
    if (std::fabs(b.y) > out_y) {
        const Field_Side toucher = touch_side(s, Field_Side::Right);
        place_ball(s, {std::clamp(b.x, -PITCH_HALF_LENGTH, PITCH_HALF_LENGTH), b.y < 0.0 ? -PITCH_HALF_WIDTH : PITCH_HALF_WIDTH});
        change_mode(s, {Mode_Kind::Kick_In, other_side(toucher)});
        clear_offside_marks(s);
    }
}

void check_goal_kick_done(Field_State& s)
{
    if (s.mode.kind == Mode_Kind::Goal_Kick && !in_penalty_area(s.ball.pos, s.mode.side)) {
        change_mode(s, {Mode_Kind::Play_On, Field_Side::Left});
    }
}

void check_set_play_wait(Field_State& s)
{
    if (s.mode.is_set_play() && s.mode_steps >= SET_PLAY_WAIT) {
        drop_ball(s, s.ball.pos);
    }
}

void check_stuck_ball(Field_State& s)
{
    if (s.mode.kind != Mode_Kind::Play_On) {
        s.stuck_steps = 0;
        s.stuck_anchor = s.ball.pos;
        return;
    }
    if ((s.ball.pos - s.stuck_anchor).length() > STUCK_RADIUS) {
        s.stuck_anchor = s.ball.pos;
        s.stuck_steps = 0;
        return;
    }
    if (++s.stuck_steps >= STUCK_CYCLES) {
        drop_ball(s, s.ball.pos);
    }
}

void drop_ball(Field_State& s, Field_Vector at)
{
    // Out of a penalty area: to the area's corner on the ball's side.
    for (const Field_Side side : {Field_Side::Left, Field_Side::Right}) {
        if (in_penalty_area(at, side)) {
            at = {-attack_sign(side) * (PITCH_HALF_LENGTH - PENALTY_AREA_LENGTH),
                  at.y < 0.0 ? -PENALTY_AREA_HALF_WIDTH : PENALTY_AREA_HALF_WIDTH};
        }
    }
    at.x = std::clamp(at.x, -PITCH_HALF_LENGTH, PITCH_HALF_LENGTH);
    at.y = std::clamp(at.y, -PITCH_HALF_WIDTH, PITCH_HALF_WIDTH);
    place_ball(s, at);
    for (Field_Player& p : s.players) {
        if (p.present) {
            push_out_of_circle(p, at, SET_PLAY_DISTANCE);
        }
    }
    clear_offside_marks(s);
    s.last_touch_slot = -1;
    announce(s, "drop_ball");
    change_mode(s, {Mode_Kind::Play_On, Field_Side::Left});
}

void check_time(Field_State& s, const Match_Times& times, bool with_two_teams, Field_Random& random)
{
    if (s.mode.kind == Mode_Kind::Before_Kick_Off || s.mode.kind == Mode_Kind::Time_Over) {
        return;
    }
    if (s.time >= times.cycles) {
        announce(s, with_two_teams ? "time_up" : "time_up_without_a_team");
        change_mode(s, {Mode_Kind::Time_Over, Field_Side::Left});
        return;
    }
    if (s.half == 1 && s.time >= times.half_time) {
        s.half = 2;
        announce(s, "half_time");
        place_ball(s, {0.0, 0.0});
        change_mode(s, {Mode_Kind::Before_Kick_Off, Field_Side::Left});
        keep_in_own_half(s, random);
        clear_offside_marks(s);
    }
}

void after_step(Field_State& s, const Match_Times& times, bool with_two_teams, Field_Random& random)
{
    const Mode_Kind k = s.mode.kind;
    const bool time_runs = k != Mode_Kind::Before_Kick_Off && k != Mode_Kind::Goal && k != Mode_Kind::Offside &&
                           k != Mode_Kind::Time_Over;
    if (time_runs) {
        ++s.time;
    }
    ++s.mode_steps;
    end_stoppage(s, random);
    check_ball_out(s);
    check_goal_kick_done(s);
    check_set_play_wait(s);
    check_stuck_ball(s);
    keep_opponents_away(s);
    if (s.mode.kind == Mode_Kind::Before_Kick_Off) {
        keep_in_own_half(s, random);
    }
    check_time(s, times, with_two_teams, random);
}

}  // namespace Field_Referee
