/*
 * Implements the UDP link to the server. The constructor opens an IPv4 datagram socket on a
 * system-chosen local port and resolves the server address once; send and receive then use only
 * the stored server_. receive waits in select on the socket together with the termination
 * self-pipe, so a termination request ends any wait. It also records the time of each accepted
 * datagram, which responsive compares with the time-out. After the first reply received with
 * update_port, only that reply's address and port are accepted as sender.
 */
#include "soccer_basic_lib/udp_connection.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <vector>

#include "generic_library/debug_stream.h"
#include "generic_library/termination_request.h"

namespace {
// Prints the failing call's name followed by the message for the errno it left behind.
void report(const char* what)
{
    std::cerr << what << ": " << std::strerror(errno) << std::endl;
}
}  // namespace

UDP_Connection::UDP_Connection(const std::string& host, int port, bool flag, int max_size, int timeout_usec)
    : max_size_(max_size), timeout_usec_(timeout_usec), flag_(flag)
{
    (void)flag_;
    // Each failure below prints a message and leaves socket_ at -1, which valid() reads as an
    // unusable connection; a socket already opened is closed first.
    socket_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (socket_ < 0) {
        report("socket");
        socket_ = -1;
        return;
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    // Port 0 lets the system pick any free local port; the server answers whatever port that turns
    // out to be.
    local.sin_port = htons(0);
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&local), sizeof local) < 0) {
        report("bind");
        ::close(socket_);
        socket_ = -1;
        return;
    }
    // Only the first IPv4 address of the host is used; a name that resolves to another address
    // family counts as a failure.
    const hostent* h = ::gethostbyname(host.c_str());
    if (h == nullptr || h->h_addrtype != AF_INET || h->h_addr_list == nullptr || h->h_addr_list[0] == nullptr) {
        std::cerr << "gethostbyname: " << hstrerror(h_errno) << std::endl;
        ::close(socket_);
        socket_ = -1;
        return;
    }
    server_.sin_family = AF_INET;
    std::memcpy(&server_.sin_addr, h->h_addr_list[0], sizeof server_.sin_addr);
    server_.sin_port = htons(static_cast<uint16_t>(port));
    // The clock starts here, but responsive stays false until a first accepted datagram sets
    // received_.
    last_receive_ = Time_Value::now();
}

UDP_Connection::~UDP_Connection()
{
    // The descriptor is closed only while it is open, so a failed or already closed connection is
    // not closed again.
    if (socket_ != -1) {
        close();
    }
}

void UDP_Connection::close()
{
    if (::close(socket_) < 0) {
        report("close");
    }
    socket_ = -1;
}

bool UDP_Connection::responsive() const
{
    if (!valid() || !received_) {
        return false;
    }
    if (timeout_usec_ == 0) {
        return true;
    }
    // The comparison is strict: with a time-out of 100000 usec, a last datagram 0.08 s ago is
    // responsive, one exactly 0.1 s ago is not.
    const Time_Value silent = Time_Value::now() - last_receive_;
    return silent.normalized() < Time_Value(0, timeout_usec_).normalized();
}

int UDP_Connection::send(const std::string& text)
{
    if (!valid()) {
        return -1;
    }
    const ssize_t n = ::sendto(socket_, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&server_),
                               sizeof server_);
    if (n < 0) {
        report("sendto");
        return -1;
    }
    auto& dout = debug_stream();
    if (dout.good()) {
        dout << "send[" << text << "]" << std::endl;
    }
    // A partial write counts as failure: if only 7 of 10 bytes went out the result is -1, not 7.
    return n < static_cast<ssize_t>(text.size()) ? -1 : static_cast<int>(n);
}

void UDP_Connection::send_from_signal(const char* bytes, std::size_t size) const
{
    if (socket_ != -1) {
        (void)::sendto(socket_, bytes, size, 0, reinterpret_cast<const sockaddr*>(&server_), sizeof server_);
    }
}

