// Practice_Server: a small stand-in soccer server on 127.0.0.1 for end-to-end tests of one player.
// It answers the registration from a fresh port, then plays a script or replays a recorded session.
#pragma once

#include "session_log/session_log.h"

#include <atomic>
#include <condition_variable>
#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One scripted datagram: sent at millisecond `ms` of cycle `cycle` (cycle N starts N cycle lengths
// after the registration reply). "{T}" in the text is replaced by the cycle number.
struct Practice_Event {
    int cycle = 0;
    double ms = 0.0;
    std::string text;
};

struct Practice_Server_Config {
    // Listening port on 127.0.0.1; 0 picks an ephemeral one (see Practice_Server::port()).
    std::uint16_t port = 0;

    // Registration replies (a NUL byte is appended when sent). Empty means automatic:
    // "(init l 1 before_kick_off)" / "(reconnect l before_kick_off)", or, when replaying,
    // the recorded init reply and a reconnect reply on the recorded side.
    std::string init_reply;
    std::string reconnect_reply;
    // The first this-many registration datagrams get no reply (to exercise the player's retries).
    int unanswered_registrations = 0;
    // How long to wait for a registration before giving up.
    double registration_timeout_ms = 5000.0;

    // Script: events, cycle length, and the texts after registration.
    std::vector<Practice_Event> events;
    double cycle_ms = 100.0;
    // Send the recorded server_param, player_param and player_type texts right after the reply.
    bool send_parameters = false;
    // Events of this cycle and later are not sent (-1: no limit). Implies silent_after.
    int silent_from_cycle = -1;

    // Replay: the player's recorded datagrams (only the server's, "recv", are used; the first
    // registration reply among them is the handshake and is not replayed).
    std::vector<Session_Entry> replay;
    // When the first replayed sense_body goes out, counted from the registration reply.
    double replay_first_sense_body_ms = 100.0;

    // Script and replay: recorded times are divided by this (2 = twice as fast).
    double speed = 1.0;
    // At most this many cycles (script: cycle numbers below it; replay: sense_body messages);
    // -1: no limit.
    int max_cycles = -1;

    // After the last datagram: keep listening this long, or silent_ms when silent_after is set,
    // long enough for the player to give up on a silent server.
    double linger_ms = 300.0;
    bool silent_after = false;
    double silent_ms = 6000.0;
    // End the run shortly after the player says "(bye)".
    bool stop_on_bye = true;
    // Hard limit of the whole run, from run() to its return.
    double max_duration_ms = 120000.0;

    // Recording of the player's datagrams: session tag (empty: "P1"; load_replay sets the
    // replayed tag), and an optional output file written when the run ends.
    std::string record_tag;
    std::string record_file;
    // Also write the server's own datagrams ("recv" lines) to the record file.
    bool record_server_datagrams = false;

    // Script helpers.
    void add_event(int cycle, double ms, const std::string& text);
    // text at ms of every cycle first..last.
    void add_every(int first, int last, double ms, const std::string& text);
    void add_sense_body(int first, int last);
    void add_see(int first, int last, double ms);
    void add_referee(int cycle, const std::string& word);

    // Takes the entries of `tag` from a session file for replay and records under that tag.
    // Returns false with a reason in `error` when the file cannot be read or has no such player.
    bool load_replay(const std::string& session_file, const std::string& tag, std::string& error);
    void set_replay(const Session_Log& log, const std::string& tag);

    // Reads a script, one instruction per line ('#' starts a comment):
    //   at CYCLE MS TEXT            send TEXT at MS of CYCLE
    //   every FIRST LAST MS TEXT    send TEXT at MS of each cycle FIRST..LAST
    //   sense_body FIRST LAST       the sample sense_body at 0 ms of each cycle FIRST..LAST
    //   see FIRST LAST MS           the sample see at MS of each cycle FIRST..LAST
    //   referee CYCLE WORD          "(hear CYCLE referee WORD)" at 0 ms of CYCLE
    //   silent CYCLE                send nothing from CYCLE on and stay silent
    //   parameters                  send server_param, player_param, player_type after the reply
    //   init_reply TEXT | reconnect_reply TEXT | unanswered N
    //   cycle_ms MS | cycles N | duration MS | linger MS | speed F
    // Returns false with "line N: reason" in `error` on the first bad line.
    bool read_script(std::istream& in, std::string& error);
    bool read_script_file(const std::string& path, std::string& error);
};

class Practice_Server {
public:
    enum class Outcome {
        Not_Run,        // run() has not finished yet
        Finished,       // every datagram was sent and the linger time passed
        Player_Bye,     // the player said "(bye)"
        No_Player,      // no registration within the registration time-out
        Time_Limit,     // max_duration_ms reached
        Stopped,        // stop() or request_stop()
        Socket_Error,   // the listening socket could not be opened
    };

    // Opens the listening socket at once, so port() is known before start().
    explicit Practice_Server(Practice_Server_Config config);
    ~Practice_Server();
    Practice_Server(const Practice_Server&) = delete;
    Practice_Server& operator=(const Practice_Server&) = delete;

    bool ok() const { return listen_fd_ >= 0; }
    const std::string& error() const { return error_; }
    std::uint16_t port() const { return port_; }

    // Runs the session in this thread and returns when it ends (always bounded).
    Outcome run();
    // Runs it in a background thread.
    void start();
    // True when the run ended within the time-out.
    bool wait_finished(std::chrono::milliseconds timeout);
    bool finished() const { return finished_.load(); }
    // Asks the run to end (safe from a signal handler) ...
    void request_stop() { stop_requested_.store(true); }
    // ... and waits for the background thread.
    void stop();

    Outcome outcome() const;
    // The player's datagrams so far, with arrival times in ms since run() began (thread-safe).
    std::vector<Session_Entry> received() const;
    // Both directions in time order; the server's datagrams without the appended NUL.
    Session_Log transcript() const;
    // The player's port once registered, else 0; true once a registration was answered.
    std::uint16_t player_port() const { return player_port_.load(); }
    bool registered() const { return registered_.load(); }
    // Datagrams the player sent to the listening port after its registration was answered (a
    // player that follows the reply's port sends none).
    int late_on_listening_port() const { return late_on_listening_port_.load(); }

    static const char* outcome_name(Outcome o);

private:
    struct Scheduled {
        double at_ms;  // since the registration reply
        std::string text;
    };

    using Clock = std::chrono::steady_clock;

    double elapsed_ms() const;
    std::vector<Scheduled> build_schedule() const;
    std::string registration_reply(bool reconnect) const;
    // Waits up to `wait_ms` for a datagram on either socket and records it.
    void receive_for(double wait_ms);
    void record(bool from_server, const std::string& text);
    bool send_to_player(const std::string& text);
    void write_record_file() const;
    Outcome finish(Outcome o);

    Practice_Server_Config config_;
    std::string tag_;
    int listen_fd_ = -1;
    int player_fd_ = -1;
    std::uint16_t port_ = 0;
    std::string error_;
    std::vector<std::uint8_t> player_addr_;  // sockaddr_in of the player, once registered
    int registrations_seen_ = 0;
    bool bye_seen_ = false;

    Clock::time_point start_{};
    std::atomic<bool> stop_requested_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> registered_{false};
    std::atomic<std::uint16_t> player_port_{0};
    std::atomic<int> late_on_listening_port_{0};

    mutable std::mutex mutex_;
    std::condition_variable finished_cv_;
    std::vector<Session_Entry> received_;
    std::vector<Session_Entry> transcript_;
    Outcome outcome_ = Outcome::Not_Run;
    std::thread thread_;
};
