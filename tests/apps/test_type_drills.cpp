// The skills with heterogeneous player types on the practice field: mirl_drill given a drawn type
// by its scene ("type l 1 T"), the field with its noise, several seeds. The player's own
// predictions (cycles to a point or to the ball, the ball's velocity after its kick) are made with
// the body it believes it has, from the types the field sent it; the run shows what its body did.
// The same drills with --ignore-player-types (the player believing it is the default type while
// its body is type T) show how far the default type's numbers are off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "actions/skill_scene.h"
#include "actions/skills/ball_approach.h"
#include "actions/skills/interception.h"
#include "actions/skills/kicks.h"
#include "practice_server/player_types.h"
#include "soccer_basic_lib/param_parsers.h"
#include "soccer_basic_lib/play_mode.h"
#include "soccer_basic_lib/sserver_param.h"
#include "world_model/player_bodies.h"
#include "support/drill_field.h"

namespace {

using namespace drill_field;
using skill_scene::Skill_Scene;
using skill_scene::xy;

constexpr int SEEDS = 5;
constexpr double BALL_DECAY = 0.94;

// Which of a seed's drawn types (1..17) a drill plays with: they differ from seed to seed, so a
// drill names the kind of body it wants.
enum class Body_Kind {
    Slowest,          // the lowest top speed (0.75..0.78 in seeds 1..5; the default type 1.0)
    Fastest,          // the highest top speed (0.97..1.04), with a high decay and inertia
    Widest_Reach,     // the largest kickable margin (kickable area 1.16..1.18), the noisiest kick
    Narrowest_Reach,  // the smallest kickable margin (kickable area 0.99..1.01), the most accurate kick
};

const char* kind_name(Body_Kind k)
{
    switch (k) {
    case Body_Kind::Slowest: return "slowest";
    case Body_Kind::Fastest: return "fastest";
    case Body_Kind::Widest_Reach: return "widest reach";
    case Body_Kind::Narrowest_Reach: return "narrowest reach";
    }
    return "?";
}

// The field with --seed draws its types as the practice server does; the type of that kind.
Player_Type chosen_type(Body_Kind kind, int seed)
{
    const Player_Types::Table table = Player_Types::draw(Player_Types::draw_seed(static_cast<std::uint64_t>(seed)));
    const std::function<double(const Player_Type&)> key = [kind](const Player_Type& t) {
        switch (kind) {
        case Body_Kind::Slowest: return -t.real_speed_max();
        case Body_Kind::Fastest: return t.real_speed_max();
        case Body_Kind::Widest_Reach: return t.kickable_margin;
        case Body_Kind::Narrowest_Reach: return -t.kickable_margin;
        }
        return 0.0;
    };
    return *std::max_element(table.begin() + 1, table.end(),
                             [&key](const Player_Type& a, const Player_Type& b) { return key(a) < key(b); });
}

// The player was told its type, and the types it got are the field's draw (the records carry six
// significant digits).
void expect_told(const Field_Run& run, const Player_Type& type, const std::string& what)
{
    EXPECT_EQ(run.type, type.id) << what;
    const auto record = run.types.types.find(type.id);
    ASSERT_NE(record, run.types.types.end()) << what;
    ASSERT_GE(record->second.values.size(), 12u) << what;
    EXPECT_NEAR(record->second.values[3], type.player_decay, 1e-6) << what;
    EXPECT_NEAR(record->second.values[5], type.dash_power_rate, 1e-6) << what;
    EXPECT_NEAR(record->second.values[7], type.kickable_margin, 1e-6) << what;
    EXPECT_NEAR(record->second.values[10], type.effort_max, 1e-6) << what;
}

std::string scene_with_type(const std::string& ball, const D2_Vector& player, double body, int type)
{
    return "time 10\nmode play_on\n" + ball + "\n" + player_line(player, body) + "type l 1 " + std::to_string(type) +
           "\n";
}

std::vector<std::string> with_belief(std::vector<std::string> drill, bool ignore_types)
{
    if (ignore_types) {
        drill.insert(drill.begin(), "--ignore-player-types");
    }
    return drill;
}

// The field's server parameters, as the player loaded them (the kick power rate 0.027 among
// them): the kick predictions below are made with them.
void load_field_parameters(const Field_Run& run)
{
    Sensor_Message m;
    ASSERT_TRUE(parse_server_param(run.server_param, m) && m.server_param) << run.server_param.substr(0, 80);
    SServer_Param::load_server_param(*m.server_param);
}

// Predicted against actual cycles over runs: their mean and the largest deviation.
struct Tally {
    std::vector<int> deviations;  // actual - predicted
    void add(int actual, int predicted) { deviations.push_back(actual - predicted); }
    double mean() const
    {
        double sum = 0.0;
        for (const int d : deviations) {
            sum += d;
        }
        return deviations.empty() ? 0.0 : sum / static_cast<double>(deviations.size());
    }
    int worst() const
    {
        int w = 0;
        for (const int d : deviations) {
            w = std::max(w, std::abs(d));
        }
        return w;
    }
    int least() const { return deviations.empty() ? 0 : *std::min_element(deviations.begin(), deviations.end()); }
};

class Type_Drill : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(match_mode_available()) << "practice_server has no match mode"; }
};

