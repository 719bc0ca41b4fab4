#include "soccer_basic_lib/sserver_player_connection.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <vector>

#include "soccer_basic_lib/message_classifier.h"
#include "soccer_basic_lib/play_mode.h"
#include "soccer_basic_lib/sserver_param.h"

SServer_Player_Connection::SServer_Player_Connection(const SServer_Param* params, const std::string& host, int port,
                                                     int timeout_usec, int interval, int see_parser)
    : Communication_Cannel<UDP_Connection>(host, port, true, 4096, timeout_usec),
      params_(params),
      command_interval_(interval),
      see_parser_(see_parser),
      last_paced_send_(now())
{
    (void)see_parser_;
}

SServer_Player_Connection::SServer_Player_Connection(const SServer_Param* params,
                                                     std::unique_ptr<Datagram_Transport> transport, int interval,
                                                     int see_parser)
    : Communication_Cannel<UDP_Connection>(std::move(transport)),
      params_(params),
      command_interval_(interval),
      see_parser_(see_parser),
      last_paced_send_(now())
{
    (void)see_parser_;
}

int SServer_Player_Connection::command_interval() const
{
    if (command_interval_ != -1) {
        return command_interval_;
    }
    const int step_ms = params_ != nullptr ? params_->simulator_step() : 100;
    return static_cast<int>(step_ms * 1000 * 1.1);
}

int SServer_Player_Connection::paced_send(const std::string& text, int interval_usec)
{
    if (interval_usec > 0) {
        const Time_Value passed = (now() - last_paced_send_).normalized();
        const Time_Value wanted = Time_Value(0, interval_usec).normalized();
        if (passed < wanted) {
            const Time_Value rest = (wanted - passed).normalized();
            ::usleep(static_cast<useconds_t>(rest.sec()) * 1000000u + static_cast<useconds_t>(rest.usec()));
        }
    }
    const int r = Communication_Cannel<UDP_Connection>::send(text);
    last_paced_send_ = now();
    return r;
}

std::string SServer_Player_Connection::wait_handshake_reply()
{
    std::string reply;
    for (;;) {
        transport_->receive(reply, true, true);
        if (!reply.empty() || !transport_->responsive()) {
            return reply;
        }
    }
}

int SServer_Player_Connection::init(const std::string& team_name, bool goalie, Init_Info& info, int major, int minor)
{
    std::string text = "(init " + team_name;
    if (major >= 0) {
        char version[64];
        std::snprintf(version, sizeof version, " (version %d.%02d)", major, minor);
        text += version;
    }
    if (goalie) {
        text += " (goalie)";
    }
    text += ")\n";

    const int r = Communication_Cannel<UDP_Connection>::send(text);
    const std::string reply = wait_handshake_reply();
    if (reply.empty()) {
        return -1;
    }

    Init_Info result;
    char side_letter = 0;
    int number = 0;
    char last = 0;
    std::vector<char> mode(4096 + 1, '\0');
    if (std::sscanf(reply.c_str(), "(init %c %d %4096[a-z_]%c", &side_letter, &number, mode.data(), &last) == 4 &&
        (side_letter == 'l' || side_letter == 'r') && last == ')') {
        result.side = side_letter == 'l' ? 1 : 2;
        result.player_number = number;
        result.play_mode = play_mode_from_referee(mode.data(), result.side);
    } else if (std::sscanf(reply.c_str(), "(init %c ok%c", &side_letter, &last) == 2 &&
               (side_letter == 'l' || side_letter == 'r') && last == ')') {
        result.side = side_letter == 'l' ? 1 : 2;
        result.player_number = 0;
    } else {
        std::cerr << "\"" << reply << "\" : " << "Unexpected initial message from server." << std::endl;
        result.side = 0;
        result.player_number = -1;
    }
    team_name_ = team_name;
    side_ = result.side;
    player_number_ = result.player_number;
    info = result;
    return r;
}

int SServer_Player_Connection::reconnect(const std::string& team_name, int number, Init_Info& info, int interval_usec)
{
    std::string text;
    if (number < 1 || number > 11) {
        std::cerr << "bad player number: " << number << std::endl;
    } else if (team_name.size() > 4096) {
        std::cerr << "teamname too long: \"" << team_name << "\"" << std::endl;
    } else {
        text = "(reconnect " + team_name + " " + std::to_string(number) + ")\n";
    }
    const int r = paced_send(text, interval_usec);
    const std::string reply = wait_handshake_reply();
    if (reply.empty()) {
        return -1;
    }

    Init_Info result;
    char side_letter = 0;
    std::vector<char> mode(4096 + 1, '\0');
    if (std::sscanf(reply.c_str(), "(reconnect %c %4096[a-z_])", &side_letter, mode.data()) == 2 &&
        (side_letter == 'l' || side_letter == 'r')) {
        result.side = side_letter == 'l' ? 1 : 2;
        result.player_number = number;
        result.play_mode = play_mode_from_referee(mode.data(), result.side);
    } else {
        std::cerr << "\"" << reply << "\" : " << "Unexpected reconnect message from server." << std::endl;
        result.side = 0;
        result.player_number = -1;
    }
    team_name_ = team_name;
    side_ = result.side;
    player_number_ = result.player_number;
    info = result;
    return r;
}

int SServer_Player_Connection::bye(int interval_usec) { return send(Soccer_Command().bye(), interval_usec); }

int SServer_Player_Connection::move(double x, double y, int interval_usec)
{
    return send(Soccer_Command().move(x, y), interval_usec);
}

int SServer_Player_Connection::dash(double power, int interval_usec)
{
    return send(Soccer_Command().dash(power), interval_usec);
}

int SServer_Player_Connection::kick(double power, const Angle& direction, int interval_usec)
{
    return send(Soccer_Command().kick(power, direction), interval_usec);
}

int SServer_Player_Connection::turn(const Angle& moment, int interval_usec)
{
    return send(Soccer_Command().turn(moment), interval_usec);
}

int SServer_Player_Connection::catch_ball(const Angle& direction, int interval_usec)
{
    return send(Soccer_Command().catch_ball(direction), interval_usec);
}

int SServer_Player_Connection::change_player_type(int number, int type, int interval_usec)
{
    return send(Soccer_Command().change_player_type(number, type), interval_usec);
}

int SServer_Player_Connection::say(const std::string& message, int interval_usec)
{
    return send(Soccer_Command().say(message), interval_usec);
}

int SServer_Player_Connection::change_view(View_Width width, View_Quality quality, int interval_usec)
{
    return send(Soccer_Command().change_view(width, quality), interval_usec);
}

int SServer_Player_Connection::sense_body(int interval_usec)
{
    return send(Soccer_Command().sense_body(), interval_usec);
}

int SServer_Player_Connection::turn_neck(const Angle& direction, int interval_usec)
{
    return send(Soccer_Command().turn_neck(direction), interval_usec);
}

int SServer_Player_Connection::send(const Soccer_Command& c, int interval_usec)
{
    switch (c.kind()) {
    case Wait_Command:
    case No_Command:
    case Idle_Command: return -1;
    case Change_Player_Type_Command: return paced_send(c.text(), 0);
    default: {
        const std::string text = c.text();
        if (text.empty()) {
            return -1;
        }
        return paced_send(text, interval_usec);
    }
    }
}

bool SServer_Player_Connection::receive_message(Sensor_Message& m, bool wait)
{
    std::string text;
    transport_->receive(text, wait, false);
    classify_message(text, side_, team_name_, player_number_, m);
    return m.kind != Sensor_Message::No_Message;
}
