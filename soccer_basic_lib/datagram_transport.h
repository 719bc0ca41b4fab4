// Datagram_Transport: what the player's connection needs from the link under it — datagrams out
// and in, time-outs, the notion of a server that still answers, and the clock the arrival times
// are read from. UDP_Connection is the real one; a recorded session can stand in for it.
#pragma once

#include <cstddef>
#include <string>

#include "generic_library/time_value.h"

class Datagram_Transport {
public:
    Datagram_Transport() = default;
    Datagram_Transport(const Datagram_Transport&) = delete;
    Datagram_Transport& operator=(const Datagram_Transport&) = delete;
    virtual ~Datagram_Transport() = default;

    virtual bool valid() const = 0;
    // Valid, has received something, and (with a time-out) the last datagram is recent enough.
    virtual bool responsive() const = 0;
    // Sends the whole text as one datagram; the byte count, or -1.
    virtual int send(const std::string& text) = 0;
    // Receives one datagram into out (the text ends at the first NUL byte). With wait, waits up to
    // the time-out; without, only polls. With update_port, the sender becomes the only peer
    // accepted from then on. The byte count, or -1.
    virtual int receive(std::string& out, bool wait, bool update_port) = 0;
    // The descriptor a caller may watch for readability; -1 when there is none.
    virtual int socket_descriptor() const = 0;
    virtual void close() = 0;
    // Sends bytes with nothing but async-signal-safe calls (or not at all).
    virtual void send_from_signal(const char* bytes, std::size_t size) const = 0;
    // The time on this transport's clock: when the last datagram arrived is read from it.
    virtual Time_Value now() const { return Time_Value::now(); }
};
