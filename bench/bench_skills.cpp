// Per-call cost of the skills' small decisions (turn_actual, the neck functions) and of one
// refresh of the interception and reception caches on a busy recorded cycle: a full field of 22
// players with the ball rolling (tests/support/fullstate_scenes.h, busy_full_field).
#include <benchmark/benchmark.h>

#include "actions/skills/interception.h"
#include "actions/skills/neck.h"
#include "actions/skills/reception.h"
#include "actions/skills/turning.h"
#include "support/fullstate_scenes.h"
#include "world_model/field_recog_interface.h"

namespace {

const Field_Recog_Interface& busy_field()
{
    static const Field_Recog_Interface fri(fullstate_scenes::busy_full_field(MIRL_TEST_DATA_DIR));
    return fri;
}

void BM_TurnActual(benchmark::State& state)
{
    const Field_Recog_Interface& fri = busy_field();
    double a = -170.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(turn_actual(fri, Degree(a)).radian());
        a = a > 170.0 ? -170.0 : a + 7.0;
    }
}
BENCHMARK(BM_TurnActual);

void BM_NeckToDirection(benchmark::State& state)
{
    const Field_Recog_Interface& fri = busy_field();
    const Soccer_Command body = Soccer_Command().turn(Degree(30.0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(neck_to_direction(fri, body, Degree(45.0)).kind());
    }
}
BENCHMARK(BM_NeckToDirection);

void BM_NeckToBall(benchmark::State& state)
{
    const Field_Recog_Interface& fri = busy_field();
    const Soccer_Command body = Soccer_Command().dash(80.0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(neck_to_ball(fri, body).kind());
    }
}
BENCHMARK(BM_NeckToBall);

// The first-access query it asks is cached per cycle, as it is after the first call in a cycle.
void BM_NeckToBallAndAround(benchmark::State& state)
{
    const Field_Recog_Interface& fri = busy_field();
    const Soccer_Command body = Soccer_Command().dash(80.0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(neck_to_ball_and_around(fri, body).kind());
    }
    reset_look_around_counter();
}
BENCHMARK(BM_NeckToBallAndAround);

void BM_InterceptionCacheRefresh(benchmark::State& state)
{
    const Field_Recog_Interface& fri = busy_field();
    int step = 0;
    for (auto _ : state) {
        reset_interception_cache();
        step = get_ball_step(fri, -1.0, false);
        benchmark::DoNotOptimize(step);
    }
    state.counters["access_step"] = step;
}
BENCHMARK(BM_InterceptionCacheRefresh);

void BM_InterceptionCached(benchmark::State& state)
{
    const Field_Recog_Interface& fri = busy_field();
    reset_interception_cache();
    for (auto _ : state) {
        benchmark::DoNotOptimize(get_ball_step(fri, -1.0, false));
    }
}
BENCHMARK(BM_InterceptionCached);

void BM_ReceptionCacheRefresh(benchmark::State& state)
{
    const Field_Recog_Interface& fri = busy_field();
    bool ok = false;
    for (auto _ : state) {
        reset_reception_cache();
        ok = receivable(fri, 0.735, false, 50);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["receivable"] = ok ? 1 : 0;
}
BENCHMARK(BM_ReceptionCacheRefresh);

}  // namespace

BENCHMARK_MAIN();
