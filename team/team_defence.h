// What the team's defence asks of the agent this cycle, read from its world model: hold its point
// in the defensive shape, mark an opponent, or block the ball's way to our goal. The team-mates'
// parts follow from the same rule (defence_shape.h, defence_marking.h), computed alike by each.
#pragma once

#include "generic_library/d2_vector.h"
#include "soccer_basic_lib/soccer_command.h"

class Field_Recog_Interface;

namespace defence {

enum class Task { None, Shape, Mark, Block };

struct Order {
    Task task = Task::None;
    D2_Vector point;
    // The run cannot wait: the agent stands on the wrong side of its point (further from our goal
    // than it by more than urgent_behind), or the ball is near our goal (x below urgent_ball_x) and
    // the point more than urgent_distance away, or the agent blocks that ball and is a metre off its point.
    bool urgent = false;
};

inline constexpr double urgent_behind = 2.0;
inline constexpr double urgent_ball_x = -30.0;
inline constexpr double urgent_distance = 3.0;

// Opponents older than this (cycles since seen) are not marked.
inline constexpr int opponent_accuracy = -10;

// The team-mate nearest the ball presses it and is left out of the shape, the marking and the
// block (each player works out who that is from what it sees).
// The agent's order in play on and the opponents' kick-ins, free kicks and corner kicks: None
// in any other mode and for a front role. With the ball in their half, only while the ball is
// theirs and the formation would place the agent ahead of its line's depth for that ball: then
// the formation point pulled back to that depth.
Order order_for(const Field_Recog_Interface& fri, int self_role, const D2_Vector& formation_point);

// The least chance of reaching the ball for which a defender tackles.
inline constexpr double tackle_threshold = 0.8;

// The agent's tackle this cycle, or no command: in play on, when the opponents have the ball or
// reach it first, its chance is at least min_probability, no charging foul can be called, and its
// body (along which a tackle pushes the ball) points away from our goal — within 100° of the way
// from our goal to the ball, 75° inside our penalty area.
Soccer_Command defensive_tackle(const Field_Recog_Interface& fri, double min_probability = tackle_threshold);

}  // namespace defence
