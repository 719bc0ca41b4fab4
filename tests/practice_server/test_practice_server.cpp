// Tests of the stand-in soccer server, with a plain UDP socket playing the player.
#include "practice_server/practice_server.h"
#include "practice_server/practice_templates.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Recorded session read by the replay tests, which expect it to hold a player tagged L2 with more
// than thirty server datagrams after its reply, and no player tagged X9.
const std::string Session_File = std::string(MIRL_TEST_DATA_DIR) + "/sessions/two_a_side.tsv";

// One datagram as the player saw it, with the sender's port and an arrival time, so tests can
// check which server port spoke and the gaps between datagrams.
struct Datagram {
    std::string text;      // as received, NUL included
    std::uint16_t from_port = 0;
    double ms = 0.0;       // since the test player was created
};

// The player's side of the link: one UDP socket on 127.0.0.1.
class Test_Player {
public:
    // The socket is bound with port left at zero, so the kernel picks a free port; the server
    // learns it from the sender address of the first datagram.
    Test_Player()
    {
        fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
        // Taken after the bind, this is the zero for Datagram::ms and now_ms.
        start_ = Clock::now();
    }
    ~Test_Player() { ::close(fd_); }
    // Copying is deleted because the destructor closes fd_, and two copies would close the same
    // descriptor twice.
    Test_Player(const Test_Player&) = delete;
    Test_Player& operator=(const Test_Player&) = delete;

    void send(std::uint16_t port, const std::string& text) const
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::sendto(fd_, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }

    // Returns nullopt on timeout, on a poll error and on a failed recvfrom, so a caller cannot
    // tell silence from a socket error.
    std::optional<Datagram> receive(std::chrono::milliseconds timeout) const
    {
        pollfd p{fd_, POLLIN, 0};
        // poll gives 0 when the timeout passes with nothing readable and a negative value on
        // error; both end the wait.
        if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) {
            return std::nullopt;
        }
        // 65536 bytes holds any UDP payload, so no datagram is cut short.
        char buffer[65536];
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0) {
            return std::nullopt;
        }
        // The time is stamped after recvfrom returns, so it includes any delay between arrival and
        // this call.
        return Datagram{std::string(buffer, static_cast<std::size_t>(n)), ntohs(from.sin_port), now_ms()};
    }

    // Everything until the server has been quiet for `quiet`.
    std::vector<Datagram> receive_all(std::chrono::milliseconds quiet) const
    {
        std::vector<Datagram> out;
        // Each call waits the full quiet period afresh, so the loop ends only after a gap of that
        // length; a server sending faster keeps it going until the server itself stops.
        while (auto d = receive(quiet)) {
            out.push_back(*d);
        }
        return out;
    }

    double now_ms() const { return std::chrono::duration<double, std::milli>(Clock::now() - start_).count(); }

private:
    int fd_ = -1;
    Clock::time_point start_;
};

// Server datagrams are expected to end in exactly one NUL; a missing one is reported as a test
// failure, but the last byte is still dropped, and an empty text comes back empty.
std::string without_nul(const Datagram& d)
{
    EXPECT_FALSE(d.text.empty());
    EXPECT_EQ(d.text.back(), '\0') << d.text;
    return d.text.empty() ? d.text : d.text.substr(0, d.text.size() - 1);
}

// Order is kept, so index i of the result matches index i of the datagrams, which the timing
// lambda in the script test relies on.
std::vector<std::string> texts(const std::vector<Datagram>& ds)
{
    std::vector<std::string> out;
    for (const auto& d : ds) {
        out.push_back(without_nul(d));
    }
    return out;
}

