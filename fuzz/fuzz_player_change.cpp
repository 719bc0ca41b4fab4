// Fuzz target: the "(change_player_type" parser on any byte string; a parsed record names a uniform
// number and, when it tells one, a type id of at least 0.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "soccer_basic_lib/player_change_parser.h"
#include "soccer_basic_lib/s_side.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Sensor_Message m;
    if (parse_player_change(text, m)) {
        if (m.kind != Sensor_Message::Player_Change_Message || m.time != 0 || m.player_change.null()) {
            std::abort();
        }
        const Player_Change_Info& c = *m.player_change;
        if (c.player_number < 1 || c.player_number > MAX_PLAYER || (c.type_known && c.player_type < 0) ||
            (!c.type_known && c.player_type != -1)) {
            std::abort();
        }
    } else if (m.kind != Sensor_Message::Unknown_Message || !m.player_change.null()) {
        std::abort();
    }
    return 0;
}
