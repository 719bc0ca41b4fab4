/*
 * Tracks whether the agent is the taker of our set play and keeps it from touching the ball twice.
 * guard, given each chosen body command, opens the duty when a kick at a kickable ball is issued
 * in our set play. observe, run at each decision start, then moves Taking to Taken once the ball
 * leaves the feet, back to Taking if it returns before any dash, and to None on a new non-play_on
 * mode or when another player is at the ball. While hands_off holds, guard swaps kicks, tackles
 * and dashes into the ball for a turn towards it; phase_, dashed_ and last_mode_ carry this
 * between cycles.
 */
#include "team/set_play_taker.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "soccer_basic_lib/play_mode.h"
#include "soccer_basic_lib/sserver_param.h"
#include "world_model/field_recog_interface.h"

namespace {

// Seen this cycle or the one before.
constexpr int fresh_accuracy = -1;

bool fresh(const Soccer_Object_Reference::Located_Vector& v) { return v.known() && v.accuracy >= fresh_accuracy; }

// Some other player, fresh, lies within his kickable distance plus `margin` of the fresh ball.
bool another_player_at_ball(const Field_Recog_Interface& fri, double margin)
{
    const auto ball = fri.ball().coordinate();
    // A stale ball says nothing about who touched it, so no player counts.
    if (!fresh(ball)) {
        return false;
    }
    const auto near = [&](const Player_Reference& p) {
        // The agent is skipped: its own nearness to the ball is what the phases track.
        if (!p.valid() || p.is_self()) {
            return false;
        }
        const auto at = p.coordinate();
        // Each player's own kickable distance is used; e.g. a kickable distance of 1.0 with margin
        // 0.2 counts a player 1.15 m from the ball as touching it.
        return fresh(at) && (static_cast<const D2_Vector&>(at) - ball).r() < p.body().kickable_distance() + margin;
    };
    for (int n = 1; n <= MAX_PLAYER; ++n) {
        if (near(fri.teammate(n)) || near(fri.opponent(n))) {
            return true;
        }
    }
    // Players seen without a uniform number, or without a known side, are checked too, since any
    // of them could have touched the ball.
    for (int i = 0; i < fri.unknown_teammate_size(); ++i) {
        if (near(fri.unknown_teammate(i))) {
            return true;
        }
    }
    for (int i = 0; i < fri.unknown_opponent_size(); ++i) {
        if (near(fri.unknown_opponent(i))) {
            return true;
        }
    }
    for (int i = 0; i < fri.unknown_player_size(); ++i) {
        if (near(fri.unknown_player(i))) {
            return true;
        }
    }
    return false;
}

bool ball_kickable(const Field_Recog_Interface& fri)
{
    const auto ball = fri.ball().coordinate();
    const D2_Vector self = fri.self().coordinate();
    // Unlike fresh, any known ball counts here, however old the sighting.
    return ball.known() && (static_cast<const D2_Vector&>(ball) - self).r() < fri.self().body().kickable_distance();
}

// A turn of the body towards the ball (30° when the ball or the body direction is not known).
Soccer_Command turn_to_ball(const Field_Recog_Interface& fri)
{
    const auto ball = fri.ball().coordinate();
    const auto body = fri.self().body_direction();
    const D2_Vector self = fri.self().coordinate();
    const D2_Vector to_ball = static_cast<const D2_Vector&>(ball) - self;
    // A near-zero distance gives no usable direction, so it too falls back to the fixed turn.
    if (!ball.known() || !body.valid() || to_ball.r() < 1e-6) {
        return Soccer_Command().turn(Degree(30.0));
    }
    // The relative angle is normalized so the turn goes the short way round.
    return Soccer_Command().turn((to_ball.theta() - body).normalize());
}

}  // namespace

bool Set_Play_Taker::our_set_play(int mode)
{
    return is_our_set_play(mode);
}

