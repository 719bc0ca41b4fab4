// Command queues: sequencing of commands and sub-actions, chaining of finished heads within one
// cycle, deadlines by the world's clock, conditions that abandon the plan, copies and clones, the
// exclusive controller, and the base action's hooks.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "actions/command_queue.h"
#include "generic_library/debug_stream.h"
#include "tests/actions/action_fixtures.h"

namespace {

using namespace action_fixtures;

const std::string THROWS = "throws";

// One entry of a queue under test: a ready command or a scripted action.
using Entry_Spec = std::variant<Soccer_Command, std::vector<Soccer_Command>>;

// Asks the queue as a caller that ignores finished() would: one get_command() per expected step.
std::vector<std::string> drain(Command_Queue& q, std::size_t calls)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < calls; ++i) {
        try {
            out.push_back(describe(q.get_command()));
        } catch (const Command_Queue::Empty_Queue_Pop_Exception&) {
            out.push_back(THROWS);
        }
    }
    return out;
}

class Queue_Test : public ::testing::Test {
protected:
    Set_World world;
    Field_Recog_Interface fri{world};

    void fill(Command_Queue& q, const std::vector<Entry_Spec>& entries)
    {
        for (const auto& e : entries) {
            if (std::holds_alternative<Soccer_Command>(e)) {
                q.push(std::get<Soccer_Command>(e));
            } else {
                q.push(new Act_Scripted(fri, std::get<std::vector<Soccer_Command>>(e)));
            }
        }
    }
};

TEST_F(Queue_Test, SequencingAndChainingOfFinishedHeads)
{
    using Script = std::vector<Soccer_Command>;
    const struct {
        const char* name;
        std::vector<Entry_Spec> entries;
        std::vector<std::string> calls;  // one get_command() each
    } cases[] = {
        {"empty queue", {}, {THROWS}},
        {"commands in order, then empty", {dash(10), turn(20)}, {"dash 10", "turn 20", THROWS}},
        {"a leading No_Command is dropped", {none(), turn(30)}, {"turn 30", THROWS}},
        {"leading idle commands are dropped", {Soccer_Command().idle(), none(), dash(40)}, {"dash 40", THROWS}},
        {"a No_Command between commands is dropped on the next call", {dash(1), none(), dash(2)},
         {"dash 1", "dash 2", THROWS}},
        {"an action runs until it finishes, then the next entry", {Script{turn(10), turn(20)}, dash(30)},
         {"turn 10", "turn 20", "dash 30", THROWS}},
        {"a head that finishes with a real command keeps it", {Script{turn(10)}, dash(30)},
         {"turn 10", "dash 30", THROWS}},
        {"a head ending with No_Command hands over in the same call", {Script{none()}, dash(50)},
         {"dash 50", THROWS}},
        {"the hand-over chains over several ending heads", {Script{none()}, Script{none()}, turn(40)},
         {"turn 40", THROWS}},
        {"the hand-over reaches into the next action", {Script{turn(5), none()}, Script{dash(60), dash(70)}},
         {"turn 5", "dash 60", "dash 70", THROWS}},
        {"the last head ending with No_Command returns it", {Script{none()}}, {"none", THROWS}},
        {"an action finished before its turn is never asked", {Script{}, turn(15)}, {"turn 15", THROWS}},
        {"a No_Command mid-script is returned as is", {Script{none(), turn(25)}, dash(5)},
         {"none", "turn 25", "dash 5"}},
        // The ending head's neck part is not lost in the hand-over; the next command's own part wins.
        {"an ending head's neck part goes with the next command", {Script{with_neck(none(), 30)}, turn(40)},
         {"turn 40 +neck 30", THROWS}},
        {"the next command's neck part wins", {Script{with_neck(none(), 30)}, with_neck(turn(40), -10)},
         {"turn 40 +neck -10", THROWS}},
    };
    for (const auto& c : cases) {
        Command_Queue q;
        fill(q, c.entries);
        EXPECT_EQ(drain(q, c.calls.size()), c.calls) << c.name;
        EXPECT_TRUE(q.finished()) << c.name;
    }
}

