// The kick, keeping and dribble drills of mirl_drill on the practice field's match mode, judged from
// the field's recorded truth: put-to, hard-kick, stop-ball, keep and dribble. Exact physics
// (--no-noise) unless a case says otherwise; the field sends the real server's kick power rate,
// 0.027, and stamina maximum, 8000. Runs are a few dozen cycles (the dribble 122) at the real
// server's 100 ms: shorter cycles left a loaded machine's player behind the field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "session_log/session_log.h"
#include "soccer_basic_lib/aural_body_parsers.h"
#include "soccer_basic_lib/sensor_message.h"
#include "support/child_process.h"
#include "support/practice_field.h"

namespace {

constexpr double KICKABLE = 1.085;
constexpr double BALL_DECAY = 0.94;

// One cycle of the truth, in the drill player's team frame.
struct Truth {
    double bx = 0, by = 0, bvx = 0, bvy = 0;  // ball position and velocity (after the cycle's decay)
    double px = 0, py = 0;                    // the drill player
    double ball_distance() const { return std::hypot(bx - px, by - py); }
};

struct Drill_Run {
    std::map<int, Truth> truth;        // by cycle (the last record of a cycle)
    std::vector<std::string> kicks;    // the drill player's kick commands, in order
    std::string drill_out;
    int drill_status = -1;
    std::string tag;                   // the drill player's tag
};

// Runs the practice field on the scene with one drill player (team "Drill") and, when
// `opponent_first`, a standing player of team "Opp" registered before it (so the drill player
// plays on the right; the scene places it as "r 1").
Drill_Run run_drill(const std::string& name, const std::string& scene, const std::vector<std::string>& drill,
                    int cycles, int step_ms, bool opponent_first = false, bool noise = false, int seed = 1)
{
    // The exact figures hold only when the player's command reaches the field within its cycle;
    // cycles of 30 ms left a few milliseconds after the sight and missed cycles under a loaded
    // parallel test run, so no drill here runs faster than 100 ms cycles (the real server's).
    step_ms = std::max(step_ms, 100);
    std::vector<std::string> field_args{"--kick-off-wait", "0", "--cycles", std::to_string(cycles),
                                        "--step-ms", std::to_string(step_ms), "--seed", std::to_string(seed)};
    if (!noise) {
        field_args.push_back("--no-noise");
    }
    Practice_Field field(scene, field_args);
    Drill_Run run;
    EXPECT_NE(field.port(), 0) << name << ": " << field.field().err();
    if (field.port() == 0) {
        return run;
    }
    if (opponent_first) {
        field.drill({"-t", "Opp", "--limit", "1000", "stand"}, 400);
    }
    std::vector<std::string> args{"-t", "Drill"};
    args.insert(args.end(), drill.begin(), drill.end());
    Child_Process& player = field.drill(args, 0);
    EXPECT_TRUE(player.wait(60000));
    run.drill_out = player.out();
    run.drill_status = player.exit_status();
    EXPECT_TRUE(field.finish(60000));

    const Session_Log log = Session_Log::read_file(field.record_path(), true);
    for (const Session_Entry& e : log.entries()) {
        if (!e.from_server && e.text.rfind("(init Drill", 0) == 0) {
            run.tag = e.tag;
        }
    }
    EXPECT_EQ(run.tag, opponent_first ? "R1" : "L1") << "the drill player registered out of turn";
    const int side = run.tag == "R1" ? 2 : 1;
    for (const Session_Entry& e : log.entries()) {
        if (e.tag != run.tag) {
            continue;
        }
        if (!e.from_server && e.text.rfind("(kick ", 0) == 0) {
            run.kicks.push_back(Session_Log::until_nul(e.text));
        }
        if (!e.truth) {
            continue;
        }
        Sensor_Message m;
        const std::string text = Session_Log::until_nul(e.text);
        int cycle = -1;
        if (!parse_fullstate(text, side, 1, m) || !m.fullstate || std::sscanf(text.c_str(), "(fullstate %d", &cycle) != 1) {
            ADD_FAILURE() << text;
            continue;
        }
        const Full_State_Info& f = *m.fullstate;
        run.truth[cycle] = Truth{f.ball_position.x(), f.ball_position.y(), f.ball_velocity.x(), f.ball_velocity.y(),
                                 f.self.position.x(), f.self.position.y()};
    }
    return run;
}

// The cycle after the first in which the ball moved, and how fast it moved then (per cycle, before
// the decay), in which field direction (degrees).
struct Departure {
    int cycle = -1;
    double speed = 0.0;
    double degree = 0.0;
};

Departure departure(const Drill_Run& run)
{
    Departure d;
    const Truth* before = nullptr;
    for (const auto& [cycle, t] : run.truth) {
        if (before != nullptr && (t.bx != before->bx || t.by != before->by)) {
            d.cycle = cycle;
            d.speed = std::hypot(t.bx - before->bx, t.by - before->by);
            d.degree = std::atan2(t.by - before->by, t.bx - before->bx) * 180.0 / M_PI;
            return d;
        }
        before = &t;
    }
    return d;
}

double kick_power(const std::string& kick)
{
    double power = 0.0;
    double direction = 0.0;
    std::sscanf(kick.c_str(), "(kick %lf %lf", &power, &direction);
    return power;
}

// Where the ball comes to rest from the last recorded cycle.
void rest_point(const Drill_Run& run, double* x, double* y)
{
    const Truth& t = run.truth.rbegin()->second;
    *x = t.bx + t.bvx / (1.0 - BALL_DECAY);
    *y = t.by + t.bvy / (1.0 - BALL_DECAY);
}

const char* const BALL_AHEAD = "mode play_on\nball 0.5 0\nplayer l 1 0 0 0\n";

}  // namespace

