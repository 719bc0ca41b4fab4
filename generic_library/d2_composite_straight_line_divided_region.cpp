// Convex polygon as an intersection of half-planes, clipped one half-plane at a time.
#include "generic_library/d2_composite_straight_line_divided_region.h"

#include <algorithm>
#include <cassert>
#include <cmath>

D2_Composite_Straight_Line_Divided_Region::D2_Composite_Straight_Line_Divided_Region()
{
    constexpr double s = FRAME_SIZE;
    // Frame edges, inside on the left of a counter-clockwise walk: y >= -s, x <= s, y <= s, x >= -s.
    edges_ = {{0.0, 1.0, s}, {-1.0, 0.0, s}, {0.0, -1.0, s}, {1.0, 0.0, s}};
    polygon_ = {{-s, -s, 0}, {s, -s, 1}, {s, s, 2}, {-s, s, 3}};
}

bool D2_Composite_Straight_Line_Divided_Region::contains(const D2_Vector& point) const
{
    if (empty_) {
        return false;
    }
    for (const D2_Straight_Line_Divided_Region& h : constraints_) {
        if (!h.contains(point)) {
            return false;
        }
    }
    return true;
}

D2_Region_Ptr D2_Composite_Straight_Line_Divided_Region::clone() const
{
    return D2_Region_Ptr(new D2_Composite_Straight_Line_Divided_Region(*this));
}

D2_Vector D2_Composite_Straight_Line_Divided_Region::center() const
{
    if (!has_region_ || polygon_.empty()) {
        throw D2_Region::Cannot_Calculate();
    }
    D2_Vector sum(D2_Vector::XY, 0.0, 0.0);
    for (const Vertex& v : polygon_) {
        sum = sum + D2_Vector(D2_Vector::XY, v.x, v.y);
    }
    return sum / static_cast<double>(polygon_.size());
}

double D2_Composite_Straight_Line_Divided_Region::area() const
{
    if (!has_region_) {
        throw D2_Region::Cannot_Calculate();
    }
    // Trapezoids between each edge and the horizontal through the lowest vertex.
    double low = polygon_.front().y;
    for (const Vertex& v : polygon_) {
        low = std::min(low, v.y);
    }
    double sum = 0.0;
    const std::size_t n = polygon_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vertex& p = polygon_[i];
        const Vertex& q = polygon_[(i + 1) % n];
        sum += (p.x - q.x) * ((p.y - low) + (q.y - low));
    }
    return std::fabs(sum) / 2.0;
}

std::vector<D2_Vector> D2_Composite_Straight_Line_Divided_Region::vertices() const
{
    std::vector<D2_Vector> result;
    if (!has_region_) {
        return result;
    }
    result.reserve(polygon_.size());
    for (const Vertex& v : polygon_) {
        result.emplace_back(D2_Vector::XY, v.x, v.y);
    }
    return result;
}

const D2_Straight_Line& D2_Composite_Straight_Line_Divided_Region::boundary_line(int edge) const
{
    assert(edge >= FRAME_EDGES && edge - FRAME_EDGES < static_cast<int>(constraints_.size()));
    return constraints_[static_cast<std::size_t>(edge - FRAME_EDGES)].line();
}

std::vector<D2_Composite_Straight_Line_Divided_Region::Cross_Point>
D2_Composite_Straight_Line_Divided_Region::cross_points() const
{
    std::vector<Cross_Point> result;
    if (!has_region_) {
        return result;
    }
    const std::size_t n = polygon_.size();
    result.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vertex& v = polygon_[i];
        const Vertex& previous = polygon_[(i + n - 1) % n];
        result.push_back({D2_Vector(D2_Vector::XY, v.x, v.y), boundary_line(previous.out_edge),
                          boundary_line(v.out_edge)});
    }
    return result;
}

void D2_Composite_Straight_Line_Divided_Region::add_constructor(const D2_Vector& point, const Angle& direction,
                                                                const D2_Vector& inside_point, bool closed)
{
    add_constructor(D2_Straight_Line_Divided_Region(D2_Straight_Line(point, direction), inside_point, closed));
}

void D2_Composite_Straight_Line_Divided_Region::add_constructor(const D2_Vector& p1, const D2_Vector& p2,
                                                                const D2_Vector& inside_point, bool closed)
{
    add_constructor(D2_Straight_Line_Divided_Region(D2_Straight_Line(p1, p2), inside_point, closed));
}

void D2_Composite_Straight_Line_Divided_Region::make_empty()
{
    empty_ = true;
    has_region_ = false;
    constraints_.clear();
    edges_.resize(FRAME_EDGES);
    polygon_.clear();
}

