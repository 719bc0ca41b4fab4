// The world model update on hand-made cycles: time, referee, the ball rules (kick-off, prediction,
// kicks, cancelling), the players' carry-over and matching, self position rules, neck and stamina,
// and the comparison of the belief with the server's full state.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <iostream>
#include <limits>
#include <optional>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

#include "generic_library/debug_stream.h"
#include "soccer_basic_lib/play_mode.h"
#include "soccer_basic_lib/sserver_param.h"
#include "world_model/field_recog.h"
#include "world_model/field_recog_interface.h"
#include "world_model/player_predicate.h"

namespace {

using Snapshot = Field_Recog_Abstract::Field_Recog_Snapshot;

D2_Vector xy(double x, double y) { return D2_Vector(D2_Vector::XY, x, y); }

// An agent of the left team, number 7, not the goalkeeper.
Init_Info registration(int play_mode = Play_On_Mode)
{
    Init_Info i;
    i.play_mode = play_mode;
    i.side = 1;
    i.player_number = 7;
    return i;
}

struct Seen_At {
    S_Side side = Unknown_Side;
    int number = -1;  // -1: no number
    D2_Vector where;
};

// What the agent at `self` with face direction `face` (degrees, within +-80) sees: the opponents'
// goal line, six landmarks, and optionally the ball and players, with whole-degree directions
// and distances to 0.1 m as the server reports them.
struct Sight {
    D2_Vector self = xy(0.0, 0.0);
    double face = 0.0;
    std::optional<D2_Vector> ball;
    std::optional<D2_Vector> ball_velocity;  // given as distance and direction change
    std::vector<Seen_At> players;
};

Seen_Object observe(const D2_Vector& self, double face, const D2_Vector& p)
{
    const D2_Vector rel = p - self;
    Seen_Object o;
    o.has_distance = o.has_direction = true;
    o.distance = std::round(rel.r() * 10.0) / 10.0;
    o.direction = Degree(std::round(Radian(Math_Extention::wrap_radian(rel.theta().radian() - Degree(face).radian())).degree()));
    return o;
}

ref_count_ptr<See_Info> make_see(const Sight& s)
{
    auto* see = new See_Info;
    Seen_Line line;
    line.line_id = 0;
    line.observation.has_direction = true;
    line.observation.direction = Degree(90.0 - s.face);
    see->lines.push_back(line);
    for (const D2_Vector& p : {xy(52.5, -34), xy(52.5, 34), xy(52.5, 0), xy(36, 0), xy(0, -34), xy(0, 34)}) {
        Seen_Landmark l;
        l.is_flag = true;
        l.identified = true;
        l.position = p;
        l.observation = observe(s.self, s.face, p);
        see->landmarks.push_back(l);
    }
    if (s.ball) {
        Seen_Ball b;
        b.observation = observe(s.self, s.face, *s.ball);
        if (s.ball_velocity) {
            // The ball lies straight ahead in these cases: radial = x, tangential = y.
            b.observation.has_distance_change = b.observation.has_direction_change = true;
            b.observation.distance_change = s.ball_velocity->x();
            b.observation.direction_change = Radian(s.ball_velocity->y() / b.observation.distance);
        }
        see->balls.push_back(b);
    }
    for (const Seen_At& p : s.players) {
        Seen_Player sp;
        sp.side = p.side;
        sp.number = p.number;
        sp.number_known = p.number != -1;
        sp.observation = observe(s.self, s.face, p.where);
        see->players.push_back(sp);
    }
    return ref_count_ptr<See_Info>(see);
}

// Feeds one cycle: a body record (command counters as given) and, when given, a sight.
class Cycle_Driver {
public:
    explicit Cycle_Driver(Field_Recog& w) : world(w) {}

    Body_Info body;  // counters and readings; the stamina starts at the parameter set's maximum

    void cycle(int t, const std::optional<Sight>& sight, bool with_body = true)
    {
        if (with_body) {
            Sensor_Message m;
            m.time = t;
            m.set_body(new Body_Info(body));
            world.receive(m, Time_Value());
        }
        if (sight) {
            Sensor_Message m;
            m.time = t;
            m.set_see(new See_Info(*make_see(*sight)));
            world.receive(m, Time_Value());
        }
        world.update();
    }

    void referee(int t, Referee_Info r)
    {
        Sensor_Message m;
        m.time = t;
        m.set_referee(new Referee_Info(r));
        world.receive(m, Time_Value());
    }

    void command(const Soccer_Command& c)
    {
        world.note_command(c, Time_Value());
        switch (c.kind()) {
        case Dash_Command: ++body.dash_count; break;
        case Kick_Command: ++body.kick_count; break;
        case Turn_Command: ++body.turn_count; break;
        case Move_Command: ++body.move_count; break;
        default: break;
        }
    }

    const Snapshot& now() const { return *world.snapshot(); }

