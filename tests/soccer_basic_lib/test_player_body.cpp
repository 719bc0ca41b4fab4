// Tests of Player_Body: a (player_type ...) record read into a body, and the server's rules of
// motion, turning, kicking and stamina evaluated with a type's numbers. The types are those a
// real server drew in the recorded session two_a_side.tsv; the expected values are the server's
// formulas worked out by hand for them.
#include "soccer_basic_lib/player_body.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "soccer_basic_lib/param_parsers.h"
#include "soccer_basic_lib/sserver_param.h"

namespace {

constexpr double PI = Math_Extention::PI;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Three records of the session's server, as it sent them.
const char* const type_0 = "(player_type 0 1.05 45 0.4 5 0.006 0.3 0.7 0.1 50 1 0.6)";
const char* const type_2 = "(player_type 2 1.05 47.2394 0.327316 3.18289 0.00562677 0.3 0.616319 0.0163191 71.8441 "
                           "0.912624 0.512624)";
const char* const type_4 = "(player_type 4 1.05 50.7464 0.470542 6.76354 0.00504226 0.3 0.789082 0.189082 97.2246 "
                           "0.811102 0.411102)";

// The server's parameters of today (kick power rate 0.027, stamina 8000, increase 45) while a test
// runs; the built-in ones are put back afterwards.
class Player_Body_Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_[0] = SServer_Param::kick_power_rate();
        saved_[1] = SServer_Param::stamina_max();
        saved_[2] = SServer_Param::stamina_inc_max();
        SServer_Param::set_server_param(0.027, 8000.0, 45.0);
    }
    void TearDown() override { SServer_Param::set_server_param(saved_[0], saved_[1], saved_[2]); }

    static Player_Body body_of(const char* record)
    {
        Sensor_Message m;
        EXPECT_TRUE(parse_player_type(record, m)) << record;
        return m.player_type ? Player_Body::from_type(*m.player_type) : Player_Body::standard();
    }

private:
    double saved_[3] = {0.0, 0.0, 0.0};
};

TEST_F(Player_Body_Test, ARecordGivesItsTypesNumbers)
{
    const Player_Body b = body_of(type_4);
    EXPECT_EQ(b.type, 4);
    EXPECT_DOUBLE_EQ(b.player_speed_max, 1.05);
    EXPECT_DOUBLE_EQ(b.stamina_inc_max, 50.7464);
    EXPECT_DOUBLE_EQ(b.player_decay, 0.470542);
    EXPECT_DOUBLE_EQ(b.inertia_moment, 6.76354);
    EXPECT_DOUBLE_EQ(b.dash_power_rate, 0.00504226);
    EXPECT_DOUBLE_EQ(b.player_size, 0.3);
    EXPECT_DOUBLE_EQ(b.kickable_margin, 0.789082);
    EXPECT_DOUBLE_EQ(b.kick_rand, 0.189082);
    EXPECT_DOUBLE_EQ(b.extra_stamina, 97.2246);
    EXPECT_DOUBLE_EQ(b.effort_max, 0.811102);
    EXPECT_DOUBLE_EQ(b.effort_min, 0.411102);
    // Not in the record: the server's kick power rate and a plain catch area; the effort a type
    // starts with is its maximum.
    EXPECT_DOUBLE_EQ(b.kick_power_rate, 0.027);
    EXPECT_DOUBLE_EQ(b.catchable_area_l_stretch, 1.0);
    EXPECT_DOUBLE_EQ(b.effort, 0.811102);
    EXPECT_DOUBLE_EQ(b.kickable_distance(), 0.3 + 0.789082 + 0.085);
    EXPECT_DOUBLE_EQ(b.catchable_area_length(), 1.2);
    EXPECT_DOUBLE_EQ(b.catchable_area_reach(), 1.2);
}

