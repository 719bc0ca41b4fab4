#include "team/goalie_positioning.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "actions/skills/neck.h"
#include "soccer_basic_lib/sserver_param.h"
#include "world_model/field_recog_interface.h"
#include "world_model/player_predicate.h"

namespace goalie {

namespace {

D2_Vector xy(double x, double y) { return D2_Vector(D2_Vector::XY, x, y); }

constexpr double line_depth = 1.5;     // near the goal line
constexpr double central_depth = 5.0;  // out to narrow the angle
constexpr double far_distance = 40.0;
constexpr double central_distance = 20.0;
constexpr double near_share = 0.35;
constexpr double wide_angle = 70.0;     // degrees off the goal's axis: stay on the line
constexpr double central_angle = 30.0;  // within this: fully central
constexpr double front_x = -51.5;
constexpr double post_y = 6.0;

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

}  // namespace

D2_Vector goal_centre() { return xy(-SServer_Param::pitch_half_length(), 0.0); }

D2_Vector kick_off_spot() { return xy(-SServer_Param::pitch_half_length() + line_depth, 0.0); }

bool in_our_penalty_area(const D2_Vector& p, double margin)
{
    const double L = SServer_Param::pitch_half_length();
    return p.x() >= -L + margin && p.x() <= -L + SServer_Param::penalty_area_length() - margin &&
           std::fabs(p.y()) <= SServer_Param::penalty_area_half_width() - margin;
}

double positioning_depth(const D2_Vector& ball)
{
    const D2_Vector rel = ball - goal_centre();
    const double distance = rel.r();
    const double angle = std::fabs(std::atan2(rel.y(), std::max(rel.x(), 0.0))) * 180.0 / M_PI;
    // Along the axis: the depth grows from the line as the ball comes from 40 to 20 m.
    double along = line_depth + (central_depth - line_depth) * clamp01((far_distance - distance) /
                                                                      (far_distance - central_distance));
    along = std::min(along, std::max(line_depth, near_share * distance));
    // Off the axis the depth falls back to the line.
    const double centrality = clamp01((wide_angle - angle) / (wide_angle - central_angle));
    return line_depth + (along - line_depth) * centrality;
}

D2_Vector part_anchor(const D2_Vector& ball, const Goal_Part& part)
{
    // The bisector of the angle that the part's ends make at the ball meets the goal line where
    // it divides the part in the ratio of the ball's distances to the ends.
    const double line = goal_centre().x();
    const double to_low = (ball - xy(line, part.y_low)).r();
    const double to_high = (ball - xy(line, part.y_high)).r();
    if (to_low + to_high < 1e-9) {
        return xy(line, (part.y_low + part.y_high) / 2.0);
    }
    return xy(line, part.y_low + (part.y_high - part.y_low) * to_low / (to_low + to_high));
}

D2_Vector goal_line_anchor(const D2_Vector& ball)
{
    const double half = SServer_Param::goal_half_width();
    return part_anchor(ball, Goal_Part{-half, half});
}

Goal_Part open_goal_part(const D2_Vector& ball, const std::vector<D2_Vector>& teammates)
{
    const double half = SServer_Param::goal_half_width();
    const double line = goal_centre().x();
    const Goal_Part mouth{-half, half};
    if (ball.x() <= line + 1e-6) {
        return mouth;
    }
    // Directions from the ball, measured as the angle off the straight line to the goal line
    // (negative x): a goal-line point y is seen at atan2(y - ball.y, ball.x - line).
    const double dx = ball.x() - line;
    const auto angle_of = [&](double y) { return std::atan2(y - ball.y(), dx); };
    const auto y_of = [&](double a) { return ball.y() + dx * std::tan(a); };
    struct Span {
        double low;
        double high;
    };
    std::vector<Span> shades;
    for (const D2_Vector& t : teammates) {
        const D2_Vector rel = t - ball;
        const double d = rel.r();
        if (d < block_min_distance || d > block_max_distance || rel.x() >= 0.0) {
            continue;
        }
        const double centre = std::atan2(rel.y(), -rel.x());
        const double spread = std::asin(std::min(1.0, block_reach / d));
        shades.push_back(Span{centre - spread, centre + spread});
    }
    // The open stretches of the mouth's angle, by sweeping it from the low post up.
    std::sort(shades.begin(), shades.end(), [](const Span& a, const Span& b) { return a.low < b.low; });
    const double from = angle_of(mouth.y_low);
    const double to = angle_of(mouth.y_high);
    double at = from;
    Span best{0.0, 0.0};
    bool any_shade = false;
    for (const Span& sh : shades) {
        if (sh.high <= from || sh.low >= to) {
            continue;
        }
        any_shade = true;
        if (sh.low > at && sh.low - at > best.high - best.low) {
            best = Span{at, sh.low};
        }
        at = std::max(at, sh.high);
    }
    if (!any_shade) {
        return mouth;
    }
    if (to > at && to - at > best.high - best.low) {
        best = Span{at, to};
    }
    if (best.high - best.low < least_open_angle * M_PI / 180.0) {
        return mouth;
    }
    return Goal_Part{std::clamp(y_of(best.low), -half, half), std::clamp(y_of(best.high), -half, half)};
}

namespace {

// The positioning point on the line from a goal-line anchor to the ball.
D2_Vector point_from_anchor(const D2_Vector& ball, const D2_Vector& g)
{
    D2_Vector rel = ball - g;
    if (rel.r() < 1e-6) {
        return kick_off_spot();
    }
    if (rel.x() < 0.0) {
        // A ball behind the goal line: stand as for a ball on it.
        rel = xy(0.0, rel.y());
    }
    D2_Vector p = g + rel * (positioning_depth(ball) / rel.r());
    if (p.x() < front_x && rel.x() > 1e-9) {
        // In front of the goal line, still on the line to the ball.
        p = g + rel * ((front_x - g.x()) / rel.x());
    }
    return xy(std::max(p.x(), front_x), std::clamp(p.y(), -post_y, post_y));
}

}  // namespace

D2_Vector positioning_point(const D2_Vector& ball) { return point_from_anchor(ball, goal_line_anchor(ball)); }

D2_Vector positioning_point(const D2_Vector& ball, const std::vector<D2_Vector>& teammates)
{
    return point_from_anchor(ball, part_anchor(ball, open_goal_part(ball, teammates)));
}

Gaze gaze_search_step(double body, double towards, int k, int side)
{
    const double offset = (side < 0 ? -1.0 : 1.0) * gaze_offsets[std::clamp(k, 0, gaze_steps - 1)];
    // The body points to the last known direction, or as far towards the gaze as the neck needs.
    const double neck = std::clamp(offset, -90.0, 90.0);
    const double body_target = towards + (offset - neck);
    return Gaze{std::remainder(body_target - body, 360.0), neck};
}

int gaze_side(const D2_Vector& self, double towards)
{
    const D2_Vector front(D2_Vector::XY, -36.0, 0.0);
    const double to_front = (front - self).theta().degree();
    return std::remainder(to_front - towards, 360.0) >= 0.0 ? 1 : -1;
}

Soccer_Command neck(const Field_Recog_Interface& fri, const Soccer_Command& body)
{
    const D2_Vector ball = fri.ball().coordinate();
    const D2_Vector self = fri.self().coordinate();
    const Located_Vector v = fri.ball().velocity();
    const bool fast = v.known() && v.r() > 1.0;
    if (ball.x() > 0.0 && !fast) {
        return neck_to_ball_and_around(fri, body);
    }
    if (!fast && ball.distance(self) > 20.0 && fri.time().cycle % 6 == 0) {
        // A glance at the opponent nearest our goal, when one is known near the box.
        const auto opponents = fri.players(Opponent_Or_Unknown_Player_Predicate());
        double best = 30.0;
        const Player_Reference* nearest = nullptr;
        for (const Player_Reference& p : opponents) {
            const Located_Vector at = p.coordinate();
            if (at.known() && at.distance(goal_centre()) < best) {
                best = at.distance(goal_centre());
                nearest = &p;
            }
        }
        if (nearest != nullptr) {
            return neck_to_point(fri, body, nearest->coordinate());
        }
    }
    return neck_to_ball(fri, body);
}

}  // namespace goalie
