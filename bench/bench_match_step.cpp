// Cost of one cycle of the practice field with 22 players: every player's command, the step
// (physics and referee), and the sensor texts of the cycle (22 sense_body, 22 fullstate and a see
// for every player, as if every see were due at once), without sockets.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "practice_server/field_match.h"
#include "practice_server/match_sensors.h"

namespace {

// Kick-off wait zero and cycle and half-time limits of a billion keep the match in play on for the
// whole run, never reaching half time or the end.
Field_Match full_field()
{
    Field_Match_Config config;
    config.kick_off_wait = 0;
    config.cycles = 1000000000;
    config.half_time = 1000000000;
    config.scene.given = true;
    config.scene.mode = {Mode_Kind::Play_On, Field_Side::Left};
    Field_Match match(config);
    for (int i = 0; i < FIELD_PLAYERS; ++i) {
        // The first FIELD_TEAM_SIZE registrations join the left team, the rest the right.
        const bool left = i < FIELD_TEAM_SIZE;
        match.register_player(left ? "(init Left (version 7.08))" : "(init Right (version 7.08))");
    }
    // One step runs before the players are placed, so the placement below is what the timed steps
    // start from.
    match.step();
    // Fixed seed 5 gives the same layout every run; the width draw from 0 to 2.99 truncates to 0,
    // 1 or 2 with near equal chance.
    Field_Random place(5);
    for (Field_Player& p : match.state().players) {
        p.pos = {place.uniform(-50, 50), place.uniform(-32, 32)};
        p.body = place.uniform(-180, 180);
        p.width = static_cast<View_Width_Kind>(place.uniform(0, 2.99));
    }
    match.state().ball.pos = {1.0, 2.0};
    return match;
}

// Player i in cycle c sends COMMANDS[(i + c) % 4]; player 2 in cycle 3 gets index 1, the turn with
// turn_neck, so each player rotates through all four.
const char* const COMMANDS[] = {"(dash 80)", "(turn 30)(turn_neck 10)", "(dash 60 45)", "(kick 50 10)"};

void BM_MatchStepOnly(benchmark::State& state)
{
    Field_Match match = full_field();
    int cycle = 0;
    for (auto _ : state) {
        for (int i = 0; i < FIELD_PLAYERS; ++i) {
            benchmark::DoNotOptimize(match.receive(i, COMMANDS[(i + cycle) % 4]));
        }
        benchmark::DoNotOptimize(match.step());
        ++cycle;
    }
}
BENCHMARK(BM_MatchStepOnly)->Unit(benchmark::kMicrosecond);

void BM_MatchStepWithEverySee(benchmark::State& state)
{
    Field_Match match = full_field();
    int cycle = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (int i = 0; i < FIELD_PLAYERS; ++i) {
            benchmark::DoNotOptimize(match.receive(i, COMMANDS[(i + cycle) % 4]));
        }
        benchmark::DoNotOptimize(match.step());
        const Field_State& s = match.state();
        // Texts are built from the state after the step; their sizes are summed over the run and
        // divided by the iteration count below to give bytes per cycle.
        for (const Field_Player& p : s.players) {
            bytes += Field_Sensors::sense_body(s, p).size();
            bytes += Field_Sensors::fullstate(s, p).size();
            bytes += Field_Sensors::see(s, p, match.sensor_random()).size();
        }
        ++cycle;
    }
    state.counters["bytes_per_cycle"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MatchStepWithEverySee)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
