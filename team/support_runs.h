// Support runs: while our team has the ball, the few team-mates nearest the player with it move to
// where a pass to them would arrive and be worth playing — a lane no opponent reaches first
// (pass_safety's reach computation), 8 to 20 m from the ball, ahead of it where possible, onside and
// within the pitch — instead of standing in their formation lanes. Every player works out the same
// supporters and points from what it sees: the choice depends only on the scene, ties go to the
// lower uniform number, and each supporter keeps clear of the points of those before it.
#pragma once

#include <optional>
#include <vector>

#include "generic_library/d2_vector.h"
#include "soccer_basic_lib/player_body.h"
#include "team/pass_safety.h"

class Field_Recog_Interface;

namespace support_runs {

// The knobs of the support.
struct Settings {
    // Supporters: the team-mates nearest the ball, none further from it than `furthest` nor more
    // than `behind` metres nearer our goal line than it (those keep the cover behind the ball).
    int count = 3;
    double furthest = 35.0;
    double behind = 5.0;
    // Support only while the ball is at least this far up the field: in our half the players keep
    // the defence's shape (against a strong team in real matches, support runs from our half left
    // the defence short when the ball was lost: 26.1 goals against a match instead of 22.0).
    double least_ball_x = 0.0;
    // The pass distances a support point is looked for at (rings round the ball) and the
    // directions from straight ahead (degrees; 0 is towards their goal).
    std::vector<double> rings{8.0, 11.0, 14.0, 17.0, 20.0};
    std::vector<double> directions{0.0, 25.0, -25.0, 50.0, -50.0, 75.0, -75.0, 100.0, -100.0, 135.0, -135.0};
    // A supporter runs at most this far to its point.
    double longest_run = 15.0;
    // Metres of pass value a metre of run costs, so that a supporter does not cross the field for
    // a slightly better point.
    double run_cost = 0.4;
    // Least distance between two supporters' points.
    double spacing = 7.0;
    // A point stays this far behind their offside line (or level with the ball) and this far
    // inside the touch and goal lines.
    double offside_margin = 1.0;
    double pitch_margin = 2.5;
    // The holder's pass the lane is judged for: a full-power kick prepared over a cycle
    // (pass_safety::kick_plan's two-step kick).
    double pass_speed = 2.3;
    int pass_delay = 1;
    // Cycles by which the supporter must be at the ball before any opponent, at least: a cycle
    // more than a pass asks, since the opponents move on while the supporter runs to his point.
    int lane_margin = 2;
};

// One of our players in the scene.
struct Mate {
    int number = 0;
    D2_Vector at{D2_Vector::XY, 0.0, 0.0};
    bool goalie = false;
    Player_Body body = Player_Body::standard();
};

// What a player sees: where our player with the ball has it, our players (the holder among them)
// and the opponents as chasers, their offside line.
struct Scene {
    D2_Vector ball{D2_Vector::XY, 0.0, 0.0};
    int holder = 0;
    std::vector<Mate> mates;
    std::vector<pass_safety::Chaser> opponents;
    double offside_line_x = 52.5;
};

// Our player nearest the ball (ties to the lower number); 0 when none is known.
int nearest_to_ball(const std::vector<Mate>& mates, const D2_Vector& ball);

// The supporters, nearest the ball first: field players other than the holder within `furthest`
// of the ball and at most `behind` behind it, at most `count` of them, ties to the lower number.
std::vector<int> supporters(const Scene& scene, const Settings& k);

// A supporter's point and the lane a pass to it has.
struct Support {
    int number = 0;
    D2_Vector point{D2_Vector::XY, 0.0, 0.0};
    pass_safety::Verdict lane;
    double value = 0.0;
};

// The point of every supporter in order, each the safe point of the highest value (pass value less
// the run) that keeps `spacing` from the points before it; a supporter with no safe point within
// its run keeps its place (none in the result). With `last` set, stops after that player.
std::vector<Support> support_points(const Scene& scene, const Settings& k, const pass_safety::Settings& safety,
                                    int last = 0);

// --- On the agent's world ---------------------------------------------------------------------

// The scene while our team has the ball (in play on, one of ours reaches it before any opponent;
// in our set plays, always): the ball where the first of ours reaches it, our players seen within
// the last ten cycles and the agent, the opponents. nullopt otherwise.
std::optional<Scene> scene(const Field_Recog_Interface& fri, const pass_safety::Settings& safety);

// The agent's support point when it is a supporter and has one (the ball at least least_ball_x up
// the field); nullopt otherwise.
std::optional<Support> own_support(const Field_Recog_Interface& fri, const pass_safety::Settings& safety,
                                   const Settings& k = Settings());

}  // namespace support_runs
