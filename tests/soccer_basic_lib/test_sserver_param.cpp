// Tests of SServer_Param: reach, ranges, the inverse of the visual distance quantisation, stamina,
// motion, turn and kick rules, and the process-wide values.
#include "soccer_basic_lib/sserver_param.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

// Short name for the constant the angle expectations are written with.
constexpr double PI = Math_Extention::PI;

// Keeps the process-wide values as they were before each test.
class SServer_Param_Test : public ::testing::Test {
protected:
    // Saves the process-wide values first, then sets a known kick power rate (0.016), stamina max
    // (3500) and stamina inc max (35). Every expected number in these tests derives from these,
    // for example stamina_reserve(false) == 1150.
    void SetUp() override
    {
        saved_kick_power_rate_ = SServer_Param::kick_power_rate();
        saved_stamina_max_ = SServer_Param::stamina_max();
        saved_stamina_inc_max_ = SServer_Param::stamina_inc_max();
        SServer_Param::set_server_param(0.016, 3500.0, 35.0);
    }
    // Restores the saved values, so tests that load other values
    // (LoadedValuesAreSharedByEveryObject, KickRules) leave nothing behind for later tests.
    void TearDown() override
    {
        SServer_Param::set_server_param(saved_kick_power_rate_, saved_stamina_max_, saved_stamina_inc_max_);
    }

    // The values it reads are process-wide, so this object sees whatever set_server_param or
    // load_server_param last stored.
    SServer_Param param;

private:
    double saved_kick_power_rate_ = 0.0;
    double saved_stamina_max_ = 0.0;
    double saved_stamina_inc_max_ = 0.0;
};

// Cycles needed from rest, simulated dash by dash.
long simulated_steps_to_reach(double dist)
{
    // Speed keeps 0.4 of itself each cycle and gains 0.6 from a full dash. Trace: cycle 1 gives v
    // 0.6, s 0.6; cycle 2 gives v 0.84, s 1.44; cycle 3 gives v 0.936, s 2.376. Speed tends to 0.6
    // / (1 - 0.4) = 1.0.
    double v = 0.0;
    double s = 0.0;
    long n = 0;
    // Strict less-than: landing exactly on the distance ends the count, so 0.6 takes one cycle.
    while (s < dist) {
        v = 0.4 * v + 100.0 * 0.006;
        s += v;
        ++n;
    }
    return n;
}

TEST_F(SServer_Param_Test, NStepToReachKnownDistances)
{
    struct Case {
        double dist;
        long steps;
    };
    // The first five follow the trace in simulated_steps_to_reach: 0.6 takes 1 cycle, 0.61 takes
    // 2, 1.44 takes 2 and 1.45 takes 3. Far distances approach the top speed of 1.0 per cycle,
    // hence 10 takes 11 and 500 takes 501.
    const Case cases[] = {
        {1e-9, 1}, {0.6, 1}, {0.61, 2}, {1.44, 2}, {1.45, 3}, {10.0, 11}, {500.0, 501}, {1.0e6, 1000001},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(param.n_step_to_reach(c.dist), c.steps) << "dist " << c.dist;
    }
}

TEST_F(SServer_Param_Test, NStepToReachMatchesSimulationAcrossTheCacheEnd)
{
    // Within the cache the answer is exact; beyond it the count may round up by one cycle.
    for (double d = 0.05; d < 296.0; d += 0.37) {
        ASSERT_EQ(param.n_step_to_reach(d), simulated_steps_to_reach(d)) << "dist " << d;
    }
    long previous = 0;
    // The sweep from 280 to 320 straddles the cache end. Past it the answer may exceed the
    // simulation by at least 0 and at most 1 cycle, and it must never fall as the distance grows.
    for (double d = 280.0; d < 320.0; d += 0.01) {
        const long n = param.n_step_to_reach(d);
        const long simulated = simulated_steps_to_reach(d);
        ASSERT_GE(n, simulated) << "dist " << d;
        ASSERT_LE(n, simulated + 1) << "dist " << d;
        ASSERT_GE(n, previous) << "not monotonic at dist " << d;
        previous = n;
    }
}

