// Game_Log_Writer: the practice field's game log in the text format "ULG6" that the real server
// writes (gzip-compressed when the file name ends in ".gz").
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "practice_server/match_field.h"

struct Game_Log_Settings {
    double step_ms = 100.0;
    int half_time = 3000;  // cycles
    int cycles = 6000;
    std::uint16_t port = 6000;
    bool fullstate = false;
    std::uint64_t seed = 1;
    bool allow_mult_default_type = false;
    // The match's player types (those the field draws from `seed` unless set otherwise).
    Player_Types::Table types = Player_Types::draw(Player_Types::draw_seed(1));
};

class Game_Log_Writer {
public:
    Game_Log_Writer();
    ~Game_Log_Writer();
    Game_Log_Writer(const Game_Log_Writer&) = delete;
    Game_Log_Writer& operator=(const Game_Log_Writer&) = delete;

    // Opens the file and writes the header and the parameter lines; false with `error` when the
    // file cannot be written.
    bool open(const std::string& path, const Game_Log_Settings& settings, std::string& error);
    bool is_open() const { return file_ != nullptr; }
    // After each step from the first kick-off on: "(playmode T MODE)" when the mode changed, "(team T L R SL SR)" when the
    // score or a team name changed, then "(show T ...)".
    void write_step(const Field_State& state);
    // Flushes and closes (also done by the destructor).
    void close();

    // The header and parameter lines, and the lines of one step, as text (for tests and writing).
    static std::string header(const Game_Log_Settings& settings, bool compressed);
    static std::string show_line(const Field_State& state, const std::array<Command_Counters, FIELD_PLAYERS>& before);

private:
    void put(const std::string& text);

    void* file_ = nullptr;  // gzFile
    bool started_ = false;
    std::string mode_;
    std::array<int, 2> score_{0, 0};
    std::array<std::string, 2> names_;
    std::array<Command_Counters, FIELD_PLAYERS> counters_{};
};