class TypeDrillGoTo : public Type_Drill {};
class TypeDrillIntercept : public Type_Drill {};
class TypeDrillKick : public Type_Drill {};
class TypeDrillShoot : public Type_Drill {};

// --- go to a point -------------------------------------------------------------------------------

// 20 m straight ahead, within 1 m: 19 m of dashes.
constexpr double GO_DISTANCE = 20.0;
constexpr double GO_TOLERANCE = 1.0;

// Cycles from the first decision to the finish (those the player missed left out), and the cycles
// the player's own step count (turns, then dashes: the one interception and reception use) gives
// at that decision for getting within the tolerance of the target, with the body it believes it
// has.
std::pair<int, int> go_to_figures(const Field_Run& run, const D2_Vector& target)
{
    Skill_Scene s;
    place(s, run, run.first_decision());
    const Player_Reference& self = s.fri.self();
    const D2_Vector v = self.velocity();
    const Approach_Steps steps = approach_steps(self.body(), target - D2_Vector(self.coordinate()), self.body_direction(),
                                                v.r(), GO_TOLERANCE, Degree(5.0), GO_TOLERANCE, true);
    return {run.decided_cycles(), static_cast<int>(steps.steps)};
}

// One go-to run of the type on the field of that seed (its types), with or without noise: its
// cycles and the predicted ones; false when the drill did not finish.
bool go_to_run(const Player_Type& type, int seed, bool ignore_types, bool noise, const std::string& what, int* took,
               int* predicted)
{
    const D2_Vector start = xy(-20, 0);
    const D2_Vector target = start + xy(GO_DISTANCE, 0);
    std::vector<std::string> field = {"--seed", std::to_string(seed)};
    if (!noise) {
        field.push_back("--no-noise");
    }
    const Field_Run run = run_on_field(
        scene_with_type("ball 40 30", start, 0.0, type.id),
        with_belief({"go-to", std::to_string(target.x()), std::to_string(target.y()), std::to_string(GO_TOLERANCE)},
                    ignore_types),
        80, field);
    EXPECT_EQ(run.drill_status, 0) << what << run.drill_out << run.drill_err;
    if (run.drill_status != 0) {
        return false;
    }
    expect_told(run, type, what);
    std::tie(*took, *predicted) = go_to_figures(run, target);
    std::printf("go-to %s: took %d, predicted %d, missed %d\n", what.c_str(), *took, *predicted,
                run.missed(run.first_decision(), run.finished));
    return true;
}

Tally go_to_runs(Body_Kind kind, bool ignore_types)
{
    Tally tally;
    for (int seed = 1; seed <= SEEDS; ++seed) {
        const Player_Type type = chosen_type(kind, seed);
        const std::string what = std::string(kind_name(kind)) + " type " + std::to_string(type.id) + " seed " +
                                 std::to_string(seed) + (ignore_types ? " (types ignored)" : "");
        int took = 0;
        int predicted = 0;
        if (go_to_run(type, seed, ignore_types, true, what, &took, &predicted)) {
            tally.add(took, predicted);
        }
    }
    std::printf("go-to %s%s: mean deviation %+.2f, worst %d\n", kind_name(kind), ignore_types ? " (types ignored)" : "",
                tally.mean(), tally.worst());
    return tally;
}

