// Debug_Client_Connection: the UDP link to the debug server, which receives one belief record
// (Client_Debug_View text) per decision cycle as a single datagram.
#pragma once

#include <string>

#include "soccer_basic_lib/udp_connection.h"

class Debug_Client_Connection : public UDP_Connection {
public:
    // Records can be long (a whole field of players), so the receive buffer is larger than the
    // player connection's.
    static constexpr int RECEIVE_BUFFER_SIZE = 65536;
    static constexpr int TIMEOUT_USEC = 5000000;

    Debug_Client_Connection(const std::string& host, int port)
        : UDP_Connection(host, port, false, RECEIVE_BUFFER_SIZE, TIMEOUT_USEC)
    {
    }
};
