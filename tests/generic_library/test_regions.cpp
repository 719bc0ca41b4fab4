// Tests of the region family: trivial regions and their set operations, straight lines,
// half-planes and the convex polygon built from half-planes (fixed cases, a randomised
// comparison with brute force, and localization-shaped polygons).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "generic_library/d2_basic_region.h"
#include "generic_library/d2_composite_region.h"
#include "generic_library/d2_composite_straight_line_divided_region.h"
#include "generic_library/d2_region.h"
#include "generic_library/d2_straight_line.h"
#include "generic_library/d2_straight_line_divided_region.h"
#include "support/localization_half_planes.h"

using Math_Extention::PI;

namespace {

// Shorthand for a Cartesian vector, used by every test below.
D2_Vector xy(double x, double y) { return D2_Vector(D2_Vector::XY, x, y); }

// ---- trivial regions and set operations

TEST(Region, SingletonsAreSharedAndBehave)
{
    const D2_Region_Ptr& e = D2_Region::empty_region();
    const D2_Region_Ptr& u = D2_Region::universal_region();
    // Repeated calls give the same object, so the empty and universal regions are shared
    // singletons.
    EXPECT_EQ(e.get(), D2_Region::empty_region().get());
    EXPECT_EQ(u.get(), D2_Region::universal_region().get());
    EXPECT_FALSE(e->contains(xy(0, 0)));
    EXPECT_TRUE(u->contains(xy(1e9, -1e9)));
    D2_Region_Ptr copy = e;
    EXPECT_EQ(copy.get(), e.get());
    // The copy and the singleton share one object, so the use count is at least two.
    EXPECT_GE(e.use_count(), 2);
}

TEST(Region, UniversalAndEmptyShortCutsReturnTheOtherRegion)
{
    const D2_Region_Ptr point(new D2_Point(xy(1, 2)));
    const D2_Region_Ptr meet = D2_Region::universal_region()->intersection(point);
    EXPECT_EQ(meet.get(), point.get());
    const D2_Region_Ptr join = D2_Region::empty_region()->union_region(point);
    EXPECT_EQ(join.get(), point.get());

    // The opposite cases give the neutral result: empty intersected with anything holds no point,
    // and universal united with anything holds every point.
    const D2_Region_Ptr none = D2_Region::empty_region()->intersection(point);
    EXPECT_FALSE(none->contains(xy(1, 2)));
    const D2_Region_Ptr all = D2_Region::universal_region()->union_region(point);
    EXPECT_TRUE(all->contains(xy(-5, 5)));
    EXPECT_TRUE(D2_Region::empty_region()->complement()->contains(xy(3, 3)));
    EXPECT_FALSE(D2_Region::universal_region()->complement()->contains(xy(3, 3)));
}

TEST(Region, GenericCompositesEvaluatePointwise)
{
    // Coefficients (1, 0, 0) give the line x = 0, and the positive side is x >= 0. In the same
    // way, (0, 1, 0) gives y >= 0.
    const D2_Region_Ptr right_half(new D2_Straight_Line_Divided_Region(D2_Straight_Line(1, 0, 0), true));
    const D2_Region_Ptr upper_half(new D2_Straight_Line_Divided_Region(D2_Straight_Line(0, 1, 0), true));
    const D2_Region_Ptr both = right_half->intersection(upper_half);
    const D2_Region_Ptr either = right_half->union_region(upper_half);
    const D2_Region_Ptr left = right_half->complement();

    struct Case {
        double x, y;
        bool in_both, in_either, in_left;
    };
    // For example, (1, -1) lies right of x = 0 but below y = 0. So it is in the union and not the
    // intersection, and the complement of the right half does not hold it.
    const Case cases[] = {
        {1, 1, true, true, false},
        {1, -1, false, true, false},
        {-1, 1, false, true, true},
        {-1, -1, false, false, true},
        {0, 0, true, true, false},  // closed half-planes hold their boundary
    };
    for (const Case& c : cases) {
        EXPECT_EQ(both->contains(xy(c.x, c.y)), c.in_both) << c.x << "," << c.y;
        EXPECT_EQ(either->contains(xy(c.x, c.y)), c.in_either) << c.x << "," << c.y;
        EXPECT_EQ(left->contains(xy(c.x, c.y)), c.in_left) << c.x << "," << c.y;
    }
    // A generic composite has no centre or area.
    EXPECT_THROW(both->center(), D2_Region::Cannot_Calculate);
    EXPECT_THROW(both->area(), D2_Region::Cannot_Calculate);

    // The operands of a composite are shared, and a clone sees the same points.
    const D2_Region_Ptr twin = both->clone();
    EXPECT_TRUE(twin->contains(xy(2, 2)));
    EXPECT_FALSE(twin->contains(xy(-2, 2)));
}

TEST(Region, NotCompositeNeedsExactlyOneOperand)
{
    const D2_Region_Ptr p(new D2_Point(xy(0, 0)));
    // A Not composite given two operands holds no point at all: (5, 5) lies outside the point, yet
    // is not contained.
    const D2_Composite_Region bad(D2_Composite_Region::Not_Operation, p, p);
    EXPECT_FALSE(bad.contains(xy(5, 5)));
    const D2_Composite_Region good(D2_Composite_Region::Not_Operation, p);
    EXPECT_TRUE(good.contains(xy(5, 5)));
    EXPECT_FALSE(good.contains(xy(0, 0)));
    // An And composite with no operands holds every point, as an empty conjunction is true.
    const D2_Composite_Region no_operand(D2_Composite_Region::And_Operation, std::vector<D2_Region_Ptr>{});
    EXPECT_TRUE(no_operand.contains(xy(1, 1)));
}

TEST(Region, CentreAndAreaOfTrivialRegions)
{
    const D2_Point point(xy(3, -4));
    EXPECT_EQ(point.center().x(), 3.0);
    EXPECT_EQ(point.center().y(), -4.0);
    EXPECT_EQ(point.area(), 0.0);
    EXPECT_TRUE(point.contains(xy(3, -4)));
    // A point region holds only that exact point; an offset of 1e-12 already falls outside it.
    EXPECT_FALSE(point.contains(xy(3, -4 + 1e-12)));
    EXPECT_EQ(point.point().x(), 3.0);

    EXPECT_THROW(D2_Region::empty_region()->center(), D2_Region::Cannot_Calculate);
    EXPECT_THROW(D2_Region::empty_region()->area(), D2_Region::Cannot_Calculate);
    EXPECT_THROW(D2_Region::universal_region()->center(), D2_Region::Cannot_Calculate);
    EXPECT_THROW(D2_Region::universal_region()->area(), D2_Region::Cannot_Calculate);

    // A straight line has area 0 but no centre, while a half-plane has neither.
    const D2_Straight_Line line(xy(0, 0), Degree(30));
    EXPECT_THROW(line.center(), D2_Region::Cannot_Calculate);
    EXPECT_EQ(line.area(), 0.0);
    const D2_Straight_Line_Divided_Region half(line, true);
    EXPECT_THROW(half.center(), D2_Region::Cannot_Calculate);
    EXPECT_THROW(half.area(), D2_Region::Cannot_Calculate);
}

// ---- straight lines

TEST(StraightLine, FortyFiveDegreeLine)
{
    // The line through (0, 0) and (1, 1) has direction 45 degrees and unit normal (-h, h). So
    // value(p) = h * (p.y - p.x), and (0, 1) gives h, which is not on the line.
    const D2_Straight_Line line(xy(0, 0), xy(1, 1));
    EXPECT_NEAR(line.direction().degree(), 45.0, 1e-12);
    const double h = std::sqrt(2.0) / 2.0;
    EXPECT_NEAR(line.a(), -h, 1e-15);
    EXPECT_NEAR(line.b(), h, 1e-15);
    EXPECT_EQ(line.c(), 0.0);
    const D2_Vector points[] = {xy(0, 1), xy(2, -3), xy(-4, -4), xy(10, 0.5)};
    for (const D2_Vector& p : points) {
        EXPECT_NEAR(line.value(p), h * (-p.x() + p.y()), 1e-14);
    }
    EXPECT_TRUE(line.contains(xy(0, 0)));
    EXPECT_FALSE(line.contains(xy(0, 1)));
}

TEST(StraightLine, ConstructionsAgree)
{
    struct Case {
        D2_Vector point;
        double direction_degree;
    };
    // The 180-degree case checks that directions are normalised into [-PI, PI). The direction
    // comes back as Radian(PI).normalize(), which the bounds below force to the -PI end.
    const Case cases[] = {{xy(0, 0), 0}, {xy(1, 2), 90}, {xy(-3, 5), 135}, {xy(4, -1), -60}, {xy(2, 2), 180}};
    for (const Case& c : cases) {
        const double t = c.direction_degree * PI / 180.0;
        const D2_Straight_Line by_angle(c.point, Degree(c.direction_degree));
        const D2_Straight_Line by_radian(c.point, t);
        const D2_Straight_Line by_points(c.point, c.point + D2_Vector(D2_Vector::Pole, 3.0, t));
        // Scaled coefficients describe the same line and are kept with a unit normal.
        const D2_Straight_Line by_coefficients(5 * by_angle.a(), 5 * by_angle.b(), 5 * by_angle.c());
        for (const D2_Straight_Line* l : {&by_radian, &by_points, &by_coefficients}) {
            EXPECT_NEAR(l->a(), by_angle.a(), 1e-12) << c.direction_degree;
            EXPECT_NEAR(l->b(), by_angle.b(), 1e-12) << c.direction_degree;
            EXPECT_NEAR(l->c(), by_angle.c(), 1e-12) << c.direction_degree;
        }
        EXPECT_NEAR(std::hypot(by_angle.a(), by_angle.b()), 1.0, 1e-15);
        const double expected = Radian(t).normalize().radian();
        EXPECT_NEAR(by_angle.direction().radian(), expected, 1e-12) << c.direction_degree;
        EXPECT_GE(by_angle.direction().radian(), -PI);
        EXPECT_LT(by_angle.direction().radian(), PI);
        // value() is the signed distance: positive on the left of the direction.
        const D2_Vector left = c.point + D2_Vector(D2_Vector::Pole, 2.5, t + PI / 2);
        EXPECT_NEAR(by_angle.value(left), 2.5, 1e-12);
    }
}

TEST(StraightLine, DistanceFootAndSomePoint)
{
    const D2_Straight_Line lines[] = {
        D2_Straight_Line(xy(1, 1), Degree(0)),    D2_Straight_Line(xy(1, 1), Degree(90)),
        D2_Straight_Line(xy(-2, 3), Degree(37)),  D2_Straight_Line(xy(5, -5), Degree(-120)),
        D2_Straight_Line(0.0, 3.0, -6.0),  // y = 2
    };
    const D2_Vector probes[] = {xy(0, 0), xy(4, -7), xy(-10, 10), xy(1, 1)};
    for (const D2_Straight_Line& l : lines) {
        const D2_Vector s = l.some_point();
        EXPECT_NEAR(l.value(s), 0.0, 1e-12);
        for (const D2_Vector& p : probes) {
            const D2_Vector foot = l.perpendicular_foot(p);
            EXPECT_NEAR(l.value(foot), 0.0, 1e-12);
            // The foot is the nearest point of the line: p - foot is along the normal.
            const D2_Vector d = p - foot;
            // The cross product with the normal (a, b) is zero only when p - foot is parallel to
            // the normal, that is, perpendicular to the line.
            EXPECT_NEAR(d.x() * l.b() - d.y() * l.a(), 0.0, 1e-12);
            EXPECT_NEAR(l.distance(p), std::fabs(l.value(p)), 1e-12);
        }
    }
    // some_point picks the axis crossing of the steeper coefficient.
    const D2_Straight_Line flat(0.0, 1.0, -2.0);
    // For 0*x + 1*y - 2 = 0, the y coefficient is the larger one, so the point is taken on the y
    // axis at (0, 2). For x - 3 = 0 it is taken on the x axis at (3, 0).
    EXPECT_EQ(flat.some_point().x(), 0.0);
    EXPECT_EQ(flat.some_point().y(), 2.0);
    const D2_Straight_Line steep(1.0, 0.0, -3.0);
    EXPECT_EQ(steep.some_point().x(), 3.0);
    EXPECT_EQ(steep.some_point().y(), 0.0);
}

TEST(StraightLine, CrossPointsAndParallelLines)
{
    const D2_Straight_Line x_axis(xy(0, 0), Degree(0));
    const D2_Straight_Line diagonal(xy(0, 0), xy(1, 1));
    const D2_Straight_Line vertical(xy(2, 0), Degree(90));
    // y = x meets x = 2 at (2, 2).
    const D2_Vector p = diagonal.cross_point(vertical);
    EXPECT_NEAR(p.x(), 2.0, 1e-12);
    EXPECT_NEAR(p.y(), 2.0, 1e-12);
    EXPECT_TRUE(diagonal.intersects(vertical));

    const D2_Straight_Line shifted(xy(0, 5), Degree(0));
    EXPECT_FALSE(x_axis.intersects(shifted));
    EXPECT_THROW(x_axis.cross_point(shifted), D2_Region::No_Region_Error);
    // Opposite directions are parallel too, and so is a line with itself.
    EXPECT_THROW(x_axis.cross_point(D2_Straight_Line(xy(3, 1), Degree(180))), D2_Region::No_Region_Error);
    EXPECT_THROW(diagonal.cross_point(diagonal), D2_Region::No_Region_Error);
    // The threshold: |det| = sin(angle between the lines).
    EXPECT_THROW(x_axis.cross_point(D2_Straight_Line(xy(0, 1), 5e-16)), D2_Region::No_Region_Error);
    EXPECT_NO_THROW(x_axis.cross_point(D2_Straight_Line(xy(0, 1), 1e-14)));

    const D2_Straight_Line_Divided_Region h1(x_axis, true);
    const D2_Straight_Line_Divided_Region h2(shifted, false);
    const D2_Straight_Line_Divided_Region h3(vertical, false);
    // y >= 0 and y <= 5 overlap as regions, yet intersects() is false and cross_point() throws.
    // For half-planes these ask whether the boundary lines cross.
    EXPECT_FALSE(h1.intersects(h2));
    EXPECT_THROW(h1.cross_point(h2), D2_Region::No_Region_Error);
    EXPECT_TRUE(h1.intersects(h3));
    EXPECT_NEAR(h1.cross_point(h3).x(), 2.0, 1e-12);
}

// ---- half-planes

TEST(HalfPlane, SideAndClosedness)
{
    const D2_Straight_Line line(xy(0, 0), Degree(0));  // a = 0, b = 1: value = y
    struct Case {
        bool positive, closed;
        double y;
        bool expected;
    };
    // Each row is side, closedness, y, and the expected answer. Points on the line (y = 0) are
    // held only by closed half-planes, whichever side they keep.
    const Case cases[] = {
        {true, true, 1, true},    {true, true, 0, true},    {true, true, -1, false},
        {true, false, 1, true},   {true, false, 0, false},  {true, false, -1, false},
        {false, true, 1, false},  {false, true, 0, true},   {false, true, -1, true},
        {false, false, 1, false}, {false, false, 0, false}, {false, false, -1, true},
    };
    for (const Case& c : cases) {
        const D2_Straight_Line_Divided_Region h(line, c.positive, c.closed);
        EXPECT_EQ(h.contains(xy(7, c.y)), c.expected) << c.positive << c.closed << " y=" << c.y;
    }
    // Side chosen by an inside point; a point on the line selects the negative side.
    EXPECT_TRUE(D2_Straight_Line_Divided_Region(line, xy(0, 3)).positive_side());
    EXPECT_FALSE(D2_Straight_Line_Divided_Region(line, xy(0, -3)).positive_side());
    // A point on the line has value 0, which is not positive, so it selects the negative side.
    EXPECT_FALSE(D2_Straight_Line_Divided_Region(line, xy(4, 0)).positive_side());
}

// ---- convex polygon

using Polygon = D2_Composite_Straight_Line_Divided_Region;

// x >= 0, y >= 0, x + y <= 1.
Polygon unit_triangle()
{
    Polygon p;
    // Each call takes a point on the boundary, a direction or a second boundary point, and a point
    // on the side to keep. Here the point (1, 0.5) keeps x >= 0.
    p.add_constructor(xy(0, 0), Degree(90), xy(1, 0.5));
    p.add_constructor(xy(0, 0), Degree(0), xy(0.5, 1));
    p.add_constructor(xy(1, 0), xy(0, 1), xy(0, 0));
    return p;
}

// A vertex list equal to another up to the starting vertex.
void expect_same_vertices(const std::vector<D2_Vector>& actual, const std::vector<D2_Vector>& expected)
{
    // The sizes must match and each expected vertex must lie within 1e-12 of some actual one. The
    // starting vertex and the order are ignored.
    ASSERT_EQ(actual.size(), expected.size());
    for (const D2_Vector& e : expected) {
        const bool found = std::any_of(actual.begin(), actual.end(), [&](const D2_Vector& a) { return a.distance(e) < 1e-12; });
        EXPECT_TRUE(found) << "missing vertex " << e;
    }
}

TEST(Polygon, TriangleFromThreeHalfPlanes)
{
    Polygon p;
    EXPECT_FALSE(p.has_region());
    EXPECT_TRUE(p.vertices().empty());
    // With no constraint, the polygon has no vertices, holds every point, and has neither centre
    // nor area.
    EXPECT_TRUE(p.contains(xy(100, -100)));  // no constraint yet: the whole plane
    EXPECT_THROW(p.center(), D2_Region::Cannot_Calculate);
    EXPECT_THROW(p.area(), D2_Region::Cannot_Calculate);

    p.add_constructor(xy(0, 0), Degree(90), xy(1, 0.5));
    p.add_constructor(xy(0, 0), Degree(0), xy(0.5, 1));
    // Two half-planes make an unbounded wedge. There is still no region or vertex, but contains()
    // already applies both constraints.
    EXPECT_FALSE(p.has_region());
    EXPECT_TRUE(p.vertices().empty());
    EXPECT_TRUE(p.contains(xy(100, 100)));
    EXPECT_FALSE(p.contains(xy(-1, 100)));
    p.add_constructor(xy(1, 0), xy(0, 1), xy(0, 0));

    ASSERT_TRUE(p.has_region());
    EXPECT_FALSE(p.empty());
    expect_same_vertices(p.vertices(), {xy(0, 0), xy(1, 0), xy(0, 1)});
    EXPECT_NEAR(p.area(), 0.5, 1e-12);
    EXPECT_NEAR(p.center().x(), 1.0 / 3.0, 1e-12);
    // The centre (1/3, 1/3) here is both the vertex mean and the area centroid;
    // CuttingKeepsInsideVerticesAndAddsTwoCrossPoints tells the two apart.
    EXPECT_NEAR(p.center().y(), 1.0 / 3.0, 1e-12);
    EXPECT_EQ(p.constraints().size(), 3u);

    struct Case {
        double x, y;
        bool inside;
    };
    const Case cases[] = {{0.2, 0.2, true}, {0, 0, true}, {0.5, 0.5, true}, {0.6, 0.6, false}, {-0.01, 0.5, false}, {0.5, -0.01, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(p.contains(xy(c.x, c.y)), c.inside) << c.x << "," << c.y;
    }

    // Every vertex lies on the two lines that meet there.
    for (const Polygon::Cross_Point& cp : p.cross_points()) {
        EXPECT_NEAR(cp.line_1.value(cp.point), 0.0, 1e-12);
        EXPECT_NEAR(cp.line_2.value(cp.point), 0.0, 1e-12);
    }
}

TEST(Polygon, RedundantHalfPlaneChangesNothing)
{
    Polygon p = unit_triangle();
    const std::vector<D2_Vector> before = p.vertices();
    p.add_constructor(xy(-1, 0), Degree(90), xy(0, 0));  // x >= -1
    EXPECT_TRUE(p.has_region());
    // The redundant half-plane is not stored, so there are still three constraints and the
    // vertices stay bit for bit the same.
    EXPECT_EQ(p.constraints().size(), 3u);
    const std::vector<D2_Vector> after = p.vertices();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].x(), before[i].x());
        EXPECT_EQ(after[i].y(), before[i].y());
    }
    // A half-plane through a vertex that keeps the whole triangle is redundant as well.
    p.add_constructor(xy(0, 0), Degree(135), xy(1, 0));  // x + y >= 0
    EXPECT_EQ(p.constraints().size(), 3u);
    EXPECT_NEAR(p.area(), 0.5, 1e-12);
}

