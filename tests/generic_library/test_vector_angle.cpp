// Tests of Angle and D2_Vector: normalisation at the seam, lazy polar/cartesian forms,
// polar-preserving scaling and the division fallback.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "generic_library/angle.h"
#include "generic_library/d2_vector.h"

using Math_Extention::PI;

namespace {

TEST(Angle, DegreeAndRadianConstruction)
{
    // Exact equality here, not a tolerance, so the degree-to-radian conversion must round to this
    // exact double; the other checks allow a few ulps.
    EXPECT_EQ(Degree(15).radian(), 0.2617993877991494);
    EXPECT_DOUBLE_EQ(Degree(180).degree(), 180.0);
    EXPECT_DOUBLE_EQ(Degree(180).radian(), PI);
    EXPECT_EQ(Radian(1.25).radian(), 1.25);
    EXPECT_DOUBLE_EQ(Radian(PI / 2).degree(), 90.0);
}

// One row of the normalisation table: the raw radian input and the radian value expected after
// normalize().
struct Normalize_Case {
    double in;
    double expected;
};

TEST(Angle, NormalizeTable)
{
    // Each row must land in the half-open range [-PI, PI), so inputs on the seam map to -PI; the
    // 1000 rows use std::remainder, whose result also lies in [-PI, PI] for this input.
    const Normalize_Case cases[] = {
        {PI, -PI},                 // the upper end is excluded
        {-PI, -PI},                // the lower end stays
        {0.0, 0.0},
        {3 * PI, -PI},             // two wraps
        {-3 * PI, -PI},
        {PI - 1e-12, PI - 1e-12},  // just below the seam: unchanged
        {2 * PI + 0.5, 0.5},
        {-2 * PI - 0.5, -0.5},
        {1000.0, std::remainder(1000.0, 2 * PI)},
        {-1000.0, std::remainder(-1000.0, 2 * PI)},
    };
    for (const Normalize_Case& c : cases) {
        const double v = Radian(c.in).normalize().radian();
        EXPECT_NEAR(v, c.expected, 1e-9) << "input " << c.in;
        EXPECT_GE(v, -PI) << "input " << c.in;
        EXPECT_LT(v, PI) << "input " << c.in;
    }
    // Exact results at the seam, not just close ones.
    EXPECT_EQ(Radian(PI).normalize().radian(), -PI);
    EXPECT_EQ(Radian(-PI).normalize().radian(), -PI);
}

// Random inputs far outside one turn check that wrapping works for any magnitude, not just the
// table's few multiples of PI.
TEST(Angle, NormalizeWrapsLargeRandomAnglesIntoRange)
{
    // A fixed seed keeps the 2000 inputs the same on every run, so a failure can be reproduced.
    std::mt19937 gen(4711);
    std::uniform_real_distribution<double> dist(-1e4, 1e4);
    for (int i = 0; i < 2000; ++i) {
        const double in = dist(gen);
        const double v = Radian(in).normalize().radian();
        ASSERT_GE(v, -PI);
        ASSERT_LT(v, PI);
        // Same direction as the input.
        EXPECT_NEAR(std::cos(v), std::cos(in), 1e-9);
        EXPECT_NEAR(std::sin(v), std::sin(in), 1e-9);
    }
}

TEST(Angle, NormalizeTerminatesOnHugeAndNonFiniteValues)
{
    // Repeated subtraction alone would never leave these (v - 2PI == v).
    for (double in : {1e17, -1e17, 1e300, -1e300, std::numeric_limits<double>::max()}) {
        const double v = Radian(in).normalize().radian();
        EXPECT_GE(v, -PI) << in;
        EXPECT_LT(v, PI) << in;
    }
    // Infinity and NaN have no direction, so the test expects NaN back instead of a value in
    // range.
    EXPECT_TRUE(std::isnan(Radian(std::numeric_limits<double>::infinity()).normalize().radian()));
    EXPECT_TRUE(std::isnan(Radian(std::nan("")).normalize().radian()));
}

TEST(Angle, ComparisonsUseRawValues)
{
    // 350 and -10 degrees point the same way, but the comparisons see only the stored numbers, so
    // 350 is the greater and the two are unequal.
    EXPECT_TRUE(Degree(350) > Degree(-10));
    EXPECT_FALSE(Degree(350) == Degree(-10));
    EXPECT_TRUE(Degree(350) != Degree(-10));
    EXPECT_TRUE(Degree(-10) <= Degree(-10));
    EXPECT_TRUE(Degree(-10) >= Degree(-10));
    EXPECT_TRUE(Degree(-10) < Degree(350));
}

TEST(Angle, ArithmeticGivesPlainAngles)
{
    Angle a = Degree(30) + Degree(60);
    EXPECT_DOUBLE_EQ(a.degree(), 90.0);
    EXPECT_DOUBLE_EQ((Degree(30) - Degree(60)).degree(), -30.0);
    EXPECT_DOUBLE_EQ(Degree(90) / Degree(30), 3.0);
    EXPECT_DOUBLE_EQ((Degree(30) * 3).degree(), 90.0);
    EXPECT_DOUBLE_EQ((Degree(90) / 3).degree(), 30.0);
    EXPECT_DOUBLE_EQ(Degree(-40).abs().degree(), 40.0);
    a += Degree(90);
    EXPECT_DOUBLE_EQ(a.degree(), 180.0);
    a -= Degree(30);
    EXPECT_DOUBLE_EQ(a.degree(), 150.0);
    a *= 2;
    EXPECT_DOUBLE_EQ(a.degree(), 300.0);
    a /= 3;
    EXPECT_DOUBLE_EQ(a.degree(), 100.0);
    // No normalisation on arithmetic.
    EXPECT_DOUBLE_EQ((Degree(170) + Degree(170)).degree(), 340.0);
    // Division by zero follows floating point rules.
    EXPECT_TRUE(std::isinf((Degree(10) / 0.0).radian()));
    // DOUBLE_EQ allows four ulps, which absorbs the rounding of the degree conversion, e.g. sin of
    // 30 degrees is not exactly 0.5 in double.
    EXPECT_DOUBLE_EQ(Degree(30).sin(), 0.5);
    EXPECT_DOUBLE_EQ(Degree(60).cos(), 0.5);
    EXPECT_DOUBLE_EQ(Degree(45).tan(), 1.0);
}

TEST(Angle, AssignmentThroughBaseReferenceCopiesValue)
{
    Radian r(1.0);
    // Assigning through the base reference must change the derived object's value: r ends up
    // holding 90 degrees as PI/2 radians.
    Angle& base = r;
    base = Degree(90);
    EXPECT_DOUBLE_EQ(r.radian(), PI / 2);
}

TEST(D2Vector, DefaultIsZeroWithBothForms)
{
    const D2_Vector v;
    EXPECT_TRUE(v.has_xy());
    EXPECT_TRUE(v.has_pole());
    EXPECT_EQ(v.x(), 0.0);
    EXPECT_EQ(v.y(), 0.0);
    EXPECT_EQ(v.r(), 0.0);
    EXPECT_EQ(v.theta().radian(), 0.0);
}

TEST(D2Vector, ZeroVectorHasZeroDirection)
{
    const D2_Vector v(D2_Vector::XY, 0.0, 0.0);
    // The polar form is missing until asked for; calling theta() fills it in, so has_pole() turns
    // true afterwards.
    EXPECT_FALSE(v.has_pole());
    EXPECT_EQ(v.theta().radian(), 0.0);
    EXPECT_EQ(v.r(), 0.0);
    EXPECT_TRUE(v.has_pole());
}

TEST(D2Vector, PolarToCartesianIsLazy)
{
    const D2_Vector v(D2_Vector::Pole, 2.0, PI / 2);
    EXPECT_FALSE(v.has_xy());
    EXPECT_EQ(v.x(), 2.0 * std::cos(PI / 2));
    // PI/2 is not exactly the true right angle, so cos gives about 6.1e-17 and x is about 1.2e-16,
    // not zero.
    EXPECT_NEAR(v.x(), 1.2e-16, 1e-17);
    EXPECT_EQ(v.y(), 2.0);
    EXPECT_TRUE(v.has_xy());
    EXPECT_TRUE(v.has_pole());
}

TEST(D2Vector, RoundTripsBetweenForms)
{
    // A fixed seed makes the 1000 round trips repeatable.
    std::mt19937 gen(20240601);
    std::uniform_real_distribution<double> coord(-100.0, 100.0);
    for (int i = 0; i < 1000; ++i) {
        const double x = coord(gen);
        const double y = coord(gen);
        const D2_Vector c(D2_Vector::XY, x, y);
        const D2_Vector p(D2_Vector::Pole, c.r(), c.theta().radian());
        EXPECT_NEAR(p.x(), x, 1e-12);
        EXPECT_NEAR(p.y(), y, 1e-12);
        // The upper bound is inclusive here, unlike the normalize tests, so a cartesian vector's
        // theta may equal PI.
        EXPECT_GE(c.theta().radian(), -PI);
        EXPECT_LE(c.theta().radian(), PI);

        const double r = std::fabs(coord(gen));
        const double t = Radian(coord(gen)).normalize().radian();
        const D2_Vector q(D2_Vector::Pole, r, t);
        const D2_Vector back(D2_Vector::XY, q.x(), q.y());
        EXPECT_NEAR(back.r(), r, 1e-12);
        // For a very short vector the direction recovered from x and y is numerically meaningless,
        // so only its length is checked.
        if (r > 1e-6) {
            // std::remainder by 2 PI compares the angles modulo whole turns, so PI and -PI count
            // as the same direction.
            EXPECT_NEAR(std::remainder(back.theta().radian() - t, 2 * PI), 0.0, 1e-12);
        }
    }
}

TEST(D2Vector, CopyKeepsOnlyValidForms)
{
    const D2_Vector v(D2_Vector::XY, 3.0, 4.0);
    const D2_Vector copy(v);
    EXPECT_TRUE(copy.has_xy());
    // The copy carries only the form the source had: v never computed its polar form, so copy has
    // none until r() computes it, giving 5 from 3 and 4.
    EXPECT_FALSE(copy.has_pole());
    EXPECT_EQ(copy.r(), 5.0);
}

TEST(D2Vector, SetStoresPolarForm)
{
    D2_Vector v(D2_Vector::XY, 3.0, 4.0);
    // set() with Pole drops the stored cartesian form, so x and y are recomputed from r and theta
    // on demand.
    v.set(D2_Vector::Pole, 2.0, Degree(90));
    EXPECT_FALSE(v.has_xy());
    EXPECT_EQ(v.r(), 2.0);
    EXPECT_NEAR(v.x(), 0.0, 1e-15);
    EXPECT_DOUBLE_EQ(v.y(), 2.0);
}

TEST(D2Vector, ScalingKeepsPolarForm)
{
    const D2_Vector v(D2_Vector::Pole, 2.0, 1.0);
    const D2_Vector half = v * 0.5;
    EXPECT_FALSE(half.has_xy());
    EXPECT_EQ(half.r(), 1.0);
    EXPECT_EQ(half.theta().radian(), 1.0);

    // A negative factor keeps the direction and negates the stored length; the cartesian form
    // is still the scaled vector.
    const D2_Vector neg = v * -1.0;
    // Scaling by -1 gives r = -2 with theta still 1.0; x and y come out as -2 cos 1 and -2 sin 1,
    // the negated vector.
    EXPECT_EQ(neg.r(), -2.0);
    EXPECT_EQ(neg.theta().radian(), 1.0);
    EXPECT_NEAR(neg.x(), -2.0 * std::cos(1.0), 1e-15);
    EXPECT_NEAR(neg.y(), -2.0 * std::sin(1.0), 1e-15);

    // A cartesian vector stays cartesian when scaled: x and y are multiplied and no polar form is
    // made.
    const D2_Vector c = D2_Vector(D2_Vector::XY, 1.0, -2.0) * 3.0;
    EXPECT_TRUE(c.has_xy());
    EXPECT_FALSE(c.has_pole());
    EXPECT_EQ(c.x(), 3.0);
    EXPECT_EQ(c.y(), -6.0);

    // Division scales the length like multiplication: 3 / 2 gives r = 1.5 and theta stays 0.5.
    const D2_Vector d = D2_Vector(D2_Vector::Pole, 3.0, 0.5) / 2.0;
    EXPECT_FALSE(d.has_xy());
    EXPECT_EQ(d.r(), 1.5);
    EXPECT_EQ(d.theta().radian(), 0.5);
}

TEST(D2Vector, SumsAndDifferencesAreCartesian)
{
    const D2_Vector a(D2_Vector::Pole, 1.0, 0.0);
    const D2_Vector b(D2_Vector::XY, 0.0, 2.0);
    // Mixing a polar and a cartesian operand still yields only a cartesian result.
    const D2_Vector s = a + b;
    EXPECT_TRUE(s.has_xy());
    EXPECT_FALSE(s.has_pole());
    EXPECT_DOUBLE_EQ(s.x(), 1.0);
    EXPECT_DOUBLE_EQ(s.y(), 2.0);
    const D2_Vector d = a - b;
    EXPECT_DOUBLE_EQ(d.x(), 1.0);
    EXPECT_DOUBLE_EQ(d.y(), -2.0);
}

struct Divide_Case {
    double divisor;
    bool prints;
};

TEST(D2Vector, DivisionByNonPositiveScalarPrintsAndGivesZero)
{
    // The rows place the printing threshold between 1e-100 and 2e-100; NaN must print too, and
    // since every comparison with NaN is false, it can only print if the check rejects anything
    // not greater than the threshold.
    const Divide_Case cases[] = {
        {0.0, true}, {1e-100, true}, {-0.0, true}, {-2.0, true}, {2e-100, false}, {2.0, false}, {std::nan(""), true},
    };
    for (const Divide_Case& c : cases) {
        testing::internal::CaptureStderr();
        const D2_Vector v = D2_Vector(D2_Vector::XY, 4.0, -6.0) / c.divisor;
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.prints) {
            EXPECT_EQ(err, "Divided by zero.\n") << "divisor " << c.divisor;
            EXPECT_EQ(v.x(), 0.0);
            EXPECT_EQ(v.y(), 0.0);
        } else {
            EXPECT_EQ(err, "") << "divisor " << c.divisor;
            // For 2e-100 the division goes through normally, giving x = 4 / 2e-100 = 2e100.
            EXPECT_DOUBLE_EQ(v.x(), 4.0 / c.divisor);
        }
    }
}

