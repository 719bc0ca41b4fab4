// The environment's main loop with a top-level action, in process against the stand-in server: a
// finished action is no longer asked while the loop keeps following the server, and an action
// that pops an empty queue ends the process with "empty queue popped!!".
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "actions/command_queue.h"
#include "agent/soccer_agent_environment.h"
#include "agent/soccer_option_analyser.h"
#include "debug_view/client_debug_view.h"
#include "practice_server/practice_server.h"
#include "support/short_session.h"
#include "support/udp_peer.h"

namespace {

using namespace std::chrono_literals;

// Dashes with growing power for a given number of cycles, then reports finished.
class Act_Dash_Times : public Soccer_Behaviour<Act_Dash_Times> {
public:
    static constexpr const char* action_name = "Act_Dash_Times";
    // With times at zero or below, given_ (at least 1 when compared) never equals times_, so the
    // action never reports finished.
    Act_Dash_Times(const Field_Recog_Interface& w, int times) : Soccer_Behaviour(w), times_(times) {}
    Soccer_Command get_command() override
    {
        // Counting before the check makes the n-th call see given_ == n: with times 3 the calls
        // return dash 10, 20 and 30, and the third also sets finished.
        ++given_;
        if (given_ == times_) {
            // The call that sets finished still returns its dash, so the last dash is sent too.
            set_finished();
        }
        return Soccer_Command().dash(10.0 * given_);
    }

private:
    int times_;
    int given_ = 0;
};

// A careless behaviour: asks its sub-queue for a command without asking whether it has finished.
class Act_Careless : public Soccer_Behaviour<Act_Careless> {
public:
    static constexpr const char* action_name = "Act_Careless";
    explicit Act_Careless(const Field_Recog_Interface& w) : Soccer_Behaviour(w) {}
    // plan_ is default-constructed and nothing here adds to it, so each call pops an empty queue;
    // the death test below relies on this.
    Soccer_Command get_command() override { return plan_.get_command(); }

private:
    Command_Queue plan_;
};

// Turns every cycle; in its second decision it annotates a pass to teammate 9.
class Act_Annotating : public Soccer_Behaviour<Act_Annotating> {
public:
    static constexpr const char* action_name = "Act_Annotating";
    explicit Act_Annotating(const Field_Recog_Interface& w) : Soccer_Behaviour(w) {}
    Soccer_Command get_command() override
    {
        // given_ reaches 2 only on the second call, so the annotations are made in one decision
        // only.
        if (++given_ == 2) {
            world().set_target_teammate(9);
            world().set_target_point(D2_Vector(D2_Vector::XY, 40.0, -3.25));
            world().set_comment("Through Pass");
        }
        return Soccer_Command().turn(Degree(10.0));
    }

private:
    int given_ = 0;
};

// Keeps only body commands, dropping registration, view modes and the farewell, so the tests
// compare decisions alone.
std::vector<std::string> body_commands(const Practice_Server& server)
{
    std::vector<std::string> texts;
    for (const auto& r : server.received()) {
        // rfind with start position 0 can only match at the front, so each test is a prefix check.
        if (r.text.rfind("(dash ", 0) == 0 || r.text.rfind("(turn ", 0) == 0 || r.text.rfind("(move ", 0) == 0) {
            texts.push_back(r.text);
        }
    }
    return texts;
}

TEST(EnvironmentAction, AFinishedActionIsNoLongerAsked)
{
    Practice_Server server(short_session(6, 7000));
    server.start();
    {
        Soccer_Option_Analyser options("127.0.0.1", server.port());
        Soccer_Agent_Environment environment(options);
        environment.set_action(ref_count_ptr<Soccer_Action>(new Act_Dash_Times(environment.field_recog_interface(), 3)));
        // The environment lives in this block, so its lifetime ends before the server is waited on
        // and its received list is read.
        environment.run();  // until the server falls silent
    }
    server.wait_finished(5000ms);
    // Six cycles are served but only three dashes arrive: after finishing on the third, the action
    // is not asked again.
    EXPECT_EQ(body_commands(server), (std::vector<std::string>{"(dash 10.000000000000000)\n", "(dash 20.000000000000000)\n",
                                                               "(dash 30.000000000000000)\n"}));
    EXPECT_EQ(server.received().back().text, "(bye)\n");
}

TEST(EnvironmentAction, WithoutAnActionNothingIsDecided)
{
    Practice_Server server(short_session(3, 7000));
    server.start();
    {
        Soccer_Option_Analyser options("127.0.0.1", server.port());
        Soccer_Agent_Environment environment(options);
        environment.run();
    }
    server.wait_finished(5000ms);
    // With no set_action, no dash, turn or move reaches the server.
    EXPECT_TRUE(body_commands(server).empty());
}

TEST(EnvironmentAction, AnnotationsReachTheRecordOfTheirDecisionOnly)
{
    Practice_Server server(short_session(4, 7000));
    server.start();
    Udp_Peer debug_server;
    {
        Soccer_Option_Analyser options("127.0.0.1", server.port());
        const std::string port = std::to_string(debug_server.port());
        const char* argv[] = {"mirl_player", "-d", "-H", "127.0.0.1", "-P", port.c_str()};
        // The argument count 6 matches argv's six entries; const_cast only adapts the literal
        // strings to the char** that analyze takes.
        ASSERT_TRUE(options.analyze(6, const_cast<char**>(argv)));
        Soccer_Agent_Environment environment(options);
        environment.set_action(ref_count_ptr<Soccer_Action>(new Act_Annotating(environment.field_recog_interface())));
        environment.run();
    }
    server.wait_finished(5000ms);

    // One record per decided cycle; the behaviour's second decision was made on the second record.
    std::vector<Client_Debug_View> records;
    // Records are read until receive returns nothing.
    while (const auto text = debug_server.receive(200)) {
        records.emplace_back();
        ASSERT_TRUE(records.back().parse(*text)) << *text;
    }
    ASSERT_GE(records.size(), 3u);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Debug_Annotations& a = records[i].annotations();
        // Index 1 is the second record, the one made with given_ == 2.
        if (i == 1) {
            EXPECT_EQ(a.target_teammate, 9);
            ASSERT_TRUE(a.target_point);
            EXPECT_EQ(a.target_point->x(), 40.0);
            EXPECT_EQ(a.target_point->y(), -3.25);
            EXPECT_EQ(a.comment, "Through Pass");
        } else {
            // Every other record must be empty, so annotations do not carry over into later
            // records.
            EXPECT_FALSE(a.target_teammate || a.target_point || a.comment) << "record " << i;
        }
    }
}

TEST(EnvironmentActionDeathTest, AnEmptyQueuePoppedEndsTheProcess)
{
    // The threadsafe style runs the death test in a freshly started copy of the test program, not
    // a plain fork of this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Server and environment are built inside the child, and the child must die by SIGABRT with
    // stderr matching the message.
    EXPECT_EXIT(
        {
            Practice_Server server(short_session(3, 7000));
            server.start();
            Soccer_Option_Analyser options("127.0.0.1", server.port());
            Soccer_Agent_Environment environment(options);
            environment.set_action(ref_count_ptr<Soccer_Action>(new Act_Careless(environment.field_recog_interface())));
            environment.run();
        },
        ::testing::KilledBySignal(SIGABRT), "empty queue popped!!");
}

}  // namespace
