// The skills on the practice field: mirl_drill against practice_server --match, each drill from a
// scene file, the truth read back from the field's session record (full state every cycle; the
// harness is support/drill_field.h).
// Without noise the figures are exact; with noise a stated margin holds over several seeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "actions/skill_scene.h"
#include "actions/skills/interception.h"
#include "actions/skills/reception.h"
#include "world_model/tackle_model.h"
#include "soccer_basic_lib/play_mode.h"
#include "support/drill_field.h"

namespace {

using skill_scene::Skill_Scene;
using skill_scene::xy;

using namespace drill_field;

class Drill_Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every drill plays on the practice field: a server without it is a failure, not a skip.
        ASSERT_TRUE(match_mode_available()) << "practice_server has no match mode";
    }
};

class DrillFace : public Drill_Test {};
class DrillFindBall : public Drill_Test {};
class DrillGoTo : public Drill_Test {};
class DrillIntercept : public Drill_Test {};
class DrillLookAround : public Drill_Test {};
class DrillReceive : public Drill_Test {};
class DrillRecoverStamina : public Drill_Test {};
class DrillScan : public Drill_Test {};
class DrillTackle : public Drill_Test {};

}  // namespace

// --- go-to ------------------------------------------------------------------------------------------

TEST_F(DrillGoTo, TenMetresAheadInTenCycles)
{
    const Field_Run run = run_on_field("time 10\nmode play_on\nball 40 30\n" + player_line(xy(-20, 0), 0.0),
                                       {"go-to", "-10", "0", "1"}, 60);
    ASSERT_EQ(run.drill_status, 0) << run.drill_out << run.drill_err;
    EXPECT_EQ(run.decided_cycles(), 10) << run.missed(run.first_decision(), run.finished) << " missed";
    for (const Sent& s : run.body_commands()) {
        EXPECT_EQ(s.text.rfind("(dash ", 0), 0u) << s.text;
    }
    EXPECT_LE(run.self(run.finished).position.distance(xy(-10, 0)), 1.0);
}

TEST_F(DrillGoTo, PointBehindIsReachedWithoutRunningTheWrongWay)
{
    // Without noise and with noise (seed 7): a turn or a back dash, never a step forwards.
    for (const std::vector<std::string>& options : {std::vector<std::string>{"--no-noise"},
                                                     std::vector<std::string>{"--seed", "7"}}) {
        const std::string field = options.front();
        const Field_Run run = run_on_field("time 10\nmode play_on\nball 40 30\n" + player_line(xy(-20, 0), 0.0),
                                           {"go-to", "-30", "0", "1"}, 60, options);
        ASSERT_EQ(run.drill_status, 0) << field << run.drill_out << run.drill_err;
        int turns = 0;
        for (const Sent& s : run.body_commands()) {
            turns += s.text.rfind("(turn ", 0) == 0 ? 1 : 0;
        }
        EXPECT_LE(turns, 4) << field;
        // 5 cm of margin: the noise of a turn's own cycle may drift the player a little.
        for (const auto& [cycle, f] : run.truth) {
            EXPECT_LE(f.teammates[run.number - 1].position.x(), -20.0 + 0.05) << field << " cycle " << cycle;
        }
        // The belief is the full state (three decimals): the tolerance holds to the millimetre.
        EXPECT_LE(run.self(run.finished).position.distance(xy(-30, 0)), 1.0 + 0.001) << field;
    }
}

// --- intercept -----------------------------------------------------------------------------------------

namespace {

const Ball_Case Intercept_Cases[] = {
    {"at rest ahead", xy(-20, 0), 0.0, xy(-10, 0), xy(0, 0)},
    {"at rest to the side", xy(-20, 0), 90.0, xy(-20, -8), xy(0, 0)},
    {"rolling ahead, away", xy(-20, 0), 0.0, xy(-16, 0), xy(1.0, 0)},
    {"rolling towards", xy(-20, 0), 0.0, xy(0, 2), xy(-2.0, 0)},
    {"rolling across", xy(-20, 0), 0.0, xy(-10, -8), xy(0, 1.5)},
};

std::string ball_scene(const Ball_Case& c)
{
    return "time 10\nmode play_on\nball " + std::to_string(c.ball.x()) + " " + std::to_string(c.ball.y()) + " " +
           std::to_string(c.velocity.x()) + " " + std::to_string(c.velocity.y()) + "\n" + player_line(c.player, c.body);
}

// Cycles from the first decision to the finish (those the player missed left out), and the access
// step predicted at that decision.
std::pair<int, int> intercept_figures(const Field_Run& run)
{
    Skill_Scene s;
    place(s, run, run.first_decision());
    reset_interception_cache();
    // The drill's fragment: tolerance the kickable area of the player's body less 0.1.
    return {run.decided_cycles(), get_ball_step(s.fri, s.fri.self().body().kickable_distance() - 0.1, false)};
}

}  // namespace