TEST(Polygon, HalfPlaneWithNoVertexInsideEmptiesIt)
{
    Polygon p = unit_triangle();
    // Every vertex has x < 2, so the cut leaves nothing. The polygon becomes empty and its
    // constraints and vertices are cleared.
    p.add_constructor(xy(2, 0), Degree(90), xy(3, 0));  // x >= 2
    EXPECT_FALSE(p.has_region());
    EXPECT_TRUE(p.empty());
    EXPECT_TRUE(p.vertices().empty());
    EXPECT_TRUE(p.constraints().empty());
    // The emptied polygon holds no point at all, not even those its cleared constraints held.
    EXPECT_FALSE(p.contains(xy(0.2, 0.2)));
    EXPECT_FALSE(p.contains(xy(2.5, 0)));
    EXPECT_THROW(p.center(), D2_Region::Cannot_Calculate);
    EXPECT_THROW(p.area(), D2_Region::Cannot_Calculate);
    // It stays empty.
    p.add_constructor(xy(0, 0), Degree(90), xy(1, 0));
    EXPECT_FALSE(p.has_region());
    EXPECT_FALSE(p.contains(xy(0.2, 0.2)));
    // A clone is empty too.
    EXPECT_FALSE(p.clone()->contains(xy(0.2, 0.2)));
}

