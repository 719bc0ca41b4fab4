// The stamina capacity the world model counts from the body sensor's stamina: what each step
// recovered beyond the dash's cost is taken from 130,600; at the maximum only the rise counts; a
// dash into the extra stamina never takes stamina below 0; once the capacity is spent the stamina
// no longer rises and nothing more is taken; the second half's kick-off fills it again; a step
// recovers at most the agent's type's stamina increase.
#include <gtest/gtest.h>

#include <algorithm>

#include "soccer_basic_lib/play_mode.h"
#include "soccer_basic_lib/sserver_param.h"
#include "support/recorded_player_types.h"
#include "world_model/field_recog.h"

namespace {

using Snapshot = Field_Recog_Abstract::Field_Recog_Snapshot;

Init_Info registration()
{
    Init_Info i;
    i.play_mode = Before_Kick_Off_Mode;
    i.side = 1;
    i.player_number = 5;
    return i;
}

Referee_Info play_mode(int mode)
{
    Referee_Info r;
    r.kind = Referee_Info::One_of_Play_Modes;
    r.play_mode = mode;
    return r;
}

Referee_Info half_time()
{
    Referee_Info r;
    r.kind = Referee_Info::Half_Time;
    return r;
}

// Feeds body records as the server would send them for a player that sends the given dashes, with
// the server's stamina rule (recovery 1: at most 45 a step, never above 8000 nor beyond the
// capacity; a dash costs its power and never takes stamina below 0).
class Server_Stamina {
public:
    explicit Server_Stamina(Field_Recog& w) : world(w) {}

    void referee(int t, const Referee_Info& r)
    {
        Sensor_Message m;
        m.time = t;
        m.set_referee(new Referee_Info(r));
        world.receive(m, Time_Value());
    }

    // One step at cycle t: the dash sent last cycle (power <= 0: none), the server's recovery,
    // the body record and the world model's update.
    void step(int t, double dash_power)
    {
        if (dash_power > 0.0) {
            world.note_command(Soccer_Command().dash(dash_power), Time_Value());
            ++body.dash_count;
            stamina = std::max(0.0, stamina - dash_power);
        }
        const double recovered = std::min({increase, 8000.0 - stamina, capacity});
        stamina += recovered;
        capacity -= recovered;
        send_body(t);
    }

    void send_body(int t)
    {
        body.stamina = stamina;
        Sensor_Message m;
        m.time = t;
        m.set_body(new Body_Info(body));
        world.receive(m, Time_Value());
        world.update();
    }

    double counted() const { return world.snapshot()->self.stamina_capacity.left; }
    const Stamina_Capacity& capacity_record() const { return world.snapshot()->self.stamina_capacity; }

