// The player executable running the team behaviour against the stand-in server: one body command
// for every cycle in which the player had the cycle's sense_body and see, sent right after that
// decision with at most a neck turn and a view change, the move to its base position before
// kick-off, and nothing else but the registration, view modes and the farewell.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "practice_server/practice_server.h"
#include "support/child_process.h"

namespace {

using namespace std::chrono_literals;

const std::string Session_File = std::string(MIRL_TEST_DATA_DIR) + "/sessions/two_a_side.tsv";

bool starts_with(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

bool is_body_command(const std::string& text)
{
    for (const char* word : {"(move ", "(dash ", "(turn ", "(kick ", "(catch "}) {
        if (starts_with(text, word)) {
            return true;
        }
    }
    return false;
}

// The numbers of a command text: "(move -13.000 0.000)\n" gives {-13, 0}.
std::vector<double> arguments(const std::string& text)
{
    std::istringstream in(text.substr(text.find(' ') + 1));
    std::vector<double> values;
    double v = 0.0;
    while (in >> v) {
        values.push_back(v);
    }
    return values;
}

// What the player's debug trace says, in its order.
struct Trace_Event {
    enum Kind { Received, Sent, Decision } kind;
    std::string text;  // the datagram (without the trace brackets)
};

std::vector<Trace_Event> read_trace(const std::string& out)
{
    std::vector<Trace_Event> events;
    std::size_t at = 0;
    while (at < out.size()) {
        const std::size_t recv = out.find("recv[", at);
        const std::size_t send = out.find("send[", at);
        const std::size_t think = out.find("thinking time = ", at);
        const std::size_t first = std::min({recv, send, think});
        if (first == std::string::npos) {
            break;
        }
        if (first == think) {
            events.push_back({Trace_Event::Decision, ""});
            at = first + 1;
            continue;
        }
        const std::size_t end = out.find(']', first);
        if (end == std::string::npos) {
            break;
        }
        events.push_back({first == recv ? Trace_Event::Received : Trace_Event::Sent, out.substr(first + 5, end - first - 5)});
        at = end + 1;
    }
    return events;
}

// The cycle number a sensor text names: "(see 12 ...)" gives 12; -1 for other texts.
int sensor_cycle(const std::string& text, const std::string& head)
{
    if (!starts_with(text, head)) {
        return -1;
    }
    return std::atoi(text.c_str() + head.size());
}

TEST(PlayerBehaviour, OneBodyCommandPerReadyCycleOverARecordedSession)
{
    Practice_Server_Config config;
    std::string error;
    ASSERT_TRUE(config.load_replay(Session_File, "L2", error)) << error;
    config.max_cycles = 70;  // before kick-off, the kick-off and some play
    config.silent_after = true;
    config.silent_ms = 7000;
    Practice_Server server(config);
    ASSERT_TRUE(server.ok()) << server.error();
    server.start();
    Child_Process p(program_path("mirl_player"), {"-p", std::to_string(server.port()), "-t", "Probe", "-D"});
    ASSERT_TRUE(p.wait(60000));
    server.wait_finished(10000ms);
    EXPECT_EQ(p.exit_status(), 0);
    EXPECT_EQ(p.err().find("empty queue popped!!"), std::string::npos) << p.err();

    // Walk the trace: a decision must follow a sense_body and a see of one cycle received since the
    // previous decision; after it exactly one body command goes out before anything is received.
    const std::vector<Trace_Event> trace = read_trace(p.out());
    int sense_body = -1, see = -1;
    bool kicked_off = false;
    int decisions = 0, moves = 0, turns = 0;
    std::vector<std::string> unexpected;
    for (std::size_t i = 0; i < trace.size(); ++i) {
        const Trace_Event& e = trace[i];
        if (e.kind == Trace_Event::Received) {
            if (sensor_cycle(e.text, "(sense_body ") >= 0) {
                sense_body = sensor_cycle(e.text, "(sense_body ");
            } else if (sensor_cycle(e.text, "(see ") >= 0) {
                see = sensor_cycle(e.text, "(see ");
            }
            kicked_off = kicked_off || e.text.find("referee kick_off_l") != std::string::npos;
            continue;
        }
        if (e.kind == Trace_Event::Sent) {
            // Outside the decision step only registration, view modes, a neck turn sent on its own
            // and the farewell go out.
            if (!starts_with(e.text, "(init ") && !starts_with(e.text, "(change_view ") &&
                !starts_with(e.text, "(turn_neck ") && e.text != "(bye)\n") {
                unexpected.push_back(e.text);
            }
            continue;
        }
        ++decisions;
        EXPECT_GE(sense_body, 0) << "decision " << decisions;
        EXPECT_EQ(sense_body, see) << "decision " << decisions;
        sense_body = see = -1;
        std::vector<std::string> body;
        std::size_t j = i + 1;
        // (The farewell may follow the last decision directly when the replay ends with a ready cycle.)
        for (; j < trace.size() && trace[j].kind == Trace_Event::Sent && trace[j].text != "(bye)\n"; ++j) {
            if (is_body_command(trace[j].text)) {
                body.push_back(trace[j].text);
            } else if (!starts_with(trace[j].text, "(turn_neck ") && !starts_with(trace[j].text, "(change_view ")) {
                unexpected.push_back(trace[j].text);
            }
        }
        i = j - 1;
        ASSERT_EQ(body.size(), 1u) << "decision " << decisions;
        const std::vector<double> args = arguments(body.front());
        // Before kick-off: to the base position of the default role "MF", or a 30° look-around turn
        // once believed there; the first decision has no belief yet and moves. After kick-off: the
        // team behaviour's own choice, one body command.
        if (!kicked_off && (decisions == 1 || starts_with(body.front(), "(move "))) {
            ++moves;
            EXPECT_TRUE(starts_with(body.front(), "(move ")) << body.front();
            ASSERT_EQ(args.size(), 2u) << body.front();
            EXPECT_DOUBLE_EQ(args[0], -13.0);
            EXPECT_DOUBLE_EQ(args[1], 0.0);
        } else if (!kicked_off) {
            EXPECT_TRUE(starts_with(body.front(), "(turn ")) << body.front();
            ASSERT_EQ(args.size(), 1u) << body.front();
            EXPECT_NEAR(args[0], 30.0, 1e-9);
        } else {
            ++turns;
        }
    }
    EXPECT_TRUE(unexpected.empty()) << unexpected.front();
    EXPECT_GT(moves, 0);
    EXPECT_GT(turns, 0);
    // The replay's silence ends the run: no decision after it, and the farewell last.
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back().text, "(bye)\n");
    EXPECT_NE(p.out().find("No Server Response\n"), std::string::npos);

    // The server got the same: one body command per decision, and nothing else unexpected.
    int body_at_server = 0;
    const auto received = server.received();
    ASSERT_GE(received.size(), 3u);
    EXPECT_EQ(received.front().text, "(init Probe (version 7.08))\n");
    EXPECT_EQ(received[1].text, "(change_view narrow high)\n");
    EXPECT_EQ(received.back().text, "(bye)\n");
    for (const auto& r : received) {
        body_at_server += is_body_command(r.text) ? 1 : 0;
    }
    EXPECT_EQ(body_at_server, decisions);
    std::cout << "decisions " << decisions << " (moves " << moves << ", decisions in play " << turns << ") over "
              << config.max_cycles << " replayed cycles\n";
}

// The cycle in which the referee ends the game is not decided on: the loop ends with "Game is
// Over", and no body command follows the referee's word.
TEST(PlayerBehaviour, NoDecisionOnceTheGameIsOver)
{
    Practice_Server_Config config;
    config.add_sense_body(1, 4);
    config.add_see(1, 4, 30);
    config.add_referee(1, "play_on");
    config.add_event(3, 10, "(hear 3 referee time_over)");
    config.max_cycles = 5;
    Practice_Server server(config);
    server.start();
    Child_Process p(program_path("mirl_player"), {"-p", std::to_string(server.port()), "-D"});
    ASSERT_TRUE(p.wait(20000));
    server.wait_finished(5000ms);
    EXPECT_EQ(p.exit_status(), 0);
    EXPECT_NE(p.out().find("Game is Over\n"), std::string::npos);

    int before = 0, after = 0;
    bool over = false;
    for (const Trace_Event& e : read_trace(p.out())) {
        if (e.kind == Trace_Event::Received && e.text == "(hear 3 referee time_over)") {
            over = true;
        } else if (e.kind == Trace_Event::Sent && is_body_command(e.text)) {
            EXPECT_TRUE(starts_with(e.text, "(turn ")) << e.text;
            ++(over ? after : before);
        }
    }
    EXPECT_TRUE(over);
    EXPECT_GT(before, 0);  // cycles 1 and 2, unless the view mode made the player skip one
    EXPECT_EQ(after, 0);
}

}  // namespace
