// Fuzz target: the visual message parser on any bytes, for each field side, with checks of what a
// successful parse may contain.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "soccer_basic_lib/landmarks.h"
#include "soccer_basic_lib/see_parser.h"

namespace {
// Aborting turns a broken rule into a crash that the fuzzer records.
void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

bool in_table(const D2_Vector& p, int side)
{
    // For side 2 the table is mirrored: an entry (x, y) must appear as (-x, -y); coordinates are
    // compared exactly.
    const double sign = side == 2 ? -1.0 : 1.0;
    for (const auto& e : landmark_table()) {
        if (sign * e.x == p.x() && sign * e.y == p.y()) {
            return true;
        }
    }
    return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (int side = 0; side <= 2; ++side) {
        Sensor_Message m;
        // A refused text must leave the message unknown and without a see payload.
        if (!parse_see(text, side, "Probe", m)) {
            check(m.kind == Sensor_Message::Unknown_Message && m.see.get() == nullptr);
            continue;
        }
        check(m.kind == Sensor_Message::See_Message && m.see.get() != nullptr);
        for (const Seen_Player& p : m.see->players) {
            // -1 marks an unknown uniform number; known numbers lie in 1..MAX_PLAYER and
            // number_known must agree.
            check(p.number == -1 || (p.number >= 1 && p.number <= MAX_PLAYER));
            check(p.number_known == (p.number != -1));
            check(p.side == Unknown_Side || p.side == Our_Side || p.side == Opponent_Side);
        }
        for (const Seen_Landmark& l : m.see->landmarks) {
            // An identified landmark sits exactly on a table position for this side, an
            // unidentified one at the origin; side 0 never identifies, and each landmark has a
            // direction.
            check(l.identified ? in_table(l.position, side) : (l.position.x() == 0.0 && l.position.y() == 0.0));
            check(!l.identified || side != 0);
            check(l.observation.has_direction);
        }
        for (const Seen_Line& l : m.see->lines) {
            // Line ids run 0..3, and lines appear only when the side is not 0.
            check(l.line_id >= 0 && l.line_id <= 3 && side != 0);
        }
    }
    return 0;
}