TEST_F(Queue_Test, FinishedDropsDoneEntriesButKeepsPendingCommands)
{
    // [No_Command, finished action, turn]: finished() drops the first two and stops at the turn.
    Command_Queue q;
    auto* done = new Act_Scripted(fri, {});
    q.push(none());
    q.push(done);
    q.push(turn(30));
    q.push(none());
    EXPECT_FALSE(q.finished());
    EXPECT_EQ(q.size(), 2u);
    EXPECT_EQ(describe(q.get_command()), "turn 30");
    EXPECT_TRUE(q.empty());
    EXPECT_FALSE(q.not_empty());
}

TEST_F(Queue_Test, PushVariants)
{
    Command_Queue q;
    q.push(static_cast<Soccer_Action*>(nullptr));
    q.push(ref_count_ptr<Soccer_Action>());
    EXPECT_EQ(q.size(), 0u);

    // Two commands merged into one entry: the first's main part, parts of both, the first's winning.
    q.push(turn(10), with_neck(dash(99), 20));
    q.push(with_neck(dash(5), -30), with_neck(none(), 45));
    EXPECT_EQ(q.size(), 2u);
    EXPECT_EQ(drain(q, 3), (std::vector<std::string>{"turn 10 +neck 20", "dash 5 +neck -30", THROWS}));

    // A shared action: the queue and the caller see the same object.
    ref_count_ptr<Soccer_Action> shared(new Act_Scripted(fri, {turn(1), turn(2)}));
    Command_Queue sharing(shared);
    EXPECT_EQ(describe(sharing.get_command()), "turn 1");
    EXPECT_EQ(static_cast<Act_Scripted&>(*shared).asked, 1);
    EXPECT_EQ(describe(shared->command()), "turn 2");
    EXPECT_TRUE(sharing.finished());

    // The single-entry constructors.
    Command_Queue from_command(dash(3));
    Command_Queue from_raw(new Act_Scripted(fri, {dash(4)}));
    EXPECT_EQ(describe(from_command.get_command()), "dash 3");
    EXPECT_EQ(describe(from_raw.get_command()), "dash 4");
}

TEST_F(Queue_Test, TimeLimitQueueFollowsTheWorldsClock)
{
    world.set_cycle(100);
    Time_Limit_Queue q(fri, 5, new Act_Scripted(fri, std::vector<Soccer_Command>(20, dash(50))));
    const struct {
        int cycle;
        bool finished;
        int rest;
        std::string command;
    } steps[] = {
        {100, false, 5, "dash 50"}, {103, false, 2, "dash 50"}, {104, false, 1, "dash 50"},
        {105, true, 0, THROWS},     {107, true, 0, THROWS},
    };
    for (const auto& s : steps) {
        world.set_cycle(s.cycle);
        EXPECT_EQ(q.finished(), s.finished) << s.cycle;
        EXPECT_EQ(q.rest_time(), s.rest) << s.cycle;
        EXPECT_EQ(drain(q, 1).front(), s.command) << s.cycle;
    }
    EXPECT_EQ(q.size(), 1u);  // the deadline leaves the entries in place

    // A new limit counts from the current cycle.
    q.set_time_limit(3);
    EXPECT_EQ(q.rest_time(), 3);
    EXPECT_FALSE(q.finished());
    world.set_cycle(110);
    EXPECT_TRUE(q.finished());

    // Before its deadline an empty time-limited queue is finished like any queue.
    Time_Limit_Queue idle(fri, 10);
    EXPECT_TRUE(idle.finished());
    EXPECT_EQ(drain(idle, 1).front(), THROWS);
}

