#include "team/team_defence.h"

#include <algorithm>
#include <vector>

#include "actions/skills/tackling.h"
#include "soccer_basic_lib/play_mode.h"
#include "team/defence_marking.h"
#include "team/defence_shape.h"
#include "team/goalie_positioning.h"
#include "team/team_play_steps.h"
#include "world_model/field_recog_interface.h"

namespace defence {

namespace {

// The opponents reach the ball before any of us (or one of them has it).
bool opponents_ball(const Field_Recog_Interface& fri)
{
    const team_play::Ball_Race race = team_play::ball_race(fri);
    return race.theirs != -1 && (race.ours == -1 || race.theirs < race.ours);
}

// Play on, and the opponents' restarts, in which the ball is theirs.
bool defending_mode(Play_Mode m, bool* theirs)
{
    *theirs = m != Play_On_Mode;
    switch (m) {
    case Play_On_Mode:
    case Their_Kick_In_Mode:
    case Their_Free_Kick_Mode:
    case Their_Corner_Kick_Mode:
    case Their_Indirect_Free_Kick_Mode:
        return true;
    default:
        return false;
    }
}

// The uniform number of our field player nearest to the ball: the agent at its own place, the
// team-mates where they were seen lately (ties to the lower number); 0 when none is known.
int nearest_to_ball(const Field_Recog_Interface& fri, const D2_Vector& ball)
{
    int best = 0;
    double best_d = 1e9;
    auto consider = [&](int n, const D2_Vector& at) {
        const double d = (at - ball).r();
        if (d < best_d - 1e-9 || (d < best_d + 1e-9 && n < best)) {
            best = n;
            best_d = d;
        }
    };
    if (!fri.self().is_goalie()) {
        consider(fri.self().player_number(), fri.self().coordinate());
    }
    for (const Player_Reference& p : fri.players(Teammate_Except_Self_Predicate())) {
        const Located_Vector at = p.coordinate();
        const int n = p.player_number();
        if (n >= 2 && at.known() && at.accuracy >= opponent_accuracy) {
            consider(n, at);
        }
    }
    return best;
}

}  // namespace

Order order_for(const Field_Recog_Interface& fri, int self_role, const D2_Vector& formation_point)
{
    Order order;
    bool restart_theirs = false;
    if (!defending_mode(fri.play_mode().play_mode(), &restart_theirs)) {
        return order;
    }
    const D2_Vector ball = fri.ball().coordinate();
    const Line line = line_of_role(self_role);
    if (line == Line::Front) {
        return order;
    }
    const D2_Vector self = fri.self().coordinate();
    const bool theirs = restart_theirs || opponents_ball(fri);

    std::vector<D2_Vector> opponents;
    double attacker_x = no_attacker;
    for (const Player_Reference& p : fri.players(Opponent_Predicate())) {
        const Located_Vector at = p.coordinate();
        if (at.known() && at.accuracy >= opponent_accuracy) {
            opponents.push_back(at);
            attacker_x = std::min(attacker_x, at.x());
        }
    }

    if (!shape_engaged(ball)) {
        // In their half the formation places the lines, but while the ball is theirs never ahead
        // of the depth the shape would give them: a counter-attack must find them goal-side.
        if (!theirs) {
            return order;
        }
        const double deepest = line == Line::Back ? back_line_x(ball, attacker_x) : middle_line_x(ball, attacker_x);
        if (formation_point.x() <= deepest) {
            return order;
        }
        order.task = Task::Shape;
        order.point = D2_Vector(D2_Vector::XY, deepest, formation_point.y());
        order.urgent = self.x() > order.point.x() + urgent_behind;
        return order;
    }
    const int me = fri.self().player_number();
    const int presser = nearest_to_ball(fri, ball);

    // Every team-mate of the back and middle lines still on the field, at his shape point.
    std::vector<Defender> defenders;
    int my_index = -1;
    for (int n = 1; n <= 11; ++n) {
        const int role = n == me ? self_role : launch_role_of_number(n);
        // The one of ours nearest the ball goes at it; the others share the defence.
        if (role < 0 || line_of_role(role) == Line::Front || fri.our_team().sent_off(n) || (n == presser && n != me)) {
            continue;
        }
        if (n == me) {
            my_index = static_cast<int>(defenders.size());
        }
        defenders.push_back(Defender{n, shape_point(role, ball, formation_point, attacker_x)});
    }

    const Assignment a = assign(defenders, opponents, ball, theirs);
    order.task = Task::Shape;
    order.point = shape_point(self_role, ball, formation_point, attacker_x);
    if (my_index >= 0 && a.blocker == my_index) {
        order.task = Task::Block;
        order.point = block_point(ball);
    } else if (my_index >= 0 && a.marks[static_cast<std::size_t>(my_index)] >= 0) {
        order.task = Task::Mark;
        order.point = mark_point(opponents[static_cast<std::size_t>(a.marks[static_cast<std::size_t>(my_index)])], ball);
    }
    // Running flat out costs capacity that a defender needs for the whole half: only a run back
    // goal-side of the point, or a long run with the ball near our goal, cannot wait.
    const double to_point = (order.point - self).r();
    order.urgent = self.x() > order.point.x() + urgent_behind || (ball.x() < urgent_ball_x && to_point > urgent_distance) ||
                   (order.task == Task::Block && ball.x() < urgent_ball_x && to_point > 1.0);
    return order;
}

Soccer_Command defensive_tackle(const Field_Recog_Interface& fri, double min_probability)
{
    if (fri.play_mode().play_mode() != Play_On_Mode || !opponents_ball(fri)) {
        return Soccer_Command();
    }
    const D2_Vector ball = fri.ball().coordinate();
    Tackle_Options options;
    options.direction = (ball - goalie::goal_centre()).theta();
    options.tolerance = Degree(goalie::in_our_penalty_area(ball) ? 75.0 : 100.0);
    options.min_probability = min_probability;
    return decide_tackle(fri, options).command;
}

}  // namespace defence
