// The share of a player's cycles with a body command, read from a practice-field recording: the
// sends between two of its truth records answer the first of them. Header-only.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "session_log/session_log.h"

namespace body_share_detail {

inline bool body_command(const std::string& text)
{
    for (const char* p : {"(dash ", "(turn ", "(kick ", "(move ", "(catch ", "(tackle "}) {
        if (text.rfind(p, 0) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace body_share_detail

// The cycles after the first kick-off (the first truth record not in before_kick_off, and not
// before cycle from_cycle: a scene's field announces its mode while it still waits, the clock
// standing) in which the player `tag` sent a body command, up to time_over. A step the field ran
// off its clock (the next one came less than half a step or more than one and a half steps of
// step_ms later: the machine stalled, field and players alike) gives nobody a fair cycle and is not
// counted. Nor is a step whose time stood still (a stoppage: offside, goal): it is no cycle of its
// own, and the player, which knows a cycle by its time, takes it with the one before. Nor are the
// ten cycles after one in which the player tackled: the tackler may not act until its rest is
// over (a tackle that reached the field a cycle late rests a cycle later). The log must have been
// read with its truth lines.
struct Body_Commands {
    int cycles = 0;           // cycles counted
    int with_body = 0;        // of them, cycles with a body command
    std::vector<int> missed;  // the cycles counted without one
    double share() const { return cycles == 0 ? 0.0 : static_cast<double>(with_body) / cycles; }
};

inline Body_Commands body_commands(const Session_Log& log, const std::string& tag, double step_ms, int from_cycle = 0)
{
    Body_Commands out;
    bool started = false;
    bool counting = false;
    bool body = false;
    bool tackled = false;
    double last_ms = 0.0;
    int last_cycle = -1;
    int rest_until = -1;  // the last cycle of a tackle's rest
    constexpr int tackle_rest = 10;
    for (const Session_Entry& e : log.of_player(tag)) {
        if (e.truth) {
            const double gap = e.ms - last_ms;
            if (tackled) {
                rest_until = last_cycle + tackle_rest;
            }
            const bool resting = last_cycle <= rest_until && !tackled;
            if (counting && !resting && gap > 0.5 * step_ms && gap < 1.5 * step_ms) {
                ++out.cycles;
                if (body) {
                    ++out.with_body;
                } else {
                    out.missed.push_back(last_cycle);
                }
            }
            const std::string text = Session_Log::until_nul(e.text);
            const std::size_t at = text.find("(fullstate ");
            const int cycle = at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 11);
            started = started || (text.find("(pmode before_kick_off)") == std::string::npos && cycle >= from_cycle);
            counting = started && text.find("(pmode time_over)") == std::string::npos && cycle != last_cycle;
            last_cycle = cycle;
            body = false;
            tackled = false;
            last_ms = e.ms;
        } else if (!e.from_server && body_share_detail::body_command(e.text)) {
            body = true;
            tackled = tackled || e.text.rfind("(tackle ", 0) == 0;
        }
    }
    return out;
}

// The share alone, with the number of cycles counted.
inline double body_share(const Session_Log& log, const std::string& tag, double step_ms, int* counted = nullptr,
                         int from_cycle = 0)
{
    const Body_Commands b = body_commands(log, tag, step_ms, from_cycle);
    if (counted != nullptr) {
        *counted = b.cycles;
    }
    return b.share();
}

// The cycles without a body command a drill tolerates: 1 % of those counted (the figure the team's
// practice match asks of the whole team), never fewer than one, so that a drill of a hundred cycles
// survives a single cycle lost to a loaded machine (measured: one of 94 and one of 59 in whole
// suites at -j2 with other work beside them; 100 % alone).
inline int tolerated_missed_cycles(int counted) { return std::max(1, counted / 100); }