TEST(DrillKicks, PutToRestsTheBallAtThePoint)
{
    const Drill_Run run = run_drill("put", BALL_AHEAD, {"--limit", "6", "put-to", "10.5", "0"}, 12, 30);
    ASSERT_FALSE(run.truth.empty());
    ASSERT_EQ(run.kicks.size(), 1u);
    double x = 0.0;
    double y = 0.0;
    rest_point(run, &x, &y);
    // 0.05 m as asked; the recorded truth rounds to 0.001 m per cycle (0.017 m of rest).
    EXPECT_NEAR(x, 10.5, 0.05);
    EXPECT_NEAR(y, 0.0, 0.05);
}

TEST(DrillKicks, PutToBeyondOneKickKicksAtFullPowerAlongTheLine)
{
    const Drill_Run run = run_drill("put_far", BALL_AHEAD, {"--limit", "4", "put-to", "50.5", "0"}, 8, 30);
    ASSERT_EQ(run.kicks.size(), 1u);
    // One kick reaches 2.589 / 0.06 = 43.2 m at most: 50 m is beyond it.
    EXPECT_DOUBLE_EQ(kick_power(run.kicks[0]), 100.0);
    const Departure d = departure(run);
    // Power 100 at 0.5 m straight ahead: 2.7 × (1 - 0.25 × 0.115 / 0.7) = 2.589.
    EXPECT_NEAR(d.speed, 2.589, 0.002);
    EXPECT_NEAR(d.degree, 0.0, 0.05);
}

TEST(DrillKicks, PutToWithNoiseMostlyRestsWithinTwoMetres)
{
    int near = 0;
    constexpr int RUNS = 10;
    for (int seed = 1; seed <= RUNS; ++seed) {
        const Drill_Run run =
            run_drill("put_noise", BALL_AHEAD, {"--limit", "6", "put-to", "10.5", "0"}, 10, 30, false, true, seed);
        if (run.truth.empty()) {
            continue;
        }
        double x = 0.0;
        double y = 0.0;
        rest_point(run, &x, &y);
        near += std::hypot(x - 10.5, y) <= 2.0 ? 1 : 0;
    }
    EXPECT_GE(near, 9) << "of " << RUNS;
}

TEST(DrillKicks, HardKickFromJustAheadLeavesFastOnTheLine)
{
    const Drill_Run run = run_drill("hard", BALL_AHEAD, {"--limit", "6", "hard-kick", "30", "0"}, 10, 30);
    const Departure d = departure(run);
    ASSERT_GE(d.cycle, 0);
    EXPECT_GE(d.speed, 2.5);
    EXPECT_NEAR(d.degree, 0.0, 1.0);
}

TEST(DrillKicks, HardKickFromTheSideIsFasterInTwoSteps)
{
    const Drill_Run run = run_drill("hard_side", "mode play_on\nball 0 0.8\nplayer l 1 0 0 0\n",
                                    {"--limit", "8", "hard-kick", "30", "0.8"}, 12, 30);
    ASSERT_EQ(run.kicks.size(), 2u);
    // The ball's run after the second kick against what one direct kick would give it: power 100
    // at 0.8 m and 90° from the body, 2.7 × (1 - 0.125 - 0.25 × 0.415 / 0.7) = 1.962.
    const Truth* before = nullptr;
    double fastest = 0.0;
    for (const auto& [cycle, t] : run.truth) {
        if (before != nullptr) {
            fastest = std::max(fastest, std::hypot(t.bx - before->bx, t.by - before->by));
        }
        before = &t;
    }
    EXPECT_GT(fastest, 1.962 + 0.5);
}