TEST_F(Queue_Test, ConditionQueueAbandonsItsPlanWhenTheConditionFails)
{
    bool holds = true;
    auto* predicate = new Flag_Predicate(holds);
    ref_count_ptr<Field_Predicate> condition(predicate);
    Condition_Queue q(fri, condition, turn(10));
    q.push(turn(20));
    q.push(turn(30));

    EXPECT_FALSE(q.finished());
    EXPECT_EQ(describe(q.get_command()), "turn 10");
    const int evaluations = predicate->evaluations;
    EXPECT_EQ(describe(q.get_command()), "turn 20");
    EXPECT_EQ(predicate->evaluations, evaluations);  // get_command() does not look at the condition

    holds = false;
    EXPECT_TRUE(q.finished());
    EXPECT_EQ(q.size(), 0u);
    holds = true;  // the plan stays abandoned
    EXPECT_TRUE(q.finished());
    EXPECT_EQ(drain(q, 1).front(), THROWS);

    // While the condition holds the queue is finished when its entries are done.
    Condition_Queue short_plan(fri, condition, new Act_Scripted(fri, {none()}));
    EXPECT_FALSE(short_plan.finished());
    EXPECT_EQ(describe(short_plan.get_command()), "none");
    EXPECT_TRUE(short_plan.finished());
}

TEST_F(Queue_Test, ConditionQueueWithoutConditionIsFinishedAtOnce)
{
    Condition_Queue q(fri, ref_count_ptr<Field_Predicate>(), dash(10));
    EXPECT_TRUE(q.finished());
    EXPECT_FALSE(q.check_condition());
    EXPECT_EQ(q.size(), 1u);  // entries untouched
    // The base predicate holds never: its queue loses its entries.
    Condition_Queue never(fri, ref_count_ptr<Field_Predicate>(new Field_Predicate()), dash(10));
    EXPECT_TRUE(never.finished());
    EXPECT_EQ(never.size(), 0u);
}

TEST_F(Queue_Test, AssignmentAndCloneCopyEntriesIntoIndependentActions)
{
    auto* original_action = new Act_Scripted(fri, {turn(1), turn(2), turn(3)});
    Command_Queue source;
    source.push(dash(7));
    source.push(original_action);

    source = source;  // NOLINT: self-assignment is the case under test
    EXPECT_EQ(source.size(), 2u);

    Command_Queue copy;
    copy.push(turn(99));
    copy = source;
    EXPECT_EQ(drain(copy, 4), (std::vector<std::string>{"dash 7", "turn 1", "turn 2", "turn 3"}));
    EXPECT_EQ(original_action->asked, 0);  // the copy ran clones
    EXPECT_EQ(drain(source, 2), (std::vector<std::string>{"dash 7", "turn 1"}));

    // A clone made mid-script carries on from the same point.
    Command_Queue constructed(source);
    EXPECT_EQ(drain(constructed, 3), (std::vector<std::string>{"turn 2", "turn 3", THROWS}));
    EXPECT_EQ(drain(source, 2), (std::vector<std::string>{"turn 2", "turn 3"}));
}

TEST_F(Queue_Test, CloningSpecialisedQueuesGivesPlainQueues)
{
    world.set_cycle(100);
    Time_Limit_Queue limited(fri, 5, dash(1));
    limited.push(dash(2));
    bool holds = false;
    Condition_Queue guarded(fri, ref_count_ptr<Field_Predicate>(new Flag_Predicate(holds)), turn(1));

    const ref_count_ptr<Soccer_Action> limited_clone = limited.clone();
    const ref_count_ptr<Soccer_Action> guarded_clone = guarded.clone();
    for (const auto* clone : {limited_clone.get(), guarded_clone.get()}) {
        EXPECT_NE(dynamic_cast<const Command_Queue*>(clone), nullptr);
        EXPECT_EQ(dynamic_cast<const Time_Limit_Queue*>(clone), nullptr);
        EXPECT_EQ(dynamic_cast<const Condition_Queue*>(clone), nullptr);
    }

    world.set_cycle(200);  // long past the deadline: the clone has none
    EXPECT_TRUE(limited.finished());
    auto& plain = static_cast<Command_Queue&>(*limited_clone);
    EXPECT_EQ(drain(plain, 3), (std::vector<std::string>{"dash 1", "dash 2", THROWS}));

    EXPECT_TRUE(guarded.finished());  // the failing condition is not carried over either
    EXPECT_FALSE(guarded_clone->finished());
    EXPECT_EQ(describe(guarded_clone->command()), "turn 1");
}

