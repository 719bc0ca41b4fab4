#include "agent/soccer_agent_core.h"

#include <algorithm>
#include <climits>
#include <iostream>

#include "debug_view/client_debug_view.h"
#include "debug_view/debug_client_connection.h"
#include "generic_library/debug_stream.h"
#include "generic_library/termination_request.h"
#include "soccer_basic_lib/sserver_param.h"
#include "soccer_basic_lib/sserver_player_connection.h"
#include "world_model/field_recog_abstract.h"
#include "world_model/field_recog_interface.h"

namespace {
// A sense_body this much after the previous one marks a stall of the server: the step of 100 ms
// plus the margin of the see-delay rule's own thresholds.
constexpr int late_sense_body_ms = SServer_Param::simulator_step() + 15;
// A see delay that asks for the narrow width at high quality.
constexpr int late_see_ms = 20;
// The cycles a true-view player waits for its first full state before it acts on sights.
constexpr int max_wait_for_full_state = 2;

int elapsed_msec(const Time_Value& later, const Time_Value& earlier)
{
    return static_cast<int>(std::clamp<int64_t>((later - earlier).total_msec(), INT_MIN, INT_MAX));
}

// A stagger of 0 to 299 ms so that the field players of one team do not register at one instant.
void stagger()
{
    const Time_Value now = Time_Value::now();
    Termination_Request::pause_usec(static_cast<long long>(now.usec() % 300) * 1000);
}
}  // namespace

Soccer_Agent_Core::Soccer_Agent_Core(const ref_count_ptr<SServer_Param>& params, SServer_Player_Connection* connection,
                                     bool true_view)
    : params_(params), connection_(connection)
{
    sync_.true_view = true_view;
}

void Soccer_Agent_Core::add_world_model(Field_Recog_Abstract* world_model, bool primary)
{
    world_models_.push_back(world_model);
    if (primary) {
        primary_ = world_model;
    }
}

int Soccer_Agent_Core::init(const std::string& team_name, bool goalie, Init_Info& info, int major, int minor,
                            int attempts)
{
    if (!goalie) {
        stagger();
    }
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        Init_Info record;
        const int r = connection_->init(team_name, goalie, record, major, minor);
        info = record;
        if (r != -1 && 0 <= record.player_number && record.player_number <= 11) {
            return r;
        }
        if (attempt < attempts) {
            std::cerr << "not registered. (Retrying)" << std::endl;
            Termination_Request::pause_usec(1000000);
        } else {
            std::cerr << "not registered." << std::endl;
        }
    }
    return -1;
}

int Soccer_Agent_Core::reconnect(const std::string& team_name, int player_number, Init_Info& info, int attempts)
{
    stagger();
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        Init_Info record;
        const int r = connection_->reconnect(team_name, player_number, record, connection_->command_interval());
        info = record;
        if (r != -1 && 0 <= record.player_number && record.player_number <= 11) {
            return r;
        }
        if (attempt < attempts) {
            std::cerr << "not registered. (Retrying)" << std::endl;
            Termination_Request::pause_usec(1000000);
        } else {
            std::cerr << "not registered." << std::endl;
        }
    }
    return -1;
}

void Soccer_Agent_Core::add_interface(Field_Recog_Interface* interface)
{
    interfaces_.push_back(interface);
}

void Soccer_Agent_Core::set_debug_connection(Debug_Client_Connection* connection)
{
    debug_connection_ = connection;
}

void Soccer_Agent_Core::step()
{
    auto& dout = debug_stream();
    if (dout.good()) {
        dout << "\n" << std::endl;
    }
    send_debug_view();
    // The commands of the cycle decided before are out: a synchronous server may step.
    if (sync_.done_owed) {
        sync_.done_owed = false;
        connection_->send(std::string("(done)"));
    }

    while (connection_->responsive() && !Termination_Request::requested()) {
        if (ready()) {
            after_action_reset();
            break;
        }
        receive_one(true);
    }
    for (Field_Recog_Abstract* w : world_models_) {
        w->update();
    }
    for (Field_Recog_Interface* i : interfaces_) {
        i->refresh();
    }
    // The record of this cycle's belief goes out at the start of the next step, once the
    // behaviour's annotations of this cycle are known.
    if (debug_connection_ != nullptr && primary_ != nullptr) {
        debug_view_.reset(new Client_Debug_View(primary_->snapshot(), params_.get()));
    }
}

void Soccer_Agent_Core::send_debug_view()
{
    if (debug_connection_ == nullptr || !debug_view_) {
        return;
    }
    const std::string text = debug_view_->to_string();
    if (!text.empty()) {
        debug_connection_->send(text);
    }
}

