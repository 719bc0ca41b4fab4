// Self-localization on hand-made visual records with known answers: the face from the lines, the
// body from face and neck, the self region and its point, the narrowing of the face across the
// +-180 degree seam, the close unnamed landmark, the ball and players, lazy results, and a record
// seen from the right against the same record seen from the left.
#include "world_model/self_localization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "generic_library/d2_composite_straight_line_divided_region.h"
#include "soccer_basic_lib/see_parser.h"
#include "soccer_basic_lib/sserver_param.h"

namespace {

constexpr double DEG = Math_Extention::PI / 180.0;

double wrap_degrees(double a)
{
    return Math_Extention::wrap_radian(a * DEG) / DEG;
}

double deg(const Angle& a)
{
    return a.radian() / DEG;
}

// The reading of one line as the face direction (degrees) follows from it: identifier 0..3 and the
// observed direction. Inverse of the rule the localization applies, found by trying every reading.
Seen_Line line_for_face(double face)
{
    Seen_Line best;
    double best_error = 1e9;
    for (int id = 0; id < 4; ++id) {
        for (int d = -90; d <= 90; ++d) {
            const double f = (d < 0 ? -90.0 - d : 90.0 - d) + 90.0 * id;
            const double error = std::fabs(wrap_degrees(f - face));
            if (error < best_error) {
                best_error = error;
                best.line_id = id;
                best.observation.has_direction = true;
                best.observation.direction = Degree(d);
            }
        }
    }
    return best;
}

Seen_Line line(int id, double direction)
{
    Seen_Line l;
    l.line_id = id;
    l.observation.has_direction = true;
    l.observation.direction = Degree(direction);
    return l;
}

// An agent at a known position with a known face direction, and what it sees as the server reports
// it: directions in whole degrees relative to the face, distances to landmarks on the server's
// logarithmic scale in steps of 0.01, then to a tenth of a metre.
struct Scene {
    D2_Vector position;
    double face;  // degrees
    See_Info see;

    Scene(double x, double y, double face_degrees) : position(D2_Vector::XY, x, y), face(face_degrees)
    {
        see.lines.push_back(line_for_face(face));
    }

    static double reported_distance(double t, double q)
    {
        return std::rint(std::exp(std::rint(std::log(t + 1e-10) / q) * q) * 10.0) / 10.0;
    }

    Seen_Object observe(const D2_Vector& p, double q = 0.01) const
    {
        const D2_Vector rel = p - position;
        Seen_Object o;
        o.has_distance = o.has_direction = true;
        o.distance = reported_distance(rel.r(), q);
        o.direction = Degree(std::rint(wrap_degrees(deg(rel.theta()) - face)));
        return o;
    }

    Scene& flag(double x, double y)
    {
        Seen_Landmark l;
        l.is_flag = l.identified = true;
        l.position = D2_Vector(D2_Vector::XY, x, y);
        l.observation = observe(l.position);
        see.landmarks.push_back(l);
        return *this;
    }

    // A landmark so close that the server leaves out its name.
    Scene& unnamed_flag(double x, double y)
    {
        Seen_Landmark l;
        l.is_flag = true;
        l.observation = observe(D2_Vector(D2_Vector::XY, x, y));
        l.observation.in_view = false;
        see.landmarks.push_back(l);
        return *this;
    }

