// The formation: the role table behind every role string, and the positioning point and dash
// power rules on the worked figures of each branch.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "team/mirl_formation.h"
#include "team/role_index.h"

namespace {

using namespace mirl_formation;

D2_Vector xy(double x, double y) { return D2_Vector(D2_Vector::XY, x, y); }

Positioning_Input scene(D2_Vector ball, D2_Vector self, double offside, double defense)
{
    Positioning_Input in;
    in.ball = ball;
    in.self = self;
    in.offside_line_x = offside;
    in.defense_line_x = defense;
    return in;
}

TEST(MirlFormation, EveryRoleStringGivesItsBasePositionClassAndSide)
{
    struct Row {
        const char* name;
        int index;
        double x, y;
        int role_type;
        int side;
    };
    const Row rows[] = {
        {"-MF", 0, -12, -18, 2, -1},  {"MF", 1, -13, 0, 2, 0},     {"+MF", 2, -12, 18, 2, 1},
        {"+OSMF", 3, -8, 24, 1, 1},   {"+SMF", 4, -10, 24, 2, 1},  {"+CMF", 5, -10, 10, 2, 1},
        {"-CMF", 6, -10, -12, 2, -1}, {"-SMF", 7, -10, -24, 2, -1}, {"-OSMF", 8, -8, -24, 0, -1},
        {"OH", 9, -10, 0, 0, 0},      {"OH2", 10, -11, 0, 1, 0},   {"DH", 11, -16, 0, 3, 0},
        {"+OH", 12, -10, 9, 0, 1},    {"-OH", 13, -10, -9, 0, -1}, {"+OH2", 14, -11, 9, 1, 1},
        {"-OH2", 15, -11, -9, 1, -1}, {"+DH", 16, -16, 9, 3, 1},   {"-DH", 17, -16, -9, 3, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::ostringstream err;
        const int index = role_index(r.name, err);
        EXPECT_EQ(index, r.index);
        EXPECT_TRUE(err.str().empty());
        const Role role = mirl_formation::role(index);
        EXPECT_EQ(role.base_position.x(), r.x);
        EXPECT_EQ(role.base_position.y(), r.y);
        EXPECT_EQ(role.role_type, r.role_type);
        EXPECT_EQ(role_side(index), r.side);
    }
    // Unknown strings and indices play "MF"; the side of an index off the table is the centre.
    std::ostringstream err;
    EXPECT_EQ(role_index("GK", err), 1);
    EXPECT_EQ(err.str(), "Unrecognized Role: \"GK\"\n");
    for (const int outside : {-1, 18, 1000}) {
        EXPECT_EQ(mirl_formation::role(outside).base_position.x(), -13.0);
        EXPECT_EQ(mirl_formation::role(outside).role_type, 2);
        EXPECT_EQ(role_side(outside), 0);
    }
}

TEST(MirlFormation, PositioningPointAlongTheField)
{
    struct Row {
        const char* what;
        int index;
        Positioning_Input in;
        double x;
    };
    const Row rows[] = {
        // Ahead of the ball, the holding class sits off our defence line: -20 + 7.5 - 3.
        {"DH ahead, gap 15", 11, scene(xy(0, 0), xy(5, 0), 10, -20), -15.5},
        // Behind the ball: half the back offset below ball x 15, the whole of it from there on.
        {"MF behind, ball 10", 1, scene(xy(10, 0), xy(0, 0), 0, 0), 5.0},
        {"MF behind, ball 30", 1, scene(xy(30, 0), xy(0, 0), 0, 0), 20.0},
        {"OH ahead, gap 25", 9, scene(xy(0, 0), xy(5, 0), 50, 0), 40.0},
        {"MF ahead, gap 25", 1, scene(xy(0, 0), xy(5, 0), 45, -5), 45.0 - 25.0 / 1.2},
        // Over a bound: a tenth of the bound inside it.
        {"MF over the upper bound", 1, scene(xy(50, 0), xy(0, 0), 0, 0), 32.5 - 3.25},
        {"MF under the lower bound", 1, scene(xy(-40, 0), xy(-35, 0), -10, -50), -27.5 + 2.75},
        // The forward class keeps 3 m behind a ball beyond x 38, then meets its upper bound.
        {"OH behind, ball 39", 9, scene(xy(39, 0), xy(30, 0), 0, 0), 36.0},
        {"OH behind, ball 50", 9, scene(xy(50, 0), xy(30, 0), 0, 0), 42.5 - 4.25},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const Role role = mirl_formation::role(r.index);
        EXPECT_NEAR(positioning_point(role.base_position, role.role_type, r.in).x(), r.x, 1e-9);
    }
}

TEST(MirlFormation, PositioningPointAcrossTheFieldStaysInTheLane)
{
    const Role smf = mirl_formation::role(4);  // "+SMF", base y 24: lane 9..29, not 39
    EXPECT_NEAR(positioning_point(smf.base_position, smf.role_type, scene(xy(0, 30), xy(-5, 20), 0, 0)).y(), 29.0, 1e-9);
    EXPECT_NEAR(positioning_point(smf.base_position, smf.role_type, scene(xy(0, -30), xy(-5, 20), 0, 0)).y(), 9.0, 1e-9);
    // Inside the lane: base y + ball y × (0.25 + 0.01 × |ball y - self y|).
    EXPECT_NEAR(positioning_point(smf.base_position, smf.role_type, scene(xy(0, -10), xy(-5, 0), 0, 0)).y(),
                24.0 - 10.0 * 0.35, 1e-9);
    const Role mf = mirl_formation::role(1);
    for (const double self_y : {-20.0, 0.0, 25.0}) {
        EXPECT_EQ(positioning_point(mf.base_position, mf.role_type, scene(xy(0, 0), xy(-5, self_y), 0, 0)).y(), 0.0);
    }
}

TEST(MirlFormation, PositioningDashPowerByTheFirstRuleThatApplies)
{
    struct Row {
        const char* what;
        int index;
        Positioning_Input in;
        double power;
    };
    Positioning_Input offside_free_kick = scene(xy(0, 0), xy(-5, 5), 10, -20);
    offside_free_kick.our_free_kick_after_offside = true;
    const Row rows[] = {
        {"beyond the offside line", 1, scene(xy(0, 0), xy(20, 0), 10, -20), 100},
        {"attacker far behind the ball", 9, scene(xy(20, 0), xy(5, 0), 30, -20), 100},
        {"far behind along the field", 1, scene(xy(20, 0), xy(-10, 0), 30, -20), 40},
        {"far across the field", 1, scene(xy(0, 26), xy(-5, 0), 30, -20), 40},
        // The holding class near our goal: 15 m from the ball, within 10 m of it along the field.
        {"holder, ball deep", 11, scene(xy(-25, 0), xy(-20, std::sqrt(200.0)), 0, -40), 80},
        {"more than 20 m away", 1, scene(xy(-25, 0), xy(-10, 18), 0, -40), 40},
        {"our free kick after an offside", 1, offside_free_kick, 30},
        {"otherwise", 1, scene(xy(0, 0), xy(-5, 5), 10, -20), 100},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_DOUBLE_EQ(positioning_dash_power(mirl_formation::role(r.index).role_type, r.in), r.power);
    }
}

}  // namespace
