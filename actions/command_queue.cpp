/*
 * Runs a sequence of ready commands and sub-actions as one Soccer_Action. Each call to get_command
 * first drops spent entries from the front. It then pops a plain command, or asks the head action
 * for its command and removes that action once it reports finished. Time_Limit_Queue and
 * Condition_Queue wrap empty() and get_command() with a deadline in cycles or a world predicate; a
 * failing predicate clears the entries. Exclusive_Queue_Controler holds unowned queues so that
 * pushing into one clears all the others.
 */
#include "actions/command_queue.h"

#include <iostream>

#include "world_model/field_recog_interface.h"

// --- Command_Queue -------------------------------------------------------------------------------

Command_Queue::Command_Queue() : Soccer_Action(unattached_field_recog_interface()) {}

Command_Queue::Command_Queue(const Field_Recog_Interface& world) : Soccer_Action(world) {}

// The base keeps the other queue's world. The qualified call then runs this class's assignment,
// which deep-copies the entries.
Command_Queue::Command_Queue(const Command_Queue& other) : Soccer_Action(other.world())
{
    Command_Queue::operator=(other);
}

// Delegating to the default constructor attaches the queue to the unattached world interface.
Command_Queue::Command_Queue(const Soccer_Command& c) : Command_Queue()
{
    Command_Queue::push(c);
}

Command_Queue::Command_Queue(const ref_count_ptr<Soccer_Action>& a) : Command_Queue()
{
    Command_Queue::push(a);
}

Command_Queue::Command_Queue(Soccer_Action* a) : Command_Queue()
{
    Command_Queue::push(a);
}

Soccer_Command Command_Queue::action()
{
    return get_command();
}

ref_count_ptr<Soccer_Action> Command_Queue::clone() const
{
    // The copy is built on the unattached world interface, since operator= transfers only the
    // entries.
    Command_Queue* copy = new Command_Queue();
    *copy = *this;
    return ref_count_ptr<Soccer_Action>(copy);
}

bool Command_Queue::finished()
{
    // empty() is virtual, so a deadline or a failing condition in a subclass also makes the queue
    // finished.
    return empty();
}

Command_Queue& Command_Queue::operator=(const Command_Queue& other)
{
    // Without this check, clear() would empty the source before the loop reads it.
    if (&other == this) {
        return *this;
    }
    clear();
    for (const Entry& e : other.entries_) {
        if (e.is_command) {
            entries_.push_back(e);
        } else {
            // Cloning gives each queue its own action state, so advancing one queue's action never
            // moves the other's.
            entries_.push_back(Entry{false, Soccer_Command(), e.action->clone()});
        }
    }
    return *this;
}

void Command_Queue::push(const Soccer_Command& c)
{
    entries_.push_back(Entry{true, c, nullptr});
}

void Command_Queue::push(const ref_count_ptr<Soccer_Action>& a)
{
    // Dropping null pointers keeps every action entry non-null, which drop_finished_front and
    // get_command rely on when they dereference without a check.
    if (a) {
        entries_.push_back(Entry{false, Soccer_Command(), a});
    }
}

void Command_Queue::push(Soccer_Action* a)
{
    if (a != nullptr) {
        entries_.push_back(Entry{false, Soccer_Command(), ref_count_ptr<Soccer_Action>(a)});
    }
}

void Command_Queue::push(const Soccer_Command& a, const Soccer_Command& b)
{
    Soccer_Command merged(a);
    merged.merge(b);
    push(merged);
}

void Command_Queue::drop_finished_front()
{
    // The loop stops at the first entry that still has something to send. For example, with
    // entries [No_Command, finished action, dash], the first two are popped and the dash stays at
    // the head.
    while (!entries_.empty()) {
        const Entry& front = entries_.front();
        if (front.is_command) {
            const int kind = front.command.kind();
            if (kind != No_Command && kind != Idle_Command) {
                return;
            }
        } else {
            // Held by a copy: asking finished() may run code that changes this queue.
            const ref_count_ptr<Soccer_Action> a = front.action;
            if (!a->finished()) {
                return;
            }
        }
        entries_.pop_front();
    }
}

// Callers should ask empty() first or catch Empty_Queue_Pop_Exception.
Soccer_Command Command_Queue::get_command()
{
    drop_finished_front();
    if (entries_.empty()) {
        throw Empty_Queue_Pop_Exception();
    }
    if (entries_.front().is_command) {
        const Soccer_Command c = entries_.front().command;
        entries_.pop_front();
        return c;
    }

    // Holding a copy keeps the action alive even if its command() or finished() call clears this
    // queue.
    const ref_count_ptr<Soccer_Action> head = entries_.front().action;
    // The command is taken before finished() is asked, so the action still acts in the cycle it
    // finishes.
    const Soccer_Command c = head->command();
    // An unfinished action stays at the head and is asked again next cycle.
    if (!head->finished()) {
        return c;
    }
    // The calls above may have changed the queue, so the front is popped only if it is still this
    // action.
    if (!entries_.empty() && entries_.front().action == head) {
        entries_.pop_front();
    }
    if (c.kind() == No_Command && !empty()) {
        // The head ended without a body command: the next entry acts in the same cycle. Parts the
        // head attached (neck, view, say) still go out unless the next command has its own.
        Soccer_Command next = get_command();
        next.merge(c);
        return next;
    }
    return c;
}

bool Command_Queue::empty()
{
    drop_finished_front();
    return entries_.empty();
}

void Command_Queue::clear()
{
    entries_.clear();
}

