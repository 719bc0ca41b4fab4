#include "practice_server/practice_server.h"

#include "practice_server/practice_templates.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

namespace {

// The largest datagram we accept; a player never sends anything near this.
constexpr std::size_t Max_Datagram = 65536;
// The loop looks at the stop flag at least this often.
constexpr double Max_Poll_ms = 20.0;

// True only when prefix sits at position 0; rfind starting at 0 cannot match anywhere later, so
// the text is not scanned further.
bool starts_with(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// The trailing space in each prefix means a bare "(init" or "(initx" is not taken as a
// registration.
bool is_registration(const std::string& text)
{
    return starts_with(text, "(init ") || starts_with(text, "(reconnect ");
}

// Replaces every "{T}" with the decimal cycle, e.g. "(see {T} x)" with cycle 12 becomes "(see 12
// x)"; each new search starts after the inserted digits, so they are never scanned again.
std::string replace_cycle(std::string text, int cycle)
{
    const std::string token = "{T}";
    const std::string value = std::to_string(cycle);
    for (auto p = text.find(token); p != std::string::npos; p = text.find(token, p + value.size())) {
        text.replace(p, token.size(), value);
    }
    return text;
}

int open_loopback_socket(std::uint16_t port, std::string& error)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return -1;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        error = std::string("bind: ") + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads back the port actually bound, which is needed when 0 was asked for; returns 0 if
// getsockname fails.
std::uint16_t local_port(int fd)
{
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        return 0;
    }
    return ntohs(addr.sin_port);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Config helpers

void Practice_Server_Config::add_event(int cycle, double ms, const std::string& text)
{
    events.push_back(Practice_Event{cycle, ms, text});
}

// Adds one event per cycle, first..last inclusive; nothing is added when first > last.
void Practice_Server_Config::add_every(int first, int last, double ms, const std::string& text)
{
    for (int c = first; c <= last; ++c) {
        add_event(c, ms, text);
    }
}

void Practice_Server_Config::add_sense_body(int first, int last)
{
    add_every(first, last, 0.0, Practice_Templates::sense_body());
}

void Practice_Server_Config::add_see(int first, int last, double ms)
{
    add_every(first, last, ms, Practice_Templates::see());
}

void Practice_Server_Config::add_referee(int cycle, const std::string& word)
{
    add_event(cycle, 0.0, Practice_Templates::referee(word));
}

void Practice_Server_Config::set_replay(const Session_Log& log, const std::string& tag)
{
    replay = log.of_player(tag);
    record_tag = tag;
}

// Returns false when the file cannot be parsed or holds no server datagram for the tag; in the
// second case replay and record_tag are already set.
bool Practice_Server_Config::load_replay(const std::string& session_file, const std::string& tag, std::string& error)
{
    Session_Log log;
    try {
        log = Session_Log::read_file(session_file);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    set_replay(log, tag);
    const bool any = std::any_of(replay.begin(), replay.end(), [](const Session_Entry& e) { return e.from_server; });
    if (!any) {
        error = "no datagrams for player " + tag + " in " + session_file;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Practice_Server

Practice_Server::Practice_Server(Practice_Server_Config config) : config_(std::move(config))
{
    tag_ = config_.record_tag.empty() ? "P1" : config_.record_tag;
    // "!(speed > 0)" also rejects NaN, so a zero, negative, NaN or infinite speed falls back to 1,
    // and cycle_ms likewise to 100 ms.
    if (!(config_.speed > 0.0) || !std::isfinite(config_.speed)) {
        config_.speed = 1.0;
    }
    if (!(config_.cycle_ms > 0.0) || !std::isfinite(config_.cycle_ms)) {
        config_.cycle_ms = 100.0;
    }
    // A silent cycle makes the run end silent_ms after the last send instead of linger_ms.
    if (config_.silent_from_cycle >= 0) {
        config_.silent_after = true;
    }
    // On failure listen_fd_ stays -1 and error_ holds the reason; ok() reports it and run()
    // returns Socket_Error.
    listen_fd_ = open_loopback_socket(config_.port, error_);
    if (listen_fd_ >= 0) {
        port_ = local_port(listen_fd_);
    }
    // Provisional: run() resets it, so recorded times count from run().
    start_ = Clock::now();
}

Practice_Server::~Practice_Server()
{
    // Joins the background thread before its sockets are closed.
    stop();
    if (player_fd_ >= 0) {
        ::close(player_fd_);
    }
    if (listen_fd_ >= 0) {
        ::close(listen_fd_);
    }
}

const char* Practice_Server::outcome_name(Outcome o)
{
    switch (o) {
    case Outcome::Not_Run: return "not run";
    case Outcome::Finished: return "finished";
    case Outcome::Player_Bye: return "player said bye";
    case Outcome::No_Player: return "no player registered";
    case Outcome::Time_Limit: return "time limit";
    case Outcome::Stopped: return "stopped";
    case Outcome::Socket_Error: return "socket error";
    }
    // Reached only for a value outside the enum.
    return "?";
}

double Practice_Server::elapsed_ms() const
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
}

Practice_Server::Outcome Practice_Server::outcome() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return outcome_;
}

std::vector<Session_Entry> Practice_Server::received() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

Session_Log Practice_Server::transcript() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    Session_Log log;
    for (const auto& e : transcript_) {
        log.add(e);
    }
    return log;
}

// The time is taken before locking, so waiting on the mutex does not shift it. received_ gets only
// the player's datagrams; transcript_ gets both directions in arrival order.
void Practice_Server::record(bool from_server, const std::string& text)
{
    Session_Entry e;
    e.ms = elapsed_ms();
    e.from_server = from_server;
    e.tag = tag_;
    e.text = text;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!from_server) {
        received_.push_back(e);
    }
    transcript_.push_back(std::move(e));
}

// A configured reply wins. Otherwise the first recorded server registration is used: an init reply
// is replayed as recorded, up to its NUL, and for reconnect the side letter at index 6 is copied,
// e.g. "(init r 3 ..." gives "(reconnect r before_kick_off)"; anything else falls back to the left
// side.
std::string Practice_Server::registration_reply(bool reconnect) const
{
    const std::string& configured = reconnect ? config_.reconnect_reply : config_.init_reply;
    if (!configured.empty()) {
        return configured;
    }
    // When replaying, answer as the recorded server did.
    std::string recorded;
    for (const auto& e : config_.replay) {
        if (e.from_server && is_registration(e.text)) {
            recorded = Session_Log::until_nul(e.text);
            break;
        }
    }
    if (!reconnect) {
        return starts_with(recorded, "(init ") ? recorded : "(init l 1 before_kick_off)";
    }
    const char side = (recorded.size() > 6 && (recorded[6] == 'l' || recorded[6] == 'r')) ? recorded[6] : 'l';
    return std::string("(reconnect ") + side + " before_kick_off)";
}

std::vector<Practice_Server::Scheduled> Practice_Server::build_schedule() const
{
    std::vector<Scheduled> out;
    const double speed = config_.speed;
    // Replay path: the first server registration is the handshake that receive_for already
    // answered, so it is skipped and only the later server datagrams are rescheduled.
    if (!config_.replay.empty()) {
        std::vector<const Session_Entry*> texts;
        const Session_Entry* reply = nullptr;
        for (const auto& e : config_.replay) {
            if (!e.from_server) {
                continue;
            }
            if (reply == nullptr && is_registration(e.text)) {
                reply = &e;
                continue;
            }
            texts.push_back(&e);
        }
        const Session_Entry* first_body = nullptr;
        for (const auto* e : texts) {
            if (starts_with(e->text, "(sense_body ")) {
                first_body = e;
                break;
            }
        }
        // Texts before the first sense_body are timed from the recorded reply (or the first text
        // if there is none) and squeezed into [0, body_at]; from the first sense_body on, gaps are
        // kept and divided by speed. Example: reply at 1000, a text at 1010, sense_body at 1090
        // and see at 1140, with body_at 100 and speed 1, give 10, 100 and 150. Without any
        // sense_body every text lands at most at body_at.
        const double anchor = reply != nullptr ? reply->ms : (texts.empty() ? 0.0 : texts.front()->ms);
        const double body_at = std::max(0.0, config_.replay_first_sense_body_ms);
        int bodies = 0;
        double previous = 0.0;
        bool after_first_body = false;
        for (const auto* e : texts) {
            if (e == first_body) {
                after_first_body = true;
            }
            if (starts_with(e->text, "(sense_body ")) {
                ++bodies;
                // With max_cycles 2 the third sense_body and everything after it are dropped,
                // while texts before it are still sent; 0 keeps only what precedes the first
                // sense_body.
                if (config_.max_cycles >= 0 && bodies > config_.max_cycles) {
                    break;
                }
            }
            double at = after_first_body ? body_at + (e->ms - first_body->ms) / speed
                                         : std::clamp((e->ms - anchor) / speed, 0.0, body_at);
            at = std::max(at, previous);  // keep the recorded order even if the clock stepped back
            previous = at;
            out.push_back(Scheduled{at, Session_Log::until_nul(e->text)});
        }
        return out;
    }

    // Script path: the parameter texts go out at 0 ms, and the stable_sort below keeps them in
    // order and ahead of any other 0 ms event.
    if (config_.send_parameters) {
        for (const auto& t : Practice_Templates::parameter_messages()) {
            out.push_back(Scheduled{0.0, t});
        }
    }
    for (const auto& ev : config_.events) {
        // max_cycles 5 keeps cycles 0..4.
        if (config_.max_cycles >= 0 && ev.cycle >= config_.max_cycles) {
            continue;
        }
        if (config_.silent_from_cycle >= 0 && ev.cycle >= config_.silent_from_cycle) {
            continue;
        }
        // Example: cycle 3, ms 20, cycle_ms 100 and speed 2 give (300 + 20) / 2 = 160 ms after the
        // reply; negative results are moved to 0.
        const double at = std::max(0.0, (ev.cycle * config_.cycle_ms + ev.ms) / speed);
        out.push_back(Scheduled{at, replace_cycle(ev.text, ev.cycle)});
    }
    std::stable_sort(out.begin(), out.end(), [](const Scheduled& a, const Scheduled& b) { return a.at_ms < b.at_ms; });
    return out;
}

// Sends only once player_fd_ and the player's address are set. The NUL is added for the wire, but
// the text is recorded without it, and it is recorded even when sendto fails; the return says
// whether the whole datagram went out.
bool Practice_Server::send_to_player(const std::string& text)
{
    if (player_fd_ < 0 || player_addr_.size() != sizeof(sockaddr_in)) {
        return false;
    }
    std::string datagram = text;
    datagram.push_back('\0');  // a real server terminates every datagram with one NUL byte
    const ssize_t n = ::sendto(player_fd_, datagram.data(), datagram.size(), 0,
                               reinterpret_cast<const sockaddr*>(player_addr_.data()), sizeof(sockaddr_in));
    record(true, text);
    return n == static_cast<ssize_t>(datagram.size());
}

void Practice_Server::receive_for(double wait_ms)
{
    // Before registration player_fd_ is -1; poll ignores negative descriptors, and the loop below
    // skips them.
    pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {player_fd_, POLLIN, 0}};
    // Capped at 20 ms so the caller rechecks the stop flag and the schedule often; e.g. 7.5 ms
    // becomes tv_sec 0 and tv_nsec 7500000.
    wait_ms = std::clamp(wait_ms, 0.0, Max_Poll_ms);
    timespec timeout{};
    const auto ns = static_cast<long long>(wait_ms * 1e6);
    timeout.tv_sec = static_cast<time_t>(ns / 1000000000LL);
    timeout.tv_nsec = static_cast<long>(ns % 1000000000LL);
    const int ready = ::ppoll(fds, 2, &timeout, nullptr);
    if (ready <= 0) {
        return;
    }
    std::vector<char> buffer(Max_Datagram);
    for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || (fds[i].revents & POLLIN) == 0) {
            continue;
        }
        sockaddr_in from{};
        socklen_t from_len = sizeof from;
        // MSG_DONTWAIT keeps a spurious readiness from blocking; at most one datagram per socket
        // is read per call, and the rest wait for the next poll.
        const ssize_t n = ::recvfrom(fds[i].fd, buffer.data(), buffer.size(), MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&from), &from_len);
        if (n < 0) {
            continue;
        }
        const std::string text(buffer.data(), static_cast<std::size_t>(n));
        record(false, text);
        if (starts_with(text, "(bye)")) {
            bye_seen_ = true;
        }
        // Counts datagrams the player still sends to the listening port after its reply.
        if (i == 0 && registered_.load()) {
            ++late_on_listening_port_;
        }
        // Only an init or reconnect that arrives on the listening port before any answer reaches
        // the code below.
        if (i != 0 || registered_.load() || !is_registration(text)) {
            continue;
        }
        // A registration on the listening port: answer from a port of our own, as a real server does.
        ++registrations_seen_;
        // With unanswered_registrations 2, the first two are recorded but ignored and the third is
        // answered.
        if (registrations_seen_ <= config_.unanswered_registrations) {
            continue;
        }
        // If this socket cannot be opened the player stays unregistered, so its next retry is
        // handled again.
        player_fd_ = open_loopback_socket(0, error_);
        if (player_fd_ < 0) {
            continue;
        }
        player_addr_.assign(reinterpret_cast<const std::uint8_t*>(&from),
                            reinterpret_cast<const std::uint8_t*>(&from) + sizeof from);
        player_port_.store(ntohs(from.sin_port));
        bye_seen_ = false;
        send_to_player(registration_reply(starts_with(text, "(reconnect ")));
        // Set only after the reply is sent and recorded, so run() can take the last transcript
        // entry as the reply time.
        registered_.store(true);
    }
}

