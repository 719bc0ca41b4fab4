// The shoot, pass and safe-pass drills end to end: mirl_drill processes on the practice field
// (short runs, 50 ms cycles), the ball's true path read back from the field's record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/practice_field.h"

namespace {

struct Point {
    double x = 0.0;
    double y = 0.0;
};

// One cycle of the field's truth.
struct Truth {
    Point ball;
    std::map<std::string, Point> players;  // "l_1", "r_1", ...
    std::string score;
};

// Reads "(name a b ...)" groups of a fullstate text.
std::map<int, Truth> read_truth(const std::string& record_path)
{
    std::map<int, Truth> out;
    std::ifstream in(record_path);
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find("(fullstate ");
        if (line.find("\ttruth\t") == std::string::npos || at == std::string::npos) {
            continue;
        }
        std::istringstream text(line.substr(at + 11));
        int cycle = 0;
        text >> cycle;
        Truth t;
        const std::string rest = line.substr(at);
        for (std::size_t p = rest.find('('); p != std::string::npos; p = rest.find('(', p + 1)) {
            std::istringstream group(rest.substr(p + 1));
            std::string name;
            group >> name;
            if (name == "ball") {
                group >> t.ball.x >> t.ball.y;
            } else if (name.size() > 2 && (name[0] == 'l' || name[0] == 'r') && name[1] == '_') {
                Point q;
                group >> q.x >> q.y;
                t.players[name] = q;
            } else if (name == "score") {
                int a = 0;
                int b = 0;
                group >> a >> b;
                t.score = std::to_string(a) + " " + std::to_string(b);
            }
        }
        out.emplace(cycle, t);
    }
    return out;
}

double distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A practice match on a scene with drill players registering in order (the first team to register
// plays on the left). The scenes start with our free kick and turn to play on at cycle 20, so that
// every player is on the field before the drills (which wait for play on) kick.
class Drill_Match {
public:
    Drill_Match(const std::string& scene, bool noise, int seed, int cycles)
        : field_(scene, options(noise, seed, cycles))
    {
    }

    int port() const { return field_.port(); }

    // Starts one drill player; players register in the order they are started.
    void player(const std::vector<std::string>& drill_args)
    {
        field_.drill(drill_args, 400);
    }

    // Waits for the field to end its cycles and reads its truth.
    std::map<int, Truth> finish()
    {
        field_.finish(30000);
        return read_truth(field_.record_path());
    }
    std::string player_err(std::size_t i) { return field_.player(i).err(); }
    std::string server_out() { return field_.field().out(); }
    // Waits for player i's drill to end (finished or given up), then ends the others and the
    // field at once, and reads the truth up to then.
    std::map<int, Truth> finish_with(std::size_t i)
    {
        field_.finish_after(i, 30000);
        return read_truth(field_.record_path());
    }
    std::string record_text() const
    {
        std::ifstream in(field_.record_path());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    static std::vector<std::string> options(bool noise, int seed, int cycles)
    {
        std::vector<std::string> args = {"--kick-off-wait", "0", "--cycles", std::to_string(cycles), "--step-ms", "50",
                                         "--seed", std::to_string(seed)};
        if (!noise) {
            args.push_back("--no-noise");
        }
        return args;
    }

    Practice_Field field_;
};

// Distance from p to the segment a-b.
double segment_distance(const Point& a, const Point& b, const Point& p)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    const double f = length2 > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
    return distance({a.x + f * dx, a.y + f * dy}, p);
}

// The first cycle at which the ball moved.
int kick_cycle(const std::map<int, Truth>& truth, const Point& start)
{
    for (const auto& [cycle, t] : truth) {
        if (distance(t.ball, start) > 0.01) {
            return cycle;
        }
    }
    return -1;
}

// Where the ball path crosses x (linear between the two cycles around it); NaN when it does not.
double crossing_y(const std::map<int, Truth>& truth, double x)
{
    const Truth* before = nullptr;
    for (const auto& [cycle, t] : truth) {
        if (before != nullptr && before->ball.x < x && t.ball.x >= x) {
            const double f = (x - before->ball.x) / (t.ball.x - before->ball.x);
            return before->ball.y + f * (t.ball.y - before->ball.y);
        }
        before = &t;
    }
    return NAN;
}

}  // namespace

