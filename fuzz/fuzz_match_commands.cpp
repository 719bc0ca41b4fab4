// Fuzz target: the practice field's command reader and its registration must survive any byte
// string, and a field fed with it keeps stepping.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "practice_server/field_match.h"
#include "practice_server/match_commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Parsed_Commands parsed = parse_commands(text);
    if (!(parsed.error.empty() || parsed.error == "unknown_command" || parsed.error == "illegal_command_form")) {
        __builtin_trap();
    }
    for (const Field_Command& c : parsed.commands) {
        if (!std::isfinite(c.a) || !std::isfinite(c.b) || c.message.size() > 10) {
            __builtin_trap();
        }
    }

    Field_Match_Config config;
    config.kick_off_wait = 0;
    Field_Match match(config);
    const Registration r = match.register_player(text);
    if (r.slot >= 0 && match.present_count() != 1) {
        __builtin_trap();
    }
    const Registration player = match.register_player("(init Fuzz (version 7.08) (goalie))");
    for (int i = 0; i < 3; ++i) {
        match.receive(player.slot, text);
        match.step();
    }
    const Field_State& s = match.state();
    if (!std::isfinite(s.ball.pos.x) || !std::isfinite(s.ball.pos.y)) {
        __builtin_trap();
    }
    for (const Field_Player& p : s.players) {
        if (!std::isfinite(p.pos.x) || !std::isfinite(p.body) || std::fabs(p.neck) > 90.0 || p.stamina < 0.0) {
            __builtin_trap();
        }
    }
    return 0;
}