bool Soccer_Agent_Core::ready() const
{
    // A synchronous server says when to think: after the sense_body and the sights due by then.
    if (sync_.synch) {
        return sync_.think;
    }
    if (sync_.sense_body_time == -1) {
        return false;
    }
    if (sync_.view_width == Narrow && sync_.view_quality == Low) {
        return false;
    }
    if (sync_.true_view && sync_.full_state_seen && sync_.full_state_time == sync_.sense_body_time) {
        return true;
    }
    // A true-view player acts on the full state; its first one may come after the cycle's sight,
    // and a decision on that sight would be the only one made on the seen (quantised) world. A
    // server that sends no full state is given up on after a few cycles.
    if (sync_.true_view && !sync_.full_state_seen &&
        sync_.sense_bodies_before_full_state <= max_wait_for_full_state) {
        return false;
    }
    if (sync_.see_time == -1 || sync_.see_time != sync_.sense_body_time || !sync_.ready) {
        return false;
    }
    if (sync_.full_state_seen && sync_.see_time != sync_.full_state_time) {
        return false;
    }
    return true;
}

void Soccer_Agent_Core::after_action_reset()
{
    auto& dout = debug_stream();
    if (dout.good()) {
        dout << "thinking time = " << (100 - elapsed_msec(connection_->now(), sync_.sense_body_arrival)) << std::endl;
    }
    sync_.sense_body_time = -1;
    sync_.see_time = -1;
    sync_.full_state_time = -1;
    sync_.ready = false;
    sync_.done_owed = sync_.think;
    sync_.think = false;
}

Soccer_Agent_Core::View_Decision Soccer_Agent_Core::decide_view_mode(const Sensor_Message& m, const Time_Value& now)
{
    const bool narrow_low = sync_.view_width == Narrow && sync_.view_quality == Low;
    View_Decision d;
    View_Width width = sync_.view_width;
    View_Quality quality = sync_.view_quality;
    switch (m.kind) {
    case Sensor_Message::Sense_Body_Message:
        sync_.sense_body_late = sync_.sense_body_arrived &&
                                elapsed_msec(now, sync_.sense_body_arrival) > late_sense_body_ms;
        sync_.sense_body_time = m.time;
        sync_.sense_body_arrival = now;
        sync_.sense_body_arrived = true;
        if (!sync_.full_state_seen) {
            ++sync_.sense_bodies_before_full_state;
        }
        if (sync_.see_time != -1) {
            sync_.ready = true;
        }
        break;
    case Sensor_Message::See_Message: {
        if (!narrow_low) {
            sync_.see_time = m.time;
            if (sync_.sense_body_time != -1) {
                sync_.ready = true;
            }
        }
        // On a synchronous server a sight's delay says nothing of where it falls in the cycle: the
        // view mode stays as it is.
        if (sync_.synch) {
            d.skip = narrow_low;
            return d;
        }
        // The delay after the sense_body tells where this see falls in the cycle; before the first
        // sense_body there is nothing to measure it from.
        if (!sync_.sense_body_arrived) {
            d.skip = narrow_low;
            break;
        }
        // After a late sense_body (a stall of the server) the delay means nothing: the sees due
        // meanwhile come right behind it, and their short delay would ask for the normal width,
        // whose slower sees leave the next cycle without one. Such a see counts as a late one:
        // narrow width and high quality see in every cycle.
        const int delay = sync_.sense_body_late ? late_see_ms : elapsed_msec(now, sync_.sense_body_arrival);
        if (delay <= 14) {
            width = Normal;
            quality = High;
        } else if (delay <= 19) {
            width = Narrow;
            quality = Low;
        } else {
            width = Narrow;
            quality = High;
        }
        d.skip = narrow_low;
        break;
    }
    case Sensor_Message::Full_State_Message:
        sync_.full_state_seen = true;
        sync_.full_state_time = m.time;
        break;
    case Sensor_Message::Think_Message:
        // The first "(think)": from now on the cycles follow the server's calls. The narrow width
        // at high quality brings the most sights before a call (one every 75 ms).
        if (!sync_.synch) {
            sync_.synch = true;
            width = Narrow;
            quality = High;
        }
        sync_.think = true;
        d.skip = true;
        break;
    default: break;
    }
    if (view_mode_tuning_ && (width != sync_.view_width || quality != sync_.view_quality)) {
        d.command.change_view(width, quality);
    }
    return d;
}

void Soccer_Agent_Core::deliver(const Sensor_Message& m, const Time_Value& now)
{
    for (Field_Recog_Abstract* w : world_models_) {
        w->receive(m, now);
    }
}