TEST_F(DrillIntercept, ReachedAtItsOwnPredictedStepWithoutNoise)
{
    for (const Ball_Case& c : Intercept_Cases) {
        const Field_Run run = run_on_field(ball_scene(c), {"intercept"}, 80);
        ASSERT_EQ(run.drill_status, 0) << c.what << run.drill_out << run.drill_err;
        const auto [took, predicted] = intercept_figures(run);
        EXPECT_LE(std::abs(took - predicted), 1) << c.what << ": took " << took << ", predicted " << predicted;
        std::printf("intercept %s: took %d, predicted %d\n", c.what, took, predicted);
        // The first decision already knows where the ball is (out of sight behind the player, it
        // is known from the full state, which may come after the first sight): the ball straight
        // behind gets one whole turn, not a turn towards the centre spot a ball never seen reads as.
        if (c.body == 90.0 && c.velocity.r() == 0.0) {
            const std::vector<Sent> body = run.body_commands();
            ASSERT_FALSE(body.empty()) << c.what;
            EXPECT_EQ(body.front().text.rfind("(turn ", 0), 0u) << c.what << ": " << body.front().text;
            EXPECT_NEAR(std::fabs(argument(body.front().text)), 180.0, 1e-9) << c.what << ": " << body.front().text;
        }
    }
}

// On a real server a trainer lays the scene before the kick-off while time stands: a drill that
// started then ran for a ball it could not play. The field here stands in before_kick_off for its
// kick-off wait (three times 4 cycles with one player); the clock stands in before_kick_off, so
// the change to play_on is scheduled at the scene's own time and comes once the wait is over. The
// drill's first command comes with play, and it finishes with the ball truly in reach.
TEST_F(DrillIntercept, StartsWithPlayNotWhileTheSceneIsLaid)
{
    const Field_Run run =
        run_on_field("time 10\nmode before_kick_off\nreferee 10 play_on\nball 5 0\n" + player_line(xy(0, 0), 0.0),
                     {"intercept"}, 60, {"--no-noise", "--kick-off-wait", "4"});
    ASSERT_EQ(run.drill_status, 0) << run.drill_out << run.drill_err;
    ASSERT_GE(run.first_play_on_state, 5) << "the field stood in before_kick_off first";
    const std::vector<Sent> body = run.body_commands();
    ASSERT_FALSE(body.empty());
    for (const Sent& c : body) {
        EXPECT_GE(c.state, run.first_play_on_state) << c.text;
    }
    ASSERT_GE(run.finished, 10);
    const Full_State_Info& at_end = run.truth.at(run.finished);
    EXPECT_LE((at_end.ball_position - run.self(run.finished).position).r(), SServer_Param::kickable_distance());
}

TEST_F(DrillIntercept, NoisyRunsStayCloseToThePrediction)
{
    int within = 0;
    int runs = 0;
    int worst = 0;
    for (const Ball_Case& c : {Intercept_Cases[1], Intercept_Cases[4]}) {
        for (int seed = 1; seed <= 10; ++seed) {
            const Field_Run run = run_on_field(ball_scene(c), {"intercept"}, 80, {"--seed", std::to_string(seed)});
            ++runs;
            ASSERT_EQ(run.drill_status, 0) << c.what << " seed " << seed << run.drill_out << run.drill_err;
            const auto [took, predicted] = intercept_figures(run);
            within += std::abs(took - predicted) <= 2 ? 1 : 0;
            worst = std::max(worst, std::abs(took - predicted));
            std::printf("noisy intercept %s seed %d: took %d, predicted %d, missed %d\n", c.what, seed, took, predicted,
                        run.missed(run.first_decision(), run.finished));
        }
    }
    // Measured over repeated runs of these twenty: 20, 19, 20, 20 and 20 within 2 cycles; the other
    // (a ball rolling across that the noise carried further than predicted, so that the player
    // turned again on its way) 4 off. The bound is nine in ten, one run below the worst measured.
    EXPECT_GE(within, 18) << within << " of " << runs << " within 2 cycles; worst " << worst;
}

