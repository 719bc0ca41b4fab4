// World queries on hand-built snapshots: construction of the references, annotations, the ball
// prediction and its shared memo, the access-step rules and the per-cycle caches.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "soccer_basic_lib/sserver_param.h"
#include "world_model/field_recog_interface.h"
#include "world_model/world_scene.h"

using namespace world_scene;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

// The first t with accessable(t) <= t, searched one by one.
long first_accessable(const Field_Recog_Interface& fri, const Player_Reference& p, long cap = 2000)
{
    for (long t = 0; t <= cap; ++t) {
        if (player_ball_accessable_step(fri, p, t) <= t) {
            return t;
        }
    }
    return cap + 1;
}

}  // namespace

// --- Construction and plain queries --------------------------------------------------------------

TEST(FieldRecogInterface, ReferencesAreReadyAfterConstruction)
{
    Snapshot* s = empty_scene(7);
    s->teammate[6] = player_at(xy(-10, 5), 30.0);
    s->opponent[2] = player_at(xy(20, -3), 180.0);
    s->game_state.game_info.our_score = 2;
    s->game_state.game_info.their_score = 1;
    const Field_Recog_Interface fri(share(s));

    EXPECT_FALSE(fri.teammate(0).valid());
    EXPECT_FALSE(fri.opponent(0).valid());
    EXPECT_EQ(&fri.self(), &fri.teammate(7));
    EXPECT_TRUE(fri.self().is_self());
    EXPECT_FALSE(fri.opponent(7).is_self());
    for (int n = 1; n <= MAX_PLAYER; ++n) {
        EXPECT_EQ(fri.teammate(n).side(), Our_Side);
        EXPECT_EQ(fri.teammate(n).player_number(), n);
        EXPECT_EQ(fri.opponent(n).side(), Opponent_Side);
        EXPECT_TRUE(fri.opponent(n).valid());
    }
    EXPECT_DOUBLE_EQ(fri.self().coordinate().x(), -10.0);
    EXPECT_DOUBLE_EQ(fri.opponent(3).coordinate().y(), -3.0);
    EXPECT_FALSE(fri.opponent(4).coordinate().known());
    EXPECT_EQ(fri.time(), S_Time(10, 0));
    EXPECT_EQ(fri.our_team().score(), 2);
    EXPECT_EQ(fri.opponent_team().score(), 1);
    EXPECT_EQ(fri.command().kind(), Soccer_Command().kind());
    EXPECT_EQ(fri.play_mode().play_mode(), Play_On_Mode);
}

TEST(FieldRecogInterface, BeforeRegistrationSelfIsTheDefaultReference)
{
    const Field_Recog_Interface fri(share(empty_scene(0)));
    EXPECT_EQ(&fri.self(), &fri.teammate(0));
    EXPECT_FALSE(fri.self().valid());
}

TEST(FieldRecogInterfaceDeathTest, UnregisteredSnapshotIsRejected)
{
    EXPECT_DEATH(Field_Recog_Interface fri(share(empty_scene(-1))), "self_player_number >= 0");
}

TEST(FieldRecogInterface, LiveWorldModelIsAskedEveryTime)
{
    Swappable_World world(empty_scene(7, S_Time(3, 0)));
    world.command.dash(80.0);
    const Field_Recog_Interface fri(world);
    EXPECT_EQ(fri.time(), S_Time(3, 0));
    EXPECT_EQ(fri.command().kind(), Soccer_Command().dash(80.0).kind());

    Snapshot* next = empty_scene(7, S_Time(4, 0));
    next->teammate[6] = player_at(xy(1, 2), 0.0);
    world.current = share(next);
    EXPECT_EQ(fri.time(), S_Time(4, 0));
    EXPECT_DOUBLE_EQ(fri.self().coordinate().y(), 2.0);
}

