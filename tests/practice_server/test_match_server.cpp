// The practice field's match loop over UDP on 127.0.0.1: registration from a fresh port, bad input
// that never stops the field, refused players, a vanishing player, the recording with its truth
// lines; and a short practice match of 11 + 11 mirl_player processes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <thread>

#include "practice_server/match_commands.h"
#include "practice_server/match_server.h"
#include "session_log/session_log.h"
#include "support/child_process.h"
#include "support/udp_peer.h"

namespace {

std::string temp_file(const std::string& what)
{
    return "/tmp/mirl_match_" + what + "_" + std::to_string(::getpid()) + ".tsv";
}

// The texts of one datagram each, as the player reads them (up to the NUL).
struct Client {
    Udp_Peer peer;
    int server_port = 0;

    std::optional<std::string> next(int timeout_ms = 2000, int* from_port = nullptr)
    {
        sockaddr_in from{};
        auto d = peer.receive(timeout_ms, &from);
        if (d && from_port != nullptr) {
            *from_port = ntohs(from.sin_port);
        }
        if (d) {
            EXPECT_FALSE(d->empty());
            EXPECT_EQ(d->back(), '\0') << *d;  // every datagram ends with one NUL byte
            return Session_Log::until_nul(*d);
        }
        return d;
    }
    // The next text that begins with `prefix` (others are skipped), within a bounded wait.
    std::optional<std::string> next_with(const std::string& prefix, int max_datagrams = 400)
    {
        for (int i = 0; i < max_datagrams; ++i) {
            auto t = next();
            if (!t) {
                return t;
            }
            if (t->rfind(prefix, 0) == 0) {
                return t;
            }
        }
        return std::nullopt;
    }
    void send(const std::string& text) { peer.send_to_port(text, server_port); }
};

TEST(MatchCommands, Parser)
{
    const struct {
        std::string text;
        int commands;
        const char* error;
    } cases[] = {
        {"(dash 100)", 1, ""},
        {"(dash 100 -90)\n", 1, ""},
        {"(turn 30)(turn_neck -20) (change_view wide low)(say hi_there)", 4, ""},
        {"(kick 50 10)", 1, ""},
        {"(kick 50)", 0, "illegal_command_form"},
        {"(dash abc)", 0, "illegal_command_form"},
        {"(dash 1e999)", 0, "illegal_command_form"},
        {"(move 1 2 3)", 0, "illegal_command_form"},
        {"(change_view sideways)", 0, "illegal_command_form"},
        {"(say this_is_far_too_long)", 0, "illegal_command_form"},
        {"(fly 3)", 0, "unknown_command"},
        {"(dash 10)(fly)", 1, "unknown_command"},
        {"garbage", 0, "illegal_command_form"},
        {"", 0, "illegal_command_form"},
        {"(dash 10", 0, "illegal_command_form"},
        {"((dash 10))", 0, "illegal_command_form"},
        {"(bye)", 1, ""},
        {"(tackle 50)", 1, ""},
        {"(tackle)", 0, "illegal_command_form"},
        {"(tackle 50 on)", 0, "illegal_command_form"},
        {"(catch -30)(tackle -20)", 2, ""},
        {"(catch)", 0, "illegal_command_form"},
        {std::string("(turn 10)\0(dash 5)", 18), 1, ""},
    };
    for (const auto& c : cases) {
        const Parsed_Commands p = parse_commands(c.text);
        EXPECT_EQ(static_cast<int>(p.commands.size()), c.commands) << c.text;
        EXPECT_EQ(p.error, c.error) << c.text;
    }
    const Parsed_Commands p = parse_commands("(dash 80 -45)(change_view narrow)(say \"a b\")");
    ASSERT_EQ(p.commands.size(), 3u);
    EXPECT_EQ(p.commands[0].a, 80);
    EXPECT_EQ(p.commands[0].b, -45);
    EXPECT_EQ(p.commands[1].width, View_Width_Kind::Narrow);
    EXPECT_EQ(p.commands[1].quality, View_Quality_Kind::High);
    EXPECT_EQ(p.commands[2].message, "a b");
    const Parsed_Commands t = parse_commands("(tackle -20.5)");
    ASSERT_EQ(t.commands.size(), 1u);
    EXPECT_EQ(t.commands[0].kind, Field_Command_Kind::Tackle);
    EXPECT_EQ(t.commands[0].a, -20.5);
}

class Match_Run {
public:
    explicit Match_Run(Match_Server_Config config) : server(std::move(config))
    {
        thread = std::thread([this] { server.run(); });
    }
    ~Match_Run()
    {
        server.request_stop();
        join();
    }
    // Waits for the match to end by itself.
    void join()
    {
        if (thread.joinable()) {
            thread.join();
        }
    }
    Match_Server server;
    std::thread thread;
};

// Registration, parameters, sensors and the end of a short match; bad input on both ports; refused
// players; a player that falls silent; the recording.
TEST(MatchServer, ShortMatchWithBadInput)
{
    Match_Server_Config config;
    config.port = 0;
    config.step_ms = 10;
    config.field.cycles = 40;
    config.field.half_time = 20;
    config.field.kick_off_wait = 20;
    config.record_file = temp_file("short");
    auto run = std::make_unique<Match_Run>(config);
    ASSERT_TRUE(run->server.ok()) << run->server.error();
    const int port = run->server.port();

    // Garbage on the listening port is ignored.
    Client noise;
    noise.server_port = port;
    noise.send(std::string("\x01\xff(init", 7));
    noise.send("(dash 100)");

    std::vector<std::unique_ptr<Client>> a;
    for (int i = 0; i < 11; ++i) {
        a.push_back(std::make_unique<Client>());
        a.back()->server_port = port;
        a.back()->send(i == 0 ? "(init A (version 7.08) (goalie))" : "(init A (version 7.08))");
        int from = 0;
        const auto reply = a.back()->next(2000, &from);
        ASSERT_TRUE(reply);
        EXPECT_EQ(*reply, "(init l " + std::to_string(i + 1) + " before_kick_off)");
        EXPECT_NE(from, port);  // a fresh port per player
        a.back()->server_port = from;
        EXPECT_EQ(a.back()->next()->rfind("(server_param ", 0), 0u);
    }
    // A 12th player, a second goalie, a bad team name.
    Client twelfth;
    twelfth.server_port = port;
    twelfth.send("(init A (version 7.08))");
    EXPECT_EQ(twelfth.next(), "(error no_more_player_or_goalie_or_illegal_client_version)");
    Client b1;
    b1.server_port = port;
    b1.send("(init B (version 7.08) (goalie))");
    int b_port = 0;
    EXPECT_EQ(b1.next(2000, &b_port), "(init r 1 before_kick_off)");
    b1.server_port = b_port;
    Client b2;
    b2.server_port = port;
    b2.send("(init B (version 7.08) (goalie))");
    EXPECT_EQ(b2.next(), "(error no_more_player_or_goalie_or_illegal_client_version)");
    Client bad;
    bad.server_port = port;
    bad.send("(init Bad!Name (version 7.08))");
    EXPECT_EQ(bad.next(), "(error illegal_teamname)");

    // Unknown and malformed commands are answered; the field goes on.
    Client& p = *a[1];
    p.send("(fly 10)");
    EXPECT_EQ(p.next_with("(error"), "(error unknown_command)");
    p.send(std::string("\0\0\0", 3));
    EXPECT_EQ(p.next_with("(error"), "(error illegal_command_form)");
    p.send("(dash");
    EXPECT_EQ(p.next_with("(error"), "(error illegal_command_form)");
    p.send("(move -10 0)(turn_neck 30)");
    const auto body = p.next_with("(sense_body ");
    ASSERT_TRUE(body);
    const auto body2 = p.next_with("(sense_body ");
    ASSERT_TRUE(body2);
    EXPECT_NE(body2->find("(turn_neck 1)"), std::string::npos) << *body2;
    EXPECT_NE(body2->find("(move 1)"), std::string::npos) << *body2;
    EXPECT_TRUE(p.next_with("(see "));

    // Players 3..11 of A and B's goalie fall silent (their datagrams pile up unread); player 2
    // plays on to the end of the match.
    EXPECT_EQ(p.next_with("(hear 0 referee kick_off_l)", 2000), "(hear 0 referee kick_off_l)");
    EXPECT_EQ(p.next_with("(hear 20 referee half_time)", 4000), "(hear 20 referee half_time)");
    EXPECT_EQ(p.next_with("(hear 20 referee kick_off_r)", 2000), "(hear 20 referee kick_off_r)");
    EXPECT_EQ(p.next_with("(hear 40 referee time_up)", 4000), "(hear 40 referee time_up)");
    EXPECT_EQ(p.next_with("(hear 40 referee time_over)", 10), "(hear 40 referee time_over)");
    EXPECT_TRUE(p.next_with("(sense_body 40 "));  // sense_body goes on after time_over
    p.send("(bye)");
    run->join();
    const std::vector<std::string> summary = run->server.match().summary();
    // Per team: the body commands, the calls, and the capacity left at the end of both halves (nobody
    // dashed, so nobody recovered any stamina).
    ASSERT_EQ(summary.size(), 6u);
    EXPECT_EQ(summary[0].rfind("team l \"A\" score 0 | 1 body 0 dropped 0 | 2 body 1 dropped 0 |", 0), 0u) << summary[0];
    EXPECT_EQ(summary[1], "calls l free_kick_fault 0 back_pass 0 catch_fault 0 foul_charge 0 yellow_card 0 red_card 0 catch 0");
    EXPECT_EQ(summary[2].rfind("capacity l | 1 130600 130600 | 2 130600 130600 | 3 130600 130600 |", 0), 0u) << summary[2];
    EXPECT_EQ(summary[3].rfind("team r \"B\" score 0 | 1 body 0 dropped 0", 0), 0u) << summary[3];
    EXPECT_EQ(summary[5], "capacity r | 1 130600 130600");
    run.reset();

    // The recording: every datagram of every player; the truth under its own direction word,
    // skipped by default.
    const Session_Log plain = Session_Log::read_file(config.record_file);
    const Session_Log with_truth = Session_Log::read_file(config.record_file, true);
    int truth = 0;
    for (const Session_Entry& e : with_truth.entries()) {
        truth += e.truth ? 1 : 0;
        if (e.truth) {
            EXPECT_EQ(e.text.rfind("(fullstate ", 0), 0u);
        }
    }
    EXPECT_GT(truth, 40 * 12);
    EXPECT_EQ(with_truth.entries().size(), plain.entries().size() + truth);
    const std::vector<std::string> tags = plain.tags();
    EXPECT_EQ(std::set<std::string>(tags.begin(), tags.end()).size(), 12u);
    std::remove(config.record_file.c_str());
}

// The synchronous mode: each cycle brings the sense_body, the sights due by then and "(think)";
// the commands sent before "(done)" count in that cycle, and the next step comes as soon as every
// player has said "(done)". A player that does not answer holds the step for 1.25 s, then the
// field goes on without him. The waits below are the behaviour itself, with wide margins: a step
// that waited for nobody takes milliseconds, one that waited for a silent player 1.25 s.
TEST(MatchServer, SynchronousModeStepsWhenEveryPlayerIsDone)
{
    Match_Server_Config config;
    config.port = 0;
    config.step_ms = 20;
    config.synch = true;
    config.field.cycles = 60;
    config.field.half_time = 30;
    config.field.kick_off_wait = 2;
    config.field.noise = false;
    auto run = std::make_unique<Match_Run>(config);
    ASSERT_TRUE(run->server.ok()) << run->server.error();
    const int port = run->server.port();

    Client a;
    Client b;
    for (auto [c, init] : {std::pair{&a, "(init A (version 7.08) (goalie))"}, std::pair{&b, "(init B (version 7.08) (goalie))"}}) {
        c->server_port = port;
        c->send(init);
        int from = 0;
        ASSERT_TRUE(c->next(2000, &from));
        c->server_port = from;
    }
    // Reads one cycle up to its "(think)": the sense_body's time (-1: none) and the sights seen.
    struct Cycle {
        int body_time = -1;
        int sights = 0;
        std::string body;
        bool think = false;
    };
    const auto cycle = [](Client& c, int timeout_ms = 3000) {
        Cycle r;
        for (int i = 0; i < 200; ++i) {
            const auto t = c.next(timeout_ms);
            if (!t) {
                break;
            }
            if (t->rfind("(sense_body ", 0) == 0) {
                r.body_time = std::stoi(t->substr(12));
                r.body = *t;
            } else if (t->rfind("(see ", 0) == 0) {
                ++r.sights;
            } else if (*t == "(think)") {
                r.think = true;
                break;
            }
        }
        return r;
    };

    // Both answer every cycle: play runs on, a step at a time, each think after its sense_body.
    int last_time = -1;
    int sights = 0;
    int cycles = 0;
    int played = 0;
    const auto start = std::chrono::steady_clock::now();
    while (played < 20 && cycles < 200) {
        const Cycle ca = cycle(a);
        const Cycle cb = cycle(b);
        ASSERT_TRUE(ca.think && cb.think) << "cycle " << cycles;
        ASSERT_GE(ca.body_time, 0);
        EXPECT_EQ(ca.body_time, cb.body_time);
        EXPECT_GE(ca.body_time, last_time);
        if (ca.body_time > 0) {
            ++played;
            EXPECT_EQ(ca.body_time, last_time + 1) << "one step per think, once the clock runs";
        }
        // Every dash sent with a "(done)" was carried out in that cycle's step.
        EXPECT_NE(ca.body.find("(dash " + std::to_string(cycles) + ")"), std::string::npos) << ca.body;
        last_time = ca.body_time;
        sights += ca.sights;
        ++cycles;
        a.send("(dash 20)(done)");
        b.send("(dash 20)(done)");
    }
    const double both_answering_s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(played, 20);
    EXPECT_GT(sights, 0);
    // 20 steps that each waited for a silent player would take 25 s.
    EXPECT_LT(both_answering_s, 15.0);

    // B falls silent: the next step comes only after the wait.
    const Cycle ca = cycle(a);
    ASSERT_TRUE(ca.think);
    a.send("(done)");
    const auto silent_start = std::chrono::steady_clock::now();
    const Cycle next = cycle(a);
    const double waited_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - silent_start).count();
    ASSERT_TRUE(next.think);
    EXPECT_EQ(next.body_time, ca.body_time + 1);
    EXPECT_GT(waited_s, 1.0);
    run.reset();
}