TEST(DrillKicks, HardKickWithAnOpponentNearKicksAtOnce)
{
    // The drill player plays on the right: server coordinates are its own negated.
    const Drill_Run run = run_drill("hard_opp", "mode play_on\nball 0 -0.8\nplayer r 1 0 0 180\nplayer l 1 0 -2.8 0\n",
                                    {"--limit", "8", "hard-kick", "30", "0.8"}, 30, 30, true);
    ASSERT_EQ(run.kicks.size(), 1u);
    EXPECT_DOUBLE_EQ(kick_power(run.kicks[0]), 100.0);
    const Departure d = departure(run);
    EXPECT_NEAR(d.speed, 1.962, 0.01);
}

TEST(DrillKicks, StopBallStopsARollingBallInOneKick)
{
    // Rolling in at 1.6, then 1.504 m per cycle when it comes within reach.
    const Drill_Run run = run_drill("stop", "mode play_on\nball 2.6 0.3 -1.6 0\nplayer l 1 0 0 0\n",
                                    {"--limit", "10", "stop-ball"}, 12, 40);
    ASSERT_FALSE(run.kicks.empty());
    const Departure d = departure(run);
    ASSERT_GE(d.cycle, 0);
    EXPECT_GE(d.speed, 1.5);
    // The first cycle whose ball moves less than 0.1: right after the kick.
    int stopped = -1;
    const Truth* before = nullptr;
    for (const auto& [cycle, t] : run.truth) {
        if (before != nullptr && cycle > d.cycle && std::hypot(t.bx - before->bx, t.by - before->by) <= 0.1) {
            stopped = cycle;
            break;
        }
        before = &t;
    }
    EXPECT_EQ(stopped, d.cycle + 1);
    EXPECT_LE(run.truth.at(stopped).ball_distance(), KICKABLE);
}

TEST(DrillKicks, KeepHoldsTheBallBehindAgainstAnOpponentAhead)
{
    // Opponent 2 m straight ahead of the drill player (on the right, facing its own +x).
    const Drill_Run run = run_drill("keep", "mode play_on\nball -0.5 0\nplayer r 1 0 0 180\nplayer l 1 -2 0 0\n",
                                    {"--limit", "34", "keep"}, 45, 60, true);
    ASSERT_FALSE(run.kicks.empty());
    EXPECT_EQ(run.drill_status, 3) << run.drill_out;  // never finished: the ball never left
    const Departure d = departure(run);
    ASSERT_GE(d.cycle, 0);
    int held = 0;
    for (const auto& [cycle, t] : run.truth) {
        if (cycle <= d.cycle) {
            continue;
        }
        EXPECT_LE(t.ball_distance(), KICKABLE) << cycle;
        EXPECT_LT(t.bx, t.px) << cycle;  // behind the body, away from the opponent
        ++held;
    }
    EXPECT_GE(held, 30);
}

TEST(DrillKicks, DribbleRunsTheBallUpTheField)
{
    const Drill_Run run = run_drill("dribble", "mode play_on\nball 0 0\nplayer l 1 -0.5 0 0\n",
                                    {"--limit", "122", "dribble", "42", "0"}, 122, 40);
    int arrived = -1;
    for (const auto& [cycle, t] : run.truth) {
        EXPECT_LE(t.ball_distance(), 10.0) << cycle;
        EXPECT_LE(std::fabs(t.bx), 52.5) << cycle;
        EXPECT_LE(std::fabs(t.by), 34.0) << cycle;
        if (arrived < 0 && t.px >= 40.0 && t.ball_distance() <= KICKABLE) {
            arrived = cycle;
        }
    }
    EXPECT_GE(arrived, 0);
    EXPECT_LE(arrived, 120);
}

TEST(DrillKicks, TiredDribblerHoldsTheBall)
{
    // Stamina 1000 recovers 45 per cycle: below 1500 for the first 11 cycles.
    const Drill_Run run = run_drill("dribble_tired", "mode play_on\nball 0 0\nplayer l 1 -0.5 0 0 1000\n",
                                    {"--limit", "12", "dribble", "42", "0"}, 12, 30);
    ASSERT_FALSE(run.truth.empty());
    for (const auto& [cycle, t] : run.truth) {
        if (cycle <= 10) {
            EXPECT_LE(t.ball_distance(), KICKABLE) << cycle;
        }
    }
}