TEST(ShootDrill, BallCrossesTheGoalLineBetweenThePostsWithinTenCycles)
{
    Drill_Match match("time 1\nmode free_kick_l\nreferee 20 play_on\nball 40.5 0\nplayer l 1 40 0 0\n", false, 1, 40);
    ASSERT_NE(match.port(), 0);
    match.player({"-t", "A", "--limit", "35", "shoot"});
    const auto truth = match.finish();
    const int kicked = kick_cycle(truth, {40.5, 0});
    ASSERT_GT(kicked, 0) << match.player_err(0);
    const double y = crossing_y(truth, 52.5);
    ASSERT_FALSE(std::isnan(y));
    EXPECT_LT(std::fabs(y), 7.01);
    // The goal is given in the cycle the ball is behind the line.
    int scored = -1;
    for (const auto& [cycle, t] : truth) {
        if (scored < 0 && t.score == "1 0") {
            scored = cycle;
        }
    }
    ASSERT_GT(scored, 0);
    EXPECT_LE(scored - kicked, 10);
}

TEST(ShootDrill, ShotPassesAStandingGoalkeeperOnTheFreeAngleSide)
{
    // The goalkeeper stands on the centre line at (50, 0): both side targets are equally open and
    // the tie goes to the target at y = -5.51.
    Drill_Match match(
        "time 1\nmode free_kick_l\nreferee 20 play_on\nball 40.5 0\nplayer l 1 40 0 0\nplayer r 1 50 0 180\n", false,
        1, 30);
    ASSERT_NE(match.port(), 0);
    match.player({"-t", "A", "--limit", "35", "shoot"});
    match.player({"-t", "B", "-g", "--limit", "40", "stand"});
    const auto truth = match.finish();
    const double y = crossing_y(truth, 50.0);
    ASSERT_FALSE(std::isnan(y)) << match.player_err(0);
    EXPECT_LT(y, -2.0);  // well beyond the goalkeeper's catch area (1.2 m)
    EXPECT_GT(crossing_y(truth, 52.5), -7.01);
}

namespace {

// Receiver 1 at (15, 0) facing the ball, passer 2 at (0, 0) with the ball 0.5 m ahead; with an
// opponent, it stands 1.9 m from the ball. True when the ball came within the receiver's
// kickable area after the kick.
struct Pass_Run {
    bool received = false;   // the ball was within the receiver's kickable area at a cycle
    int received_after = -1;  // cycles from the kick to the first such cycle
    // The ball's path between two cycles crossed the kickable area around the place the receiver
    // stood when the ball was kicked: where the pass was aimed. The receiver runs for the ball once
    // it rolls, so its later places say how it received, not where the pass went. (A run that ends
    // with the reception shows the ball's path only up to it: a receiver that ran to meet the ball
    // short of that place would leave the crossing out.)
    bool on_target = false;
    bool first_kick_full = false;
    std::string detail;
};

// A long pass run gives the receiver time to reach the point it runs for (the ball's path near its
// end) and ends when the receiver's drill ends.
Pass_Run run_pass(const std::string& drill, bool noise, int seed, bool opponent, bool long_run = false)
{
    // Our free kick keeps opponents 9.15 m from the ball: the scene with the opponent starts in
    // play on, the passer registering last so that it sees both players from its first cycle.
    std::string scene = opponent ? "time 1\nmode play_on\n" : "time 1\nmode free_kick_l\nreferee 20 play_on\n";
    scene += "ball 0.5 0\nplayer l 1 15 0 180\nplayer l 2 0 0 0\n";
    if (opponent) {
        scene += "player r 2 0.5 1.9 -90\n";
    }
    Drill_Match match(scene, noise, seed, long_run ? 90 : 55);
    Pass_Run run;
    if (match.port() == 0) {
        run.detail = "no field";
        return run;
    }
    match.player({"-t", "A", "--limit", long_run ? "85" : "50", "receive"});
    if (opponent) {
        match.player({"-t", "B", "--limit", "40", "stand"});
    }
    match.player({"-t", "A", "--limit", "50", drill, "1"});
    const auto truth = long_run ? match.finish_with(0) : match.finish();
    const int kicked = kick_cycle(truth, {0.5, 0});
    const auto at_kick = truth.find(kicked - 1);
    const bool aimed_known = at_kick != truth.end() && at_kick->second.players.count("l_1") != 0;
    const Point aimed_at = aimed_known ? at_kick->second.players.at("l_1") : Point{};
    const Truth* before = nullptr;
    for (const auto& [cycle, t] : truth) {
        const auto receiver = t.players.find("l_1");
        if (kicked > 0 && cycle >= kicked && receiver != t.players.end()) {
            if (!run.received && distance(t.ball, receiver->second) < 1.085) {
                run.received = true;
                run.received_after = cycle - kicked;
            }
        }
        if (kicked > 0 && cycle >= kicked && aimed_known && before != nullptr) {
            run.on_target = run.on_target || segment_distance(before->ball, t.ball, aimed_at) < 1.085;
        }
        before = &t;
    }
    // The passer's first kick as it sent it.
    std::istringstream record(match.record_text());
    for (std::string line; std::getline(record, line);) {
        const auto at = line.find("(kick ");
        if (line.find("\tsend\t") != std::string::npos && at != std::string::npos) {
            run.first_kick_full = std::stod(line.substr(at + 6)) >= 99.999;
            break;
        }
    }
    run.detail = "kicked at " + std::to_string(kicked) + "\n" + match.player_err(opponent ? 2 : 1);
    return run;
}

}  // namespace

