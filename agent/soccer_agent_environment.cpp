/*
 * Builds and runs one player. construct connects to the server and puts the connection in the
 * static registry so that the signal path can say "(bye)" on it. It then installs the termination
 * handler, registers through the core, and attaches the world model and its interface to the core
 * as primary. The constructor turns a false result or any exception into ok_ false, which alive
 * reports. run alternates step, which hands the behaviour's annotations to the core and gathers
 * one cycle, with sending the action's command; the destructor says "(bye)" and takes the
 * connection out of the registry.
 */
#include "agent/soccer_agent_environment.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>

#include "actions/command_queue.h"
#include "generic_library/debug_stream.h"
#include "generic_library/termination_request.h"
#include "world_model/field_recog_abstract.h"

namespace {
// Run when SIGHUP, SIGINT or SIGQUIT has been noticed (in normal context, not in the handler): say
// goodbye on every open connection, let go of what was written, and end normally.
void say_goodbye_and_leave()
{
    // sizeof counts the terminating NUL, so one is subtracted: the six characters of "(bye)\n" are
    // sent, not seven.
    static const char bye[] = "(bye)\n";
    for (const auto& c : Soccer_Agent_Environment::connection_registry()) {
        c->send_from_signal(bye, sizeof bye - 1);
    }
    std::cout.flush();
    std::cerr.flush();
    // The streams are flushed before exit so that output written before the signal is not lost.
    std::fflush(nullptr);
    std::exit(0);
}
}  // namespace

std::set<ref_count_ptr<SServer_Player_Connection>>& Soccer_Agent_Environment::connection_registry()
{
    // A function-local static is built on first use, so constructors, the destructor and the
    // goodbye path share one set whatever the order of static initialisation.
    static std::set<ref_count_ptr<SServer_Player_Connection>> registry;
    return registry;
}

Soccer_Agent_Environment::Soccer_Agent_Environment(const Soccer_Option_Analyser& options)
{
    std::cout.precision(15);
    std::cerr.precision(15);
    ok_ = true;
    try {
        // With ok_ false, alive returns false at once and prints nothing, so run's loop never
        // starts.
        ok_ = construct(options);
    } catch (const std::exception& e) {
        std::cerr << "exception caught!! [" << e.what() << "]" << std::endl;
        ok_ = false;
    } catch (...) {
        std::cerr << "exception caught!!" << std::endl;
        ok_ = false;
    }
}

bool Soccer_Agent_Environment::construct(const Soccer_Option_Analyser& options)
{
    params_.reset(new SServer_Param());

    if (options.debug_suppressed()) {
        debug_stream().attach_null();
    } else {
        debug_stream().attach(std::cout.rdbuf());
    }

    connection_.reset(new SServer_Player_Connection(params_.get(), options.server_host(), options.server_port(),
                                                    5000000, -1, 1));
    if (!connection_->valid()) {
        std::cerr << "Illegal server connenction" << std::endl;
        return false;
    }
    // Only a valid connection is added; the destructor erases it again, so the goodbye path writes
    // only to connections of live environments.
    connection_registry().insert(connection_);

    // The handler goes in after the registry entry, so a signal from here on finds the connection
    // to say goodbye on.
    if (!Termination_Request::install(say_goodbye_and_leave)) {
        std::cerr << "signal: " << std::strerror(errno) << std::endl;
        return false;
    }

    core_.reset(new Soccer_Agent_Core(params_, connection_.get(), options.true_view()));

    init_info_ = Init_Info();
    if (options.reconnect()) {
        // Each failed attempt waits one second, so 60 attempts give the server about a minute to
        // take a reconnect; a fresh init gets only 2.
        if (core_->reconnect(options.teamname(), options.reconnect_player_number(), init_info_, 60) == -1) {
            std::cerr << "reconnect failed." << std::endl;
            return false;
        }
    } else {
        if (core_->init(options.teamname(), options.goalie(), init_info_, options.server_version_major(),
                        options.server_version_minor(), 2) == -1) {
            std::cerr << "init failed." << std::endl;
            return false;
        }
    }

    if (options.use_debug_server()) {
        debug_connection_.reset(new Debug_Client_Connection(options.debug_host(), options.debug_port()));
        core_->set_debug_connection(debug_connection_.get());
    }

    // The world model is built after registration because it needs init_info_; as primary it
    // answers game_over, sent_off and the debug view.
    world_model_.reset(new Field_Recog(*params_, init_info_, options.goalie(), options.true_view(),
                                       options.ignore_player_types()));
    core_->add_world_model(world_model_.get(), true);
    interface_.reset(new Field_Recog_Interface(*world_model_));
    core_->add_interface(interface_.get());

    if (!options.online_coach()) {
        // Sent with wait set; the online coach skips it.
        core_->send_with_wait(Soccer_Command().change_view(Narrow, High), true);
    }
    return true;
}