// rfind starting at position 0 can only match at the start, so this is true exactly when text
// begins with prefix, and always true for an empty prefix.
bool starts_with(const std::string& text, const std::string& prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// A config that ends quickly when a test goes wrong.
Practice_Server_Config quick_config()
{
    // Short limits for registration and total run time, and a 50 ms linger, so a run whose player
    // never arrives or never says bye still ends on its own.
    Practice_Server_Config c;
    c.registration_timeout_ms = 2000;
    c.max_duration_ms = 5000;
    c.linger_ms = 50;
    return c;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Registration

struct Handshake_Case {
    // Used as the test name suffix by the instantiation below, so it must be a valid test name.
    const char* name;
    std::string request;
    std::string configured_reply;  // empty: the default
    // Compared with one NUL appended, so the expected text is written here without it.
    std::string expected_reply;
};

class Practice_Server_Handshake : public ::testing::TestWithParam<Handshake_Case> {};

// The case's configured reply goes to init_reply when the request starts with "(init " and to
// reconnect_reply otherwise; the unused reply keeps its default.
TEST_P(Practice_Server_Handshake, AnswersFromAFreshPortWithANulTerminatedReply)
{
    const auto& param = GetParam();
    auto config = quick_config();
    if (starts_with(param.request, "(init ")) {
        config.init_reply = param.configured_reply;
    } else {
        config.reconnect_reply = param.configured_reply;
    }
    // The {T} placeholder is filled with the cycle number, which gives "(hear 0 referee play_on)"
    // for this cycle-0 event, as checked below.
    config.add_event(0, 5, "(hear {T} referee play_on)");
    Practice_Server server(config);
    // port() is checked to be nonzero before start, since a failed setup leaves no port to send
    // to.
    ASSERT_TRUE(server.ok()) << server.error();
    ASSERT_NE(server.port(), 0);
    server.start();

    Test_Player player;
    player.send(server.port(), param.request);
    const auto reply = player.receive(2000ms);
    ASSERT_TRUE(reply.has_value());
    // The reply must come from a port other than the listening one, and the player must use that
    // port from then on.
    EXPECT_NE(reply->from_port, server.port());
    // The whole text is compared, so the configured reply must be sent verbatim with exactly one
    // NUL appended, even the unbalanced "(init x".
    EXPECT_EQ(reply->text, param.expected_reply + std::string(1, '\0'));

    // Later datagrams come from that same fresh port, and what the player sends there is heard.
    const auto next = player.receive(2000ms);
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->from_port, reply->from_port);
    EXPECT_EQ(without_nul(*next), "(hear 0 referee play_on)");
    // A datagram to the listening port after the reply is recorded and counted as misdirected.
    player.send(server.port(), "(turn 1)\n");
    // A bye on the fresh port ends the run, with outcome Player_Bye.
    player.send(reply->from_port, "(bye)\n");

    ASSERT_TRUE(server.wait_finished(3000ms));
    EXPECT_EQ(server.outcome(), Practice_Server::Outcome::Player_Bye);
    EXPECT_TRUE(server.registered());
    const auto got = server.received();
    // Entries are kept in arrival order: the registration, the misdirected turn, then the bye.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].text, param.request);
    EXPECT_EQ(got[1].text, "(turn 1)\n");
    EXPECT_EQ(got[2].text, "(bye)\n");
    // Only the turn sent to the listening port after the reply is counted; the registration before
    // it is not.
    EXPECT_EQ(server.late_on_listening_port(), 1);
}

// The two default cases fix the stock replies, "(init l 1 before_kick_off)" and "(reconnect l
// before_kick_off)"; the last case shows a configured reply is not checked for balance.
INSTANTIATE_TEST_SUITE_P(
    Requests, Practice_Server_Handshake,
    ::testing::Values(
        Handshake_Case{"DefaultInit", "(init Mirl01 (version 7.08))\n", "", "(init l 1 before_kick_off)"},
        Handshake_Case{"ConfiguredInit", "(init Mirl01 (version 7.08) (goalie))\n", "(init r 7 play_on)",
                       "(init r 7 play_on)"},
        Handshake_Case{"DefaultReconnect", "(reconnect Mirl01 3)\n", "", "(reconnect l before_kick_off)"},
        Handshake_Case{"MalformedReplyIsSentAsConfigured", "(init Mirl01)\n", "(init x", "(init x"}),
    [](const auto& info) { return std::string(info.param.name); });

// Trace with unanswered_registrations = 1: the dash is not a registration and gets no reply, First
// is the one ignored registration, Second is answered, and Third comes after an answered one, so
// it is only recorded.
TEST(Practice_Server, OtherTextsAndUnansweredRegistrationsGetNoReply)
{
    auto config = quick_config();
    config.unanswered_registrations = 1;
    Practice_Server server(config);
    server.start();

    Test_Player player;
    player.send(server.port(), "(dash 100)\n");
    player.send(server.port(), "(init First)\n");
    // One 200 ms wait covers both the dash and the ignored First.
    EXPECT_FALSE(player.receive(200ms).has_value());
    player.send(server.port(), "(init Second)\n");
    const auto reply = player.receive(2000ms);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(without_nul(*reply), "(init l 1 before_kick_off)");
    // A second registration after the answered one is only recorded.
    player.send(server.port(), "(init Third)\n");
    EXPECT_FALSE(player.receive(150ms).has_value());

    ASSERT_TRUE(server.wait_finished(3000ms));
    // No bye is sent, so the run ends by itself and reports Finished.
    EXPECT_EQ(server.outcome(), Practice_Server::Outcome::Finished);
    const auto got = server.received();
    // All four texts are recorded, answered or not.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].text, "(dash 100)\n");
    EXPECT_EQ(got[3].text, "(init Third)\n");
    for (const auto& e : got) {
        EXPECT_FALSE(e.from_server);
        // With record_tag left unset, entries carry the tag P1.
        EXPECT_EQ(e.tag, "P1");
    }
}

// ---------------------------------------------------------------------------------------------
// Script

TEST(Practice_Server, ScriptedEventsArriveInOrderWithCycleNumbersAndCycleTiming)
{
    auto config = quick_config();
    // Cycles 0 to 3 each get a sense_body, and a see 30 ms into the cycle; the cycle 3 event at 60
    // ms fills both {T} to give "33".
    config.add_sense_body(0, 3);
    config.add_see(0, 3, 30);
    config.add_referee(2, "play_on");
    config.add_event(3, 60, "(hear {T} self \"{T}{T}\")");
    config.add_event(9, 0, "(hear {T} referee time_over)");  // beyond max_cycles
    // With four cycles, cycles 0 to 3 run, so the cycle 9 event is never sent.
    config.max_cycles = 4;
    Practice_Server server(config);
    server.start();

    Test_Player player;
    player.send(server.port(), "(init Mirl01 (version 7.08))\n");
    const auto all = player.receive_all(400ms);
    ASSERT_GE(all.size(), 1u);
    const std::vector<std::string> got = texts(all);

    std::vector<std::string> prefixes;
    // The expected order per cycle: sense_body, then the referee hear in cycle 2, which comes
    // before the see at 30 ms, then the see, then the cycle 3 hear at 60 ms. That makes 4 × 2 + 2
    // = 10 texts.
    for (int t = 0; t <= 3; ++t) {
        prefixes.push_back("(sense_body " + std::to_string(t) + " (view_mode high normal)");
        if (t == 2) {
            prefixes.push_back("(hear 2 referee play_on)");
        }
        prefixes.push_back("(see " + std::to_string(t) + " ((f c t)");
        if (t == 3) {
            prefixes.push_back("(hear 3 self \"33\")");
        }
    }
    // The extra datagram is the init reply at index 0, hence the i + 1 below.
    ASSERT_EQ(got.size(), prefixes.size() + 1) << "init reply and every event, nothing beyond max_cycles";
    for (std::size_t i = 0; i < prefixes.size(); ++i) {
        EXPECT_TRUE(starts_with(got[i + 1], prefixes[i])) << i << ": " << got[i + 1];
    }

    // Cycles are 100 ms apart from the reply; the see comes later in its cycle. Loose bounds only.
    const double reply_ms = all[0].ms;
    // Gives the time after the reply of the first datagram with that prefix, or -1 when there is
    // none, which fails the lower-bound checks.
    const auto at = [&](const std::string& prefix) {
        for (std::size_t i = 0; i < got.size(); ++i) {
            if (starts_with(got[i], prefix)) {
                return all[i].ms - reply_ms;
            }
        }
        return -1.0;
    };
    // sense_body 3 is three 100 ms cycles after the reply, about 300 ms; 270 leaves 30 ms of
    // slack.
    EXPECT_GE(at("(sense_body 3 "), 270.0);
    EXPECT_LT(at("(sense_body 3 "), 1500.0);
    // The see is scheduled 30 ms into its cycle; checking only 15 ms allows for jitter.
    EXPECT_GT(at("(see 3 "), at("(sense_body 3 ") + 15.0);
    // Cycles do not overlap: the see of cycle 0 goes out before cycle 1 begins.
    EXPECT_GT(at("(sense_body 1 "), at("(see 0 "));

    ASSERT_TRUE(server.wait_finished(3000ms));
    EXPECT_EQ(server.outcome(), Practice_Server::Outcome::Finished);
}

TEST(Practice_Server, GoesSilentFromTheGivenCycleAndStaysSilentBeforeEnding)
{
    auto config = quick_config();
    // With 40 ms cycles and silence from cycle 2, only sense_body 0 and 1 are sent before 400 ms
    // of silence.
    config.cycle_ms = 40;
    config.add_sense_body(0, 9);
    config.silent_from_cycle = 2;
    config.silent_ms = 400;
    Practice_Server server(config);
    server.start();

    Test_Player player;
    player.send(server.port(), "(init Mirl01)\n");
    const auto all = player.receive_all(300ms);
    // Reply, sense_body 0 and sense_body 1. The 300 ms quiet wait ends while the 400 ms silence
    // still runs.
    ASSERT_EQ(all.size(), 3u);
    // The raw text still starts with the prefix; the trailing NUL only affects the end.
    EXPECT_TRUE(starts_with(all[2].text, "(sense_body 1 "));

    // The server is still there during the silence: it records what the player says.
    EXPECT_FALSE(server.finished());
    // Sent to the fresh port taken from the reply, during the silence.
    player.send(all[0].from_port, "(turn 10)\n");
    ASSERT_TRUE(server.wait_finished(3000ms));
    EXPECT_EQ(server.outcome(), Practice_Server::Outcome::Finished);
    const auto got = server.received();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].text, "(turn 10)\n");
}