TEST(D2Vector, ZeroLengthDividedByItsLengthPrintsOnce)
{
    const D2_Vector zero(D2_Vector::XY, 0.0, 0.0);
    testing::internal::CaptureStderr();
    // zero.r() is 0 and computing it prints nothing, so the single message comes from the division
    // alone.
    const D2_Vector unit = zero / zero.r();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Divided by zero.\n");
    EXPECT_EQ(unit.x(), 0.0);
    EXPECT_EQ(unit.y(), 0.0);
}

TEST(D2Vector, NormalizeThetaStaysBelowPi)
{
    // 3 PI lies on the seam after wrapping, so the direction comes out as -PI rather than PI.
    const D2_Vector v = D2_Vector(D2_Vector::Pole, 1.0, 3 * PI).normalize_theta();
    EXPECT_NEAR(v.theta().radian(), -PI, 1e-12);
    EXPECT_LT(v.theta().radian(), PI);

    // std::nextafter(PI, 0.0) is the largest double below PI and must stay inside the range, not
    // be pushed to -PI.
    const double inputs[] = {PI, -PI, 3 * PI, -3 * PI, 7 * PI, 1e6, -1e6, 0.25, std::nextafter(PI, 0.0)};
    for (double t : inputs) {
        const D2_Vector n = D2_Vector(D2_Vector::Pole, 2.0, t).normalize_theta();
        EXPECT_GE(n.theta().radian(), -PI) << t;
        EXPECT_LT(n.theta().radian(), PI) << t;
        // Normalising changes only theta; the stored length must stay exactly 2.
        EXPECT_EQ(n.r(), 2.0);
        EXPECT_NEAR(n.x(), 2.0 * std::cos(t), 1e-9) << t;
        EXPECT_NEAR(n.y(), 2.0 * std::sin(t), 1e-9) << t;
    }
    EXPECT_EQ(D2_Vector(D2_Vector::Pole, 1.0, PI).normalize_theta().theta().radian(), -PI);

    // A cartesian vector gets its polar form first; the cartesian form is kept.
    const D2_Vector c = D2_Vector(D2_Vector::XY, -1.0, 0.0).normalize_theta();
    // (-1, 0) points at PI, which normalises to -PI; y stays exactly 0 because the kept cartesian
    // form is used, whereas sin(-PI) in double is about -1.2e-16.
    EXPECT_EQ(c.theta().radian(), -PI);
    EXPECT_EQ(c.x(), -1.0);
    EXPECT_EQ(c.y(), 0.0);
}

TEST(D2Vector, NormalizeThetaOfNonFiniteDirectionIsMinusPi)
{
    for (double t : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::nan("")}) {
        const D2_Vector n = D2_Vector(D2_Vector::Pole, 1.0, t).normalize_theta();
        // The expectations require a non-finite direction to end at exactly -PI, not NaN, unlike
        // Angle::normalize.
        EXPECT_EQ(n.theta().radian(), -PI) << t;
    }
    const D2_Vector huge = D2_Vector(D2_Vector::Pole, 1.0, 1e300).normalize_theta();
    EXPECT_GE(huge.theta().radian(), -PI);
    EXPECT_LT(huge.theta().radian(), PI);
}

TEST(D2VectorDeathTest, SetRejectsCartesianType)
{
    D2_Vector v;
    // The death message must match the asserted condition text, so set() only accepts the Pole
    // type.
    EXPECT_DEATH(v.set(D2_Vector::XY, 1.0, Degree(0)), "type == Pole");
}

}  // namespace