    Field_Recog& world;
};

Referee_Info play_mode(int mode)
{
    Referee_Info r;
    r.kind = Referee_Info::One_of_Play_Modes;
    r.play_mode = mode;
    return r;
}

// ---------------------------------------------------------------------------------------------

TEST(Field_Recog, StartsFromTheRegistration)
{
    const SServer_Param param;
    Init_Info info = registration(Before_Kick_Off_Mode);
    info.player_number = 1;
    const Field_Recog keeper(param, info, true, false);
    const Snapshot& s = *keeper.snapshot();
    EXPECT_EQ(s.our_goalie_number, 1);
    EXPECT_EQ(s.game_state.game_info.play_mode, Before_Kick_Off_Mode);
    ASSERT_TRUE(s.self.coordinate.known);
    EXPECT_EQ(s.self.coordinate.value.x(), param.initial_position(1, 1).x());
    EXPECT_EQ(s.self.coordinate.value.y(), param.initial_position(1, 1).y());
    EXPECT_TRUE(s.self.coordinate.region->contains(param.initial_position(1, 1)));
    EXPECT_FALSE(s.self.coordinate.region->contains(xy(-3.0, -36.9)));
    EXPECT_EQ(s.self.stamina.value, SServer_Param::stamina_max());
    EXPECT_TRUE(s.ball.coordinate.known);

    const Field_Recog player(param, registration(), false, false);
    EXPECT_EQ(player.snapshot()->our_goalie_number, -1);
}

TEST(Field_Recog, TimeAdvancesWithRecordsAndCountsStandingUpdates)
{
    const SServer_Param param;
    Field_Recog w(param, registration(), false, false);
    Cycle_Driver d(w);
    d.cycle(5, Sight{});
    EXPECT_EQ(d.now().game_state.time, S_Time(5, 0));
    w.update();
    EXPECT_EQ(d.now().game_state.time, S_Time(5, 1));
    w.update();
    EXPECT_EQ(d.now().game_state.time, S_Time(5, 2));
    d.cycle(6, std::nullopt);
    EXPECT_EQ(d.now().game_state.time, S_Time(6, 0));
    // While the server's clock stands, each cycle's records carry the same number.
    d.cycle(6, Sight{});
    EXPECT_EQ(d.now().game_state.time, S_Time(6, 1));
}

TEST(Field_Recog, RefereeSetsPlayModeScoreAndGameOver)
{
    struct Case {
        Referee_Info record;
        int mode;
        int ours;
        int theirs;
        bool over;
        bool stored;  // kept as the last referee record
    };
    const auto kind = [](int k, S_Side side = Unknown_Side, int value = 0) {
        Referee_Info r;
        r.kind = k;
        r.side = side;
        r.value = value;
        return r;
    };
    const Case cases[] = {
        {play_mode(Our_Kick_In_Mode), Our_Kick_In_Mode, 0, 0, false, false},
        {play_mode(Time_Over_Mode), Time_Over_Mode, 0, 0, true, false},
        {kind(Referee_Info::Time_Up), Play_On_Mode, 0, 0, true, true},
        {kind(Referee_Info::Time_Up_Without_A_Team), Play_On_Mode, 0, 0, true, true},
        {kind(Referee_Info::Goal, Our_Side, 2), Before_Kick_Off_Mode, 2, 0, false, true},
        {kind(Referee_Info::Goal, Opponent_Side, 3), Before_Kick_Off_Mode, 0, 3, false, true},
        {kind(Referee_Info::Offside, Our_Side), Their_Free_Kick_Mode, 0, 0, false, true},
        {kind(Referee_Info::Offside, Opponent_Side), Our_Free_Kick_Mode, 0, 0, false, true},
        {kind(Referee_Info::Foul, Opponent_Side), Play_On_Mode, 0, 0, false, true},
        {kind(Referee_Info::Half_Time), Play_On_Mode, 0, 0, false, true},
    };
    const SServer_Param param;
    for (const Case& c : cases) {
        Field_Recog w(param, registration(), false, false);
        Cycle_Driver d(w);
        d.cycle(10, Sight{});
        d.referee(12, c.record);
        EXPECT_EQ(d.now().game_state.game_info.play_mode, Play_On_Mode) << "published only by the update";
        d.cycle(12, Sight{});
        const Game_State& g = d.now().game_state;
        SCOPED_TRACE(c.record.kind);
        EXPECT_EQ(g.game_info.play_mode, c.mode);
        EXPECT_EQ(g.game_info.our_score, c.ours);
        EXPECT_EQ(g.game_info.their_score, c.theirs);
        EXPECT_EQ(g.game_over, c.over);
        EXPECT_EQ(w.game_over(), c.over);
        EXPECT_EQ(g.referee_time, c.stored ? 12 : -1);
        EXPECT_EQ(g.play_mode_time, c.mode != Play_On_Mode ? 12 : 0);
    }
}

TEST(Field_Recog, KickOffPutsTheBallOnTheCentreSpot)
{
    const SServer_Param param;
    for (int mode : {Before_Kick_Off_Mode, Our_Kick_Off_Mode, Their_Kick_Off_Mode}) {
        Field_Recog w(param, registration(Play_On_Mode), false, false);
        Cycle_Driver d(w);
        d.referee(3, play_mode(mode));
        Sight s;
        s.self = xy(-10.0, 5.0);
        s.ball = xy(5.0, 5.0);  // a sight elsewhere does not move it
        d.cycle(3, s);
        const Ball_Info& b = d.now().ball;
        ASSERT_TRUE(b.coordinate.known) << mode;
        EXPECT_EQ(b.coordinate.value.r(), 0.0) << mode;
        EXPECT_EQ(b.velocity.value.r(), 0.0) << mode;
        EXPECT_EQ(b.coordinate_accuracy, 0) << mode;
        EXPECT_EQ(b.velocity_accuracy, 0) << mode;
    }
}

// The ball seen once with its velocity, then three sights that miss it while it is far and
// outside the view cone: it moves by v (1 + 0.94 + 0.94^2) and its accuracy falls to -3.
TEST(Field_Recog, BallUnseenForThreeCyclesIsPredictedFromTheLastSight)
{
    const SServer_Param param;
    Field_Recog w(param, registration(), false, false);
    Cycle_Driver d(w);
    Sight s;
    s.ball = xy(20.0, 0.0);
    s.ball_velocity = xy(1.0, 0.0);
    d.cycle(1, s);
    const Ball_Info seen = d.now().ball;
    ASSERT_TRUE(seen.coordinate.known);
    ASSERT_TRUE(seen.velocity.known);
    EXPECT_NEAR(seen.velocity.value.x(), 1.0, 1e-9);
    EXPECT_EQ(seen.coordinate_time, S_Time(1, 0));

    Sight away;  // facing the top touch line: the ball lies 70 degrees off the face
    away.face = -70.0;
    for (int t = 2; t <= 4; ++t) {
        d.cycle(t, away);
    }
    const Ball_Info& b = d.now().ball;
    const double decay = SServer_Param::ball_decay();
    EXPECT_EQ(b.coordinate_accuracy, -3);
    EXPECT_EQ(b.velocity_accuracy, -3);
    EXPECT_NEAR(b.coordinate.value.x() - seen.coordinate.value.x(), 1.0 * (1 + decay + decay * decay), 1e-9);
    EXPECT_NEAR(b.coordinate.value.y(), seen.coordinate.value.y(), 1e-9);
    EXPECT_NEAR(b.velocity.value.x(), std::pow(decay, 3), 1e-9);
    EXPECT_EQ(b.coordinate_time, S_Time(1, 0));
}

// A ball that a sight should have shown but did not is doubted at once (100 points); one that
// could be out of sight only ages by a point.
TEST(Field_Recog, UnseenBallIsCancelledOnlyWhereItShouldHaveBeenSeen)
{
    struct Case {
        const char* name;
        D2_Vector ball;
        double later_face;
        int accuracy;
    };
    const Case cases[] = {
        {"2 m behind", xy(-2.0, 0.0), 0.0, -101},
        {"15 m ahead, in the cone", xy(15.0, 0.0), 0.0, -101},
        {"15 m ahead, face turned away", xy(15.0, 0.0), -70.0, -1},
        {"45 m ahead, beyond the sure distance", xy(45.0, 0.0), 0.0, -1},
        {"4 m behind", xy(-4.0, 0.0), 0.0, -1},
    };
    const SServer_Param param;
    for (const Case& c : cases) {
        Field_Recog w(param, registration(), false, false);
        Cycle_Driver d(w);
        Sight s;
        s.ball = c.ball;
        d.cycle(1, s);
        Sight later;
        later.face = c.later_face;
        d.cycle(2, later);
        EXPECT_EQ(d.now().ball.coordinate_accuracy, c.accuracy) << c.name;
        EXPECT_TRUE(d.now().ball.coordinate.known) << c.name;
    }
}

// Without a sight nothing can contradict the belief: no cancelling, no extra doubt.
TEST(Field_Recog, CyclesWithoutSightOnlyAge)
{
    const SServer_Param param;
    Field_Recog w(param, registration(), false, false);
    Cycle_Driver d(w);
    Sight s;
    s.ball = xy(2.0, 0.0);
    s.players = std::vector<Seen_At>{{Our_Side, 3, xy(20.0, 0.0)}};
    d.cycle(1, s);
    d.body.speed = 0.8;  // moving: still no prediction of the own position
    const Snapshot before = d.now();
    d.cycle(2, std::nullopt);
    const Snapshot& after = d.now();
    EXPECT_EQ(after.ball.coordinate_accuracy, -1);
    EXPECT_EQ(after.teammate[2].coordinate_accuracy, -1);
    EXPECT_EQ(after.self.coordinate.value.x(), before.self.coordinate.value.x());
    EXPECT_EQ(after.self.coordinate.value.y(), before.self.coordinate.value.y());
    EXPECT_EQ(after.self.coordinate.region, before.self.coordinate.region);
    EXPECT_NEAR(after.self.velocity.value.r(), 0.8, 1e-12);
}

// A teammate 20 m straight ahead that a sight misses is doubted by 50 points; an opponent there
// only ages; behind the agent neither is doubted. Both keep their last position.
TEST(Field_Recog, MissingPlayersAreCarriedWithDoubt)
{
    struct Case {
        const char* name;
        S_Side side;
        D2_Vector where;
        int accuracy;
    };
    const Case cases[] = {
        {"teammate ahead", Our_Side, xy(20.0, 0.0), -50},
        {"opponent ahead", Opponent_Side, xy(20.0, 0.0), -1},
        {"teammate behind", Our_Side, xy(-20.0, 0.0), -1},
        {"teammate ahead beyond the sure distance", Our_Side, xy(40.0, 0.0), -1},
    };
    const SServer_Param param;
    for (const Case& c : cases) {
        Field_Recog w(param, registration(), false, false);
        Cycle_Driver d(w);
        Sight s;
        s.players = std::vector<Seen_At>{{c.side, 3, c.where}};
        d.cycle(1, s);
        const auto& list = [&]() -> const Snapshot::Player_List& {
            return c.side == Our_Side ? d.now().teammate : d.now().opponent;
        };
        const D2_Vector seen = list()[2].coordinate.value;
        EXPECT_EQ(list()[2].coordinate_accuracy, 0) << c.name;
        EXPECT_EQ(list()[2].seen_time, S_Time(1, 0)) << c.name;
        d.cycle(2, Sight{});
        const auto& p = list()[2];
        EXPECT_EQ(p.coordinate_accuracy, c.accuracy) << c.name;
        EXPECT_TRUE(p.coordinate.known) << c.name;
        EXPECT_EQ(p.coordinate.value.x(), seen.x()) << c.name;
        EXPECT_FALSE(p.velocity.known) << c.name;
        EXPECT_EQ(p.seen_time, S_Time(1, 0)) << c.name;
    }
}

// A sighting without a number takes the slot of the one player it can be.
TEST(Field_Recog, SightingsWithoutNumberAreTiedToTheOnlyCandidate)
{
    const SServer_Param param;
    Field_Recog w(param, registration(), false, false);
    Cycle_Driver d(w);
    Sight s;
    s.players = std::vector<Seen_At>{{Our_Side, 4, xy(10.0, 5.0)}, {Our_Side, 5, xy(10.0, -5.0)}, {Opponent_Side, 9, xy(15.0, 12.0)}};
    d.cycle(1, s);
    Sight later;
    later.players = std::vector<Seen_At>{{Our_Side, -1, xy(10.5, 5.0)}, {Unknown_Side, -1, xy(15.0, 12.5)}, {Our_Side, -1, xy(30.0, 0.0)}};
    d.cycle(2, later);
    const Snapshot& n = d.now();
    EXPECT_EQ(n.teammate[3].coordinate_accuracy, 0);
    EXPECT_NEAR(n.teammate[3].coordinate.value.x(), 10.5, 0.3);
    EXPECT_EQ(n.opponent[8].coordinate_accuracy, 0);
    EXPECT_NEAR(n.opponent[8].coordinate.value.y(), 12.5, 0.3);
    EXPECT_EQ(n.teammate[4].coordinate_accuracy, -1);  // no sighting near its last position
    ASSERT_EQ(n.unknown_teammate.size(), 1u);           // the one at 30 m fits nobody
    EXPECT_TRUE(n.unknown_player.empty());
    EXPECT_EQ(n.unknown_teammate.front().coordinate_accuracy, 0);

    // Two teammates close together: the sighting could be either, so it stays unknown.
    Sight close;
    close.players = std::vector<Seen_At>{{Our_Side, 2, xy(8.0, 0.0)}, {Our_Side, 3, xy(8.0, 1.0)}};
    Field_Recog w2(param, registration(), false, false);
    Cycle_Driver d2(w2);
    d2.cycle(1, close);
    Sight ambiguous;
    ambiguous.players = std::vector<Seen_At>{{Our_Side, -1, xy(8.0, 0.5)}};
    d2.cycle(2, ambiguous);
    EXPECT_EQ(d2.now().unknown_teammate.size(), 1u);
    EXPECT_EQ(d2.now().teammate[1].coordinate_accuracy, -50);  // 8 m ahead and not told apart
}

// The kick accelerates the ball by the parameter set's kick rate, capped at the ball speed
// maximum; a kick that the body sensor does not count changes nothing.
TEST(Field_Recog, KickIsPredictedWithKickRateAndSpeedCap)
{
    struct Case {
        const char* name;
        double power;
        bool executed;
    };
    const Case cases[] = {{"weak kick", 30.0, true}, {"full kick, capped", 100.0, true}, {"kick dropped", 100.0, false}};
    const SServer_Param param;
    for (const Case& c : cases) {
        Field_Recog w(param, registration(), false, true);
        Cycle_Driver d(w);
        // Start from the truth: the agent at the origin facing +x, the ball 0.5 m ahead moving at 1.5.
        auto* f = new Full_State_Info;
        f->self.known = true;
        f->ball_position = xy(0.5, 0.0);
        f->ball_velocity = xy(1.5, 0.0);
        Sensor_Message fm;
        fm.time = 1;
        fm.set_fullstate(f);
        w.receive(fm, Time_Value());
        d.cycle(1, std::nullopt);
        ASSERT_EQ(d.now().ball.velocity.value.x(), 1.5);

        w.note_command(Soccer_Command().kick(c.power, Degree(0.0)), Time_Value());
        if (c.executed) {
            ++d.body.kick_count;
        }
        d.cycle(2, std::nullopt);
        const double accel = param.kick_accel_for_power(c.power, 0.5, Degree(0.0));
        const double v = c.executed ? std::min(1.5 + accel, SServer_Param::ball_speed_max()) : 1.5;
        const Ball_Info& b = d.now().ball;
        EXPECT_NEAR(b.coordinate.value.x(), 0.5 + v, 1e-9) << c.name;
        EXPECT_NEAR(b.velocity.value.x(), v * SServer_Param::ball_decay(), 1e-9) << c.name;
        EXPECT_EQ(b.coordinate_accuracy, -1) << c.name;
    }
    EXPECT_GT(1.5 + param.kick_accel_for_power(100.0, 0.5, Degree(0.0)), SServer_Param::ball_speed_max());
    EXPECT_LT(1.5 + param.kick_accel_for_power(30.0, 0.5, Degree(0.0)), SServer_Param::ball_speed_max());
}

// Stamina: the dash's cost and the recovery come from the parameter set (the server's values once
// its parameters are loaded); a reading that contradicts the prediction replaces it.
TEST(Field_Recog, StaminaUsesTheParameterSet)
{
    SServer_Param::set_server_param(0.027, 8000.0, 45.0);
    const SServer_Param param;
    Field_Recog w(param, registration(), false, false);
    Cycle_Driver d(w);
    d.body.stamina = 8000.0;
    d.body.effort = 0.9;
    d.cycle(1, Sight{});
    EXPECT_EQ(d.now().self.stamina.value, 8000.0);
    EXPECT_EQ(d.now().self.effort.value, 0.9);

    d.command(Soccer_Command().dash(100.0));
    d.body.stamina = 7945.0;  // 8000 - 100 + 45
    d.cycle(2, Sight{});
    EXPECT_DOUBLE_EQ(d.now().self.stamina.min, 7945.0);
    EXPECT_DOUBLE_EQ(d.now().self.stamina.max, 7945.0);

    // A backward dash goes out as "(dash 60 180)" and costs 60, as the server charges it: the
    // prediction agrees with the reading and stays exact.
    d.command(Soccer_Command().dash(-60.0));
    d.body.stamina = 7930.0;  // 7945 - 60 + 45
    d.cycle(3, Sight{});
    EXPECT_DOUBLE_EQ(d.now().self.stamina.min, 7930.0);
    EXPECT_DOUBLE_EQ(d.now().self.stamina.max, 7930.0);

    d.command(Soccer_Command().dash(100.0));
    d.body.stamina = 7000.0;  // the prediction (7875) contradicts the reading
    d.cycle(4, Sight{});
    EXPECT_NEAR(d.now().self.stamina.min, 7000.0 - 0.005, 1e-9);
    EXPECT_NEAR(d.now().self.stamina.max, 7000.0 + 0.005, 1e-9);
    SServer_Param::set_server_param(0.016, 3500.0, 35.0);
}

// The neck turn counts once the body sensor's turn_neck counter shows it; the sensed head angle
// then narrows the estimate.
TEST(Field_Recog, NeckTurnCountsWhenTheSensorConfirmsIt)
{
    const SServer_Param param;
    for (bool confirmed : {true, false}) {
        Field_Recog w(param, registration(), false, false);
        Cycle_Driver d(w);
        d.body.has_head_angle = true;
        d.cycle(1, Sight{});
        w.note_neck_turn(Degree(400.0), Time_Value());  // clamped to the largest neck moment
        EXPECT_NEAR(w.last_command().neck_part()->turn_neck_direction().degree(), 180.0, 1e-9);
        if (confirmed) {
            ++d.body.turn_neck_count;
        }
        d.cycle(2, std::nullopt, true);
        const Angle_Estimate& neck = d.now().self.neck_angle;
        // Unconfirmed: the sensor's 0 stands; confirmed: the turn (kept inside +-90) and the
        // sensor's interval around 0 do not meet, and the sensor wins.
        EXPECT_NEAR(neck.value.degree(), 0.0, 1e-9) << confirmed;
        d.body.head_angle = Degree(90.0);
        w.note_neck_turn(Degree(90.0), Time_Value());
        ++d.body.turn_neck_count;
        d.cycle(3, std::nullopt);
        EXPECT_NEAR(d.now().self.neck_angle.max.degree(), 90.0, 1e-9);
        // Unconfirmed, the belief stayed the exact start value 0 and now turns to exactly 90;
        // confirmed, it restarted from the sensor's interval around 0.
        EXPECT_NEAR(d.now().self.neck_angle.min.degree(), confirmed ? 89.0 : 90.0, 1e-9) << confirmed;
    }
}

// Own position: a move that the server executed is exact; before kick-off sights do not move the
// agent; a dropped move changes nothing.
TEST(Field_Recog, MovesAndKickOffKeepTheOwnPosition)
{
    const SServer_Param param;
    Field_Recog w(param, registration(Before_Kick_Off_Mode), false, false);
    Cycle_Driver d(w);
    d.command(Soccer_Command().move(-10.0, 5.0));
    Sight s;
    s.self = xy(-3.0, -20.0);  // the sight still shows the old place
    d.cycle(0, s);
    EXPECT_EQ(d.now().self.coordinate.value.x(), -10.0);
    EXPECT_EQ(d.now().self.coordinate.value.y(), 5.0);
    s.self = xy(-10.0, 5.3);
    d.cycle(0, s);
    EXPECT_EQ(d.now().self.coordinate.value.y(), 5.0) << "sights are ignored before kick-off";

    w.note_command(Soccer_Command().move(-20.0, 0.0), Time_Value());  // the sensor shows no move
    d.cycle(0, s);
    EXPECT_EQ(d.now().self.coordinate.value.x(), -10.0);

    d.referee(1, play_mode(Play_On_Mode));
    d.cycle(1, s);
    EXPECT_NEAR(d.now().self.coordinate.value.y(), 5.3, 0.2) << "in play the sight places the agent";
    EXPECT_EQ(d.now().teammate[6].coordinate.value.x(), d.now().self.coordinate.value.x());
}

// The agent is never seen, so its own player entry takes its body and head directions and its
// velocity from the agent's belief: skills that read the agent through that entry must turn from
// where it really faces (they once always turned as if it faced 0 degrees).
TEST(Field_Recog, OwnEntryCarriesTheBelievedBodyAndHead)
{
    const SServer_Param param;
    Field_Recog w(param, registration(Play_On_Mode), false, false);
    Cycle_Driver d(w);
    d.body.has_head_angle = true;
    d.body.head_angle = Degree(30.0);
    Sight s;
    s.self = xy(-10.0, 5.0);
    s.face = 100.0;  // far from 0 whatever the frame
    d.cycle(1, s);
    const Snapshot& now = d.now();
    ASSERT_TRUE(now.self.body_direction.known);
    const auto& me = now.teammate[6];
    ASSERT_TRUE(me.body_direction.known);
    EXPECT_NEAR(me.body_direction.value.degree(), now.self.body_direction.value.degree(), 1e-9);
    EXPECT_GT(std::fabs(me.body_direction.value.degree()), 45.0) << "not the 0 of an entry never filled";
    EXPECT_TRUE(me.neck_direction.known);
    EXPECT_NEAR(me.neck_direction.value.degree(),
                (now.self.body_direction.value + now.self.neck_angle.value).normalize().degree(), 1e-9);
    EXPECT_EQ(me.velocity.known, now.self.velocity.known);
}

// Commands noted during a cycle: the body command keeps the main place even when a view change
// was noted first; publishing starts a fresh record.
TEST(Field_Recog, NotedCommandsKeepTheBodyCommandFirst)
{
    const SServer_Param param;
    Field_Recog w(param, registration(), false, false);
    w.note_command(Soccer_Command().change_view(Narrow, High), Time_Value());
    w.note_command(Soccer_Command().dash(40.0), Time_Value());
    EXPECT_EQ(w.last_command().kind(), Dash_Command);
    EXPECT_TRUE(w.last_command().view_part());
    w.update();
    EXPECT_EQ(w.last_command().kind(), No_Command);
    EXPECT_FALSE(w.last_command().view_part());
}

// Malformed input reaches the update as odd numbers: nothing throws and time still advances.
TEST(Field_Recog, OddRecordsNeverStopTheUpdate)
{
    const SServer_Param param;
    Field_Recog w(param, registration(), false, false);
    Cycle_Driver d(w);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    d.body.stamina = nan;
    d.body.speed = std::numeric_limits<double>::infinity();
    d.body.head_angle = Radian(nan);
    d.body.has_head_angle = true;
    Sight s;
    s.ball = xy(5.0, 0.0);
    auto see = make_see(s);
    see->landmarks[0].observation.distance = nan;
    see->balls[0].observation.direction = Radian(1e300);
    Sensor_Message m;
    m.time = 4;
    m.set_see(new See_Info(*see));
    w.receive(m, Time_Value());
    Sensor_Message none;  // an unclassified text: no record
    none.time = 1000;
    w.receive(none, Time_Value());
    EXPECT_NO_THROW(d.cycle(4, std::nullopt));
    EXPECT_NO_THROW(w.update());
    EXPECT_EQ(d.now().game_state.time, S_Time(4, 1));
}

// One absurd cycle number (a corrupted or forged record) must not become the clock: the records
// of the real cycles that follow would never be "of this cycle" again.
TEST(Field_Recog, AnAbsurdCycleJumpDoesNotStopTheClock)
{
    const SServer_Param param;
    Field_Recog w(param, registration(), false, false);
    Cycle_Driver d(w);
    d.cycle(5, Sight{});
    d.cycle(1005, Sight{});  // a jump of 1000 cycles is believed
    EXPECT_EQ(d.now().game_state.time, S_Time(1005, 0));

    Sensor_Message hear;
    hear.time = 2006;  // 1001 cycles on
    hear.set_hear(new Hear_Info());
    w.receive(hear, Time_Value());
    Sensor_Message body;
    body.time = 2000000000;
    body.set_body(new Body_Info(d.body));
    w.receive(body, Time_Value());
    d.cycle(1006, Sight{});
    EXPECT_EQ(d.now().game_state.time, S_Time(1006, 0));
    EXPECT_TRUE(d.now().self.coordinate.known);  // this cycle's sight was used
    d.cycle(1007, Sight{});
    EXPECT_EQ(d.now().game_state.time, S_Time(1007, 0));
}

// Player type ids outside the server's range (0 to the player_param count less one; 18 types
// until the count is known) are not taken into the table.
TEST(Field_Recog, PlayerTypesOutsideTheServersRangeAreRefused)
{
    const SServer_Param param;
    Field_Recog w(param, registration(), false, false);
    const auto type_record = [&w](double id) {
        Sensor_Message m;
        m.set_player_type(new Player_Type_Info{{id, 1.05, 45.0}});
        w.receive(m, Time_Value());
    };
    for (const double id : {0.0, 17.0, 18.0, -1.0, 2.5, 1e6, 2147483648.0, std::numeric_limits<double>::infinity()}) {
        type_record(id);
    }
    w.update();
    const auto ids = [&w] {
        std::vector<int> r;
        for (const auto& [id, record] : w.snapshot()->game_state.player_types->types) {
            r.push_back(id);
        }
        return r;
    };
    EXPECT_EQ(ids(), (std::vector<int>{0, 17}));

    Sensor_Message param_record;
    param_record.set_player_param(new Player_Param_Info{{20.0, 3.0, 1.0}});
    w.receive(param_record, Time_Value());
    type_record(19.0);
    type_record(20.0);
    w.update();
    EXPECT_EQ(ids(), (std::vector<int>{0, 17, 19}));
}

// The kick-off announcements: each team-mate's type is kept (within the server's range); an
// opponent's change only says that his type is no longer known.
TEST(Field_Recog, PlayerChangesKeepTheTeamMatesTypes)
{
    const SServer_Param param;
    Field_Recog w(param, registration(Before_Kick_Off_Mode), false, false);
    const auto change = [&w](int number, int type) {
        Sensor_Message m;
        auto* c = new Player_Change_Info;
        c->player_number = number;
        c->type_known = type != -1;
        c->player_type = type;
        m.set_player_change(c);
        w.receive(m, Time_Value());
    };
    EXPECT_EQ(w.snapshot()->game_state.teammate_player_type, (std::array<std::int32_t, MAX_PLAYER>{}));
    change(2, 5);
    change(7, 17);  // the agent itself
    change(3, 18);  // beyond the 18 types of the server
    change(4, -1);  // an opponent's announcement
    w.update();
    const Game_State& g = w.snapshot()->game_state;
    EXPECT_EQ(g.teammate_player_type, (std::array<std::int32_t, MAX_PLAYER>{0, 5, 0, 0, 0, 0, 17, 0, 0, 0, 0}));
    EXPECT_EQ(g.opponent_player_type, (std::array<std::int32_t, MAX_PLAYER>{0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(g.time, S_Time(0, 0));  // the announcements carry no cycle
}

// A world model whose update fails in the chosen cycles, after having built part of the belief.
class Failing_Field_Recog : public Field_Recog {
public:
    using Field_Recog::Field_Recog;
    bool fail = false;

protected:
    void build(Field_Recog_State& W, const Field_Recog_State& P) override
    {
        Field_Recog::build(W, P);
        if (fail) {
            W.self.stamina = Value_Estimate{true, -1.0, -1.0, -1.0};  // garbage that must not show
            throw std::runtime_error("broken on purpose");
        }
    }
};

TEST(Field_Recog, AFailedUpdatePublishesNothingAndSaysSo)
{
    const SServer_Param param;
    Failing_Field_Recog w(param, registration(), false, false);
    Cycle_Driver d(w);
    const double full = SServer_Param::stamina_max();
    const double recovery = SServer_Param::stamina_inc_max();
    ASSERT_GT(recovery, 0.0);
    d.body.stamina = full;
    d.cycle(1, Sight{});
    const auto before = w.snapshot();
    ASSERT_EQ(before->game_state.time, S_Time(1, 0));

    std::ostringstream log;
    debug_stream().attach(log.rdbuf());
    w.fail = true;
    d.command(Soccer_Command().dash(100.0));
    d.body.stamina = full - 100.0 + recovery;
    d.cycle(2, Sight{});
    debug_stream().attach_null();
    EXPECT_EQ(w.snapshot().get(), before.get());  // the very same snapshot
    EXPECT_EQ(w.snapshot()->game_state.time, S_Time(1, 0));
    EXPECT_EQ(w.snapshot()->self.stamina.value, full);
    EXPECT_NE(log.str().find("## update failed: broken on purpose; the belief of cycle 1 is kept\n"),
              std::string::npos)
        << log.str();

    // The next cycle starts afresh: the dash of the failed cycle is not charged a second time.
    w.fail = false;
    // The belief goes on from cycle 1 (full stamina); a reading that agrees keeps the estimate
    // exact, where a charge would contradict it and widen it to the reading's cell.
    d.body.stamina = full;
    d.cycle(3, Sight{});
    EXPECT_EQ(w.snapshot()->game_state.time, S_Time(3, 0));
    EXPECT_EQ(w.snapshot()->self.stamina.min, full);
    EXPECT_EQ(w.snapshot()->self.stamina.max, full);
}

// ---------------------------------------------------------------------------------------------
// Comparison of the belief with the full state.

// Debug stream and standard error redirected into strings for the lifetime of the object.
class Captured_Output {
public:
    explicit Captured_Output(bool debug_on) : saved_err_(std::cerr.rdbuf(err_.rdbuf()))
    {
        if (debug_on) {
            debug_stream().attach(log_.rdbuf());
        }
    }
    ~Captured_Output()
    {
        debug_stream().attach_null();
        std::cerr.rdbuf(saved_err_);
    }
    Captured_Output(const Captured_Output&) = delete;
    Captured_Output& operator=(const Captured_Output&) = delete;

    std::string log() const { return log_.str(); }
    std::string err() const { return err_.str(); }

private:
    std::ostringstream log_;
    std::ostringstream err_;
    std::streambuf* saved_err_;
};

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

// The line's label (up to the first digit or sign of a number) and the numbers after it.
struct Log_Line {
    std::string label;
    std::vector<double> numbers;
};

Log_Line parse(const std::string& line)
{
    Log_Line l;
    const std::size_t start = line.find_first_of("-0123456789");
    l.label = line.substr(0, start);
    if (start != std::string::npos) {
        std::istringstream in(line.substr(start));
        for (double v; in >> v;) {
            l.numbers.push_back(v);
        }
    }
    return l;
}

std::vector<std::string> labels_of(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        out.push_back(parse(line).label);
    }
    return out;
}

// One cycle's comparison with the truth. The agent first sees the field from (-10, 5) with its face
// at 10 degrees, which leaves a self region and a body interval of some width; in the compared cycle
// there is no sight, so the belief is that of the first cycle (or turned by a turn command), and
// the truth is placed relative to it.
struct Truth_Case {
    const char* name;
    D2_Vector offset;    // true coordinate - believed coordinate
    double body_beyond;  // degrees past the interval's max (negative: below its min by -x); 0 = middle
    double neck;         // true neck angle, degrees (the believed one is exactly 0)
    bool turn_round = false;         // a turn in the compared cycle that faces the body backwards
    bool with_full_state = true;
    bool with_body = true;
    bool true_view = false;
    int play_mode = Play_On_Mode;
    bool debug_on = true;
};

struct Diagnosis {
    std::vector<std::string> log;
    std::string err;
    Self_Info belief;  // as published after the compared cycle
    Full_State_Player truth;
};

Diagnosis diagnose(const Truth_Case& c)
{
    const SServer_Param param;
    Field_Recog w(param, registration(), false, c.true_view);
    Cycle_Driver d(w);
    Sight s;
    s.self = xy(-10.0, 5.0);
    s.face = 10.0;
    d.cycle(1, s);
    const Self_Info seen = d.now().self;

    Angle_Estimate body = seen.body_direction;
    if (c.turn_round) {
        const Angle moment = Degree(180.0) - seen.body_direction.value;
        const Angle turned = param.turn_angle_for_moment(moment, seen.speed.value);
        body.min = body.min + turned;
        body.max = body.max + turned;
        d.command(Soccer_Command().turn(moment));
    }
    Full_State_Player truth;
    truth.known = true;
    truth.position = seen.coordinate.value + c.offset;
    const double middle = ((body.min + body.max) / 2.0).degree();
    const double beyond = c.body_beyond > 0.0   ? body.max.degree() + c.body_beyond
                          : c.body_beyond < 0.0 ? body.min.degree() + c.body_beyond
                                                : middle;
    truth.body_direction = Degree(beyond).normalize();
    truth.neck_direction = Degree(c.neck);
    if (c.with_full_state) {
        auto* f = new Full_State_Info;
        f->self = truth;
        Sensor_Message m;
        m.time = 2;
        m.set_fullstate(f);
        w.receive(m, Time_Value());
    }
    if (c.play_mode != Play_On_Mode) {
        d.referee(2, play_mode(c.play_mode));
    }
    Diagnosis out;
    {
        Captured_Output captured(c.debug_on);
        d.cycle(2, std::nullopt, c.with_body);
        out.log = lines_of(captured.log());
        out.err = captured.err();
    }
    out.belief = d.now().self;
    out.truth = truth;
    return out;
}

// A belief that holds the truth yields only the five error figures; the body direction may lie
// up to 0.05 degrees outside its interval, also where the interval crosses the back direction.
TEST(Field_Recog, DiagnosticsReportTheErrorsAgainstTheFullState)
{
    const Truth_Case cases[] = {
        {"truth in the middle", xy(0.0, 0.0), 0.0, -20.0},
        {"truth near the edges", xy(0.02, -0.02), 0.04, 35.0},
        {"truth just below the interval", xy(-0.02, 0.02), -0.04, 0.0},
        {"turned round, truth just above the interval", xy(0.0, 0.0), 0.04, 0.0, true},
        {"turned round, truth just below the interval", xy(0.0, 0.0), -0.04, 0.0, true},
    };
    for (const Truth_Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Diagnosis r = diagnose(c);
        const Self_Info& b = r.belief;
        ASSERT_TRUE(b.coordinate.known);
        ASSERT_TRUE(b.coordinate.region->contains(r.truth.position)) << "the case must lie inside the region";
        ASSERT_LT(b.body_direction.min, b.body_direction.max) << "the sight leaves an interval of some width";
        if (c.turn_round) {
            ASSERT_LT(b.body_direction.min.degree(), 180.0) << "the interval must hold the back direction";
            ASSERT_GT(b.body_direction.max.degree(), 180.0) << "the interval must hold the back direction";
        }

        EXPECT_EQ(r.err, "");
        ASSERT_EQ(labels_of(r.log), (std::vector<std::string>{"&&& neck_angle_error ", "&&& body_angle_error ",
                                                              "&&& coordinate_error ", "&&& coordinate_x_error ",
                                                              "&&& coordinate_y_error "}));
        const auto number = [&](int i) {
            const Log_Line l = parse(r.log[i]);
            EXPECT_EQ(l.numbers.size(), 1u) << r.log[i];
            return l.numbers.empty() ? std::nan("") : l.numbers.front();
        };
        const D2_Vector d = b.coordinate.value - r.truth.position;
        const double body_error =
            Radian(Math_Extention::wrap_radian(b.body_direction.value.radian() - r.truth.body_direction.radian())).degree();
        EXPECT_NEAR(number(0), -c.neck, 1e-9);
        EXPECT_NEAR(number(1), body_error, 1e-9);
        EXPECT_LT(std::fabs(number(1)), 90.0) << "the error is normalized";
        EXPECT_NEAR(number(2), d.r(), 1e-9);
        EXPECT_NEAR(number(3), d.x(), 1e-9);
        EXPECT_NEAR(number(4), d.y(), 1e-9);
        EXPECT_NEAR(number(3), -c.offset.x(), 1e-9);
        EXPECT_NEAR(number(4), -c.offset.y(), 1e-9);
    }
}

// A truth outside the believed body interval or self region is reported on standard error and
// on the debug stream; with the debug stream off only standard error gets the report.
TEST(Field_Recog, DiagnosticsReportABeliefThatMissesTheTruth)
{
    struct Case {
        Truth_Case truth;
        bool body_error;
        bool coordinate_error;
    };
    const Case cases[] = {
        {{"body just above the interval", xy(0.0, 0.0), 0.06, 0.0}, true, false},
        {{"body just below the interval", xy(0.0, 0.0), -0.06, 0.0}, true, false},
        {{"turned round, body above the interval", xy(0.0, 0.0), 0.06, 0.0, true}, true, false},
        {{"turned round, body below the interval", xy(0.0, 0.0), -0.06, 0.0, true}, true, false},
        {{"coordinate 3.6 m off", xy(3.0, -2.0), 0.0, 0.0}, false, true},
        {{"both wrong", xy(-1.0, 1.0), 5.0, 0.0}, true, true},
        {{"both wrong, debug stream off", xy(-1.0, 1.0), 5.0, 0.0, false, true, true, false, Play_On_Mode, false},
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.truth.name);
        const Diagnosis r = diagnose(c.truth);
        const Self_Info& b = r.belief;
        ASSERT_EQ(b.coordinate.region->contains(r.truth.position), !c.coordinate_error);

        std::string err;
        std::vector<std::string> reports;  // the debug stream after the five error figures
        if (c.body_error) {
            err += "body angle error!!\n";
            reports.insert(reports.end(), {"body angle error!!", "body angle range = ", "true body angle = "});
        }
        if (c.coordinate_error) {
            err += "coordinate error!!\n";
            reports.push_back("coordinate error!!");
        }
        EXPECT_EQ(r.err, err);
        if (!c.truth.debug_on) {
            continue;
        }
        ASSERT_EQ(r.log.size(), 5 + reports.size());
        const std::vector<std::string> tail(r.log.begin() + 5, r.log.end());
        EXPECT_EQ(labels_of(tail), reports);
        EXPECT_NEAR(parse(r.log[2]).numbers.at(0), c.truth.offset.r(), 1e-9);
        if (c.body_error) {
            const Log_Line range = parse(tail[1]);
            ASSERT_EQ(range.numbers.size(), 2u) << tail[1];
            EXPECT_NEAR(range.numbers[0], b.body_direction.min.degree(), 1e-9);
            EXPECT_NEAR(range.numbers[1], b.body_direction.max.degree(), 1e-9);
            const Log_Line true_body = parse(tail[2]);
            ASSERT_EQ(true_body.numbers.size(), 1u) << tail[2];
            EXPECT_NEAR(true_body.numbers[0], r.truth.body_direction.degree(), 1e-9);
        }
    }
}

// Nothing is compared unless a full state and a body record both came this cycle, the full state
// does not replace the belief, and the ball is in play.
TEST(Field_Recog, DiagnosticsNeedAFreshFullStateAndBodyRecordInPlay)
{
    const D2_Vector off = xy(3.0, -2.0);  // wrong coordinate and body: every report would be due
    const Truth_Case cases[] = {
        {"no full state", off, 5.0, 10.0, false, false},
        {"no body record", off, 5.0, 10.0, false, true, false},
        {"true view", off, 5.0, 10.0, false, true, true, true},
        {"free kick", off, 5.0, 10.0, false, true, true, false, Our_Free_Kick_Mode},
        {"kick-in", off, 5.0, 10.0, false, true, true, false, Their_Kick_In_Mode},
    };
    for (const Truth_Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Diagnosis r = diagnose(c);
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(r.log.empty()) << r.log.front();
    }
    // The same truth in play is reported, so the silence above is the conditions' doing.
    Truth_Case in_play = cases[0];
    in_play.with_full_state = true;
    const Diagnosis r = diagnose(in_play);
    EXPECT_EQ(r.err, "body angle error!!\ncoordinate error!!\n");
    EXPECT_EQ(r.log.size(), 9u);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Today's referee: stoppages and what follows them, cards, and turns while the clock stands.

namespace {

Referee_Info announcement(int kind, S_Side side, int number = -1)
{
    Referee_Info r;
    r.kind = kind;
    r.side = side;
    r.number = number;
    return r;
}

}  // namespace

// A fault, back pass or foul stops the clock with a mode of its own and the model knows what
// follows; when the clock moves again the following mode shows, even without the referee's word.
// An offside shows the free kick at once but stops the clock as well; a goalkeeper's catch gives
// his side a free kick without a stoppage.
TEST(Field_Recog, StoppagesShowAndKnowWhatFollows)
{
    struct Case {
        const char* what;
        Referee_Info record;
        int shown;      // the play mode during the stoppage
        bool stands;    // the clock stands
        S_Side at_fault;
        int following;  // the play mode once the clock moves again
    };
    const Case cases[] = {
        {"their charge", play_mode(Their_Foul_Charge_Mode), Their_Foul_Charge_Mode, true, Opponent_Side,
         Our_Free_Kick_Mode},
        {"our push", play_mode(Our_Foul_Push_Mode), Our_Foul_Push_Mode, true, Our_Side, Their_Free_Kick_Mode},
        {"our free kick fault", play_mode(Our_Free_Kick_Fault_Mode), Our_Free_Kick_Fault_Mode, true, Our_Side,
         Their_Free_Kick_Mode},
        {"their catch fault", play_mode(Their_Catch_Fault_Mode), Their_Catch_Fault_Mode, true, Opponent_Side,
         Our_Free_Kick_Mode},
        {"their back pass", play_mode(Their_Back_Pass_Mode), Their_Back_Pass_Mode, true, Opponent_Side,
         Our_Indirect_Free_Kick_Mode},
        {"our ball-out foul", play_mode(Our_Foul_Ballout_Mode), Our_Foul_Ballout_Mode, true, Our_Side,
         Their_Free_Kick_Mode},
        {"our offside", announcement(Referee_Info::Offside, Our_Side), Their_Free_Kick_Mode, true, Our_Side,
         Their_Free_Kick_Mode},
        {"their keeper's catch", announcement(Referee_Info::Goalie_Catch_Ball, Opponent_Side), Their_Free_Kick_Mode,
         false, Unknown_Side, Their_Free_Kick_Mode},
    };
    const SServer_Param param;
    for (const bool announced : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (announced ? ", following mode announced" : ", not announced"));
            Field_Recog w(param, registration(), false, false);
            Cycle_Driver d(w);
            d.cycle(10, Sight{});
            EXPECT_FALSE(d.now().game_state.clock_stands());
            d.referee(12, c.record);
            d.cycle(12, Sight{});
            for (int standing = 0; standing < 3; ++standing) {
                const Game_State& g = d.now().game_state;
                EXPECT_EQ(g.game_info.play_mode, c.shown);
                EXPECT_EQ(g.play_mode_time, 12);
                EXPECT_EQ(g.clock_stands(), c.stands);
                EXPECT_EQ(g.stoppage.active, c.stands);
                if (c.stands) {
                    EXPECT_EQ(g.stoppage.at_fault, c.at_fault);
                    EXPECT_EQ(g.stoppage.following_mode, c.following);
                    EXPECT_EQ(g.stoppage.cycle, 12);
                }
                d.cycle(12, Sight{});  // the clock stands: the same cycle again
            }
            if (announced) {
                d.referee(13, play_mode(c.following));
            }
            d.cycle(13, Sight{});
            const Game_State& g = d.now().game_state;
            EXPECT_EQ(g.game_info.play_mode, c.following);
            EXPECT_FALSE(g.stoppage.active);
            EXPECT_FALSE(g.clock_stands());
            EXPECT_EQ(g.play_mode_time, c.stands || announced ? 13 : 12);
        }
    }
}

// Cards: a red card or a second yellow one sends a player off; he is no longer counted or listed
// on his team, and a sighting of his number places nobody. The agent itself sent off is told.
TEST(Field_Recog, PlayersSentOffLeaveTheirTeam)
{
    struct Case {
        const char* what;
        std::vector<Referee_Info> cards;
        int ours_on_field;
        int theirs_on_field;
        bool their_5_off;
        int self_sent_off;
    };
    const Referee_Info yellow_5 = announcement(Referee_Info::Yellow_Card, Opponent_Side, 5);
    const Case cases[] = {
        {"one yellow", {yellow_5}, 11, 11, false, Not_Sent_Off},
        {"two yellows", {yellow_5, yellow_5}, 11, 10, true, Not_Sent_Off},
        {"three yellows count once", {yellow_5, yellow_5, yellow_5}, 11, 10, true, Not_Sent_Off},
        {"a red", {announcement(Referee_Info::Red_Card, Opponent_Side, 5)}, 11, 10, true, Not_Sent_Off},
        {"our 3 red", {announcement(Referee_Info::Red_Card, Our_Side, 3)}, 10, 11, false, Not_Sent_Off},
        {"a number out of range", {announcement(Referee_Info::Red_Card, Opponent_Side, 12)}, 11, 11, false,
         Not_Sent_Off},
        {"the agent's red", {announcement(Referee_Info::Red_Card, Our_Side, 7)}, 10, 11, false, Sent_Off_Red_Card},
        {"the agent's second yellow",
         {announcement(Referee_Info::Yellow_Card, Our_Side, 7), announcement(Referee_Info::Yellow_Card, Our_Side, 7)},
         10, 11, false, Sent_Off_Second_Yellow_Card},
    };
    const SServer_Param param;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Field_Recog w(param, registration(), false, false);
        Cycle_Driver d(w);
        Sight s;
        s.players = {{Opponent_Side, 5, xy(10.0, 0.0)}, {Our_Side, 3, xy(8.0, 5.0)}};
        d.cycle(10, s);
        for (const Referee_Info& card : c.cards) {
            d.referee(11, card);
        }
        d.cycle(11, s);
        const Snapshot& now = d.now();
        EXPECT_EQ(now.game_state.players_on_field(Our_Side), c.ours_on_field);
        EXPECT_EQ(now.game_state.players_on_field(Opponent_Side), c.theirs_on_field);
        EXPECT_EQ(now.game_state.sent_off(Opponent_Side, 5), c.their_5_off);
        EXPECT_EQ(now.opponent[4].coordinate.known, !c.their_5_off) << "a sighting of a player sent off";
        EXPECT_EQ(now.teammate[2].coordinate.known, c.ours_on_field == 11 || c.self_sent_off != Not_Sent_Off);
        EXPECT_EQ(now.game_state.self_sent_off, c.self_sent_off);
        EXPECT_EQ(w.sent_off(), c.self_sent_off);
        // The behaviours' lists and counts leave him out.
        const Field_Recog_Interface fri(w);
        const auto opponents = fri.players(Opponent_Predicate());
        EXPECT_EQ(static_cast<int>(opponents.size()), c.theirs_on_field);
        EXPECT_EQ(fri.opponent_team().players_on_field(), c.theirs_on_field);
        EXPECT_EQ(fri.our_team().players_on_field(), c.ours_on_field);
        EXPECT_EQ(fri.opponent_team().sent_off(5), c.their_5_off);
    }
}

// While the clock stands a turn shows only in the next sight: the body direction stays what the
// last sight showed (it once advanced by every turn sent, and the agent turned again and again
// before the kick-off), and the model says a turn awaits the sight until one comes. In play the
// turn is predicted as before.
TEST(Field_Recog, TurnsWhileTheClockStandsWaitForTheSight)
{
    struct Case {
        const char* what;
        int mode;
        bool stands;
    };
    const Case cases[] = {
        {"before kick-off", Before_Kick_Off_Mode, true},
        {"after our goal", Our_Goal_Mode, true},
        {"their foul", Their_Foul_Charge_Mode, true},
        {"play on", Play_On_Mode, false},
        {"our free kick", Our_Free_Kick_Mode, false},
    };
    const SServer_Param param;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Field_Recog w(param, registration(), false, false);
        Cycle_Driver d(w);
        d.referee(0, play_mode(c.mode));
        Sight s;
        s.self = xy(-10.0, 0.0);
        d.cycle(0, s);
        ASSERT_NEAR(d.now().self.body_direction.value.degree(), 0.0, 1.0);
        EXPECT_FALSE(d.now().self.turn_awaits_sight);

        d.command(Soccer_Command().turn(Degree(60.0)));
        const int next = c.stands ? 0 : 1;
        d.cycle(next, std::nullopt);
        const Self_Info& self = d.now().self;
        EXPECT_EQ(self.turn_awaits_sight, c.stands);
        EXPECT_NEAR(self.body_direction.value.degree(), c.stands ? 0.0 : 60.0, 1.0);

        // A cycle without a sight and without a turn: still waiting while the clock stands.
        d.cycle(next, std::nullopt);
        EXPECT_EQ(d.now().self.turn_awaits_sight, c.stands);

        // The sight shows the turn: the wait is over and the body faces where the sight says.
        s.face = 60.0;
        d.cycle(next, s);
        EXPECT_FALSE(d.now().self.turn_awaits_sight);
        EXPECT_NEAR(d.now().self.body_direction.value.degree(), 60.0, 1.0);
    }
}