// ---------------------------------------------------------------------------------------------
// Replay

TEST(Practice_Server, ReplaysTheRecordedServerDatagramsOfOnePlayerInOrder)
{
    auto config = quick_config();
    std::string error;
    // Loads the recorded server datagrams of player L2 into the config; fails with a message in
    // error otherwise.
    ASSERT_TRUE(config.load_replay(Session_File, "L2", error)) << error;
    config.max_cycles = 4;
    config.speed = 2.0;
    Practice_Server server(config);
    server.start();

    Test_Player player;
    player.send(server.port(), "(init Probe (version 7.08))\n");
    const auto all = player.receive_all(400ms);
    ASSERT_FALSE(all.empty());
    // The recorded L2 reply is sent whatever name the registration carries.
    EXPECT_EQ(all[0].text, std::string("(init l 2 before_kick_off)") + '\0') << "the recorded reply";

    // Expected: the recorded server texts after the reply, up to the fifth sense_body.
    std::vector<std::string> expected;
    int bodies = 0;
    bool reply_seen = false;
    // Builds the expected texts from the same file: player entries are skipped, and so is the
    // first server entry, the reply already checked.
    for (const auto& e : Session_Log::read_file(Session_File).of_player("L2")) {
        if (!e.from_server) {
            continue;
        }
        if (!reply_seen) {
            reply_seen = true;
            continue;
        }
        // bodies is counted only for sense_body texts because && stops early; the fifth one makes
        // it 5 > 4 and ends the list, so four sense_body texts are kept, one per cycle of
        // max_cycles.
        if (starts_with(e.text, "(sense_body ") && ++bodies > 4) {
            break;
        }
        expected.push_back(e.text);  // recorded with its NUL
    }
    // More than thirty texts means the parameter datagrams before the first sense_body are part of
    // the check.
    ASSERT_GT(expected.size(), 30u);
    ASSERT_EQ(all.size(), expected.size() + 1);
    // Index into all of the first sense_body; 0 means not found yet, which is unambiguous because
    // index 0 is the reply.
    std::size_t first_body = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(all[i + 1].text, expected[i]) << i;
        if (first_body == 0 && starts_with(expected[i], "(sense_body ")) {
            first_body = i + 1;
        }
    }
    // Parameters at once, the first sense_body about 100 ms after the reply, then the recorded
    // pace at double speed: four cycles of about 100 ms in about 200 ms.
    EXPECT_LT(all[1].ms - all[0].ms, 60.0);
    // About 100 ms after the reply, with 20 ms of slack.
    EXPECT_GE(all[first_body].ms - all[0].ms, 80.0);
    // Only loose bounds on the span of the four replayed cycles, so timing jitter does not fail
    // the test.
    EXPECT_GE(all.back().ms - all[first_body].ms, 120.0);
    EXPECT_LT(all.back().ms - all[first_body].ms, 1500.0);

    ASSERT_TRUE(server.wait_finished(3000ms));
    for (const auto& e : server.received()) {
        // What the player sends is recorded under the replayed player's tag.
        EXPECT_EQ(e.tag, "L2");
    }
}