bool UDP_Connection::accepted_sender(const sockaddr_in& from) const
{
    // Until a peer is locked every sender passes; afterwards both the address and the port must
    // match the recorded peer.
    return !peer_locked_ || (from.sin_addr.s_addr == peer_.sin_addr.s_addr && from.sin_port == peer_.sin_port);
}

int UDP_Connection::receive(std::string& out, bool wait, bool update_port)
{
    out.clear();
    if (!valid()) {
        return -1;
    }
    // Without a time-out a poll does nothing and a wait blocks in the receive itself.
    if (timeout_usec_ == 0 && !wait) {
        return -1;
    }
    // With wait the deadline is now plus the time-out; a poll's deadline is now, so select gets a
    // zero time-out and returns at once when nothing is readable.
    const Time_Value deadline = Time_Value::now().add_usec(wait ? timeout_usec_ : 0);
    // The socket fills at most max_size_ bytes; a longer datagram is cut to that size by recvfrom.
    std::vector<char> buffer(static_cast<std::size_t>(max_size_) + 1);
    for (;;) {
        // A termination request ends every wait at once: the self-pipe is watched with the socket.
        if (Termination_Request::requested()) {
            Termination_Request::honour();
            return -1;
        }
        const int wake = Termination_Request::descriptor();
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(socket_, &readable);
        if (wake != -1) {
            FD_SET(wake, &readable);
        }
        timeval tv{};
        timeval* limit = nullptr;  // without a time-out a wait has no end
        if (timeout_usec_ != 0) {
            // A deadline already passed is clamped to zero so select gets a valid time-out and
            // just checks once more.
            Time_Value left = (deadline - Time_Value::now()).normalized();
            if (left.sec() < 0) {
                left = Time_Value();
            }
            tv = timeval{left.sec(), left.usec()};
            limit = &tv;
        }
        // When there is no self-pipe (wake is -1), the highest descriptor is the socket itself.
        const int r = ::select(std::max(socket_, wake) + 1, &readable, nullptr, nullptr, limit);
        if (r < 0) {
            if (errno == EINTR) {
                continue;
            }
            report("select");
            return -1;
        }
        // No datagram before the deadline: -1 with out left empty.
        if (r == 0) {
            return -1;
        }
        if (!FD_ISSET(socket_, &readable)) {
            continue;  // only the self-pipe: the request is looked at first thing
        }
        sockaddr_in from{};
        socklen_t from_len = sizeof from;
        const ssize_t n = ::recvfrom(socket_, buffer.data(), static_cast<std::size_t>(max_size_), 0,
                                     reinterpret_cast<sockaddr*>(&from), &from_len);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            report("recvfrom");
            return -1;
        }
        if (!accepted_sender(from)) {
            // Not the server: dropped. Keep waiting for the rest of the time-out.
            auto& dout = debug_stream();
            if (dout.good()) {
                dout << "dropped datagram from " << inet_ntoa(from.sin_addr) << ":" << ntohs(from.sin_port) << std::endl;
            }
            // The deadline stays fixed, so datagrams from other senders never stretch the wait
            // beyond the time-out.
            continue;
        }
        last_receive_ = Time_Value::now();
        received_ = true;
        // A real server ends every datagram with a NUL byte: the text ends there.
        const char* end = static_cast<const char*>(std::memchr(buffer.data(), '\0', static_cast<std::size_t>(n)));
        const std::size_t len = end == nullptr ? static_cast<std::size_t>(n) : static_cast<std::size_t>(end - buffer.data());
        // For 12 bytes received with a NUL at index 10, out holds 10 characters while the return
        // value is still 12, the raw byte count.
        out.assign(buffer.data(), len);
        auto& dout = debug_stream();
        if (dout.good()) {
            dout << "recv[" << out << "]" << std::endl;
        }
        // A sender port of 0 never replaces the server's port.
        if (update_port && from.sin_port != 0) {
            server_.sin_port = from.sin_port;
            peer_ = from;
            peer_locked_ = true;
        }
        return static_cast<int>(n);
    }
}
