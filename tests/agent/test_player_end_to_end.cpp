// The real mirl_player executable against the stand-in server on 127.0.0.1: command line, registration,
// the end of a run (silence, signal), and what it reports of the messages it gets.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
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
             {"--no-such-option"}, {"-p"}, {"-v", "8."}, {"-p", "port"}, {"-v", "8"}, {"-v", "3"}}) {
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

// The referee sends a player off with a red card or a second yellow one: the player says why on
// standard error, says "(bye)" and ends normally. Cards for others (an opponent with the same
// number, a first yellow) change nothing: the player plays on until the server falls silent.
TEST(PlayerExecutable, SentOffPlayerSaysWhyAndLeaves)
{
    struct Case {
        const char* what;
        std::vector<std::string> cards;  // referee words heard at cycle 3 (the player is l 1)
        std::string err_line;            // empty: not sent off
        std::string out;
    };
    const std::vector<Case> cases{
        {"red card", {"red_card_l_1"}, "Sent off: red card\n", ""},
        {"second yellow card", {"yellow_card_l_1", "yellow_card_l_1"}, "Sent off: second yellow card\n", ""},
        {"others' cards", {"red_card_r_1", "yellow_card_l_1", "red_card_l_2"}, "", "No Server Response\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Practice_Server_Config config = short_session(6, 3000);
        for (const std::string& card : c.cards) {
            config.add_event(3, 10, "(hear 3 referee " + card + ")");
        }
        Practice_Server server(config);
        server.start();
        Child_Process p(program_path("mirl_player"), {"-p", std::to_string(server.port()), "-t", "Probe"});
        ASSERT_TRUE(p.wait(20000));
        server.wait_finished(5000ms);
        EXPECT_EQ(p.exit_status(), 0);
        EXPECT_EQ(p.out(), c.out);
        EXPECT_FALSE(contains(p.err(), "Unknown format")) << p.err();
        if (c.err_line.empty()) {
            EXPECT_FALSE(contains(p.err(), "Sent off")) << p.err();
            continue;
        }
        EXPECT_TRUE(contains(p.err(), c.err_line)) << p.err();
        // It leaves while the server still listens: the bye is the last thing it sent.
        const auto texts = sent_texts(server);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back(), "(bye)\n");
    }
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

// A signal ends the player at once: in well under the 1 s pause and the 5 s wait it cuts short.
// Usually within 100 ms; the sanitizer build in a loaded parallel run took 130 ms once, so the
// bound leaves room for that and still tells "at once" from either wait.
constexpr double prompt_exit_ms = 400.0;

// How long the player takes to end after a signal, measured from the moment it was sent.
double ms_to_exit_after(Child_Process& p, int sig)
{
    const auto sent = std::chrono::steady_clock::now();
    p.signal(sig);
    if (!p.wait(5000)) {
        return 1e9;
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count();
}

// SIGHUP, SIGINT and SIGQUIT during the game: "(bye)" to the server, standard output flushed,
// status 0, at once (the child is polled every 5 ms).
TEST(PlayerExecutable, SignalsSayByeAndExitNormally)
{
    for (const int sig : {SIGINT, SIGHUP, SIGQUIT}) {
        // Body messages only: no see, so the player waits in its receive the whole time and no
        // view-mode decision sends anything either.
        Practice_Server_Config config;
        config.add_sense_body(1, 100);
        config.max_cycles = 101;
        Practice_Server server(config);
        server.start();
        Child_Process p(program_path("mirl_player"), {"-p", std::to_string(server.port()), "-v", "6.5", "-c", "-D"});
        for (int i = 0; i < 300 && !server.registered(); ++i) {
            std::this_thread::sleep_for(10ms);
        }
        ASSERT_TRUE(server.registered());
        std::this_thread::sleep_for(450ms);
        EXPECT_LT(ms_to_exit_after(p, sig), prompt_exit_ms) << sig;
        EXPECT_EQ(p.exit_status(), 0) << sig;
        // Everything written before the signal is out, up to the last message received.
        EXPECT_TRUE(contains(p.out(), "recv[(sense_body 3 ")) << p.out();
        server.wait_finished(3000ms);
        const auto texts = sent_texts(server);
        ASSERT_EQ(texts.size(), 2u) << sig;  // -c: no view-mode command after the registration
        EXPECT_EQ(texts.front(), "(init Mirl01 (version 6.05))\n");
        EXPECT_EQ(texts.back(), "(bye)\n");
        EXPECT_EQ(server.late_on_listening_port(), 0);  // the signal's bye went to the reply's port
    }
}

// A signal while the registration waits for a reply (5 s) or pauses before its next attempt
// (1 s) ends the wait at once.
TEST(PlayerExecutable, SignalDuringTheRegistrationEndsTheWait)
{
    // After the init text: within the first wait, and within the pause after it.
    for (const int after_init_ms : {200, 5500}) {
        Udp_Peer silent;
        Child_Process p(program_path("mirl_player"), {"-p", std::to_string(silent.port())});
        ASSERT_EQ(silent.receive(2000).value_or(""), "(init Mirl01 (version 7.08))\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(after_init_ms));
        EXPECT_LT(ms_to_exit_after(p, SIGINT), prompt_exit_ms) << after_init_ms;
        EXPECT_EQ(p.exit_status(), 0);
        const std::string expected_err = after_init_ms < 5000 ? "" : "not registered. (Retrying)\n";
        EXPECT_EQ(p.err(), expected_err);
        EXPECT_EQ(silent.receive(500).value_or(""), "(bye)\n");
    }
}

// Every protocol version the command line accepts registers and plays: the body layouts, from the
// oldest for 4 to the fullest for 7, are read, so each cycle ends in a decision.
TEST(PlayerExecutable, EveryAcceptedVersionRegistersAndPlays)
{
    const std::string counters = " (kick 0) (dash 0) (turn 0) (say 0)";
    const struct {
        const char* version;
        std::string body;
    } cases[] = {
        {"4", "(sense_body {T} (view_mode high normal) (stamina 8000 1) (speed 0)" + counters + ")"},
        {"5", "(sense_body {T} (view_mode high normal) (stamina 8000 1) (speed 0) (head_angle 0)" + counters +
                  " (turn_neck 0))"},
        {"6", "(sense_body {T} (view_mode high normal) (stamina 8000 1) (speed 0 0) (head_angle 0)" + counters +
                  " (turn_neck 0))"},
        {"7", "(sense_body {T} (view_mode high normal) (stamina 8000 1) (speed 0 0) (head_angle 0)" + counters +
                  " (turn_neck 0) (catch 0) (move 0) (change_view 0))"},
    };
    constexpr int cycles = 3;
    std::vector<std::unique_ptr<Practice_Server>> servers;
    std::vector<std::unique_ptr<Child_Process>> players;
    for (const auto& c : cases) {
        Practice_Server_Config config;
        config.add_every(1, cycles, 0.0, c.body);
        config.add_see(1, cycles, 30.0);
        config.max_cycles = cycles + 1;
        config.linger_ms = 5000.0;  // until the player's bye
        servers.push_back(std::make_unique<Practice_Server>(config));
        servers.back()->start();
        players.push_back(std::make_unique<Child_Process>(
            program_path("mirl_player"),
            std::vector<std::string>{"-p", std::to_string(servers.back()->port()), "-v", c.version, "-D"}));
    }
    // All four play side by side: wait (bounded) until every server has sent its last sight, then
    // leave the players a margin to decide on it, however loaded the machine is.
    const std::string last_sight = "(see " + std::to_string(cycles) + " ";
    const auto sent_last_sight = [&](const Practice_Server& server) {
        const Session_Log transcript = server.transcript();  // a copy: the loop must not outlive it
        for (const Session_Entry& e : transcript.entries()) {
            if (e.from_server && e.text.rfind(last_sight, 0) == 0) {
                return true;
            }
        }
        return false;
    };
    for (int waited = 0; waited < 10000; waited += 50) {
        bool all = true;
        for (const auto& server : servers) {
            all = all && sent_last_sight(*server);
        }
        if (all) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (std::size_t i = 0; i < players.size(); ++i) {
        const std::string version = cases[i].version;
        players[i]->signal(SIGINT);
        ASSERT_TRUE(players[i]->wait(5000)) << version;
        servers[i]->wait_finished(3000ms);
        EXPECT_EQ(players[i]->exit_status(), 0) << version;
        EXPECT_EQ(players[i]->err(), "") << version;
        const auto texts = sent_texts(*servers[i]);
        ASSERT_FALSE(texts.empty()) << version;
        EXPECT_EQ(texts.front(), "(init Mirl01 (version " + version + ".00))\n");
        const std::string out = players[i]->out();
        int decisions = 0;
        for (std::size_t at = out.find("thinking time = "); at != std::string::npos;
             at = out.find("thinking time = ", at + 1)) {
            ++decisions;
        }
        EXPECT_EQ(decisions, cycles) << version << "\n" << out;
    }
}

TEST(PlayerExecutable, UnreadableVersionsAreRefusedAtTheCommandLine)
{
    for (const char* version : {"8", "19", "3"}) {
        Child_Process p(program_path("mirl_player"), {"-v", version});
        ASSERT_TRUE(p.wait(5000));
        EXPECT_EQ(p.exit_status(), 1) << version;
        EXPECT_TRUE(contains(p.err(), std::string("version number option error [") + version + "]\n"
                                      "supported protocol versions: 4.00 to 7.99\nUsage: "))
            << p.err();
    }
}

}  // namespace