TEST(FieldRecogInterface, AnnotationsAreSetOnAConstInterfaceAndClearedByRefresh)
{
    Field_Recog_Interface fri(share(empty_scene(7)));
    const Field_Recog_Interface& reader = fri;
    EXPECT_FALSE(reader.annotations().target_teammate);
    EXPECT_FALSE(reader.annotations().target_point);
    EXPECT_FALSE(reader.annotations().comment);

    reader.set_target_teammate(9);
    reader.set_target_point(xy(30, -4));
    reader.set_comment("through pass");
    EXPECT_EQ(reader.annotations().target_teammate, 9);
    ASSERT_TRUE(reader.annotations().target_point);
    EXPECT_DOUBLE_EQ(reader.annotations().target_point->x(), 30.0);
    EXPECT_EQ(reader.annotations().comment, "through pass");

    fri.refresh();
    EXPECT_FALSE(reader.annotations().target_teammate);
    EXPECT_FALSE(reader.annotations().target_point);
    EXPECT_FALSE(reader.annotations().comment);
}

TEST(FieldRecogInterface, PlayersComeInTheFixedOrder)
{
    Snapshot* s = empty_scene(2);
    s->teammate[4] = player_at(xy(0, 0), 0.0);
    s->teammate[1] = player_at(xy(1, 0), 0.0);  // the agent
    s->opponent[0] = player_at(xy(2, 0), 0.0);
    s->unknown_teammate.push_back(player_at(xy(3, 0), NaN));
    s->unknown_opponent.push_back(player_at(xy(4, 0), NaN));
    s->unknown_player.push_back(player_at(xy(5, 0), NaN));
    s->unknown_player.push_back(player_at(xy(6, 0), NaN));
    const Field_Recog_Interface fri(share(s));

    const std::vector<Player_Reference> seen = fri.players(Coordinate_Accurate_Player_Predicate(-10));
    ASSERT_EQ(seen.size(), 7u);
    const double expected_x[] = {1, 0, 2, 3, 4, 5, 6};  // teammates 2 and 5, opponent 1, then the unknown lists
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_DOUBLE_EQ(seen[i].coordinate().x(), expected_x[i]) << i;
    }
    EXPECT_EQ(seen[5].side(), Unknown_Side);
    EXPECT_EQ(seen[5].unknown_list_index(), 0);
    EXPECT_EQ(seen[6].unknown_list_index(), 1);
    // Everybody: 22 numbered references and the four unknown ones.
    EXPECT_EQ(fri.players(All_Player_Predicate()).size(), 26u);
    EXPECT_EQ(fri.players(All_Player_Except_Self_Predicate()).size(), 25u);
    EXPECT_TRUE(fri.players(Player_Predicate_Entity()).empty());
}

// --- Ball prediction -----------------------------------------------------------------------------

TEST(BallPredictPoint, FollowsTheDecayingBallStepByStep)
{
    // Crosses the end of the memo (200) to cover the direct computation too.
    Snapshot* s = empty_scene();
    set_ball(*s, xy(-20, 10), D2_Vector(D2_Vector::Pole, 2.5, Degree(-35).radian()));
    const Field_Recog_Interface fri(share(s));

    D2_Vector p = xy(-20, 10);
    D2_Vector v = D2_Vector(D2_Vector::Pole, 2.5, Degree(-35).radian());
    for (long t = 0; t <= 260; ++t) {
        const D2_Vector predicted = fri.ball_predict_point(t);
        ASSERT_NEAR(predicted.x(), p.x(), 1e-9) << "t=" << t;
        ASSERT_NEAR(predicted.y(), p.y(), 1e-9) << "t=" << t;
        p = p + v;
        v = v * 0.94;
    }
    // The second round comes from the memo and must be the same.
    for (long t = 0; t <= 260; t += 13) {
        const D2_Vector again = fri.ball_predict_point(t);
        const D2_Vector direct = SServer_Param().ball_position_after(xy(-20, 10), D2_Vector(D2_Vector::Pole, 2.5, Degree(-35).radian()), static_cast<int>(t));
        EXPECT_NEAR(again.x(), direct.x(), 1e-9);
        EXPECT_NEAR(again.y(), direct.y(), 1e-9);
    }
}

