// The defence on the practice field, with noise: five of our attackers (team Right, the team
// behaviour with its older, bolder shooting) break down our left wing with the ball, against our
// goalkeeper, our back line and one midfielder (team Left, numbers 2-5 in the launch roles) caught
// high up the field. With the defence the lines run back goal-side and fill the penalty area;
// without it (--no-defence) they hold their formation lanes. Each attack runs 120 cycles.
// MIRL_DEFENCE_SCENES=N plays N seeds of each instead of the two here and prints the figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "match_report/match_report.h"
#include "session_log/session_log.h"
#include "support/practice_field.h"

namespace {

constexpr int step_ms = 40;

const char* const wing_attack =
    "time 0\nmode free_kick_r\nreferee 1 play_on\n"
    "ball -36 22\n"
    "player l 1 -50 0 0\n"
    "player l 2 -30 -10 180\nplayer l 3 -30 0 180\nplayer l 4 -30 10 180\nplayer l 5 -20 -15 180\n"
    "player r 1 -35.5 22 180\nplayer r 2 -40 8 180\nplayer r 3 -36 -4 180\nplayer r 4 -28 14 180\n"
    "player r 5 -44 18 180\n";

struct Attack {
    bool goal = false;
    int cycles_in_area = 0;  // cycles of play with the ball in our penalty area
    double defenders_in_area = 0.0;  // mean of our field players in it over those cycles
    int cycles_in_third = 0;          // cycles of play with the ball in our third
    double goal_side = 0.0;           // mean of our field players goal-side of the ball then
    int fouls = 0;                    // fouls called against us
};

Attack play_attack(int seed, bool defence)
{
    Practice_Field field(wing_attack, {"--seed", std::to_string(seed), "--kick-off-wait", "20", "--step-ms",
                                       std::to_string(step_ms), "--cycles", "120"});
    EXPECT_NE(field.port(), 0);
    const char* roles[] = {"-DH", "DH", "+DH", "-MF"};
    std::vector<std::string> keeper{"-t", "Mirl", "-g"};
    if (!defence) {
        keeper.push_back("--no-defence");
    }
    field.team_player(keeper);
    for (const char* r : roles) {
        std::vector<std::string> args{"-t", "Mirl", "-R", r};
        if (!defence) {
            args.push_back("--no-defence");
        }
        field.team_player(args);
    }
    for (const char* r : {"-OH", "+OH", "OH", "-OSMF", "+OSMF"}) {
        field.team_player({"-t", "Other", "-R", r, "--no-safe-pass"});
    }
    EXPECT_TRUE(field.finish(90000));

    const Match_Report report = make_match_report(Session_Log::read_file(field.record_path(), true));
    Attack a;
    a.goal = report.teams[1].score > 0;
    a.cycles_in_area = report.defence[0].penalty_area_cycles;
    a.defenders_in_area = report.defence[0].in_penalty_area;
    a.cycles_in_third = report.defence[0].own_third_cycles;
    a.goal_side = report.defence[0].goal_side;
    a.fouls = report.defence[0].fouls;
    return a;
}

TEST(DefenceScenes, WingAttackIsDefendedWithoutAFoul)
{
    const char* env = std::getenv("MIRL_DEFENCE_SCENES");
    const int seeds = env != nullptr ? std::max(1, std::atoi(env)) : 2;
    double goal_side[2] = {0.0, 0.0};
    int fouls[2] = {0, 0};
    for (const bool defence : {true, false}) {
        int goals = 0;
        int area_cycles = 0;
        int third_cycles = 0;
        double in_area = 0.0;
        double side = 0.0;
        for (int seed = 1; seed <= seeds; ++seed) {
            const Attack a = play_attack(seed, defence);
            goals += a.goal ? 1 : 0;
            area_cycles += a.cycles_in_area;
            in_area += a.defenders_in_area * a.cycles_in_area;
            third_cycles += a.cycles_in_third;
            side += a.goal_side * a.cycles_in_third;
            fouls[defence ? 0 : 1] += a.fouls;
        }
        const double mean_in_area = area_cycles > 0 ? in_area / area_cycles : 0.0;
        goal_side[defence ? 0 : 1] = third_cycles > 0 ? side / third_cycles : 0.0;
        std::printf("%s: %d of %d attacks scored; ball in our third %d cycles, our field players goal-side of it "
                    "%.2f; in our penalty area %d cycles, our field players in it %.2f\n",
                    defence ? "defence" : "no defence", goals, seeds, third_cycles, goal_side[defence ? 0 : 1],
                    area_cycles, mean_in_area);
    }
    // The figures vary from run to run as much as between the two settings (the players run in
    // real time, and a few seeds decide little): three runs of seeds 1-3, with / without, gave
    // goal-side 1.64 / 1.33, 1.49 / 1.90 and (seeds 1-2) 2.71 / 0.88. They are printed for
    // measuring with many seeds; what must hold in every run is a clean defence: no charging foul.
    EXPECT_EQ(fouls[0], 0);
}

}  // namespace
