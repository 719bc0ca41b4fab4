// Self-localization from the landmarks and lines of one visual record.
#include "world_model/self_localization.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "generic_library/d2_composite_straight_line_divided_region.h"
#include "soccer_basic_lib/landmarks.h"

namespace {

constexpr double PI = Math_Extention::PI;
const Angle HALF_DEGREE = Degree(0.5);
// Slack of the direction bounds of the self region.
const Angle DIRECTION_SLACK = Degree(1e-6);
// Slack of the distance bounds (metres), and the half-opening of the near-bound chord.
constexpr double DISTANCE_SLACK = 0.01;
const Angle NEAR_CHORD_HALF_OPENING = Degree(2.01);
// Length of the offset that picks the kept side of a direction bound.
constexpr double SIDE_PROBE = 100.0;

D2_Vector pole(double r, const Angle& a) { return D2_Vector(D2_Vector::Pole, r, a.radian()); }

// v turned counter-clockwise by a.
D2_Vector rotate(const D2_Vector& v, const Angle& a)
{
    const double c = a.cos();
    const double s = a.sin();
    return D2_Vector(D2_Vector::XY, v.x() * c - v.y() * s, v.x() * s + v.y() * c);
}

// The interval [lo, hi] (lo <= hi) shifted by whole turns so that its middle lies in [-PI, PI);
// the estimate's value is that middle.
Angle_Estimate interval_estimate(double lo, double hi)
{
    const double middle = (lo + hi) / 2.0;
    const double shift = Math_Extention::wrap_radian(middle) - middle;
    Angle_Estimate e;
    e.known = true;
    e.min = Radian(lo + shift);
    e.max = Radian(hi + shift);
    e.value = Radian(middle + shift);
    return e;
}

Angle_Estimate unknown_direction()
{
    Angle_Estimate e;
    e.known = false;
    e.min = Radian(0.0);
    e.max = Radian(0.0);
    e.value = Radian(0.0);
    return e;
}

Vector_Estimate unknown_vector()
{
    return Vector_Estimate{};
}

}  // namespace

Self_Localization::Self_Localization(const ref_count_ptr<const See_Info>& see, const SServer_Param& param,
                                     const Angle& neck_min, const Angle& neck_max)
    : see_(see), param_(param), neck_min_(neck_min), neck_max_(neck_max)
{
    assert(see_);
}

void Self_Localization::make_landmarks() const
{
    if (landmarks_done_) {
        return;
    }
    landmarks_done_ = true;
    for (const Seen_Landmark& s : see_->landmarks) {
        const Seen_Object& o = s.observation;
        if (!o.has_distance || !o.has_direction) {
            continue;
        }
        Landmark l;
        l.seen = &s;
        l.position = s.position;
        const Angle observed = o.direction.normalize();
        l.direction_min = observed - HALF_DEGREE;
        l.direction_max = observed + HALF_DEGREE;
        const Real_Range d = param_.seen_distance_range(o.distance, false);
        l.distance_min = d.min;
        l.distance_max = d.max;
        (s.identified ? identified_ : unidentified_).push_back(l);
    }
    std::stable_sort(identified_.begin(), identified_.end(), [](const Landmark& a, const Landmark& b) {
        return a.seen->observation.distance < b.seen->observation.distance;
    });
}

const std::vector<Self_Localization::Landmark>& Self_Localization::identified_landmarks() const
{
    make_landmarks();
    return identified_;
}

const std::vector<Self_Localization::Landmark>& Self_Localization::unidentified_landmarks() const
{
    make_landmarks();
    return unidentified_;
}

// The server reports a line by the angle between the line and the line of sight; with the line's
// own direction in the team frame this gives the face direction.
Angle_Estimate Self_Localization::make_face() const
{
    const Seen_Line* line = nullptr;
    for (const Seen_Line& l : see_->lines) {
        if (l.observation.has_direction) {
            line = &l;
            break;
        }
    }
    if (line == nullptr) {
        return unknown_direction();
    }
    const double d = line->observation.direction.degree();
    double face = (d < 0.0) ? -90.0 - d : 90.0 - d;
    switch (line->line_id) {
    case 1:
        face += 90.0;
        break;
    case 2:
        face += 180.0;
        break;
    case 3:
        face += 270.0;
        break;
    default:
        break;
    }
    // A second line in sight means the agent stands outside the field, behind one of the lines, and
    // sees that one from behind, which turns its reading round by half a turn. Usually that is the
    // first line; but an agent behind a touch line that looks along the field sees a goal line
    // first, from inside. The landmarks tell the two cases apart when they can.
    if (see_->lines.size() > 1) {
        if (landmarks_lie_ahead(Degree(face)) <= 0) {
            face += 180.0;
        }
    }
    const Angle value = Degree(face).normalize();
    Angle_Estimate e;
    e.known = true;
    e.value = value;
    e.min = value - HALF_DEGREE;
    e.max = value + HALF_DEGREE;
    return e;
}