// --- receive -------------------------------------------------------------------------------------------

TEST_F(DrillReceive, RollingTowardsThePlayerIsReachedAtThePredictedStep)
{
    const std::string scene = "time 10\nmode play_on\nball 0 0 -1.5 0\n" + player_line(xy(-20, 0), 0.0);
    const Field_Run run = run_on_field(scene, {"receive"}, 80);
    ASSERT_EQ(run.drill_status, 0) << run.drill_out << run.drill_err;
    const int start = run.first_decision();
    Skill_Scene s;
    place(s, run, start);
    reset_reception_cache();
    ASSERT_TRUE(receivable(s.fri, 1.085 - 0.35, false, 50));
    const int predicted = receive_step(s.fri, 1.085 - 0.35, false, 50);
    EXPECT_LE(std::abs(run.decided_cycles() - predicted), 1) << "took " << run.decided_cycles() << ", predicted "
                                                              << predicted;
}

TEST_F(DrillReceive, OpponentFirstMakesItNotReceivable)
{
    // A still opponent on the ball's path, 8 m from it: it is there long before the agent. The
    // match starts 30 cycles after the first registration, so that the opponent is on the field
    // before the ball rolls.
    const std::string scene = "time 10\nmode play_on\nball 0 0 -1.5 0\n" + player_line(xy(-20, 0), 0.0) +
                              "player r 1 -8 0.5 0\n";
    const Field_Run run = run_on_field(scene, {"receive"}, 40, {"--no-noise", "--kick-off-wait", "10"}, true, {{"stand"}});
    EXPECT_EQ(run.drill_status, 3) << run.drill_out << run.drill_err;
    ASSERT_GE(run.first_state_with_opponent, 0);
    // From the decision on the first state that shows the opponent: not receivable, and the skill
    // sends nothing, never a command of an earlier cycle.
    // (Once the ball has rolled past the opponent, who does not play it, it is the agent's again.)
    for (const Sent& s : run.body_commands()) {
        if (run.truth.at(s.cycle).ball_position.x() > -8.0 + 1.0) {
            EXPECT_LE(s.state, run.first_state_with_opponent) << s.text << " at cycle " << s.cycle;
        }
    }
    EXPECT_GT(run.truth.rbegin()->first, 10);  // the match had started and the ball rolled
}

// --- looking and turning ---------------------------------------------------------------------------------

TEST_F(DrillFace, PointAndBallAcrossTheSeam)
{
    {
        const Field_Run run = run_on_field("time 10\nmode play_on\nball 40 30\n" + player_line(xy(0, 0), 0.0),
                                           {"face", "0", "10"}, 20);
        ASSERT_EQ(run.drill_status, 0) << run.drill_out << run.drill_err;
        EXPECT_NEAR(run.self(run.finished).body_direction.degree(), 90.0, 1.5);
        EXPECT_EQ(run.body_commands().size(), 1u);
    }
    {
        // The ball 20° to the left across the ±180° seam: one short turn, not the long way round.
        const Field_Run run = run_on_field("time 10\nmode play_on\nball -10 -1.7633\n" + player_line(xy(0, 0), 170.0),
                                           {"face-ball"}, 20);
        ASSERT_EQ(run.drill_status, 0) << run.drill_out << run.drill_err;
        const std::vector<Sent> body = run.body_commands();
        ASSERT_EQ(body.size(), 1u);
        EXPECT_NEAR(argument(body.front().text), 20.0, 0.1);
    }
}

TEST_F(DrillFindBall, BallBehindIsFoundWithinTwelveCycles)
{
    // Without full state in the belief: the ball must be seen, behind the agent, in narrow view.
    const Field_Run run =
        run_on_field("time 10\nmode play_on\nball -10 0\n" + player_line(xy(0, 0), 0.0), {"find-ball"}, 40, {"--no-noise"}, false);
    ASSERT_EQ(run.drill_status, 0) << run.drill_out << run.drill_err;
    EXPECT_LE(run.decided_cycles(), 12);
}

