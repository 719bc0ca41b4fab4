// UDP_Connection: an IPv4 datagram socket bound to any local port that talks to one server address,
// with receive time-outs and the notion of a server that is still responding.
#pragma once

#include <netinet/in.h>

#include <concepts>
#include <memory>
#include <string>

#include "generic_library/time_value.h"
#include "soccer_basic_lib/datagram_transport.h"

class UDP_Connection : public Datagram_Transport {
public:
    // Opens a socket, binds it to any local address and port 0, and resolves host:port as the
    // server address. On any failure the connection is not valid (a message is printed).
    UDP_Connection(const std::string& host, int port, bool flag, int max_size, int timeout_usec);
    ~UDP_Connection() override;

    bool valid() const override { return socket_ != -1; }
    // Valid, has received something, and (with a time-out) the last datagram is recent enough.
    bool responsive() const override;

    // Sends the whole text as one datagram; the byte count, or -1.
    int send(const std::string& text) override;

    // Receives one datagram into out (the text ends at the first NUL byte). With wait, waits up to
    // the time-out; without, only polls. With update_port, the server address takes the sender's
    // port and from then on only datagrams from that sender are accepted. The byte count, or -1.
    int receive(std::string& out, bool wait, bool update_port) override;

    int socket_descriptor() const override { return socket_; }
    void close() override;

    // Sends bytes to the server with nothing but sendto: safe to call from a signal handler.
    void send_from_signal(const char* bytes, std::size_t size) const override;

    int timeout_usec() const { return timeout_usec_; }
    int max_size() const { return max_size_; }
    const sockaddr_in& server_address() const { return server_; }
    Time_Value last_receive_time() const { return last_receive_; }

private:
    bool accepted_sender(const sockaddr_in& from) const;

    int socket_ = -1;
    sockaddr_in server_{};
    Time_Value last_receive_;
    bool received_ = false;
    int max_size_;
    int timeout_usec_;
    bool flag_;
    // After the server's first reply only its address and port are accepted as senders.
    bool peer_locked_ = false;
    sockaddr_in peer_{};
};

// The channel through which the player's connections talk; holds one transport: a Transport made
// from the constructor's arguments, or any other Datagram_Transport handed over whole (a recorded
// session in place of the network).
template <class Transport>
class Communication_Cannel {
public:
    template <class... Args>
        requires std::constructible_from<Transport, Args...>
    explicit Communication_Cannel(Args&&... args) : transport_(std::make_unique<Transport>(std::forward<Args>(args)...))
    {
    }
    explicit Communication_Cannel(std::unique_ptr<Datagram_Transport> transport) : transport_(std::move(transport)) {}
    virtual ~Communication_Cannel() = default;

    virtual bool valid() const { return transport_->valid(); }
    virtual bool responsive() const { return transport_->responsive(); }
    // The byte count when every byte went out, else -1.
    virtual int send(const std::string& text)
    {
        const int n = transport_->send(text);
        return n == static_cast<int>(text.size()) ? n : -1;
    }
    // True when a non-empty text arrived; the server port is left unchanged.
    virtual bool receive(std::string& out, bool wait) { return transport_->receive(out, wait, false) > 0 && !out.empty(); }

protected:
    std::unique_ptr<Datagram_Transport> transport_;
};