TEST(PassDrill, ReceiverGetsTheBallWithoutNoise)
{
    for (const char* drill : {"pass", "safe-pass"}) {
        const Pass_Run run = run_pass(drill, false, 1, false);
        EXPECT_TRUE(run.received) << drill << ": " << run.detail;
    }
}

// With noise the pass must still be on target: its path crosses the kickable area around the place
// the receiver stood at the kick. Measured over seeds 1..10 in three runs: 10, 10 and 9 of 10 (the
// kick and ball noise carry the ball up to about 1 m wide at 15 m; the players' timing varies from
// run to run); the bound allows one run less than the worst.
// And the receiver must get the ball: within its kickable area at some cycle. It runs for the
// furthest forward point it can reach in time, where the ball is near its end, some 40 cycles after
// the kick; the run lasts until its drill ends (reached, or given up 85 cycles in). Measured over
// the same seeds in four runs: 10, 10, 10 and 10 of 10, 7 to 45 cycles after the kick; the bound
// allows one run less (nine in ten). (A run cut 34 cycles after the kick counted only the balls
// that caught the running receiver on their way: 6 to 9 of 10.)
TEST(PassDrill, NoisyPassCrossesTheReceiversKickableAreaInMostRuns)
{
    int on_target = 0;
    int received = 0;
    std::string failures;
    std::string after;
    for (int seed = 1; seed <= 10; ++seed) {
        const Pass_Run run = run_pass("pass", true, seed, false, true);
        on_target += run.on_target ? 1 : 0;
        received += run.received ? 1 : 0;
        after += " " + std::to_string(run.received_after);
        if (!run.on_target || !run.received) {
            failures += "seed " + std::to_string(seed) + (run.on_target ? "" : " wide") +
                        (run.received ? "" : " not received") + ": " + run.detail.substr(0, run.detail.find('\n')) +
                        "\n";
        }
    }
    EXPECT_GE(on_target, 8) << failures;
    EXPECT_GE(received, 9) << failures;
    std::cout << "noisy passes on target " << on_target << "/10, received " << received
              << "/10, cycles from the kick to the reception:" << after << std::endl;
}

TEST(PassDrill, OpponentByTheBallMakesTheSafePassKickAtOnceAtFullPower)
{
    const Pass_Run run = run_pass("safe-pass", false, 1, true);
    EXPECT_TRUE(run.first_kick_full) << run.detail;
}