TEST_F(DrillScan, NineTurnsOfFortyDegreesEndWhereTheyBegan)
{
    const Field_Run run = run_on_field("time 10\nmode play_on\nball 40 30\n" + player_line(xy(0, 0), 30.0), {"scan"}, 30);
    ASSERT_EQ(run.drill_status, 0) << run.drill_out << run.drill_err;
    const std::vector<Sent> body = run.body_commands();
    ASSERT_EQ(body.size(), 9u);
    for (const Sent& s : body) {
        EXPECT_NEAR(argument(s.text), 40.0, 1e-9) << s.text;
    }
    const double end = run.self(run.finished).body_direction.degree();
    EXPECT_NEAR(std::remainder(end - 30.0, 360.0), 0.0, 1.0);
}

TEST_F(DrillLookAround, FacesTheSequenceInOrder)
{
    // A far ball (40 m) leaves the head free to look around; the body stands at 0°.
    const Field_Run run = run_on_field("time 10\nmode play_on\nball 40 0\n" + player_line(xy(0, 0), 0.0),
                                       {"-D", "look-around"}, 12);
    EXPECT_EQ(run.drill_status, 3) << run.drill_err;
    // The targets, as the skill states them in its debug lines.
    std::vector<int> targets;
    const std::string key = "absolute target dir = ";
    for (std::size_t at = run.drill_out.find(key); at != std::string::npos; at = run.drill_out.find(key, at + 1)) {
        targets.push_back(std::atoi(run.drill_out.c_str() + at + key.size()));
    }
    ASSERT_GE(targets.size(), 9u);
    EXPECT_EQ(std::vector<int>(targets.begin(), targets.begin() + 9),
              (std::vector<int>{0, -180, 45, -135, 90, -90, 135, -45, 180}));
    // The faces the head took: a target the head reaches (within ±90° of the body) is faced; one
    // beyond it turns the head to half of it or to its limit, depending on the view width the
    // player chose meanwhile. The full state gives the head angle in whole degrees: 1° of margin.
    std::vector<double> faces;
    for (const auto& [cycle, f] : run.truth) {
        const Full_State_Player& me = f.teammates[run.number - 1];
        const double face = std::remainder((me.body_direction + me.neck_direction).degree(), 360.0);
        if (faces.empty() || std::fabs(faces.back() - face) > 1.0) {
            faces.push_back(face);
        }
    }
    const std::vector<double> reached = {0.0, -90.0, 45.0, 90.0, -90.0, -45.0};
    std::size_t next = 0;
    for (double f : faces) {
        if (next < reached.size() && std::fabs(f - reached[next]) <= 1.0) {
            ++next;
        }
    }
    EXPECT_EQ(next, reached.size()) << ::testing::PrintToString(faces);
}

TEST_F(DrillRecoverStamina, NeverDashesForwardAndEndsAtTheThreshold)
{
    const Field_Run run = run_on_field("time 10\nmode play_on\nball 40 30\nplayer l 1 0 0 0 5000\n",
                                       {"recover-stamina", "5200"}, 100);
    ASSERT_EQ(run.drill_status, 0) << run.drill_out << run.drill_err;
    for (const Sent& s : run.body_commands()) {
        if (s.text.rfind("(dash ", 0) == 0) {
            EXPECT_LE(argument(s.text), 0.0) << s.text;
        }
    }
    ASSERT_EQ(run.stamina.count(run.finished), 1u);
    EXPECT_GE(run.stamina.at(run.finished), 5200.0);
    for (const auto& [cycle, stamina] : run.stamina) {
        if (cycle < run.finished && cycle >= run.first_decision()) {
            EXPECT_LT(stamina, 5200.0) << "cycle " << cycle;
        }
    }
}


// --- tackle ----------------------------------------------------------------------------------------------

namespace {

// The cycles in which the player sent a tackle.
std::vector<int> tackle_cycles(const Field_Run& run)
{
    std::vector<int> out;
    for (const Sent& s : run.body_commands()) {
        if (s.text.rfind("(tackle ", 0) == 0) {
            out.push_back(s.cycle);
        }
    }
    return out;
}

}  // namespace

