// Time of one self-localization over a recorded see with many landmarks, every result requested:
// face and body, the self region and point, the ball and the players.
#include <benchmark/benchmark.h>

#include <string>

#include "support/localization_accuracy.h"

namespace {

using localization_accuracy::Recorded_See;

// The see of the three-a-side session with the most landmarks that have a distance.
const Recorded_See& busiest_see()
{
    static const std::vector<Recorded_See> sees =
        localization_accuracy::recorded_sees(std::string(MIRL_TEST_DATA_DIR) + "/sessions/three_a_side.tsv");
    static const Recorded_See* best = [] {
        const Recorded_See* b = &sees.front();
        std::size_t most = 0;
        for (const Recorded_See& r : sees) {
            std::size_t n = 0;
            for (const Seen_Landmark& l : r.see->landmarks) {
                n += l.identified && l.observation.has_distance ? 1 : 0;
            }
            if (n > most && !r.see->lines.empty() && !r.see->balls.empty() && !r.see->players.empty()) {
                most = n;
                b = &r;
            }
        }
        return b;
    }();
    return *best;
}

void BM_LocalizeRecordedSee(benchmark::State& state)
{
    const SServer_Param param;
    const Recorded_See& r = busiest_see();
    const Angle_Range neck = param.neck_angle_range(r.head_angle);
    for (auto _ : state) {
        Self_Localization loc(r.see, param, neck.min, neck.max);
        benchmark::DoNotOptimize(loc.self_coordinate().value);
        benchmark::DoNotOptimize(loc.body_direction().value);
        benchmark::DoNotOptimize(loc.ball().coordinate.value);
        benchmark::DoNotOptimize(loc.teammates().data());
        benchmark::DoNotOptimize(loc.unknown_players().size());
    }
    state.counters["landmarks"] = static_cast<double>(r.see->landmarks.size());
    state.counters["players"] = static_cast<double>(r.see->players.size());
}
BENCHMARK(BM_LocalizeRecordedSee);

}  // namespace

BENCHMARK_MAIN();
