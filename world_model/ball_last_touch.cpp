#include "world_model/ball_last_touch.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "soccer_basic_lib/sserver_param.h"
#include "world_model/estimates.h"
#include "world_model/field_recog_interface.h"
#include "world_model/player_predicate.h"

namespace {

// A player seen this long ago still counts as standing where he was seen.
constexpr int player_accuracy_limit = -3;
// A kick reaches a ball this far beyond the kicker's kickable distance (the sight's error close by).
constexpr double kick_reach_margin = 0.2;

double kick_reach(const Player_Reference& p) { return p.body().kickable_distance() + kick_reach_margin; }
// Seen this cycle or the one before.
constexpr int recent_accuracy = -1;

// The distance from p to the segment from a to b.
double distance_to_segment(const D2_Vector& p, const D2_Vector& a, const D2_Vector& b)
{
    const D2_Vector ab = b - a;
    const double length2 = ab.x() * ab.x() + ab.y() * ab.y();
    if (length2 < 1e-12) {
        return p.distance(a);
    }
    const D2_Vector ap = p - a;
    const double t = std::clamp((ap.x() * ab.x() + ap.y() * ab.y()) / length2, 0.0, 1.0);
    return p.distance(a + ab * t);
}

}  // namespace

double Ball_Last_Touch::touch_threshold(const D2_Vector& velocity_before)
{
    return 0.3 + 0.15 * velocity_before.r();
}

bool Ball_Last_Touch::touched(const D2_Vector& velocity_before, const D2_Vector& velocity_now)
{
    return touched(velocity_before, velocity_now, 1);
}

double Ball_Last_Touch::departure(const D2_Vector& velocity_before, const D2_Vector& velocity_now, int gap)
{
    const D2_Vector rolled = velocity_before * std::pow(SServer_Param::ball_decay(), gap);
    return (velocity_now - rolled).r() / touch_threshold(velocity_before);
}

bool Ball_Last_Touch::touched(const D2_Vector& velocity_before, const D2_Vector& velocity_now, int gap)
{
    return departure(velocity_before, velocity_now, gap) > 1.0;
}

bool Ball_Last_Touch::clearly_touched(const D2_Vector& velocity_before, const D2_Vector& velocity_now, int gap)
{
    return departure(velocity_before, velocity_now, gap) > clear_touch_factor;
}

void Ball_Last_Touch::note(Who who, int cycle)
{
    lost_ = false;
    if (who == Who::Self) {
        last_self_cycle_ = cycle;
    } else {
        last_other_ = who;
        last_other_cycle_ = cycle;
    }
}

Ball_Last_Touch::Who Ball_Last_Touch::nearest_player(const Field_Recog_Interface& fri, const D2_Vector& before,
                                                     const D2_Vector& now) const
{
    Who who = Who::Nobody;
    double best = touch_reach;
    const double self_d = std::fmin(distance_to_segment(self_before_, before, now),
                                    distance_to_segment(fri.self().coordinate(), before, now));
    if (self_d < best) {
        best = self_d;
        who = Who::Self;
    }
    bool teammate_in_reach = false;
    const auto players = fri.players(All_Player_Except_Self_Predicate());
    for (const Player_Reference& p : players) {
        const Located_Vector at = p.coordinate();
        if (!at.known() || at.accuracy < player_accuracy_limit) {
            continue;
        }
        const double d = distance_to_segment(at, before, now);
        if (p.side() == Our_Side && d < kick_reach(p)) {
            teammate_in_reach = true;
        }
        if (d < best) {
            best = d;
            who = p.side() == Our_Side ? Who::Teammate : p.side() == Opponent_Side ? Who::Opponent : Who::Unknown;
        }
    }
    // An opponent and a team-mate both within kicking reach of the ball: either may have played
    // it last (two kicks in one cycle count in an order nobody sees).
    return who == Who::Opponent && teammate_in_reach ? Who::Unknown : who;
}

bool Ball_Last_Touch::teammate_at_ball(const Field_Recog_Interface& fri)
{
    const Located_Vector ball = fri.ball().coordinate();
    if (!ball.known() || ball.accuracy < recent_accuracy) {
        return false;
    }
    double teammate = std::numeric_limits<double>::infinity();
    bool found = false;
    double others = D2_Vector(fri.self().coordinate()).distance(ball);
    for (const Player_Reference& p : fri.players(All_Player_Except_Self_Predicate())) {
        const Located_Vector at = p.coordinate();
        if (!at.known() || at.accuracy < player_accuracy_limit) {
            continue;
        }
        const double d = at.distance(ball);
        const bool at_feet = d < p.body().kickable_distance();
        if (p.side() == Our_Side && at.accuracy >= recent_accuracy && at_feet && d < teammate) {
            teammate = d;
            found = true;
        } else if (p.side() != Our_Side) {
            others = std::fmin(others, d);
        }
    }
    return found && teammate < others;
}

void Ball_Last_Touch::observe(const Field_Recog_Interface& fri, const Soccer_Command& last_body)
{
    const int cycle = fri.time().cycle;
    if (have_before_ && cycle == before_cycle_) {
        return;
    }
    const Located_Vector ball = fri.ball().coordinate();
    const Located_Vector velocity = fri.ball().velocity();
    const bool follows = have_before_ && cycle == before_cycle_ + 1;

    const bool fresh_velocity = ball.known() && velocity.known() && velocity.accuracy >= FRESH_ACCURACY;
    if (follows && last_body.kind() == Kick_Command && self_before_.distance(ball_before_) <= kick_reach(fri.self())) {
        last_self_cycle_ = before_cycle_;
        lost_ = false;
        last_velocity_cycle_ = before_cycle_;
        fresh_cycle_ = -1;  // the velocity changed by our own kick: compare from the next sight on
    } else if (fresh_velocity && fresh_cycle_ >= 0 && cycle - fresh_cycle_ <= max_sight_gap &&
               touched(fresh_velocity_, velocity, cycle - fresh_cycle_)) {
        const Who who = nearest_player(fri, fresh_ball_, ball);
        if (who != Who::Nobody) {
            note(who, cycle - 1);
        } else if (clearly_touched(fresh_velocity_, velocity, cycle - fresh_cycle_)) {
            // A change far beyond the sight's error with nobody seen near: a player the agent did
            // not see (a team-mate behind it, say) played the ball.
            note(Who::Unknown, cycle - 1);
        }
    }
    if (last_velocity_cycle_ >= 0 && cycle - last_velocity_cycle_ > max_sight_gap) {
        lost_ = true;
    }
    if (fresh_velocity) {
        last_velocity_cycle_ = cycle;
        fresh_cycle_ = cycle;
        fresh_ball_ = ball;
        fresh_velocity_ = velocity;
    }
    if (teammate_at_ball(fri)) {
        note(Who::Teammate, cycle);
    }

    // The end of a set play: its taker kicked the ball.
    const int mode = fri.play_mode().play_mode();
    if (mode == Play_On_Mode && mode_before_ != Play_On_Mode && mode_since_ >= 0) {
        if (is_our_set_play(mode_before_) && last_self_cycle_ < mode_since_) {
            note(Who::Teammate, cycle - 1);
        } else if (is_their_set_play(mode_before_)) {
            note(Who::Opponent, cycle - 1);
        }
    }
    if (mode != mode_before_) {
        mode_before_ = mode;
        mode_since_ = cycle;
    }

    have_before_ = ball.known();
    before_cycle_ = cycle;
    ball_before_ = ball;
    self_before_ = fri.self().coordinate();
}
