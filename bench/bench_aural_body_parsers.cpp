// Mean time per message of the hear, sense_body and fullstate parsers over every such message of
// the recorded sessions.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "soccer_basic_lib/aural_body_parsers.h"
#include "support/recorded_server_texts.h"

namespace {

// Loads the recorded messages for each prefix once and reuses them. Prefixes are compared by their
// text, and each new one appends a matching entry to `cache`, so index i of `prefixes` pairs with
// index i of `cache`.
const std::vector<Recorded_Server_Text>& texts(const char* prefix)
{
    static std::vector<std::vector<Recorded_Server_Text>> cache;
    static std::vector<std::string> prefixes;
    for (std::size_t i = 0; i < prefixes.size(); ++i) {
        if (prefixes[i] == prefix) {
            return cache[i];
        }
    }
    prefixes.emplace_back(prefix);
    cache.push_back(recorded_server_texts(MIRL_TEST_DATA_DIR, prefix));
    return cache.back();
}

// One iteration parses one message; the counter "msgs" gives messages per second.
template <typename Parse>
void run(benchmark::State& state, const char* prefix, Parse parse)
{
    const auto& all = texts(prefix);
    if (all.empty()) {
        state.SkipWithError("no recorded messages");
        return;
    }
    // The index wraps around, so the benchmark may run more iterations than there are recorded
    // messages and reuses them in order.
    std::size_t i = 0;
    std::size_t failed = 0;
    for (auto _ : state) {
        const Recorded_Server_Text& r = all[i];
        Sensor_Message m;
        // The parse result converts to 0 or 1, so `failed` counts the messages the parser refused.
        // Timing continues over those messages.
        failed += !parse(r, m);
        benchmark::DoNotOptimize(m);
        if (++i == all.size()) {
            i = 0;
        }
    }
    // With `kIsRate`, the iteration count is divided by the elapsed time, which gives messages per
    // second.
    state.counters["msgs"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["failed"] = static_cast<double>(failed);
    state.counters["recorded"] = static_cast<double>(all.size());
}

void BM_Parse_Hear(benchmark::State& state)
{
    run(state, "(hear ", [](const Recorded_Server_Text& r, Sensor_Message& m) {
        // Hear messages are parsed relative to the listener's side, which is taken from the
        // session tag.
        return parse_hear(r.text, recorded_side(r.tag), m);
    });
}

void BM_Parse_Sense_Body(benchmark::State& state)
{
    run(state, "(sense_body ", [](const Recorded_Server_Text& r, Sensor_Message& m) { return parse_sense_body(r.text, m); });
}

void BM_Parse_Fullstate(benchmark::State& state)
{
    run(state, "(fullstate ", [](const Recorded_Server_Text& r, Sensor_Message& m) {
        // The full state also needs the player's own number from the tag, in addition to the side.
        return parse_fullstate(r.text, recorded_side(r.tag), recorded_number(r.tag), m);
    });
}

}  // namespace

BENCHMARK(BM_Parse_Hear);
BENCHMARK(BM_Parse_Sense_Body);
BENCHMARK(BM_Parse_Fullstate);

BENCHMARK_MAIN();
