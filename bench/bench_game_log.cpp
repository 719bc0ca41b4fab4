// Time to read the real full match's game log (6000 cycles, about 24 MB of text): decompressing
// it, reading the text, and turning it into the match report. One iteration is the whole log.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "match_report/game_log.h"
#include "match_report/match_report.h"

namespace {

const std::string FULL_MATCH = std::string(MIRL_TEST_DATA_DIR) + "/game_logs/full-match-vs-strong-team.rcg.gz";

// Read once per process; on failure the error is printed and the text stays empty, so the byte
// counts below become zero.
const std::string& full_match_text()
{
    static const std::string text = [] {
        std::string t, error;
        if (!read_file_maybe_gzip(FULL_MATCH, t, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
        }
        return t;
    }();
    return text;
}

void BM_DecompressFullMatch(benchmark::State& state)
{
    for (auto _ : state) {
        std::string text, error;
        // The whole gzip read runs each iteration; passing its result and the text pointer to
        // DoNotOptimize keeps the work from being dropped.
        benchmark::DoNotOptimize(read_file_maybe_gzip(FULL_MATCH, text, error));
        benchmark::DoNotOptimize(text.data());
    }
    // Throughput is measured in decompressed bytes, not in the compressed file's size.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(full_match_text().size()));
}
BENCHMARK(BM_DecompressFullMatch)->Unit(benchmark::kMillisecond);

void BM_ReadFullMatchText(benchmark::State& state)
{
    const std::string& text = full_match_text();
    for (auto _ : state) {
        Game_Log log;
        std::string error;
        if (!read_game_log(text, log, error)) {
            // Once the run is marked as skipped, the loop must end, hence the break.
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(log.shows.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadFullMatchText)->Unit(benchmark::kMillisecond);

void BM_ReportOfFullMatch(benchmark::State& state)
{
    // The log is parsed once outside the loop, so only game_log_record and analyse_match are
    // timed.
    Game_Log log;
    std::string error;
    if (!read_game_log(full_match_text(), log, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        const Match_Report r = analyse_match(game_log_record(log));
        benchmark::DoNotOptimize(r.kicks.data());
    }
}
BENCHMARK(BM_ReportOfFullMatch)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
