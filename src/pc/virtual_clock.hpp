// A virtual clock for the devices that do not wait in real time (the
// scripted test device, the offscreen export device): only the program's
// waits move it, and the tick count follows from the time of day it
// started at.
#pragma once

#include <cstdint>

struct VirtualClock {
    std::int64_t now_ns;          // virtual time since the clock started
    std::int64_t time_of_day_ns;  // the time of day at virtual time 0
};

// The tick count now, and the instant at which it next changes.
std::uint32_t virtual_ticks(const VirtualClock& clock);
std::int64_t virtual_next_tick_ns(const VirtualClock& clock);
// The instant at which the tick count next reaches `tick`.
std::int64_t virtual_tick_ns(const VirtualClock& clock, std::uint32_t tick);

// Moves the clock on to `at_ns`; an instant already passed leaves it.
void virtual_advance(VirtualClock& clock, std::int64_t at_ns);

// A wait for a key until deadline_ns, with the next key due at key_at_ns (a
// negative value: none due): the clock moves to the key's instant and gives
// true when it comes by the deadline, else to the deadline and gives false.
bool virtual_wait_key(VirtualClock& clock, std::int64_t deadline_ns, std::int64_t key_at_ns);