TEST(Polygon, CuttingKeepsInsideVerticesAndAddsTwoCrossPoints)
{
    Polygon p;
    p.add_constructor(xy(0, 0), Degree(0), xy(0.5, 1));   // y >= 0
    p.add_constructor(xy(1, 0), Degree(90), xy(0, 0));    // x <= 1
    p.add_constructor(xy(0, 1), Degree(0), xy(0.5, 0));   // y <= 1
    // Three sides of the unit square still leave an open strip, so there is no region until the
    // fourth side closes it.
    EXPECT_FALSE(p.has_region());
    p.add_constructor(xy(0, 0), Degree(90), xy(0.5, 0));  // x >= 0
    ASSERT_TRUE(p.has_region());
    EXPECT_NEAR(p.area(), 1.0, 1e-12);
    // This cut removes the corner (1, 1) and adds the cross points (1, 0.5) and (0.5, 1). The
    // corner removed is a triangle with legs 0.5, so the area is 1 - 0.125 = 0.875.
    p.add_constructor(xy(1.5, 0), xy(0, 1.5), xy(0, 0));  // x + y <= 1.5
    ASSERT_TRUE(p.has_region());
    expect_same_vertices(p.vertices(), {xy(0, 0), xy(1, 0), xy(1, 0.5), xy(0.5, 1), xy(0, 1)});
    EXPECT_NEAR(p.area(), 0.875, 1e-12);
    // center() is the mean of the vertices, (0 + 1 + 1 + 0.5 + 0) / 5 = 0.5; the area centroid
    // would be about 0.452.
    EXPECT_NEAR(p.center().x(), 2.5 / 5.0, 1e-12);
    // The four square sides plus the cut give five stored constraints.
    EXPECT_EQ(p.constraints().size(), 5u);
    EXPECT_FALSE(p.contains(xy(0.9, 0.9)));
    EXPECT_TRUE(p.contains(xy(0.9, 0.55)));
}

