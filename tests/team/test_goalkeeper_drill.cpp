// The goalkeeper on the practice field (mirl_drill keeper, registered with -g), with noise: shots
// at goal from a scene with the ball's velocity, a through ball into the box, a team-mate's back
// pass. Outcomes are read from the referee's calls in the recording. A short set of shots runs
// here; MIRL_GOALIE_SHOT_TABLE=1 (scripts/goalie_shots.sh) plays the whole table of scenes over
// several seeds and prints the share kept out per scene.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "session_log/session_log.h"
#include "support/body_share.h"
#include "support/practice_field.h"
#include "team/goalie_positioning.h"

namespace {

// Short cycles keep the suite quick; the goalkeeper's decision takes well under a millisecond.
constexpr int step_ms = 40;

std::string read_file(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// One shot: from `distance` metres off our goal's centre, `off_axis` degrees to the side, aimed at
// y = aim_y on the goal line at `speed` metres per cycle. The goalkeeper stands at its place for
// the ball there, facing it; the shot is the opponents' free kick, in play at once.
struct Shot {
    double distance;
    double off_axis;
    double aim_y;
    double speed;
};

std::string shot_scene(const Shot& s)
{
    const double a = s.off_axis * M_PI / 180.0;
    const D2_Vector ball(D2_Vector::XY, -52.5 + s.distance * std::cos(a), s.distance * std::sin(a));
    const D2_Vector aim(D2_Vector::XY, -52.5, s.aim_y);
    const D2_Vector v = (aim - ball) * (s.speed / (aim - ball).r());
    const D2_Vector keeper = goalie::positioning_point(ball);
    // MIRL_GOALIE_SHOT_ACROSS=1 starts the keeper in its stance across the ball's line instead.
    const double across = std::getenv("MIRL_GOALIE_SHOT_ACROSS") != nullptr ? 90.0 : 0.0;
    const double face = (ball - keeper).theta().degree() + across;
    std::ostringstream out;
    out << "mode free_kick_r\nreferee 1 play_on\n";
    out << "ball " << ball.x() << " " << ball.y() << " " << v.x() << " " << v.y() << "\n";
    out << "player l 1 " << keeper.x() << " " << keeper.y() << " " << face << "\n";
    return out.str();
}

enum class Outcome { Caught, Kept_Out, Goal, Still_Loose };

const char* outcome_name(Outcome o)
{
    switch (o) {
    case Outcome::Caught: return "caught";
    case Outcome::Kept_Out: return "kept out";
    case Outcome::Goal: return "goal";
    default: return "loose";
    }
}

// The first decisive call of the recording: the catch, a goal, or the ball out for our goal kick
// or their corner (kept out).
Outcome outcome(const std::string& record)
{
    struct Call {
        const char* word;
        Outcome o;
    };
    std::size_t first = std::string::npos;
    Outcome o = Outcome::Still_Loose;
    for (const Call c : {Call{"referee goalie_catch_ball_l)", Outcome::Caught}, Call{"referee goal_r_", Outcome::Goal},
                         Call{"referee goal_kick_l)", Outcome::Kept_Out},
                         Call{"referee corner_kick_r)", Outcome::Kept_Out}}) {
        const std::size_t at = record.find(c.word);
        if (at < first) {
            first = at;
            o = c.o;
        }
    }
    return o;
}

struct Shot_Run {
    Outcome outcome = Outcome::Still_Loose;
    std::string record;
    int exit_status = -1;
};

Shot_Run play_shot(const Shot& s, int seed)
{
    Practice_Field field(shot_scene(s), {"--cycles", "45", "--step-ms", std::to_string(step_ms), "--kick-off-wait",
                                         "10", "--seed", std::to_string(seed)});
    Shot_Run r;
    if (field.port() == 0) {
        return r;
    }
    Child_Process& keeper = field.drill({"-t", "Keep", "-g", "--limit", "5000", "keeper"});
    field.finish(20000);
    r.exit_status = keeper.exit_status();
    r.record = read_file(field.record_path());
    r.outcome = outcome(r.record);
    return r;
}

// No call against the keeper's side for its catch, a back pass or a second touch of its free kick.
void expect_no_fault(const std::string& record, const std::string& what)
{
    for (const char* call : {"referee catch_fault_l)", "referee back_pass_l)", "referee free_kick_fault_l)"}) {
        EXPECT_FALSE(contains(record, call)) << what << ": " << call;
    }
}

// The keeper's own sends in the recording, one line each.
std::vector<std::string> keeper_sends(const std::string& record)
{
    std::vector<std::string> out;
    std::istringstream in(record);
    std::string line;
    while (std::getline(in, line)) {
        if (contains(line, "\tsend\tL1\t")) {
            out.push_back(line.substr(line.find("\tsend\tL1\t") + 9));
        }
    }
    return out;
}

int count_starting(const std::vector<std::string>& lines, const std::string& prefix)
{
    int n = 0;
    for (const std::string& l : lines) {
        n += l.rfind(prefix, 0) == 0 ? 1 : 0;
    }
    return n;
}

}  // namespace

TEST(GoalkeeperDrill, StopsShotsFromTwentyAndTwentyFiveMetres)
{
    // Two seeds of four shots: central at the far post and from the side at the near post, 20 and
    // 25 m, at 2.5 m per cycle. Measured: 8 of 8 kept out (the full table is in the script); the
    // bound allows one of eight through for the noise.
    const std::vector<Shot> shots = {{20.0, 0.0, 6.0, 2.5}, {20.0, 30.0, 6.0, 2.5}, {25.0, 0.0, -6.0, 2.5},
                                     {25.0, -30.0, 6.0, 2.5}};
    int kept = 0;
    int runs = 0;
    for (int seed : {1, 2}) {
        for (const Shot& s : shots) {
            const Shot_Run r = play_shot(s, seed);
            EXPECT_EQ(r.exit_status, 0);
            EXPECT_FALSE(contains(r.record, "empty queue popped"));
            expect_no_fault(r.record, "shot seed " + std::to_string(seed));
            if (r.outcome == Outcome::Caught) {
                // After the catch: at most the one move, then the kick that puts the ball in play
                // (20 cycles after the catch, within the 45 of the run).
                const std::vector<std::string> sends = keeper_sends(r.record);
                EXPECT_LE(count_starting(sends, "(move "), 1);
                EXPECT_GE(count_starting(sends, "(kick "), 1);
                EXPECT_TRUE(contains(r.record.substr(r.record.find("goalie_catch_ball_l")), "referee play_on)"));
            }
            ++runs;
            kept += r.outcome == Outcome::Goal ? 0 : 1;
            std::printf("shot %.0f m %.0f deg aim %.1f seed %d: %s\n", s.distance, s.off_axis, s.aim_y, seed,
                        outcome_name(r.outcome));
        }
    }
    EXPECT_GE(kept, runs - 1);
}

TEST(GoalkeeperDrill, CatchesAThroughBallItIsFirstTo)
{
    // A slow ball into the box, an opponent chasing it from 5 m behind: the keeper gets there
    // first and catches it (or clears it), and no goal falls.
    const std::string scene =
        "mode free_kick_r\nreferee 1 play_on\n"
        "ball -32 4 -1.25 0\n"
        "player l 1 -47.5 0.8 0\n"
        "player r 1 -27 4 180\n";
    int caught = 0;
    for (int seed : {1, 2}) {
        Practice_Field field(scene, {"--cycles", "60", "--step-ms", std::to_string(step_ms), "--kick-off-wait", "10",
                                     "--seed", std::to_string(seed)});
        ASSERT_NE(field.port(), 0);
        field.drill({"-t", "Keep", "-g", "--limit", "5000", "keeper"});
        field.drill({"-t", "Rival", "--limit", "5000", "intercept"});
        field.finish(20000);
        const std::string record = read_file(field.record_path());
        const Outcome o = outcome(record);
        EXPECT_NE(o, Outcome::Goal) << "seed " << seed;
        expect_no_fault(record, "through ball seed " + std::to_string(seed));
        caught += o == Outcome::Caught ? 1 : 0;
        // A body command every cycle counted from the cycle the clock runs, but the one a loaded
        // machine may cost (tolerated_missed_cycles): a run beside real matches measured 58 of 59.
        const Body_Commands b = body_commands(Session_Log::read_file(field.record_path(), true), "L1", step_ms, 1);
        EXPECT_LE(b.cycles - b.with_body, tolerated_missed_cycles(b.cycles)) << b.cycles << " cycles";
        std::printf("through ball seed %d: %s, body command share %.4f of %d cycles\n", seed, outcome_name(o),
                    b.share(), b.cycles);
    }
    EXPECT_GE(caught, 1);
}

TEST(GoalkeeperDrill, ClosesDownAnOpponentWithTheBallInTheBox)
{
    // An opponent stands with the ball 10 m out, to the side; waiting on the line leaves him a
    // shot at either post. The keeper runs out and catches the ball at his feet. Measured: caught
    // in both seeds, in about 10 cycles.
    const std::string scene =
        "mode free_kick_r\nreferee 1 play_on\n"
        "ball -43 5 0 0\n"
        "player l 1 -50.5 2 20\n"
        "player r 9 -42.3 5 180\n";
    for (int seed : {1, 2}) {
        Practice_Field field(scene, {"--cycles", "45", "--step-ms", std::to_string(step_ms), "--kick-off-wait", "10",
                                     "--seed", std::to_string(seed)});
        ASSERT_NE(field.port(), 0);
        field.drill({"-t", "Keep", "-g", "--limit", "5000", "keeper"});
        field.finish(20000);
        const std::string record = read_file(field.record_path());
        EXPECT_EQ(outcome(record), Outcome::Caught) << "seed " << seed;
        expect_no_fault(record, "close down seed " + std::to_string(seed));
    }
}

TEST(GoalkeeperDrill, PlaysATeamMatesBackPassWithTheFeet)
{
    // Team-mate 2 passes the ball back to the keeper (number 1) at about 2.5 m a cycle: never a
    // catch attempt (so never a back_pass call), and the keeper kicks the ball away. Measured on
    // this scene: 60 of 60 runs kicked; earlier forms of the keeper let the pass into the goal
    // about once in 20 runs, and over 100 runs of fifty other pass and keeper places 95 kicked. A
    // pass of two metres and more a cycle can step past a keeper beside its way, so the bound
    // allows two runs of six without the kick; the catch stays forbidden in every run.
    const std::string scene =
        "mode free_kick_l\nreferee 30 play_on\n"
        "ball -36 9 0 0\n"
        "player l 1 -50 1 0\n"
        "player l 2 -36.5 9.2 0\n";
    int kicked = 0;
    std::string misses;
    for (int seed : {1, 2, 3, 4, 5, 6}) {
        Practice_Field field(scene, {"--cycles", "90", "--step-ms", std::to_string(step_ms), "--kick-off-wait", "10",
                                     "--seed", std::to_string(seed)});
        ASSERT_NE(field.port(), 0);
        field.drill({"-t", "Keep", "-g", "--limit", "5000", "keeper"});
        field.drill({"-t", "Keep", "--limit", "5000", "pass", "1"});
        field.finish(25000);
        const std::string record = read_file(field.record_path());
        const std::vector<std::string> sends = keeper_sends(record);
        EXPECT_EQ(count_starting(sends, "(catch "), 0) << "seed " << seed;
        if (count_starting(sends, "(kick ") >= 1) {
            ++kicked;
        } else {
            const std::size_t last_truth = record.rfind("\ttruth\tL1\t");
            misses += "seed " + std::to_string(seed) + ": no kick; the last state: " +
                      (last_truth == std::string::npos
                           ? std::string("none")
                           : record.substr(last_truth, record.find('\n', last_truth) - last_truth)) +
                      "\n";
        }
        expect_no_fault(record, "back pass seed " + std::to_string(seed));
        EXPECT_FALSE(contains(record, "referee goalie_catch_ball_l")) << "seed " << seed;
    }
    EXPECT_GE(kicked, 4) << misses;
    if (!misses.empty()) {
        std::printf("%s", misses.c_str());
    }
}

TEST(GoalkeeperDrill, ShotTable)
{
    if (std::getenv("MIRL_GOALIE_SHOT_TABLE") == nullptr) {
        GTEST_SKIP() << "the whole table runs from scripts/goalie_shots.sh";
    }
    const int seeds = std::getenv("MIRL_GOALIE_SHOT_SEEDS") ? std::atoi(std::getenv("MIRL_GOALIE_SHOT_SEEDS")) : 4;
    std::printf("distance  side  aim   speed  caught  kept out  goals  (of %d seeds)\n", seeds);
    for (double distance : {10.0, 16.0, 20.0, 25.0}) {
        for (double off_axis : {0.0, 35.0}) {
            for (const char* aim : {"near", "far"}) {
                for (double speed : {2.2, 2.7}) {
                    // Near post: the post on the shooter's side (the upper one for a central shot).
                    const double aim_y = std::string(aim) == "near" ? 6.0 : -6.0;
                    const Shot s{distance, off_axis, aim_y, speed};
                    int caught = 0;
                    int kept = 0;
                    int goals = 0;
                    for (int seed = 1; seed <= seeds; ++seed) {
                        const Outcome o = play_shot(s, seed).outcome;
                        caught += o == Outcome::Caught ? 1 : 0;
                        kept += o == Outcome::Kept_Out || o == Outcome::Still_Loose ? 1 : 0;
                        goals += o == Outcome::Goal ? 1 : 0;
                    }
                    std::printf("%6.0f  %5s  %4s  %5.1f  %6d  %8d  %5d\n", distance, off_axis == 0.0 ? "centre" : "side",
                                aim, speed, caught, kept, goals);
                    std::fflush(stdout);
                }
            }
        }
    }
}
