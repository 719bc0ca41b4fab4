// The tackle model: the server's chance of reaching the ball (fair and with the foul flag), the push
// a tackle gives, the charging-foul rule, and the world model's count of the rest after a tackle.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "soccer_basic_lib/play_mode.h"
#include "soccer_basic_lib/sserver_param.h"
#include "world_model/field_recog.h"
#include "world_model/tackle_model.h"

namespace {

D2_Vector xy(double x, double y) { return D2_Vector(D2_Vector::XY, x, y); }

// Rotations of the relative ball cost a few ulps; the values themselves are exact decimals.
constexpr double EXACT = 1e-12;

// The ball at (x, y) relative to a tackler's body, placed on the field around a tackler at (10, -5)
// whose body faces `body` degrees.
D2_Vector ball_relative(double x, double y, double body)
{
    const double b = body * Math_Extention::PI / 180.0;
    return xy(10.0 + x * std::cos(b) - y * std::sin(b), -5.0 + x * std::sin(b) + y * std::cos(b));
}

// 1 - ((x / 2)^6 + (|y| / 1.25)^6) ahead, 0 behind and once the sum reaches 1; exponent 10 with the
// foul flag. Hand-computed values.
TEST(TackleModel, SuccessProbabilityTable)
{
    const struct {
        double x, y;
        bool foul;
        double p;
    } cases[] = {
        {1.0, 0.0, false, 0.984375},                           // 1 - 0.5^6
        {1.5, 0.625, false, 0.806396484375},                   // 1 - 0.75^6 - 0.5^6
        {1.5, -0.625, false, 0.806396484375},                  // |y|: either side
        {0.5, 1.0, false, 0.737611859375},                     // 1 - 0.25^6 - 0.8^6
        {0.01, 0.0, false, 1.0 - std::pow(0.005, 6)},          // at the feet: almost sure
        {2.0, 0.0, false, 0.0},                                // the sum reaches 1
        {1.9, 1.2, false, 0.0},                                // 0.95^6 + 0.96^6 > 1
        {-0.2, 0.0, false, 0.0},                               // behind
        {1.0, 0.0, true, 0.9990234375},                        // 1 - 0.5^10
        {1.5, 0.625, true, 0.942709922790527343750},           // 1 - 0.75^10 - 0.5^10
        {-0.2, 0.0, true, 0.0},
    };
    for (const double body : {0.0, 90.0, -135.0, 180.0}) {
        for (const auto& c : cases) {
            const double p =
                tackle_success_probability(xy(10.0, -5.0), Degree(body), ball_relative(c.x, c.y, body), c.foul);
            EXPECT_NEAR(p, c.p, EXACT) << c.x << " " << c.y << " foul " << c.foul << " body " << body;
        }
    }
    // Exactly beside the body (x = 0, only exact without a rotation): tackle_back_dist 0, no chance;
    // a hair ahead of it the forward reach counts.
    EXPECT_EQ(tackle_success_probability(xy(10.0, -5.0), Degree(0), xy(10.0, -4.7)), 0.0);
    EXPECT_NEAR(tackle_success_probability(xy(10.0, -5.0), Degree(0), xy(10.001, -4.7)),
                1.0 - std::pow(0.0005, 6) - std::pow(0.24, 6), EXACT);
    // A server with a reach behind the body: the same formula with tackle_back_dist.
    Tackle_Params back;
    back.back_dist = 1.0;
    EXPECT_NEAR(tackle_success_probability(xy(0, 0), Degree(0), xy(-0.5, 0.0), false, back), 0.984375, EXACT);
    // Bytes that are no number never make a chance.
    EXPECT_EQ(tackle_success_probability(xy(0, 0), Degree(0), xy(std::nan(""), 0.0)), 0.0);
}

// P (clamped to 0..100) x 0.027 x (1 - 0.5 x |ball direction| / 180) along the body.
TEST(TackleModel, BallAccelerationTable)
{
    const struct {
        D2_Vector ball;  // relative to a tackler at the origin facing 90 degrees
        double power;
        double amount;
    } cases[] = {
        {xy(0.0, 1.0), 100.0, 2.7},
        {xy(0.0, 1.0), 80.0, 2.16},
        {xy(1.0, 1.0), 100.0, 2.7 * (1.0 - 0.5 * 45.0 / 180.0)},  // 45 degrees off: 2.3625
        {xy(1.0, 0.0), 100.0, 2.025},                              // 90 degrees off
        {xy(0.0, 1.0), 150.0, 2.7},
        {xy(0.0, 1.0), -20.0, 0.0},
    };
    for (const auto& c : cases) {
        const D2_Vector a = tackle_ball_acceleration(xy(0, 0), Degree(90), c.ball, c.power);
        EXPECT_NEAR(a.x(), 0.0, EXACT);
        EXPECT_NEAR(a.y(), c.amount, EXACT) << c.ball.x() << " " << c.power;
    }
}

// A charge: an opponent who could kick the ball and dashed, hit from behind or through him.
TEST(TackleModel, ChargingFoulRule)
{
    const D2_Vector tackler = xy(0.0, 0.0);
    const auto opponent = [](D2_Vector at, std::optional<double> body, bool dashed = true) {
        Tackle_Opponent o;
        o.position = at;
        if (body) {
            o.body = Degree(*body);
        }
        o.dashed = dashed;
        return o;
    };
    const struct {
        const char* what;
        D2_Vector ball;
        Tackle_Opponent o;
        bool foul;
    } cases[] = {
        {"he faces the tackler, ball between", xy(1.0, 0.0), opponent(xy(1.5, 0.0), 180.0), false},
        {"he turns his back to the tackler", xy(1.0, 0.0), opponent(xy(1.5, 0.0), 0.0), true},
        {"his back, seen at 91 degrees", xy(1.0, 0.0), opponent(xy(1.5, 0.0), -89.0), true},
        {"side on, 89 degrees", xy(1.0, 0.0), opponent(xy(1.5, 0.0), 91.0), false},
        {"he stands between tackler and ball", xy(1.5, 0.0), opponent(xy(0.8, 0.2), 180.0), true},
        {"beside the way, beyond contact", xy(1.5, 0.0), opponent(xy(0.8, 0.65), 180.0), false},
        {"his back, but he did not dash", xy(1.0, 0.0), opponent(xy(1.5, 0.0), 0.0, false), false},
        {"his back, but the ball is beyond his reach", xy(1.0, 0.0), opponent(xy(2.2, 0.0), 0.0), false},
        {"his body not known: taken as from behind", xy(1.0, 0.0), opponent(xy(1.5, 0.0), std::nullopt), true},
    };
    for (const auto& c : cases) {
        const std::vector<Tackle_Opponent> one{c.o};
        EXPECT_EQ(tackle_foul_risk(tackler, 0.3, c.ball, one), c.foul) << c.what;
    }
    EXPECT_FALSE(tackle_foul_risk(tackler, 0.3, xy(1.0, 0.0), std::vector<Tackle_Opponent>{}));
    // One charged opponent among fair ones is enough.
    const std::vector<Tackle_Opponent> two{opponent(xy(1.5, 0.0), 180.0), opponent(xy(1.0, 0.8), 90.0)};
    EXPECT_TRUE(tackle_foul_risk(tackler, 0.3, xy(1.0, 0.0), two));
}

// The world model's rest after a tackle: the tackle cycles (10) from the tackle's cycle, one less at
// each body record (also while the clock stands), a skipped cycle counted, a tackle during the rest
// ignored. The server takes body commands again from cycle t + 10 of a tackle sent in cycle t.
class Tackle_Rest : public ::testing::Test {
protected:
    Tackle_Rest() : world(param, registration(), false, false) {}