// The full state's play mode stands in for a lost referee word, but after a goal the model keeps
// waiting for the kick-off (the full state still says goal), and a called stoppage keeps its own.
TEST(Field_Recog, FullStatePlayModeFillsInALostWord)
{
    struct Case {
        const char* what;
        int before;
        int told;
        int after;
    };
    const Case cases[] = {
        {"a lost free kick", Play_On_Mode, Our_Free_Kick_Mode, Our_Free_Kick_Mode},
        {"a lost foul", Play_On_Mode, Their_Foul_Push_Mode, Their_Foul_Push_Mode},
        {"the same mode", Our_Kick_In_Mode, Our_Kick_In_Mode, Our_Kick_In_Mode},
        {"after a goal", Before_Kick_Off_Mode, Their_Goal_Mode, Before_Kick_Off_Mode},
        {"a word it does not name", Play_On_Mode, Unknown_Mode, Play_On_Mode},
    };
    const SServer_Param param;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Field_Recog w(param, registration(), false, false);
        Cycle_Driver d(w);
        d.referee(3, play_mode(c.before));
        d.cycle(3, Sight{});
        auto* full = new Full_State_Info();
        full->play_mode = c.told;
        Sensor_Message m;
        m.time = 4;
        m.set_fullstate(full);
        w.receive(m, Time_Value());
        d.cycle(4, Sight{});
        EXPECT_EQ(d.now().game_state.game_info.play_mode, c.after);
        if (c.told == Their_Foul_Push_Mode) {
            EXPECT_TRUE(d.now().game_state.stoppage.active);
            EXPECT_EQ(d.now().game_state.stoppage.following_mode, Our_Free_Kick_Mode);
        }
    }
}
