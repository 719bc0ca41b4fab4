// Time of ball_access_steps (limit -1, accuracy -50, all four outputs) as the midfielder asks it each
// cycle, on a full field: a recorded play-on cycle of the three-a-side session, with its six players
// and the ball as they were, and the 16 missing places filled with where the same players stood at
// later cycles. Cold: every call sees a new snapshot time (references, ball memo and caches all
// invalid); cached: the second and later calls of one cycle.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/fullstate_scenes.h"
#include "world_model/field_recog_interface.h"
#include "world_model/world_scene.h"

namespace {

using namespace fullstate_scenes;

// The first play-on cycle after 100 with a ball rolling at 1 m/cycle or faster.
struct Full_Field {
    ref_count_ptr<const Snapshot> a;  // two copies with different times
    ref_count_ptr<const Snapshot> b;
};

const Full_Field& full_field()
{
    static const Full_Field field = [] {
        const ref_count_ptr<const Snapshot> s = busy_full_field(MIRL_TEST_DATA_DIR);
        Snapshot* other = new Snapshot(*s);
        other->game_state.time.count += 1;
        return Full_Field{s, ref_count_ptr<const Snapshot>(other)};
    }();
    return field;
}

void BM_BallAccessSteps_Cold(benchmark::State& state)
{
    world_scene::Swappable_World world(nullptr);
    world.current = full_field().a;
    const Field_Recog_Interface fri(world);
    bool flip = false;
    long self = 0, mates = 0, opps = 0, unknown = 0;
    for (auto _ : state) {
        world.current = flip ? full_field().a : full_field().b;
        flip = !flip;
        fri.ball_access_steps(&self, &mates, &opps, &unknown, -1, -50);
        benchmark::DoNotOptimize(self + mates + opps + unknown);
    }
    state.counters["self"] = static_cast<double>(self);
    state.counters["teammate"] = static_cast<double>(mates);
    state.counters["opponent"] = static_cast<double>(opps);
}
BENCHMARK(BM_BallAccessSteps_Cold);

void BM_BallAccessSteps_Cached(benchmark::State& state)
{
    const Field_Recog_Interface fri(full_field().a);
    long self = 0, mates = 0, opps = 0, unknown = 0;
    fri.ball_access_steps(&self, &mates, &opps, &unknown, -1, -50);
    for (auto _ : state) {
        fri.ball_access_steps(&self, &mates, &opps, &unknown, -1, -50);
        benchmark::DoNotOptimize(self + mates + opps + unknown);
    }
}
BENCHMARK(BM_BallAccessSteps_Cached);

// One player's access step, every player of the full field in turn (ball memo warm).
void BM_PlayerBallAccessStep(benchmark::State& state)
{
    const Field_Recog_Interface fri(full_field().a);
    int n = 0;
    for (auto _ : state) {
        const Player_Reference& p = n < MAX_PLAYER ? fri.teammate(n + 1) : fri.opponent(n - MAX_PLAYER + 1);
        benchmark::DoNotOptimize(player_ball_access_step(fri, p, -1));
        n = (n + 1) % (2 * MAX_PLAYER);
    }
}
BENCHMARK(BM_PlayerBallAccessStep);

}  // namespace

BENCHMARK_MAIN();