TEST(BallPredictPoint, RestingBallStaysWhereItIs)
{
    Snapshot* s = empty_scene();
    set_ball(*s, xy(12.5, -7.25), xy(0, 0));
    const Field_Recog_Interface fri(share(s));
    for (long t : {0L, 1L, 5L, 199L, 200L, 1000L}) {
        EXPECT_DOUBLE_EQ(fri.ball_predict_point(t).x(), 12.5);
        EXPECT_DOUBLE_EQ(fri.ball_predict_point(t).y(), -7.25);
    }
}

TEST(BallPredictPoint, MemoIsNotSharedBetweenDifferentBallsOfTheSameTime)
{
    // Two interfaces over different snapshots stamped with the same time (a fixed snapshot beside
    // the live model): the process-wide memo must not hand one the other's ball.
    Snapshot* a = empty_scene(7, S_Time(50, 0));
    set_ball(*a, xy(0, 0), xy(1, 0));
    Snapshot* b = empty_scene(7, S_Time(50, 0));
    set_ball(*b, xy(10, 10), xy(0, -1));
    const Field_Recog_Interface fa(share(a));
    const Field_Recog_Interface fb(share(b));
    for (int round = 0; round < 2; ++round) {
        EXPECT_NEAR(fa.ball_predict_point(3).x(), 1 + 0.94 + 0.94 * 0.94, 1e-12);
        EXPECT_NEAR(fb.ball_predict_point(3).y(), 10 - (1 + 0.94 + 0.94 * 0.94), 1e-12);
        EXPECT_DOUBLE_EQ(fb.ball_predict_point(3).x(), 10.0);
    }
}

TEST(BallPredictPoint, StandingClockGivesANewPrediction)
{
    Swappable_World world(empty_scene(7, S_Time(80, 0)));
    Snapshot* first = empty_scene(7, S_Time(80, 0));
    set_ball(*first, xy(0, 0), xy(0, 0));
    world.current = share(first);
    const Field_Recog_Interface fri(world);
    EXPECT_DOUBLE_EQ(fri.ball_predict_point(4).x(), 0.0);

    Snapshot* moved = empty_scene(7, S_Time(80, 1));  // play stopped: only the count changes
    set_ball(*moved, xy(5, 0), xy(0, 0));
    world.current = share(moved);
    EXPECT_DOUBLE_EQ(fri.ball_predict_point(4).x(), 5.0);
}

TEST(BallPredictPointDeathTest, NegativeStepIsAProgramError)
{
    const Field_Recog_Interface fri(share(empty_scene()));
    EXPECT_DEATH(fri.ball_predict_point(-1), "t >= 0");
}

// --- Accessable step -----------------------------------------------------------------------------

TEST(PlayerBallAccessableStep, TurnAndDashCycles)
{
    const SServer_Param param;
    struct Case {
        const char* what;
        D2_Vector player;
        double body_degree;  // NaN: unknown
        D2_Vector velocity;
        long step;
        long expected;
    };
    const Case cases[] = {
        // Ball resting at the origin.
        {"within reach, facing away", xy(0.8, 0), 0.0, xy(0, 0), 0, 0},
        {"within reach, sideways", xy(0, -1.0), 0.0, xy(0, 0), 0, 0},
        {"facing the ball, 10 m", xy(-10, 0), 0.0, xy(0, 0), 0, param.n_step_to_reach(10 - 1.085)},
        {"facing away, 10 m, standing: one turn", xy(-10, 0), 180.0, xy(0, 0), 0,
         1 + param.n_step_to_reach(10 - 1.085)},
        {"body unknown: no turn", xy(-10, 0), NaN, xy(0, 0), 0, param.n_step_to_reach(10 - 1.085)},
        // At 0.5 m/cycle the first turn gives PI / 3.5, then PI / 2, then PI / 1.4: three cycles.
        {"facing away, running", xy(-10, 0), 180.0, D2_Vector(D2_Vector::Pole, 0.5, Degree(90).radian()), 0, -1},
        // 1 degree off at 10 m is inside the 2-degree tolerance (atan(1.085 / 10) is larger anyway).
        {"slightly off", xy(-10, 0), 1.0, xy(0, 0), 0, param.n_step_to_reach(10 - 1.085)},
        // Drift: 1 m/cycle towards the ball covers 1 + 0.4 + 0.16 in three cycles.
        {"drifting towards the ball", xy(-10, 0), 0.0, xy(1, 0), 3, param.n_step_to_reach(10 - 1.56 - 1.085)},
    };
    for (const Case& c : cases) {
        Snapshot* s = empty_scene();
        set_ball(*s, xy(0, 0), xy(0, 0));
        s->opponent[0] = player_at(c.player, c.body_degree, c.velocity);
        const Field_Recog_Interface fri(share(s));
        const long got = player_ball_accessable_step(fri, fri.opponent(1), c.step);
        if (c.expected < 0) {
            // 10 m run after the turn at the running speed; the distance itself also moved by drift.
            const double drifted = fri.opponent(1).coordinate().distance(xy(0, 0));
            EXPECT_EQ(got, 3 + param.n_step_to_reach(drifted - 1.085)) << c.what;
        } else {
            EXPECT_EQ(got, c.expected) << c.what;
        }
    }
}

