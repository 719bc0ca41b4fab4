// The real mirl_player executable against the stand-in server on 127.0.0.1: command line, registration,
// the end of a run (silence, signal), and what it reports of the messages it gets.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/short_session.h"
#include "practice_server/practice_server.h"
#include "support/udp_peer.h"

namespace {

using namespace std::chrono_literals;

std::vector<std::string> sent_texts(const Practice_Server& server)
{
    std::vector<std::string> texts;
    for (const auto& e : server.received()) {
        texts.push_back(e.text);
    }
    return texts;
}

bool contains(const std::string& haystack, const std::string& needle)
{
    return haystack.find(needle) != std::string::npos;
}

TEST(PlayerExecutable, HelpPrintsUsageAndSendsNothing)
{
    Practice_Server_Config config;
    config.registration_timeout_ms = 1000;
    Practice_Server server(config);
    server.start();
    Child_Process p(program_path("mirl_player"), {"-p", std::to_string(server.port()), "--help"});
    ASSERT_TRUE(p.wait(5000));
    EXPECT_EQ(p.exit_status(), 0);
    EXPECT_EQ(p.err().rfind("Usage: " + program_path("mirl_player") + " [option ...]\nPossible options are:\n", 0), 0u);
    EXPECT_EQ(p.out(), "");
    server.wait_finished(3000ms);
    EXPECT_TRUE(server.received().empty());
}

TEST(PlayerExecutable, BadCommandLineExitsWithOne)
{
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--no-such-option"}, {"-p"}, {"-v", "8."}, {"-p", "port"}}) {
        Child_Process p(program_path("mirl_player"), args);
        ASSERT_TRUE(p.wait(5000));
        EXPECT_EQ(p.exit_status(), 1) << args.front();
        EXPECT_TRUE(contains(p.err(), "Possible options are:")) << args.front();
    }
}

TEST(PlayerExecutable, NobodyAnswersTheRegistration)
{
    Udp_Peer silent;  // a port where datagrams arrive but nothing answers
    Child_Process p(program_path("mirl_player"), {"-p", std::to_string(silent.port())});
    ASSERT_TRUE(p.wait(20000));
    EXPECT_EQ(p.exit_status(), 0);
    EXPECT_EQ(p.err(), "not registered. (Retrying)\nnot registered.\ninit failed.\n");
    EXPECT_EQ(p.out(), "");
    // Two attempts of 5 s each and the 1 s pause between them, plus the stagger.
    EXPECT_GT(p.elapsed_ms(), 10500);
    EXPECT_LT(p.elapsed_ms(), 14000);
    // Both attempts sent the init text; the bye after the failure goes to the same place.
    EXPECT_EQ(silent.receive(100).value_or(""), "(init Mirl01 (version 7.08))\n");
    EXPECT_EQ(silent.receive(100).value_or(""), "(init Mirl01 (version 7.08))\n");
}

TEST(PlayerExecutable, RegistersThenStopsWhenTheServerFallsSilent)
{
    Practice_Server_Config config = short_session(5);
    config.add_event(2, 40, "(strange 2 text)");
    config.add_event(3, 40, "(error unknown_command)");
    Practice_Server server(config);
    server.start();
    Child_Process p(program_path("mirl_player"), {"-p", std::to_string(server.port()), "-t", "Probe", "-g"});

    // Another local socket keeps writing to the player, through the game and the server's silence:
    // it is not the server, so it is neither read as a message nor keeps the player from noticing
    // that the server fell silent.
    std::atomic<bool> done{false};
    std::thread intruder_thread([&server, &done] {
        Udp_Peer intruder;
        for (int i = 0; i < 60 && !done.load(); ++i) {
            if (server.player_port() != 0) {
                intruder.send_to_port(std::string("(intruder 3 text)") + '\0', server.player_port());
            }
            std::this_thread::sleep_for(200ms);
        }
    });
    const bool ended = p.wait(20000);
    done.store(true);
    intruder_thread.join();
    ASSERT_TRUE(ended);
    server.wait_finished(5000ms);
    EXPECT_EQ(p.exit_status(), 0);
    EXPECT_EQ(p.out(), "No Server Response\n");
    EXPECT_TRUE(contains(p.err(), "Unknown format: [(strange 2 text)]\n")) << p.err();
    EXPECT_FALSE(contains(p.err(), "unknown_command")) << p.err();
    EXPECT_FALSE(contains(p.err(), "intruder")) << p.err();

    const auto texts = sent_texts(server);
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts.front(), "(init Probe (version 7.08) (goalie))\n");
    // The first view mode goes to the port the reply came from, and so does the bye.
    EXPECT_EQ(texts[1], "(change_view narrow high)\n");
    EXPECT_EQ(texts.back(), "(bye)\n");
    EXPECT_EQ(server.late_on_listening_port(), 0);
}

