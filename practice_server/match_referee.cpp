/*
 * Applies the match rules around the physics: after_step runs once per step after the objects
 * moved, counting the mode's steps, turning ball collisions into touches, advancing time while it
 * runs and then checking, in a fixed order, held balls, ended stoppages, balls out, goal kicks,
 * waiting set plays, a stuck ball, opponents' distance and the clock. The on_kick, on_catch,
 * on_punch, on_tackle and on_dash hooks take the effects of single commands. All share
 * Field_State's mode, mode_steps, touch history, set-play taker and offside marks. Every mode
 * change goes through change_mode, which resets the counters and announces the mode, except the
 * goal.
 */
#include "practice_server/match_referee.h"

#include <algorithm>
#include <cmath>

#include "practice_server/match_physics.h"

namespace Field_Referee {

namespace {

// The side of the last toucher, or `fallback` when no touch is recorded; kick-off and drop ball
// reset last_touch_slot to -1, so right after them the fallback decides.
Field_Side touch_side(const Field_State& s, Field_Side fallback)
{
    return s.last_touch_slot >= 0 ? s.players[s.last_touch_slot].side : fallback;
}

// Leaves the ball at rest and ends any goalie hold, so no velocity or hold from before carries
// into the restart.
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
    // Distance is measured from the centre; a player already `distance` or farther away is left
    // alone.
    const Field_Vector d = p.pos - centre;
    const double r = d.length();
    if (r >= distance) {
        return;
    }
    // A player exactly on the centre has no radial direction, so he is sent straight back toward
    // his own goal line.
    const Field_Vector u = r > 1e-9 ? d * (1.0 / r) : Field_Vector{-attack_sign(p.side), 0.0};
    // The extra 0.01 keeps him strictly outside; for example, a player 3 right and 4 up of the
    // centre with distance 10 has r = 5 and u = (0.6, 0.8), and ends at centre + (6.006, 8.008).
    p.pos = centre + u * (distance + 0.01);
}

// Ends the rules tied to the set-play taker: the fault on his second touch after a dash, and the
// indirect kick's no-goal rule.
void forget_taker(Field_State& s)
{
    s.set_play_taker = -1;
    s.taker_dashed = false;
    s.no_goal_until_touch = false;
}

// A foul stoppage against a side: the ball rests at `at`, the pause of the mode follows.
void call_foul(Field_State& s, Mode_Kind kind, Field_Side at_fault, Field_Vector at)
{
    // The ball is placed before change_mode, which anchors the stuck-ball check at the ball's
    // position, so the anchor is the foul spot.
    clear_offside_marks(s);
    place_ball(s, at);
    change_mode(s, {kind, at_fault});
}

// The counter of the end summary a call word ("back_pass_l", "red_card_r_5") adds to, or nullptr.
int* call_counter(Field_State& s, const std::string& word)
{
    // Each stem maps to a member pointer into Call_Counts; the letter after the stem picks the
    // side's entry, 'l' index 0 and 'r' index 1.
    static const struct {
        const char* stem;
        int Call_Counts::*counter;
    } calls[] = {
        {"free_kick_fault_", &Call_Counts::free_kick_fault}, {"back_pass_", &Call_Counts::back_pass},
        {"catch_fault_", &Call_Counts::catch_fault},         {"foul_charge_", &Call_Counts::foul_charge},
        {"yellow_card_", &Call_Counts::yellow_card},         {"red_card_", &Call_Counts::red_card},
        {"goalie_catch_ball_", &Call_Counts::goalie_catch},
    };
    for (const auto& c : calls) {
        const std::string stem = c.stem;
        // The word must be longer than the stem so a side letter follows; "red_card_r_5" matches
        // "red_card_" and counts the right side's red cards. A matching stem followed by another
        // letter gives nullptr without trying the rest.
        if (word.size() > stem.size() && word.compare(0, stem.size(), stem) == 0) {
            const char letter = word[stem.size()];
            if (letter != 'l' && letter != 'r') {
                return nullptr;
            }
            return &(s.calls[letter == 'l' ? 0 : 1].*c.counter);
        }
    }
    return nullptr;
}

void record_capacity_at_half_end(Field_State& s)
{
    // Only halves 1 and 2 have a slot, and absent players keep what they had.
    for (Field_Player& p : s.players) {
        if (p.present && (s.half == 1 || s.half == 2)) {
            p.capacity_at_half_end[s.half - 1] = p.capacity;
        }
    }
}

}  // namespace