TEST(PlayerBallAccessableStepDeathTest, NegativeStepIsAProgramError)
{
    Snapshot* s = empty_scene();
    s->opponent[0] = player_at(xy(1, 1), 0.0);
    const Field_Recog_Interface fri(share(s));
    EXPECT_DEATH(player_ball_accessable_step(fri, fri.opponent(1), -1), "step >= 0");
}

// --- Access step ---------------------------------------------------------------------------------

TEST(PlayerBallAccessStep, EdgeCases)
{
    Snapshot* s = empty_scene();
    set_ball(*s, xy(0, 0), xy(0.5, 0));
    s->teammate[0] = player_at(xy(0.3, 0.9), -90.0);          // within reach, body away from the ball
    s->opponent[0] = player_at(xy(50, 0), 180.0);              // far away
    s->opponent[1] = player_at(xy(-12, 0), 0.0);               // about ten cycles
    s->opponent[2] = player_at(xy(30, 20), 0.0, xy(0, 0), 0);  // somewhere
    const Field_Recog_Interface fri(share(s));

    EXPECT_EQ(player_ball_access_step(fri, fri.teammate(1), -1), 0);
    EXPECT_EQ(player_ball_access_step(fri, fri.teammate(1), 0), 0);
    // Quick reject: 50 m cannot be closed in 3 cycles.
    EXPECT_EQ(player_ball_access_step(fri, fri.opponent(1), 3), 4);

    // A limit below the strict phase's end: every step within it is checked, and "not within the
    // limit" is limit + 1, never a later estimate.
    const long unlimited = player_ball_access_step(fri, fri.opponent(2), -1);
    ASSERT_GT(unlimited, 6);
    for (long limit = 0; limit <= unlimited + 3; ++limit) {
        const long got = player_ball_access_step(fri, fri.opponent(2), limit);
        EXPECT_EQ(got, std::min(unlimited, limit + 1)) << "limit " << limit;
    }
    EXPECT_EQ(unlimited, first_accessable(fri, fri.opponent(2)));
    EXPECT_EQ(player_ball_access_step(fri, fri.opponent(3), -1), first_accessable(fri, fri.opponent(3)));
}

TEST(PlayerBallAccessStepDeathTest, LimitBelowMinusOneIsAProgramError)
{
    Snapshot* s = empty_scene();
    s->opponent[0] = player_at(xy(1, 1), 0.0);
    const Field_Recog_Interface fri(share(s));
    EXPECT_DEATH(player_ball_access_step(fri, fri.opponent(1), -2), "t_limit >= -1");
}

// --- ball_access_steps ---------------------------------------------------------------------------