// --- Time_Limit_Queue ----------------------------------------------------------------------------

Time_Limit_Queue::Time_Limit_Queue(const Field_Recog_Interface& world, int time_limit)
    : Command_Queue(world), clock_(world), deadline_(0)
{
    // clock_ is declared before deadline_, so it is already bound when the deadline is computed
    // from the current cycle.
    Time_Limit_Queue::set_time_limit(time_limit);
}

Time_Limit_Queue::Time_Limit_Queue(const Field_Recog_Interface& world, int time_limit, const Soccer_Command& c)
    : Time_Limit_Queue(world, time_limit)
{
    Command_Queue::push(c);
}

Time_Limit_Queue::Time_Limit_Queue(const Field_Recog_Interface& world, int time_limit,
                                   const ref_count_ptr<Soccer_Action>& a)
    : Time_Limit_Queue(world, time_limit)
{
    Command_Queue::push(a);
}

Time_Limit_Queue::Time_Limit_Queue(const Field_Recog_Interface& world, int time_limit, Soccer_Action* a)
    : Time_Limit_Queue(world, time_limit)
{
    Command_Queue::push(a);
}

int Time_Limit_Queue::current_cycle() const
{
    return clock_.time().cycle;
}

Soccer_Command Time_Limit_Queue::get_command()
{
    // The entries stay in place, but none are served from the deadline on. A limit of 3 set at
    // cycle 100 gives a deadline of 103, so commands come out at cycles 100, 101 and 102 only.
    if (current_cycle() >= deadline_) {
        throw Empty_Queue_Pop_Exception();
    }
    return Command_Queue::get_command();
}

bool Time_Limit_Queue::empty()
{
    if (current_cycle() >= deadline_) {
        return true;
    }
    return Command_Queue::empty();
}

void Time_Limit_Queue::set_time_limit(int n)
{
    // An n of 0 or less puts the deadline at or before now, so the queue is empty at once.
    deadline_ = current_cycle() + n;
}

int Time_Limit_Queue::rest_time() const
{
    const int rest = deadline_ - current_cycle();
    return rest < 0 ? 0 : rest;
}

// --- Condition_Queue -----------------------------------------------------------------------------

Condition_Queue::Condition_Queue(const Field_Recog_Interface& world, const ref_count_ptr<Field_Predicate>& condition)
    : Command_Queue(world), condition_world_(world), condition_(condition)
{
}

Condition_Queue::Condition_Queue(const Field_Recog_Interface& world, const ref_count_ptr<Field_Predicate>& condition,
                                 const Soccer_Command& c)
    : Condition_Queue(world, condition)
{
    Command_Queue::push(c);
}

Condition_Queue::Condition_Queue(const Field_Recog_Interface& world, const ref_count_ptr<Field_Predicate>& condition,
                                 const ref_count_ptr<Soccer_Action>& a)
    : Condition_Queue(world, condition)
{
    Command_Queue::push(a);
}

Condition_Queue::Condition_Queue(const Field_Recog_Interface& world, const ref_count_ptr<Field_Predicate>& condition,
                                 Soccer_Action* a)
    : Condition_Queue(world, condition)
{
    Command_Queue::push(a);
}

bool Condition_Queue::check_condition()
{
    // An absent condition makes the queue empty without clearing its entries.
    if (!condition_) {
        return false;
    }
    if ((*condition_)(condition_world_)) {
        return true;
    }
    // The entries are cleared, so they do not resume if the condition holds again later.
    clear();
    return false;
}

bool Condition_Queue::empty()
{
    // get_command is not overridden, so the condition takes effect only through empty() and
    // finished().
    if (!check_condition()) {
        return true;
    }
    drop_finished_front();
    return size() == 0;
}

// --- Exclusive_Queue_Controler -------------------------------------------------------------------

Command_Queue* Exclusive_Queue_Controler::register_queue(Command_Queue* q)
{
    // The set would ignore the duplicate anyway; it is only reported.
    if (queues_.count(q) != 0) {
        std::cerr << "Exclusive queue registered" << std::endl;
    }
    queues_.insert(q);
    return q;
}

Command_Queue* Exclusive_Queue_Controler::select(Command_Queue* q)
{
    bool found = false;
    // Every registered queue other than q is cleared; q itself keeps its entries.
    for (Command_Queue* other : queues_) {
        if (other == q) {
            found = true;
        } else {
            other->clear();
        }
    }
    // An unregistered q is still returned and pushed into, after the registered queues have been
    // cleared.
    if (!found) {
        std::cerr << "internal error:" << std::endl << "  Exclusive_Queue_Controler: no such queue" << std::endl;
    }
    return q;
}

Command_Queue* Exclusive_Queue_Controler::push(Command_Queue* q, const Soccer_Command& c)
{
    // Selecting before pushing leaves the new entry in the only non-empty registered queue.
    select(q)->push(c);
    return q;
}

Command_Queue* Exclusive_Queue_Controler::push(Command_Queue* q, const Soccer_Command& a, const Soccer_Command& b)
{
    select(q)->push(a, b);
    return q;
}

Command_Queue* Exclusive_Queue_Controler::push(Command_Queue* q, const ref_count_ptr<Soccer_Action>& a)
{
    select(q)->push(a);
    return q;
}

Command_Queue* Exclusive_Queue_Controler::push(Command_Queue* q, Soccer_Action* a)
{
    select(q)->push(a);
    return q;
}

void Exclusive_Queue_Controler::clear_all()
{
    for (Command_Queue* q : queues_) {
        q->clear();
    }
}
