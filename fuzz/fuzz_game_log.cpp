// Fuzz target: the game-log reader and the match record built from what it read, on any byte
// string; a log that reads must hold at least one show, and its record and report must follow.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "match_report/game_log.h"
#include "match_report/match_report.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Game_Log log;
    std::string error;
    if (read_game_log(text, log, error)) {
        if (log.shows.empty() || !error.empty()) {
            std::abort();
        }
        const Match_Report r = analyse_match(game_log_record(log));
        if (r.ball_path.empty()) {
            std::abort();
        }
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