TEST(Practice_Server, ReplayOfAnUnknownPlayerOrFileIsRefused)
{
    // A plain config is enough, since load_replay works without a server.
    Practice_Server_Config config;
    std::string error;
    // An unknown tag is refused, and the message names it.
    EXPECT_FALSE(config.load_replay(Session_File, "X9", error));
    EXPECT_NE(error.find("X9"), std::string::npos);
    EXPECT_FALSE(config.load_replay(Session_File + ".missing", "L1", error));
    EXPECT_FALSE(error.empty());
}

// ---------------------------------------------------------------------------------------------
// Recording

TEST(Practice_Server, RecordsThePlayersDatagramsWithTimesInMemoryAndInAFile)
{
    // gtest's TempDir ends with a path separator, so the name is appended directly.
    const std::string out_file = ::testing::TempDir() + "practice_server_record.tsv";
    auto config = quick_config();
    config.cycle_ms = 50;
    // 50 ms cycles with sense_body in cycles 0 to 3. Server datagrams are recorded too, so the
    // file and the transcript hold both directions.
    config.add_sense_body(0, 3);
    config.record_tag = "L7";
    config.record_file = out_file;
    config.record_server_datagrams = true;
    Practice_Server server(config);
    server.start();

    Test_Player player;
    const double before = player.now_ms();
    player.send(server.port(), "(init Mirl01 (version 7.08))\n");
    std::vector<std::string> sent = {"(init Mirl01 (version 7.08))\n"};
    std::uint16_t server_port = 0;
    // Each sense_body is answered on the fresh port within its cycle; the loop ends after 300 ms
    // of quiet.
    while (auto d = player.receive(300ms)) {
        server_port = d->from_port;
        if (starts_with(d->text, "(sense_body ")) {
            // A text with bytes the session format escapes.
            sent.push_back("(say a\\b\tc)\n");
            player.send(server_port, sent.back());
        }
    }
    // The init plus one say for each of the four sense_body datagrams.
    ASSERT_EQ(sent.size(), 5u);
    ASSERT_TRUE(server.wait_finished(3000ms));

    const auto got = server.received();
    ASSERT_EQ(got.size(), sent.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].text, sent[i]);
        EXPECT_EQ(got[i].tag, "L7");
        EXPECT_FALSE(got[i].from_server);
        if (i > 0) {
            EXPECT_GE(got[i].ms, got[i - 1].ms);
        }
        if (i > 1) {
            // From index 2 on, consecutive says answer sense_body datagrams one 50 ms cycle apart;
            // 20 ms allows for jitter. The init-to-first-say gap has no such bound.
            EXPECT_GE(got[i].ms, got[i - 1].ms + 20.0) << "one answer per 50 ms cycle";
        }
    }
    // Server times start at zero, and the first entry's time is no more than a second beyond the
    // player's own elapsed time.
    EXPECT_GE(got.front().ms, 0.0);
    EXPECT_LT(got.front().ms, player.now_ms() - before + 1000.0);

    // The file holds the whole exchange and reads back as the in-memory transcript.
    const auto file = Session_Log::read_file(out_file);
    const auto transcript = server.transcript();
    ASSERT_EQ(file.entries().size(), transcript.entries().size());
    // 5 player datagrams + 1 reply + 4 sense_body = 10 entries.
    ASSERT_EQ(file.entries().size(), got.size() + 1 + 4);  // + the reply and four sense_body
    for (std::size_t i = 0; i < file.entries().size(); ++i) {
        EXPECT_EQ(file.entries()[i].text, transcript.entries()[i].text);
        EXPECT_EQ(file.entries()[i].from_server, transcript.entries()[i].from_server);
        // Times are compared to 0.001 ms because the file holds them as text.
        EXPECT_NEAR(file.entries()[i].ms, transcript.entries()[i].ms, 0.001);
    }
    // Skipped when an assertion above returns early, leaving the file in place.
    std::remove(out_file.c_str());
}

