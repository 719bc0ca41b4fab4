// SServer_Player_Connection: the player's link to the soccer server — registration handshakes,
// the text of every command, paced sending, and intake of classified sensor messages.
#pragma once

#include <memory>
#include <string>

#include "generic_library/angle.h"
#include "generic_library/time_value.h"
#include "soccer_basic_lib/init_info.h"
#include "soccer_basic_lib/sensor_message.h"
#include "soccer_basic_lib/soccer_command.h"
#include "soccer_basic_lib/udp_connection.h"

class SServer_Param;

class SServer_Player_Connection : public Communication_Cannel<UDP_Connection> {
public:
    // interval: the command interval in µs, -1 for automatic (1.1 simulator steps).
    SServer_Player_Connection(const SServer_Param* params, const std::string& host, int port, int timeout_usec,
                              int interval, int see_parser);
    // The same over another transport (a recorded session in place of the server).
    SServer_Player_Connection(const SServer_Param* params, std::unique_ptr<Datagram_Transport> transport,
                              int interval, int see_parser);

    virtual int socket_descriptor() const { return transport_->socket_descriptor(); }
    virtual int command_interval() const;
    // Sleeps first when less than interval µs passed since the last paced send; byte count or -1.
    virtual int paced_send(const std::string& text, int interval_usec);

    virtual int init(const std::string& team_name, bool goalie, Init_Info& info, int major, int minor);
    virtual int init(const std::string& team_name, bool goalie, Init_Info& info) { return init(team_name, goalie, info, 7, 0); }
    virtual int reconnect(const std::string& team_name, int number, Init_Info& info, int interval_usec);

    virtual int bye(int interval_usec);
    virtual int move(double x, double y, int interval_usec);
    virtual int dash(double power, int interval_usec);
    virtual int kick(double power, const Angle& direction, int interval_usec);
    virtual int turn(const Angle& moment, int interval_usec);
    virtual int catch_ball(const Angle& direction, int interval_usec);
    virtual int tackle(double power, int interval_usec);
    virtual int change_player_type(int number, int type, int interval_usec);
    virtual int say(const std::string& message, int interval_usec);
    virtual int change_view(View_Width width, View_Quality quality, int interval_usec);
    virtual int sense_body(int interval_usec);
    virtual int turn_neck(const Angle& direction, int interval_usec);
    // Raw texts go through the channel's send.
    using Communication_Cannel<UDP_Connection>::send;
    // Sends the main part of c (kinds that send nothing give -1); change_player_type is never paced.
    virtual int send(const Soccer_Command& c, int interval_usec);

    // The same with wait: true paces with command_interval(), false sends at once.
    int reconnect(const std::string& team_name, int number, Init_Info& info, bool wait)
    {
        return reconnect(team_name, number, info, wait_interval(wait));
    }
    int bye(bool wait) { return bye(wait_interval(wait)); }
    int move(double x, double y, bool wait) { return move(x, y, wait_interval(wait)); }
    int dash(double power, bool wait) { return dash(power, wait_interval(wait)); }
    int kick(double power, const Angle& d, bool wait) { return kick(power, d, wait_interval(wait)); }
    int turn(const Angle& m, bool wait) { return turn(m, wait_interval(wait)); }
    int catch_ball(const Angle& d, bool wait) { return catch_ball(d, wait_interval(wait)); }
    int tackle(double power, bool wait) { return tackle(power, wait_interval(wait)); }
    int change_player_type(int n, int t, bool wait) { return change_player_type(n, t, wait_interval(wait)); }
    int say(const std::string& m, bool wait) { return say(m, wait_interval(wait)); }
    int change_view(View_Width w, View_Quality q, bool wait) { return change_view(w, q, wait_interval(wait)); }
    int sense_body(bool wait) { return sense_body(wait_interval(wait)); }
    int turn_neck(const Angle& d, bool wait) { return turn_neck(d, wait_interval(wait)); }
    int send(const Soccer_Command& c, bool wait) { return send(c, wait_interval(wait)); }

    // Receives one datagram and classifies it; true when something was received.
    virtual bool receive_message(Sensor_Message& m, bool wait);

    const std::string& team_name() const { return team_name_; }
    int side() const { return side_; }
    int player_number() const { return player_number_; }
    const Datagram_Transport& transport() const { return *transport_; }
    void send_from_signal(const char* bytes, std::size_t size) const { transport_->send_from_signal(bytes, size); }
    // The time on the transport's clock: the wall clock, or the recorded time of a recording.
    Time_Value now() const { return transport_->now(); }

private:
    int wait_interval(bool wait) const { return wait ? command_interval() : 0; }
    // Waits for the server's reply to a handshake; the reply's port becomes the destination.
    std::string wait_handshake_reply();

    const SServer_Param* params_;
    std::string team_name_;
    int side_ = 0;
    int player_number_ = -1;
    int command_interval_;
    int see_parser_;
    Time_Value last_paced_send_;
};
