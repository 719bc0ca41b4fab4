// Command queues: a sequence of ready commands and sub-actions run one after the other, the head
// until it finishes. Time_Limit_Queue bounds the sequence by a deadline (a cycle number),
// Condition_Queue by a predicate on the world that must keep holding.
#pragma once

#include <deque>
#include <set>

#include "actions/field_predicate.h"
#include "actions/soccer_action.h"
#include "generic_library/ref_count_ptr.h"
#include "soccer_basic_lib/soccer_command.h"

class Field_Recog_Interface;

class Command_Queue : public Soccer_Action {
public:
    // Thrown when a command is asked of a queue that has nothing to give.
    class Empty_Queue_Pop_Exception {};

    Command_Queue();
    // A deep copy of the entries (see operator=), with fresh flags.
    Command_Queue(const Command_Queue& other);
    explicit Command_Queue(const Soccer_Command& c);
    explicit Command_Queue(const ref_count_ptr<Soccer_Action>& a);
    // Takes ownership of a.
    explicit Command_Queue(Soccer_Action* a);
    ~Command_Queue() override = default;

    // get_command() without a log line.
    Soccer_Command action() override;
    // A plain Command_Queue holding copies of the entries (a deadline or condition is not kept).
    ref_count_ptr<Soccer_Action> clone() const override;
    bool finished() override;
    bool available() const override { return true; }

    // Copies the other queue's entries; its actions are cloned, so the two never share one.
    virtual Command_Queue& operator=(const Command_Queue& other);
    virtual void push(const Soccer_Command& c);
    // Shares the action; a null pointer is ignored.
    virtual void push(const ref_count_ptr<Soccer_Action>& a);
    // Takes ownership of the action; a null pointer is ignored.
    virtual void push(Soccer_Action* a);
    // One entry: a with b's neck, view, say and sense_body parts merged in.
    virtual void push(const Soccer_Command& a, const Soccer_Command& b);
    // The command of the head; throws Empty_Queue_Pop_Exception when nothing is left.
    virtual Soccer_Command get_command();
    // Drops finished entries from the front, then tells whether nothing is left.
    virtual bool empty();
    virtual void clear();
    virtual bool not_empty() { return !empty(); }

    // Entries held, finished or not (does not drop anything).
    std::size_t size() const { return entries_.size(); }

protected:
    explicit Command_Queue(const Field_Recog_Interface& world);
    // Removes from the front the command entries that send nothing (No_Command, Idle_Command) and
    // the actions that report finished().
    void drop_finished_front();

private:
    struct Entry {
        bool is_command = false;
        Soccer_Command command;
        ref_count_ptr<Soccer_Action> action;
    };

    std::deque<Entry> entries_;
};

class Time_Limit_Queue : public Command_Queue {
public:
    // The deadline is the world model's current cycle plus time_limit.
    Time_Limit_Queue(const Field_Recog_Interface& world, int time_limit);
    Time_Limit_Queue(const Field_Recog_Interface& world, int time_limit, const Soccer_Command& c);
    Time_Limit_Queue(const Field_Recog_Interface& world, int time_limit, const ref_count_ptr<Soccer_Action>& a);
    Time_Limit_Queue(const Field_Recog_Interface& world, int time_limit, Soccer_Action* a);

    // Throws Empty_Queue_Pop_Exception from the deadline on.
    Soccer_Command get_command() override;
    // True from the deadline on (the entries stay in place).
    bool empty() override;

    virtual void set_time_limit(int n);
    // Cycles left before the deadline, at least 0.
    virtual int rest_time() const;

private:
    int current_cycle() const;

    const Field_Recog_Interface& clock_;
    int deadline_;
};

class Condition_Queue : public Command_Queue {
public:
    // The condition may be null: the queue is then finished at once.
    Condition_Queue(const Field_Recog_Interface& world, const ref_count_ptr<Field_Predicate>& condition);
    Condition_Queue(const Field_Recog_Interface& world, const ref_count_ptr<Field_Predicate>& condition,
                    const Soccer_Command& c);
    Condition_Queue(const Field_Recog_Interface& world, const ref_count_ptr<Field_Predicate>& condition,
                    const ref_count_ptr<Soccer_Action>& a);
    Condition_Queue(const Field_Recog_Interface& world, const ref_count_ptr<Field_Predicate>& condition,
                    Soccer_Action* a);

    // Empty when the condition is absent or fails (a failing condition clears the queue).
    bool empty() override;

    // Whether the condition holds; a failing condition abandons the plan (clears the queue).
    virtual bool check_condition();

private:
    const Field_Recog_Interface& condition_world_;
    ref_count_ptr<Field_Predicate> condition_;
};

// Keeps at most one of a set of queues non-empty: selecting one clears all the others.
// The queues are not owned.
class Exclusive_Queue_Controler {
public:
    // Adds q (once; a second registration is reported on standard error). Returns q.
    Command_Queue* register_queue(Command_Queue* q);
    // Clears every registered queue but q; reports a q that is not registered. Returns q.
    Command_Queue* select(Command_Queue* q);
    // select(q), then q's push with the same arguments. Return q.
    Command_Queue* push(Command_Queue* q, const Soccer_Command& c);
    Command_Queue* push(Command_Queue* q, const Soccer_Command& a, const Soccer_Command& b);
    Command_Queue* push(Command_Queue* q, const ref_count_ptr<Soccer_Action>& a);
    Command_Queue* push(Command_Queue* q, Soccer_Action* a);
    void clear_all();

private:
    std::set<Command_Queue*> queues_;
};