namespace {

// Ball rolling to the right; teammates and opponents at chosen places; the agent is teammate 7.
Snapshot* access_scene(S_Time time = S_Time(10, 0))
{
    Snapshot* s = empty_scene(7, time);
    set_ball(*s, xy(0, 0), xy(1.2, 0.3));
    place_agent(*s, xy(-5, 2), 0.0);
    s->teammate[1] = player_at(xy(15, 10), -90.0);                   // teammate 2
    s->teammate[3] = player_at(xy(8, -3), 90.0, xy(0, 0), -20);      // teammate 4, a little old
    s->teammate[8] = player_at(xy(2, 1), 0.0, xy(0, 0), -80);        // teammate 9, too old at -50
    s->unknown_teammate.push_back(player_at(xy(20, 2), NaN));
    s->opponent[4] = player_at(xy(25, 8), 180.0);
    s->opponent[9] = player_at(xy(-30, 0), 0.0);
    s->unknown_opponent.push_back(player_at(xy(12, 6), NaN, xy(0, 0), -3));
    return s;
}

}  // namespace

TEST(BallAccessSteps, BestOfEachGroup)
{
    const Field_Recog_Interface fri(share(access_scene()));
    long self = -9, mates = -9, opps = -9, unknown = -9;
    fri.ball_access_steps(&self, &mates, &opps, &unknown, -1, -50);

    EXPECT_EQ(self, first_accessable(fri, fri.self()));
    const long mate_best = std::min({first_accessable(fri, fri.teammate(2)), first_accessable(fri, fri.teammate(4)),
                                     first_accessable(fri, fri.unknown_teammate(0))});
    EXPECT_EQ(mates, mate_best);
    const long opp_best = std::min({first_accessable(fri, fri.opponent(5)), first_accessable(fri, fri.opponent(10)),
                                    first_accessable(fri, fri.unknown_opponent(0))});
    EXPECT_EQ(opps, opp_best);
    EXPECT_EQ(unknown, -1);  // nobody of unknown team
    // Teammate 9 is the closest but too old at -50; at -100 it counts.
    const Field_Recog_Interface fri2(share(access_scene(S_Time(11, 0))));
    long mates_all = -9;
    fri2.ball_access_steps(nullptr, &mates_all, nullptr, nullptr, -1, -100);
    EXPECT_EQ(mates_all, first_accessable(fri2, fri2.teammate(9)));
    EXPECT_LT(mates_all, mates);
}

TEST(BallAccessSteps, LimitedSearchReportsLimitPlusOne)
{
    const Field_Recog_Interface fri(share(access_scene()));
    long self = -9, mates = -9, opps = -9;
    fri.ball_access_steps(&self, &mates, &opps, nullptr, 2, -50);
    EXPECT_EQ(self, 3);
    EXPECT_EQ(mates, 3);
    EXPECT_EQ(opps, 3);
    fri.ball_access_steps(nullptr, nullptr, nullptr, nullptr, 2, -50);  // nothing to fill: no effect
}

TEST(BallAccessSteps, CachedPerTimeLimitAndAccuracyAndPerOutput)
{
    Swappable_World world(access_scene(S_Time(10, 0)));
    Field_Recog_Interface fri(world);
    long mates = -9;
    fri.ball_access_steps(nullptr, &mates, nullptr, nullptr, -1, -50);
    const long mates_before = mates;

    // Same time, a different world: the cached teammate value stays, the self value (not asked
    // before) is computed from the new one.
    Snapshot* moved = access_scene(S_Time(10, 0));
    place_agent(*moved, xy(0.5, 0.5), 0.0);  // the agent at the ball
    for (Player_Info& p : moved->teammate) {
        if (&p != &moved->teammate[6]) {
            p = Player_Info();
        }
    }
    moved->unknown_teammate.clear();
    world.current = share(moved);
    fri.refresh();  // the references read the new world; the access cache is keyed by time
    long self = -9;
    mates = -9;
    fri.ball_access_steps(&self, &mates, nullptr, nullptr, -1, -50);
    EXPECT_EQ(mates, mates_before);
    EXPECT_EQ(self, 0);

    // Another accuracy or limit: recomputed.
    fri.ball_access_steps(nullptr, &mates, nullptr, nullptr, -1, -60);
    EXPECT_EQ(mates, -1);

    // A standing clock (same cycle, next count) is a new key as well.
    Snapshot* standing = access_scene(S_Time(10, 1));
    for (Player_Info& p : standing->teammate) {
        p = Player_Info();
    }
    standing->unknown_teammate.clear();
    world.current = share(standing);
    fri.ball_access_steps(nullptr, &mates, nullptr, nullptr, -1, -50);
    EXPECT_EQ(mates, -1);
    world.current = share(access_scene(S_Time(11, 0)));
    fri.ball_access_steps(nullptr, &mates, nullptr, nullptr, -1, -50);
    EXPECT_EQ(mates, mates_before);
}