TEST_F(Queue_Test, PrepareRunsOnceWhicheverIsAskedFirst)
{
    Act_Scripted by_command(fri, {turn(1), turn(2)});
    by_command.command();
    by_command.finished();
    by_command.command();
    EXPECT_EQ(by_command.prepared, 1);

    Act_Scripted by_finished(fri, {turn(1)});
    EXPECT_FALSE(by_finished.finished());
    EXPECT_EQ(by_finished.prepared, 1);
    by_finished.command();
    EXPECT_TRUE(by_finished.finished());
    EXPECT_EQ(by_finished.prepared, 1);

    // The flags: a behaviour's copy keeps them, a queue's copy starts afresh.
    Act_Scripted flagged(fri, {turn(1)});
    flagged.reset_available();
    flagged.set_finished();
    const ref_count_ptr<Soccer_Action> copy = flagged.clone();
    EXPECT_TRUE(copy->finished());
    EXPECT_FALSE(copy->available());
    EXPECT_EQ(static_cast<Act_Scripted&>(*copy).prepared, 1);  // prepared with the original
    flagged.reset_finished();
    EXPECT_FALSE(flagged.finished());

    Command_Queue q(turn(1));
    q.reset_available();
    EXPECT_TRUE(q.available());
}

TEST_F(Queue_Test, BehavioursLogTheirNameAndQueuesDoNot)
{
    std::ostringstream log;
    debug_stream().attach(log.rdbuf());
    Act_Scripted a(fri, {turn(1)});
    Command_Queue q(new Act_Scripted(fri, {turn(2)}));
    q.command();
    a.command();
    debug_stream().attach_null();
    a.finished();
    EXPECT_EQ(log.str(), "Act_Scripted::action()\nAct_Scripted::action()\n");
}

TEST_F(Queue_Test, ExclusiveControllerKeepsOneQueueFilled)
{
    Command_Queue a(dash(1)), b(dash(2)), stray(dash(3));
    Exclusive_Queue_Controler controller;
    std::ostringstream err;
    auto* saved = std::cerr.rdbuf(err.rdbuf());

    EXPECT_EQ(controller.register_queue(&a), &a);
    controller.register_queue(&b);
    const std::string after_first = err.str();
    controller.register_queue(&b);
    const std::string after_second = err.str();

    EXPECT_EQ(controller.push(&b, turn(5)), &b);
    const std::size_t a_after_push = a.size();
    const std::size_t b_after_push = b.size();

    a.push(dash(4));
    EXPECT_EQ(controller.select(&stray), &stray);  // not registered: every registered queue cleared
    const std::string after_stray = err.str();
    const std::size_t a_after_stray = a.size();
    const std::size_t b_after_stray = b.size();

    b.push(dash(6));
    controller.push(&a, new Act_Scripted(fri, {turn(7)}));
    controller.push(&a, turn(8), with_neck(none(), 9));
    controller.push(&a, ref_count_ptr<Soccer_Action>(new Act_Scripted(fri, {turn(10)})));
    const std::size_t b_after_a = b.size();
    controller.clear_all();
    std::cerr.rdbuf(saved);

    EXPECT_EQ(after_first, "");
    EXPECT_EQ(after_second, "Exclusive queue registered\n");
    EXPECT_EQ(a_after_push, 0u);
    EXPECT_EQ(b_after_push, 2u);
    EXPECT_EQ(after_stray.substr(after_second.size()), "internal error:\n  Exclusive_Queue_Controler: no such queue\n");
    EXPECT_EQ(a_after_stray + b_after_stray, 0u);
    EXPECT_EQ(stray.size(), 1u);  // the stray queue itself is left alone
    EXPECT_EQ(b_after_a, 0u);
    EXPECT_EQ(a.size(), 0u);
}

}  // namespace