// A record short of values, or with values no type has (which would break the rules: a decay of
// 1 never settles, a kickable margin of 0 divides by 0), keeps the default type's value there.
TEST_F(Player_Body_Test, MissingOrImpossibleValuesAreTheDefaultTypes)
{
    const Player_Body d = Player_Body::standard();
    struct Case {
        const char* what;
        std::vector<double> values;
        int type;
        double decay, dash_power_rate, kickable_margin, effort_max, effort_min;
    };
    const Case cases[] = {
        {"id only", {3.0}, 3, d.player_decay, d.dash_power_rate, d.kickable_margin, 1.0, 0.6},
        {"no values at all", {}, 0, d.player_decay, d.dash_power_rate, d.kickable_margin, 1.0, 0.6},
        {"decay of 1", {5, 1.05, 45, 1.0, 5, 0.0055, 0.3, 0.75, 0.1, 50, 0.9, 0.5}, 5, d.player_decay, 0.0055, 0.75,
         0.9, 0.5},
        {"no acceleration", {5, 1.05, 45, 0.45, 5, 0.0, 0.3, 0.75, 0.1, 50, 0.9, 0.5}, 5, 0.45, d.dash_power_rate,
         0.75, 0.9, 0.5},
        {"margin 0, not a number", {5, 1.05, 45, 0.45, 5, 0.0055, 0.3, 0.0, NaN, 50, 0.9, 0.5}, 5, 0.45, 0.0055,
         d.kickable_margin, 0.9, 0.5},
        {"effort range upside down", {5, 1.05, 45, 0.45, 5, 0.0055, 0.3, 0.75, 0.1, 50, 0.7, 0.9}, 5, 0.45, 0.0055,
         0.75, 0.7, 0.7},
        {"absurd id", {-4.0, 1.05}, 0, d.player_decay, d.dash_power_rate, d.kickable_margin, 1.0, 0.6},
    };
    for (const Case& c : cases) {
        const Player_Body b = Player_Body::from_type(Player_Type_Info{c.values});
        EXPECT_EQ(b.type, c.type) << c.what;
        EXPECT_DOUBLE_EQ(b.player_decay, c.decay) << c.what;
        EXPECT_DOUBLE_EQ(b.dash_power_rate, c.dash_power_rate) << c.what;
        EXPECT_DOUBLE_EQ(b.kickable_margin, c.kickable_margin) << c.what;
        EXPECT_DOUBLE_EQ(b.effort_max, c.effort_max) << c.what;
        EXPECT_DOUBLE_EQ(b.effort_min, c.effort_min) << c.what;
        EXPECT_DOUBLE_EQ(b.kick_rand, d.kick_rand) << c.what;  // NaN or missing: the default's
        EXPECT_TRUE(std::isfinite(b.top_speed())) << c.what;
        EXPECT_LT(b.n_step_to_reach(50.0), 200) << c.what;
    }
}

