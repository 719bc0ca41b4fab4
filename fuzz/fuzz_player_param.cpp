// Fuzz target: the "(player_param" parser on any byte string; a parsed record must have its values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "soccer_basic_lib/param_parsers.h"
#include "soccer_basic_lib/sserver_param.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Sensor_Message m;
    if (parse_player_param(text, m)) {
        if (m.kind != Sensor_Message::Player_Param_Message || m.time != 0 || m.player_param.null() ||
            m.player_param->values.size() != 19u) {
            std::abort();
        }
        const SServer_Param param;
        param.load_player_param(*m.player_param);
    } else if (m.kind != Sensor_Message::Unknown_Message) {
        std::abort();
    }
    return 0;
}
