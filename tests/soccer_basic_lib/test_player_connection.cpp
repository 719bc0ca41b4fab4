// The player connection against a hand-played server on 127.0.0.1: registration texts and replies,
// the destination moving to the reply's port, the NUL byte, foreign senders, classification.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <future>
#include <memory>
#include <string>

#include "soccer_basic_lib/play_mode.h"
#include "soccer_basic_lib/sserver_param.h"
#include "soccer_basic_lib/sserver_player_connection.h"
#include "support/udp_peer.h"

namespace {

// A server: the registration arrives at `front`, every answer leaves from `back` (a new port).
struct Hand_Server {
    // The registration arrives at front, but every reply leaves from back's port, so a connection
    // that keeps sending commands to the port it first used would be caught by the later checks
    // that front stays silent.
    Udp_Peer front;
    Udp_Peer back;
    // Filled by front.receive with the sender of the registration; every later datagram to the
    // player, whether from back, front or an intruder, is addressed here.
    sockaddr_in player{};

    // Receives the registration text and answers it from the back socket.
    std::string answer(const std::string& reply)
    {
        // The sender's address is recorded before the reply is sent, so the reply reaches the
        // connection's own socket but from a different port. If nothing arrives, the text reads
        // "<nothing>".
        auto text = front.receive(3000, &player);
        back.send_to(reply, player);
        return text.value_or("<nothing>");
    }
};

// One registration's outcome: the connection, the Init_Info that init filled, the text the server
// received, and init's return value.
struct Registered {
    std::unique_ptr<SServer_Player_Connection> connection;
    Init_Info info;
    std::string init_text;
    int result = 0;
};

// By default it registers a field player, announces version 7.08, and waits 500000 (microseconds,
// going by the parameter's name) for the reply.
Registered register_with(Hand_Server& server, const std::string& reply, bool goalie = false, int major = 7,
                         int minor = 8, int timeout_usec = 500000)
{
    // Static, because the connection keeps a pointer to the parameters, and the connection
    // outlives this function inside the returned Registered.
    static SServer_Param params;
    Registered r;
    r.connection = std::make_unique<SServer_Player_Connection>(&params, "127.0.0.1", server.front.port(),
                                                               timeout_usec, -1, 1);
    // init blocks until a reply arrives or it times out, so the server has to listen on another
    // thread. The reply is captured by copy; the server is captured by reference and outlives the
    // future. text.get() below waits for the thread to finish.
    auto text = std::async(std::launch::async, [&server, reply] { return server.answer(reply); });
    r.result = r.connection->init("Probe", goalie, r.info, major, minor);
    r.init_text = text.get();
    return r;
}

// The minor number is written with two digits (8 gives "7.08", 15 gives "9.15"). A major of -1
// leaves the version clause out. init returns the number of bytes it sent.
TEST(PlayerConnectionInit, TextsForVersionAndGoalie)
{
    const struct {
        bool goalie;
        int major, minor;
        const char* text;
    } cases[] = {
        {false, 7, 8, "(init Probe (version 7.08))\n"},
        {true, 7, 8, "(init Probe (version 7.08) (goalie))\n"},
        {false, 9, 15, "(init Probe (version 9.15))\n"},
        {true, -1, 0, "(init Probe (goalie))\n"},
    };
    for (const auto& c : cases) {
        Hand_Server server;
        // The reply ends in a NUL byte, as replies from the server do.
        const Registered r = register_with(server, std::string("(init l 3 before_kick_off)") + '\0', c.goalie, c.major,
                                           c.minor);
        EXPECT_EQ(r.init_text, c.text);
        EXPECT_EQ(r.result, static_cast<int>(std::string(c.text).size()));
    }
}

// "l" gives side 1 and "r" gives side 2. A rejected reply leaves side 0 and number -1, and the
// whole reply is printed in quotes to stderr. "(init l ok)" is accepted with number 0 and mode 0,
// and prints nothing.
TEST(PlayerConnectionInit, Replies)
{
    const struct {
        std::string reply;
        int side, number, play_mode;
        std::string err;
    } cases[] = {
        {std::string("(init r 7 before_kick_off)") + '\0', 2, 7, Before_Kick_Off_Mode, ""},
        {std::string("(init l 11 play_on)") + '\0', 1, 11, Play_On_Mode, ""},
        {std::string("(init l 2 kick_off_r)") + '\0', 1, 2, Their_Kick_Off_Mode, ""},
        {"(init l ok)", 1, 0, 0, ""},
        {std::string("(error no_more_team_or_player_or_goalie)") + '\0', 0, -1, 0,
         "\"(error no_more_team_or_player_or_goalie)\" : Unexpected initial message from server.\n"},
        {"(init x 3 play_on)", 0, -1, 0, "\"(init x 3 play_on)\" : Unexpected initial message from server.\n"},
        {"(init l 3 play_on", 0, -1, 0, "\"(init l 3 play_on\" : Unexpected initial message from server.\n"},
        {"(init l 3 play_on )", 0, -1, 0, "\"(init l 3 play_on )\" : Unexpected initial message from server.\n"},
        {"(init l  +4   play_on)", 1, 4, Play_On_Mode, ""},
        // A number beyond 32 bits is no number: it must not wrap round to a valid uniform number.
        {"(init l 4294967298 play_on)", 0, -1, 0,
         "\"(init l 4294967298 play_on)\" : Unexpected initial message from server.\n"},
        {"(init l 99999999999999999999 play_on)", 0, -1, 0,
         "\"(init l 99999999999999999999 play_on)\" : Unexpected initial message from server.\n"},
    };
    for (const auto& c : cases) {
        Hand_Server server;
        // stderr is captured so the exact error text, or its absence, can be compared.
        testing::internal::CaptureStderr();
        const Registered r = register_with(server, c.reply);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err) << c.reply;
        EXPECT_EQ(r.info.side, c.side) << c.reply;
        EXPECT_EQ(r.info.player_number, c.number) << c.reply;
        EXPECT_EQ(r.info.play_mode, c.play_mode) << c.reply;
        EXPECT_EQ(r.connection->side(), c.side);
        EXPECT_EQ(r.connection->player_number(), c.number);
    }
}