    Field_Recog& world;
    Body_Info body;
    double increase = 45.0;  // the player type's stamina_inc_max
    double stamina = 8000.0;
    double capacity = 130600.0;  // the server's own, which the player is never told
};

class Stamina_Capacity_Test : public ::testing::Test {
protected:
    void SetUp() override { SServer_Param::set_server_param(0.027, 8000.0, 45.0); }
    void TearDown() override { SServer_Param::set_server_param(0.016, 3500.0, 35.0); }
};

TEST_F(Stamina_Capacity_Test, CountsWhatEachStepRecovered)
{
    struct Case {
        const char* what;
        double start_stamina;
        double power;     // every step
        int steps;
        double expected;  // capacity counted at the end
    };
    const Case cases[] = {
        // Dashing 47 below the maximum: the stamina sinks by 2 a step, 45 recovered each time.
        {"dash 47 below the maximum", 6000.0, 47.0, 10, 130600.0 - 10 * 45.0},
        // At the maximum a dash of 30 is made up with 30 only: the cap at 8000 is counted right.
        {"dash 30 at the maximum", 8000.0, 30.0, 10, 130600.0 - 10 * 30.0},
        // Standing at the maximum recovers nothing.
        {"standing at the maximum", 8000.0, 0.0, 10, 130600.0},
        // A dash of 100 with 20 left costs 20 (the extra 50 never go below 0): 45 recovered a step.
        {"dashes into the extra stamina", 20.0, 100.0, 4, 130600.0 - 4 * 45.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SServer_Param param;
        Field_Recog w(param, registration(), false, false);
        Server_Stamina s(w);
        s.referee(0, play_mode(Our_Kick_Off_Mode));
        s.stamina = c.start_stamina;
        s.send_body(0);
        for (int i = 1; i <= c.steps; ++i) {
            s.step(i, c.power);
        }
        EXPECT_DOUBLE_EQ(s.counted(), c.expected);
        EXPECT_DOUBLE_EQ(s.counted(), s.capacity) << "the count agrees with the server's own";
    }
}

// A player type that recovers more than the default type: the count follows its stamina_inc_max
// (50.7464 for type 4 of a real server) once the server has announced the type, and the default
// type's 45 when the types are ignored (then it falls short by 5.7464 a step).
TEST_F(Stamina_Capacity_Test, CountsTheRecoveryOfTheAgentsType)
{
    const Player_Type_Table types = recorded_player_types("two_a_side.tsv");
    struct Case {
        bool ignored;
        double per_step;  // counted
    };
    for (const Case c : {Case{false, 50.7464}, Case{true, 45.0}}) {
        const SServer_Param param;
        Field_Recog w(param, registration(), false, false, c.ignored);
        for (const auto& [id, record] : types.types) {
            Sensor_Message m;
            m.set_player_type(new Player_Type_Info(record));
            w.receive(m, Time_Value());
        }
        Sensor_Message change;
        auto* announced = new Player_Change_Info;
        announced->player_number = registration().player_number;
        announced->type_known = true;
        announced->player_type = 4;
        change.set_player_change(announced);
        w.receive(change, Time_Value());

        Server_Stamina s(w);
        s.increase = 50.7464;
        s.referee(0, play_mode(Our_Kick_Off_Mode));
        s.stamina = 6000.0;
        s.send_body(0);
        for (int i = 1; i <= 10; ++i) {
            s.step(i, 100.0);
        }
        EXPECT_NEAR(s.counted(), 130600.0 - 10 * c.per_step, 1e-6) << c.ignored;
    }
}

// Dashing 100 every step spends the capacity in 130600 / 45 = 2902.2 steps; afterwards the stamina
// stays down and the counter stays at 0. The second half's kick-off fills it again and the half
// is as long as the first was.
TEST_F(Stamina_Capacity_Test, RunsOutAndIsRestoredAtTheSecondHalfKickOff)
{
    const SServer_Param param;
    Field_Recog w(param, registration(), false, false);
    Server_Stamina s(w);
    s.referee(0, play_mode(Our_Kick_Off_Mode));
    s.send_body(0);
    s.referee(1, play_mode(Play_On_Mode));
    int t = 1;
    for (; t <= 2902; ++t) {
        s.step(t, 100.0);
    }
    EXPECT_NEAR(s.counted(), 130600.0 - 2902 * 45.0, 1e-6);
    EXPECT_EQ(s.capacity_record().cycles_left(t), 3000 - t);
    for (; t <= 2950; ++t) {
        s.step(t, 100.0);
    }
    EXPECT_DOUBLE_EQ(s.capacity, 0.0);
    EXPECT_DOUBLE_EQ(s.counted(), 0.0);
    EXPECT_DOUBLE_EQ(s.stamina, 0.0) << "nothing recovers once the capacity is spent";

    // A goal's kick-off in the first half restores nothing.
    s.referee(2960, play_mode(Their_Kick_Off_Mode));
    s.step(2960, 0.0);
    EXPECT_DOUBLE_EQ(s.counted(), 0.0);

    // Half time at 2980 (a shorter first half), then the second half's kick-off: the server
    // restores stamina 8000 and the capacity.
    s.referee(2980, half_time());
    s.referee(2980, play_mode(Before_Kick_Off_Mode));
    s.step(2980, 0.0);
    EXPECT_DOUBLE_EQ(s.counted(), 0.0);
    s.referee(2980, play_mode(Their_Kick_Off_Mode));
    s.stamina = 8000.0;
    s.capacity = 130600.0;
    s.send_body(2980);
    EXPECT_DOUBLE_EQ(s.counted(), 130600.0);
    EXPECT_EQ(s.capacity_record().half_start, 2980);
    EXPECT_EQ(s.capacity_record().cycles_left(2980), 2980) << "the second half lasts as long as the first";
    s.referee(2981, play_mode(Play_On_Mode));
    for (t = 2981; t <= 2990; ++t) {
        s.step(t, 100.0);
    }
    EXPECT_DOUBLE_EQ(s.counted(), 130600.0 - 10 * 45.0);
    EXPECT_DOUBLE_EQ(s.counted(), s.capacity);

    // A goal's kick-off later in the second half restores nothing either.
    s.referee(3000, play_mode(Our_Kick_Off_Mode));
    s.step(3000, 0.0);
    EXPECT_DOUBLE_EQ(s.counted(), s.capacity);
    EXPECT_LT(s.counted(), 130600.0);
}

// After a missed body record the next one's rise covers both steps.
TEST_F(Stamina_Capacity_Test, AStepWithoutBodyRecordIsNotCounted)
{
    const SServer_Param param;
    Field_Recog w(param, registration(), false, false);
    Server_Stamina s(w);
    s.referee(0, play_mode(Our_Kick_Off_Mode));
    s.stamina = 5000.0;
    s.send_body(0);
    s.step(1, 0.0);
    // Cycle 2: the server recovers, but its body record is lost.
    s.stamina += 45.0;
    s.capacity -= 45.0;
    {
        Sensor_Message m;
        m.time = 2;
        m.set_referee(new Referee_Info(play_mode(Play_On_Mode)));
        w.receive(m, Time_Value());
        w.update();
    }
    s.step(3, 0.0);
    s.step(4, 0.0);
    EXPECT_DOUBLE_EQ(s.capacity, 130600.0 - 4 * 45.0);
    EXPECT_DOUBLE_EQ(s.counted(), s.capacity);
}

}  // namespace