// Without noise a reaching tackle pushes the ball by 100 x 0.027 = 2.7 along the body (the ball
// straight ahead); the field's next state shows it 2.7 further, its velocity 2.7 x 0.94 = 2.538 at
// 0 degrees (plus what it had). The field draws whether a tackle reaches the ball even without noise:
// the balls lie close, so that a miss is rare (chance 1 - 0.3^6 = 0.99927 at 0.6 m). The scenes:
// the ball at rest 0.6 m ahead; a slowly rolling ball 0.5 m ahead; the ball 0.6 m ahead at the feet
// of an opponent who could kick it, facing it (no charge), laid before the kick-off so that the
// opponent is on the field before play starts. Then the player rests: no body command in the cycles after the tackle's, standing
// where it was, and it goes for the ball from the 10th on (see the rest below).
TEST_F(DrillTackle, BallGoesAlongTheBodyAndThePlayerRests)
{
    const struct {
        const char* what;
        std::string scene;
        std::vector<std::string> field_options;
        std::vector<std::vector<std::string>> others;
    } cases[] = {
        {"resting ball", "time 10\nmode play_on\nball 0.6 0\n" + player_line(xy(0, 0), 0.0), {"--no-noise"}, {}},
        {"rolling ball", "time 10\nmode play_on\nball 0.5 0 0.05 0\n" + player_line(xy(0, 0), 0.0), {"--no-noise"}, {}},
        {"ball at an opponent's feet",
         "time 10\nmode before_kick_off\nreferee 10 play_on\nball 0.5 0\n" + player_line(xy(-0.1, 0), 0.0) +
             "player r 1 0.6 0.7 -120\n",
         {"--no-noise", "--kick-off-wait", "10"}, {{"stand"}}},
    };
    for (const auto& c : cases) {
        const Field_Run run = run_on_field(c.scene, {"tackle", "30", "0", "0.9"}, 150, c.field_options, true, c.others);
        ASSERT_EQ(run.drill_status, 0) << c.what << run.drill_out << run.drill_err;
        const std::vector<int> tackles = tackle_cycles(run);
        ASSERT_EQ(tackles.size(), 1u) << c.what << run.drill_out << run.drill_err;
        const int t = tackles.front();
        ASSERT_TRUE(run.truth.count(t) && run.truth.count(t + 1) && run.truth.count(t + 10)) << c.what;
        const Full_State_Info& before = run.truth.at(t);
        const Full_State_Info& after = run.truth.at(t + 1);
        if (!c.others.empty()) {
            ASSERT_TRUE(before.opponents[0].known) << c.what;
            EXPECT_LE(before.opponents[0].position.distance(before.ball_position), 1.085) << c.what;
        }
        // The chance the player tackled with.
        const double p = tackle_success_probability(run.self(t).position, run.self(t).body_direction,
                                                    before.ball_position);
        EXPECT_GE(p, 0.9) << c.what;
        std::printf("tackle %s: cycle %d, chance %.6f, ball velocity after (%.4f, %.4f)\n", c.what, t, p,
                    after.ball_velocity.x(), after.ball_velocity.y());
        const D2_Vector expected_velocity = before.ball_velocity + xy(2.7, 0.0);
        // The full state's three decimals.
        EXPECT_NEAR(after.ball_position.x(), before.ball_position.x() + expected_velocity.x(), 0.002) << c.what;
        EXPECT_NEAR(after.ball_velocity.x(), expected_velocity.x() * 0.94, 0.002) << c.what;
        EXPECT_NEAR(after.ball_velocity.y(), 0.0, 0.002) << c.what;
        // The rest: the player counts it from the cycle it decided the tackle in. A decision that
        // reached the field a cycle late (seen on a loaded machine: the tackle went out after the
        // next cycle's state had come) starts the field's rest a cycle after the player's count,
        // and the first command after it is then ignored by the field; so nothing for the body from
        // t + 1 to t + 8, the player where it stood until t + 10, and its run from t + 9 or t + 10.
        for (const Sent& s : run.body_commands()) {
            EXPECT_FALSE(s.cycle > t && s.cycle < t + 9) << c.what << ": " << s.text << " at cycle " << s.cycle;
        }
        for (int k = t + 1; k <= t + 10; ++k) {
            EXPECT_LE(run.self(k).position.distance(run.self(t).position), 0.002) << c.what << " cycle " << k;
        }
        const std::vector<Sent> body = run.body_commands();
        const auto next = std::find_if(body.begin(), body.end(), [t](const Sent& s) { return s.cycle > t; });
        ASSERT_NE(next, body.end()) << c.what;
        EXPECT_TRUE(next->cycle == t + 9 || next->cycle == t + 10) << c.what << ": " << next->text << " at "
                                                                   << next->cycle << ", tackle at " << t;
    }
}

