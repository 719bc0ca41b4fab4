// Soccer_Agent_Environment: owns everything that lives for the whole run (parameters, the server
// and debug-server connections, the core, the world model and its interface, the top-level
// behaviour) and runs the main loop until the game ends.
#pragma once

#include <set>
#include <vector>

#include "actions/soccer_action.h"
#include "agent/soccer_agent_core.h"
#include "agent/soccer_option_analyser.h"
#include "debug_view/debug_client_connection.h"
#include "generic_library/ref_count_ptr.h"
#include "soccer_basic_lib/init_info.h"
#include "soccer_basic_lib/sserver_param.h"
#include "soccer_basic_lib/sserver_player_connection.h"
#include "world_model/field_recog.h"
#include "world_model/field_recog_interface.h"

class Soccer_Agent_Environment {
public:
    // Performs the whole start-up: connect, register, build the world model, first view mode.
    // Failures are reported on standard error and leave the environment not alive.
    explicit Soccer_Agent_Environment(const Soccer_Option_Analyser& options);
    Soccer_Agent_Environment(const Soccer_Agent_Environment&) = delete;
    Soccer_Agent_Environment& operator=(const Soccer_Agent_Environment&) = delete;

    // False once the game is over or the server stopped answering (the reason is printed once).
    virtual bool alive();
    virtual std::vector<int> socket_descriptors() const;
    virtual bool ready() const;
    virtual void receive_one(bool wait);
    virtual void step();
    virtual int send_command(const Soccer_Command& c);
    // Says "(bye)" to the server.
    virtual ~Soccer_Agent_Environment();
    // What the behaviours read: the interface over the world model, or an empty one before it exists.
    virtual const Field_Recog_Interface& field_recog_interface() const;
    // The top-level behaviour, asked for a command in every cycle until it has finished.
    virtual void set_action(const ref_count_ptr<Soccer_Action>& action);
    // Until the game ends: one cycle's intake, then the action's command, sent at once. An action
    // that pops an empty queue ends the process ("empty queue popped!!").
    virtual void run();

    const Init_Info& init_info() const { return init_info_; }

    // The connections that get a "(bye)" when SIGHUP, SIGINT or SIGQUIT ends the process.
    static std::set<ref_count_ptr<SServer_Player_Connection>>& connection_registry();

private:
    bool construct(const Soccer_Option_Analyser& options);

    bool ok_ = false;
    Init_Info init_info_;
    ref_count_ptr<SServer_Param> params_;
    ref_count_ptr<SServer_Player_Connection> connection_;
    ref_count_ptr<Soccer_Agent_Core> core_;
    ref_count_ptr<Debug_Client_Connection> debug_connection_;  // null without a debug server
    ref_count_ptr<Field_Recog> world_model_;
    ref_count_ptr<Field_Recog_Interface> interface_;
    ref_count_ptr<Soccer_Action> action_;
};