// Without noise the count is exact for the slowest and the fastest types of seed 3 (a decision the
// player missed would delay the run as it delays the count, which leaves it out); the default
// type's belief is 6 cycles early for the slowest (26 dashes for the 19 m against 20).
TEST_F(TypeDrillGoTo, WithoutNoiseTheCountIsExact)
{
    constexpr int seed = 3;
    for (const Body_Kind kind : {Body_Kind::Slowest, Body_Kind::Fastest}) {
        const Player_Type type = chosen_type(kind, seed);
        const std::string what = std::string(kind_name(kind)) + " type " + std::to_string(type.id) + " without noise";
        int took = 0;
        int predicted = 0;
        ASSERT_TRUE(go_to_run(type, seed, false, false, what, &took, &predicted));
        EXPECT_EQ(took, predicted) << what;
        if (kind == Body_Kind::Slowest) {
            ASSERT_TRUE(go_to_run(type, seed, true, false, what + " (types ignored)", &took, &predicted));
            EXPECT_EQ(took - predicted, 6) << what;
        }
    }
}

// Without noise the count is exact (seed 3's type 10: 26 dashes for the 19 m, as predicted). With
// it, measured in three executions of these ten runs: every run within 1 cycle of the prediction,
// either way (the dash noise moves the finish across a cycle's boundary); the bound is that cycle.
TEST_F(TypeDrillGoTo, ReachedInThePredictedCyclesWithItsType)
{
    for (const Body_Kind kind : {Body_Kind::Slowest, Body_Kind::Fastest}) {
        const Tally t = go_to_runs(kind, false);
        EXPECT_EQ(t.deviations.size(), static_cast<std::size_t>(SEEDS)) << kind_name(kind);
        EXPECT_LE(t.worst(), 1) << kind_name(kind);
    }
}

// The slowest types need 26 cycles for the 19 m the default type runs in 20: believing it is the
// default type the player predicts the default type's count, 6 cycles early in every run measured;
// at least 4, allowing the noise's cycle either way.
TEST_F(TypeDrillGoTo, TheDefaultTypesBeliefPredictsASlowBodyTooEarly)
{
    const Tally t = go_to_runs(Body_Kind::Slowest, true);
    EXPECT_EQ(t.deviations.size(), static_cast<std::size_t>(SEEDS));
    EXPECT_GE(t.least(), 4);
}

// --- intercept -----------------------------------------------------------------------------------

const Ball_Case Intercept_Cases[] = {
    {"at rest ahead", xy(-20, 0), 0.0, xy(-8, 0), xy(0, 0)},
    {"rolling across", xy(-20, 0), 0.0, xy(-10, -8), xy(0, 1.5)},
};

std::string ball_words(const Ball_Case& c)
{
    return "ball " + std::to_string(c.ball.x()) + " " + std::to_string(c.ball.y()) + " " +
           std::to_string(c.velocity.x()) + " " + std::to_string(c.velocity.y());
}

// Cycles from the first decision to the finish, and the access step the player predicted at that
// decision: the drill's fragment, with the tolerance its body's kickable area less 0.1.
std::pair<int, int> intercept_figures(const Field_Run& run)
{
    Skill_Scene s;
    place(s, run, run.first_decision());
    reset_interception_cache();
    return {run.decided_cycles(), get_ball_step(s.fri, s.fri.self().body().kickable_distance() - 0.1, false)};
}

Tally intercept_runs(Body_Kind kind, const Ball_Case& c, bool ignore_types)
{
    Tally tally;
    for (int seed = 1; seed <= SEEDS; ++seed) {
        const Player_Type type = chosen_type(kind, seed);
        const std::string what = std::string(kind_name(kind)) + " type " + std::to_string(type.id) + ", ball " + c.what +
                                 ", seed " + std::to_string(seed) + (ignore_types ? " (types ignored)" : "");
        const Field_Run run = run_on_field(scene_with_type(ball_words(c), c.player, c.body, type.id),
                                           with_belief({"intercept"}, ignore_types), 80, {"--seed", std::to_string(seed)});
        EXPECT_EQ(run.drill_status, 0) << what << run.drill_out << run.drill_err;
        if (run.drill_status != 0) {
            continue;
        }
        expect_told(run, type, what);
        const auto [took, predicted] = intercept_figures(run);
        tally.add(took, predicted);
        const Full_State_Info& end = run.truth.at(run.finished);
        std::printf("intercept %s: took %d, predicted %d, missed %d, ball at %.3f m\n", what.c_str(), took, predicted,
                    run.missed(run.first_decision(), run.finished),
                    end.ball_position.distance(run.self(run.finished).position));
    }
    std::printf("intercept %s, ball %s%s: mean deviation %+.2f, worst %d\n", kind_name(kind), c.what,
                ignore_types ? " (types ignored)" : "", tally.mean(), tally.worst());
    return tally;
}

