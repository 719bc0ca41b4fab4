// Fuzz target: the debug-record parser must survive any byte string; a refused text leaves the
// view's snapshot untouched, and an accepted one that names the agent is written in a form that reads again.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <string>

#include "debug_view/client_debug_view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        std::cerr.setstate(std::ios::failbit);  // the parser's refusal lines are not of interest here
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    Client_Debug_View view;
    const ref_count_ptr<const Client_Debug_View::Snapshot> before = view.snapshot();
    if (!view.parse(text)) {
        if (view.snapshot().get() != before.get()) {
            __builtin_trap();
        }
        return 0;
    }
    // A record that names the agent is written back in a form that reads again.
    const int number = view.snapshot()->game_state.game_info.self_player_number;
    const std::string written = view.to_string();
    if (!written.empty() && number >= 1 && number <= 11) {
        Client_Debug_View again;
        if (!again.parse(written)) {
            __builtin_trap();
        }
    }
    return 0;
}
