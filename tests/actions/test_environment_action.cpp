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
#include "practice_server/practice_server.h"
#include "support/short_session.h"

namespace {

using namespace std::chrono_literals;

// Dashes with growing power for a given number of cycles, then reports finished.
class Act_Dash_Times : public Soccer_Behaviour<Act_Dash_Times> {
public:
    static constexpr const char* action_name = "Act_Dash_Times";
    Act_Dash_Times(const Field_Recog_Interface& w, int times) : Soccer_Behaviour(w), times_(times) {}
    Soccer_Command get_command() override
    {
        ++given_;
        if (given_ == times_) {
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
    Soccer_Command get_command() override { return plan_.get_command(); }

private:
    Command_Queue plan_;
};

std::vector<std::string> body_commands(const Practice_Server& server)
{
    std::vector<std::string> texts;
    for (const auto& r : server.received()) {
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
        environment.run();  // until the server falls silent
    }
    server.wait_finished(5000ms);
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
    EXPECT_TRUE(body_commands(server).empty());
}

TEST(EnvironmentActionDeathTest, AnEmptyQueuePoppedEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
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