TEST(Polygon, UnboundedHalfPlanesNeverThrowAndWaitForClosure)
{
    Polygon p;
    // Parallel boundaries and an unbounded corner: no region yet, no exception.
    EXPECT_NO_THROW(p.add_constructor(xy(0, 0), Degree(90), xy(1, 0)));  // x >= 0
    // Boundaries parallel to an earlier one must not throw, even though their cross point does not
    // exist.
    EXPECT_NO_THROW(p.add_constructor(xy(1, 0), Degree(90), xy(2, 0)));  // x >= 1
    EXPECT_NO_THROW(p.add_constructor(xy(0, 0), Degree(0), xy(0, 1)));   // y >= 0
    EXPECT_FALSE(p.has_region());
    // An unbounded region is neither a region nor empty. Only has_region() waits for closure.
    EXPECT_FALSE(p.empty());
    EXPECT_TRUE(p.vertices().empty());
    EXPECT_THROW(p.center(), D2_Region::Cannot_Calculate);
    EXPECT_TRUE(p.contains(xy(50, 50)));
    EXPECT_FALSE(p.contains(xy(0.5, 50)));

    p.add_constructor(xy(3, 0), Degree(90), xy(0, 0));  // x <= 3
    EXPECT_FALSE(p.has_region());  // a strip, still open upwards
    p.add_constructor(xy(0, 2), Degree(0), xy(0, 0));   // y <= 2
    ASSERT_TRUE(p.has_region());
    // The first constraint, x >= 0, is redundant behind x >= 1, so the rectangle is [1, 3] x [0,
    // 2] with area 4.
    expect_same_vertices(p.vertices(), {xy(1, 0), xy(3, 0), xy(3, 2), xy(1, 2)});
    EXPECT_NEAR(p.area(), 4.0, 1e-9);
}