// From rest, each full-power dash adds 100 × dash_power_rate × effort to the velocity, capped at
// the speed cap; the player moves by it, then it decays. The distances after 1, 2, 3, 5 and 10
// dashes worked out with each type's numbers; a distance just short of one needs that many
// dashes, just beyond it one more.
TEST_F(Player_Body_Test, ADashFromRestCoversWhatTheServerMovesThePlayer)
{
    struct Case {
        const char* record;
        double first_accel;
        double top_speed;
        int dashes[5];
        double covered[5];
    };
    const Case cases[] = {
        {type_0, 0.6, 1.0, {1, 2, 3, 5, 10}, {0.6, 1.44, 2.376, 4.34016, 9.333403}},
        {type_2, 0.513513, 0.763379, {1, 2, 3, 5, 10}, {0.513513, 1.195106, 1.931715, 3.446842, 7.262344}},
        {type_4, 0.408979, 0.772448, {1, 2, 3, 5, 10}, {0.408979, 1.010399, 1.702371, 3.191582, 7.038351}},
    };
    for (const Case& c : cases) {
        const Player_Body b = body_of(c.record);
        EXPECT_NEAR(b.dash_accel(100.0), c.first_accel, 1e-6) << c.record;
        EXPECT_NEAR(b.dash_accel(-100.0), -0.7 * c.first_accel, 1e-6) << c.record;  // backwards: 0.7 of it
        EXPECT_NEAR(b.top_speed(), c.top_speed, 1e-6) << c.record;
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(b.n_step_to_reach(c.covered[i] - 1e-5), c.dashes[i]) << c.record << " " << c.covered[i];
            EXPECT_EQ(b.n_step_to_reach(c.covered[i] + 1e-5), c.dashes[i] + 1) << c.record << " " << c.covered[i];
        }
        // The power for an acceleration undoes the acceleration of a power, at the type's effort.
        EXPECT_NEAR(b.dash_power_for_accel(b.dash_accel(37.5)), 37.5, 1e-9) << c.record;
        EXPECT_NEAR(b.dash_power_for_accel(0.2, true), -0.2 / (0.7 * b.dash_power_rate * b.effort), 1e-9) << c.record;
    }
    // A tired player accelerates less: at effort 0.6 the first step of type 4 is 0.6 / 0.811102 of
    // the fresh one.
    Player_Body tired = body_of(type_4);
    tired.effort = 0.6;
    EXPECT_NEAR(tired.dash_accel(100.0), 100.0 * 0.00504226 * 0.6, 1e-12);
    EXPECT_EQ(tired.n_step_to_reach(0.408979 - 1e-5), 2);
    // Without dashing a velocity carries the player Σ decay^k.
    const Player_Body b = body_of(type_4);
    const D2_Vector at = b.position_after(D2_Vector(D2_Vector::XY, 1.0, 2.0), D2_Vector(D2_Vector::XY, 1.0, 0.0), 3);
    EXPECT_NEAR(at.x(), 1.0 + 1.0 + 0.470542 + 0.470542 * 0.470542, 1e-12);
    EXPECT_NEAR(at.y(), 2.0, 1e-12);
}

// A turn's moment is divided by 1 + inertia_moment × speed: at speed 0.6 a moment of 90° turns
// the default type by 22.5°, type 2 by 30.93° and type 4 by 17.79°; turning round at 0.8 takes
// type 4 a cycle more.
TEST_F(Player_Body_Test, ATurnAtSpeedFollowsTheTypesInertia)
{
    struct Case {
        const char* record;
        double turned;         // by a moment of 90° at speed 0.6
        double moment_for_30;  // at speed 0.6
        int cycles_to_turn_round;  // 180° from speed 0.8
    };
    const Case cases[] = {
        {type_0, 22.5, 120.0, 3},
        {type_2, 30.930662, 87.29202, 3},
        {type_4, 17.793158, 151.74372, 4},
    };
    for (const Case& c : cases) {
        const Player_Body b = body_of(c.record);
        EXPECT_NEAR(b.turn_angle_for_moment(Degree(90.0), 0.6).degree(), c.turned, 1e-6) << c.record;
        bool ok = false;
        EXPECT_NEAR(b.turn_moment_for_angle(Degree(30.0), 0.6, &ok).degree(), c.moment_for_30, 1e-6) << c.record;
        EXPECT_TRUE(ok) << c.record;
        EXPECT_EQ(b.turn_cycles_for_angle(Degree(180.0), 0.8), c.cycles_to_turn_round) << c.record;
    }
    // More than a moment can give: clamped at 180°.
    bool ok = true;
    EXPECT_DOUBLE_EQ(body_of(type_4).turn_moment_for_angle(Degree(60.0), 0.6, &ok).radian(), PI);
    EXPECT_FALSE(ok);
}

