/*
 * Wraps one UDP socket bound to the loopback address so that a test can play the server by hand.
 * The constructor binds it and records the port the kernel chose. receive polls with a time-out,
 * and the send calls address other local ports.
 */
#include "udp_peer.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

Udp_Peer::Udp_Peer()
{
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd_ < 0) {
        throw std::runtime_error("socket");
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // sin_port is left at 0, so the kernel picks a free port, which getsockname then reads back.
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        throw std::runtime_error("bind");
    }
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
}

Udp_Peer::~Udp_Peer()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::optional<std::string> Udp_Peer::receive(int timeout_ms, sockaddr_in* from)
{
    pollfd p{fd_, POLLIN, 0};
    // poll gives 0 on time-out and a negative value on error; both return nothing.
    if (::poll(&p, 1, timeout_ms) <= 0) {
        return std::nullopt;
    }
    // 65536 bytes holds any UDP datagram whole, so no message is cut.
    std::vector<char> buf(65536);
    sockaddr_in f{};
    socklen_t len = sizeof f;
    const ssize_t n = ::recvfrom(fd_, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&f), &len);
    if (n < 0) {
        return std::nullopt;
    }
    if (from != nullptr) {
        *from = f;
    }
    return std::string(buf.data(), static_cast<std::size_t>(n));
}

void Udp_Peer::send_to(const std::string& bytes, const sockaddr_in& to)
{
    ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

void Udp_Peer::send_to_port(const std::string& bytes, int port)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(static_cast<uint16_t>(port));
    send_to(bytes, to);
}