// Measured in five executions of these twenty runs: the ball at rest reached 1 cycle before the
// predicted step or at it (the step is where the player plans to stop, a little inside the reach
// the drill finishes at); the rolling ball within 2 cycles in 49 of the 50 runs, the other 3 off
// (the ball's noise on its way moves the point where it can be met). In the slower sanitizer
// build the widest reach's seed 4 took 5 cycles more than predicted in 2 of 5 executions (23
// against 18: the ball met a step later than planned), the others within 2. The bounds: at rest 1;
// rolling, at most one of a kind's five runs beyond 2, none beyond 6 (the 5 measured, one to spare).
TEST_F(TypeDrillIntercept, ReachedInThePredictedCyclesWithItsType)
{
    for (const Body_Kind kind : {Body_Kind::Slowest, Body_Kind::Widest_Reach}) {
        for (const Ball_Case& c : Intercept_Cases) {
            const Tally t = intercept_runs(kind, c, false);
            const std::string what = std::string(kind_name(kind)) + ", ball " + c.what;
            EXPECT_EQ(t.deviations.size(), static_cast<std::size_t>(SEEDS)) << what;
            if (c.velocity.r() == 0.0) {
                EXPECT_LE(t.worst(), 1) << what;
                continue;
            }
            const auto beyond_two =
                std::count_if(t.deviations.begin(), t.deviations.end(), [](int d) { return std::abs(d) > 2; });
            EXPECT_LE(beyond_two, 1) << what;
            EXPECT_LE(t.worst(), 6) << what;
        }
    }
}

// The ball at rest 12 m ahead: the slowest types reach it 3 or 4 cycles after the default type's
// count (measured +3.4 on average); at least 2.
TEST_F(TypeDrillIntercept, TheDefaultTypesBeliefPredictsASlowBodyTooEarly)
{
    const Tally t = intercept_runs(Body_Kind::Slowest, Intercept_Cases[0], true);
    EXPECT_EQ(t.deviations.size(), static_cast<std::size_t>(SEEDS));
    EXPECT_GE(t.least(), 2);
}

// The measurement behind the report of how far the default type's belief is off for the other
// kinds of body (run with --gtest_also_run_disabled_tests): for these the difference is not a
// bound the runs hold robustly (the fastest types run 19 m in 19..21 cycles, as the default type).
TEST_F(TypeDrillIntercept, DISABLED_ReportTheOtherKindsBelievingTheDefaultType)
{
    go_to_runs(Body_Kind::Fastest, true);
    for (const Ball_Case& c : Intercept_Cases) {
        intercept_runs(Body_Kind::Widest_Reach, c, true);
    }
    intercept_runs(Body_Kind::Slowest, Intercept_Cases[1], true);
}

// --- kicks ---------------------------------------------------------------------------------------

// The first kick the player sent, with the cycle it was sent in; cycle -1 when none.
Sent first_kick(const Field_Run& run)
{
    for (const Sent& s : run.body_commands()) {
        if (s.text.rfind("(kick ", 0) == 0) {
            return s;
        }
    }
    return Sent{};
}

// The kick as the player predicted it and as the field carried it out: the ball's velocity right
// after it (the field's is the ball's step in the kick's cycle, with its movement noise), and the
// bound of the noise between them: the kick noise of the player's true body (polar, its length up to
// kick_rand × power share × (1 + 0.25 × (direction share + gap / margin) + 0.5 × ball speed / 2.82))
// and the ball's movement noise (up to 0.05 × its speed), plus the full state's rounding.
struct Kick_Figures {
    bool kicked = false;
    int cycle = -1;
    std::string command;
    double ball_distance = 0.0;
    D2_Vector predicted{D2_Vector::XY, 0.0, 0.0};
    D2_Vector actual{D2_Vector::XY, 0.0, 0.0};
    double noise_bound = 0.0;
    double error() const { return (actual - predicted).r(); }
};

