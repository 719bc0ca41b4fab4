// The practice field's physics without noise: every command and step gives the real server's
// formulas exactly; with noise, the draws stay within their bounds and a seed repeats a match.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "practice_server/match_physics.h"
#include "practice_server/match_sensors.h"
#include "match_test_field.h"

namespace {

constexpr double EXACT = 1e-9;
constexpr double PRINTED = 0.001;  // what the full state prints

Field_Vector polar(double r, double deg)
{
    return Field_Vector::polar(r, deg);
}

TEST(MatchPhysics, DashDirectionFactor)
{
    const struct {
        double direction, factor;
    } cases[] = {
        {0, 1.0}, {45, 0.7}, {-90, 0.4}, {90, 0.4}, {135, 0.55}, {180, 0.7}, {-180, 0.7}, {44.6, 0.7},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Field_Physics::dash_direction_factor(c.direction), c.factor, EXACT) << c.direction;
    }
}

// A scripted sequence of move, dash (with and without direction), turn, turn_neck and kick: the
// positions, velocities, directions and stamina follow the formulas step by step.
TEST(MatchPhysics, ScriptedCommandsFollowTheFormulas)
{
    Test_Field f(1, 1, "before_kick_off", {30.0, 20.0});
    const Field_Side L = Field_Side::Left;
    Field_Player& p = f.left(1);

    // move: own frame, allowed before the kick-off; a right player's coordinates are negated.
    f.command(L, 1, "(move -10 5)");
    EXPECT_NEAR(p.pos.x, -10.0, EXACT);
    EXPECT_NEAR(p.pos.y, 5.0, EXACT);
    f.command(Field_Side::Right, 1, "(move -20 -3)");
    EXPECT_NEAR(f.right(1).pos.x, 20.0, EXACT);
    EXPECT_NEAR(f.right(1).pos.y, 3.0, EXACT);
    f.step();
    f.state().mode = {Mode_Kind::Play_On, L};
    // move is ignored in play_on (the body flag is spent, nothing counted).
    f.command(L, 1, "(move 0 0)");
    EXPECT_NEAR(p.pos.x, -10.0, EXACT);
    EXPECT_EQ(p.counters.move, 1);
    f.step();

    Field_Vector pos{-10.0, 5.0};
    Field_Vector vel{};
    double body = 0.0;
    double stamina = 8000.0;
    const auto check = [&](const char* what) {
        EXPECT_NEAR(p.pos.x, pos.x, PRINTED) << what;
        EXPECT_NEAR(p.pos.y, pos.y, PRINTED) << what;
        EXPECT_NEAR(p.vel.x, vel.x, PRINTED) << what;
        EXPECT_NEAR(p.vel.y, vel.y, PRINTED) << what;
        EXPECT_NEAR(p.body, body, PRINTED) << what;
        EXPECT_NEAR(p.stamina, stamina, PRINTED) << what;
    };
    const auto advance = [&](Field_Vector acc, double cost) {
        vel += acc;
        pos += vel;
        vel = vel * 0.4;
        stamina = std::min(8000.0, stamina - cost + 45.0);
    };

    f.command(L, 1, "(dash 100)");
    f.step();
    advance(polar(100 * 0.006, body), 100);
    check("dash 100");

    // A turn counts from the next step, with the speed before that step's movement.
    f.command(L, 1, "(turn 90)");
    EXPECT_NEAR(p.body, 0.0, EXACT);
    f.step();
    body += 90.0 / (1.0 + 5.0 * 0.24);
    EXPECT_NEAR(p.body, body, EXACT);
    advance({}, 0);
    check("turn 90 while moving");

    // A dash to the side keeps 0.4 of its power; turn_neck is clamped to 90 and has its own flag.
    f.command(L, 1, "(dash 100 90)(turn_neck 120)(turn_neck -10)(dash 100)");
    EXPECT_NEAR(p.neck, 0.0, EXACT);
    f.step();
    EXPECT_NEAR(p.neck, 90.0, EXACT);
    advance(polar(100 * 0.006 * 0.4, body + 90), 100);
    check("dash sideways");

    // A dash backwards keeps 0.7; the direction is rounded to whole degrees.
    f.command(L, 1, "(dash 60 179.6)");
    f.step();
    advance(polar(60 * 0.006 * 0.7, body + 180), 60);
    check("dash backwards");

    // A negative power only counts.
    f.command(L, 1, "(dash -40)");
    f.step();
    advance({}, 0);
    check("negative dash");
    EXPECT_EQ(p.counters.dash, 4);
    EXPECT_EQ(p.counters.turn, 1);
    EXPECT_EQ(p.counters.turn_neck, 1);
    EXPECT_EQ(p.dropped, 1);  // the second dash of the sideways cycle
    const std::string sense = Field_Sensors::sense_body(f.state(), p);
    EXPECT_NE(sense.find("(head_angle 90) (kick 0) (dash 4) (turn 1) (say 0) (turn_neck 1)"), std::string::npos) << sense;

    // kick: the ball 0.6 from the centre, 30 degrees off the body.
    Field_Ball& b = f.state().ball;
    b.pos = p.pos + polar(0.6, body + 30.0);
    b.vel = {};
    const Field_Vector ball_start = b.pos;
    f.command(L, 1, "(kick 80 -20)");
    const double effective = 80 * 0.027 * (1.0 - 0.25 * 30.0 / 180.0 - 0.25 * (0.6 - 0.385) / 0.7);
    f.step();
    const Field_Vector ball_vel = polar(effective, body - 20.0);
    EXPECT_NEAR(b.pos.x, ball_start.x + ball_vel.x, PRINTED);
    EXPECT_NEAR(b.pos.y, ball_start.y + ball_vel.y, PRINTED);
    EXPECT_NEAR(b.vel.x, ball_vel.x * 0.94, PRINTED);
    EXPECT_NEAR(b.vel.y, ball_vel.y * 0.94, PRINTED);
    EXPECT_EQ(p.counters.kick, 1);

    // Out of reach: no effect, but the body flag and a kick attempt are spent.
    const Field_Vector before = b.vel;
    f.command(L, 1, "(kick 100 0)");
    EXPECT_NEAR(b.acc.x, 0.0, EXACT);
    f.step();
    EXPECT_NEAR(b.vel.x, before.x * 0.94, EXACT);
    EXPECT_EQ(p.counters.kick, 1);
}