// -D an odd number of times: the traces of every datagram and one "thinking time = " line per
// decision on standard output; an even number: only the end-of-run reason.
TEST(PlayerExecutable, DebugTracesFollowTheNumberOfDebugSwitches)
{
    const struct {
        std::vector<std::string> switches;
        bool on;
    } cases[] = {{{"-D"}, true}, {{"-D", "--debug"}, false}};
    for (const auto& c : cases) {
        Practice_Server server(short_session(3));  // a see 30 ms after each sense_body
        server.start();
        std::vector<std::string> args{"-p", std::to_string(server.port()), "-g"};
        args.insert(args.end(), c.switches.begin(), c.switches.end());
        Child_Process p(program_path("mirl_player"), args);
        ASSERT_TRUE(p.wait(20000));
        server.wait_finished(5000ms);
        EXPECT_EQ(p.exit_status(), 0);
        const std::string out = p.out();
        if (!c.on) {
            EXPECT_EQ(out, "No Server Response\n");
            continue;
        }
        EXPECT_TRUE(contains(out, "send[(init Mirl01 (version 7.08) (goalie))\n]\n")) << out;
        EXPECT_TRUE(contains(out, "recv[(init l 1 before_kick_off)]\n")) << out;
        EXPECT_TRUE(contains(out, "send[(change_view narrow high)\n]\n")) << out;
        // One decision per cycle, taken after the sense_body: at most the whole 100 ms left.
        std::vector<int> thinking;
        for (std::size_t at = out.find("thinking time = "); at != std::string::npos;
             at = out.find("thinking time = ", at + 1)) {
            thinking.push_back(std::stoi(out.substr(at + 16)));
        }
        EXPECT_EQ(thinking.size(), 3u) << out;
        for (int t : thinking) {
            EXPECT_LE(t, 100);
        }
        // The reason ends the loop; the bye of the environment's destruction comes after it.
        EXPECT_TRUE(contains(out, "No Server Response\nsend[(bye)\n]\n")) << out;
    }
}

TEST(PlayerExecutable, InterruptSaysByeAndExitsNormally)
{
    // Body messages only: no see, so no view-mode decision sends anything either.
    Practice_Server_Config config;
    config.add_sense_body(1, 100);
    config.max_cycles = 101;
    Practice_Server server(config);
    server.start();
    Child_Process p(program_path("mirl_player"), {"-p", std::to_string(server.port()), "-v", "8.5", "-c"});
    for (int i = 0; i < 300 && !server.registered(); ++i) {
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(server.registered());
    std::this_thread::sleep_for(400ms);
    p.signal(SIGINT);
    ASSERT_TRUE(p.wait(5000));
    EXPECT_EQ(p.exit_status(), 0);
    server.wait_finished(3000ms);
    const auto texts = sent_texts(server);
    ASSERT_EQ(texts.size(), 2u);  // -c: no view-mode command after the registration
    EXPECT_EQ(texts.front(), "(init Mirl01 (version 8.05))\n");
    EXPECT_EQ(texts.back(), "(bye)\n");
    EXPECT_EQ(server.late_on_listening_port(), 0);  // the signal's bye went to the reply's port
}

}  // namespace
