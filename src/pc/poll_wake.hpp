// What an idle poll must wake for besides a key, set by the program that
// polls before each peek_key: at every tick (the BIOS way, the default),
// when the tick count reaches a given value, or never (nothing it does
// depends on the clock). The device still wakes for blinking cells.
#pragma once

#include <cstdint>

enum class PollClock {
    every_tick,  // the tick count's every change matters
    at_tick,     // only reaching PollWake::tick matters
    none,        // no time matters: wait for a key however long it takes
};

struct PollWake {
    PollClock clock;
    std::uint32_t tick;  // with at_tick: the count that must wake the poll
};
// Written by: the program before it polls (the viewer); read by peek_key.
extern PollWake poll_wake;
