/*
 * Turns a role index into a base position and role class through one 18-row table, and gathers a
 * Positioning_Input from the world. From these it derives the point a player stands on and the
 * power it dashes with. positioning_point picks x from the ball or from the two team lines, clamps
 * it by the bounds of the role class, then takes y through lane_y. positioning_dash_power applies
 * ordered rules to the same input. Apart from positioning_input, the functions read only their
 * arguments and the server parameters.
 */
#include "team/mirl_formation.h"

#include <array>
#include <cmath>

#include "soccer_basic_lib/play_mode.h"
#include "soccer_basic_lib/sserver_param.h"
#include "world_model/field_recog_interface.h"

namespace mirl_formation {

namespace {

D2_Vector xy(double x, double y) { return D2_Vector(D2_Vector::XY, x, y); }

struct Role_Row {
    double x;
    double y;
    int role_type;
    int side;
};

// Indexed by the role index: "-MF", "MF", "+MF", "+OSMF", "+SMF", "+CMF", "-CMF", "-SMF", "-OSMF",
// "OH", "OH2", "DH", "+OH", "-OH", "+OH2", "-OH2", "+DH", "-DH".
constexpr std::array<Role_Row, role_count> role_table{{
    {-12, -18, 2, -1}, {-13, 0, 2, 0},  {-12, 18, 2, 1},  {-8, 24, 1, 1},   {-10, 24, 2, 1},  {-10, 10, 2, 1},
    {-10, -12, 2, -1}, {-10, -24, 2, -1}, {-8, -24, 0, -1}, {-10, 0, 0, 0},   {-11, 0, 1, 0},   {-16, 0, 3, 0},
    {-10, 9, 0, 1},    {-10, -9, 0, -1},  {-11, 9, 1, 1},   {-11, -9, 1, -1}, {-16, 9, 3, 1},   {-16, -9, 3, -1},
}};

constexpr int default_index = 1;

// Any index outside 0..role_count-1 reads row 1 instead of going past the array.
const Role_Row& row(int index) { return role_table[index >= 0 && index < role_count ? index : default_index]; }

// The x bounds and the distance kept behind a ball the player is behind, by role class.
struct Class_Bounds {
    double upper;
    double lower;
    double back_offset;
};

// The bounds shift with the class: with a half length of 52.5, class 0 allows x from -17.5 to
// 42.5, class 1 from -22.5 to 38.5, class 3 from -37.5 to 17.5 and the default from -27.5 to 32.5.
// Only class 0's back offset depends on the ball; it shrinks to 3 m once the ball is past x 38.
Class_Bounds bounds(int role_type, double ball_x)
{
    const double L = SServer_Param::pitch_half_length();
    switch (role_type) {
    case 0: return {L - 20 + 10, -L + 25 + 10, ball_x > 38.0 ? -3.0 : -5.0};
    case 1: return {L - 20 + 6, -L + 25 + 5, -7.5};
    case 3: return {L - 20 - 15, -L + 25 - 10, -15.0};
    default: return {L - 20, -L + 25, -10.0};
    }
}

}  // namespace

Role role(int index)
{
    const Role_Row& r = row(index);
    return Role{xy(r.x, r.y), r.role_type};
}

// Reads the side directly rather than through row, so an outside index gives 0 and not the default
// row's side.
int role_side(int index) { return index >= 0 && index < role_count ? role_table[index].side : 0; }

Positioning_Input positioning_input(const Field_Recog_Interface& fri)
{
    Positioning_Input in;
    in.ball = fri.ball().coordinate();
    in.self = fri.self().coordinate();
    in.offside_line_x = fri.opponent_team().line_x();
    in.defense_line_x = fri.our_team().line_x();
    const Play_Mode_Reference mode = fri.play_mode();
    in.play_on = mode.play_mode() == Play_On_Mode;
    // The offside flag is set only in our free kick mode; in every other mode it keeps its default
    // false, and a missing referee record also leaves it false.
    if (mode.play_mode() == Our_Free_Kick_Mode) {
        const auto ref = mode.referee();
        in.our_free_kick_after_offside = ref && ref->kind == Referee_Info::Offside;
    }
    return in;
}

D2_Vector positioning_point(const D2_Vector& base, int role_type, const Positioning_Input& in)
{
    const double L = SServer_Param::pitch_half_length();
    const D2_Vector& ball = in.ball;
    const D2_Vector& me = in.self;
    const Class_Bounds b = bounds(role_type, ball.x());

    // Along the field: keep behind a ball the player is behind, else follow the two lines.
    double x = 0.0;
    if (me.x() < ball.x()) {
        // Example: a class 2 player behind a ball at x 10 gets 10 - 5 = 5, because the offset is
        // halved for a ball behind x 15; with the ball at x 20 the point is 10.
        x = ball.x() + (ball.x() < 15.0 ? b.back_offset * 0.5 : b.back_offset);
    } else {
        const double line = in.offside_line_x;
        // gap is half the distance between the opponents' offside line and our defence line;
        // classes 0, 1 and the default stand that far or a fraction of it behind the offside line,
        // while class 3 measures forward from our defence line.
        const double gap = std::fabs(in.offside_line_x - in.defense_line_x) / 2.0;
        switch (role_type) {
        case 0: x = gap <= 20.0 ? line - 6.0 : line - gap / 2.5; break;
        case 1: x = gap <= 20.0 ? line - 8.0 : line - gap / 1.5; break;
        case 3: x = gap <= 20.0 ? in.defense_line_x + gap / 2.0 - 3.0 : in.defense_line_x + gap / 3.0; break;
        default: x = gap <= 20.0 ? line - gap : line - gap / 1.2; break;
        }
    }
    // back_offset is always negative, so a point beyond either goal line is brought back inside
    // the field by the offset.
    if (x > L) {
        x = L + b.back_offset;
    }
    if (x < -L) {
        x = -L - b.back_offset;
    }
    // A point pushed over a bound lands a tenth of the bound inside it.
    if (x > b.upper) {
        // Example for the default class: the upper bound 32.5 turns x 40 into 32.5 - 3.25 = 29.25,
        // and the lower bound -27.5 turns x -30 into -27.5 + 2.75 = -24.75.
        x = b.upper - std::fabs(b.upper * 0.1);
    }
    if (x < b.lower) {
        x = b.lower + std::fabs(b.lower * 0.1);
    }

    // Across the field: follow the ball within the role's lane.
    return xy(x, lane_y(base.y(), base.y() + ball.y() * (0.25 + 0.01 * std::fabs(ball.y() - me.y()))));
}

double lane_y(double base_y, double y)
{
    const double edge = SServer_Param::pitch_width() / 2.0 - 5.0;
    double high = base_y + 15.0;
    double low = base_y - 15.0;
    // The lane is clipped to the edge before y is clamped, so a base near a touch line gets a
    // narrower lane: with a width of 68 and base y 24, the edge is 29 and y is held within 9..29.
    if (high >= edge) {
        high = edge;
    }
    if (low <= -edge) {
        low = -edge;
    }
    if (y >= high) {
        y = high;
    }
    if (y <= low) {
        y = low;
    }
    return y;
}

double positioning_dash_power(int role_type, const Positioning_Input& in)
{
    const double P = SServer_Param::max_power();
    const D2_Vector& ball = in.ball;
    const D2_Vector& me = in.self;
    const double dx = std::fabs(me.x() - ball.x());
    const double dy = std::fabs(me.y() - ball.y());
    // The rules are checked in order and the first that holds decides; the 80 % rule for class 3
    // is reached only when no earlier full-power or 40 % rule applies.
    if (me.x() > in.offside_line_x && ball.x() > -30.0) {
        return P;
    }
    if (dx > 10.0 && ball.x() > me.x() && (role_type == 0 || role_type == 1)) {
        return P;
    }
    if (dx > 25.0 && ball.x() > -15.0) {
        return 0.4 * P;
    }
    if (dy > 25.0 && dx < 10.0 && ball.x() > -20.0) {
        return 0.4 * P;
    }
    if (ball.x() < -20.0 && role_type == 3) {
        return 0.8 * P;
    }
    if ((ball - me).r() > 20.0) {
        return 0.4 * P;
    }
    if (in.our_free_kick_after_offside) {
        return 0.3 * P;
    }
    return P;
}

}  // namespace mirl_formation