Kick_Figures kick_figures(const Field_Run& run, const Sent& kick)
{
    Kick_Figures k;
    if (kick.cycle < 0 || run.truth.count(kick.cycle) == 0 || run.truth.count(kick.cycle + 1) == 0) {
        return k;
    }
    double power = 0.0;
    double direction = 0.0;
    if (std::sscanf(kick.text.c_str(), "(kick %lf %lf", &power, &direction) != 2) {
        return k;
    }
    load_field_parameters(run);
    Skill_Scene s;
    place(s, run, kick.cycle);
    const Full_State_Info& at = run.truth.at(kick.cycle);
    const D2_Vector rel = at.ball_position - run.self(kick.cycle).position;
    k.cycle = kick.cycle;
    k.command = kick.text.substr(0, kick.text.find(')') + 1);
    k.ball_distance = rel.r();
    k.predicted = kick_velocity(s.fri, power, Degree(direction));
    k.actual = run.truth.at(kick.cycle + 1).ball_position - at.ball_position;
    k.kicked = k.actual.r() > 0.01;
    const Player_Body body = type_body(run.types, run.type);
    const Angle ball_angle = (rel.theta() - run.self(kick.cycle).body_direction).normalize();
    const double kick_noise = body.kick_noise(power, k.ball_distance, ball_angle, at.ball_velocity.r());
    constexpr double rounding = 0.002;  // two states' three decimals
    k.noise_bound = kick_noise + 0.05 * (k.predicted.r() + kick_noise) + rounding;
    return k;
}

Kick_Figures kick_figures(const Field_Run& run) { return kick_figures(run, first_kick(run)); }

// Where the ball comes to rest from the last recorded cycle.
D2_Vector rest_point(const Field_Run& run)
{
    const Full_State_Info& f = run.truth.rbegin()->second;
    return f.ball_position + f.ball_velocity / (1.0 - BALL_DECAY);
}

// The ball 0.95 m straight ahead (within every type's reach; the narrowest of seeds 1..5 reaches
// 0.992): the kick rate there depends on the kickable margin, 0.027 × (1 − 0.25 × 0.565 / margin).
constexpr double KICK_BALL_DISTANCE = 0.95;
const D2_Vector PUT_TARGET = xy(20, 0);

struct Put_Run {
    bool ran = false;
    Kick_Figures kick;
    double along = 0.0;  // the rest point beyond (+) or short of (−) the target along the line
    double off = 0.0;    // its distance from the target
    std::string timing;  // the first kick's cycle and the last state's, for a failure's message
};

Put_Run put_run(const Player_Type& type, int seed, double ball_distance, bool ignore_types, const std::string& what,
                bool noise = true)
{
    Put_Run out;
    std::vector<std::string> field = {"--seed", std::to_string(seed)};
    if (!noise) {
        field.push_back("--no-noise");
    }
    // Watching the ball to its rest takes 80 cycles; 20 after the start its run is followed to the
    // rest from the last state. The kick comes in the drill's first cycles, but a loaded machine
    // may start the drill some cycles late, and the kick needs the state after it.
    const std::string scene = scene_with_type("ball " + std::to_string(ball_distance) + " 0", xy(0, 0), 0.0, type.id);
    const std::vector<std::string> drill = {"put-to", std::to_string(PUT_TARGET.x()), std::to_string(PUT_TARGET.y())};
    const Field_Run run = run_on_field(scene, with_belief(drill, ignore_types), 20, field);
    EXPECT_TRUE(run.drill_status == 0 || run.drill_status == 3) << what << run.drill_out << run.drill_err;
    if (run.truth.empty()) {
        return out;
    }
    expect_told(run, type, what);
    out.ran = true;
    out.kick = kick_figures(run);
    out.timing = " (first kick sent in cycle " + std::to_string(first_kick(run).cycle) + ", last state " +
                 std::to_string(run.truth.rbegin()->first) + ")";
    const D2_Vector rest = rest_point(run);
    out.along = rest.x() - PUT_TARGET.x();
    out.off = rest.distance(PUT_TARGET);
    return out;
}

// The kick's step along its predicted direction beyond (+) or short of (−) the prediction.
double along_error(const Kick_Figures& k)
{
    return k.predicted.r() > 0.0 ? (k.actual - k.predicted).x() * std::cos(k.predicted.theta().radian()) +
                                       (k.actual - k.predicted).y() * std::sin(k.predicted.theta().radian())
                                 : 0.0;
}

