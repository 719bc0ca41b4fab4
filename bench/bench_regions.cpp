// Cost of the convex region that self-localization builds each cycle: 50 landmarks at random
// directions and distances around the true position, four half-planes each (200 in all).
#include <benchmark/benchmark.h>

#include <vector>

#include "generic_library/d2_composite_straight_line_divided_region.h"
#include "support/localization_half_planes.h"

namespace {

void BM_LocalizationPolygon(benchmark::State& state)
{
    const int landmarks = static_cast<int>(state.range(0));
    // Several scenes so that one lucky shape does not decide the figure.
    std::vector<std::vector<geometry_fixture::Landmark_Observation>> scenes;
    for (unsigned seed = 1; seed <= 16; ++seed) {
        const D2_Vector truth(D2_Vector::XY, -40.0 + 5.0 * seed, 25.0 - 3.0 * seed);
        scenes.push_back(geometry_fixture::make_observations(truth, landmarks, seed));
    }
    std::size_t scene = 0;
    std::size_t vertex_count = 0;
    for (auto _ : state) {
        D2_Composite_Straight_Line_Divided_Region region;
        for (const auto& o : scenes[scene]) {
            geometry_fixture::add_landmark(region, o);
        }
        benchmark::DoNotOptimize(region.has_region());
        D2_Vector c = region.center();
        benchmark::DoNotOptimize(c);
        vertex_count += region.vertices().size();
        scene = (scene + 1) % scenes.size();
    }
    state.counters["half_planes"] = 4.0 * landmarks;
    state.counters["vertices"] = static_cast<double>(vertex_count) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LocalizationPolygon)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

// The same 200 half-planes already built as lines: the clipping cost alone.
void BM_ClipPrebuiltHalfPlanes(benchmark::State& state)
{
    const D2_Vector truth(D2_Vector::XY, 12.0, -7.0);
    // Every landmark's four half-planes, taken from a polygon of that landmark alone (its first
    // three enclose a triangle, so all four are recorded).
    std::vector<D2_Straight_Line_Divided_Region> planes;
    for (const auto& o : geometry_fixture::make_observations(truth, 50, 77)) {
        D2_Composite_Straight_Line_Divided_Region one;
        geometry_fixture::add_landmark(one, o);
        for (const auto& h : one.constraints()) {
            planes.push_back(h);
        }
    }
    for (auto _ : state) {
        D2_Composite_Straight_Line_Divided_Region region;
        for (const auto& h : planes) {
            region.add_constructor(h);
        }
        benchmark::DoNotOptimize(region.has_region());
    }
    state.counters["half_planes"] = static_cast<double>(planes.size());
}
BENCHMARK(BM_ClipPrebuiltHalfPlanes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
