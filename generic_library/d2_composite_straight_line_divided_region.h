// D2_Composite_Straight_Line_Divided_Region: a convex polygon built incrementally as the
// intersection of half-planes; each new half-plane clips the current vertex list.
#pragma once

#include <vector>

#include "generic_library/angle.h"
#include "generic_library/d2_region.h"
#include "generic_library/d2_straight_line.h"
#include "generic_library/d2_straight_line_divided_region.h"
#include "generic_library/d2_vector.h"

// A new polygon is the whole plane. Adding half-planes narrows it; has_region() becomes true as
// soon as the half-planes enclose a bounded, non-empty polygon, and stays true until a half-plane
// leaves no vertex inside, which makes the region empty for good (later half-planes are ignored).
//
// While the half-planes do not yet enclose a bounded polygon, the vertex list is kept clipped to a
// square frame of half-width FRAME_SIZE; the frame never shows in the results. Regions reaching
// beyond the frame therefore never count as enclosed.
class D2_Composite_Straight_Line_Divided_Region : public D2_Region_Entity {
public:
    // Half-width of the working frame (metres).
    static constexpr double FRAME_SIZE = 1e6;
    // Signed distance under which a vertex counts as lying on a new boundary line.
    static constexpr double ON_LINE_EPS = 1e-9;

    // A polygon vertex with the two boundary lines that meet there (line_1 ends at the vertex,
    // line_2 starts there, counter-clockwise).
    struct Cross_Point {
        D2_Vector point;
        D2_Straight_Line line_1;
        D2_Straight_Line line_2;
    };

    D2_Composite_Straight_Line_Divided_Region();
    D2_Composite_Straight_Line_Divided_Region(const D2_Composite_Straight_Line_Divided_Region&) = default;
    D2_Composite_Straight_Line_Divided_Region& operator=(const D2_Composite_Straight_Line_Divided_Region&) = default;
    ~D2_Composite_Straight_Line_Divided_Region() override = default;

    // True while the half-planes enclose a bounded, non-empty polygon.
    bool has_region() const { return has_region_; }
    // True once a half-plane has left no vertex inside.
    bool empty() const { return empty_; }

    // Every recorded half-plane contains the point (false once the region is empty).
    bool contains(const D2_Vector& point) const override;
    D2_Region_Ptr clone() const override;
    // Mean of the vertices; throws D2_Region::Cannot_Calculate without a region.
    D2_Vector center() const override;
    // Polygon area; throws D2_Region::Cannot_Calculate without a region.
    double area() const override;

    // Counter-clockwise vertex list; empty without a region.
    std::vector<D2_Vector> vertices() const;
    std::vector<Cross_Point> cross_points() const;
    // The half-planes that shaped the polygon (redundant ones are not recorded once it exists).
    const std::vector<D2_Straight_Line_Divided_Region>& constraints() const { return constraints_; }

    // Adds the half-plane. A half-plane with a non-finite line carries no information and is ignored.
    void add_constructor(const D2_Straight_Line_Divided_Region& half_plane);
    // The half-plane bounded by the line through point with the given direction, on the side of
    // inside_point.
    void add_constructor(const D2_Vector& point, const Angle& direction, const D2_Vector& inside_point,
                         bool closed = true);
    // The half-plane bounded by the line through p1 and p2, on the side of inside_point.
    void add_constructor(const D2_Vector& p1, const D2_Vector& p2, const D2_Vector& inside_point, bool closed = true);

private:
    // Boundary line oriented so that inside points have a non-negative value.
    struct Edge_Line {
        double a;
        double b;
        double c;
        double value(double x, double y) const { return a * x + b * y + c; }
    };
    // A vertex of the working polygon; the edge towards the next vertex lies on edges_[out_edge].
    struct Vertex {
        double x;
        double y;
        int out_edge;
    };
    static constexpr int FRAME_EDGES = 4;

    void add_constructor_closed_cut_off(const D2_Straight_Line_Divided_Region& half_plane, const Edge_Line& line);
    void make_empty();
    const D2_Straight_Line& boundary_line(int edge) const;

    bool has_region_ = false;
    bool empty_ = false;
    std::vector<D2_Straight_Line_Divided_Region> constraints_;
    // Edge lines: the frame first, then one per entry of constraints_.
    std::vector<Edge_Line> edges_;
    // Working polygon, counter-clockwise; holds frame vertices until the region is enclosed.
    std::vector<Vertex> polygon_;
    std::vector<double> values_;
    std::vector<Vertex> scratch_;
};
