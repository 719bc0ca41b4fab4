// The geometry shared by the pass searches: the free angle of a pass course, the region filter of
// the pass-target search, where a receiver may stand, how far a player runs in n cycles, the ball
// path of a rolling ball, and the walk over the players that can block a course.
#pragma once

#include <cstdint>

#include "generic_library/angle.h"
#include "generic_library/d2_vector.h"
#include "soccer_basic_lib/player_body.h"
#include "world_model/field_recog_interface.h"

namespace pass_geometry {

// Calls f(reference) for each numbered opponent, then each unknown opponent, then each unknown
// player whose coordinate accuracy is at least `min_accuracy`. Players never seen have the least
// accuracy and so never take part.
template <class F>
void for_each_opponent_or_unknown(const Field_Recog_Interface& fri, std::int32_t min_accuracy, F&& f)
{
    for (int n = 1; n <= MAX_PLAYER; ++n) {
        const Player_Reference& p = fri.opponent(n);
        const Located_Vector c = p.coordinate();
        if (c.known() && c.accuracy >= min_accuracy) {
            f(p);
        }
    }
    for (int i = 0; i < fri.unknown_opponent_size(); ++i) {
        const Player_Reference p = fri.unknown_opponent(i);
        const Located_Vector c = p.coordinate();
        if (c.known() && c.accuracy >= min_accuracy) {
            f(p);
        }
    }
    for (int i = 0; i < fri.unknown_player_size(); ++i) {
        const Player_Reference p = fri.unknown_player(i);
        const Located_Vector c = p.coordinate();
        if (c.known() && c.accuracy >= min_accuracy) {
            f(p);
        }
    }
}

// The ball position after t cycles of free rolling from `start` with velocity `v` (decay 0.94).
D2_Vector ball_after(const D2_Vector& start, const D2_Vector& v, int t);

}  // namespace pass_geometry

// The free room, in degrees, of the agent's pass course from one point to another: opponents,
// unknown opponents and unknown players seen within the last 10 cycles, each closing the course by
// his kickable distance; players beyond the course's end (more than its length + 1 from the start)
// do not count; less the spread of the agent's kicks (Course_Free_Angle::kick_spread). 360 when
// nobody counts.
double course_free_angle_deg(const Field_Recog_Interface& fri, const D2_Vector& from, const D2_Vector& to);

// The pass-target region of a mode (0..9) relative to the agent: 0 all, 1 centre (|y| < 16),
// 2 wings (|y| > 18), 3 ahead (x > agent + 5), 4 behind (x < agent - 5), 5 left wing, 6 right wing,
// 7 the agent's own half of the width, 8 near (< 10 m), 9 far (> 30 m). Other modes accept nothing.
bool region_filter(const Field_Recog_Interface& fri, int mode, const D2_Vector& point);

// A receiver may stand there: not in or next to our penalty area, and not in the centre while the
// ball is deep and wide in our half.
bool receiver_point_ok(const Field_Recog_Interface& fri, const D2_Vector& point);

// Metres a player of that body covers in n cycles dashing with `power` (negative: the maximum;
// capped at it) from start speed `start_speed` (negative: 0; capped at the body's speed cap).
double run_distance(const Player_Body& body, int n, double power, double start_speed);
