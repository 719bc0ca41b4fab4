// Soccer_Agent_Core: registration with retries, intake of sensor messages into the world models,
// the decision of when a cycle's information is complete, view-mode tuning, and command dispatch.
#pragma once

#include <string>
#include <vector>

#include "debug_view/client_debug_view.h"
#include "generic_library/ref_count_ptr.h"
#include "generic_library/time_value.h"
#include "soccer_basic_lib/init_info.h"
#include "soccer_basic_lib/sensor_message.h"
#include "soccer_basic_lib/soccer_command.h"
#include "soccer_basic_lib/view_mode.h"

class SServer_Param;
class SServer_Player_Connection;
class Field_Recog_Abstract;
class Field_Recog_Interface;
class Debug_Client_Connection;

// What the core knows of the server's view mode and of the current cycle's messages.
struct View_Mode_Synchronizer {
    bool true_view = false;
    bool full_state_seen = false;
    // With true view, the sense_bodies received before the first full state: the first cycles wait
    // for it rather than act on a sight, unless the server never sends one.
    int sense_bodies_before_full_state = 0;
    View_Width view_width = Normal;
    View_Quality view_quality = High;
    int sense_body_time = -1;
    int see_time = -1;
    int full_state_time = -1;
    bool ready = false;
    // When the last sense_body arrived; meaningful once one has (the see-delay rule waits for it).
    bool sense_body_arrived = false;
    Time_Value sense_body_arrival;
    // The current sense_body came more than a step and a margin after the previous one: the server
    // stalled, so a see's delay after it says nothing about the see's place in the cycle.
    bool sense_body_late = false;
    // The server runs in synchronous mode (it has sent "(think)"): a cycle is complete at its
    // "(think)", and the core answers "(done)" once the cycle's commands are out.
    bool synch = false;
    bool think = false;
    bool done_owed = false;
};

class Soccer_Agent_Core {
public:
    Soccer_Agent_Core(const ref_count_ptr<SServer_Param>& params, SServer_Player_Connection* connection, bool true_view);
    Soccer_Agent_Core(const Soccer_Agent_Core&) = delete;
    Soccer_Agent_Core& operator=(const Soccer_Agent_Core&) = delete;

    void add_world_model(Field_Recog_Abstract* world_model, bool primary);
    // Interfaces refreshed after every update (not owned).
    void add_interface(Field_Recog_Interface* interface);
    // The debug server's link (not owned); with one, every cycle's belief is sent there.
    void set_debug_connection(Debug_Client_Connection* connection);

    // Registration; -1 after all attempts failed, else the handshake's result.
    int init(const std::string& team_name, bool goalie, Init_Info& info, int major, int minor, int attempts);
    int reconnect(const std::string& team_name, int player_number, Init_Info& info, int attempts);

    // One cycle's intake: returns when the cycle's information is complete or the server fell silent.
    // In synchronous mode it first says "(done)" for the cycle decided before.
    void step();
    bool ready() const;
    void receive_one(bool wait);

    int send_single(const Soccer_Command& c, int interval_usec);
    int send_command(const Soccer_Command& c, int interval_usec);
    int send_with_wait(const Soccer_Command& c, bool wait);

    // The behaviour's annotations of the cycle just decided go into that cycle's belief record,
    // sent at the start of the next step (nothing without a debug connection).
    void annotate_debug_view(const Debug_Annotations& annotations);

    int bye();
    bool game_over() const;
    // Why the referee sent the agent off (Sent_Off_Reason of the primary world model), 0 while it plays.
    int sent_off() const;
    bool server_silent() const;

    const View_Mode_Synchronizer& synchronizer() const { return sync_; }

    // With tuning (the default) the core changes the view mode after the delay of each sight; a
    // session replay turns it off, since the recorded server followed the recorded player's own
    // change_view commands, which reach the core through send_single.
    void set_view_mode_tuning(bool on) { view_mode_tuning_ = on; }

    // The view-mode decision for message m arriving at now: whether to withhold the message from
    // the world models, and the change_view command to send (No_Command when none).
    struct View_Decision {
        bool skip = false;
        Soccer_Command command;
    };
    View_Decision decide_view_mode(const Sensor_Message& m, const Time_Value& now);

private:
    void after_action_reset();
    void note_sent(const Soccer_Command& c, const Time_Value& now);
    void note_neck(const Soccer_Command& c, const Time_Value& now);
    void deliver(const Sensor_Message& m, const Time_Value& now);
    // Sends the belief record prepared in the last step, with its decision's annotations.
    void send_debug_view();

    ref_count_ptr<SServer_Param> params_;
    SServer_Player_Connection* connection_;
    std::vector<Field_Recog_Abstract*> world_models_;
    Field_Recog_Abstract* primary_ = nullptr;
    std::vector<Field_Recog_Interface*> interfaces_;
    Debug_Client_Connection* debug_connection_ = nullptr;
    ref_count_ptr<Client_Debug_View> debug_view_;
    View_Mode_Synchronizer sync_;
    bool view_mode_tuning_ = true;
};