TEST(Polygon, ContradictoryHalfPlanesBeforeClosureGiveEmpty)
{
    Polygon p;
    p.add_constructor(xy(0, 0), Degree(90), xy(1, 0));    // x >= 0
    p.add_constructor(xy(-1, 0), Degree(90), xy(-2, 0));  // x <= -1
    // Parallel contradictory constraints are found empty at once, without waiting for a bounded
    // region.
    EXPECT_TRUE(p.empty());
    EXPECT_FALSE(p.has_region());
    EXPECT_FALSE(p.contains(xy(-0.5, 0)));
}

TEST(Polygon, TouchingHalfPlaneLeavesADegenerateRegion)
{
    // The closed half-plane x >= 1 meets the unit square in its right edge only.
    Polygon p;
    p.add_constructor(xy(0, 0), Degree(0), xy(0.5, 1));
    p.add_constructor(xy(1, 0), Degree(90), xy(0, 0));
    p.add_constructor(xy(0, 1), Degree(0), xy(0.5, 0));
    p.add_constructor(xy(0, 0), Degree(90), xy(0.5, 0));
    p.add_constructor(xy(1, 0), Degree(90), xy(2, 0));
    ASSERT_TRUE(p.has_region());
    // The closed cut x >= 1 touches the square only along its right edge, so the region shrinks to
    // that segment's two ends.
    expect_same_vertices(p.vertices(), {xy(1, 0), xy(1, 1)});
    EXPECT_EQ(p.area(), 0.0);
    EXPECT_NEAR(p.center().x(), 1.0, 1e-12);
    // The centre of the segment is the mean of its two ends, (1, 0.5).
    EXPECT_NEAR(p.center().y(), 0.5, 1e-12);
    // Further cuts of the segment still work.
    p.add_constructor(xy(0, 0.5), Degree(0), xy(0, 1));  // y >= 0.5
    ASSERT_TRUE(p.has_region());
    expect_same_vertices(p.vertices(), {xy(1, 0.5), xy(1, 1)});
    // And the corner alone.
    p.add_constructor(xy(0, 1), Degree(0), xy(0, 2));  // y >= 1
    ASSERT_TRUE(p.has_region());
    // A cut through the upper end leaves a single vertex, with area 0.
    expect_same_vertices(p.vertices(), {xy(1, 1)});
    EXPECT_EQ(p.area(), 0.0);
}

