/*
 * Builds the text messages a player receives: sense_body for his own state, see for flags, goals,
 * ball, other players and lines, fullstate, and the referee and player hear messages. see reports
 * objects inside the view cone or within 3 m. Distances pass through a logarithmic quantisation
 * whose step is coarser for moving objects than for fixed ones. Field_Random decides, for each
 * object, whether change data and a player's identity are withheld as the distance grows. Numbers
 * are written through append_number and whole degrees through append_int, so they all follow one
 * text form.
 */
#include "practice_server/match_sensors.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <charconv>

namespace Field_Sensors {

namespace {

// Steps in natural-log space used by quantize_distance; the larger step makes the distances of
// moving objects coarser.
constexpr double MOVING_STEP = 0.1;    // log step of the ball and players
constexpr double FIXED_STEP = 0.01;    // log step of flags, goals and lines
// Objects outside the view cone are still reported, without name detail or change data, up to this
// distance.
constexpr double VISIBLE_DISTANCE = 3.0;

// An angle brought into [-180, 180] only when it lies outside: the server's direction of an
// object straight behind stays 180 (not -180).
double relative_angle(double a)
{
    // Example: 190 becomes -170 and -190 becomes 170, while exactly 180 and -180 are left as they
    // are.
    while (a > 180.0) {
        a -= 360.0;
    }
    while (a < -180.0) {
        a += 360.0;
    }
    return a;
}

double round_to(double v, double step)
{
    // std::rint uses the current rounding mode, which by default rounds to nearest with ties to
    // even.
    return step * std::rint(v / step);
}

// Probability that an object at quantised distance q loses a level of detail: 0 up to `near`,
// 1 from near + 20, linear in between.
double fade(double q, double near)
{
    // Example: with near 20, q = 30 gives 0.5 and q = 45 gives 1.
    return std::clamp((q - near) / 20.0, 0.0, 1.0);
}

// Whole degrees are written as integers: never "-0".
void append_int(std::string& out, double v)
{
    out += std::to_string(static_cast<long>(v));
}

// " q dir dchg achg" of an object at `target` moving with `target_vel`, seen by p.
void append_change(std::string& out, const Field_Player& p, const Field_Vector& target, const Field_Vector& target_vel,
                   double distance, double q)
{
    const Field_Vector rel = target - p.pos;
    // e is the unit vector from viewer to target; at zero distance (1, 0) avoids dividing by zero,
    // and d is clamped for the same reason.
    const Field_Vector e = distance > 1e-9 ? rel * (1.0 / distance) : Field_Vector{1.0, 0.0};
    const Field_Vector v = target_vel - p.vel;
    const double d = std::max(distance, 1e-9);
    // Radial relative speed divided by the distance, rounded to 0.02, then scaled by the quantised
    // distance. Example: a target 10 m ahead moving at (1, 0) with the viewer still and q = 10
    // gives 1/10 = 0.1, so 1.0.
    const double dist_chg = q * round_to(v.dot(e) / d, 0.02);
    // Angular rate in degrees, from the cross product of e and the relative velocity. Example: a
    // target 10 m ahead moving at (0, 1) gives 0.1 rad, that is 5.73, written 5.7.
    const double dir_chg = round_to((v.y * e.x - v.x * e.y) / d * 180.0 / std::numbers::pi, 0.1);
    out += ' ';
    append_number(out, dist_chg);
    out += ' ';
    append_number(out, dir_chg);
}

struct Line_Def {
    const char* name;
    bool vertical;  // x = c (l, r) or y = c (t, b)
    double c;
};
// The four boundary lines: c is the x of each goal line or the y of each touch line, and the
// extents 52.5 and 34 are checked in append_lines.
constexpr Line_Def LINES[] = {
    {"l l", true, -52.5}, {"l r", true, 52.5}, {"l t", false, -34.0}, {"l b", false, 34.0},
};

void append_lines(std::string& out, const Field_Player& p, bool low)
{
    // Each line is intersected with the ray along the face direction. Lines parallel to the ray,
    // behind the viewer, or hit beyond the pitch's extent are skipped.
    const double face = p.face();
    const Field_Vector ray = Field_Vector::polar(1.0, face);
    for (const Line_Def& l : LINES) {
        const double along = l.vertical ? ray.x : ray.y;
        if (std::fabs(along) < 1e-9) {
            continue;
        }
        const double from = l.vertical ? p.pos.x : p.pos.y;
        const double t = (l.c - from) / along;
        if (t <= 0.0) {
            continue;
        }
        const Field_Vector hit = p.pos + ray * t;
        const double across = l.vertical ? hit.y : hit.x;
        const double extent = l.vertical ? 34.0 : 52.5;
        if (std::fabs(across) > extent) {
            continue;
        }
        // The line's normal that points along the ray; a = its angle from the face direction.
        const double normal = l.vertical ? (along > 0.0 ? 0.0 : 180.0) : (along > 0.0 ? 90.0 : -90.0);
        const double a = normalize_degrees(normal - face);
        const double perpendicular = std::fabs(l.c - from);
        // perpendicular / cos(a) is the distance along the ray to the hit point. Example: at (0,
        // 0) facing 0, only "l r" passes, with t = 52.5 and a = 0; 52.5 is quantised as exp(3.96)
        // ≈ 52.46, rounded to 52.5, and dir = 0 + 90 = 90.
        const double dist = quantize_distance(perpendicular / std::cos(a * std::numbers::pi / 180.0), FIXED_STEP);
        const double dir = std::rint(a > 0.0 ? a - 90.0 : a + 90.0);
        out += " ((";
        out += l.name;
        out += ")";
        if (!low) {
            out += ' ';
            append_number(out, dist);
        }
        out += ' ';
        append_int(out, dir);
        out += ')';
    }
}

}  // namespace

void append_number(std::string& out, double v)
{
    char buf[32];
    // General format with 6 significant digits, like printf's %g: 20.0 is written 20 and 52.4617
    // stays 52.4617; a failed conversion appends nothing.
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
    out.append(buf, r.ec == std::errc() ? static_cast<std::size_t>(r.ptr - buf) : 0u);
}

const std::array<Landmark, 55>& see_landmarks()
{
    // Positions in the server's frame. The flags at y = ±39 and x = ±57.5 lie 5 m beyond the touch
    // and goal lines, and see reports the landmarks in this table's order.
    static const std::array<Landmark, 55> table = {{
        {"f c", {0, 0}},           {"f c t", {0, -34}},       {"f c b", {0, 34}},
        {"f r t", {52.5, -34}},    {"f r b", {52.5, 34}},     {"f l t", {-52.5, -34}},
        {"f l b", {-52.5, 34}},    {"f g r b", {52.5, 7.01}}, {"g r", {52.5, 0}},
        {"f g r t", {52.5, -7.01}}, {"f g l b", {-52.5, 7.01}}, {"g l", {-52.5, 0}},
        {"f g l t", {-52.5, -7.01}}, {"f p r b", {36, 20.16}}, {"f p r c", {36, 0}},
        {"f p r t", {36, -20.16}}, {"f p l b", {-36, 20.16}}, {"f p l c", {-36, 0}},
        {"f p l t", {-36, -20.16}}, {"f t 0", {0, -39}},      {"f t r 10", {10, -39}},
        {"f t r 20", {20, -39}},   {"f t r 30", {30, -39}},   {"f t r 40", {40, -39}},
        {"f t r 50", {50, -39}},   {"f t l 10", {-10, -39}},  {"f t l 20", {-20, -39}},
        {"f t l 30", {-30, -39}},  {"f t l 40", {-40, -39}},  {"f t l 50", {-50, -39}},
        {"f b 0", {0, 39}},        {"f b r 10", {10, 39}},    {"f b r 20", {20, 39}},
        {"f b r 30", {30, 39}},    {"f b r 40", {40, 39}},    {"f b r 50", {50, 39}},
        {"f b l 10", {-10, 39}},   {"f b l 20", {-20, 39}},   {"f b l 30", {-30, 39}},
        {"f b l 40", {-40, 39}},   {"f b l 50", {-50, 39}},   {"f r 0", {57.5, 0}},
        {"f r t 10", {57.5, -10}}, {"f r t 20", {57.5, -20}}, {"f r t 30", {57.5, -30}},
        {"f r b 10", {57.5, 10}},  {"f r b 20", {57.5, 20}},  {"f r b 30", {57.5, 30}},
        {"f l 0", {-57.5, 0}},     {"f l t 10", {-57.5, -10}}, {"f l t 20", {-57.5, -20}},
        {"f l t 30", {-57.5, -30}}, {"f l b 10", {-57.5, 10}}, {"f l b 20", {-57.5, 20}},
        {"f l b 30", {-57.5, 30}},
    }};
    return table;
}

double quantize_distance(double d, double step)
{
    // Rounds the natural log of the distance to `step`, exponentiates it and rounds to 0.1; 1e-10
    // keeps the log finite at zero distance. Example: 20 m with step 0.1 gives ln 20 = 2.996, then
    // 3.0, then 20.09, then 20.1.
    return round_to(std::exp(round_to(std::log(d + 1e-10), step)), 0.1);
}

double seen_direction(const Field_Vector& from, double face, const Field_Vector& to)
{
    return std::rint(relative_angle((to - from).direction() - face));
}

double half_view_angle(View_Width_Kind width)
{
    switch (width) {
    case View_Width_Kind::Narrow: return 22.5;
    case View_Width_Kind::Normal: return 45.0;
    case View_Width_Kind::Wide: return 90.0;
    }
    // Reached only for a value outside the three enumerators, which falls back to the normal
    // width.
    return 45.0;
}

int see_period_in_grid(View_Width_Kind width, View_Quality_Kind quality)
{
    const int high = width == View_Width_Kind::Narrow ? 2 : width == View_Width_Kind::Normal ? 4 : 8;
    // Narrow, normal and wide give 2, 4 and 8 at high quality, and half that (1, 2 and 4) at low
    // quality.
    return quality == View_Quality_Kind::High ? high : high / 2;
}

std::string view_words(const Field_Player& p)
{
    std::string w = p.quality == View_Quality_Kind::High ? "high " : "low ";
    w += p.width == View_Width_Kind::Narrow ? "narrow" : p.width == View_Width_Kind::Normal ? "normal" : "wide";
    return w;
}

std::string sense_body(const Field_State& s, const Field_Player& p)
{
    const Command_Counters& c = p.counters;
    std::string out = "(sense_body ";
    append_number(out, s.time);
    out += " (view_mode " + view_words(p) + ") (stamina ";
    append_number(out, p.stamina);
    out += ' ';
    append_number(out, p.effort);
    out += ") (speed ";
    // Speed is rounded to 0.01; its direction, taken relative to face(), is truncated towards
    // zero, as is head_angle.
    append_number(out, std::rint(p.vel.length() * 100.0) / 100.0);
    out += ' ';
    append_number(out, std::trunc(normalize_degrees(p.vel.direction() - p.face())));
    out += ") (head_angle ";
    append_number(out, std::trunc(p.neck));
    // The counters go out in this fixed order after the head_angle group is closed.
    const std::pair<const char*, int> counters[] = {
        {"kick", c.kick}, {"dash", c.dash},           {"turn", c.turn},   {"say", c.say},
        {"turn_neck", c.turn_neck}, {"catch", c.catch_}, {"move", c.move}, {"change_view", c.change_view},
    };
    out += ')';
    for (const auto& [name, n] : counters) {
        out += " (";
        out += name;
        out += ' ';
        out += std::to_string(n);
        out += ')';
    }
    out += ')';
    return out;
}

std::string see(const Field_State& s, const Field_Player& p, Field_Random& random)
{
    std::string out;
    out.reserve(1500);
    out += "(see ";
    append_number(out, s.time);
    const double face = p.face();
    const double half = half_view_angle(p.width);
    const bool low = p.quality == View_Quality_Kind::Low;

    // Flags and goals.
    for (const Landmark& l : see_landmarks()) {
        const Field_Vector rel = l.pos - p.pos;
        const double distance = rel.length();
        const double angle = relative_angle(rel.direction() - face);
        const bool in_view = std::fabs(angle) < half;
        if (!in_view && distance > VISIBLE_DISTANCE) {
            continue;
        }
        const double q = quantize_distance(distance, FIXED_STEP);
        out += " ((";
        if (in_view) {
            out += l.name;
        } else {
            // Out of view and within 3 m, only the kind is given: "G" for goals and "F" for flags,
            // chosen by the name's first letter.
            out += l.name[0] == 'g' ? "G" : "F";
        }
        out += ')';
        if (!low) {
            out += ' ';
            append_number(out, q);
        }
        out += ' ';
        append_int(out, std::rint(angle));
        // A random draw happens only for an in-view object at high quality, so the number of draws
        // depends on what is in view.
        if (in_view && !low && !random.chance(fade(q, 20.0))) {
            append_change(out, p, l.pos, {}, distance, q);
        }
        out += ')';
    }

    // The ball.
    {
        const Field_Vector rel = s.ball.pos - p.pos;
        const double distance = rel.length();
        const double angle = relative_angle(rel.direction() - face);
        const bool in_view = std::fabs(angle) < half;
        if (in_view || distance <= VISIBLE_DISTANCE) {
            const double q = quantize_distance(distance, MOVING_STEP);
            out += in_view ? " ((b)" : " ((B)";
            if (!low) {
                out += ' ';
                append_number(out, q);
            }
            out += ' ';
            append_int(out, std::rint(angle));
            if (in_view && !low && !random.chance(fade(q, 20.0))) {
                append_change(out, p, s.ball.pos, s.ball.vel, distance, q);
            }
            out += ')';
        }
    }

    // The players: left 1..11, right 1..11, not oneself.
    for (const Field_Player& o : s.players) {
        // The viewer is recognised by address, so p must be an element of s.players to be left
        // out.
        if (!o.present || &o == &p) {
            continue;
        }
        const Field_Vector rel = o.pos - p.pos;
        const double distance = rel.length();
        const double angle = relative_angle(rel.direction() - face);
        const bool in_view = std::fabs(angle) < half;
        if (!in_view && distance > VISIBLE_DISTANCE) {
            continue;
        }
        const double q = quantize_distance(distance, MOVING_STEP);
        if (!in_view) {
            out += " ((P)";
        } else if (random.chance(fade(q, 40.0))) {
            out += " ((p)";
        } else {
            const bool team_only = random.chance(fade(q, 20.0));
            out += " ((p \"";
            out += s.team_names[o.side == Field_Side::Left ? 0 : 1];
            out += '"';
            if (!team_only) {
                out += ' ';
                out += std::to_string(o.number);
                if (o.goalie) {
                    out += " goalie";
                }
                out += ')';
                if (!low) {
                    out += ' ';
                    append_number(out, q);
                }
                out += ' ';
                append_int(out, std::rint(angle));
                if (!low) {
                    append_change(out, p, o.pos, o.vel, distance, q);
                    out += ' ';
                    // Body and head directions relative to the viewer's face; the head direction
                    // adds the neck angle to the body angle.
                    append_int(out, std::rint(relative_angle(o.body - face)));
                    out += ' ';
                    append_int(out, std::rint(relative_angle(o.body + o.neck - face)));
                }
                out += ')';
                // The full form ends here; the team-only and anonymous forms fall through to the
                // shared distance and direction below.
                continue;
            }
            out += ')';
        }
        if (!low) {
            out += ' ';
            append_number(out, q);
        }
        out += ' ';
        append_int(out, std::rint(angle));
        out += ')';
    }

    append_lines(out, p, low);
    out += ')';
    return out;
}

std::string fullstate(const Field_State& s, const Field_Player& viewer)
{
    // Positions, velocities and body are rounded to three decimals, neck and stamina to whole
    // numbers, and effort and recovery to four decimals.
    const auto r3 = [](double v) { return std::rint(v * 1000.0) / 1000.0; };
    std::string out = "(fullstate ";
    append_number(out, s.time);
    out += " (pmode " + s.mode.word() + ") (vmode " + view_words(viewer) + ") (score ";
    out += std::to_string(s.score[0]) + ' ' + std::to_string(s.score[1]) + ") (ball ";
    for (double v : {s.ball.pos.x, s.ball.pos.y, s.ball.vel.x, s.ball.vel.y}) {
        append_number(out, r3(v));
        out += ' ';
    }
    // Replaces the space after the fourth ball value with the closing parenthesis.
    out.back() = ')';
    for (const Field_Player& p : s.players) {
        if (!p.present) {
            continue;
        }
        out += " (";
        out += side_letter(p.side);
        out += '_';
        out += std::to_string(p.number);
        for (double v : {r3(p.pos.x), r3(p.pos.y), r3(p.vel.x), r3(p.vel.y), r3(p.body), std::rint(p.neck),
                         std::rint(p.stamina), std::rint(p.effort * 10000.0) / 10000.0,
                         std::rint(p.recovery * 10000.0) / 10000.0}) {
            out += ' ';
            append_number(out, v);
        }
        out += ')';
    }
    out += ')';
    return out;
}

std::string referee(int time, const std::string& word)
{
    return "(hear " + std::to_string(time) + " referee " + word + ")";
}

std::string hear_player(int time, const Field_Player& listener, const Field_Player& speaker, const std::string& message)
{
    std::string out = "(hear " + std::to_string(time) + ' ';
    if (&listener == &speaker) {
        out += "self";
    } else {
        // Direction is taken from the listener's body, not his face(), and rounded to whole
        // degrees; a player hearing himself gets "self" instead.
        append_number(out, seen_direction(listener.pos, listener.body, speaker.pos));
    }
    out += " \"" + message + "\")";
    return out;
}

}  // namespace Field_Sensors