void Soccer_Agent_Core::receive_one(bool wait)
{
    if (!connection_->responsive()) {
        return;
    }
    Sensor_Message m;
    if (!connection_->receive_message(m, wait)) {
        return;
    }
    const Time_Value now = connection_->now();
    const View_Decision d = decide_view_mode(m, now);
    if (d.command.kind() != No_Command) {
        send_single(d.command, 0);
    }
    if (!d.skip) {
        deliver(m, now);
    }
    if (m.kind == Sensor_Message::Server_Param_Message && m.server_param) {
        params_->load_server_param(*m.server_param);
    } else if (m.kind == Sensor_Message::Player_Param_Message && m.player_param) {
        params_->load_player_param(*m.player_param);
    }
}

void Soccer_Agent_Core::note_sent(const Soccer_Command& c, const Time_Value& now)
{
    for (Field_Recog_Abstract* w : world_models_) {
        w->note_command(c, now);
    }
}

void Soccer_Agent_Core::note_neck(const Soccer_Command& c, const Time_Value& now)
{
    for (Field_Recog_Abstract* w : world_models_) {
        w->note_neck_turn(c.turn_neck_direction(), now);
    }
}

int Soccer_Agent_Core::send_single(const Soccer_Command& c, int interval_usec)
{
    const int r = connection_->send(c, interval_usec);
    const Time_Value now = connection_->now();
    switch (c.kind()) {
    case Change_View_Command:
        sync_.view_width = c.change_view_view_width();
        sync_.view_quality = c.change_view_view_quality();
        break;
    case Turn_Neck_Command: note_neck(c, now); break;
    case Sense_Body_Command:
    case Say_Command: break;
    default: note_sent(c, now); break;
    }
    return r;
}

int Soccer_Agent_Core::send_command(const Soccer_Command& c, int interval_usec)
{
    int result = -1;
    const int kind = c.kind();
    // After a tackle the server ignores the body for some steps: no body command is sent meanwhile,
    // so that the world model never counts on a command that had no effect. While the clock stands a
    // turn shows only in the next sight: a second turn before it would add to the first, so the turn
    // waits for the sight. Either way the command's other parts go out.
    const bool body = kind == Dash_Command || kind == Turn_Command || kind == Kick_Command || kind == Move_Command ||
                      kind == Catch_Ball_Command || kind == Tackle_Command;
    if (body && primary_ != nullptr && primary_->snapshot()->self.tackle_steps_left > 0) {
        auto& dout = debug_stream();
        if (dout.good()) {
            dout << "## body command held: " << primary_->snapshot()->self.tackle_steps_left
                 << " steps of the tackle's rest left" << std::endl;
        }
    } else if (kind == Turn_Command && primary_ != nullptr && primary_->snapshot()->self.turn_awaits_sight) {
        auto& dout = debug_stream();
        if (dout.good()) {
            dout << "## turn held: the last turn is not yet in a sight" << std::endl;
        }
    } else if (kind != Turn_Neck_Command && kind != Change_View_Command && kind != Sense_Body_Command &&
               kind != Say_Command) {
        result = connection_->send(c, interval_usec);
        note_sent(c, connection_->now());
    }
    // Messages that arrived meanwhile go to the world models without waiting.
    for (;;) {
        Sensor_Message m;
        if (!connection_->receive_message(m, false) || !connection_->responsive()) {
            break;
        }
        deliver(m, connection_->now());
    }
    if (kind == Idle_Command) {
        return result;
    }
    if (const auto& neck = c.neck_part()) {
        if (connection_->send(*neck, interval_usec) == -1) {
            result = -1;
        }
        note_neck(*neck, connection_->now());
    }
    if (const auto& view = c.view_part()) {
        if (connection_->send(*view, interval_usec) == -1) {
            result = -1;
        }
        sync_.view_width = view->change_view_view_width();
        sync_.view_quality = view->change_view_view_quality();
    }
    if (const auto& sense = c.sense_body_part()) {
        if (connection_->send(*sense, interval_usec) == -1) {
            result = -1;
        }
    }
    if (const auto& say = c.say_part()) {
        if (connection_->send(*say, interval_usec) == -1) {
            result = -1;
        }
    }
    return result;
}

int Soccer_Agent_Core::send_with_wait(const Soccer_Command& c, bool wait)
{
    return connection_->send(c, wait);
}

void Soccer_Agent_Core::annotate_debug_view(const Debug_Annotations& annotations)
{
    if (debug_view_) {
        debug_view_->set_annotations(annotations);
    }
}

int Soccer_Agent_Core::bye()
{
    return connection_->bye(0);
}

bool Soccer_Agent_Core::game_over() const
{
    return primary_ != nullptr && primary_->game_over();
}

int Soccer_Agent_Core::sent_off() const
{
    return primary_ != nullptr ? primary_->sent_off() : 0;
}

bool Soccer_Agent_Core::server_silent() const
{
    return !connection_->responsive();
}
