// Set_Play_Taker: what a player remembers of a set play of ours that it takes, so that it never
// touches the ball twice. The referee lets the taker kick again only as long as he has not dashed
// since his first kick (one compound kick); once he has, touching the ball again before another
// player did — by a kick, or by running into it — is a free_kick_fault. The duty outlives the set
// play's mode, which the kick turns into play_on.
#pragma once

#include "generic_library/d2_vector.h"
#include "soccer_basic_lib/soccer_command.h"

class Field_Recog_Interface;

class Set_Play_Taker {
public:
    enum class Phase {
        None,    // not the taker of a set play whose ball nobody else has touched
        Taking,  // kicking: the set play's kicks go on while the ball stays at the feet
        Taken,   // the ball has left: hands off until another player touches it
    };

    // Another player this much beyond his kickable distance from the ball (both seen within the
    // last cycle) has touched it.
    static constexpr double touch_margin = 0.2;
    // A dash is held back when it would bring the player this close to the ball within the next
    // two steps (the collision distance 0.385 plus room for movement noise).
    static constexpr double keep_off_distance = 0.9;

    // Our set plays: the modes whose first kick makes the kicker the taker.
    static bool our_set_play(int mode);

    // At the start of each decision: a new play mode other than play_on, or another player at the
    // ball, ends the duty. How the player knows another touched it: the referee's next call (any
    // mode but play_on) or another player, seen this or last cycle, within his kickable distance
    // plus touch_margin of the ball seen this or last cycle; a ball that merely rolls past a
    // team-mate that close is taken as touched, since a team-mate with the ball at his feet plays
    // it.
    void observe(const Field_Recog_Interface& fri);

    // The body command chosen, made safe and remembered: a kick at the ball during our set play
    // makes the player the taker; as the taker, a kick or a tackle after a dash becomes a turn to
    // the ball, and so does a dash that would run into the ball.
    Soccer_Command guard(const Field_Recog_Interface& fri, const Soccer_Command& c);

    Phase phase() const { return phase_; }
    bool taker() const { return phase_ != Phase::None; }
    bool dashed() const { return dashed_; }
    // The taker must not go near the ball: it dashed since the first kick, or the ball has left.
    bool hands_off() const { return phase_ == Phase::Taken || (phase_ == Phase::Taking && dashed_); }

    // A dash of `power` now brings the agent within keep_off_distance of the ball in the next two
    // steps (movement without noise, the ball rolling freely).
    static bool dash_runs_into_ball(const Field_Recog_Interface& fri, double power);

private:
    Phase phase_ = Phase::None;
    bool dashed_ = false;
    int last_mode_ = 0;
};
