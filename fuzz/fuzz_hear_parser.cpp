// Fuzz target: the hear parser must survive any byte string, for every side.
#include <cstddef>
#include <cstdint>
#include <string>

#include "soccer_basic_lib/aural_body_parsers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (int side = 0; side <= 2; ++side) {
        Sensor_Message m;
        if (parse_hear(text, side, m)) {
            // A success always carries exactly the payload of its kind.
            if (!(m.kind == Sensor_Message::Hear_Message ? bool(m.hear) && !m.referee
                                                         : m.kind == Sensor_Message::Referee_Message && bool(m.referee) && !m.hear)) {
                __builtin_trap();
            }
        } else if (m.kind != Sensor_Message::Unknown_Message) {
            __builtin_trap();
        }
    }
    return 0;
}