// Two players kicking one ball in one cycle: the ball's acceleration is capped at 2.7, its speed
// at 3.0.
TEST(MatchPhysics, BallAccelerationAndSpeedCaps)
{
    Test_Field f(2, 0, "play_on", {0.0, 0.0});
    f.left(1).pos = {-0.5, 0.0};
    f.left(2).pos = {0.0, -0.5};
    f.left(2).body = 90.0;
    f.command(Field_Side::Left, 1, "(kick 100 0)");
    f.command(Field_Side::Left, 2, "(kick 100 -90)");
    f.step();
    const Field_Vector v = f.state().ball.vel * (1.0 / 0.94);
    EXPECT_NEAR(v.length(), 2.7, EXACT);

    Test_Field g(1, 0, "play_on", {0.0, 0.0});
    g.left(1).pos = {-0.5, 0.0};
    g.state().ball.vel = {2.9, 0.0};
    g.command(Field_Side::Left, 1, "(kick 100 0)");
    g.step();
    EXPECT_NEAR(g.state().ball.vel.x, 3.0 * 0.94, EXACT);
}

TEST(MatchPhysics, CollisionsPushApartAndBounce)
{
    Test_Field f(2, 0, "play_on", {20.0, 20.0});
    f.left(1).pos = {0.0, 0.0};
    f.left(2).pos = {0.4, 0.0};
    f.left(1).vel = {0.5, 0.0};  // after decay 0.2, then bounced to -0.02
    f.step();
    EXPECT_GE((f.left(1).pos - f.left(2).pos).length(), 0.6);
    EXPECT_NEAR(f.left(1).vel.x, 0.5 * 0.4 * -0.1, EXACT);

    // Ball against a player in play_on: both move apart, the ball bounces back.
    f.state().ball.pos = {10.0, 0.0};
    f.state().ball.vel = {0.0, 0.0};
    f.left(1).pos = {10.2, 0.0};
    f.left(1).vel = {};
    f.step();
    EXPECT_GE((f.left(1).pos - f.state().ball.pos).length(), 0.385);
}

