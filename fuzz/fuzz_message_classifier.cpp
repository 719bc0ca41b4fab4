// Fuzz target: the classification of any received text (every parser behind it, and the texts
// read as plain S-expressions: error replies, "(think)", "(ok ...)") must survive any byte string.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <string>

#include "soccer_basic_lib/message_classifier.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Unclassified texts are reported on standard error; the fuzzer does not need to see them.
    static const bool quiet = [] {
        std::cerr.setstate(std::ios::failbit);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (int side = 0; side <= 2; ++side) {
        Sensor_Message m;
        classify_message(text, side, "Mirl", 3, m);
        // A think carries no payload and no time.
        if (m.kind == Sensor_Message::Think_Message && (m.see || m.hear || m.body || m.time != 0)) {
            __builtin_trap();
        }
    }
    return 0;
}
