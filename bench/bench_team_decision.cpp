// Decision time of the team behaviour per cycle: every player of the recorded three-a-side session
// is replayed, and each cycle that its sight makes ready is timed from the world model update to
// the command of Act_Mirl_Mf (neck included); the same for the goalkeeper's Act_Mirl_Gk, which is
// to stay within the field players' budget. Reported as the median, 99th percentile and maximum
// over all those cycles (counters, microseconds).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "session_log/session_log.h"
#include "soccer_basic_lib/message_classifier.h"
#include "soccer_basic_lib/sserver_param.h"
#include "support/quantile.h"
#include "team/act_mirl_gk.h"
#include "team/act_mirl_mf.h"
#include "world_model/field_recog.h"
#include "world_model/field_recog_interface.h"

namespace {

struct Player_Recording {
    Init_Info init;
    std::vector<Sensor_Message> messages;
};

std::vector<Player_Recording> recordings()
{
    std::vector<Player_Recording> out;
    const Session_Log log = Session_Log::read_file(std::string(MIRL_TEST_DATA_DIR) + "/sessions/three_a_side.tsv");
    for (const std::string& tag : log.tags()) {
        const std::string team = tag[0] == 'L' ? "Probe" : "Other";
        Player_Recording r;
        for (const Session_Entry& e : log.of_player(tag)) {
            if (!e.from_server) {
                continue;
            }
            const std::string text = Session_Log::until_nul(e.text);
            char side = 0;
            int number = 0;
            if (std::sscanf(text.c_str(), "(init %c %d", &side, &number) == 2) {
                r.init.side = side == 'l' ? 1 : 2;
                r.init.player_number = number;
                r.init.play_mode = 1;
                continue;
            }
            Sensor_Message m;
            classify_message(text, r.init.side, team, r.init.player_number, m);
            if (m.kind != 0 && m.kind != Sensor_Message::Full_State_Message) {
                r.messages.push_back(m);
            }
        }
        if (r.init.player_number > 0) {
            out.push_back(r);
        }
    }
    return out;
}

// Times every ready cycle of every recorded player with the behaviour make(fri) builds.
template <class Make>
void decision_per_cycle(benchmark::State& state, Make make)
{
    static const std::vector<Player_Recording> players = recordings();
    const SServer_Param param;
    std::vector<double> micros;
    for (auto _ : state) {
        micros.clear();
        for (const Player_Recording& r : players) {
            Field_Recog world(param, r.init, false, false);
            Field_Recog_Interface fri(world);
            auto player = make(fri);
            for (const Sensor_Message& m : r.messages) {
                world.receive(m, Time_Value());
                if (m.kind != Sensor_Message::See_Message) {
                    continue;
                }
                const auto t0 = std::chrono::steady_clock::now();
                world.update();
                fri.refresh();
                const Soccer_Command c = player.command();
                world.note_command(c, Time_Value());
                const auto t1 = std::chrono::steady_clock::now();
                micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
                benchmark::DoNotOptimize(c.kind());
            }
        }
    }
    state.counters["cycles"] = static_cast<double>(micros.size());
    state.counters["median_us"] = quantile(micros, 0.5);
    state.counters["p99_us"] = quantile(micros, 0.99);
    state.counters["max_us"] = quantile(micros, 1.0);
}
void BM_Team_Decision_Per_Cycle(benchmark::State& state)
{
    decision_per_cycle(state, [](const Field_Recog_Interface& fri) { return Act_Mirl_Mf(fri, 1); });
}
BENCHMARK(BM_Team_Decision_Per_Cycle)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Goalkeeper_Decision_Per_Cycle(benchmark::State& state)
{
    decision_per_cycle(state, [](const Field_Recog_Interface& fri) { return Act_Mirl_Gk(fri); });
}
BENCHMARK(BM_Goalkeeper_Decision_Per_Cycle)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