void announce(Field_State& s, const std::string& word)
{
    // Every announcement is kept in order; those whose word matches a call stem also add one to
    // that side's counter.
    s.announcements.push_back(word);
    if (int* counter = call_counter(s, word)) {
        ++*counter;
    }
}

// Resets the step counters and anchors the stuck-ball check at the ball's current position, so
// callers that move the ball for a restart move it before calling this.
void change_mode(Field_State& s, const Field_Mode& mode)
{
    s.mode = mode;
    s.mode_steps = 0;
    s.stuck_steps = 0;
    s.stuck_anchor = s.ball.pos;
    // A new set play or stoppage has no taker yet; play_on after a set-play kick keeps him.
    if (mode.kind != Mode_Kind::Play_On) {
        forget_taker(s);
    }
    announce(s, mode.word());
}

void restore_players_for_half(Field_State& s)
{
    // Every player, present or not, gets full stamina, his type's maximum effort, full recovery
    // and full capacity.
    for (Field_Player& p : s.players) {
        p.stamina = Field_Physics::STAMINA_MAX;
        p.effort = p.type.effort_max;
        p.recovery = 1.0;
        p.capacity = Field_Player::FULL_CAPACITY;
    }
}

Field_Vector outside_penalty_areas(Field_Vector at)
{
    // A point inside either penalty area moves to that area's front corner on the point's side of
    // the y axis (y of 0 counts as positive); points outside both areas come back unchanged.
    for (const Field_Side side : {Field_Side::Left, Field_Side::Right}) {
        if (in_penalty_area(at, side)) {
            at = {-attack_sign(side) * (PITCH_HALF_LENGTH - PENALTY_AREA_LENGTH),
                  at.y < 0.0 ? -PENALTY_AREA_HALF_WIDTH : PENALTY_AREA_HALF_WIDTH};
        }
    }
    return at;
}

void keep_in_own_half(Field_State& s, Field_Random& random)
{
    for (Field_Player& p : s.players) {
        // Only players standing in the opponents' half are moved; players already in their own
        // half keep their spot and velocity.
        if (p.playing() && p.pos.x * attack_sign(p.side) > 0.0) {
            // A point of his own half drawn in his team's frame, so that the same draws put a
            // player of either side on the same spot of his half.
            const double sign = attack_sign(p.side);
            // x lies from 1 to PITCH_HALF_LENGTH - 1 behind the half-way line and y keeps 1 away
            // from each touch line, before the side's sign is applied.
            const double x = -random.uniform(1.0, PITCH_HALF_LENGTH - 1.0);
            const double y = random.uniform(-PITCH_HALF_WIDTH + 1.0, PITCH_HALF_WIDTH - 1.0);
            p.pos = {sign * x, sign * y};
            p.vel = {};
        }
    }
}

void place_for_kick_off(Field_State& s)
{
    for (Field_Player& p : s.players) {
        if (!p.playing()) {
            continue;
        }
        const double sign = attack_sign(p.side);
        // The kicking side only has to stand 0.3 inside its own half; the other side must also be
        // outside the centre circle.
        if (p.side == s.mode.side) {
            if (p.pos.x * sign > 0.0) {
                p.pos.x = -sign * 0.3;
            }
        } else {
            if (p.pos.x * sign > 0.0) {
                p.pos.x = -sign * 0.3;
            }
            // The radial push can carry a player across the half-way line, so the half check runs
            // again after it.
            push_out_of_circle(p, {0.0, 0.0}, SET_PLAY_DISTANCE);
            if (p.pos.x * sign > 0.0) {
                p.pos.x = -sign * 0.3;
            }
        }
    }
}

void start_kick_off(Field_State& s, Field_Side side, Field_Random& random)
{
    // The ball is centred and players sent home before change_mode; place_for_kick_off comes after
    // it because it reads the new mode's side.
    place_ball(s, {0.0, 0.0});
    keep_in_own_half(s, random);
    clear_offside_marks(s);
    s.last_touch_slot = -1;
    s.touches.clear();
    change_mode(s, {Mode_Kind::Kick_Off, side});
    place_for_kick_off(s);
}

