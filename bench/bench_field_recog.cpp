// Time of one world model update in a busy cycle: from a three-a-side recording, the cycle whose
// sight (with distances) shows the most objects, updated after the previous cycle's sight, with a
// dash noted in between. Reported per update.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "session_log/session_log.h"
#include "soccer_basic_lib/message_classifier.h"
#include "soccer_basic_lib/sserver_param.h"
#include "world_model/field_recog.h"

namespace {

// Holds what the timed update needs: the player's init data, the two message pairs and the object
// count of the busy see. The count starts at zero, so any qualifying see with at least one object
// replaces it; an empty cycle afterwards means no see qualified.
struct Busy_Cycle {
    Init_Info init;
    std::vector<Sensor_Message> before;  // the previous cycle's sense_body and see
    std::vector<Sensor_Message> cycle;   // the busy cycle's sense_body and see
    std::size_t objects = 0;
};

std::size_t objects_of(const See_Info& s) { return s.balls.size() + s.players.size() + s.landmarks.size(); }

// Walks every player's server messages in recorded order and keeps the best cycle found over all
// players.
Busy_Cycle find_busy_cycle()
{
    Busy_Cycle best;
    const Session_Log log = Session_Log::read_file(std::string(MIRL_TEST_DATA_DIR) + "/sessions/three_a_side.tsv");
    for (const std::string& tag : log.tags()) {
        // The team name goes with the side and number into classify_message for each later message
        // of this player.
        const std::string team = tag[0] == 'L' ? "Probe" : "Other";
        Init_Info init;
        Sensor_Message body;
        std::vector<Sensor_Message> previous;
        for (const Session_Entry& e : log.of_player(tag)) {
            if (!e.from_server) {
                continue;
            }
            const std::string text = Session_Log::until_nul(e.text);
            char side = 0;
            int number = 0;
            // An init line sets side (l gives 1, anything else 2), the number and play mode 2 for
            // classifying the messages that follow; it is not itself classified, hence the
            // continue.
            if (std::sscanf(text.c_str(), "(init %c %d", &side, &number) == 2) {
                init.side = side == 'l' ? 1 : 2;
                init.player_number = number;
                init.play_mode = 2;
                continue;
            }
            Sensor_Message m;
            classify_message(text, init.side, team, init.player_number, m);
            if (m.kind == Sensor_Message::Sense_Body_Message) {
                body = m;
            } else if (m.kind == Sensor_Message::See_Message && body.kind != 0 && body.time == m.time) {
                // Whether the see has distances is judged by its first landmark alone.
                const bool with_distances = !m.see->landmarks.empty() && m.see->landmarks.front().observation.has_distance;
                std::vector<Sensor_Message> current{body, m};
                // The previous pair must be exactly one cycle earlier, and the test is strictly
                // greater, so of equal counts the earliest found wins.
                if (with_distances && !previous.empty() && previous.back().time + 1 == m.time &&
                    objects_of(*m.see) > best.objects) {
                    best = Busy_Cycle{init, previous, current, objects_of(*m.see)};
                }
                // A see without distances clears the previous pair, so the next cycle cannot
                // qualify unless its own predecessor had distances.
                previous = with_distances ? current : std::vector<Sensor_Message>();
            }
        }
    }
    return best;
}

void BM_Field_Recog_Update_Busy_Cycle(benchmark::State& state)
{
    // Static, so the recording is scanned once however many times the benchmark runs.
    static const Busy_Cycle busy = find_busy_cycle();
    if (busy.cycle.empty()) {
        state.SkipWithError("no busy cycle in the recording");
        return;
    }
    const SServer_Param param;
    for (auto _ : state) {
        // Building the world, feeding the previous cycle, its update, the dash note and the busy
        // cycle's messages are all untimed; only the second update below is measured.
        state.PauseTiming();
        Field_Recog world(param, busy.init, false, false);
        for (const Sensor_Message& m : busy.before) {
            world.receive(m, Time_Value());
        }
        world.update();
        world.note_command(Soccer_Command().dash(80.0), Time_Value());
        for (const Sensor_Message& m : busy.cycle) {
            world.receive(m, Time_Value());
        }
        state.ResumeTiming();
        world.update();
        benchmark::DoNotOptimize(world.snapshot().get());
    }
    state.counters["objects_seen"] = static_cast<double>(busy.objects);
}
BENCHMARK(BM_Field_Recog_Update_Busy_Cycle)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
