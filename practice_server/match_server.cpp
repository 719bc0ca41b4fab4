#include "practice_server/match_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "practice_server/match_sensors.h"
#include "session_log/session_log.h"

namespace {

// Binds a UDP socket to the loopback address on `port` (0 lets the system pick one); returns the
// descriptor, or -1 with `error` naming the failing call and the errno text.
int open_socket(std::uint16_t port, std::string& error)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return -1;
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        error = std::string("bind: ") + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads back the bound port, which is how a port of 0 becomes the one clients must use; 0 when
// getsockname fails.
std::uint16_t port_of(int fd)
{
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        return 0;
    }
    return ntohs(a.sin_port);
}

// Record tags indexed by slot: slots 0 to 10 are written L1 to L11, slots 11 to 21 R1 to R11.
const char* const TAG_NAMES[FIELD_PLAYERS] = {
    "L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9", "L10", "L11",
    "R1", "R2", "R3", "R4", "R5", "R6", "R7", "R8", "R9", "R10", "R11",
};

}  // namespace

Match_Server::Match_Server(Match_Server_Config config)
    : config_(std::move(config)), match_(config_.field), clients_(FIELD_PLAYERS)
{
    // The visual grid scales with the step: 100 ms steps give the 37.5 ms tick, 50 ms steps an
    // 18.75 ms tick.
    tick_ms_ = config_.step_ms * 0.375;
    listen_fd_ = open_socket(config_.port, error_);
    if (listen_fd_ >= 0) {
        port_ = port_of(listen_fd_);
    }
    // A record file that cannot be opened sets error_, so ok() turns false and run() returns at
    // once.
    if (!config_.record_file.empty()) {
        record_.open(config_.record_file, std::ios::binary | std::ios::trunc);
        if (!record_) {
            error_ = "cannot write " + config_.record_file;
        }
    }
    // The game log needs the bound port_ in its settings, so it is opened only after the socket
    // exists; a failure there lands in error_ too.
    if (!config_.game_log_file.empty() && listen_fd_ >= 0) {
        const Game_Log_Settings settings{config_.step_ms,
                                         config_.field.half_time,
                                         config_.field.cycles,
                                         port_,
                                         config_.fullstate,
                                         config_.field.seed,
                                         config_.field.allow_mult_default_type,
                                         match_.player_types()};
        game_log_.open(config_.game_log_file, settings, error_);
    }
    // The zero of the record's time column.
    start_ms_ = now_ms();
}

Match_Server::~Match_Server()
{
    for (int i = 0; i < FIELD_PLAYERS; ++i) {
        close_client(i);
    }
    if (listen_fd_ >= 0) {
        ::close(listen_fd_);
    }
}

double Match_Server::now_ms() const
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void Match_Server::record(const char* direction, int slot, const std::string& text)
{
    if (!record_.is_open()) {
        return;
    }
    char ms[32];
    std::snprintf(ms, sizeof ms, "%.3f", now_ms() - start_ms_);
    // One line per datagram: milliseconds since start with three decimals, the direction, the
    // slot's tag and the escaped text. Directions are the player's view: "send" for what it sent,
    // "recv" for what it was sent.
    record_ << ms << '\t' << direction << '\t' << TAG_NAMES[slot] << '\t' << Session_Log::escape(text) << '\n';
}

void Match_Server::send(int slot, const std::string& text)
{
    Client& c = clients_[slot];
    if (c.fd < 0) {
        return;
    }
    std::string datagram = text;
    // Every datagram goes out with a trailing NUL, and the record keeps that NUL as part of the
    // text.
    datagram.push_back('\0');
    ::sendto(c.fd, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(c.addr.data()),
             static_cast<socklen_t>(c.addr.size()));
    record("recv", slot, datagram);
}

void Match_Server::close_client(int slot)
{
    Client& c = clients_[slot];
    if (c.fd >= 0) {
        ::close(c.fd);
    }
    // Resetting to a default Client puts fd back to -1, which every loop treats as a free slot;
    // the match's player is not touched here.
    c = Client{};
}

void Match_Server::deliver(const std::vector<Field_Message>& messages)
{
    for (const Field_Message& m : messages) {
        send(m.slot, m.text);
    }
}

