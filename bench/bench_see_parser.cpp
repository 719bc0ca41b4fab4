// Time to parse a visual message: every recorded see of a three-a-side session, each with its own
// player's team name and side. Reported per see (the mean over the whole set).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "session_log/session_log.h"
#include "soccer_basic_lib/s_expression.h"
#include "soccer_basic_lib/see_parser.h"

namespace {

// Side is 1 for left and 2 for right; 0 stays for a see recorded before its player's init.
struct Recorded_See {
    std::string text;
    std::string team;
    int side = 0;
};

const std::vector<Recorded_See>& recorded_sees()
{
    // Built once on first use, in order of tag and then of each player's entries.
    static const std::vector<Recorded_See> sees = [] {
        std::vector<Recorded_See> out;
        const Session_Log log = Session_Log::read_file(std::string(MIRL_TEST_DATA_DIR) + "/sessions/three_a_side.tsv");
        for (const std::string& tag : log.tags()) {
            const std::string team = tag[0] == 'L' ? "Probe" : "Other";
            int side = 0;
            for (const Session_Entry& e : log.of_player(tag)) {
                if (!e.from_server) {
                    continue;
                }
                const std::string text = Session_Log::until_nul(e.text);
                // rfind at position 0 is a prefix test; an init starting "(init l " gives side 1,
                // any other init side 2.
                if (text.rfind("(init ", 0) == 0) {
                    // The side then applies to every later see of that player until another init.
                    side = text.compare(0, 8, "(init l ") == 0 ? 1 : 2;
                } else if (text.rfind("(see ", 0) == 0) {
                    out.push_back({text, team, side});
                }
            }
        }
        return out;
    }();
    return sees;
}

void BM_ParseSee(benchmark::State& state)
{
    const auto& sees = recorded_sees();
    if (sees.empty()) {
        state.SkipWithError("no recorded sees");
        return;
    }
    std::size_t i = 0;
    std::size_t bytes = 0;
    // Steps through the set and wraps to the start, so a long run weighs every see equally; bytes
    // add up the texts actually parsed.
    for (auto _ : state) {
        const Recorded_See& s = sees[i];
        Sensor_Message m;
        const bool ok = parse_see(s.text, s.side, s.team, m);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(m.see.get());
        bytes += s.text.size();
        if (++i == sees.size()) {
            i = 0;
        }
    }
    // One see per iteration, so items per second read as sees per second.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.counters["sees_in_set"] = static_cast<double>(sees.size());
}
BENCHMARK(BM_ParseSee);

// For comparison: the general reader on the same texts (a node per item).
void BM_SExpressionReaderOnSee(benchmark::State& state)
{
    const auto& sees = recorded_sees();
    std::size_t i = 0;
    for (auto _ : state) {
        // A fresh reader per see, so its construction is timed along with the feed.
        S_Expression_Reader r;
        r.feed(sees[i].text);
        benchmark::DoNotOptimize(r.failed());
        if (++i == sees.size()) {
            i = 0;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_SExpressionReaderOnSee);

}  // namespace

BENCHMARK_MAIN();
