// Fuzz target: the "(player_type" parser on any byte string; a parsed record must have its values.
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
    if (parse_player_type(text, m)) {
        if (m.kind != Sensor_Message::Player_Type_Message || m.time != 0 || m.player_type.null() ||
            m.player_type->values.size() != 12u) {
            std::abort();
        }
        const double id = m.player_type->values[0];
        if (id != static_cast<double>(static_cast<int>(id))) {
            std::abort();  // the type id is an integer
        }
    } else if (m.kind != Sensor_Message::Unknown_Message) {
        std::abort();
    }
    return 0;
}