void Match_Server::on_registration(const std::string& text, const std::vector<std::uint8_t>& from)
{
    const Registration r = match_.register_player(text);
    // An empty reply marks text that is not a registration at all.
    if (r.reply.empty()) {
        return;  // not a registration: the listening port ignores it
    }
    if (r.slot < 0) {
        // Refused: the answer comes from the listening port.
        std::string datagram = r.reply;
        datagram.push_back('\0');
        ::sendto(listen_fd_, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(from.data()),
                 static_cast<socklen_t>(from.size()));
        return;
    }
    // Only a reconnect skips the parameter messages below; it also keeps the slot's socket if it
    // still has one.
    const bool reconnect = text.rfind("(reconnect ", 0) == 0;
    Client& c = clients_[r.slot];
    if (c.fd < 0) {
        std::string error;
        c.fd = open_socket(0, error);
        // Without a socket the player could never be answered, so it is taken out of the match
        // again to keep match_ and clients_ in step.
        if (c.fd < 0) {
            std::fprintf(stderr, "practice_server: %s\n", error.c_str());
            match_.remove_player(r.slot);
            return;
        }
    }
    c.addr = from;
    // The visual clock restarts at registration with tick 1 next, so the first see comes on the
    // first tick that is a multiple of the period (tick 4 for normal high).
    c.clock_start_ms = clock_ms();
    c.next_tick = 1;
    // The registration is recorded only now, once its slot is known.
    record("send", r.slot, text);
    send(r.slot, r.reply);
    if (!reconnect) {
        for (const std::string& p : match_.parameter_messages()) {
            send(r.slot, p);
        }
    }
}

void Match_Server::on_player_datagram(int slot, const std::string& text)
{
    record("send", slot, text);
    deliver(match_.receive(slot, text));
    // A "(bye)" or similar leaves the player absent in the match; its socket is closed so no more
    // sensors go to it.
    if (!match_.state().players[slot].present) {
        close_client(slot);
    }
}

void Match_Server::run_step()
{
    deliver(match_.step());
    const Field_State& s = match_.state();
    // The game log starts with the first kick-off, as the real server's does.
    if (match_.started() && s.time > 0) {
        game_log_.write_step(s);
    }
    for (const int i : match_.shuffled_slots()) {
        const Field_Player& p = s.players[i];
        if (!p.present || clients_[i].fd < 0) {
            continue;
        }
        send(i, Field_Sensors::sense_body(s, p));
        // The fullstate is always built so the record holds the truth as "truth" lines even when
        // the player is not sent it.
        const std::string truth = Field_Sensors::fullstate(s, p);
        if (config_.fullstate) {
            send(i, truth);
        } else {
            std::string datagram = truth;
            datagram.push_back('\0');
            record("truth", i, datagram);
        }
    }
}

// Moves each player's tick counter past every grid tick at or before `now`; one see is sent if any
// passed tick is a multiple of the period, so a long pause collapses missed sees into one.
// Example: period 4, next_tick 3, now past tick 5: ticks 3, 4, 5 pass, 4 is due, one see,
// next_tick 6.
void Match_Server::run_sees(double now)
{
    Field_State& s = match_.state();
    for (const int i : match_.shuffled_slots()) {
        Client& c = clients_[i];
        const Field_Player& p = s.players[i];
        if (c.fd < 0 || !p.present) {
            continue;
        }
        const long period = Field_Sensors::see_period_in_grid(p.width, p.quality);
        bool due = false;
        while (c.clock_start_ms + c.next_tick * tick_ms_ <= now) {
            due = due || c.next_tick % period == 0;
            ++c.next_tick;
        }
        if (due) {
            send(i, Field_Sensors::see(s, p, match_.sensor_random()));
        }
    }
}

bool Match_Server::finished_after_step()
{
    // Counts the calls after over(); with cycles_after_end 5 the sixth such call ends the run.
    if (match_.over() && ++cycles_after_end_ > config_.cycles_after_end) {
        return true;
    }
    // An empty field ends the run only after at least one player has been present, so waiting for
    // the first registration never stops it.
    someone_came_ = someone_came_ || match_.present_count() > 0;
    return someone_came_ && match_.present_count() == 0;  // everybody said bye
}

void Match_Server::receive_datagrams(double wait_ms)
{
    std::vector<pollfd> fds;
    std::vector<int> slots;
    // Entry 0 is the listening socket, marked by slot -1 in the parallel slots vector.
    fds.push_back({listen_fd_, POLLIN, 0});
    slots.push_back(-1);
    for (int i = 0; i < FIELD_PLAYERS; ++i) {
        if (clients_[i].fd >= 0) {
            fds.push_back({clients_[i].fd, POLLIN, 0});
            slots.push_back(i);
        }
    }
    const double wait = std::max(0.0, wait_ms);
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(wait / 1000.0);
    // The wait is split for ppoll: 1250.5 ms gives 1 s and 250500000 ns; negative waits were
    // raised to 0, a plain check.
    ts.tv_nsec = static_cast<long>(std::fmod(wait, 1000.0) * 1e6);
    // A timeout or a poll error (an interrupting signal, say) returns without reading.
    if (::ppoll(fds.data(), fds.size(), &ts, nullptr) <= 0) {
        return;
    }
    char buffer[8192];
    for (std::size_t k = 0; k < fds.size(); ++k) {
        if ((fds[k].revents & POLLIN) == 0) {
            continue;
        }
        // Read what is waiting on this socket, without blocking.
        for (int n = 0; n < 64; ++n) {
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t got = ::recvfrom(fds[k].fd, buffer, sizeof buffer, MSG_DONTWAIT,
                                           reinterpret_cast<sockaddr*>(&from), &len);
            if (got < 0) {
                break;
            }
            // A datagram longer than the 8192-byte buffer arrives cut to that size.
            const std::string text(buffer, static_cast<std::size_t>(got));
            if (slots[k] < 0) {
                // The sender's raw sockaddr_in, of the length recvfrom reported, becomes the
                // address its own socket will answer.
                const auto* bytes = reinterpret_cast<const std::uint8_t*>(&from);
                on_registration(text, std::vector<std::uint8_t>(bytes, bytes + len));
            } else {
                on_player_datagram(slots[k], text);
                // The datagram may have closed this slot's socket, so reading from it stops.
                if (clients_[slots[k]].fd < 0) {
                    break;
                }
            }
        }
    }
}