// With no reply within 200000, init gives -1, the connection is not responsive, and the number
// stays -1.
TEST(PlayerConnectionInit, NoReplyFailsAfterTheTimeOut)
{
    SServer_Param params;
    Udp_Peer silent;
    SServer_Player_Connection c(&params, "127.0.0.1", silent.port(), 200000, -1, 1);
    Init_Info info;
    EXPECT_EQ(c.init("Probe", false, info, 7, 8), -1);
    EXPECT_FALSE(c.responsive());
    EXPECT_EQ(info.player_number, -1);
}

// After registration the back socket counts as the server. Commands go there, and datagrams from
// any other port are dropped.
TEST(PlayerConnection, CommandsGoToTheReplyPortAndForeignSendersAreIgnored)
{
    Hand_Server server;
    Registered r = register_with(server, std::string("(init l 4 before_kick_off)") + '\0');
    ASSERT_EQ(r.info.player_number, 4);
    EXPECT_TRUE(r.connection->responsive());

    // init returns the bytes sent. The angle is written with fifteen decimals and a newline.
    EXPECT_EQ(r.connection->turn(Degree(30), 0), static_cast<int>(std::string("(turn 30.000000000000000)\n").size()));
    EXPECT_EQ(server.back.receive(1000).value_or(""), "(turn 30.000000000000000)\n");
    EXPECT_FALSE(server.front.receive(50).has_value());

    // Someone else on this machine sends the player a datagram: it is dropped, and the server's
    // next message is the one received.
    Udp_Peer intruder;
    // The front socket is now foreign too: its datagram is dropped just like the intruder's, even
    // though registration went through it.
    intruder.send_to(std::string("(hear 5 referee goal_l_1)") + '\0', server.player);
    server.front.send_to(std::string("(hear 5 referee goal_l_2)") + '\0', server.player);
    // This text is of no known kind, yet its cycle, 12, is still read from it, and it is reported
    // on stderr.
    server.back.send_to(std::string("(ok look 12)") + '\0', server.player);
    Sensor_Message m;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(r.connection->receive_message(m, true));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unknown format: [(ok look 12)]\n");
    // The raw text stops at the NUL byte that ends the datagram.
    EXPECT_EQ(*m.raw, "(ok look 12)");  // ends at the NUL byte
    EXPECT_EQ(m.kind, Sensor_Message::Unknown_Message);
    EXPECT_EQ(m.time, 12);

    // Nothing else is waiting: the intruder's datagrams were consumed and dropped.
    EXPECT_FALSE(r.connection->receive_message(m, false));
    // A false receive gives the No_Message kind.
    EXPECT_EQ(m.kind, Sensor_Message::No_Message);
}