void print_kick(const char* label, const Kick_Figures& k)
{
    std::printf("  %s: %s at %.3f m, ball step %.3f, predicted %.3f, off %.3f (%+.3f along; noise bound %.3f)\n", label,
                k.command.c_str(), k.ball_distance, k.actual.r(), k.predicted.r(), k.error(), along_error(k),
                k.noise_bound);
}

// put-to 20 m from a ball 0.95 m ahead: the ball's first step is the player's predicted kick up to
// the noise (Kick_Figures). Believing it is the default type the player takes the kick rate of a
// 0.7 m margin: a kick 2.9 % too strong for the widest reach (0.79 m), 3.3 % too weak for the
// narrowest (0.61 m), some 0.035 of the 1.14 a cycle the ball needs: within the noise of one run
// (up to 0.06 from the ball's movement alone), so it is a figure here, not a bound.
TEST_F(TypeDrillKick, PutToKicksAsItsTypePredicts)
{
    for (const Body_Kind kind : {Body_Kind::Widest_Reach, Body_Kind::Narrowest_Reach}) {
        double along = 0.0;
        double along_ignored = 0.0;
        for (int seed = 1; seed <= SEEDS; ++seed) {
            const Player_Type type = chosen_type(kind, seed);
            const std::string what =
                std::string(kind_name(kind)) + " type " + std::to_string(type.id) + " seed " + std::to_string(seed);
            const Put_Run with_types = put_run(type, seed, KICK_BALL_DISTANCE, false, what);
            const Put_Run believed_default = put_run(type, seed, KICK_BALL_DISTANCE, true, what + " (types ignored)");
            ASSERT_TRUE(with_types.ran && believed_default.ran) << what;
            ASSERT_TRUE(with_types.kick.kicked && believed_default.kick.kicked)
                << what << with_types.timing << believed_default.timing;
            std::printf("put-to %s: rest %+.2f m along, %.2f m off the target; types ignored: %+.2f m along, %.2f m off\n",
                        what.c_str(), with_types.along, with_types.off, believed_default.along, believed_default.off);
            print_kick("with its type", with_types.kick);
            print_kick("types ignored", believed_default.kick);
            EXPECT_LE(with_types.kick.error(), with_types.kick.noise_bound) << what;
            along += along_error(with_types.kick) / SEEDS;
            along_ignored += along_error(believed_default.kick) / SEEDS;
        }
        std::printf("put-to %s: mean ball step beyond the prediction %+.3f; types ignored %+.3f\n", kind_name(kind), along,
                    along_ignored);
        // The same seed draws the same noise for both runs when their kicks come in the same cycle:
        // for the narrowest reach (the kick noise a tenth of the widest's) each pair measured 0.034
        // to 0.045 shorter believing the default type, 0.039 on average, the kick rate's 3.3 % of
        // 1.14. The bound, 0.015, allows one pair whose noise did not coincide (up to 0.12 apart).
        if (kind == Body_Kind::Narrowest_Reach) {
            EXPECT_LT(along_ignored, along - 0.015);
        }
    }
}

// Without noise the ball's first step is the kick the player predicted with its type, to the full
// state's rounding. Believing it is the default type, with the kick rate of a 0.7 m margin, its
// kick is off by what the margins make of the rate at 0.95 m: for seed 1's widest reach (type 9,
// margin 0.791) 1.176 for the 1.143 wanted, +0.033; for its narrowest (type 17, 0.610) 1.100,
// −0.043. The bounds take 0.025 of them, the rest for the rounding.
TEST_F(TypeDrillKick, WithoutNoiseTheKickIsItsTypesPrediction)
{
    constexpr int seed = 1;
    for (const Body_Kind kind : {Body_Kind::Widest_Reach, Body_Kind::Narrowest_Reach}) {
        const Player_Type type = chosen_type(kind, seed);
        const std::string what = std::string(kind_name(kind)) + " type " + std::to_string(type.id) + " without noise";
        const Put_Run with_types = put_run(type, seed, KICK_BALL_DISTANCE, false, what, false);
        const Put_Run believed_default = put_run(type, seed, KICK_BALL_DISTANCE, true, what + " (types ignored)", false);
        ASSERT_TRUE(with_types.kick.kicked && believed_default.kick.kicked) << what;
        std::printf("put-to %s\n", what.c_str());
        print_kick("with its type", with_types.kick);
        print_kick("types ignored", believed_default.kick);
        EXPECT_LE(with_types.kick.error(), 0.003) << what;  // two states' three decimals
        if (kind == Body_Kind::Widest_Reach) {
            EXPECT_GE(along_error(believed_default.kick), 0.025) << what;
        } else {
            EXPECT_LE(along_error(believed_default.kick), -0.025) << what;
        }
    }
}

