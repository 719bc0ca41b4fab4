// Fuzz target: the sense_body parser must survive any byte string, for every side.
#include <cstddef>
#include <cstdint>
#include <string>

#include "soccer_basic_lib/aural_body_parsers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Sensor_Message m;
    if (parse_sense_body(text, m) != (m.kind == Sensor_Message::Sense_Body_Message && bool(m.body))) {
        __builtin_trap();
    }
    return 0;
}