// Messages with no cycle in them keep time 0. An error with a single token is an Error_Message
// carrying that token, while "(error bad thing)" is unknown. An unclosed see still yields cycle 12
// but is unknown. A player-type change with uniform number 13 is unknown.
TEST(PlayerConnection, Classification)
{
    Hand_Server server;
    Registered r = register_with(server, std::string("(init r 2 before_kick_off)") + '\0');
    const struct {
        std::string text;
        int kind;
        int time;
        bool unknown_reported;
    } cases[] = {
        {"(error bad_thing)", Sensor_Message::Error_Message, 0, false},
        {"(error bad thing)", Sensor_Message::Unknown_Message, 0, true},
        {"(ok look 12)", Sensor_Message::Unknown_Message, 12, true},
        {"(sense_body 37 (view_mode high normal) (stamina 8000 1) (speed 0 0) (head_angle 0) (kick 0) "
         "(dash 0) (turn 0) (say 0) (turn_neck 0) (catch 0) (move 0) (change_view 0))",
         Sensor_Message::Sense_Body_Message, 37, false},
        {"(see 12 ((f c) 10 0))", Sensor_Message::See_Message, 12, false},
        {"(see 12 ((f c) 10 0)", Sensor_Message::Unknown_Message, 12, true},
        {"(hear 40 referee play_on)", Sensor_Message::Referee_Message, 40, false},
        {"(change_player_type 3 0)", Sensor_Message::Player_Change_Message, 0, false},
        {"(change_player_type 3)", Sensor_Message::Player_Change_Message, 0, false},
        {"(change_player_type 13 0)", Sensor_Message::Unknown_Message, 0, true},
        {"garbage", Sensor_Message::Unknown_Message, 0, true},
    };
    for (const auto& c : cases) {
        // The NUL is appended, as the server sends it.
        server.back.send_to(c.text + '\0', server.player);
        Sensor_Message m;
        testing::internal::CaptureStderr();
        ASSERT_TRUE(r.connection->receive_message(m, true)) << c.text;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(m.kind, c.kind) << c.text;
        EXPECT_EQ(m.time, c.time) << c.text;
        EXPECT_EQ(err, c.unknown_reported ? "Unknown format: [" + c.text + "]\n" : "") << c.text;
        if (c.kind == Sensor_Message::Error_Message) {
            EXPECT_EQ(*m.error, "bad_thing");
        }
    }
}

// A reply of "r" gives side 2. Uniform number 12 is rejected: the connection reports it on stderr
// and sends an empty datagram. With no answer within 200000, reconnect returns -1.
TEST(PlayerConnectionReconnect, TextsAndReplies)
{
    SServer_Param params;
    {
        Hand_Server server;
        SServer_Player_Connection c(&params, "127.0.0.1", server.front.port(), 500000, -1, 1);
        Init_Info info;
        auto text = std::async(std::launch::async,
                               [&server] { return server.answer(std::string("(reconnect r play_on)") + '\0'); });
        EXPECT_GT(c.reconnect("Probe", 5, info, 0), 0);
        EXPECT_EQ(text.get(), "(reconnect Probe 5)\n");
        EXPECT_EQ(info.side, 2);
        EXPECT_EQ(info.player_number, 5);
        EXPECT_EQ(info.play_mode, Play_On_Mode);
    }
    {
        Hand_Server server;
        SServer_Player_Connection c(&params, "127.0.0.1", server.front.port(), 200000, -1, 1);
        Init_Info info;
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.reconnect("Probe", 12, info, 0), -1);  // an empty datagram goes out; no answer
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "bad player number: 12\n");
        // The empty datagram is what arrives at front.
        EXPECT_EQ(server.front.receive(500).value_or("<none>"), "");
    }
}

// An interval of -1 is taken from the parameters, which gives 110000 with the built-in ones; a
// positive interval is used as given.
TEST(PlayerConnection, CommandIntervalAndPacing)
{
    SServer_Param params;
    Udp_Peer peer;
    SServer_Player_Connection automatic(&params, "127.0.0.1", peer.port(), 0, -1, 1);
    EXPECT_EQ(automatic.command_interval(), 110000);
    SServer_Player_Connection fixed(&params, "127.0.0.1", peer.port(), 0, 20000, 1);
    EXPECT_EQ(fixed.command_interval(), 20000);

    // Paced sends are at least the interval apart.
    const Time_Value start = Time_Value::now();
    // The second paced dash waits until the interval has passed since the first, so the two
    // together take at least 20 ms.
    fixed.dash(10.0, true);
    fixed.dash(20.0, true);
    const int ms = (Time_Value::now() - start).normalized().total_msec();
    EXPECT_GE(ms, 20);
    // Kinds that send nothing give -1.
    EXPECT_EQ(fixed.send(Soccer_Command().wait(), 0), -1);
    EXPECT_EQ(fixed.send(Soccer_Command().idle(), 0), -1);
    EXPECT_EQ(fixed.send(Soccer_Command(), 0), -1);
}

// Name resolution fails in the constructor. The connection is then not valid, the failure is
// printed, and any command returns -1.
TEST(PlayerConnection, BadHostIsNotValid)
{
    SServer_Param params;
    testing::internal::CaptureStderr();
    SServer_Player_Connection c(&params, "no-such-host.invalid", 6000, 0, -1, 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(c.valid());
    // rfind from position 0 matches only at the start, so this checks that the message begins with
    // the prefix.
    EXPECT_EQ(err.rfind("gethostbyname: ", 0), 0u);
    EXPECT_EQ(c.dash(10.0, 0), -1);
}

}  // namespace