Soccer_Agent_Environment::~Soccer_Agent_Environment()
{
    // core_ holds a raw pointer to the connection, so it says bye and is released before
    // connection_.
    if (core_) {
        core_->bye();
    }
    core_ = nullptr;
    action_ = nullptr;
    interface_ = nullptr;
    world_model_ = nullptr;
    if (connection_) {
        connection_registry().erase(connection_);
    }
    connection_ = nullptr;
    params_ = nullptr;
}

bool Soccer_Agent_Environment::alive()
{
    const char* reason = nullptr;
    const char* sent_off = nullptr;
    if (core_ && core_->game_over()) {
        reason = "Game is Over";
    } else if (core_ && core_->sent_off() != Not_Sent_Off) {
        // Any reason other than a red card is printed as a second yellow card.
        sent_off = core_->sent_off() == Sent_Off_Red_Card ? "Sent off: red card" : "Sent off: second yellow card";
    } else if (core_ && core_->server_silent()) {
        reason = "No Server Response";
    }
    if (reason != nullptr || sent_off != nullptr) {
        // ok_ becomes false here, so the reason is printed on the first such call only; a sent-off
        // goes to standard error, the others to standard output.
        if (ok_) {
            (sent_off != nullptr ? std::cerr : std::cout) << (sent_off != nullptr ? sent_off : reason) << std::endl;
        }
        ok_ = false;
    }
    return ok_;
}

std::vector<int> Soccer_Agent_Environment::socket_descriptors() const
{
    std::vector<int> fds;
    // Empty without a valid connection, so a caller gets no descriptor to wait on.
    if (connection_ && connection_->valid()) {
        fds.push_back(connection_->socket_descriptor());
    }
    return fds;
}

bool Soccer_Agent_Environment::ready() const
{
    return core_ && core_->ready();
}

void Soccer_Agent_Environment::receive_one(bool wait)
{
    if (core_) {
        core_->receive_one(wait);
    }
}

void Soccer_Agent_Environment::step()
{
    if (!core_ || !interface_) {
        return;
    }
    // The behaviour's annotations of the cycle just decided go with that cycle's belief record.
    core_->annotate_debug_view(interface_->annotations());
    core_->step();
}

int Soccer_Agent_Environment::send_command(const Soccer_Command& c)
{
    return core_ ? core_->send_command(c, 0) : -1;
}

const Field_Recog_Interface& Soccer_Agent_Environment::field_recog_interface() const
{
    if (interface_) {
        return *interface_;
    }
    // Nothing known, nobody registered: the self reference is the default one.
    static const Field_Recog_Interface unattached([] {
        Init_Info info;
        info.player_number = 0;
        return Field_Recog_Interface::Snapshot_Ptr(new Field_Recog_Interface::Snapshot(nullptr, info));
    }());
    return unattached;
}

void Soccer_Agent_Environment::set_action(const ref_count_ptr<Soccer_Action>& action)
{
    action_ = action;
}

void Soccer_Agent_Environment::run()
{
    try {
        while (alive()) {
            // A signal that came while the cycle was being decided is honoured here at the latest.
            Termination_Request::honour();
            step();
            // A step that ended the game or found the server silent brought no cycle to decide on.
            if (alive() && action_ && !action_->finished()) {
                send_command(action_->command());
            }
        }
    } catch (const Command_Queue::Empty_Queue_Pop_Exception&) {
        std::cerr << "empty queue popped!!" << std::endl;
        // abort skips the destructor, so no "(bye)" is sent on this path.
        std::abort();
    }
}