void keep_opponents_away(Field_State& s)
{
    // Runs every step: play_on and stoppages are untouched, a kick-off re-applies the kick-off
    // placement, other set plays push the opponents of the taking side away from the ball.
    if (!s.mode.is_set_play()) {
        return;
    }
    if (s.mode.kind == Mode_Kind::Kick_Off) {
        place_for_kick_off(s);
        return;
    }
    for (Field_Player& p : s.players) {
        if (!p.playing() || p.side == s.mode.side) {
            continue;
        }
        push_out_of_circle(p, s.ball.pos, SET_PLAY_DISTANCE);
        // At a goal kick the attackers also stay out of the defenders' penalty area.
        if (s.mode.kind == Mode_Kind::Goal_Kick && in_penalty_area(p.pos, s.mode.side)) {
            // The front line of the defenders' area; the attacker is put 0.5 beyond it, toward the
            // middle of the pitch.
            const double edge = -attack_sign(s.mode.side) * (PITCH_HALF_LENGTH - PENALTY_AREA_LENGTH);
            p.pos.x = edge + attack_sign(s.mode.side) * 0.5;
        }
    }
}

void touch(Field_State& s, int slot)
{
    s.last_touch_slot = slot;
    // The history keeps at most TOUCH_HISTORY entries, dropping the oldest first.
    if (static_cast<int>(s.touches.size()) >= TOUCH_HISTORY) {
        s.touches.erase(s.touches.begin());
    }
    s.touches.push_back({slot, s.time});
    // Any touch by someone other than the set-play taker ends the taker's rules.
    if (s.set_play_taker >= 0 && s.set_play_taker != slot) {
        forget_taker(s);
    }
}

void on_dash(Field_State& s, int slot)
{
    // Only the taker's dash counts; if he then touches the ball again before anyone else, it is a
    // free kick fault.
    if (s.set_play_taker == slot) {
        s.taker_dashed = true;
    }
}

void free_kick_fault(Field_State& s, int slot)
{
    // The fault goes against the taker's side, and its spot is moved out of both penalty areas.
    call_foul(s, Mode_Kind::Free_Kick_Fault, s.players[slot].side, outside_penalty_areas(s.ball.pos));
}

void check_collision_touches(Field_State& s)
{
    if (!Field_Physics::mode_allows_kick(s.mode)) {
        return;
    }
    // Players are checked in slot order; once a fault is called the mode has changed, so no later
    // collisions are counted as touches.
    for (int i = 0; i < FIELD_PLAYERS; ++i) {
        if (!s.ball_collisions[i]) {
            continue;
        }
        if (i == s.set_play_taker && s.taker_dashed) {
            free_kick_fault(s, i);
            return;
        }
        touch(s, i);
    }
}

