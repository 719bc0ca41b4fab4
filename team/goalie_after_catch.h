// The goalkeeper after a catch (our free kick after goalie_catch_ball): one move inside the
// penalty area to the spot farthest from the opponents, a short wait for the team to spread
// (well under the referee's 100 cycles), then one kick: a pass to a free team-mate by the team's
// pass rule, or a long ball towards the wing of the spot. A single kick is a compound kick by
// itself: no dash can come between the taker's kicks.
#pragma once

#include <vector>

#include "generic_library/d2_vector.h"
#include "soccer_basic_lib/soccer_command.h"

class Field_Recog_Interface;

namespace goalie {

// The moves allowed while holding the ball; the plan uses at most this many.
inline constexpr int after_catch_moves = 1;
// Cycles from the catch to the kick.
inline constexpr int after_catch_wait = 20;
// A move shorter than this is not worth one.
inline constexpr double after_catch_min_move = 3.0;

// The spots inside our penalty area the goalkeeper moves to, to the side and at the front.
std::vector<D2_Vector> after_catch_spots();
// The spot whose nearest opponent is farthest; on a tie the one nearest to `self`.
D2_Vector after_catch_spot(const D2_Vector& self, const std::vector<D2_Vector>& opponents);
// The long kick's target for a goalkeeper standing at `self`: up the wing on its side.
D2_Vector wing_target(const D2_Vector& self);

class After_Catch {
public:
    // A catch was made in `cycle`.
    void start(int cycle);
    void stop() { active_ = false; }
    bool active() const { return active_; }
    // The plan's command of this cycle; `kicked` is set when it is the kick.
    Soccer_Command step(const Field_Recog_Interface& fri, bool* kicked);

private:
    bool active_ = false;
    int catch_cycle_ = 0;
    int moves_ = 0;
};

}  // namespace goalie
