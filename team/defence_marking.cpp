/*
 * Works out who of ours blocks the ball and who marks which dangerous opponent, using one shared
 * busy list so that each defender takes at most one task. The blocker is chosen first, only when
 * the opponents have the ball in our half. Dangerous opponents away from the ball are then sorted
 * by distance to our goal and given the nearest free defender within max_mark_reach, up to
 * max_markers of them.
 */
#include "team/defence_marking.h"

#include <algorithm>
#include <numeric>
#include <tuple>

#include "team/goalie_positioning.h"

namespace defence {

namespace {

D2_Vector xy(double x, double y) { return D2_Vector(D2_Vector::XY, x, y); }

D2_Vector unit(const D2_Vector& v)
{
    const double r = v.r();
    // A zero vector gets the -x direction instead of a division by zero.
    return r > 1e-9 ? v * (1.0 / r) : xy(-1.0, 0.0);
}

constexpr double mark_distance = 1.5;

}  // namespace

bool dangerous(const D2_Vector& opponent) { return opponent.x() < -25.0 && std::abs(opponent.y()) < 30.0; }

D2_Vector mark_point(const D2_Vector& opponent, const D2_Vector& ball)
{
    const D2_Vector to_goal = unit(goalie::goal_centre() - opponent);
    const D2_Vector to_ball = unit(ball - opponent);
    // Example: with the goal straight towards -x and the ball straight towards +y, the blend
    // (-0.7,0.3) normalizes to about (-0.92,0.39), which puts the marker about (-1.38,0.59) from
    // the opponent.
    return opponent + unit(to_goal * 0.7 + to_ball * 0.3) * mark_distance;
}

D2_Vector block_point(const D2_Vector& ball)
{
    const D2_Vector way = goalie::goal_centre() - ball;
    // Example: a ball 30 m out gives 10, clamped to 6; a ball 6 m out gives 2, raised to 3; a ball
    // 2 m out is clamped to 3 and then cut to 2, so the point never passes the goal centre.
    const double d = std::clamp(way.r() / 3.0, 3.0, 6.0);
    return ball + unit(way) * std::min(d, way.r());
}

bool block_needed(const D2_Vector& ball) { return ball.x() < 0.0; }

int Assignment::marker_of(int opponent) const
{
    // Returns the first defender found marking that opponent.
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (marks[i] == opponent) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

Assignment assign(const std::vector<Defender>& defenders, const std::vector<D2_Vector>& opponents,
                  const D2_Vector& ball, bool opponents_ball)
{
    Assignment a;
    a.marks.assign(defenders.size(), -1);
    std::vector<bool> busy(defenders.size(), false);

    // The free defender nearest to a point; equal distances go to the lower number.
    auto nearest_free = [&](const D2_Vector& p, double reach) {
        int best = -1;
        for (std::size_t i = 0; i < defenders.size(); ++i) {
            if (busy[i]) {
                continue;
            }
            const double d = (defenders[i].shape - p).r();
            // Defenders whose shape point lies beyond reach are skipped.
            if (d > reach) {
                continue;
            }
            if (best < 0) {
                best = static_cast<int>(i);
                continue;
            }
            const double b = (defenders[static_cast<std::size_t>(best)].shape - p).r();
            // Distances within 1e-9 of each other count as equal, and the lower uniform number
            // wins them.
            if (d < b - 1e-9 || (d < b + 1e-9 && defenders[i].number < defenders[static_cast<std::size_t>(best)].number)) {
                best = static_cast<int>(i);
            }
        }
        return best;
    };

    if (opponents_ball && block_needed(ball)) {
        // The huge reach lets any free defender block; with no defenders, blocker stays -1.
        a.blocker = nearest_free(block_point(ball), 1e9);
        if (a.blocker >= 0) {
            busy[static_cast<std::size_t>(a.blocker)] = true;
        }
    }

    // Dangerous opponents, nearest to our goal first; the one at the ball is pressed, not marked.
    std::vector<int> order;
    for (std::size_t j = 0; j < opponents.size(); ++j) {
        if (dangerous(opponents[j]) && (opponents[j] - ball).r() > ball_holder_radius) {
            order.push_back(static_cast<int>(j));
        }
    }
    auto key = [&](int j) {
        const D2_Vector& o = opponents[static_cast<std::size_t>(j)];
        // Sorting by distance, then x, then y makes the order independent of how the opponents are
        // listed.
        return std::make_tuple((o - goalie::goal_centre()).r(), o.x(), o.y());
    };
    std::sort(order.begin(), order.end(), [&](int l, int r) { return key(l) < key(r); });

    int markers = 0;
    for (int j : order) {
        if (markers >= max_markers) {
            break;
        }
        const int i = nearest_free(mark_point(opponents[static_cast<std::size_t>(j)], ball), max_mark_reach);
        if (i < 0) {
            // An opponent with nobody in reach stays unmarked and does not count towards
            // max_markers; later opponents are still tried.
            continue;
        }
        a.marks[static_cast<std::size_t>(i)] = j;
        busy[static_cast<std::size_t>(i)] = true;
        ++markers;
    }
    return a;
}

}  // namespace defence