TEST_F(SServer_Param_Test, NStepToReachSurvivesHugeDistances)
{
    // A count beyond the range of long saturates at its maximum, and an infinite distance does
    // too.
    EXPECT_EQ(param.n_step_to_reach(1.0e300), std::numeric_limits<long>::max());
    EXPECT_EQ(param.n_step_to_reach(std::numeric_limits<double>::infinity()), std::numeric_limits<long>::max());
}

TEST_F(SServer_Param_Test, NStepToReachRejectsNonPositiveDistances)
{
    // The death messages must contain the failed condition "dist > 0.0" and the function's name.
    EXPECT_DEATH(param.n_step_to_reach(0.0), "dist > 0.0");
    EXPECT_DEATH(param.n_step_to_reach(-1.0), "SServer_Param::n_step_to_reach");
}

TEST_F(SServer_Param_Test, FixedConstantsAgreeWithEachOther)
{
    // The kickable distance is the sum of both sizes and the margin.
    EXPECT_DOUBLE_EQ(SServer_Param::kickable_distance(),
                     SServer_Param::player_size() + SServer_Param::ball_size() + SServer_Param::kickable_margin());
    EXPECT_DOUBLE_EQ(SServer_Param::pitch_width(), 2.0 * SServer_Param::pitch_half_width());
    EXPECT_NEAR(SServer_Param::pitch_diagonal(), 125.0959631642, 1e-9);
    EXPECT_EQ(SServer_Param::simulator_step(), 100);
    EXPECT_DOUBLE_EQ(SServer_Param::max_neck_moment().radian(), PI);
    EXPECT_DOUBLE_EQ(SServer_Param::min_neck_moment().radian(), -PI);
    EXPECT_DOUBLE_EQ(SServer_Param::max_neck_angle().radian(), PI / 2.0);
    EXPECT_DOUBLE_EQ(SServer_Param::min_neck_angle().radian(), -PI / 2.0);
}

TEST_F(SServer_Param_Test, LoadedValuesAreSharedByEveryObject)
{
    Server_Param_Info info;
    // 98 entries of 1.0, with index 33 as kick power rate, 8 as stamina max and 9 as stamina inc
    // max, as the expectations below show.
    info.values.assign(98, 1.0);
    info.values[33] = 0.027;
    info.values[8] = 8000.0;
    info.values[9] = 45.0;
    param.load_server_param(info);

    const SServer_Param other;
    EXPECT_DOUBLE_EQ(other.kick_power_rate(), 0.027);
    EXPECT_DOUBLE_EQ(other.stamina_max(), 8000.0);
    EXPECT_DOUBLE_EQ(other.stamina_inc_max(), 45.0);
    // The reserve follows the loaded values: 2500 here against 1150 with the values from SetUp.
    EXPECT_DOUBLE_EQ(other.stamina_reserve(false), 2500.0);

    // A record too short to hold the values changes nothing; player parameters change nothing.
    Server_Param_Info short_info;
    // With only 33 entries, index 33 does not exist, so the record must be ignored as a whole.
    short_info.values.assign(33, 7.0);
    param.load_server_param(short_info);
    Player_Param_Info player_info;
    player_info.values.assign(19, 9.0);
    param.load_player_param(player_info);
    EXPECT_DOUBLE_EQ(param.kick_power_rate(), 0.027);
    EXPECT_DOUBLE_EQ(param.stamina_max(), 8000.0);
    EXPECT_DOUBLE_EQ(param.stamina_inc_max(), 45.0);
}

