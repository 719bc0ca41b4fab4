// Fuzz target: the fullstate parser must survive any byte string, for every side.
#include <cstddef>
#include <cstdint>
#include <string>

#include "soccer_basic_lib/aural_body_parsers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (int side = 0; side <= 2; ++side) {
        Sensor_Message m;
        if (parse_fullstate(text, side, 1 + side * 4, m) != (m.kind == Sensor_Message::Full_State_Message && bool(m.fullstate))) {
            __builtin_trap();
        }
    }
    return 0;
}