// ---------------------------------------------------------------------------------------------
// Every run ends by itself

TEST(Practice_Server, EndsWithoutAPlayerAtTheTimeLimitAndOnStop)
{
    {
        auto config = quick_config();
        // run() blocks the calling thread and returns the outcome. With no registration in 150 ms
        // it gives No_Player and records nothing.
        config.registration_timeout_ms = 150;
        Practice_Server server(config);
        EXPECT_EQ(server.run(), Practice_Server::Outcome::No_Player);
        EXPECT_FALSE(server.registered());
        EXPECT_TRUE(server.received().empty());
    }
    {
        auto config = quick_config();
        // A 300 ms limit cuts a 1000-cycle script short, so the outcome is Time_Limit.
        config.max_duration_ms = 300;
        config.add_sense_body(0, 1000);
        Practice_Server server(config);
        server.start();
        Test_Player player;
        player.send(server.port(), "(init Mirl01)\n");
        ASSERT_TRUE(server.wait_finished(3000ms));
        EXPECT_EQ(server.outcome(), Practice_Server::Outcome::Time_Limit);
        // At least the reply and one sense_body got out before the limit.
        EXPECT_GE(player.receive_all(100ms).size(), 2u);
    }
    {
        auto config = quick_config();
        Practice_Server server(config);
        server.start();
        // wait_finished returns false when the run has not ended in time; 50 ms is well inside the
        // registration timeout.
        EXPECT_FALSE(server.wait_finished(50ms));
        const auto before = Clock::now();
        server.stop();
        // stop must end a run waiting for registration within a second and record the outcome
        // Stopped.
        EXPECT_LT(Clock::now() - before, 1000ms);
        EXPECT_EQ(server.outcome(), Practice_Server::Outcome::Stopped);
    }
}