// With noise: the body faces 30 degrees and the ball lies 0.6 m along the x axis, 30 degrees off the
// body, so the push is 2.7 x (1 - 0.5 x 30 / 180) = 2.475 along the body, plus the kick noise (at most
// 0.1 x (1 + 0.25 x 30 / 180) = 0.104 for the default type's kick_rand and a resting ball) and the
// ball's movement noise (at most 0.05 x 2.58 = 0.129): the velocity after the step is 0.94 x
// (2.475 + n) with |n| <= 0.233, at most asin(0.233 / 2.475) = 5.4 degrees off the body and between
// 2.107 and 2.546 fast. Those are the bounds of the noise itself, not a margin.
TEST_F(DrillTackle, NoisyTacklesGoAlongTheBody)
{
    for (int seed = 1; seed <= 5; ++seed) {
        const Field_Run run = run_on_field("time 10\nmode play_on\nball 0.6 0\n" + player_line(xy(0, 0), 30.0),
                                           {"tackle", "30", "17", "0.9"}, 150, {"--seed", std::to_string(seed)});
        ASSERT_EQ(run.drill_status, 0) << seed << run.drill_out << run.drill_err;
        const std::vector<int> tackles = tackle_cycles(run);
        ASSERT_EQ(tackles.size(), 1u) << seed;
        const int t = tackles.front();
        ASSERT_TRUE(run.truth.count(t + 1)) << seed;
        const D2_Vector v = run.truth.at(t + 1).ball_velocity;
        const double off = (v.theta() - run.self(t).body_direction).normalize().degree();
        std::printf("noisy tackle seed %d: speed %.4f, %.2f degrees off the body\n", seed, v.r(), off);
        EXPECT_LE(std::fabs(off), 5.4 + 0.1) << seed;  // 0.1: the full state's rounding
        EXPECT_GE(v.r(), 2.107 - 0.002) << seed;
        EXPECT_LE(v.r(), 2.546 + 0.002) << seed;
    }
}

// An opponent at the ball with his back to the player: a tackle would charge him, and the drill
// never tackles (it gives up at its limit); the same for a body 90 degrees off the wanted direction.
TEST_F(DrillTackle, NoTackleThatChargesOrPointsElsewhere)
{
    const struct {
        const char* what;
        std::string scene;
        std::vector<std::string> drill;
        std::vector<std::string> field_options;
        std::vector<std::vector<std::string>> others;
    } cases[] = {
        {"opponent's back",
         "time 10\nmode before_kick_off\nreferee 10 play_on\nball 0.5 0\n" + player_line(xy(-0.5, 0), 0.0) +
             "player r 1 1.1 0 0\n",
         {"tackle", "30", "0", "0.5"}, {"--no-noise", "--kick-off-wait", "10"}, {{"stand"}}},
        {"wanted direction square to the body", "time 10\nmode play_on\nball 1 0\n" + player_line(xy(0, 0), 0.0),
         {"tackle", "1", "30", "0.5"}, {"--no-noise"}, {}},
    };
    for (const auto& c : cases) {
        const Field_Run run = run_on_field(c.scene, c.drill, 60, c.field_options, true, c.others);
        EXPECT_EQ(run.drill_status, 3) << c.what << run.drill_out << run.drill_err;
        EXPECT_TRUE(tackle_cycles(run).empty()) << c.what << run.drill_out << run.drill_err;
        ASSERT_FALSE(run.truth.empty()) << c.what;
        EXPECT_GT(run.truth.rbegin()->first, 20) << c.what;  // play went on without a tackle
        if (!c.others.empty()) {
            EXPECT_GE(run.first_state_with_opponent, 0) << c.what;
        }
    }
}
