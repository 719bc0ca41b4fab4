// A short scripted session for the stand-in server: a sense_body at the start of every cycle and a
// see 30 ms later, then silence long enough for a player to give up ("No Server Response").
#pragma once

#include "practice_server/practice_server.h"

inline Practice_Server_Config short_session(int cycles, int silent_ms = 8000)
{
    Practice_Server_Config config;
    config.add_sense_body(1, cycles);
    config.add_see(1, cycles, 30);
    config.max_cycles = cycles + 1;
    config.silent_after = true;
    config.silent_ms = silent_ms;
    return config;
}