TEST(Practice_Server, ASecondServerCannotTakeAPortInUse)
{
    // The port is bound at construction, so first holds it without being started.
    Practice_Server first(quick_config());
    ASSERT_TRUE(first.ok());
    auto config = quick_config();
    config.port = first.port();
    Practice_Server second(config);
    EXPECT_FALSE(second.ok());
    EXPECT_NE(second.error().find("bind"), std::string::npos);
    // A server that failed setup reports Socket_Error from run instead of serving.
    EXPECT_EQ(second.run(), Practice_Server::Outcome::Socket_Error);
}

// ---------------------------------------------------------------------------------------------
// Script files

TEST(Practice_Server_Script, ReadsEveryInstruction)
{
    // Every instruction once, including a comment, a blank line, trailing spaces and an escaped
    // newline.
    std::istringstream in(
        "# a comment\n"
        "\n"
        "parameters\n"
        "init_reply (init r 4 before_kick_off)\n"
        "reconnect_reply (reconnect r play_on)\n"
        "unanswered 1\n"
        "cycle_ms 50\n"
        "cycles 20\n"
        "duration 9000\n"
        "linger 0\n"
        "speed 2\n"
        "sense_body 0 2\n"
        "see 1 2 25.5\n"
        "every 0 1 70 (hear {T} -30 \"x y\")  \n"
        "at 4 10 (error unknown_command)\\n\n"
        "referee 5 play_on\n"
        "silent 6\n");
    Practice_Server_Config c;
    std::string error;
    ASSERT_TRUE(c.read_script(in, error)) << error;
    EXPECT_TRUE(c.send_parameters);
    EXPECT_EQ(c.init_reply, "(init r 4 before_kick_off)");
    EXPECT_EQ(c.reconnect_reply, "(reconnect r play_on)");
    EXPECT_EQ(c.unanswered_registrations, 1);
    EXPECT_EQ(c.cycle_ms, 50.0);
    EXPECT_EQ(c.max_cycles, 20);
    EXPECT_EQ(c.max_duration_ms, 9000.0);
    EXPECT_EQ(c.linger_ms, 0.0);
    EXPECT_EQ(c.speed, 2.0);
    EXPECT_EQ(c.silent_from_cycle, 6);
    EXPECT_TRUE(c.silent_after);

    // sense_body 0 2 gives three events for cycles 0 to 2, see 1 2 gives two, every 0 1 gives two,
    // at and referee one each, kept in script order.
    ASSERT_EQ(c.events.size(), 3u + 2u + 2u + 1u + 1u);
    EXPECT_EQ(c.events[0].text, Practice_Templates::sense_body());
    EXPECT_EQ(c.events[2].cycle, 2);
    EXPECT_EQ(c.events[3].text, Practice_Templates::see());
    EXPECT_EQ(c.events[3].ms, 25.5);
    // Trailing spaces after the text are dropped.
    EXPECT_EQ(c.events[5].text, "(hear {T} -30 \"x y\")");
    EXPECT_EQ(c.events[6].cycle, 1);
    EXPECT_EQ(c.events[7].cycle, 4);
    // The two characters \n in the script become a newline.
    EXPECT_EQ(c.events[7].text, "(error unknown_command)\n");
    // referee becomes a hear template with {T} left for the cycle number.
    EXPECT_EQ(c.events[8].text, "(hear {T} referee play_on)");
}