TEST(MatchServer, CommandLine)
{
    const std::string scene = temp_file("scene");
    std::ofstream(scene) << "time 10\nmode flying\n";
    const struct {
        std::vector<std::string> args;
        int status;
        const char* message;  // part of standard error
    } cases[] = {
        {{"--match", "--cycles", "x"}, 1, "bad or incomplete option --cycles"},
        {{"--match", "--step-ms"}, 1, "bad or incomplete option --step-ms"},
        {{"--match", "--half-time", "-3"}, 1, "bad or incomplete option --half-time"},
        {{"--match", "--bogus"}, 1, "bad or incomplete option --bogus"},
        {{"--match", "--scene", "/nonexistent/scene"}, 1, "cannot read /nonexistent/scene"},
        {{"--match", "--scene", scene}, 1, "line 2: bad mode line"},
        {{"--match", "--help"}, 0, ""},
    };
    for (const auto& c : cases) {
        Child_Process p(program_path("practice_server"), c.args);
        ASSERT_TRUE(p.wait(10000));
        EXPECT_EQ(p.exit_status(), c.status) << testing::PrintToString(c.args);
        EXPECT_NE(p.err().find(c.message), std::string::npos) << p.err();
    }
    std::remove(scene.c_str());
}

// A practice match of 11 + 11 mirl_player processes (the team behaviour) runs to time_over:
// every player ends on "Game is Over" with status 0, the server prints the summary, and the
// recording reads in mirl_replay without an unknown format.
TEST(MatchServer, PracticeMatchOfTwentyTwoPlayers)
{
    const std::string record = temp_file("match");
    Child_Process server(program_path("practice_server"),
                         {"--match", "--port", "0", "--cycles", "200", "--half-time", "100", "--kick-off-wait", "10",
                          "--step-ms", "20", "--seed", "3", "--record", record});
    unsigned port = 0;
    for (int i = 0; i < 200 && port == 0; ++i) {
        std::sscanf(server.out().c_str(), "listening on port %u", &port);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_NE(port, 0u) << server.err();
    std::vector<std::unique_ptr<Child_Process>> players;
    for (const char* team : {"Probe", "Other"}) {
        for (int n = 1; n <= 11; ++n) {
            std::vector<std::string> args{"-p", std::to_string(port), "-t", team};
            if (n == 1) {
                args.push_back("-g");
            }
            players.push_back(std::make_unique<Child_Process>(program_path("mirl_player"), args));
        }
    }
    for (auto& p : players) {
        ASSERT_TRUE(p->wait(60000)) << p->err();
        EXPECT_EQ(p->exit_status(), 0) << p->err();
        EXPECT_NE(p->out().find("Game is Over\n"), std::string::npos) << p->out();
    }
    ASSERT_TRUE(server.wait(20000));
    EXPECT_EQ(server.exit_status(), 0) << server.err();
    // Both goalkeepers register at once, so either team may be first and play on the left.
    const std::string out = server.out();
    const bool probe_left = out.find("team l \"Probe\" score ") != std::string::npos;
    EXPECT_NE(out.find(probe_left ? "team r \"Other\" score " : "team l \"Other\" score "), std::string::npos) << out;
    EXPECT_NE(out.find(probe_left ? "team l \"Probe\" score " : "team r \"Probe\" score "), std::string::npos) << out;
    EXPECT_NE(out.find("\ncalls l free_kick_fault "), std::string::npos) << out;
    EXPECT_NE(out.find("\ncapacity r | 1 "), std::string::npos) << out;

    const Session_Log log = Session_Log::read_file(record);
    EXPECT_EQ(log.tags().size(), 22u);
    bool time_over = false;
    for (const Session_Entry& e : log.entries()) {
        time_over = time_over || e.text.rfind("(hear 200 referee time_over)", 0) == 0;
    }
    EXPECT_TRUE(time_over);
    for (const char* tag : {"L1", "L7", "R2"}) {
        Child_Process replay(program_path("mirl_replay"), {"--without-fullstate", record, tag});
        ASSERT_TRUE(replay.wait(60000));
        EXPECT_EQ(replay.exit_status(), 0) << replay.err();
        EXPECT_EQ(replay.err().find("Unknown format"), std::string::npos) << replay.err().substr(0, 2000);
        EXPECT_GT(replay.out().size(), 0u);
    }
    std::remove(record.c_str());
}

}  // namespace