// The kick's rate falls with the ball's distance beyond the feet over the type's kickable margin;
// its noise grows with kick_rand.
TEST_F(Player_Body_Test, KicksUseTheTypesMarginAndNoise)
{
    struct Case {
        const char* record;
        double kickable;
        double rate;       // ball 1.0 m away, 45° off the body
        double noise;      // of that kick at power 80 with the ball rolling at 1.41
        double noise_deg;  // of a full-power kick of a still ball at the feet, straight ahead
    };
    const Case cases[] = {
        {type_0, 1.085, 0.019382143, 0.122571429, 2.121096},
        {type_2, 1.001319, 0.018576946, 0.020391890, 0.346298},
        {type_4, 1.174082, 0.020051640, 0.228009698, 4.005905},
    };
    for (const Case& c : cases) {
        const Player_Body b = body_of(c.record);
        EXPECT_NEAR(b.kickable_distance(), c.kickable, 1e-9) << c.record;
        EXPECT_NEAR(b.kick_rate(1.0, Degree(45.0)), c.rate, 1e-9) << c.record;
        EXPECT_NEAR(b.kick_accel_for_power(100.0, 1.0, Degree(-45.0)), 100.0 * c.rate, 1e-7) << c.record;
        EXPECT_NEAR(b.kick_power_for_accel(b.kick_accel_for_power(50.0, 1.0, Degree(45.0)), 1.0, Degree(45.0)), 50.0,
                    1e-9)
            << c.record;
        EXPECT_NEAR(b.kick_noise(80.0, 1.0, Degree(45.0), 1.41), c.noise, 1e-9) << c.record;
        EXPECT_NEAR(Radian(b.kick_noise_angle()).degree(), c.noise_deg, 1e-6) << c.record;
    }
}

// A dash is cut to the stamina plus the type's extra stamina, and never takes stamina below 0.
TEST_F(Player_Body_Test, DashesSpendTheExtraStaminaOfTheType)
{
    const Player_Body b = body_of(type_4);  // extra stamina 97.2246
    struct Case {
        double stamina, power;
        double effective, left;
    };
    const Case cases[] = {
        {3000.0, 100.0, 100.0, 2900.0}, {10.0, 100.0, 100.0, 0.0}, {0.0, 100.0, 97.2246, 0.0},
        {0.0, -100.0, -97.2246, 0.0},   {1.0, 250.0, 98.2246, 0.0}, {500.0, -30.0, -30.0, 470.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(b.effective_dash_power(c.power, c.stamina), c.effective, 1e-9) << c.stamina << " " << c.power;
        EXPECT_NEAR(b.stamina_after_dash(c.stamina, c.power), c.left, 1e-9) << c.stamina << " " << c.power;
    }
    EXPECT_NEAR(body_of(type_0).effective_dash_power(100.0, 0.0), 50.0, 1e-9);
}

// The bound over several bodies: no one of them runs, turns, reaches or recovers better.
TEST_F(Player_Body_Test, TheBoundOutdoesEveryBody)
{
    const std::vector<Player_Body> bodies{body_of(type_0), body_of(type_2), body_of(type_4)};
    const Player_Body bound = Player_Body::upper_bound(bodies.begin(), bodies.end());
    EXPECT_EQ(bound.type, Player_Body::bound_type);
    EXPECT_DOUBLE_EQ(bound.player_decay, 0.470542);
    EXPECT_DOUBLE_EQ(bound.dash_power_rate, 0.006);
    EXPECT_DOUBLE_EQ(bound.inertia_moment, 3.18289);
    EXPECT_DOUBLE_EQ(bound.kickable_distance(), 0.3 + 0.789082 + 0.085);
    EXPECT_DOUBLE_EQ(bound.kick_rand, 0.0163191);
    EXPECT_DOUBLE_EQ(bound.stamina_inc_max, 50.7464);
    EXPECT_DOUBLE_EQ(bound.extra_stamina, 97.2246);
    EXPECT_DOUBLE_EQ(bound.effort_max, 1.0);
    // Its speed cap is the fastest top speed among them (the default type's 1.0), not the 1.05 of
    // every record: no type ever runs faster than its own top speed.
    EXPECT_NEAR(bound.player_speed_max, 1.0, 1e-12);
    for (const Player_Body& b : bodies) {
        for (double d = 0.25; d <= 50.0; d += 0.25) {
            ASSERT_LE(bound.n_step_to_reach(d), b.n_step_to_reach(d)) << b.type << " " << d;
        }
        for (const double speed : {0.0, 0.3, 0.6, 1.0}) {
            ASSERT_GE(bound.turn_angle_for_moment(Degree(180.0), speed).radian(),
                      b.turn_angle_for_moment(Degree(180.0), speed).radian())
                << b.type << " " << speed;
        }
    }
    const std::vector<Player_Body> none;
    EXPECT_EQ(Player_Body::upper_bound(none.begin(), none.end()).type, 0);
}

}  // namespace