TEST(MatchPhysics, StaminaRules)
{
    const struct {
        double stamina, effort, recovery;
        double stamina_after, effort_after, recovery_after;
    } cases[] = {
        {8000, 1.0, 1.0, 8000, 1.0, 1.0},          // full: nothing to recover
        {7980, 1.0, 1.0, 8000, 1.0, 1.0},          // recovery cut at the maximum
        {5000, 0.8, 1.0, 5045, 0.81, 1.0},         // above 0.6 x max: effort rises
        {2400, 0.8, 0.9, 2400 + 0.898 * 45, 0.795, 0.898},  // at 0.3 x max: both fall
        {100, 0.6, 0.5, 100 + 0.5 * 45, 0.6, 0.5},  // floors
        {3000, 0.7, 0.9, 3000 + 0.9 * 45, 0.7, 0.9},  // in between: nothing changes
    };
    for (const auto& c : cases) {
        Field_Player p;
        p.stamina = c.stamina;
        p.effort = c.effort;
        p.recovery = c.recovery;
        Field_Physics::recover_stamina(p);
        EXPECT_NEAR(p.stamina, c.stamina_after, EXACT) << c.stamina;
        EXPECT_NEAR(p.effort, c.effort_after, EXACT) << c.stamina;
        EXPECT_NEAR(p.recovery, c.recovery_after, EXACT) << c.stamina;
    }
    // The capacity: what a step recovers is taken from it; at 0 stamina no longer rises.
    const struct {
        double stamina, recovery, capacity;
        double stamina_after, capacity_after;
    } capacity_cases[] = {
        {5000, 1.0, 130600, 5045, 130555},
        {5000, 1.0, 10, 5010, 0},
        {5000, 1.0, 0, 5000, 0},
        {7990, 1.0, 100, 8000, 90},
        {3000, 0.9, 40.5, 3040.5, 0},
    };
    for (const auto& c : capacity_cases) {
        Field_Player p;
        p.stamina = c.stamina;
        p.recovery = c.recovery;
        p.capacity = c.capacity;
        Field_Physics::recover_stamina(p);
        EXPECT_NEAR(p.stamina, c.stamina_after, EXACT) << c.capacity;
        EXPECT_NEAR(p.capacity, c.capacity_after, EXACT) << c.capacity;
    }

    // A dash costs its power, up to 50 more than the stamina left; stamina never falls below 0.
    // A cut spending S of a power P pushes as the real server's legs do: the left one with S, the
    // right one with 2PS / (S + P), the body with their mean, turning by their difference.
    // (Recovery is switched off by an empty capacity to show the dash alone.)
    const struct {
        double stamina, power;
        double spent, stamina_after;
    } dashes[] = {
        {30, 100, 80, 0}, {30, 60, 60, 0}, {30, 20, 20, 10}, {0, 100, 50, 0}, {500, 100, 100, 400},
    };
    for (const auto& d : dashes) {
        Test_Field f(1, 0);
        f.left(1).stamina = d.stamina;
        f.left(1).effort = 0.6;
        f.left(1).capacity = 0.0;
        f.command(Field_Side::Left, 1, "(dash " + std::to_string(d.power) + ")");
        f.step();
        const double right = 2.0 * d.power * d.spent / (d.spent + d.power);
        const double push = (d.spent + right) / 2.0;
        EXPECT_NEAR(f.left(1).vel.x, push * 0.6 * 0.006 * 0.4, EXACT) << d.stamina << " " << d.power;
        EXPECT_NEAR(f.left(1).body, (d.spent - right) * 0.6 * 0.006 / 0.6 * 180.0 / std::numbers::pi, EXACT);
        EXPECT_NEAR(f.left(1).stamina, d.stamina_after, EXACT) << d.stamina << " " << d.power;
    }
}

// With noise: a turn is off by at most 10 %, a moving body by at most 10 % of its speed, and the
// same seed with the same commands gives the same field.
TEST(MatchPhysics, NoiseWithinBoundsAndRepeatable)
{
    const auto run = [](std::uint64_t seed) {
        Test_Field f(1, 0, "play_on", {30.0, 0.0}, true, 6000, 3000, seed);
        for (int i = 0; i < 20; ++i) {
            f.command(Field_Side::Left, 1, i % 3 == 0 ? "(turn 30)" : "(dash 100)");
            f.step();
        }
        return f.left(1);
    };
    const Field_Player a = run(7);
    const Field_Player b = run(7);
    const Field_Player c = run(8);
    EXPECT_EQ(a.pos.x, b.pos.x);
    EXPECT_EQ(a.body, b.body);
    EXPECT_NE(a.pos.x, c.pos.x);

    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        Test_Field f(1, 0, "play_on", {30.0, 0.0}, true, 6000, 3000, seed);
        f.command(Field_Side::Left, 1, "(turn 100)");
        f.step();
        EXPECT_GE(f.left(1).body, 90.0 - EXACT);
        EXPECT_LE(f.left(1).body, 110.0 + EXACT);
        f.command(Field_Side::Left, 1, "(dash 100)");
        const Field_Vector start = f.left(1).pos;
        f.step();
        // 0.6 m of acceleration, noise of at most 0.06 m.
        EXPECT_NEAR((f.left(1).pos - start).length(), 0.6, 0.06 + EXACT) << seed;
    }
}

}  // namespace