void D2_Composite_Straight_Line_Divided_Region::add_constructor(const D2_Straight_Line_Divided_Region& half_plane)
{
    if (empty_) {
        return;
    }
    const D2_Straight_Line& l = half_plane.line();
    if (!std::isfinite(l.a()) || !std::isfinite(l.b()) || !std::isfinite(l.c()) || (l.a() == 0.0 && l.b() == 0.0)) {
        return;
    }
    const double sign = half_plane.positive_side() ? 1.0 : -1.0;
    const Edge_Line line{sign * l.a(), sign * l.b(), sign * l.c()};

    values_.resize(polygon_.size());
    std::size_t inside = 0;
    for (std::size_t i = 0; i < polygon_.size(); ++i) {
        values_[i] = line.value(polygon_[i].x, polygon_[i].y);
        if (values_[i] >= -ON_LINE_EPS) {
            ++inside;
        }
    }

    if (inside == 0) {
        make_empty();
        return;
    }
    if (inside == polygon_.size()) {
        // Redundant for the polygon. Until the polygon is enclosed every half-plane is kept, so
        // that contains() answers for the whole intersection.
        if (!has_region_) {
            constraints_.push_back(half_plane);
            edges_.push_back(line);
        }
        return;
    }
    add_constructor_closed_cut_off(half_plane, line);
}

void D2_Composite_Straight_Line_Divided_Region::add_constructor_closed_cut_off(
    const D2_Straight_Line_Divided_Region& half_plane, const Edge_Line& line)
{
    assert(!polygon_.empty());
    const int new_edge = static_cast<int>(edges_.size());
    constraints_.push_back(half_plane);
    edges_.push_back(line);

    // The crossing of the new line with the edge p -> q (their values have strictly opposite
    // signs). The cross point of the two lines is exact; a near-parallel pair falls back to
    // interpolation along the edge.
    auto crossing = [&](const Vertex& p, double sp, const Vertex& q, double sq, int out_edge) {
        const Edge_Line& e = edges_[static_cast<std::size_t>(p.out_edge)];
        const double det = e.a * line.b - line.a * e.b;
        double x = 0.0;
        double y = 0.0;
        if (std::fabs(det) > 1e-9) {
            x = (e.b * line.c - line.b * e.c) / det;
            y = (line.a * e.c - e.a * line.c) / det;
        } else {
            const double t = sp / (sp - sq);
            x = p.x + t * (q.x - p.x);
            y = p.y + t * (q.y - p.y);
        }
        return Vertex{x, y, out_edge};
    };

    scratch_.clear();
    const std::size_t n = polygon_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vertex& p = polygon_[i];
        const Vertex& q = polygon_[(i + 1) % n];
        const double sp = values_[i];
        const double sq = values_[(i + 1) % n];
        if (sp >= -ON_LINE_EPS) {
            if (sq < -ON_LINE_EPS) {
                if (sp > ON_LINE_EPS) {
                    // Leaves the half-plane inside the edge: keep p, then walk along the new line.
                    scratch_.push_back(p);
                    scratch_.push_back(crossing(p, sp, q, sq, new_edge));
                } else {
                    // p lies on the new line: the boundary turns onto it at p.
                    scratch_.push_back(Vertex{p.x, p.y, new_edge});
                }
            } else {
                scratch_.push_back(p);
            }
        } else if (sq > ON_LINE_EPS) {
            // Enters the half-plane inside the edge: the rest of the edge stays.
            scratch_.push_back(crossing(p, sp, q, sq, p.out_edge));
        }
    }
    // A degenerate polygon (a segment or a point) has edges on the same line and can give the same
    // crossing twice: merge coinciding neighbours, keeping the later one's outgoing edge.
    auto coincide = [](const Vertex& u, const Vertex& v) {
        return std::fabs(u.x - v.x) <= ON_LINE_EPS && std::fabs(u.y - v.y) <= ON_LINE_EPS;
    };
    polygon_.clear();
    for (const Vertex& v : scratch_) {
        if (!polygon_.empty() && coincide(polygon_.back(), v)) {
            polygon_.back().out_edge = v.out_edge;
        } else {
            polygon_.push_back(v);
        }
    }
    if (polygon_.size() > 1 && coincide(polygon_.back(), polygon_.front())) {
        polygon_.pop_back();
    }

    has_region_ = std::none_of(polygon_.begin(), polygon_.end(),
                               [](const Vertex& v) { return v.out_edge < FRAME_EDGES; });
}