// With the face direction f, every landmark seen lies on the ray from the agent at f plus its
// observed direction. Two rays that cross fix the agent where they meet; with the face turned round
// by half a turn the same lines meet at the same point, but both landmarks lie behind the agent.
// Every pair of identified landmarks whose rays cross steeply enough votes; the majority decides.
int Self_Localization::landmarks_lie_ahead(const Angle& face) const
{
    // Rays closer than this to parallel do not vote: the observed directions are only +-0.5 degree.
    const double min_crossing = std::sin(Degree(10.0).radian());
    auto cross = [](const D2_Vector& a, const D2_Vector& b) { return a.x() * b.y() - a.y() * b.x(); };
    std::vector<std::pair<D2_Vector, D2_Vector>> rays;  // landmark position, unit direction towards it
    for (const Seen_Landmark& l : see_->landmarks) {
        if (l.identified && l.observation.has_direction) {
            rays.emplace_back(l.position, pole(1.0, face + l.observation.direction));
        }
    }
    int votes = 0;
    for (std::size_t i = 0; i < rays.size(); ++i) {
        for (std::size_t j = i + 1; j < rays.size(); ++j) {
            const D2_Vector& u1 = rays[i].second;
            const D2_Vector& u2 = rays[j].second;
            const double det = cross(u1, u2);
            if (!(std::fabs(det) > min_crossing)) {
                continue;
            }
            // P1 = X + t1 u1 and P2 = X + t2 u2.
            const D2_Vector between = rays[i].first - rays[j].first;
            const double t1 = cross(between, u2) / det;
            const double t2 = cross(between, u1) / det;
            if (t1 > 0.0 && t2 > 0.0) {
                ++votes;
            } else if (t1 < 0.0 && t2 < 0.0) {
                --votes;
            }
        }
    }
    return votes > 0 ? 1 : votes < 0 ? -1 : 0;
}

const Angle_Estimate& Self_Localization::line_face_direction() const
{
    if (!line_face_) {
        line_face_ = make_face();
    }
    return *line_face_;
}

Angle_Estimate Self_Localization::make_body(const Angle_Estimate& face) const
{
    if (!face.known) {
        return unknown_direction();
    }
    const Angle face_middle = (face.min + face.max) / 2.0;
    const Angle neck_middle = (neck_min_ + neck_max_) / 2.0;
    const Angle value = (face_middle - neck_middle).normalize();
    const double half_width = std::fabs((face.max - face.min).normalize().radian()) / 2.0 +
                              std::fabs((neck_max_ - neck_min_).normalize().radian()) / 2.0;
    Angle_Estimate e;
    e.known = true;
    e.value = value;
    e.min = value - Radian(half_width);
    e.max = value + Radian(half_width);
    return e;
}