    static Init_Info registration()
    {
        Init_Info i;
        i.play_mode = Play_On_Mode;
        i.side = 1;
        i.player_number = 7;
        return i;
    }
    // One cycle's body record, then the update.
    void cycle(int t)
    {
        Sensor_Message m;
        m.time = t;
        m.set_body(new Body_Info());
        world.receive(m, Time_Value());
        world.update();
    }
    int left() const { return world.snapshot()->self.tackle_steps_left; }

    const SServer_Param param;
    Field_Recog world;
};

TEST_F(Tackle_Rest, CountsTheStepsFromTheTackle)
{
    cycle(10);
    EXPECT_EQ(left(), 0);
    world.note_command(Soccer_Command().tackle(100), Time_Value());
    for (int t = 11; t <= 19; ++t) {
        cycle(t);
        EXPECT_EQ(left(), 20 - t) << t;
        // The agent would not send one, but a tackle during the rest starts nothing new.
        world.note_command(Soccer_Command().tackle(100), Time_Value());
    }
    cycle(20);
    EXPECT_EQ(left(), 0);
    cycle(21);
    EXPECT_EQ(left(), 0);
}

TEST_F(Tackle_Rest, StandingClockAndSkippedCycles)
{
    cycle(30);
    world.note_command(Soccer_Command().tackle(50), Time_Value());
    cycle(31);
    EXPECT_EQ(left(), 9);
    // The referee stops the clock: the steps go on, each with its body record.
    cycle(31);
    cycle(31);
    EXPECT_EQ(left(), 7);
    // Two cycles at once (a decision missed): both steps count.
    cycle(33);
    EXPECT_EQ(left(), 5);
    // An update without a body record closes no step.
    world.update();
    EXPECT_EQ(left(), 5);
    cycle(40);
    EXPECT_EQ(left(), 0);
}

}  // namespace
