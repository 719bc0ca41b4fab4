// The player with a debug server: one belief record per decision cycle reaches the debug server's
// port on 127.0.0.1, and every record reads back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "debug_view/client_debug_view.h"
#include "practice_server/practice_server.h"
#include "support/child_process.h"
#include "support/short_session.h"
#include "support/udp_peer.h"

namespace {

using namespace std::chrono_literals;

TEST(PlayerWithDebugServer, OneReadableRecordPerCycle)
{
    constexpr int cycles = 6;
    Practice_Server server(short_session(cycles));
    server.start();
    Udp_Peer debug_server;
    Child_Process p(program_path("mirl_player"), {"-p", std::to_string(server.port()), "-t", "Probe", "-d", "-H",
                                                  "127.0.0.1", "-P", std::to_string(debug_server.port())});

    std::vector<std::string> records;
    // Bounded: records come every cycle; two quiet seconds after the first one mean the game is
    // over (the player gives up about five seconds after the last cycle).
    int quiet = 0;
    for (int i = 0; i < 40 && quiet < 4; ++i) {
        const auto r = debug_server.receive(500);
        if (r) {
            records.push_back(*r);
            quiet = 0;
        } else if (!records.empty()) {
            ++quiet;
        }
    }
    ASSERT_TRUE(p.wait(20000));
    server.wait_finished(5000ms);
    EXPECT_EQ(p.exit_status(), 0);

    // Every decided cycle's record, in cycle order, each naming the agent and reading back.
    std::vector<int> times;
    for (const std::string& text : records) {
        Client_Debug_View view;
        ASSERT_TRUE(view.parse(text)) << text;
        EXPECT_EQ(view.snapshot()->game_state.game_info.self_player_number, 1) << text;
        EXPECT_EQ(view.snapshot()->game_state.game_info.side, 1) << text;
        times.push_back(view.snapshot()->game_state.time.cycle);
    }
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        EXPECT_EQ(std::count(times.begin(), times.end(), cycle), 1) << "cycle " << cycle;
    }
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
}

}  // namespace