// Each identified landmark confines the agent to a wedge behind it: between the two extreme
// directions the observation allows, and between the near and far distance bounds.
Self_Localization::Self_Result Self_Localization::make_self() const
{
    Self_Result r;
    r.face = line_face_direction();
    r.body = make_body(r.face);
    r.coordinate = unknown_vector();
    const std::vector<Landmark>& marks = identified_landmarks();
    if (!r.face.known || marks.empty()) {
        return r;
    }

    D2_Composite_Straight_Line_Divided_Region region;
    for (const Landmark& l : marks) {
        const D2_Vector& p = l.position;
        const Angle theta_1 = l.direction_min + r.face.min;
        const Angle theta_2 = l.direction_max + r.face.max;
        const Angle mid = (theta_1 + theta_2) / 2.0;
        const Angle quarter = Degree(90.0);
        const Angle half = Degree(180.0);
        region.add_constructor(p, theta_2 + DIRECTION_SLACK, p + pole(SIDE_PROBE, mid + quarter));
        region.add_constructor(p, theta_1 - DIRECTION_SLACK, p + pole(SIDE_PROBE, mid - quarter));
        const D2_Vector far = p + pole(l.distance_max + DISTANCE_SLACK, mid + half);
        region.add_constructor(far, mid + quarter, p);
        const double near_r = l.distance_min - DISTANCE_SLACK;
        const D2_Vector near_1 = p + pole(near_r, mid + half + NEAR_CHORD_HALF_OPENING);
        const D2_Vector near_2 = p + pole(near_r, mid + half - NEAR_CHORD_HALF_OPENING);
        region.add_constructor(near_1, near_2, far);
    }
    if (!region.has_region()) {
        return r;
    }

    const std::vector<D2_Vector> vertices = region.vertices();
    r.face = narrow_face(r.face, vertices);
    r.body = make_body(r.face);

    r.coordinate.known = true;
    r.coordinate.region = D2_Region_Ptr(new D2_Composite_Straight_Line_Divided_Region(region));
    r.coordinate.value = region.center();

    // A landmark seen without its name is close by (within the visible distance): take it to be
    // the table's landmark nearest to the estimate and place the agent by it alone.
    const std::vector<Landmark>& close = unidentified_landmarks();
    if (!close.empty()) {
        Landmark l = close.front();
        l.position = nearest_landmark(r.coordinate.value).first;
        r.coordinate.value = landmark_position(l, r.face.value);
    }
    return r;
}

// From every vertex of the region, each landmark's observed direction implies a face direction;
// the agent stands in the region, so its true face lies between the extremes over the vertices.
// Offsets are taken from the middle of the current interval, so the interval may straddle the
// +-180 degree seam.
Angle_Estimate Self_Localization::narrow_face(const Angle_Estimate& face, const std::vector<D2_Vector>& vertices) const
{
    if (vertices.empty()) {
        return face;
    }
    const double centre = ((face.min + face.max) / 2.0).radian();
    double lo = face.min.radian() - centre;
    double hi = face.max.radian() - centre;
    for (const Landmark& l : identified_landmarks()) {
        double l_lo = PI;
        double l_hi = -PI;
        bool usable = true;
        for (const D2_Vector& v : vertices) {
            const D2_Vector to_mark = l.position - v;
            if (!(to_mark.r() > 1e-9)) {  // the landmark itself is a vertex: no direction
                usable = false;
                break;
            }
            const double t = to_mark.theta().radian();
            l_lo = std::min(l_lo, Math_Extention::wrap_radian(t - l.direction_max.radian() - centre));
            l_hi = std::max(l_hi, Math_Extention::wrap_radian(t - l.direction_min.radian() - centre));
        }
        // Directions spread over half a turn or more: the landmark lies in or next to the region.
        if (!usable || !(l_hi - l_lo < PI / 2.0)) {
            continue;
        }
        lo = std::max(lo, l_lo);
        hi = std::min(hi, l_hi);
    }
    if (!(lo <= hi)) {  // cannot happen with consistent bounds; never trade the interval for nothing
        return face;
    }
    return interval_estimate(centre + lo, centre + hi);
}

D2_Vector Self_Localization::landmark_position(const Landmark& l, const Angle& face)
{
    const double distance = (l.distance_min + l.distance_max) / 2.0;
    const Angle direction = (l.direction_min + l.direction_max) / 2.0;
    return l.position + pole(distance, direction + face + Degree(180.0));
}

D2_Vector Self_Localization::single_landmark_position(const Landmark& l) const
{
    return landmark_position(l, face_direction().value);
}

const Vector_Estimate& Self_Localization::self_coordinate() const
{
    if (!self_) {
        self_ = make_self();
    }
    return self_->coordinate;
}

const Angle_Estimate& Self_Localization::face_direction() const
{
    self_coordinate();
    return self_->face;
}

const Angle_Estimate& Self_Localization::body_direction() const
{
    self_coordinate();
    return self_->body;
}

void Self_Localization::set_self_velocity(const Vector_Estimate& v)
{
    self_velocity_ = v;
    ball_.reset();
    players_.reset();
}

Vector_Estimate Self_Localization::absolute_coordinate(const Seen_Object& o) const
{
    const Vector_Estimate& self = self_coordinate();
    const Angle_Estimate& face = face_direction();
    if (!self.known || !face.known || !o.has_distance || !o.has_direction) {
        return unknown_vector();
    }
    return unconstrained_estimate(self.value + pole(o.distance, o.direction.normalize() + face.value));
}

