// Pass safety: whether a kicked ball reaches our receiver before any opponent can reach it. The
// ball rolls freely from the kick (decay per cycle); every player who may go for it is a Chaser
// with his reach, run, turning and the doubt in where he was seen, and the first cycle at which he
// can be at the ball is found by a short loop over the ball's path. On top of that: the pass
// options to team-mates (to the feet or into space ahead of them) with their gain, the best shot
// at points across the goal mouth, a clearance up the touch line and a free direction to dribble.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "generic_library/d2_vector.h"
#include "soccer_basic_lib/player_body.h"

class Field_Recog_Interface;
class Soccer_Action;

namespace pass_safety {

// The longest look-ahead, in cycles: a full-power ball has rolled about 37 of its 45 m by then.
inline constexpr int horizon = 30;

// The knobs of the judgement.
struct Settings {
    // An opponent reaches a ball within his kickable area or, ahead of him, his tackle: about 2 m
    // with a fair chance of success.
    double opponent_reach = 1.7;
    // Cycles by which our receiver must be at the ball before the first opponent.
    int margin = 1;
    // The doubt in an opponent's position: this share of his distance from the agent (the
    // sight's distance quantisation) plus this much per cycle since he was seen, at most the cap.
    double error_per_metre = 0.03;
    double error_per_cycle = 0.5;
    double error_cap = 6.0;
    // Opponents seen longer ago than this many cycles are not counted.
    int oldest_sighting = 30;
};

// A player who may go for the ball.
struct Chaser {
    D2_Vector at{D2_Vector::XY, 0.0, 0.0};
    D2_Vector velocity{D2_Vector::XY, 0.0, 0.0};
    bool facing_known = false;
    D2_Vector facing{D2_Vector::XY, 1.0, 0.0};  // unit vector along the body
    double reach = 1.0;                          // the ball within this distance is his
    double sight_error = 0.0;                    // metres his real position may be closer
    int reaction = 0;                            // cycles before he starts to move
    bool turns_free = false;                     // reaches every direction without turning
    // Metres covered in n cycles at full power, from rest and from his present speed.
    std::array<double, horizon + 1> run_rest{};
    std::array<double, horizon + 1> run_moving{};
};

// A chaser of that body. body_degree: his body direction when known.
Chaser make_chaser(const D2_Vector& at, const D2_Vector& velocity, std::optional<double> body_degree,
                   const Player_Body& body, double reach, double sight_error, int reaction);

// The ball's path: it leaves `start` with `velocity` after `delay` cycles (a kick prepared first).
struct Ball_Path {
    D2_Vector start{D2_Vector::XY, 0.0, 0.0};
    D2_Vector velocity{D2_Vector::XY, 0.0, 0.0};
    int delay = 0;
    // Where the ball is n cycles from now.
    D2_Vector at(int n) const;
};

// The cycles a chaser loses turning to run towards a point in direction `to` (not normalised):
// none within 45° of his body (a dash sideways still helps), one up to 100°, two beyond; one when
// his body is unknown.
int turn_cycles(const Chaser& c, const D2_Vector& to);

// The first cycle 1..horizon at which the chaser can be at the ball; -1 when he cannot within the
// horizon (or within `limit` cycles when that is smaller).
int reach_cycle(const Ball_Path& path, const Chaser& c, int limit = horizon);

// How a ball path plays out between our receiver and the opponents.
struct Verdict {
    int receiver = -1;  // first cycle our receiver is at the ball, -1 never
    int opponent = -1;  // first cycle an opponent is, -1 never within the horizon
    D2_Vector receive_point{D2_Vector::XY, 0.0, 0.0};
    bool in_field = false;  // the receiver gets it before it leaves the pitch
    bool safe = false;
    // Cycles the receiver is ahead of the first opponent (horizon when no opponent gets there).
    int lead() const;
};
Verdict judge(const Ball_Path& path, const Chaser& receiver, const std::vector<Chaser>& opponents,
              const Settings& s);

// A shot: the first cycle the ball is over the goal line between the posts, -1 when it stops or
// leaves first; it goes in when no opponent is at the ball before.
struct Shot_Verdict {
    int goal_cycle = -1;
    int opponent = -1;
    bool scores = false;
    int lead() const;
};
Shot_Verdict judge_shot(const Ball_Path& path, const std::vector<Chaser>& opponents);

// --- On the agent's world ---------------------------------------------------------------------

// Every opponent and player of unknown side seen recently, as a chaser: his body's kickable area
// or the opponent reach, the doubt of his sighting, no reaction time; their goalkeeper with the
// reach of his catch and a cycle to see the ball kicked.
std::vector<Chaser> opponent_chasers(const Field_Recog_Interface& fri, const Settings& s);
// Team-mate n as a receiver: his body's kickable area, a cycle to notice the pass. Empty when he
// is not known or is the agent.
std::optional<Chaser> teammate_chaser(const Field_Recog_Interface& fri, int n);

// The kick the agent will really play towards a point: one full-power kick now when it is fast
// enough or an opponent is close, else the kick prepared over two cycles.
struct Kick_Plan {
    D2_Vector aim{D2_Vector::XY, 0.0, 0.0};
    Ball_Path path;
    bool two_step = false;
};
Kick_Plan kick_plan(const Field_Recog_Interface& fri, const D2_Vector& aim);
// The skill that plays the planned kick: the two-step kick or the single full-power kick (new'd,
// for a command queue).
Soccer_Action* kick_action(const Field_Recog_Interface& fri, const Kick_Plan& plan);

// A pass to a team-mate, judged and valued.
struct Pass_Option {
    int receiver = -1;
    Kick_Plan kick;
    Verdict verdict;
    double value = 0.0;  // gain: forward progress, the receiver's lead, danger near our goal
};
// The value of a receive point reached with that lead, from the ball at `ball`.
double pass_value(const D2_Vector& ball, const D2_Vector& receive_point, int lead);

// Which team-mates count: a filter on (uniform number, his position).
using Receiver_Filter = std::function<bool(int, const D2_Vector&)>;

// The safe pass of the highest value: to each known, onside team-mate's feet and into space ahead
// of him. With a filter, only team-mates it accepts.
std::optional<Pass_Option> best_pass(const Field_Recog_Interface& fri, const Settings& s,
                                     const Receiver_Filter& filter = Receiver_Filter());
// A kick towards `aim` judged for the team-mate who gets there first; nullopt when it is not safe.
std::optional<Pass_Option> judge_kick_to(const Field_Recog_Interface& fri, const D2_Vector& aim, const Settings& s);

// The best shot within `range` metres of their goal: points across the mouth 0.7 m inside the
// posts; of those that score, the one whose path passes furthest beyond the opponents' reach
// (their nearest approach to it less reach and doubt), the quicker one of two alike. nullopt when
// none scores.
struct Shot_Option {
    Kick_Plan kick;
    Shot_Verdict verdict;
    double clearance = 0.0;  // metres between the path and the nearest opponent's reach
};
// The least distance, over the cycles before the ball is in, between its path and an opponent,
// less his reach and the doubt in where he is.
double shot_clearance(const Ball_Path& path, int goal_cycle, const std::vector<Chaser>& opponents);
std::optional<Shot_Option> best_shot(const Field_Recog_Interface& fri, const Settings& s, double range = 25.0);

// Where to clear the ball from our third: up the field towards the touch line on the ball's side
// (never across our goal), the point whose path the opponents reach latest.
D2_Vector clearance_point(const Field_Recog_Interface& fri, const Settings& s);

// The point 6 m away, forward-most among directions across the front, with the most room from
// the opponents; nullopt when every such point has an opponent within `least_room` metres.
std::optional<D2_Vector> free_dribble_point(const Field_Recog_Interface& fri, double least_room = 4.0);

}  // namespace pass_safety
