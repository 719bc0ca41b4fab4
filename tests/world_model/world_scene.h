// Hand-built snapshots for the world-query tests, and a world model whose snapshot a test swaps.
#pragma once

#include "generic_library/ref_count_ptr.h"
#include "soccer_basic_lib/soccer_command.h"
#include "world_model/field_recog_snapshot.h"

namespace world_scene {

using Snapshot = Field_Recog_Abstract::Field_Recog_Snapshot;
using Player_Info = Field_Recog_Abstract::Player_Info;

inline D2_Vector xy(double x, double y) { return D2_Vector(D2_Vector::XY, x, y); }

// A snapshot of our player `self_number` (left side) at the given time, nothing known yet.
inline Snapshot* empty_scene(int self_number = 7, S_Time time = S_Time(10, 0))
{
    Init_Info info;
    info.play_mode = Play_On_Mode;
    info.side = 1;
    info.player_number = self_number;
    Snapshot* s = new Snapshot(nullptr, info);
    s->game_state.time = time;
    return s;
}

inline void set_ball(Snapshot& s, const D2_Vector& at, const D2_Vector& velocity, int accuracy = 0)
{
    s.ball.coordinate = Vector_Estimate{true, D2_Region::universal_region(), at};
    s.ball.velocity = Vector_Estimate{true, D2_Region::universal_region(), velocity};
    s.ball.coordinate_accuracy = accuracy;
    s.ball.velocity_accuracy = accuracy;
}

// A player record at `at`; the body direction is known unless body_degree is not a number.
inline Player_Info player_at(const D2_Vector& at, double body_degree, const D2_Vector& velocity = xy(0, 0),
                             int accuracy = 0)
{
    Player_Info p;
    p.coordinate = Vector_Estimate{true, D2_Region::universal_region(), at};
    p.velocity = Vector_Estimate{true, D2_Region::universal_region(), velocity};
    p.coordinate_accuracy = accuracy;
    p.velocity_accuracy = accuracy;
    if (body_degree == body_degree) {
        p.body_direction.known = true;
        p.body_direction.value = Degree(body_degree);
        p.body_direction.min = Degree(body_degree - 1.0);
        p.body_direction.max = Degree(body_degree + 1.0);
        p.neck_direction.known = true;
        p.neck_direction.value = Degree(body_degree + 30.0);
        p.neck_direction.min = Degree(body_degree + 29.0);
        p.neck_direction.max = Degree(body_degree + 31.0);
    }
    return p;
}

// The agent itself as the world model publishes it: the coordinate in its teammate entry, the
// coordinate, velocity and directions in the self estimate (the neck 30 degrees left of the body).
// The body direction is known unless body_degree is not a number.
inline void place_agent(Snapshot& s, const D2_Vector& at, double body_degree, const D2_Vector& velocity = xy(0, 0))
{
    const int n = s.game_state.game_info.self_player_number;
    Player_Info& entry = s.teammate[n - 1];
    entry = Player_Info();
    entry.coordinate = Vector_Estimate{true, D2_Region::universal_region(), at};
    entry.coordinate_accuracy = 0;
    s.self.coordinate = entry.coordinate;
    s.self.velocity = Vector_Estimate{true, D2_Region::universal_region(), velocity};
    s.self.body_direction = Angle_Estimate();
    s.self.neck_angle = Angle_Estimate();
    if (body_degree == body_degree) {
        s.self.body_direction.known = true;
        s.self.body_direction.value = Degree(body_degree);
        s.self.body_direction.min = Degree(body_degree - 1.0);
        s.self.body_direction.max = Degree(body_degree + 1.0);
        s.self.neck_angle.known = true;
        s.self.neck_angle.value = Degree(30.0);
        s.self.neck_angle.min = Degree(29.0);
        s.self.neck_angle.max = Degree(31.0);
    }
}

inline ref_count_ptr<const Snapshot> share(Snapshot* s) { return ref_count_ptr<const Snapshot>(s); }

// A world model whose current snapshot the test sets.
class Swappable_World : public Field_Recog_Abstract {
public:
    explicit Swappable_World(Snapshot* s) : current(s) {}
    ref_count_ptr<const Field_Recog_Snapshot> snapshot() const override { return current; }
    Soccer_Command last_command() const override { return command; }

    ref_count_ptr<const Field_Recog_Snapshot> current;
    Soccer_Command command;
};

}  // namespace world_scene
