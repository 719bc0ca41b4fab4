// Match_Server: the practice field's UDP match loop on 127.0.0.1. Registrations arrive on the
// listening port and are answered from a fresh port per player; commands are taken as they arrive
// and carried out at the step; every cycle ends with a step and the sense_body (and fullstate);
// sees follow each player's own visual clock. The players are served in a random order each step.
// In the synchronous mode the clock is virtual: after the sense_body and the sees due by 60 % of
// the cycle every player gets "(think)", and the next step comes as soon as every player has said
// "(done)" (or after 1.25 s). Optionally records the whole session in the fixtures' format and
// writes a game log from the first kick-off on.
#pragma once

#include <atomic>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "practice_server/field_match.h"
#include "practice_server/game_log_writer.h"

struct Match_Server_Config {
    std::uint16_t port = 6000;  // 0: any free port
    double step_ms = 100.0;
    bool fullstate = false;
    std::string record_file;
    std::string game_log_file;  // the game log (".gz": compressed); empty: none
    // Cycles of sense_body (and see) after time_over before the server ends.
    int cycles_after_end = 5;
    // Synchronous mode: steps as fast as the players answer "(think)" with "(done)".
    bool synch = false;
    Field_Match_Config field;
};

class Match_Server {
public:
    explicit Match_Server(Match_Server_Config config);
    ~Match_Server();
    Match_Server(const Match_Server&) = delete;
    Match_Server& operator=(const Match_Server&) = delete;

    bool ok() const { return listen_fd_ >= 0 && error_.empty(); }
    const std::string& error() const { return error_; }
    std::uint16_t port() const { return port_; }

    // Runs the match to its end (or until request_stop()).
    void run();
    void request_stop() { stop_.store(true); }
    const Field_Match& match() const { return match_; }

private:
    struct Client {
        int fd = -1;
        std::vector<std::uint8_t> addr;  // sockaddr_in of the player
        double clock_start_ms = 0.0;     // start of the visual clock
        long next_tick = 1;              // next tick of the 37.5 ms grid
    };

    // How long a step waits for every "(done)" in the synchronous mode.
    static constexpr double synch_wait_ms = 1250.0;
    // Where "(think)" falls in a cycle of the synchronous mode, as a share of the step.
    static constexpr double synch_offset = 0.6;

    double now_ms() const;
    // The time of the visual clocks: the wall clock, or the virtual one in the synchronous mode.
    double clock_ms() const { return config_.synch ? virtual_ms_ : now_ms(); }
    void send(int slot, const std::string& text);
    void record(const char* direction, int slot, const std::string& text);
    void on_registration(const std::string& text, const std::vector<std::uint8_t>& from);
    void on_player_datagram(int slot, const std::string& text);
    void deliver(const std::vector<Field_Message>& messages);
    void run_step();
    void run_sees(double now);
    void close_client(int slot);
    // Waits up to wait_ms for datagrams and handles every one that came.
    void receive_datagrams(double wait_ms);
    // After a step: whether the match is over (its end, or everybody left).
    bool finished_after_step();
    void run_real_time();
    void run_synch();

    Match_Server_Config config_;
    Field_Match match_;
    int listen_fd_ = -1;
    std::uint16_t port_ = 0;
    std::string error_;
    std::vector<Client> clients_;
    std::ofstream record_;
    Game_Log_Writer game_log_;
    double start_ms_ = 0.0;
    double tick_ms_ = 37.5;
    double virtual_ms_ = 0.0;
    int cycles_after_end_ = 0;
    bool someone_came_ = false;
    std::atomic<bool> stop_{false};
};
