// player_ball_access_step against a step-by-step search over player_ball_accessable_step, on random
// scenes and on every player of the recorded full states. Where "accessable(t) <= t" switches from
// false to true only once after the strict phase, the two must agree, also under limits; where it
// switches more than once, the result must still be a step at which the player is in time (or
// limit + 1), and the cases are counted and printed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

#include "support/fullstate_scenes.h"
#include "world_model/field_recog_interface.h"
#include "world_model/world_scene.h"

namespace {

constexpr long HORIZON = 400;

struct Profile {
    std::vector<bool> in_time;  // accessable(t) <= t for t = 0..HORIZON
    long first = HORIZON + 1;   // brute-force answer
    bool monotone = true;       // after the strict phase (t >= 6) at most one switch false -> true
};

Profile profile(const Field_Recog_Interface& fri, const Player_Reference& p)
{
    Profile r;
    for (long t = 0; t <= HORIZON; ++t) {
        const bool ok = player_ball_accessable_step(fri, p, t) <= t;
        r.in_time.push_back(ok);
        if (ok && r.first > HORIZON) {
            r.first = t;
        }
    }
    const long from = Field_Recog_Interface::strict_calculate_step_threshold + 1;
    for (long t = from + 1; t <= HORIZON; ++t) {
        if (r.in_time[t - 1] && !r.in_time[t]) {
            r.monotone = false;
        }
    }
    return r;
}

struct Tally {
    int cases = 0;
    int non_monotone = 0;
    int non_monotone_first = 0;  // the function still returned the first step in time
    int non_monotone_later = 0;  // a later step in time
    int non_monotone_late = 0;   // a step that is not in time
    int printed = 0;

    void check(const Field_Recog_Interface& fri, const Player_Reference& p, const std::string& what,
               std::mt19937& rng)
    {
        const Profile pr = profile(fri, p);
        ASSERT_LE(pr.first, HORIZON) << what;
        ++cases;
        const long got = player_ball_access_step(fri, p, -1);
        std::uniform_int_distribution<long> pick(0, pr.first + 10);
        const long limits[] = {0, 3, 5, 6, pr.first - 1, pr.first, pick(rng), pick(rng)};
        if (pr.monotone) {
            ASSERT_EQ(got, pr.first) << what;
            for (long limit : limits) {
                if (limit < 0) {
                    continue;
                }
                ASSERT_EQ(player_ball_access_step(fri, p, limit), std::min(pr.first, limit + 1))
                    << what << " limit " << limit;
            }
            return;
        }
        ++non_monotone;
        ASSERT_GE(got, pr.first) << what;  // never earlier than possible
        ASSERT_LE(got, HORIZON) << what;
        if (got == pr.first) {
            ++non_monotone_first;
        } else if (pr.in_time[got]) {
            ++non_monotone_later;
        } else {
            ++non_monotone_late;
        }
        if (printed < 5) {
            ++printed;
            std::printf("not monotone (%s): first in time %ld, returned %ld (%s); in time at:", what.c_str(), pr.first,
                        got, pr.in_time[got] ? "in time" : "NOT in time");
            for (long t = 0; t <= std::min<long>(HORIZON, got + 5); ++t) {
                std::printf("%s", pr.in_time[t] ? "+" : ".");
            }
            std::printf("\n");
        }
        // Under a limit the answer is in time within the limit, or limit + 1.
        for (long limit : limits) {
            if (limit < 0) {
                continue;
            }
            const long l = player_ball_access_step(fri, p, limit);
            ASSERT_LE(l, limit + 1) << what << " limit " << limit;
            ASSERT_GE(l, std::min(pr.first, limit + 1)) << what << " limit " << limit;
        }
    }

    void report(const char* name) const
    {
        std::printf("%s: %d players checked, %d not monotone after the strict phase: %d answered with the first "
                    "step in time, %d with a later step in time, %d with a step not in time\n",
                    name, cases, non_monotone, non_monotone_first, non_monotone_later, non_monotone_late);
    }
};

}  // namespace

TEST(PlayerBallAccessStepBruteForce, RandomScenes)
{
    using namespace world_scene;
    std::mt19937 rng(777);
    std::uniform_real_distribution<double> x(-52.5, 52.5), y(-34, 34), unit(0, 1), dir(-180, 180);
    Tally tally;
    for (int scene = 0; scene < 1500; ++scene) {
        Snapshot* s = empty_scene(7, S_Time(5000 + scene, 0));
        const D2_Vector ball = xy(x(rng), y(rng));
        set_ball(*s, ball, D2_Vector(D2_Vector::Pole, 2.7 * unit(rng), Degree(dir(rng)).radian()));
        // Players near and far: half within 15 m of the ball.
        for (int i = 0; i < MAX_PLAYER; ++i) {
            const D2_Vector at = unit(rng) < 0.5 ? ball + D2_Vector(D2_Vector::Pole, 15 * unit(rng), Degree(dir(rng)).radian())
                                                 : xy(x(rng), y(rng));
            const double body = unit(rng) < 0.15 ? std::numeric_limits<double>::quiet_NaN() : dir(rng);
            s->opponent[i] = player_at(at, body, D2_Vector(D2_Vector::Pole, unit(rng), Degree(dir(rng)).radian()));
        }
        const Field_Recog_Interface fri(share(s));
        for (int n = 1; n <= MAX_PLAYER; ++n) {
            tally.check(fri, fri.opponent(n), "random scene " + std::to_string(scene) + " opponent " + std::to_string(n),
                        rng);
            if (HasFatalFailure()) {
                return;
            }
        }
    }
    tally.report("random scenes");
    EXPECT_EQ(tally.non_monotone_late, 0);
}

TEST(PlayerBallAccessStepBruteForce, RecordedScenes)
{
    using namespace fullstate_scenes;
    std::mt19937 rng(778);
    Tally tally;
    for (const std::string& session : {std::string("two_a_side.tsv"), std::string("three_a_side.tsv")}) {
        for (const Scene& scene : recorded_scenes(MIRL_TEST_DATA_DIR, session, "L1")) {
            if (scene.play_mode != Play_On_Mode || scene.cycle % 2 != 0) {
                continue;
            }
            const Field_Recog_Interface fri(snapshot_of(scene));
            for (int n = 1; n <= MAX_PLAYER; ++n) {
                for (const Player_Reference* p : {&fri.teammate(n), &fri.opponent(n)}) {
                    if (!p->coordinate().known()) {
                        continue;
                    }
                    tally.check(fri, *p,
                                session + " cycle " + std::to_string(scene.cycle) + (p->side() == Our_Side ? " l" : " r") +
                                    std::to_string(n),
                                rng);
                    if (HasFatalFailure()) {
                        return;
                    }
                }
            }
        }
    }
    ASSERT_GT(tally.cases, 500);
    tally.report("recorded scenes");
    EXPECT_EQ(tally.non_monotone_late, 0);
}
