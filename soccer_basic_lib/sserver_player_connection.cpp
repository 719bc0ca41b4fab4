/*
 * Registers a player with the server, turns each command into text and sends it with pacing, and
 * reads incoming datagrams as classified sensor messages. init or reconnect sends a handshake,
 * waits for the reply, parses it into Init_Info and stores the side, number and team name.
 * receive_message uses those three stored values when it classifies messages, so a handshake
 * should come first; until then they are 0, -1 and empty. Every command goes through
 * send(Soccer_Command, interval) and then paced_send. paced_send holds the time of the last paced
 * send, which sets how long the next paced send waits.
 */
#include "soccer_basic_lib/sserver_player_connection.h"

#include <cstdio>
#include <iostream>
#include <string_view>

#include "generic_library/termination_request.h"
#include "soccer_basic_lib/message_classifier.h"
#include "soccer_basic_lib/play_mode.h"
#include "soccer_basic_lib/sserver_param.h"
#include "soccer_basic_lib/text_scanner.h"

namespace {
// Longest play-mode word a registration reply may carry: the largest datagram.
constexpr std::size_t MAX_REPLY_WORD = 4096;

// The side letter of a reply: 1 for "l", 2 for "r", 0 for anything else.
int read_side(Text_Scanner& s)
{
    char letter = 0;
    if (!s.read_char(letter)) {
        return 0;
    }
    return letter == 'l' ? 1 : letter == 'r' ? 2 : 0;
}

// Blanks, then a play-mode word of text: one to MAX_REPLY_WORD characters of a-z and '_'.
bool read_mode_word(std::string_view text, Text_Scanner& s, std::string_view& word)
{
    // Blanks are skipped here, so the reconnect form needs no explicit space between the side and
    // the mode.
    s.skip_blanks();
    const std::size_t start = s.position();
    std::size_t end = start;
    // The word ends at the first character outside a-z and '_', or at the length cap; for
    // "before_kick_off)" it stops at ')'.
    while (end < text.size() && end - start < MAX_REPLY_WORD &&
           ((text[end] >= 'a' && text[end] <= 'z') || text[end] == '_')) {
        ++end;
    }
    if (end == start) {
        return false;
    }
    word = text.substr(start, end - start);
    // The word was scanned on the raw text, so the scanner is rebuilt at its end; this relies on s
    // having been built over the same text.
    s = Text_Scanner(text, end);
    return true;
}

// "(init SIDE NUMBER MODE)" or "(init SIDE ok)". Numbers that overflow do not read.
bool read_init_reply(const std::string& reply, Init_Info& result)
{
    {
        // The full form is tried first, in its own scope. Example: "(init l 7 before_kick_off)"
        // gives side 1, number 7 and the mode as seen from the left side.
        Text_Scanner s(reply);
        int number = 0;
        std::string_view mode;
        char last = 0;
        int side = 0;
        if (s.expect("(init ") && (side = read_side(s)) != 0 && s.expect(" ") && s.read_int(number) &&
            read_mode_word(reply, s, mode) && s.read_char(last) && last == ')') {
            result.side = side;
            result.player_number = number;
            result.play_mode = play_mode_from_referee(std::string(mode), side);
            return true;
        }
    }
    // A reply such as "(init r ok)" fails read_int above, so it is scanned again from the start
    // with a fresh scanner.
    Text_Scanner s(reply);
    char last = 0;
    int side = 0;
    if (s.expect("(init ") && (side = read_side(s)) != 0 && s.expect(" ok") && s.read_char(last) && last == ')') {
        result.side = side;
        // The "ok" form carries no number, so 0 is stored and the play mode keeps its default.
        result.player_number = 0;
        return true;
    }
    return false;
}

// "(reconnect SIDE MODE)".
bool read_reconnect_reply(const std::string& reply, int number, Init_Info& result)
{
    // The reconnect reply carries no number, so the number the caller asked for is stored.
    Text_Scanner s(reply);
    std::string_view mode;
    char last = 0;
    int side = 0;
    if (s.expect("(reconnect ") && (side = read_side(s)) != 0 && read_mode_word(reply, s, mode) && s.read_char(last) &&
        last == ')') {
        result.side = side;
        result.player_number = number;
        result.play_mode = play_mode_from_referee(std::string(mode), side);
        return true;
    }
    return false;
}
}  // namespace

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
    // -1 means automatic. A step of 100 ms gives 100 * 1000 * 1.1 = 110000 µs, and the same 100 ms
    // is assumed when there are no parameters.
    if (command_interval_ != -1) {
        return command_interval_;
    }
    const int step_ms = params_ != nullptr ? params_->simulator_step() : 100;
    return static_cast<int>(step_ms * 1000 * 1.1);
}

int SServer_Player_Connection::paced_send(const std::string& text, int interval_usec)
{
    // An interval of zero or less sends at once. Example: with 110000 µs wanted and 40000 passed,
    // it pauses for 70000.
    if (interval_usec > 0) {
        const Time_Value passed = (now() - last_paced_send_).normalized();
        const Time_Value wanted = Time_Value(0, interval_usec).normalized();
        if (passed < wanted) {
            const Time_Value rest = (wanted - passed).normalized();
            Termination_Request::pause_usec(rest.total_usec());
        }
    }
    const int r = Communication_Cannel<UDP_Connection>::send(text);
    // The stamp is taken after sending, so the interval is measured from the end of one send to
    // the start of the next.
    last_paced_send_ = now();
    return r;
}

std::string SServer_Player_Connection::wait_handshake_reply()
{
    std::string reply;
    for (;;) {
        // A blocking receive can come back empty. It is retried while the transport stays
        // responsive; an empty reply from an unresponsive transport reaches the caller, which then
        // returns -1.
        transport_->receive(reply, true, true);
        if (!reply.empty() || !transport_->responsive()) {
            return reply;
        }
    }
}

int SServer_Player_Connection::init(const std::string& team_name, bool goalie, Init_Info& info, int major, int minor)
{
    std::string text = "(init " + team_name;
    // With major 7 and minor 0 this appends " (version 7.00)"; a negative major leaves the version
    // out.
    if (major >= 0) {
        char version[64];
        std::snprintf(version, sizeof version, " (version %d.%02d)", major, minor);
        text += version;
    }
    if (goalie) {
        text += " (goalie)";
    }
    text += ")\n";

    // The handshake uses the channel's send directly, so it neither waits nor moves the paced-send
    // clock.
    const int r = Communication_Cannel<UDP_Connection>::send(text);
    const std::string reply = wait_handshake_reply();
    if (reply.empty()) {
        return -1;
    }

    Init_Info result;
    // An unreadable reply still returns the byte count; the failure shows only as side 0 and
    // number -1 in info and in the stored state.
    if (!read_init_reply(reply, result)) {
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
    // Only numbers 1 to 11 and names of at most 4096 characters build a request text.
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
    if (!read_reconnect_reply(reply, number, result)) {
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

// Each wrapper builds its command and goes through send below, so the kind and empty-text checks
// apply to it too.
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

int SServer_Player_Connection::tackle(double power, int interval_usec)
{
    return send(Soccer_Command().tackle(power), interval_usec);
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
    // These kinds send nothing, return -1 and leave the pacing clock unchanged.
    case Wait_Command:
    case No_Command:
    case Idle_Command: return -1;
    // Sent with interval 0, so it never waits, but it still moves the clock that the next paced
    // send measures from.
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
    // The stored side, team name and number from the last handshake decide how the text is
    // classified; an empty receive gives No_Message and so false.
    classify_message(text, side_, team_name_, player_number_, m);
    return m.kind != Sensor_Message::No_Message;
}