TEST_F(SServer_Param_Test, StaminaRules)
{
    // A backward dash goes out as "(dash P 180)", which costs P as a forward dash does.
    EXPECT_DOUBLE_EQ(param.dash_stamina_cost(-150.0), 100.0);
    // The cost is the power's absolute value capped at 100.
    EXPECT_DOUBLE_EQ(param.dash_stamina_cost(-30.0), 30.0);
    EXPECT_DOUBLE_EQ(param.dash_stamina_cost(150.0), 100.0);
    EXPECT_DOUBLE_EQ(param.dash_stamina_cost(40.0), 40.0);

    EXPECT_DOUBLE_EQ(param.stamina_reserve(false), 1150.0);
    EXPECT_DOUBLE_EQ(param.stamina_reserve(true), 1250.0);

    struct Case {
        double stamina;
        bool backward;
        double power;
    };
    // In both directions these expected powers equal stamina minus 1050, clamped to 0..100. For
    // example 1120 gives 70, 1200 gives 150 cut to 100, and 1000 gives -50 raised to 0.
    const Case cases[] = {
        {1200.0, false, 100.0}, {1150.0, false, 100.0}, {1100.0, false, 50.0}, {1100.0, true, 50.0},
        {1200.0, true, 100.0},  {1120.0, true, 70.0},   {1050.0, false, 0.0},  {1000.0, false, 0.0},
        {0.0, true, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(param.available_dash_power(c.stamina, c.backward), c.power)
            << "stamina " << c.stamina << " backward " << c.backward;
    }

    // The magnitude is cut to the available power at that stamina and the sign is kept: -80 at
    // 1100 gives -50. At 5000 nothing cuts.
    EXPECT_DOUBLE_EQ(param.limit_dash_power(80.0, 1100.0), 50.0);
    EXPECT_DOUBLE_EQ(param.limit_dash_power(30.0, 1100.0), 30.0);
    EXPECT_DOUBLE_EQ(param.limit_dash_power(-80.0, 1100.0), -50.0);
    EXPECT_DOUBLE_EQ(param.limit_dash_power(-10.0, 1100.0), -10.0);
    EXPECT_DOUBLE_EQ(param.limit_dash_power(-80.0, 5000.0), -80.0);
}

TEST_F(SServer_Param_Test, Ranges)
{
    // Both ends are clamped, to stamina max at the top and to 0 at the bottom, around a half width
    // of 0.005.
    const Real_Range top = param.stamina_range(3500.0);
    EXPECT_DOUBLE_EQ(top.min, 3499.995);
    EXPECT_DOUBLE_EQ(top.max, 3500.0);
    const Real_Range bottom = param.stamina_range(0.002);
    EXPECT_DOUBLE_EQ(bottom.min, 0.0);
    EXPECT_DOUBLE_EQ(bottom.max, 0.007);

    const Real_Range exact = param.exact_range(2.5);
    EXPECT_EQ(exact.min, 2.5);
    EXPECT_EQ(exact.max, 2.5);

    const Real_Range fine = param.fine_range(1.0);
    EXPECT_NEAR(fine.min, 0.995, 1e-12);
    EXPECT_NEAR(fine.max, 1.005, 1e-12);
    const Real_Range near_zero = param.fine_range(-0.001);
    EXPECT_EQ(near_zero.min, 0.0);
    EXPECT_NEAR(near_zero.max, 0.005, 1e-12);

    // Cells are centred on the nearest multiple, ties going to the even one.
    const Real_Range tie_down = SServer_Param::cell_bounds(0.25, 0.5);
    EXPECT_DOUBLE_EQ(tie_down.min, 0.0);
    EXPECT_DOUBLE_EQ(tie_down.max, 0.25);
    const Real_Range tie_up = SServer_Param::cell_bounds(0.75, 0.5);
    EXPECT_DOUBLE_EQ(tie_up.min, 0.75);
    EXPECT_DOUBLE_EQ(tie_up.max, 1.25);
    const Real_Range negative = SServer_Param::cell_bounds(-1.0, 0.5, false);
    EXPECT_DOUBLE_EQ(negative.min, -1.25);
    EXPECT_DOUBLE_EQ(negative.max, -0.75);
}

TEST_F(SServer_Param_Test, NeckAngleRangeIsClampedToTheNeckLimits)
{
    // One degree either side: the report is the true angle cut to whole degrees.
    const double half = 2 * 0.008726646259971648;
    const Angle_Range mid = param.neck_angle_range(Degree(0.0));
    EXPECT_DOUBLE_EQ(mid.min.radian(), -half);
    EXPECT_DOUBLE_EQ(mid.max.radian(), half);

    // At 89.5 the upper bound 90.5 is clamped to 90 degrees; at -90 the lower bound -91 is clamped
    // to -90.
    const Angle_Range high = param.neck_angle_range(Degree(89.5));
    EXPECT_DOUBLE_EQ(high.min.radian(), Degree(89.5).radian() - half);
    EXPECT_DOUBLE_EQ(high.max.radian(), PI / 2.0);

    const Angle_Range low = param.neck_angle_range(Degree(-90.0));
    EXPECT_DOUBLE_EQ(low.min.radian(), -PI / 2.0);
    EXPECT_DOUBLE_EQ(low.max.radian(), -PI / 2.0 + half);
}

// The server's report of a true distance t: the 0.1-multiple nearest to exp of the q-multiple
// nearest to ln(t + 1e-10), printed with one decimal, as the player reads it back.
double server_reported_distance(double t, double q)
{
    // Example with t = 10 and q = 0.01: ln 10 / 0.01 = 230.26, which rounds to 230, giving 2.30.
    // exp(2.30) = 9.974, which rounds to the tenth 10.0. The snprintf/stod round trip yields the
    // value a player parses from the text.
    const double cell = std::rint(std::log(t + 1e-10) / q) * q;
    const double reported = std::rint(std::exp(cell) / 0.1) * 0.1;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", reported);
    return std::stod(buf);
}

// For every report reached by densely sampled true distances, the interval contains every sampled
// distance behind it and reaches no further than the first and last of them (plus the sampling step).
void check_seen_distance_range_against_server(const SServer_Param& param, bool moving_object, double max_distance)
{
    // Moving objects are quantised in steps of 0.1 of the logarithm, landmarks in steps of 0.01.
    const double q = moving_object ? 0.1 : 0.01;
    const double sample_step = 2e-4;
    struct Seen {
        double report;
        double min_t;
        double max_t;
    };
    // Keyed by the report in whole tenths, so equal reports meet in one entry despite
    // floating-point noise.
    std::map<long, Seen> by_report;
    // t only increases, so the first distance recorded for a report is its smallest and each later
    // one overwrites the largest.
    for (long i = 0;; ++i) {
        const double t = i * sample_step;
        if (t > max_distance) {
            break;
        }
        const double d = server_reported_distance(t, q);
        const long key = std::lround(d * 10.0);
        auto it = by_report.find(key);
        if (it == by_report.end()) {
            by_report.emplace(key, Seen{d, t, t});
        } else {
            it->second.max_t = t;
        }
    }
    by_report.erase(std::prev(by_report.end()));  // its true distances go on past the samples
    // The minimum number of distinct reports shows the sampling covered the range.
    ASSERT_GT(by_report.size(), moving_object ? 30u : 300u);

    // A range may stretch beyond the sampled extremes by one sampling step, plus slack for
    // rounding.
    const double tolerance = sample_step + 1e-9;
    for (const auto& [key, seen] : by_report) {
        const Real_Range r = param.seen_distance_range(seen.report, moving_object);
        ASSERT_LE(r.min, seen.min_t) << "report " << seen.report;
        ASSERT_GE(r.max, seen.max_t) << "report " << seen.report;
        ASSERT_GE(r.min, seen.min_t - tolerance) << "report " << seen.report;
        ASSERT_LE(r.max, seen.max_t + tolerance) << "report " << seen.report;
        double lo = -1.0;
        double hi = -1.0;
        // The out-parameter form must give exactly the same bounds as the returned range.
        param.seen_distance_range(seen.report, moving_object, &lo, &hi);
        ASSERT_EQ(lo, r.min);
        ASSERT_EQ(hi, r.max);
    }
}

TEST_F(SServer_Param_Test, SeenDistanceRangeInvertsLandmarkQuantisation)
{
    check_seen_distance_range_against_server(param, false, 130.0);
}

TEST_F(SServer_Param_Test, SeenDistanceRangeInvertsMovingObjectQuantisation)
{
    check_seen_distance_range_against_server(param, true, 130.0);
}

TEST_F(SServer_Param_Test, SeenDistanceRangeOfAnyReport)
{
    double lo = -1.0;
    double hi = -1.0;
    param.seen_distance_range(0.5, false, &lo, &hi);
    EXPECT_LE(lo, 0.5);
    EXPECT_GE(hi, 0.5);

    // A moving-object report of 0.0 must start at 0 and end short of 0.06.
    param.seen_distance_range(0.0, true, &lo, &hi);
    EXPECT_EQ(lo, 0.0);
    EXPECT_GT(hi, 0.0);
    EXPECT_LT(hi, 0.06);

    // Reports the server never makes (moving objects far away: cells wider than 0.1) still get
    // an interval around themselves, and every interval is ordered.
    for (int units = 0; units <= 1500; ++units) {
        for (const bool moving : {false, true}) {
            const double d = units * 0.1;
            const Real_Range r = param.seen_distance_range(d, moving);
            ASSERT_LE(r.min, d + 1e-9) << d << " moving " << moving;
            ASSERT_GE(r.max, d - 1e-9) << d << " moving " << moving;
            ASSERT_GE(r.min, 0.0);
        }
    }

    // Nonsense reports give nonsense but no hang, crash or inverted interval.
    for (const double d : {-3.0, std::nan(""), 1e300, std::numeric_limits<double>::infinity()}) {
        const Real_Range r = param.seen_distance_range(d, true);
        EXPECT_FALSE(r.min > r.max) << d;
    }
}

TEST_F(SServer_Param_Test, BallAndPlayerMotion)
{
    const D2_Vector pos(D2_Vector::XY, 1.0, 2.0);
    const D2_Vector vel(D2_Vector::XY, 1.0, 0.0);

    // Zero cycles return the start. The ball keeps 0.94 of its speed each cycle and the player
    // 0.4, so two cycles add 1 + 0.94 and 1 + 0.4.
    const D2_Vector now = param.ball_position_after(pos, vel, 0);
    EXPECT_DOUBLE_EQ(now.x(), 1.0);
    EXPECT_DOUBLE_EQ(now.y(), 2.0);
    const D2_Vector two = param.ball_position_after(pos, vel, 2);
    EXPECT_NEAR(two.x(), 1.0 + 1.0 + 0.94, 1e-12);
    const D2_Vector player_two = param.player_position_after(pos, vel, 2);
    EXPECT_NEAR(player_two.x(), 1.0 + 1.0 + 0.4, 1e-12);

    // Speed 0.6 straight along +y travels 0.6 / (1 - 0.94) = 10, ending at y 12.
    // 0.06000000000000005 is 1 - 0.94 computed in doubles.
    const D2_Vector final_pos = param.ball_final_position(pos, D2_Vector(D2_Vector::Pole, 0.6, PI / 2.0));
    EXPECT_NEAR(final_pos.x(), 1.0, 1e-9);
    EXPECT_NEAR(final_pos.y(), 12.0, 1e-9);
    const D2_Vector still = param.ball_final_position(pos, D2_Vector(D2_Vector::XY, 0.0, 0.0));
    EXPECT_DOUBLE_EQ(still.x(), 1.0);
    EXPECT_DOUBLE_EQ(still.y(), 2.0);

    // -1 marks an impossible case. At speed 1 the ball travels at most 1 / 0.06 ≈ 16.7, so 50 is
    // never reached; a negative distance and a zero speed are refused as well.
    EXPECT_EQ(param.ball_cycles_to_travel(50.0, 1.0), -1.0);
    EXPECT_EQ(param.ball_cycles_to_travel(-1.0, 1.0), -1.0);
    EXPECT_EQ(param.ball_cycles_to_travel(1.0, 0.0), -1.0);
    const double cycles = param.ball_cycles_to_travel(10.0, 1.0);
    // Ten units need 1 - 0.94^n = 0.6, so 0.94^n = 0.4, giving n = ln 0.4 / ln 0.94 ≈ 14.8 cycles.
    EXPECT_NEAR(cycles, std::log(0.4) / std::log(0.94), 1e-9);
    // Travelling that many (real) cycles covers the distance.
    const double travelled = (1.0 - std::pow(0.94, cycles)) / 0.06000000000000005;
    EXPECT_NEAR(travelled, 10.0, 1e-9);

    EXPECT_DOUBLE_EQ(param.speed_to_travel(0.06000000000000005), 1.0);
    EXPECT_DOUBLE_EQ(param.travel_to_speed(1.0), 0.06000000000000005);
}

TEST_F(SServer_Param_Test, InitialPosition)
{
    // Same x and mirrored y for first arguments 1 and 2.
    const D2_Vector left = param.initial_position(1, 7);
    EXPECT_DOUBLE_EQ(left.x(), -21.0);
    EXPECT_DOUBLE_EQ(left.y(), -37.0);
    const D2_Vector right = param.initial_position(2, 7);
    EXPECT_DOUBLE_EQ(right.x(), -21.0);
    EXPECT_DOUBLE_EQ(right.y(), 37.0);
}

TEST_F(SServer_Param_Test, DashRules)
{
    // Forward dashes give 0.006 per unit of power, so 0.3 needs 50 and 1.0 is capped at 100.
    EXPECT_DOUBLE_EQ(param.dash_accel(100.0), 0.6);
    EXPECT_DOUBLE_EQ(param.dash_power_for_accel(0.3), 50.0);
    EXPECT_DOUBLE_EQ(param.dash_power_for_accel(1.0), 100.0);
    EXPECT_DOUBLE_EQ(param.dash_power_for_accel(-1.0), -100.0);
    // Backwards (direction 180) the server accelerates at 0.7 of the forward rate.
    EXPECT_DOUBLE_EQ(param.dash_accel(-100.0), -0.42);
    EXPECT_DOUBLE_EQ(param.dash_accel(-50.0), -0.21);
    EXPECT_DOUBLE_EQ(param.dash_power_for_accel(-0.21), -50.0);
    EXPECT_DOUBLE_EQ(param.dash_power_for_accel(-0.42), -100.0);
    // With true the result is the negative power whose acceleration removes the given speed: 0.21
    // is 0.7 * 0.006 * 50.
    EXPECT_DOUBLE_EQ(param.dash_power_for_accel(0.21, true), -50.0);  // cancels a speed of 0.21
    EXPECT_DOUBLE_EQ(param.dash_power_for_accel(1.0, true), -100.0);
    for (const double power : {-100.0, -37.5, 0.0, 20.0, 100.0}) {
        EXPECT_DOUBLE_EQ(param.dash_power_for_accel(param.dash_accel(power)), power) << power;
    }
}

TEST_F(SServer_Param_Test, TurnRules)
{
    bool ok = false;
    // At speed 0 the moment equals the angle. At speed 1 the angle is a sixth of the moment, so 20
    // degrees needs 120 and 90 would need 540: it is capped at 180 and ok turns false.
    EXPECT_NEAR(param.turn_moment_for_angle(Degree(90.0), 0.0, &ok).degree(), 90.0, 1e-9);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(param.turn_moment_for_angle(Degree(90.0), 1.0, &ok).radian(), PI);
    EXPECT_FALSE(ok);
    EXPECT_DOUBLE_EQ(param.turn_moment_for_angle(Degree(-90.0), 1.0, &ok).radian(), -PI);
    EXPECT_FALSE(ok);
    EXPECT_NEAR(param.turn_moment_for_angle(Degree(20.0), 1.0).degree(), 120.0, 1e-9);

    EXPECT_NEAR(param.turn_angle_for_moment(Radian(PI), 1.0).degree(), 30.0, 1e-9);
    // 4 pi is first cut to the maximum moment pi, giving 30 degrees rather than 0.
    EXPECT_NEAR(param.turn_angle_for_moment(Radian(4.0 * PI), 1.0).degree(), 30.0, 1e-9);
    EXPECT_NEAR(param.turn_angle_for_moment(Degree(-60.0), 0.0).degree(), -60.0, 1e-9);

    struct Case {
        double degrees;
        double speed;
        int cycles;
    };
    // 460 degrees counts as 100, so both need 3 cycles. At speed 0 a single turn covers up to 180.
    const Case cases[] = {
        {0.0, 1.0, 0},   {180.0, 0.0, 1}, {-170.0, 0.0, 1}, {100.0, 1.0, 3},
        {80.0, 1.0, 2},  {460.0, 1.0, 3},  {-100.0, 1.0, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(param.turn_cycles_for_angle(Degree(c.degrees), c.speed), c.cycles)
            << c.degrees << " deg at speed " << c.speed;
    }
    // Huge angles and speeds end.
    EXPECT_EQ(param.turn_cycles_for_angle(Radian(1e300), 0.0), 1);
    EXPECT_GT(param.turn_cycles_for_angle(Degree(90.0), std::numeric_limits<double>::infinity()), 0);
}

TEST_F(SServer_Param_Test, KickRules)
{
    bool ok = true;
    EXPECT_DOUBLE_EQ(param.kick_power_for_accel(2.7, 0.385, Radian(0.0), &ok), 100.0);
    EXPECT_FALSE(ok);
    EXPECT_DOUBLE_EQ(param.kick_power_for_accel(-2.7, 0.385, Radian(0.0), &ok), -100.0);
    EXPECT_FALSE(ok);
    // Full rate at distance 0.1 and direction 0: 62.5 * 0.016 = 1.0. 2.7 would need 168.75, so it
    // is capped at 100 and ok turns false.
    EXPECT_NEAR(param.kick_power_for_accel(1.0, 0.1, Radian(0.0), &ok), 62.5, 1e-9);
    EXPECT_TRUE(ok);

    // Ball behind at the edge of reach: half the rate.
    EXPECT_NEAR(param.kick_accel_for_power(100.0, 1.085, Radian(PI)), 0.8, 1e-12);
    EXPECT_NEAR(param.kick_travel_distance(100.0, 1.085, Radian(PI)), 0.8 / 0.06000000000000005, 1e-9);
    // The ball's direction counts modulo whole turns: 270 degrees is 90 degrees to the right.
    EXPECT_NEAR(param.kick_accel_for_power(100.0, 0.385, Degree(270.0)), 1.6 * 0.875, 1e-12);
    EXPECT_NEAR(param.kick_accel_for_power(100.0, 0.385, Degree(-90.0)), 1.6 * 0.875, 1e-12);

    // The loaded kick power rate is used at once.
    SServer_Param::set_server_param(0.027, 8000.0, 45.0);
    // After the change, 100 * 0.027 = 2.7 at 0.385 and direction 0, so 2.43 needs 90.
    EXPECT_NEAR(param.kick_accel_for_power(100.0, 0.385, Radian(0.0)), 2.7, 1e-12);
    EXPECT_NEAR(param.kick_power_for_accel(2.43, 0.385, Radian(0.0), &ok), 90.0, 1e-9);
    EXPECT_TRUE(ok);

    // Far beyond reach no power moves the ball.
    EXPECT_DOUBLE_EQ(param.kick_power_for_accel(1.0, 10.0, Radian(PI), &ok), 100.0);
    EXPECT_FALSE(ok);
}

}  // namespace
