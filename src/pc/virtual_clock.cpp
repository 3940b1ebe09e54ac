// The virtual clock's ticks and waits, as the PC clock counts them.
#include "pc/virtual_clock.hpp"

#include "pc/pc_clock.hpp"

static std::int64_t time_of_day(const VirtualClock& clock) {
    // The remainder carries the time past midnight: a clock started one second before midnight and
    // moved on three seconds stands two seconds into the new day.
    return (clock.time_of_day_ns + clock.now_ns) % NanosecondsPerDay;
}

std::uint32_t virtual_ticks(const VirtualClock& clock) { return ticks_at(time_of_day(clock)); }

std::int64_t virtual_next_tick_ns(const VirtualClock& clock) {
    return clock.now_ns + nanoseconds_to_next_tick(time_of_day(clock));
}

std::int64_t virtual_tick_ns(const VirtualClock& clock, std::uint32_t tick) {
    return clock.now_ns + nanoseconds_to_tick(time_of_day(clock), tick);
}

void virtual_advance(VirtualClock& clock, std::int64_t at_ns) {
    if (at_ns > clock.now_ns) clock.now_ns = at_ns;
}

bool virtual_wait_key(VirtualClock& clock, std::int64_t deadline_ns, std::int64_t key_at_ns) {
    // A key due exactly at the deadline still counts as in time. One due before now_ns also gives
    // true, but virtual_advance then leaves the clock where it is.
    if (key_at_ns >= 0 && key_at_ns <= deadline_ns) {
        virtual_advance(clock, key_at_ns);
        return true;
    }
    virtual_advance(clock, deadline_ns);
    return false;
}