TEST(Polygon, NonFiniteHalfPlaneIsIgnored)
{
    Polygon p = unit_triangle();
    const double nan = std::nan("");
    // A NaN boundary point and an infinite direction are dropped: the triangle keeps its three
    // constraints and its area.
    p.add_constructor(xy(nan, 0), Degree(0), xy(0, 0));
    p.add_constructor(xy(0, 0), Radian(std::numeric_limits<double>::infinity()), xy(0, 0));
    EXPECT_TRUE(p.has_region());
    EXPECT_EQ(p.constraints().size(), 3u);
    EXPECT_NEAR(p.area(), 0.5, 1e-12);
}

TEST(Polygon, OpenHalfPlanesExcludeTheirBoundaryButShareVertices)
{
    Polygon p;
    p.add_constructor(xy(0, 0), Degree(90), xy(1, 0.5), false);
    p.add_constructor(xy(0, 0), Degree(0), xy(0.5, 1), false);
    p.add_constructor(xy(1, 0), xy(0, 1), xy(0, 0), false);
    ASSERT_TRUE(p.has_region());
    // Open half-planes give the same vertices as closed ones, but contains() leaves out their
    // boundary: (0, 0.5) lies on x = 0.
    expect_same_vertices(p.vertices(), {xy(0, 0), xy(1, 0), xy(0, 1)});
    EXPECT_FALSE(p.contains(xy(0, 0.5)));
    EXPECT_TRUE(p.contains(xy(0.1, 0.5)));
}

