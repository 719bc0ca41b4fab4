// Udp_Peer: a plain UDP socket on 127.0.0.1 for tests that play the server's side by hand.
#pragma once

#include <netinet/in.h>

#include <optional>
#include <string>

class Udp_Peer {
public:
    Udp_Peer();  // bound to 127.0.0.1, ephemeral port
    ~Udp_Peer();
    Udp_Peer(const Udp_Peer&) = delete;
    Udp_Peer& operator=(const Udp_Peer&) = delete;

    int port() const { return port_; }
    // The next datagram within timeout_ms, with its sender; nothing on time-out.
    std::optional<std::string> receive(int timeout_ms, sockaddr_in* from = nullptr);
    void send_to(const std::string& bytes, const sockaddr_in& to);
    void send_to_port(const std::string& bytes, int port);

private:
    int fd_ = -1;
    int port_ = 0;
};
