// Soccer_Action: every behaviour of the player, from a single turn to the whole team strategy.
// Asked once per cycle for the one command to send, it can also say whether it has finished.
// Callers ask finished() first and call command() only for an action that has not finished.
#pragma once

#include "generic_library/ref_count_ptr.h"
#include "soccer_basic_lib/soccer_command.h"

class Field_Recog_Interface;

class Soccer_Action {
public:
    explicit Soccer_Action(const Field_Recog_Interface& world);
    // Copies all four fields (finished, available, prepared, world model).
    Soccer_Action(const Soccer_Action&) = default;
    Soccer_Action& operator=(const Soccer_Action&) = delete;

    virtual void set_finished() { finished_ = true; }
    virtual void reset_finished() { finished_ = false; }
    virtual void set_available() { available_ = true; }
    virtual void reset_available() { available_ = false; }
    // One-time preparation hook, run before the first command() or finished().
    virtual void prepare() {}
    virtual ~Soccer_Action() = default;

    // This cycle's command.
    virtual Soccer_Command action() = 0;
    // A new object of the same class and state.
    virtual ref_count_ptr<Soccer_Action> clone() const = 0;

    // The entry point of callers: prepares once, then returns action().
    virtual Soccer_Command command();
    // Prepares once, then tells the finished flag; behaviours with a test on the world override it.
    virtual bool finished();
    virtual bool available() const { return available_; }

protected:
    const Field_Recog_Interface& world() const { return world_; }
    // Runs prepare() the first time only.
    void prepare_once();
    // Writes "<class_name>::action()" to the debug stream when it is on.
    static void log_action(const char* class_name);

private:
    bool finished_ = false;
    bool available_ = true;
    bool prepared_ = false;
    const Field_Recog_Interface& world_;
};

// The base of concrete behaviours (the Act_ classes): action() logs the class's name, given as
// `static constexpr const char* action_name` in Derived, and returns get_command(), which holds
// the per-cycle decision; clone() copies the object with Derived's copy constructor.
template <class Derived>
class Soccer_Behaviour : public Soccer_Action {
public:
    using Soccer_Action::Soccer_Action;

    Soccer_Command action() override
    {
        log_action(Derived::action_name);
        return get_command();
    }
    ref_count_ptr<Soccer_Action> clone() const override
    {
        return ref_count_ptr<Soccer_Action>(new Derived(static_cast<const Derived&>(*this)));
    }

    virtual Soccer_Command get_command() = 0;
};

// A world-model interface for objects that need one but read nothing through it (a plain command
// queue): a fixed snapshot in which nothing is known, before registration.
const Field_Recog_Interface& unattached_field_recog_interface();