// Writes the whole log while holding the lock; a file that cannot be opened is skipped without an
// error.
void Practice_Server::write_record_file() const
{
    if (config_.record_file.empty()) {
        return;
    }
    std::ofstream out(config_.record_file, std::ios::binary);
    if (!out) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    Session_Log log;
    for (const auto& e : config_.record_server_datagrams ? transcript_ : received_) {
        log.add(e);
    }
    log.write(out);
}

// The record file is written before finished_ is set, so a caller woken by wait_finished finds it
// complete. Setting finished_ under the mutex pairs with the predicate in wait_finished, so the
// wake-up cannot be missed.
Practice_Server::Outcome Practice_Server::finish(Outcome o)
{
    write_record_file();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        outcome_ = o;
        finished_.store(true);
    }
    finished_cv_.notify_all();
    return o;
}

Practice_Server::Outcome Practice_Server::run()
{
    // A second run() returns the earlier outcome.
    if (finished_.load()) {
        return outcome();
    }
    if (listen_fd_ < 0) {
        return finish(Outcome::Socket_Error);
    }
    // Both max_duration_ms and registration_timeout_ms count from here.
    start_ = Clock::now();
    const double limit = config_.max_duration_ms;

    // Registration.
    while (!registered_.load()) {
        if (stop_requested_.load()) {
            return finish(Outcome::Stopped);
        }
        const double now = elapsed_ms();
        if (now >= limit) {
            return finish(Outcome::Time_Limit);
        }
        if (now >= config_.registration_timeout_ms) {
            return finish(Outcome::No_Player);
        }
        receive_for(std::min(limit, config_.registration_timeout_ms) - now);
    }

    // The session proper: cycles count from the reply.
    double reply_at = 0.0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The last transcript entry at this point is the registration reply, and schedule times
        // are offsets from it.
        reply_at = transcript_.empty() ? elapsed_ms() : transcript_.back().ms;
    }
    const std::vector<Scheduled> schedule = build_schedule();
    const double tail = config_.silent_after ? config_.silent_ms : config_.linger_ms;
    // Example: a last send 1000 ms after the reply with linger_ms 300 ends the run 1300 ms after
    // the reply.
    const double end_at = reply_at + (schedule.empty() ? 0.0 : schedule.back().at_ms) + std::max(0.0, tail);
    std::size_t next = 0;
    while (true) {
        if (stop_requested_.load()) {
            return finish(Outcome::Stopped);
        }
        // A bye ends the run before any further datagram is sent.
        if (bye_seen_ && config_.stop_on_bye) {
            return finish(Outcome::Player_Bye);
        }
        double now = elapsed_ms();
        // Sends every due datagram, rereading the clock after each, so a slow send does not leave
        // later ones waiting a full poll.
        while (next < schedule.size() && reply_at + schedule[next].at_ms <= now) {
            send_to_player(schedule[next].text);
            ++next;
            now = elapsed_ms();
        }
        if (now >= limit) {
            return finish(Outcome::Time_Limit);
        }
        if (next == schedule.size() && now >= end_at) {
            return finish(Outcome::Finished);
        }
        // Waits until the next send or the end time, whichever comes first, but never past the
        // hard limit.
        const double due = next < schedule.size() ? reply_at + schedule[next].at_ms : end_at;
        receive_for(std::min(due, limit) - now);
    }
}

void Practice_Server::start()
{
    // Does nothing when a thread already runs or the run has ended.
    if (thread_.joinable() || finished_.load()) {
        return;
    }
    thread_ = std::thread([this] { run(); });
}

bool Practice_Server::wait_finished(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(mutex_);
    return finished_cv_.wait_for(lock, timeout, [this] { return finished_.load(); });
}

void Practice_Server::stop()
{
    // Also works without start(), in which case there is no thread to join.
    request_stop();
    if (thread_.joinable()) {
        thread_.join();
    }
}
