// The forward and defender drills on the practice field (short matches at 60 ms cycles, with
// noise), checked on the recorded truth: the drill ends with the match, never aborts, sends a body
// command in (almost) every cycle after kick-off, and stands where its rules put it.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "session_log/session_log.h"
#include "soccer_basic_lib/aural_body_parsers.h"
#include "soccer_basic_lib/sensor_message.h"
#include "support/body_share.h"
#include "support/fullstate_scenes.h"
#include "support/practice_field.h"
#include "team/line_player_rules.h"

namespace {

// Short cycles for a quick suite, as the other drill tests run (at 20 ms a loaded machine lost
// cycles now and then).
constexpr int step_ms = 60;

struct Truth_Step {
    Play_Mode mode = Unknown_Mode;
    int cycle = -1;
    Full_State_Info truth;  // in the left team's frame
};

// Every truth record of player L1 in order (the clock stands before kick-off: several per cycle).
std::vector<Truth_Step> read_truth(const Session_Log& log)
{
    std::vector<Truth_Step> out;
    for (const Session_Entry& e : log.of_player("L1")) {
        if (!e.truth) {
            continue;
        }
        const std::string text = Session_Log::until_nul(e.text);
        Sensor_Message m;
        if (!parse_fullstate(text, 1, 1, m) || !m.fullstate) {
            continue;
        }
        out.push_back({fullstate_scenes::scene_play_mode(text, 1), m.time, *m.fullstate});
    }
    return out;
}

// The drill player ended with the match ("Game is Over", status 0), without an empty queue.
void expect_clean_end(Child_Process& p)
{
    EXPECT_EQ(p.exit_status(), 0) << p.err().substr(0, 2000);
    EXPECT_NE(p.out().find("Game is Over\n"), std::string::npos) << p.out().substr(0, 2000);
    EXPECT_EQ(p.err().find("empty queue popped!!"), std::string::npos);
}

// A body command in the cycles after kick-off (counted from the cycle the clock first runs) but
// the few a loaded machine may cost (tolerated_missed_cycles): measured 100 % in most runs; one
// cycle missed of 124 once (then counted from the field's wait), and one of 94 in a whole suite at
// -j2. The sanitizer build's players run several times slower: there the team match's margin for
// one player, 97 %, applies (not measured for these drills).
void expect_body_every_cycle(const Session_Log& log, int min_steps)
{
    const Body_Commands b = body_commands(log, "L1", step_ms, 1);
    EXPECT_GE(b.cycles, min_steps);
#ifdef MIRL_SANITIZED
    EXPECT_GE(b.share(), 0.97) << b.cycles << " cycles counted";
#else
    EXPECT_LE(b.cycles - b.with_body, tolerated_missed_cycles(b.cycles)) << b.cycles << " cycles counted";
#endif
    std::printf("body command share %.4f over %d cycles\n", b.share(), b.cycles);
}

}  // namespace

TEST(ForwardDrill, GoesToItsBaseBeforeKickOffThenTakesTheKickOff)
{
    // No scene: the field waits 30 steps (three kick-off waits, one team only) in before_kick_off,
    // then kicks off for the left; the forward is alone on the field.
    Practice_Field field("", {"--kick-off-wait", "10", "--step-ms", std::to_string(step_ms), "--cycles", "150"});
    ASSERT_NE(field.port(), 0);
    Child_Process& forward = field.drill({"-t", "Drill", "-T", "--limit", "1000", "forward", "0"});
    ASSERT_TRUE(field.finish(60000));
    expect_clean_end(forward);

    const Session_Log log = Session_Log::read_file(field.record_path(), true);
    const std::vector<Truth_Step> steps = read_truth(log);
    std::size_t kick_off = 0;
    while (kick_off < steps.size() && steps[kick_off].mode == Before_Kick_Off_Mode) {
        ++kick_off;
    }
    ASSERT_GT(kick_off, 0u);
    ASSERT_LT(kick_off, steps.size());
    // Role 0's base, (-2, -12): a move is exact; the truth has three decimals.
    const D2_Vector base = line_play::forward_role(0).base_position;
    EXPECT_LT((steps[kick_off - 1].truth.teammates[0].position - base).r(), 0.01)
        << steps[kick_off - 1].truth.teammates[0].position;

    // The only player takes our kick-off: the ball leaves the centre spot within 20 cycles.
    int moved = -1;
    for (std::size_t i = kick_off; i < steps.size() && moved < 0; ++i) {
        if (steps[i].truth.ball_position.r() > 0.5) {
            moved = steps[i].cycle - steps[kick_off].cycle;
        }
    }
    EXPECT_GE(moved, 0);
    EXPECT_LE(moved, 20);
    expect_body_every_cycle(log, 140);
}

TEST(DefenderDrill, StandsOnItsPointForAStillBallInPlay)
{
    // A teammate (a standing drill) at the ball, which lies still at (-10, 10): the defender (role
    // 2, base (-20, 18)) runs to its point, x = -10 - 12, y following the ball. The match ends
    // before the referee drops a ball nobody plays (after 100 cycles).
    const std::string scene =
        "time 0\nmode play_on\nball -10 10\nplayer l 1 -35 0 0\nplayer l 2 -10.6 10 0\n";
    Practice_Field field(scene, {"--kick-off-wait", "10", "--step-ms", std::to_string(step_ms), "--cycles", "95"});
    ASSERT_NE(field.port(), 0);
    Child_Process& defender = field.drill({"-t", "Drill", "-T", "--limit", "1000", "defender", "2"});
    Child_Process& mate = field.drill({"-t", "Drill", "-T", "--limit", "1000", "stand"});
    ASSERT_TRUE(field.finish(60000));
    expect_clean_end(defender);
    expect_clean_end(mate);

    const Session_Log log = Session_Log::read_file(field.record_path(), true);
    const std::vector<Truth_Step> steps = read_truth(log);
    ASSERT_FALSE(steps.empty());
    const D2_Vector base = line_play::defender_role(2).base_position;
    // From the first cycle the defender is within 1 m of its point (the run's tolerance) on, it
    // stays there. The point moves with the defender's own y (y = 21.125 + 0.2 y, settling at
    // 26.4). Measured over seven runs: at most 0.66 to 0.995 m off it, within the run's tolerance;
    // the margin of 0.15 m covers the drift of the last dash's speed under the movement noise.
    int arrived = -1;
    double worst = 0.0;
    for (const Truth_Step& s : steps) {
        if (s.mode != Play_On_Mode) {
            continue;
        }
        mirl_formation::Positioning_Input in;
        in.ball = s.truth.ball_position;
        in.self = s.truth.teammates[0].position;
        const D2_Vector p = line_play::defender_positioning_point(base, in);
        const double off = (in.self - p).r();
        if (arrived < 0 && off <= 1.0) {
            arrived = s.cycle;
        }
        if (arrived >= 0) {
            worst = std::max(worst, off);
            EXPECT_LE(off, 1.0 + 0.15) << "cycle " << s.cycle << " at " << in.self << ", point " << p;
        }
        EXPECT_LT((s.truth.ball_position - D2_Vector(D2_Vector::XY, -10, 10)).r(), 0.01) << "the ball stays";
    }
    ASSERT_GE(arrived, 0);
    // About 26 m to run, first at 40 % (far behind the ball), then full power.
    EXPECT_LE(arrived, 60);
    std::printf("defender on its point from cycle %d, at most %.3f m off it\n", arrived, worst);
    expect_body_every_cycle(log, 90);
}
