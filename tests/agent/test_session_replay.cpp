// The session replay runs a recording through the player's own cycle core: a cycle is decided only
// when its sense_body and sight have both come, never while the view is narrow and low, and a
// silent server ends the replay after the player's time-out without any real waiting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agent/session_replay.h"
#include "session_log/session_log.h"

namespace {

struct Line {
    double ms;
    bool from_server;
    std::string text;
};

Session_Log session(const std::vector<Line>& lines)
{
    Session_Log log;
    log.add({0.0, false, "L2", "(init Probe (version 7.08))\n"});
    log.add({1.0, true, "L2", std::string("(init l 2 before_kick_off)") + '\0'});
    for (const Line& l : lines) {
        log.add({l.ms, l.from_server, "L2", l.from_server ? l.text + '\0' : l.text + "\n"});
    }
    return log;
}

std::string sense_body(int cycle)
{
    return "(sense_body " + std::to_string(cycle) +
           " (view_mode high normal) (stamina 8000 1) (speed 0 0) (head_angle 0) (kick 0) (dash 0) (turn 0) "
           "(say 0) (turn_neck 0) (catch 0) (move 0) (change_view 0))";
}

std::string sight(int cycle)
{
    return "(see " + std::to_string(cycle) + " ((f c) 10 0) ((b) 5 10))";
}

// The cycle of every update, in order.
std::vector<int> updated_cycles(const Session_Log& log)
{
    std::vector<int> cycles;
    const Replay_Summary summary = replay_player(log, "L2", Replay_Options(), [&](const Replay_Step& step) {
        cycles.push_back(step.world.game_state().time.cycle);
    });
    EXPECT_TRUE(summary.registered);
    EXPECT_EQ(summary.updates, static_cast<int>(cycles.size()));
    return cycles;
}

TEST(SessionReplay, FollowsThePlayersCycleRule)
{
    const struct {
        const char* what;
        std::vector<Line> lines;
        std::vector<int> cycles;  // the last one: the update when the recording ends
    } cases[] = {
        {"a cycle without a sight is not decided",
         {{100, true, sense_body(1)}, {120, true, sight(1)}, {200, true, sense_body(2)}, {300, true, sense_body(3)},
          {320, true, sight(3)}},
         {1, 3, 3}},
        {"a sight before its sense_body completes the cycle",
         {{100, true, sight(1)}, {110, true, sense_body(1)}, {200, true, sense_body(2)}, {220, true, sight(2)}},
         {1, 2, 2}},
        {"no decision while the view is narrow and low",
         {{50, false, "(change_view narrow low)"}, {100, true, sense_body(1)}, {120, true, sight(1)},
          {150, false, "(change_view normal high)"}, {200, true, sense_body(2)}, {220, true, sight(2)}},
         {2, 2}},
        {"a server silent for longer than the time-out ends the replay",
         {{100, true, sense_body(1)}, {120, true, sight(1)}, {6000, true, sense_body(2)}, {6020, true, sight(2)}},
         {1, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(updated_cycles(session(c.lines)), c.cycles) << c.what;
    }
}

TEST(SessionReplay, WithoutARegistrationReplyNothingIsReplayed)
{
    Session_Log log;
    log.add({0.0, false, "L2", "(init Probe (version 7.08))\n"});
    log.add({1.0, true, "L2", std::string("(error no_more_team_or_player_or_goalie)") + '\0'});
    int updates = 0;
    const Replay_Summary summary = replay_player(log, "L2", Replay_Options(), [&](const Replay_Step&) { ++updates; });
    EXPECT_FALSE(summary.registered);
    EXPECT_EQ(updates, 0);
}

// The transport hands over the server's datagrams at their recorded times, cut at the NUL byte,
// and a wait past the end of the recording is a time-out after which the server is silent.
TEST(RecordedSessionTransport, DeliversTheRecordingAtItsTimes)
{
    Recorded_Session_Transport t({{10.5, true, "L2", std::string("(a)") + '\0' + "junk"},
                                  {20.0, false, "L2", "(turn 10)\n"},
                                  {30.25, true, "L2", "(b)"}},
                                 5000000);
    std::vector<std::string> passed;
    t.set_observer([&](const Session_Entry& e) { passed.push_back(e.text); });
    std::string out;
    EXPECT_FALSE(t.responsive());
    EXPECT_EQ(t.receive(out, false, false), -1);  // nothing has arrived at time 0
    ASSERT_GT(t.receive(out, true, true), 0);
    EXPECT_EQ(out, "(a)");
    EXPECT_EQ(t.now(), Time_Value(0, 10500));
    EXPECT_TRUE(t.responsive());
    ASSERT_GT(t.receive(out, true, false), 0);
    EXPECT_EQ(out, "(b)");
    EXPECT_EQ(t.now(), Time_Value(0, 30250));
    EXPECT_EQ(passed.size(), 3u);  // the sent text went past the observer too
    EXPECT_EQ(t.send("(dash 50)"), 9);
    EXPECT_EQ(t.receive(out, true, false), -1);
    EXPECT_EQ(out, "");
    EXPECT_FALSE(t.responsive());
}

// The practice field records the full state it did not send as "truth" lines: the replay observes
// them as the truth of the cycle, but the player receives them only in a true-view replay.
TEST(RecordedSessionTransport, TruthLinesAreObservedAndReceivedOnlyWhenAskedFor)
{
    Session_Entry truth{15.0, true, "L2", std::string("(fullstate 1)") + '\0'};
    truth.truth = true;
    const std::vector<Session_Entry> entries = {truth, {25.0, true, "L2", std::string("(b)") + '\0'}};
    for (const bool deliver : {false, true}) {
        Recorded_Session_Transport t(entries, 5000000);
        t.set_deliver_truth(deliver);
        int observed = 0;
        t.set_observer([&](const Session_Entry& e) { observed += e.truth ? 1 : 0; });
        std::string out;
        ASSERT_GT(t.receive(out, true, false), 0);
        EXPECT_EQ(out, deliver ? "(fullstate 1)" : "(b)") << deliver;
        EXPECT_EQ(observed, 1) << deliver;
    }
}


// A recorded body command is read back as the command it was sent as; other texts are none.
TEST(SessionReplay, SentTextsReadBackAsCommands)
{
    const struct {
        const char* text;
        int kind;
        double value;  // the power (dash, kick, tackle) or angle (turn, catch)
    } cases[] = {
        {"(tackle 100.000000000000000)\n", Tackle_Command, 100.0},
        {"(tackle 37.5)", Tackle_Command, 37.5},
        {"(dash 80)", Dash_Command, 80.0},
        {"(kick 50 -30)", Kick_Command, 50.0},
        {"(catch 45)", Catch_Ball_Command, 45.0},
        {"(tackle)", No_Command, 0.0},
        {"(init Team (version 7.08))", No_Command, 0.0},
    };
    for (const auto& c : cases) {
        const std::optional<Soccer_Command> parsed = parse_sent_command(c.text);
        if (c.kind == No_Command) {
            EXPECT_FALSE(parsed) << c.text;
            continue;
        }
        ASSERT_TRUE(parsed) << c.text;
        ASSERT_EQ(parsed->kind(), c.kind) << c.text;
        switch (c.kind) {
        case Tackle_Command: EXPECT_DOUBLE_EQ(parsed->tackle_power(), c.value); break;
        case Dash_Command: EXPECT_DOUBLE_EQ(parsed->dash_power(), c.value); break;
        case Kick_Command: EXPECT_DOUBLE_EQ(parsed->kick_power(), c.value); break;
        case Catch_Ball_Command: EXPECT_DOUBLE_EQ(parsed->catch_direction().degree(), c.value); break;
        default: break;
        }
    }
}

}  // namespace