// The ball 1.13 m ahead: beyond the default type's reach (1.085), within the widest types' (1.16
// and more). With its type the player kicks it; believing it is the default type it never does.
TEST_F(TypeDrillKick, ABallBeyondTheDefaultReachIsKickedOnlyKnowingTheType)
{
    for (int seed = 1; seed <= SEEDS; ++seed) {
        const Player_Type type = chosen_type(Body_Kind::Widest_Reach, seed);
        const std::string what = "type " + std::to_string(type.id) + " seed " + std::to_string(seed);
        const Put_Run with_types = put_run(type, seed, 1.13, false, what);
        const Put_Run believed_default = put_run(type, seed, 1.13, true, what + " (types ignored)");
        EXPECT_TRUE(with_types.kick.kicked) << what << with_types.timing;
        EXPECT_FALSE(believed_default.kick.kicked) << what << believed_default.timing;
        std::printf("put-to from 1.13 m, %s: rest %.2f m off the target; types ignored: %s\n", what.c_str(),
                    with_types.off, believed_default.kick.kicked ? "kicked" : "no kick");
    }
}

// --- shoot ---------------------------------------------------------------------------------------

// The first cycle after `from` whose ball lies beyond the opponents' goal line (or whose play is no
// longer on: the goal was given); -1 when none.
int goal_line_cycle(const Field_Run& run, int from)
{
    for (const auto& [cycle, f] : run.truth) {
        if (cycle > from && (f.ball_position.x() >= SServer_Param::pitch_half_length() || f.play_mode != Play_On_Mode)) {
            return cycle;
        }
    }
    return -1;
}

// Cycles for a ball to cover `distance` when its first step is `first` and each later one is the
// step before times `factor`; a large count when it never does.
int cycles_to_cover(double distance, double first, double factor)
{
    double covered = 0.0;
    double step = first;
    for (int n = 1; n <= 200; ++n) {
        covered += step;
        if (covered >= distance) {
            return n;
        }
        step *= factor;
    }
    return 1000;
}

struct Shot {
    bool ran = false;
    Kick_Figures kick;   // the last kick of the shot (a two-step kick kicks twice)
    int took = -1;       // cycles from that kick to the goal line
    int predicted = -1;  // as the player's kick prediction gives them
    // The window the noise allows: the first step up to the kick's noise bound faster or slower,
    // every later step up to 5 % (the ball's movement noise) faster or slower than the decayed one.
    int earliest = -1;
    int latest = -1;
};

// The shot from 16 m, the ball `ball_distance` straight ahead of the player facing the goal.
Shot shot_run(const Player_Type& type, int seed, double ball_distance, bool ignore_types, const std::string& what)
{
    Shot out;
    const D2_Vector player = xy(36, 0);
    const Field_Run run =
        run_on_field(scene_with_type("ball " + std::to_string(player.x() + ball_distance) + " 0", player, 0.0, type.id),
                     with_belief({"shoot"}, ignore_types), 25, {"--seed", std::to_string(seed)});
    if (run.truth.empty()) {
        ADD_FAILURE() << what << run.drill_err;
        return out;
    }
    expect_told(run, type, what);
    out.ran = true;
    Sent last;
    for (const Sent& s : run.body_commands()) {
        if (s.text.rfind("(kick ", 0) == 0) {
            last = s;
        }
    }
    out.kick = kick_figures(run, last);
    if (!out.kick.kicked) {
        return out;
    }
    const Kick_Figures& k = out.kick;
    const D2_Vector from = run.truth.at(k.cycle).ball_position;
    // The run along the predicted direction to the goal line.
    const double cos_theta = std::cos(k.predicted.theta().radian());
    const double distance = cos_theta > 0.0 ? (SServer_Param::pitch_half_length() - from.x()) / cos_theta : 1e9;
    constexpr double ball_rand = 0.05;
    out.predicted = cycles_to_cover(distance, k.predicted.r(), BALL_DECAY);
    out.earliest = cycles_to_cover(distance, k.predicted.r() + k.noise_bound, BALL_DECAY * (1.0 + ball_rand));
    out.latest = cycles_to_cover(distance, k.predicted.r() - k.noise_bound, BALL_DECAY * (1.0 - ball_rand));
    const int crossed = goal_line_cycle(run, k.cycle);
    out.took = crossed < 0 ? -1 : crossed - k.cycle;
    return out;
}