// The server gives the change of distance (radial) and of direction (tangential, per cycle) of the
// object relative to the agent; the agent's own velocity makes it absolute.
Vector_Estimate Self_Localization::absolute_velocity(const Seen_Object& o) const
{
    const Vector_Estimate& self = self_coordinate();
    const Angle_Estimate& face = face_direction();
    if (!self.known || !face.known || !o.has_distance || !o.has_direction || !o.has_distance_change ||
        !o.has_direction_change) {
        return unknown_vector();
    }
    const D2_Vector radial_tangential(D2_Vector::XY, o.distance_change, o.direction_change.radian() * o.distance);
    D2_Vector v = rotate(radial_tangential, o.direction.normalize() + face.value);
    if (self_velocity_.known) {
        v = v + self_velocity_.value;
    }
    return unconstrained_estimate(v);
}

const Self_Localization::Ball_Estimate& Self_Localization::ball() const
{
    if (!ball_) {
        Ball_Estimate b;
        if (!see_->balls.empty()) {
            const Seen_Object& o = see_->balls.front().observation;
            b.coordinate = absolute_coordinate(o);
            if (b.coordinate.known) {
                b.velocity = absolute_velocity(o);
            }
        }
        ball_ = b;
    }
    return *ball_;
}

Self_Localization::Player_Info Self_Localization::make_player(const Seen_Player& p) const
{
    const Seen_Object& o = p.observation;
    Player_Info info;
    info.coordinate = absolute_coordinate(o);
    if (info.coordinate.known) {
        info.coordinate_accuracy = FRESH_ACCURACY;
        info.velocity = absolute_velocity(o);
        if (info.velocity.known) {
            info.velocity_accuracy = FRESH_ACCURACY;
        }
    }
    // Facing directions are given relative to the agent's face.
    const Angle_Estimate& face = face_direction();
    if (face.known && o.has_body_direction) {
        const Angle seen = o.body_direction.normalize();
        info.body_direction = interval_estimate((seen - HALF_DEGREE + face.min).radian(),
                                                (seen + HALF_DEGREE + face.max).radian());
    }
    if (face.known && o.has_head_direction) {
        const Angle seen = o.head_direction.normalize();
        info.neck_direction = interval_estimate((seen - HALF_DEGREE + face.min).radian(),
                                                (seen + HALF_DEGREE + face.max).radian());
    }
    return info;
}

Self_Localization::Players Self_Localization::make_players() const
{
    Players r;
    if (!self_coordinate().known || !face_direction().known) {
        return r;
    }
    for (const Seen_Player& p : see_->players) {
        const bool numbered = p.number_known && 1 <= p.number && p.number <= MAX_PLAYER;
        Player_Info info = make_player(p);
        if (p.side == Our_Side) {
            if (numbered) {
                r.teammates[p.number - 1] = info;
            } else {
                r.unknown_teammates.push_back(info);
            }
        } else if (p.side == Opponent_Side) {
            if (numbered) {
                r.opponents[p.number - 1] = info;
            } else {
                r.unknown_opponents.push_back(info);
            }
        } else {
            r.unknown_players.push_back(info);
        }
    }
    return r;
}

const Self_Localization::Player_List& Self_Localization::teammates() const
{
    if (!players_) {
        players_ = make_players();
    }
    return players_->teammates;
}

const Self_Localization::Player_List& Self_Localization::opponents() const
{
    teammates();
    return players_->opponents;
}

const Self_Localization::Unknown_Player_List& Self_Localization::unknown_teammates() const
{
    teammates();
    return players_->unknown_teammates;
}

const Self_Localization::Unknown_Player_List& Self_Localization::unknown_opponents() const
{
    teammates();
    return players_->unknown_opponents;
}

const Self_Localization::Unknown_Player_List& Self_Localization::unknown_players() const
{
    teammates();
    return players_->unknown_players;
}

int Self_Localization::our_goalie_number() const
{
    for (const Seen_Player& p : see_->players) {
        if (p.goalie && p.number_known && p.side == Our_Side) {
            return p.number;
        }
    }
    return -1;
}

int Self_Localization::opponent_goalie_number() const
{
    for (const Seen_Player& p : see_->players) {
        if (p.goalie && p.number_known && p.side == Opponent_Side) {
            return p.number;
        }
    }
    return -1;
}