void Set_Play_Taker::observe(const Field_Recog_Interface& fri)
{
    const int mode = fri.play_mode().play_mode();
    // play_on is excluded because the first kick itself turns the set-play mode into play_on; any
    // other change is a new call that ends the duty.
    if (mode != last_mode_ && mode != Play_On_Mode) {
        phase_ = Phase::None;
    }
    last_mode_ = mode;
    if (phase_ == Phase::None) {
        // Kept false outside the duty so that a new duty starts without a recorded dash.
        dashed_ = false;
        return;
    }
    // Taking becomes Taken as soon as the ball is out of reach, whether the agent kicked it away
    // or not.
    if (phase_ == Phase::Taking && !ball_kickable(fri)) {
        phase_ = Phase::Taken;
    } else if (phase_ == Phase::Taken && !dashed_ && ball_kickable(fri)) {
        phase_ = Phase::Taking;  // back at the feet without a dash: still one compound kick
    }
    // Checked after the transitions, so a ball that has just left can end the duty in the same
    // cycle; while Taking, another player near the ball does not end it.
    if (phase_ == Phase::Taken && another_player_at_ball(fri, touch_margin)) {
        phase_ = Phase::None;
        dashed_ = false;
    }
}

bool Set_Play_Taker::dash_runs_into_ball(const Field_Recog_Interface& fri, double power)
{
    const auto ball_at = fri.ball().coordinate();
    const auto body = fri.self().body_direction();
    if (!ball_at.known() || !body.valid()) {
        return false;
    }
    // The dash of the agent's type at the effort the body sensor reports.
    const Player_Body self_body = fri.self().body();
    const double effort = fri.snapshot()->self.effort.value;
    // Acceleration is |power| times dash_power_rate times effort, capped at the type's top speed;
    // e.g. power 100, rate 0.006 and effort 1 give 0.6 a cycle.
    const double accel = std::min(self_body.player_speed_max, std::fabs(power) * self_body.dash_power_rate * effort);
    D2_Vector push;
    // A negative power pushes against the body direction with the same magnitude.
    push.set(D2_Vector::Pole, power < 0.0 ? -accel : accel, body);
    D2_Vector self = fri.self().coordinate();
    D2_Vector v = static_cast<const D2_Vector&>(fri.self().velocity()) + push;
    D2_Vector ball = ball_at;
    D2_Vector bv = fri.ball().velocity();
    // Two moves: this cycle's with the dash, then the next with decayed velocity and no new dash;
    // the distance is tested after each move.
    for (int step = 0; step < 2; ++step) {
        self = self + v;
        ball = ball + bv;
        if ((ball - self).r() < keep_off_distance) {
            return true;
        }
        v = v * self_body.player_decay;
        bv = bv * SServer_Param::ball_decay();
    }
    return false;
}

Soccer_Command Set_Play_Taker::guard(const Field_Recog_Interface& fri, const Soccer_Command& c)
{
    const int mode = fri.play_mode().play_mode();
    // Outside the duty every command passes unchanged; a kick in our set play at a ball already
    // within reach makes the agent the taker, and the kick itself still goes out.
    if (phase_ == Phase::None) {
        if (c.kind() == Kick_Command && our_set_play(mode) && ball_kickable(fri)) {
            phase_ = Phase::Taking;
            dashed_ = false;
        }
        return c;
    }
    switch (c.kind()) {
    case Kick_Command:
    case Tackle_Command:  // a tackle touches the ball as a kick does
        // While Taking with no dash yet, further kicks are allowed as one compound kick.
        if (hands_off()) {
            return turn_to_ball(fri);
        }
        return c;
    case Dash_Command:
        if (dash_runs_into_ball(fri, c.dash_power())) {
            return turn_to_ball(fri);
        }
        // Only a dash that is actually sent is recorded; one swapped for a turn does not end the
        // compound kick.
        dashed_ = true;
        return c;
    // Turns and every other kind are never altered by the duty.
    default: return c;
    }
}