void print_shot(const char* label, const Shot& shot)
{
    std::printf("  %s: goal line after %d cycles, predicted %d (noise allows %d..%d)\n", label, shot.took, shot.predicted,
                shot.earliest, shot.latest);
    print_kick("its kick", shot.kick);
}

// With its type the shot (a full-power kick from 0.95 m) reaches the goal line, 15.5 m away, in the
// cycles the player's kick prediction gives, within the window the noise of its body's kick and of
// the ball allows (the noise itself, no margin); the deviations are reported. Believing it is the
// default type the player kicks the same, and predicts the default type's kick: 2.155 a cycle,
// 0.07 too fast for the narrowest reach.
TEST_F(TypeDrillShoot, CrossesTheGoalLineInThePredictedCyclesWithItsType)
{
    for (const Body_Kind kind : {Body_Kind::Widest_Reach, Body_Kind::Narrowest_Reach}) {
        Tally tally;
        Tally tally_ignored;
        double along = 0.0;
        double along_ignored = 0.0;
        for (int seed = 1; seed <= SEEDS; ++seed) {
            const Player_Type type = chosen_type(kind, seed);
            const std::string what =
                std::string(kind_name(kind)) + " type " + std::to_string(type.id) + " seed " + std::to_string(seed);
            const Shot shot = shot_run(type, seed, KICK_BALL_DISTANCE, false, what);
            const Shot ignored = shot_run(type, seed, KICK_BALL_DISTANCE, true, what + " (types ignored)");
            ASSERT_TRUE(shot.kick.kicked) << what;
            ASSERT_GE(shot.took, 0) << what;
            std::printf("shoot %s\n", what.c_str());
            print_shot("with its type", shot);
            print_shot("types ignored", ignored);
            EXPECT_LE(shot.kick.error(), shot.kick.noise_bound) << what;
            EXPECT_GE(shot.took, shot.earliest) << what;
            EXPECT_LE(shot.took, shot.latest) << what;
            tally.add(shot.took, shot.predicted);
            along += along_error(shot.kick) / SEEDS;
            along_ignored += along_error(ignored.kick) / SEEDS;
            if (ignored.took >= 0) {
                tally_ignored.add(ignored.took, ignored.predicted);
            }
        }
        std::printf("shoot %s: mean deviation %+.2f, worst %d; types ignored: mean %+.2f, worst %d; ball step beyond "
                    "the prediction %+.3f, types ignored %+.3f\n",
                    kind_name(kind), tally.mean(), tally.worst(), tally_ignored.mean(), tally_ignored.worst(), along,
                    along_ignored);
        // Both runs kick at full power; the narrowest reach's shot is predicted 0.06 to 0.08 a cycle
        // too fast believing the default type (measured 0.077 on average over the seeds): at least
        // 0.03, allowing one pair whose noise did not coincide.
        if (kind == Body_Kind::Narrowest_Reach) {
            EXPECT_LT(along_ignored, along - 0.03);
        }
    }
}

// The ball 1.13 m ahead, within the widest types' reach only: with its type the player shoots (its
// wait for the ball at its feet counts its own kickable area), believing it is the default type it
// waits for a ball it thinks out of reach.
TEST_F(TypeDrillShoot, ABallBeyondTheDefaultReachIsShotOnlyKnowingTheType)
{
    for (int seed = 1; seed <= SEEDS; ++seed) {
        const Player_Type type = chosen_type(Body_Kind::Widest_Reach, seed);
        const std::string what = "type " + std::to_string(type.id) + " seed " + std::to_string(seed);
        const Shot shot = shot_run(type, seed, 1.13, false, what);
        const Shot ignored = shot_run(type, seed, 1.13, true, what + " (types ignored)");
        EXPECT_TRUE(shot.kick.kicked) << what;
        EXPECT_GE(shot.took, 0) << what;
        EXPECT_FALSE(ignored.kick.kicked) << what;
    }
}

}  // namespace
