// The termination request: a signal only raises a flag and wakes the program's waits through the
// self-pipe; the finish action runs afterwards, in normal context, from the wait that noticed it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "generic_library/termination_request.h"
#include "soccer_basic_lib/udp_connection.h"
#include "support/udp_peer.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

int finishes = 0;
void count_finish() { ++finishes; }

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The signal goes to another thread, so that the waiting thread is woken by the pipe alone, not by
// an interrupted system call.
std::thread signal_later(int sig)
{
    return std::thread([sig] {
        std::this_thread::sleep_for(50ms);
        ::raise(sig);
    });
}

struct TerminationRequest : ::testing::Test {
    void SetUp() override
    {
        finishes = 0;
        Termination_Request::reset();
        ASSERT_TRUE(Termination_Request::install(count_finish));
    }
    void TearDown() override { Termination_Request::reset(); }
};

TEST_F(TerminationRequest, ASignalEndsAWaitingReceiveAndRunsTheFinishThere)
{
    Udp_Peer server;  // never answers
    UDP_Connection link("127.0.0.1", server.port(), true, 4096, 5000000);
    ASSERT_TRUE(link.send("(init X)") > 0);
    ASSERT_TRUE(server.receive(1000).has_value());  // the link has a peer and waits for its reply

    EXPECT_FALSE(Termination_Request::requested());
    std::thread signaller = signal_later(SIGINT);
    const auto start = Clock::now();
    std::string text;
    EXPECT_EQ(link.receive(text, true, false), -1);
    const double waited = ms_since(start);
    signaller.join();
    EXPECT_TRUE(Termination_Request::requested());
    EXPECT_EQ(finishes, 1);
    EXPECT_LT(waited, 1000.0);  // woken, not timed out after 5 s
    // With the request pending (a finish that returned), later waits do not block either.
    EXPECT_EQ(link.receive(text, true, false), -1);
    EXPECT_EQ(finishes, 2);
}

TEST_F(TerminationRequest, ASignalEndsAPause)
{
    for (const int sig : {SIGHUP, SIGQUIT}) {
        Termination_Request::reset();
        ASSERT_TRUE(Termination_Request::install(count_finish));
        finishes = 0;
        std::thread signaller = signal_later(sig);
        const auto start = Clock::now();
        Termination_Request::pause_usec(5000000);
        const double waited = ms_since(start);
        signaller.join();
        EXPECT_LT(waited, 1000.0) << sig;
        EXPECT_EQ(finishes, 1) << sig;
    }
}

TEST_F(TerminationRequest, WithoutASignalAPauseLastsItsTime)
{
    const auto start = Clock::now();
    Termination_Request::pause_usec(30000);
    EXPECT_GE(ms_since(start), 30.0);
    EXPECT_FALSE(Termination_Request::requested());
    EXPECT_EQ(finishes, 0);
    Termination_Request::honour();  // nothing pending: nothing to do
    EXPECT_EQ(finishes, 0);
}

}  // namespace