TEST(Polygon, CloneIsIndependent)
{
    Polygon p = unit_triangle();
    const D2_Region_Ptr copy = p.clone();
    // The cut removes the triangle (0.5, 0), (1, 0), (0.5, 0.5), whose area is 0.125. The clone
    // keeps the full 0.5, so it shares no state with p.
    p.add_constructor(xy(0.5, 0), Degree(90), xy(0, 0));  // x <= 0.5
    EXPECT_NEAR(copy->area(), 0.5, 1e-12);
    EXPECT_NEAR(p.area(), 0.5 - 0.125, 1e-12);
    EXPECT_TRUE(copy->contains(xy(0.7, 0.1)));
    EXPECT_FALSE(p.contains(xy(0.7, 0.1)));
}

// ---- randomised comparison with brute force

double shoelace(const std::vector<D2_Vector>& v)
{
    // The signed area by the shoelace formula: positive for counter-clockwise vertices, zero for a
    // segment or a point.
    double s = 0.0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const D2_Vector& p = v[i];
        const D2_Vector& q = v[(i + 1) % v.size()];
        s += p.x() * q.y() - q.x() * p.y();
    }
    return s / 2.0;
}

// Inside a convex counter-clockwise polygon given by its vertices, with a margin.
bool inside_vertices(const std::vector<D2_Vector>& v, const D2_Vector& p, double margin)
{
    // Walks each edge and measures the signed distance of p to the left of it. Zero-length edges
    // are skipped, so repeated vertices of a degenerate polygon do not divide by zero.
    for (std::size_t i = 0; i < v.size(); ++i) {
        const D2_Vector e = v[(i + 1) % v.size()] - v[i];
        const double len = e.r();
        if (len == 0.0) {
            continue;
        }
        if (e.cross_product(p - v[i]) / len < -margin) {
            return false;
        }
    }
    return true;
}

TEST(PolygonProperty, AgreesWithBruteForce)
{
    // A fixed seed makes every trial reproducible.
    std::mt19937 gen(1234567);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int with_region = 0;
    int emptied = 0;
    for (int trial = 0; trial < 300; ++trial) {
        // A 40 x 40 box keeps every polygon bounded; the other half-planes pass at most 8 m from
        // a reference point, and a few of them exclude it.
        const D2_Vector reference = xy(unit(gen) * 20 - 10, unit(gen) * 20 - 10);
        // The box is -20 <= x <= 20 and -20 <= y <= 20. For example, (1, 0, 20) on the positive
        // side means x + 20 >= 0.
        std::vector<D2_Straight_Line_Divided_Region> planes = {
            {D2_Straight_Line(1, 0, 20), true}, {D2_Straight_Line(1, 0, -20), false},
            {D2_Straight_Line(0, 1, 20), true}, {D2_Straight_Line(0, 1, -20), false}};
        const int count = 1 + static_cast<int>(unit(gen) * 30);
        for (int i = 0; i < count; ++i) {
            const double along = unit(gen) * 8.0;
            const double normal = unit(gen) * 2 * PI;
            const D2_Vector on_line = reference + D2_Vector(D2_Vector::Pole, along, normal);
            // The line passes at distance along from the reference, measured along its normal. Its
            // direction is the normal turned by 90 degrees, so the reference is at most 8 from
            // every boundary.
            const D2_Straight_Line line(on_line, normal + PI / 2);
            const bool exclude = unit(gen) < 0.08;
            // For about 8% of the half-planes, the point kept lies along + 1 beyond the line. That
            // leaves the reference outside and can empty the polygon.
            const D2_Vector inside = exclude ? reference + D2_Vector(D2_Vector::Pole, 2 * along + 1, normal) : reference;
            planes.emplace_back(line, inside, unit(gen) < 0.5);
        }
        // Shuffling puts the box sides anywhere in the order, so the polygon often has to cope
        // with unbounded stages first.
        std::shuffle(planes.begin(), planes.end(), gen);

        Polygon polygon;
        for (const auto& h : planes) {
            polygon.add_constructor(h);
        }

        // Brute-force vertices: every cross point that satisfies all half-planes.
        std::vector<D2_Vector> feasible;
        for (std::size_t i = 0; i < planes.size(); ++i) {
            for (std::size_t j = i + 1; j < planes.size(); ++j) {
                if (!planes[i].intersects(planes[j])) {
                    continue;
                }
                const D2_Vector c = planes[i].cross_point(planes[j]);
                const bool ok = std::all_of(planes.begin(), planes.end(),
                                            [&](const auto& h) { return h.inside_value(c) >= -1e-7; });
                if (ok) {
                    feasible.push_back(c);
                }
            }
        }
        // The polygon has a region exactly when at least one pairwise cross point satisfies every
        // half-plane.
        ASSERT_EQ(polygon.has_region(), !feasible.empty()) << "trial " << trial;
        if (!polygon.has_region()) {
            ++emptied;
            EXPECT_TRUE(polygon.empty());
            continue;
        }
        ++with_region;
        const std::vector<D2_Vector> vertices = polygon.vertices();
        for (const D2_Vector& v : vertices) {
            const bool known = std::any_of(feasible.begin(), feasible.end(), [&](const D2_Vector& f) { return f.distance(v) < 1e-6; });
            EXPECT_TRUE(known) << "trial " << trial << " vertex " << v;
        }
        for (const D2_Vector& f : feasible) {
            const bool known = std::any_of(vertices.begin(), vertices.end(), [&](const D2_Vector& v) { return f.distance(v) < 1e-6; });
            EXPECT_TRUE(known) << "trial " << trial << " corner " << f;
        }

        // Area: the polygon's own rule, the shoelace formula (counter-clockwise: positive) and a
        // grid count agree.
        const double area = polygon.area();
        // The polygon's area must match the shoelace area of its own vertices, and those vertices
        // must come out counter-clockwise.
        EXPECT_NEAR(area, shoelace(vertices), 1e-9 * std::max(1.0, area)) << "trial " << trial;
        EXPECT_GE(shoelace(vertices), -1e-9);

        // Grid membership: the polygon, the half-planes and the vertex list agree.
        const double step = 0.25;
        int grid_inside = 0;
        double perimeter = 0.0;
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            perimeter += vertices[i].distance(vertices[(i + 1) % vertices.size()]);
        }
        // Samples the centres of a 160 x 160 grid of cells 0.25 wide covering the box.
        for (double x = -20 + step / 2; x < 20; x += step) {
            for (double y = -20 + step / 2; y < 20; y += step) {
                const D2_Vector g = xy(x, y);
                double nearest = 1e9;
                bool brute = true;
                for (const auto& h : planes) {
                    nearest = std::min(nearest, std::fabs(h.line().value(g)));
                    brute = brute && h.contains(g);
                }
                // Grid points within 1e-7 of any boundary are skipped, because open and closed
                // half-planes disagree there.
                if (nearest < 1e-7) {
                    continue;  // on a boundary: open and closed differ there
                }
                ASSERT_EQ(polygon.contains(g), brute) << "trial " << trial << " at " << g;
                ASSERT_EQ(inside_vertices(vertices, g, 1e-9), brute) << "trial " << trial << " at " << g;
                grid_inside += brute ? 1 : 0;
            }
        }
        // The counted area may differ from the true one by about one cell width along the
        // perimeter, plus four cells for the corners.
        EXPECT_NEAR(grid_inside * step * step, area, perimeter * step + 4 * step * step) << "trial " << trial;

        // The same half-planes in another order give the same polygon.
        std::shuffle(planes.begin(), planes.end(), gen);
        Polygon again;
        for (const auto& h : planes) {
            again.add_constructor(h);
        }
        // The same half-planes in a new order must give the same area; only the order of insertion
        // has changed.
        ASSERT_TRUE(again.has_region());
        EXPECT_NEAR(again.area(), area, 1e-9 * std::max(1.0, area));
    }
    // The generator must exercise both outcomes.
    EXPECT_GT(with_region, 100);
    EXPECT_GT(emptied, 10);
}