void on_kick(Field_State& s, int slot)
{
    const Field_Player& k = s.players[slot];
    if (slot == s.set_play_taker && s.taker_dashed) {
        free_kick_fault(s, slot);
        return;
    }
    touch(s, slot);
    if (s.mode.is_set_play()) {
        // The first kick of a set play makes the kicker its taker; at an indirect free kick no
        // goal counts until someone else touches the ball.
        if (s.set_play_taker < 0) {
            s.set_play_taker = slot;
            s.taker_dashed = false;
            s.no_goal_until_touch = s.mode.kind == Mode_Kind::Indirect_Free_Kick;
        }
        // A goal kick stays in force after the kick until the ball leaves the area
        // (check_goal_kick_done); other set plays turn into play_on at once.
        if (s.mode.kind != Mode_Kind::Goal_Kick) {
            change_mode(s, {Mode_Kind::Play_On, Field_Side::Left});
        }
    }
    // Offside marks: team-mates of the kicker beyond the second-last opponent, the ball and the
    // half-way line.
    clear_offside_marks(s);
    const double sign = attack_sign(k.side);
    // first and second hold the two deepest opponents; depths 40, 52 and 10 leave first = 52 and
    // second = 40.
    double first = -1e9;
    double second = -1e9;
    for (const Field_Player& p : s.players) {
        if (!p.playing() || p.side == k.side) {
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
        if (p.playing() && p.side == k.side && &p != &k && p.pos.x * sign > line) {
            p.offside_mark = true;
            p.offside_point = p.pos;
        }
    }
}

bool check_offside_attempt(Field_State& s, int slot)
{
    Field_Player& p = s.players[slot];
    // Offside is called only in play_on, and only once a marked player comes within OFFSIDE_REACH
    // of the ball; the free kick is then taken from where he stood at the kick.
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

bool is_back_pass(const Field_State& s, int slot)
{
    const Field_Side side = s.players[slot].side;
    // Touches are scanned newest first; the first touch that is neither in this step nor the
    // goalie's own decides, and an empty history is no back pass. At time 13, touches [(opponent,
    // 10), (mate, 12), (goalie, 13)] give the mate's touch and so true.
    for (auto t = s.touches.rbegin(); t != s.touches.rend(); ++t) {
        if (t->time == s.time || t->slot == slot) {
            continue;  // a kick in the catch's own step, or the goalie's own touch
        }
        return s.players[t->slot].side == side;
    }
    return false;
}

namespace {
// The goalkeeper's hands on the ball at `at` (a catch, or a punch of a missed stretched catch):
// outside his penalty area a catch fault, on a team-mate's pass a back pass. True when a fault
// was called.
bool hands_fault(Field_State& s, int slot, Field_Vector at)
{
    const Field_Side side = s.players[slot].side;
    // The area check comes first, so a catch outside the area is a catch fault even on a back
    // pass.
    if (!in_penalty_area(at, side)) {
        call_foul(s, Mode_Kind::Catch_Fault, side, at);
        return true;
    }
    if (is_back_pass(s, slot)) {
        call_foul(s, Mode_Kind::Back_Pass, side, at);
        return true;
    }
    return false;
}
}  // namespace

void on_catch(Field_State& s, int slot, Field_Vector at)
{
    // A faulted catch calls its foul and leaves the catch uncounted: no touch and no
    // goalie_catch_ball announcement.
    if (hands_fault(s, slot, at)) {
        return;
    }
    const Field_Side side = s.players[slot].side;
    // The catch counts as a touch and clears offside marks, and the goalie's side gets a free
    // kick.
    touch(s, slot);
    clear_offside_marks(s);
    announce(s, std::string("goalie_catch_ball_") + side_letter(side));
    change_mode(s, {Mode_Kind::Free_Kick, side});
}

void on_punch(Field_State& s, int slot, Field_Vector at)
{
    // A punch counts as the goalie's touch only when no fault was called.
    if (!hands_fault(s, slot, at)) {
        touch(s, slot);
    }
}

bool tackle_charges(const Field_State& s, int slot, int other)
{
    const Field_Player& t = s.players[slot];
    const Field_Player& o = s.players[other];
    // From behind: the tackler stands behind the opponent's body.
    const double from = normalize_degrees((t.pos - o.pos).direction() - o.body);
    if (std::fabs(from) > 90.0) {
        return true;
    }
    // Through him: the opponent stands on the way from the tackler to the ball.
    const Field_Vector way = s.ball.pos - t.pos;
    const double length = way.length();
    // A tackler standing on the ball has no way to the ball, so nobody can stand on it.
    if (length < 1e-9) {
        return false;
    }
    const Field_Vector u = way * (1.0 / length);
    const Field_Vector rel = o.pos - t.pos;
    const double along = rel.dot(u);
    const double aside = std::fabs(rel.x * -u.y + rel.y * u.x);
    // The opponent charges when his projection falls between tackler and ball and he is closer to
    // that line than their two sizes together; tackler at (0, 0), ball at (2, 0), opponent at (1,
    // 0.3) and sizes of 0.3 give along 1 and aside 0.3 < 0.6.
    return along > 0.0 && along < length && aside < t.type.player_size + o.type.player_size;
}

void send_off(Field_State& s, int slot)
{
    Field_Player& p = s.players[slot];
    p.sent_off = true;
    // Sent-off players stand on the SENT_OFF_Y line on their own side, 3 apart by shirt number,
    // with movement and pending commands cleared.
    p.pos = {-attack_sign(p.side) * 3.0 * p.number, SENT_OFF_Y};
    p.vel = {};
    p.acc = {};
    p.dash_pending = false;
    p.turn_pending = 0.0;
    p.offside_mark = false;
    if (s.holder_slot == slot) {
        s.ball_held = false;
        s.holder_slot = -1;
    }
}

void on_tackle(Field_State& s, int slot, bool reached, Field_Random& random)
{
    const Field_Player& t = s.players[slot];
    // A foul is looked for only in play_on, against an opponent who dashed in this or the last
    // step, had the ball in his kickable area and was charged.
    if (s.mode.kind == Mode_Kind::Play_On) {
        for (int i = 0; i < FIELD_PLAYERS; ++i) {
            const Field_Player& o = s.players[i];
            const bool dashing = o.last_dash_time >= 0 && o.last_dash_time >= s.time - 1;
            const bool could_kick = (s.ball.pos - o.pos).length() <= o.type.kickable_area();
            if (!o.playing() || o.side == t.side || !dashing || !could_kick || !tackle_charges(s, slot, i)) {
                continue;
            }
            // The first such opponent decides: a failed detection draw ends the search, and a
            // reached tackle then counts as a kick.
            if (!random.chance(t.type.foul_detect_probability)) {
                break;
            }
            call_foul(s, Mode_Kind::Foul_Charge, t.side, outside_penalty_areas(s.ball.pos));
            // One draw picks the card: below RED_CARD_CHANCE a red card, then up to
            // RED_CARD_CHANCE + YELLOW_CARD_CHANCE a yellow, otherwise none; a second yellow also
            // sends him off.
            const double card = random.uniform(0.0, 1.0);
            const std::string who = std::string("_") + side_letter(t.side) + "_" + std::to_string(t.number);
            if (card < RED_CARD_CHANCE) {
                announce(s, "red_card" + who);
                send_off(s, slot);
            } else if (card < RED_CARD_CHANCE + YELLOW_CARD_CHANCE) {
                announce(s, "yellow_card" + who);
                if (++s.players[slot].yellow_cards >= 2) {
                    send_off(s, slot);
                }
            }
            // After a foul the tackle's contact with the ball is not counted as a kick.
            return;
        }
    }
    if (reached) {
        on_kick(s, slot);
    }
}

void end_stoppage(Field_State& s, Field_Random& random)
{
    // Each restart moves time on by one; after a goal the side that conceded kicks off.
    if (s.mode.kind == Mode_Kind::Goal && s.mode_steps >= GOAL_PAUSE) {
        ++s.time;
        start_kick_off(s, other_side(s.mode.side), random);
    } else if (s.mode.kind == Mode_Kind::Offside && s.mode_steps >= OFFSIDE_PAUSE) {
        ++s.time;
        const Field_Vector at = s.ball.pos;
        change_mode(s, {Mode_Kind::Free_Kick, other_side(s.mode.side)});
        place_ball(s, at);
    } else if (s.mode.is_foul_stoppage() && s.mode.kind != Mode_Kind::Offside) {
        const Field_Side at_fault = s.mode.side;
        if (s.mode_steps >= FOUL_PAUSE) {
            ++s.time;
            const Field_Vector at = s.ball.pos;
            const Mode_Kind next = s.mode.kind == Mode_Kind::Back_Pass ? Mode_Kind::Indirect_Free_Kick : Mode_Kind::Free_Kick;
            change_mode(s, {next, other_side(at_fault)});
            place_ball(s, at);
        } else if (s.mode_steps > FOUL_PAUSE - FOUL_CLEARING_STEPS) {
            for (Field_Player& p : s.players) {
                if (p.playing() && p.side == at_fault) {
                    push_out_of_circle(p, s.ball.pos, SET_PLAY_DISTANCE);
                }
            }
        }
    }
}

void check_held_ball(Field_State& s)
{
    // A goalie who carries the held ball out of his own penalty area commits a catch fault at the
    // ball's position.
    if (!s.ball_held || s.holder_slot < 0) {
        return;
    }
    const Field_Player& g = s.players[s.holder_slot];
    if (!in_penalty_area(g.pos, g.side)) {
        call_foul(s, Mode_Kind::Catch_Fault, g.side, s.ball.pos);
    }
}

void check_ball_out(Field_State& s)
{
    // The ball is only judged out while play or a set play runs; it must pass a line by more than
    // OUT_MARGIN.
    if (s.mode.kind == Mode_Kind::Before_Kick_Off || s.mode.kind == Mode_Kind::Goal || s.mode.is_foul_stoppage() ||
        s.mode.kind == Mode_Kind::Time_Over) {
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
        // From an indirect free kick no goal counts before another player touched the ball.
        if (std::fabs(b.y) <= GOAL_HALF_WIDTH + 0.06 && !s.no_goal_until_touch) {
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
        // Last touched by the defenders gives a corner to the attackers; with no recorded touch
        // the fallback names the attackers, so it is a goal kick.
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
        // Nobody touched the ball since the last kick-off or drop ball: the kick-in goes to the
        // side whose half it left (on the half-way line: the left side at the top touch line, the
        // right side at the bottom one), so that neither side is favoured.
        const bool in_left_half = b.x < 0.0 || (b.x == 0.0 && b.y < 0.0);
        // The kick-in goes to the side opposite the last toucher, taken on the touch line with x
        // clamped to the pitch.
        const Field_Side toucher = touch_side(s, in_left_half ? Field_Side::Right : Field_Side::Left);
        place_ball(s, {std::clamp(b.x, -PITCH_HALF_LENGTH, PITCH_HALF_LENGTH), b.y < 0.0 ? -PITCH_HALF_WIDTH : PITCH_HALF_WIDTH});
        change_mode(s, {Mode_Kind::Kick_In, other_side(toucher)});
        clear_offside_marks(s);
    }
}

void check_goal_kick_done(Field_State& s)
{
    // Ends a goal kick once the ball has left the kicking side's penalty area.
    if (s.mode.kind == Mode_Kind::Goal_Kick && !in_penalty_area(s.ball.pos, s.mode.side)) {
        change_mode(s, {Mode_Kind::Play_On, Field_Side::Left});
    }
}

void check_set_play_wait(Field_State& s)
{
    // A set play not taken within SET_PLAY_WAIT steps of the mode change becomes a drop ball where
    // the ball lies.
    if (s.mode.is_set_play() && s.mode_steps >= SET_PLAY_WAIT) {
        drop_ball(s, s.ball.pos);
    }
}

void check_stuck_ball(Field_State& s)
{
    // Outside play_on the counter stays reset and the anchor follows the ball.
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
    // STUCK_CYCLES steps within STUCK_RADIUS of one anchor give a drop ball; moving farther away
    // starts a new anchor.
    if (++s.stuck_steps >= STUCK_CYCLES) {
        drop_ball(s, s.ball.pos);
    }
}

void drop_ball(Field_State& s, Field_Vector at)
{
    // The spot is moved out of both penalty areas, then clamped into the pitch.
    at = outside_penalty_areas(at);
    at.x = std::clamp(at.x, -PITCH_HALF_LENGTH, PITCH_HALF_LENGTH);
    at.y = std::clamp(at.y, -PITCH_HALF_WIDTH, PITCH_HALF_WIDTH);
    place_ball(s, at);
    for (Field_Player& p : s.players) {
        if (p.playing()) {
            push_out_of_circle(p, at, SET_PLAY_DISTANCE);
        }
    }
    clear_offside_marks(s);
    // Clearing the touch history lets the back-pass check and the out-of-play fallbacks start
    // afresh.
    s.last_touch_slot = -1;
    s.touches.clear();
    forget_taker(s);
    announce(s, "drop_ball");
    change_mode(s, {Mode_Kind::Play_On, Field_Side::Left});
}

void check_time(Field_State& s, const Match_Times& times, bool with_two_teams, Field_Random& random)
{
    if (s.mode.kind == Mode_Kind::Before_Kick_Off || s.mode.kind == Mode_Kind::Time_Over) {
        return;
    }
    // Full time is checked first, so the last cycle ends the match instead of starting a half;
    // half time fires only once because the half becomes 2.
    if (s.time >= times.cycles) {
        record_capacity_at_half_end(s);
        announce(s, with_two_teams ? "time_up" : "time_up_without_a_team");
        change_mode(s, {Mode_Kind::Time_Over, Field_Side::Left});
        return;
    }
    if (s.half == 1 && s.time >= times.half_time) {
        record_capacity_at_half_end(s);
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
    // Whether time runs is decided from the mode before this step's checks; restarts from
    // stoppages add their own step of time.
    const bool time_runs = k != Mode_Kind::Before_Kick_Off && k != Mode_Kind::Goal && !s.mode.is_foul_stoppage() &&
                           k != Mode_Kind::Time_Over;
    ++s.mode_steps;
    // Touches by running into the ball belong to the step that moved the objects, before time + 1.
    check_collision_touches(s);
    if (time_runs) {
        ++s.time;
    }
    // The checks run in this order so that mode changes made by earlier checks are seen by later
    // ones: opponents are pushed away from a set play started in the same step, and the clock is
    // checked last.
    check_held_ball(s);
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