    ref_count_ptr<const See_Info> record() const { return ref_count_ptr<const See_Info>(new See_Info(see)); }
};

const SServer_Param& param()
{
    static const SServer_Param p;
    return p;
}

// Neck straight ahead, as the body sensor reports it.
Self_Localization localize(const ref_count_ptr<const See_Info>& see, double neck_degrees = 0.0)
{
    return Self_Localization(see, param(), Degree(neck_degrees - 0.5), Degree(neck_degrees + 0.5));
}

// The direction lies in [min, max] (whole turns aside).
bool interval_holds(const Angle_Estimate& e, double direction_degrees)
{
    double offset = wrap_degrees(direction_degrees - deg(e.min));
    if (offset < 0.0) {
        offset += 360.0;
    }
    return offset <= deg(e.max) - deg(e.min) + 1e-9;
}

// ---- Face and body ------------------------------------------------------------------------------

TEST(SelfLocalizationFace, FromTheFirstLine)
{
    struct Case {
        std::vector<Seen_Line> lines;
        double face;
    };
    const Case cases[] = {
        {{line(0, 30)}, 60},
        {{line(0, -30)}, -60},
        {{line(0, 0)}, 90},
        {{line(1, 30)}, 150},
        {{line(2, 30)}, -120},
        {{line(3, 30)}, -30},
        {{line(2, -89)}, 179},
        {{line(2, 90)}, -180},  // 180 lies outside [-180, 180)
        // Two lines (the agent outside the field), nothing else to go by: half a turn more.
        {{line(0, 30), line(1, 10)}, -120},
        {{line(3, -20), line(0, 5)}, 20},
    };
    for (const Case& c : cases) {
        See_Info see;
        see.lines = c.lines;
        const Self_Localization loc = localize(ref_count_ptr<const See_Info>(new See_Info(see)));
        const Angle_Estimate& face = loc.face_direction();
        SCOPED_TRACE(c.face);
        ASSERT_TRUE(face.known);
        EXPECT_NEAR(deg(face.value), c.face, 1e-9);
        EXPECT_NEAR(deg(face.min), c.face - 0.5, 1e-9);
        EXPECT_NEAR(deg(face.max), c.face + 0.5, 1e-9);
        EXPECT_EQ(deg(loc.line_face_direction().value), deg(face.value));  // nothing to narrow it by
    }
}

// Outside the field, behind the touch line at y = -34, the agent sees two lines. The one it stands
// behind reads half a turn round; when that is the first line the rule of the half turn holds, but
// looking along the field it sees the goal line first, from inside. The landmarks tell which.
TEST(SelfLocalizationFace, TwoLinesFromOutsideTheFieldAreToldApartByTheLandmarks)
{
    struct Case {
        std::vector<Seen_Line> lines;
        double face;  // the truth; the lines alone would say face + 180
    };
    const Case cases[] = {
        {{line(3, 61), line(1, 61)}, 119},    // looking across: the touch line behind comes first
        {{line(2, -51), line(3, 39)}, 141},   // looking along: the goal line first, seen from inside
        {{line(0, 39), line(3, -51)}, 51},
    };
    for (const Case& c : cases) {
        Scene s(-3.0, -37.0, c.face);
        s.see.lines = c.lines;
        s.flag(-52.5, -34.0).flag(-36.0, -20.16).flag(-52.5, 0.0).flag(0.0, -34.0).flag(52.5, -34.0);
        const Self_Localization loc = localize(s.record());
        SCOPED_TRACE(c.face);
        EXPECT_NEAR(deg(loc.line_face_direction().value), c.face, 1e-9);
        ASSERT_TRUE(loc.self_coordinate().known);
        EXPECT_TRUE(loc.self_coordinate().region->contains(s.position));
    }
}

TEST(SelfLocalizationFace, BodyIsTheFaceLessTheNeck)
{
    struct Case {
        Seen_Line line;
        double neck_min, neck_max;
        double body, half_width;
    };
    const Case cases[] = {
        {line(0, 30), 19.5, 20.5, 40, 1.0},
        {line(0, 30), -90.5, -89.5, 150, 1.0},
        {line(0, 30), -1.0, 3.0, 59, 2.5},
        {line(2, -89), -10.5, -9.5, -171, 1.0},  // 179 + 10 crosses the seam
        {line(2, 90), 0.0, 0.0, -180, 0.5},
    };
    for (const Case& c : cases) {
        See_Info see;
        see.lines = {c.line};
        const Self_Localization loc(ref_count_ptr<const See_Info>(new See_Info(see)), param(), Degree(c.neck_min),
                                    Degree(c.neck_max));
        const Angle_Estimate& body = loc.body_direction();
        SCOPED_TRACE(c.body);
        ASSERT_TRUE(body.known);
        EXPECT_NEAR(deg(body.value), c.body, 1e-9);
        EXPECT_NEAR(deg(body.min), c.body - c.half_width, 1e-9);
        EXPECT_NEAR(deg(body.max), c.body + c.half_width, 1e-9);
    }
}

TEST(SelfLocalizationFace, WithoutALineNothingIsKnown)
{
    Scene s(10.0, 5.0, 60.0);
    s.flag(0.0, 34.0).flag(10.0, 39.0).flag(36.0, 20.16);
    Seen_Ball b;
    b.observation = s.observe(D2_Vector(D2_Vector::XY, 15.0, 10.0), 0.1);
    s.see.balls.push_back(b);
    Seen_Player p;
    p.side = Our_Side;
    p.number = 4;
    p.number_known = true;
    p.observation = s.observe(D2_Vector(D2_Vector::XY, 12.0, 12.0), 0.1);
    s.see.players.push_back(p);
    s.see.lines.clear();

    const Self_Localization loc = localize(s.record());
    EXPECT_EQ(loc.identified_landmarks().size(), 3u);
    for (const Angle_Estimate* e : {&loc.face_direction(), &loc.body_direction(), &loc.line_face_direction()}) {
        EXPECT_FALSE(e->known);
        EXPECT_EQ(e->value.radian(), 0.0);
        EXPECT_EQ(e->min.radian(), 0.0);
        EXPECT_EQ(e->max.radian(), 0.0);
    }
    EXPECT_FALSE(loc.self_coordinate().known);
    EXPECT_EQ(loc.self_coordinate().region, D2_Region::empty_region());
    EXPECT_FALSE(loc.ball().coordinate.known);
    EXPECT_FALSE(loc.ball().velocity.known);
    EXPECT_FALSE(loc.teammates()[3].coordinate.known);
    EXPECT_FALSE(loc.teammates()[3].body_direction.known);
}

// ---- Self region ----------------------------------------------------------------------------------

struct Region_Case {
    const char* name;
    double x, y, face;
    std::vector<std::pair<double, double>> flags;
};

class SelfLocalizationRegion : public testing::TestWithParam<Region_Case> {};

// The region holds the truth, the narrowed face interval holds the true face and lies inside the
// line's interval (also when either straddles the +-180 degree seam), the body interval holds the
// true body, and the point lies close to the truth.
TEST_P(SelfLocalizationRegion, HoldsTheTruth)
{
    const Region_Case& c = GetParam();
    Scene s(c.x, c.y, c.face);
    for (const auto& [x, y] : c.flags) {
        s.flag(x, y);
    }
    const double neck = 30.0;
    const Self_Localization loc = localize(s.record(), neck);
    const Vector_Estimate& self = loc.self_coordinate();
    ASSERT_TRUE(self.known);
    EXPECT_TRUE(self.region->contains(s.position));
    EXPECT_LT((self.value - s.position).r(), 0.5);

    const Angle_Estimate& line_face = loc.line_face_direction();
    const Angle_Estimate& face = loc.face_direction();
    ASSERT_TRUE(face.known);
    EXPECT_TRUE(interval_holds(line_face, c.face));
    EXPECT_TRUE(interval_holds(face, c.face)) << deg(face.min) << ' ' << deg(face.max);
    EXPECT_GE(deg(face.value), -180.0);
    EXPECT_LT(deg(face.value), 180.0);
    EXPECT_NEAR(deg(face.value), (deg(face.min) + deg(face.max)) / 2.0, 1e-9);
    // Never wider than the line's interval and inside it.
    double from_line_min = wrap_degrees(deg(face.min) - deg(line_face.min));
    EXPECT_GE(from_line_min, -1e-9);
    EXPECT_LE(from_line_min + deg(face.max) - deg(face.min), deg(line_face.max) - deg(line_face.min) + 1e-9);

    EXPECT_TRUE(interval_holds(loc.body_direction(), c.face - neck));
    EXPECT_NEAR(deg(loc.body_direction().max) - deg(loc.body_direction().min), deg(face.max) - deg(face.min) + 1.0,
                1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, SelfLocalizationRegion,
    testing::Values(
        Region_Case{"MidfieldLookingAtTheTouchLine", 10.0, 5.0, 60.3, {{0, 39}, {10, 39}, {20, 39}, {36, 20.16}, {0, 34}}},
        Region_Case{"NearTheCorner", 45.0, -30.0, -20.0, {{52.5, -34}, {57.5, -30}, {57.5, -20}, {52.5, -7.01}}},
        // Faces just either side of the seam: the line's interval straddles it.
        Region_Case{"SeamFromAbove", -30.0, 9.9, 179.7, {{-52.5, 0}, {-57.5, 10}, {-36, 0}, {-57.5, -10}, {-52.5, 7.01}}},
        Region_Case{"SeamFromBelow", -30.0, -10.0, -179.6, {{-52.5, 0}, {-57.5, -10}, {-36, 0}, {-57.5, 0}, {-52.5, -7.01}}},
        Region_Case{"OnTheSeam", -20.0, 0.0, -179.98, {{-52.5, 0}, {-57.5, 10}, {-36, 20.16}, {-57.5, -20}}}),
    [](const testing::TestParamInfo<Region_Case>& info) { return std::string(info.param.name); });

double region_area(const Self_Localization& loc)
{
    return loc.self_coordinate().region->area();
}

// One far landmark leaves a thin wedge between its direction bounds, cut by its distance bounds;
// a second one at right angles leaves a small patch.
TEST(SelfLocalizationRegionShape, OneFarLandmarkGivesAWedgeTwoAtRightAnglesAPatch)
{
    Scene one(0.0, 0.0, 0.2);
    one.flag(50.0, 0.0);
    const Self_Localization wedge = localize(one.record());
    ASSERT_TRUE(wedge.self_coordinate().known);
    const auto* polygon =
        dynamic_cast<const D2_Composite_Straight_Line_Divided_Region*>(wedge.self_coordinate().region.get());
    ASSERT_NE(polygon, nullptr);
    const Self_Localization::Landmark& l = wedge.identified_landmarks().front();
    double widest = 0.0;
    for (const D2_Vector& v : polygon->vertices()) {
        const double r = (v - l.position).r();
        // The near bound is a chord whose ends lie 2.01 degrees either side, 0.01 m inside d_min.
        EXPECT_GE(r, (l.distance_min - 0.01) * std::cos(2.01 * DEG) - 1e-9);
        EXPECT_LE(r, l.distance_max + 0.02);
        widest = std::max(widest, std::fabs(v.y()));
    }
    // Two degrees of direction at 50 m: about 1.7 m across, far more than the depth.
    EXPECT_GT(widest, 0.7);
    EXPECT_LT(widest, 1.0);

    Scene two = one;
    two.flag(0.0, 34.0);
    const Self_Localization patch = localize(two.record());
    ASSERT_TRUE(patch.self_coordinate().known);
    EXPECT_TRUE(patch.self_coordinate().region->contains(two.position));
    EXPECT_LT(region_area(patch), region_area(wedge) / 2.0);
}

TEST(SelfLocalizationRegionShape, InconsistentLandmarksLeaveNoRegion)
{
    // Both seen 10 m straight ahead while the line says the face is 0: the agent would be at
    // (-10, 0) and at (42.5, 0).
    See_Info see;
    see.lines = {line(0, 90)};
    for (const double x : {0.0, 52.5}) {
        Seen_Landmark l;
        l.identified = true;
        l.position = D2_Vector(D2_Vector::XY, x, 0.0);
        l.observation.has_distance = l.observation.has_direction = true;
        l.observation.distance = 10.0;
        see.landmarks.push_back(l);
    }
    Seen_Ball b;
    b.observation.has_distance = b.observation.has_direction = true;
    b.observation.distance = 5.0;
    see.balls.push_back(b);
    const Self_Localization loc = localize(ref_count_ptr<const See_Info>(new See_Info(see)));
    EXPECT_FALSE(loc.self_coordinate().known);
    EXPECT_EQ(loc.self_coordinate().region, D2_Region::empty_region());
    EXPECT_TRUE(loc.face_direction().known);
    EXPECT_NEAR(deg(loc.face_direction().value), 0.0, 1e-9);
    EXPECT_FALSE(loc.ball().coordinate.known);
}

// A landmark seen without its name is taken to be the landmark nearest to the region's point, and
// the agent is placed by it alone: much closer than the region's point, since it is so near.
TEST(SelfLocalizationRegionShape, CloseUnnamedLandmarkPlacesTheAgent)
{
    Scene s(-50.6, 32.3, 130.4);
    s.flag(-36.0, 20.16).flag(-52.5, 7.01).flag(0.0, 34.0).flag(-57.5, 20.0);
    s.unnamed_flag(-52.5, 34.0);   // the corner flag, 2.6 m away
    s.unnamed_flag(-40.0, 39.0);   // a second one is not used
    const Self_Localization with = localize(s.record());
    Scene without = s;
    without.see.landmarks.resize(4);
    const Self_Localization region_only = localize(without.record());

    ASSERT_TRUE(with.self_coordinate().known);
    ASSERT_EQ(with.unidentified_landmarks().size(), 2u);
    const Self_Localization::Landmark& close = with.unidentified_landmarks().front();
    const D2_Vector expected =
        D2_Vector(D2_Vector::XY, -52.5, 34.0) +
        D2_Vector(D2_Vector::Pole, (close.distance_min + close.distance_max) / 2.0,
                  ((close.direction_min + close.direction_max) / 2.0 + with.face_direction().value + Degree(180.0))
                      .radian());
    EXPECT_NEAR(with.self_coordinate().value.x(), expected.x(), 1e-9);
    EXPECT_NEAR(with.self_coordinate().value.y(), expected.y(), 1e-9);
    EXPECT_LT((with.self_coordinate().value - s.position).r(), 0.08);
    // The region is the one the named landmarks give.
    EXPECT_NEAR(with.self_coordinate().region->area(), region_only.self_coordinate().region->area(), 1e-12);
    EXPECT_NEAR(region_only.self_coordinate().value.x(), with.self_coordinate().region->center().x(), 1e-12);
}

// ---- Ball and players ----------------------------------------------------------------------------

TEST(SelfLocalizationObjects, BallAndPlayersAreMadeAbsolute)
{
    Scene s(10.0, 5.0, 60.3);
    s.flag(0.0, 39.0).flag(10.0, 39.0).flag(20.0, 39.0).flag(36.0, 20.16);
    Seen_Ball b;
    b.observation.has_distance = b.observation.has_direction = true;
    b.observation.has_distance_change = b.observation.has_direction_change = true;
    b.observation.distance = 10.0;
    b.observation.direction = Degree(30.0);
    b.observation.distance_change = 0.5;
    b.observation.direction_change = Degree(2.0);
    s.see.balls.push_back(b);
    auto player = [](S_Side side, int number, bool goalie, double direction) {
        Seen_Player p;
        p.side = side;
        p.number = number;
        p.number_known = number > 0;
        p.goalie = goalie;
        p.observation.has_distance = p.observation.has_direction = true;
        p.observation.distance = 8.0;
        p.observation.direction = Degree(direction);
        return p;
    };
    Seen_Player mate = player(Our_Side, 7, true, -20.0);
    mate.observation.has_body_direction = mate.observation.has_head_direction = true;
    mate.observation.body_direction = Degree(170.0);
    mate.observation.head_direction = Degree(-175.0);
    s.see.players = {mate, player(Opponent_Side, 3, true, 5.0), player(Opponent_Side, -1, false, 10.0),
                     player(Unknown_Side, -1, false, 15.0), player(Our_Side, -1, false, 25.0)};

    Self_Localization loc = localize(s.record());
    const D2_Vector self = loc.self_coordinate().value;
    const double face = deg(loc.face_direction().value);
    auto at = [&](double r, double direction) {
        return self + D2_Vector(D2_Vector::Pole, r, (direction + face) * DEG);
    };

    const Self_Localization::Ball_Estimate& ball = loc.ball();
    ASSERT_TRUE(ball.coordinate.known);
    EXPECT_EQ(ball.coordinate.region, D2_Region::universal_region());
    EXPECT_NEAR(ball.coordinate.value.x(), at(10.0, 30.0).x(), 1e-9);
    EXPECT_NEAR(ball.coordinate.value.y(), at(10.0, 30.0).y(), 1e-9);
    // Radial 0.5 and tangential 10 m * 2 degrees, turned to the ball's direction.
    const double tangential = 10.0 * 2.0 * DEG;
    const double a = (30.0 + face) * DEG;
    ASSERT_TRUE(ball.velocity.known);
    EXPECT_NEAR(ball.velocity.value.x(), 0.5 * std::cos(a) - tangential * std::sin(a), 1e-9);
    EXPECT_NEAR(ball.velocity.value.y(), 0.5 * std::sin(a) + tangential * std::cos(a), 1e-9);

    // The agent's own velocity adds to it; the position stays.
    Vector_Estimate own;
    own.known = true;
    own.value = D2_Vector(D2_Vector::XY, 0.3, -0.2);
    loc.set_self_velocity(own);
    EXPECT_NEAR(loc.ball().velocity.value.x(), 0.5 * std::cos(a) - tangential * std::sin(a) + 0.3, 1e-9);
    EXPECT_NEAR(loc.ball().velocity.value.y(), 0.5 * std::sin(a) + tangential * std::cos(a) - 0.2, 1e-9);
    EXPECT_NEAR(loc.ball().coordinate.value.x(), at(10.0, 30.0).x(), 1e-9);

    const Self_Localization::Player_Info& seven = loc.teammates()[6];
    ASSERT_TRUE(seven.coordinate.known);
    EXPECT_EQ(seven.coordinate_accuracy, FRESH_ACCURACY);
    EXPECT_NEAR(seven.coordinate.value.x(), at(8.0, -20.0).x(), 1e-9);
    EXPECT_NEAR(seven.coordinate.value.y(), at(8.0, -20.0).y(), 1e-9);
    EXPECT_FALSE(seven.velocity.known);
    // Facing directions: the observed value +-0.5 degree added to the face interval, end by end.
    const double face_min = deg(loc.face_direction().min);
    const double face_max = deg(loc.face_direction().max);
    ASSERT_TRUE(seven.body_direction.known);
    EXPECT_NEAR(deg(seven.body_direction.max) - deg(seven.body_direction.min), face_max - face_min + 1.0, 1e-9);
    EXPECT_NEAR(deg(seven.body_direction.value), wrap_degrees(170.0 + face), 1e-9);
    EXPECT_NEAR(wrap_degrees(deg(seven.body_direction.min) - (170.0 - 0.5 + face_min)), 0.0, 1e-9);
    EXPECT_NEAR(deg(seven.neck_direction.value), wrap_degrees(-175.0 + face), 1e-9);
    EXPECT_FALSE(loc.teammates()[0].coordinate.known);

    EXPECT_TRUE(loc.opponents()[2].coordinate.known);
    EXPECT_FALSE(loc.opponents()[2].body_direction.known);
    ASSERT_EQ(loc.unknown_opponents().size(), 1u);
    EXPECT_NEAR(loc.unknown_opponents()[0].coordinate.value.x(), at(8.0, 10.0).x(), 1e-9);
    ASSERT_EQ(loc.unknown_players().size(), 1u);
    EXPECT_NEAR(loc.unknown_players()[0].coordinate.value.y(), at(8.0, 15.0).y(), 1e-9);
    ASSERT_EQ(loc.unknown_teammates().size(), 1u);
    EXPECT_EQ(loc.our_goalie_number(), 7);
    EXPECT_EQ(loc.opponent_goalie_number(), 3);
}

// ---- Lazy results ----------------------------------------------------------------------------------

TEST(SelfLocalizationLazy, EachResultIsComputedOnceAndKept)
{
    Scene s(10.0, 5.0, 60.3);
    s.flag(0.0, 39.0).flag(10.0, 39.0).flag(36.0, 20.16);
    Seen_Ball b;
    b.observation = s.observe(D2_Vector(D2_Vector::XY, 15.0, 12.0), 0.1);
    s.see.balls.push_back(b);
    const Self_Localization loc = localize(s.record());

    // Asked for first, the face is already the narrowed one that the region gives.
    const Angle_Estimate& face = loc.face_direction();
    const Vector_Estimate& self = loc.self_coordinate();
    EXPECT_EQ(&face, &loc.face_direction());
    EXPECT_EQ(&self, &loc.self_coordinate());
    EXPECT_EQ(&loc.body_direction(), &loc.body_direction());
    EXPECT_EQ(&loc.identified_landmarks(), &loc.identified_landmarks());
    // The region is built once: the same object every time.
    const D2_Region_Entity* region = self.region.get();
    EXPECT_EQ(loc.self_coordinate().region.get(), region);
    const Self_Localization::Ball_Estimate& ball = loc.ball();
    EXPECT_EQ(&ball, &loc.ball());
    EXPECT_EQ(&loc.teammates(), &loc.teammates());

    // A second object over the same record gives the same answers in any order of asking.
    const Self_Localization other = localize(s.record());
    EXPECT_EQ(other.ball().coordinate.value.x(), ball.coordinate.value.x());
    EXPECT_EQ(deg(other.face_direction().min), deg(face.min));
    EXPECT_EQ(other.self_coordinate().value.y(), self.value.y());
}

// ---- Sides ------------------------------------------------------------------------------------------

// The same visual message for a player of either side: everything the right-side player works out
// is what the left-side one works out, turned by half a turn about the centre.
TEST(SelfLocalizationSides, RightSideIsTheLeftSideTurnedRound)
{
    const std::string text =
        "(see 210 ((f g l b) 47.5 -2) ((g l) 47 6) ((f g l t) 47.5 15) ((f p l c) 30.6 6 -0 -0) ((f l 0) 51.9 7) "
        "((f l t 10) 53 17) ((f l b 10) 53 -4) ((f l b 20) 55.7 -14) ((b) 27.1 4 0.542 -0.1) "
        "((p \"Other\" 2) 7.4 6 0.296 -0.2 6 65) ((l l) 47.5 -83))";
    Sensor_Message left_message;
    Sensor_Message right_message;
    ASSERT_TRUE(parse_see(text, 1, "Probe", left_message));
    ASSERT_TRUE(parse_see(text, 2, "Probe", right_message));
    const Self_Localization left = localize(left_message.see, -10.0);
    const Self_Localization right = localize(right_message.see, -10.0);

    ASSERT_TRUE(left.self_coordinate().known);
    ASSERT_TRUE(right.self_coordinate().known);
    // The recorded truth for the left player in this cycle.
    const D2_Vector truth(D2_Vector::XY, -5.452, -0.329);
    EXPECT_TRUE(left.self_coordinate().region->contains(truth));
    EXPECT_TRUE(right.self_coordinate().region->contains(-truth));
    auto expect_opposite = [](const D2_Vector& l, const D2_Vector& r) {
        EXPECT_NEAR(r.x(), -l.x(), 1e-6);
        EXPECT_NEAR(r.y(), -l.y(), 1e-6);
    };
    expect_opposite(left.self_coordinate().value, right.self_coordinate().value);
    expect_opposite(left.ball().coordinate.value, right.ball().coordinate.value);
    expect_opposite(left.ball().velocity.value, right.ball().velocity.value);
    expect_opposite(left.opponents()[1].coordinate.value, right.opponents()[1].coordinate.value);
    expect_opposite(left.opponents()[1].velocity.value, right.opponents()[1].velocity.value);
    EXPECT_NEAR(right.self_coordinate().region->area(), left.self_coordinate().region->area(), 1e-6);

    EXPECT_NEAR(wrap_degrees(deg(right.face_direction().value) - deg(left.face_direction().value) - 180.0), 0.0,
                1e-6);
    EXPECT_NEAR(deg(right.face_direction().max) - deg(right.face_direction().min),
                deg(left.face_direction().max) - deg(left.face_direction().min), 1e-6);
    EXPECT_NEAR(wrap_degrees(deg(right.body_direction().value) - deg(left.body_direction().value) - 180.0), 0.0,
                1e-6);
    EXPECT_NEAR(wrap_degrees(deg(right.opponents()[1].body_direction.value) -
                             deg(left.opponents()[1].body_direction.value) - 180.0),
                0.0, 1e-6);
}

}  // namespace