void Match_Server::run()
{
    if (!ok()) {
        return;
    }
    if (config_.synch) {
        run_synch();
    } else {
        run_real_time();
    }
    // Flushed and closed whichever loop ended, including through request_stop().
    record_.flush();
    game_log_.close();
}

void Match_Server::run_real_time()
{
    double next_step = now_ms() + config_.step_ms;
    while (!stop_.load()) {
        const double now = now_ms();
        if (now >= next_step) {
            run_step();
            next_step += config_.step_ms;
            // After a step that overran (say 250 ms with 100 ms steps) the schedule restarts from
            // now instead of running the missed steps back to back.
            if (next_step < now) {
                next_step = now + config_.step_ms;  // never run a backlog of steps
            }
            if (finished_after_step()) {
                break;
            }
        }
        // `now` was read before the step, so sees due by then go out after the step's sense_body.
        run_sees(now);

        // Sleep until the next step or see, or a datagram.
        double wake = next_step;
        for (int i = 0; i < FIELD_PLAYERS; ++i) {
            const Client& c = clients_[i];
            const Field_Player& p = match_.state().players[i];
            if (c.fd >= 0 && p.present) {
                // The next tick of the visual clock on which a see is due.
                const long period = Field_Sensors::see_period_in_grid(p.width, p.quality);
                // Rounds next_tick up to the period: next_tick 5 with period 4 gives tick 8,
                // next_tick 8 stays 8.
                const long due = (c.next_tick + period - 1) / period * period;
                wake = std::min(wake, c.clock_start_ms + static_cast<double>(due) * tick_ms_);
            }
        }
        // The remaining wait is measured again, since steps and sees above took time.
        receive_datagrams(wake - now_ms());
    }
}

void Match_Server::run_synch()
{
    // Before the kick-off the field waits for its players at the wall clock's pace, so that the
    // kick-off wait gives them time to register.
    double next_paced_step = now_ms();
    while (!stop_.load()) {
        // Before the kick-off steps are paced at step_ms of wall time, with datagrams read while
        // waiting; afterwards steps come as fast as the players answer.
        if (!match_.started()) {
            while (!stop_.load() && now_ms() < next_paced_step) {
                receive_datagrams(next_paced_step - now_ms());
            }
            next_paced_step = now_ms() + config_.step_ms;
        }
        run_step();
        if (finished_after_step()) {
            break;
        }
        // Sees due by 60 % of the cycle come before "(think)", on the virtual clock that
        // clock_ms() also gave each player at registration.
        run_sees(virtual_ms_ + synch_offset * config_.step_ms);

        // Every player on the field thinks; the step waits for each one's "(done)".
        match_.clear_done();
        std::array<bool, FIELD_PLAYERS> awaited{};
        // Only players on the field when "(think)" goes out are waited for; one that leaves or
        // loses its socket during the wait stops being awaited.
        for (const int i : match_.shuffled_slots()) {
            if (clients_[i].fd >= 0 && match_.state().players[i].present) {
                awaited[i] = true;
                send(i, "(think)");
            }
        }
        const double give_up = now_ms() + synch_wait_ms;
        while (!stop_.load()) {
            bool all_done = true;
            for (int i = 0; i < FIELD_PLAYERS; ++i) {
                if (awaited[i] && clients_[i].fd >= 0 && match_.state().players[i].present && !match_.done(i)) {
                    all_done = false;
                    break;
                }
            }
            const double left = give_up - now_ms();
            if (all_done || left <= 0.0) {
                break;
            }
            receive_datagrams(left);
        }
        // The sees due in the rest of the cycle.
        virtual_ms_ += config_.step_ms;
        // Sees due in the rest of the cycle go out now; the 1e-6 leaves a tick that falls exactly
        // on the next step's time to come after that step's sense_body.
        run_sees(virtual_ms_ - 1e-6);
    }
}