TEST(Practice_Server_Script, ReportsTheFirstBadLine)
{
    const std::vector<std::string> bad = {
        "bogus 1",
        "at 1",
        "at x 0 (see)",
        "at -1 0 (see)",
        "at 1 -5 (see)",
        "every 3 1 0 (x)",
        "sense_body 0",
        "sense_body 0 2000000000",
        "see 0 2",
        "see 0 2 5 extra",
        "referee 3",
        "silent",
        "cycles -2",
        "cycle_ms 0",
        "speed nan",
        "duration 1e999",
        "init_reply",
        "unanswered 99999999999999999999",
        "speed 0x1p1",  // numbers are decimal, as in every reader of the project
    };
    for (const auto& line : bad) {
        std::istringstream in("parameters\n" + line + "\nsilent 3\n");
        Practice_Server_Config c;
        std::string error;
        EXPECT_FALSE(c.read_script(in, error)) << line;
        EXPECT_TRUE(starts_with(error, "line 2: ")) << line << " -> " << error;
        // -1 is silent_from_cycle's value in a fresh config.
        EXPECT_EQ(c.silent_from_cycle, -1) << "reading stops at the bad line";
    }
}

// ---------------------------------------------------------------------------------------------
// The command-line program

TEST(Practice_Server_Program, PrintsItsPortThenServesTheBuiltInScript)
{
    const std::string program = std::string(MIRL_BIN_DIR) + "/practice_server";
    // The program is built with the tests: missing, it is a failure, not a reason to skip.
    ASSERT_EQ(::access(program.c_str(), X_OK), 0) << program << " is not built";
    const std::string out_file = ::testing::TempDir() + "practice_server_program.tsv";
    // Port 0 lets the program pick a free port, which it prints as the first line of standard
    // output.
    const std::string command = program + " --port 0 --cycles 2 --tag R3 --duration 4000 --record " + out_file;
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[256] = {};
    // Blocks until the program prints its first line.
    ASSERT_NE(std::fgets(line, sizeof line, pipe), nullptr);
    unsigned port = 0;
    ASSERT_EQ(std::sscanf(line, "listening on port %u", &port), 1) << line;

    Test_Player player;
    player.send(static_cast<std::uint16_t>(port), "(init Mirl01 (version 7.08))\n");
    const auto all = texts(player.receive_all(400ms));
    std::vector<std::string> kinds;
    for (const auto& t : all) {
        // The text up to the first space, or the whole text if it has none.
        kinds.push_back(t.substr(0, t.find(' ')));
    }
    // 1 reply + 20 parameter datagrams, server_param first and player_type last at index 20, + a
    // sense_body and a see for each of the 2 cycles.
    ASSERT_EQ(kinds.size(), 1u + 20u + 4u);
    EXPECT_EQ(kinds[0], "(init");
    EXPECT_EQ(kinds[1], "(server_param");
    EXPECT_EQ(kinds[20], "(player_type");
    EXPECT_EQ(std::vector<std::string>(kinds.begin() + 21, kinds.end()),
              (std::vector<std::string>{"(sense_body", "(see", "(sense_body", "(see"}));

    std::string rest;
    // Reads the rest of the output until the program exits, so it can be shown if the exit status
    // is not zero.
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        rest += line;
    }
    EXPECT_EQ(::pclose(pipe), 0) << rest;
    const auto recorded = Session_Log::read_file(out_file).entries();
    // Only the player's init is recorded, under the tag given by --tag.
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].tag, "R3");
    EXPECT_EQ(recorded[0].text, "(init Mirl01 (version 7.08))\n");
    std::remove(out_file.c_str());
}

TEST(Practice_Server_Program, RefusesABadCommandLine)
{
    const std::string program = std::string(MIRL_BIN_DIR) + "/practice_server";
    // The program is built with the tests: missing, it is a failure, not a reason to skip.
    ASSERT_EQ(::access(program.c_str(), X_OK), 0) << program << " is not built";
    // A missing port value, a port above 65535, zero speed, a replay without a tag, missing files
    // and an unknown option; output is discarded.
    for (const char* args : {"--port", "--port 70000", "--speed 0", "--replay only_a_file",
                             "--replay /nonexistent.tsv L1", "--script /nonexistent.script", "--what"}) {
        const std::string command = program + " " + args + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        // std::system returns a wait status; the program must exit normally with code 1, not die
        // from a signal.
        ASSERT_TRUE(WIFEXITED(status)) << args;
        EXPECT_EQ(WEXITSTATUS(status), 1) << args;
    }
}
