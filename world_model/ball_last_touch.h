// Ball_Last_Touch: who touched the ball last, as far as one player can tell. Updated once per
// cycle from the world model and the body command the agent sent in the previous cycle.
//
// The rule, the smallest one that holds up:
// - a kick of our own (our last body command was a kick and the ball lay within the kickable
//   distance plus a margin) is a touch by the agent itself;
// - otherwise the ball was touched when its freshly seen velocity differs from the free roll of
//   the last velocity seen fresh, up to three cycles before (velocity x 0.94 per cycle), by more
//   than 0.3 + 0.15 x |velocity| (well above the roll noise of 5 % and the sight's rounding); the
//   toucher is then the player nearest to the ball's way between the two sights within 2 m: a
//   team-mate, an opponent, the agent itself, or a player whose team is not known (so is an
//   opponent with a team-mate also within kicking reach: either may have kicked last). A change with
//   nobody near (a bounce off a post) changes nothing. A sight missed at the touch no longer
//   hides it.
// - a team-mate seen within the kickable distance of the ball, nearer to it than any other
//   player, has touched it (a player of ours with the ball at his feet plays it): the touch the
//   velocity may not show, when the sights around it were missed or the kick was soft.
// - a set play ends in play_on at its taker's kick (a goal kick's once the ball leaves the
//   area): the taker of our set play is a team-mate unless the agent has touched the ball since
//   the set play began; the taker of theirs, an opponent. A team-mate's set-play kick seen from
//   far away changes the velocity before the agent sees the taker near the ball.
// - our goalkeeper's catch makes the agent the toucher; the other side's catch, their goalie.
// - the ball is lost from sight when more than three cycles pass without a fresh velocity: a
//   touch in that time would go unseen, so until the next touch seen the last toucher is not sure.
// The agent's own touches are kept apart from everybody else's: the back-pass rule looks at the
// last toucher other than the goalkeeper itself, and a set-play taker waits for another player's
// touch after his kick.
#pragma once

#include "generic_library/d2_vector.h"
#include "soccer_basic_lib/play_mode.h"
#include "soccer_basic_lib/soccer_command.h"
#include "world_model/s_time.h"

class Field_Recog_Interface;

class Ball_Last_Touch {
public:
    enum class Who { Nobody, Self, Teammate, Opponent, Unknown };

    // Velocities of a ball with no touch in between differ by at most this much (see above).
    static double touch_threshold(const D2_Vector& velocity_before);
    // The ball was touched between the two velocity readings.
    static bool touched(const D2_Vector& velocity_before, const D2_Vector& velocity_now);
    // A change beyond clear_touch_factor times the threshold is no sight's error: with nobody seen
    // near the ball, an unseen player touched it.
    static constexpr double clear_touch_factor = 2.0;
    static bool clearly_touched(const D2_Vector& velocity_before, const D2_Vector& velocity_now, int gap);
    // Players nearer than this to the ball can have touched it.
    static constexpr double touch_reach = 2.0;
    // Two fresh velocities at most this many cycles apart are compared.
    static constexpr int max_sight_gap = 3;
    // The ball was touched between two velocity readings `gap` cycles apart.
    static bool touched(const D2_Vector& velocity_before, const D2_Vector& velocity_now, int gap);
    // How far the velocity now is from the free roll of the one `gap` cycles before, in touch
    // thresholds.
    static double departure(const D2_Vector& velocity_before, const D2_Vector& velocity_now, int gap);

    // Reads one cycle; `last_body` is the agent's body command of the previous cycle.
    void observe(const Field_Recog_Interface& fri, const Soccer_Command& last_body);
    // Forgets everything (a new half, a test).
    void reset() { *this = Ball_Last_Touch(); }
    // Records a touch seen another way (a referee's call, a catch).
    void note(Who who, int cycle);

    // The last toucher other than the agent itself, and the cycle of that touch (-1: none).
    Who last_other() const { return last_other_; }
    int last_other_cycle() const { return last_other_cycle_; }
    // The cycle of the agent's last touch (-1: none).
    int last_self_cycle() const { return last_self_cycle_; }
    // No fresh velocity for more than max_sight_gap cycles since the last touch seen: somebody
    // may have touched the ball unseen.
    bool lost() const { return lost_; }
    // The last toucher of all.
    Who last() const { return last_self_cycle_ > last_other_cycle_ ? Who::Self : last_other_; }

private:
    Who nearest_player(const Field_Recog_Interface& fri, const D2_Vector& before, const D2_Vector& now) const;
    // A team-mate with the ball within his kickable distance, nearer than anybody else.
    static bool teammate_at_ball(const Field_Recog_Interface& fri);

    Who last_other_ = Who::Nobody;
    int last_other_cycle_ = -1;
    int last_self_cycle_ = -1;
    bool have_before_ = false;
    int before_cycle_ = -1;
    D2_Vector ball_before_{D2_Vector::XY, 0.0, 0.0};
    // The last sight with a fresh ball velocity: its cycle (-1: none), the ball and the velocity.
    int fresh_cycle_ = -1;
    int last_velocity_cycle_ = -1;  // the last fresh velocity, kept through our own kicks
    bool lost_ = false;
    D2_Vector fresh_ball_{D2_Vector::XY, 0.0, 0.0};
    D2_Vector fresh_velocity_{D2_Vector::XY, 0.0, 0.0};
    D2_Vector self_before_{D2_Vector::XY, 0.0, 0.0};
    int mode_before_ = Unknown_Mode;
    int mode_since_ = -1;  // the cycle in which mode_before_ began
};