// --- ball_first_access_step ----------------------------------------------------------------------

namespace {

// The scan without any pruning. The agent's body direction is read from the self estimate.
long first_access_reference(const Field_Recog_Interface& fri, long limit, int accuracy)
{
    if (fri.ball().coordinate().accuracy < 0 || fri.ball().velocity().accuracy < 0 ||
        !fri.snapshot()->self.body_direction.known) {
        return 0;
    }
    const std::vector<Player_Reference> others = fri.players(All_Player_Except_Self_Predicate());
    for (long t = 0; t <= limit; ++t) {
        const D2_Vector b = fri.ball_predict_point(t);
        for (const Player_Reference& p : others) {
            if (p.coordinate().accuracy >= accuracy &&
                static_cast<double>(t) * 1.0 + 0.1 >= b.distance(p.coordinate()) - 1.085) {
                return t;
            }
        }
    }
    return limit + 1;
}

}  // namespace

TEST(BallFirstAccessStep, PreconditionsAndTheCachingQuirk)
{
    Swappable_World world(access_scene(S_Time(10, 0)));
    const Field_Recog_Interface fri(world);
    const long first = fri.ball_first_access_step(3, -50);
    EXPECT_EQ(first, first_access_reference(fri, 3, -50));
    EXPECT_GT(first, 0);  // the preconditions hold: somebody is too far for step 0
    // Within the cycle the limit is not part of the key: the first result stands.
    EXPECT_EQ(fri.ball_first_access_step(40, -50), first);
    // Another accuracy is a new computation.
    EXPECT_EQ(fri.ball_first_access_step(40, -100), first_access_reference(fri, 40, -100));

    Snapshot* old_ball = access_scene(S_Time(11, 0));
    old_ball->ball.velocity_accuracy = -1;
    world.current = share(old_ball);
    EXPECT_EQ(fri.ball_first_access_step(40, -50), 0);

    Snapshot* no_body = access_scene(S_Time(11, 1));
    no_body->self.body_direction.known = false;
    world.current = share(no_body);
    EXPECT_EQ(fri.ball_first_access_step(40, -50), 0);
}

TEST(BallFirstAccessStep, PruningNeverChangesTheResult)
{
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<double> x(-52, 52), y(-34, 34), speed(0, 2.7), dir(-180, 180);
    std::uniform_int_distribution<int> count(0, 8), accuracy(-120, 0), limit(0, 60);
    int past_step_zero = 0;
    for (int scene = 0; scene < 400; ++scene) {
        Snapshot* s = empty_scene(7, S_Time(1000 + scene, 0));
        set_ball(*s, xy(x(rng), y(rng)), D2_Vector(D2_Vector::Pole, speed(rng), Degree(dir(rng)).radian()));
        place_agent(*s, xy(x(rng), y(rng)), dir(rng));
        for (int i = count(rng); i > 0; --i) {
            s->opponent[i] = player_at(xy(x(rng), y(rng)), dir(rng), xy(0, 0), accuracy(rng));
        }
        for (int i = count(rng); i > 0; --i) {
            s->unknown_player.push_back(player_at(xy(x(rng), y(rng)), NaN, xy(0, 0), accuracy(rng)));
        }
        const Field_Recog_Interface fri(share(s));
        const long l = limit(rng);
        const long first = fri.ball_first_access_step(l, -50);
        ASSERT_EQ(first, first_access_reference(fri, l, -50)) << "scene " << scene;
        past_step_zero += first > 0 ? 1 : 0;
    }
    // Most scenes get past the preconditions and step 0, so the scans above compared something.
    EXPECT_GT(past_step_zero, 300);
}