// ---- localization-shaped polygons

TEST(PolygonLocalization, LandmarkWedgesEncloseTheTruePosition)
{
    const D2_Vector truths[] = {xy(0, 0), xy(-30.5, 12.25), xy(47, -28), xy(10, 33)};
    // The seed grows with each case, so every truth and landmark count gets its own observations.
    unsigned seed = 99;
    for (const D2_Vector& truth : truths) {
        for (int landmarks : {1, 2, 5, 20, 50}) {
            const auto observations = geometry_fixture::make_observations(truth, landmarks, seed++);
            Polygon p;
            double last_area = std::numeric_limits<double>::infinity();
            for (const auto& o : observations) {
                geometry_fixture::add_landmark(p, o);
                // The region must exist after every landmark, not only at the end, and must always
                // hold the true position.
                ASSERT_TRUE(p.has_region()) << landmarks << " landmarks at " << truth;
                EXPECT_TRUE(p.contains(truth));
                // Every landmark can only narrow the region.
                EXPECT_LE(p.area(), last_area + 1e-9);
                last_area = p.area();
                EXPECT_TRUE(inside_vertices(p.vertices(), truth, 1e-9));
            }
            // The centre is inside the region and near the truth.
            EXPECT_TRUE(inside_vertices(p.vertices(), p.center(), 1e-9));
            if (landmarks >= 20) {
                // Only with 20 or more landmarks is the region narrow enough to put its centre
                // within 1 of the truth.
                EXPECT_LT(p.center().distance(truth), 1.0) << landmarks << " landmarks at " << truth;
            }
        }
    }
}

TEST(PolygonLocalization, InconsistentLandmarkGivesEmptyRegion)
{
    auto observations = geometry_fixture::make_observations(xy(5, 5), 5, 7);
    // A landmark whose direction is off by 90 degrees has no common position with the others.
    observations[3].direction_min += PI / 2;
    observations[3].direction_max += PI / 2;
    Polygon p;
    for (const auto& o : observations) {
        geometry_fixture::add_landmark(p, o);
    }
    EXPECT_FALSE(p.has_region());
    EXPECT_FALSE(p.contains(xy(5, 5)));
}

}  // namespace
