// Marking as a team: which opponents are dangerous, where a marker stands, where the player who
// blocks the ball's way to our goal stands, and who of ours takes which of them. Every player runs
// the same rule on the same kind of inputs — the ball, the opponents it sees and the shape points
// of its team-mates (which follow from the ball alone) — with a fixed tie-break, so two players
// who see the same field choose the same assignment without talking.
#pragma once

#include <vector>

#include "generic_library/d2_vector.h"

namespace defence {

// An opponent is dangerous in or near our penalty area, or anywhere in our third beyond the
// ball's holder: x below -25 with |y| under 30.
bool dangerous(const D2_Vector& opponent);

// A marker's point: 1.5 m from the opponent towards our goal, turned a little towards the ball,
// so that the marker is goal-side of him and in the way of a pass to him.
D2_Vector mark_point(const D2_Vector& opponent, const D2_Vector& ball);

// The blocking player stands on the line from the ball to the middle of our goal, this far from
// the ball (a third of the way, between 3 and 6 m), between the ball and the goalkeeper.
D2_Vector block_point(const D2_Vector& ball);
// The ball's way to our goal is blocked while the ball is in our half: far out the blocker covers
// the way of the opponent with the ball behind the player pressing him, within shooting range he
// stands in the way of the shot.
bool block_needed(const D2_Vector& ball);

// One of ours who can defend: his uniform number and where the shape wants him.
struct Defender {
    int number = 0;
    D2_Vector shape;
};

// The team's defensive tasks this cycle. marks[i] is the opponent index (into the opponents
// given) of defenders[i], -1 for none; blocker is the index of the defender who blocks, -1 for
// none.
struct Assignment {
    std::vector<int> marks;
    int blocker = -1;
    // The defender's index that marks opponent j, -1 when nobody does.
    int marker_of(int opponent) const;
};

// A marker leaves his shape point for an opponent at most this far from it.
inline constexpr double max_mark_reach = 25.0;
// At most this many markers: the rest keep the shape.
inline constexpr int max_markers = 5;

// The assignment for this ball and these opponents. The blocker (when the ball needs one) is the
// defender whose shape point is nearest the block point; then the dangerous opponents, nearest to
// our goal first, each take the free defender whose shape point is nearest their mark point
// (within max_mark_reach). The opponent at the ball (within ball_holder_radius) is left to the
// player pressing him. Ties go to the lower uniform number; the result does not depend on the
// order in which the opponents are given.
inline constexpr double ball_holder_radius = 2.0;
Assignment assign(const std::vector<Defender>& defenders, const std::vector<D2_Vector>& opponents,
                  const D2_Vector& ball, bool opponents_ball);

}  // namespace defence
