/*
 * Maps a forward or defender role index to a base position and side through two fixed tables. It
 * also turns a Positioning_Input into a standing point, a dash power and a shooting test. Both
 * standing points take their y from positioning_y, which clamps through mirl_formation::lane_y.
 * The forward's x comes from the offside line and the defender's from the ball's x alone. Every
 * function reads only its arguments and the server parameters, so the calls need no order.
 */
#include "team/line_player_rules.h"

#include <array>
#include <cmath>

#include "soccer_basic_lib/sserver_param.h"

namespace line_play {

namespace {

D2_Vector xy(double x, double y) { return D2_Vector(D2_Vector::XY, x, y); }

struct Row {
    double x;
    double y;
    int side;
};

// Roles 0 to 6; role 1 has no place of its own: it plays the centre, as any index outside the table.
constexpr Row forward_centre{-10, 0, 0};
constexpr Row defender_centre{-20, 0, 0};
constexpr std::array<Row, 7> forward_table{{
    {-2, -12, -1}, forward_centre, {-2, 12, 1}, {-2, -19, -1}, {-10, 0, 0}, {-2, 19, 1}, {-10, 0, 0},
}};
constexpr std::array<Row, 7> defender_table{{
    {-20, -18, -1}, defender_centre, {-20, 18, 1}, {-18, 22, 1}, {-18, 9, 1}, {-18, -9, -1}, {-18, -22, -1},
}};

// An index outside 0..6, negative ones included, falls back to the given centre row instead of
// reading past the table.
Line_Role lookup(const std::array<Row, 7>& table, int role, const Row& centre)
{
    const Row& r = role >= 0 && role < static_cast<int>(table.size()) ? table[role] : centre;
    return Line_Role{xy(r.x, r.y), r.side};
}

}  // namespace

Line_Role forward_role(int role) { return lookup(forward_table, role, forward_centre); }

Line_Role defender_role(int role) { return lookup(defender_table, role, defender_centre); }

double positioning_y(const D2_Vector& base, const mirl_formation::Positioning_Input& in)
{
    const double bx = in.ball.x();
    const double by = in.ball.y();
    // Example: with the ball at y 10, the player at y 0, the ball at x 0 and a half length of
    // 52.5, scale = 0.3 + 0.2 + 0.2625 = 0.7625, so the target is base y + 7.625 before the lane
    // clamp.
    const double scale = 0.3 + 0.02 * std::fabs(by - in.self.y()) +
                         0.005 * std::fabs(SServer_Param::pitch_half_length() + bx);
    return mirl_formation::lane_y(base.y(), base.y() + by * scale);
}

D2_Vector forward_positioning_point(const D2_Vector& base, const mirl_formation::Positioning_Input& in)
{
    const double line = in.offside_line_x;
    const double bx = in.ball.x();
    // With the line at x 30 and the ball at -25 the first test holds, so the forward waits at x
    // 20; with the line at 15 it waits 10 m back only once the ball is behind -36.
    const bool deep = (bx < -20.0 && line > 20.0) || bx < -36.0;
    return xy(deep ? line - 10.0 : line - 5.0, positioning_y(base, in));
}

// The defender's own rule with its two jumps (at ball x -28.5: -31.5 at it, -40.5 just above;
// at -40.5: -40.5 at it, -43.5 just above), kept on purpose.
double defender_positioning_x(double ball_x)
{
    if (ball_x <= -40.5) {
        return -40.5;
    }
    if (ball_x <= -28.5) {
        return ball_x - 3.0;
    }
    if (ball_x < 10.0) {
        return ball_x - 12.0;
    }
    return -2.0;
}

D2_Vector defender_positioning_point(const D2_Vector& base, const mirl_formation::Positioning_Input& in)
{
    return xy(defender_positioning_x(in.ball.x()), positioning_y(base, in));
}

double defender_dash_power(const mirl_formation::Positioning_Input& in)
{
    const double P = SServer_Param::max_power();
    const D2_Vector& ball = in.ball;
    const D2_Vector& me = in.self;
    const double dx = std::fabs(me.x() - ball.x());
    const double dy = std::fabs(me.y() - ball.y());
    // The rules run in order and the first match wins, so a deep ball in play gets full power
    // however far away it is. Unlike mirl_formation::positioning_dash_power, this version has no
    // 80 % rule, and its catch-up rule needs the ball between x -30 and 0.
    if (me.x() > ball.x() && ball.x() < -30.0 && in.play_on) {
        return P;
    }
    if (dx > 10.0 && ball.x() > -30.0 && ball.x() < 0.0 && ball.x() > me.x()) {
        return P;
    }
    if (dx > 25.0 && ball.x() > -15.0) {
        return 0.4 * P;
    }
    if (dy > 25.0 && dx < 10.0 && ball.x() > -20.0) {
        return 0.4 * P;
    }
    if ((ball - me).r() > 20.0) {
        return 0.4 * P;
    }
    if (in.our_free_kick_after_offside) {
        return 0.3 * P;
    }
    return P;
}

bool forward_shooting_zone(const D2_Vector& self, double margin, const std::function<double()>& free_angle_degree)
{
    const D2_Vector goal = xy(SServer_Param::pitch_half_length(), 0.0);
    const double d = (goal - self).r();
    const double ax = std::fabs(self.x());
    const double ay = std::fabs(self.y());
    // The || chain short-circuits, so free_angle_degree is called only when neither distance test
    // holds; the wide test compares |x|, not x.
    return (d < margin + 18.0 && ay < 12.0) || (d < margin + 22.0 && ax <= 40.0 && ay >= 12.0) ||
           (d < margin + 25.0 && free_angle_degree() >= 25.0);
}

}  // namespace line_play
