// The BIOS tick count and the VGA blink, from a time of day and from the
// time the blink began; the device reads the host's clocks and asks here.
#include "pc/pc_clock.hpp"

// A tick lasts TickNanoseconds / TicksPerSecondTimes65536 nanoseconds.
constexpr __int128 TickNanoseconds = 65'536LL * NanosecondsPerSecond;
constexpr __int128 TicksPerSecondTimes65536 = 1'193'182;

std::uint32_t ticks_at(std::int64_t day_ns) {
    return static_cast<std::uint32_t>(static_cast<__int128>(day_ns) * TicksPerSecondTimes65536 /
                                      TickNanoseconds);
}

std::int64_t tick_start_ns(std::int64_t tick) {
    return static_cast<std::int64_t>(
        (static_cast<__int128>(tick) * TickNanoseconds + TicksPerSecondTimes65536 - 1) /
        TicksPerSecondTimes65536);
}

std::int64_t nanoseconds_to_next_tick(std::int64_t day_ns) {
    std::int64_t next_ns = tick_start_ns(static_cast<std::int64_t>(ticks_at(day_ns)) + 1);
    if (next_ns > NanosecondsPerDay) next_ns = NanosecondsPerDay;  // the count starts again at midnight
    return next_ns - day_ns;
}

std::int64_t nanoseconds_to_tick(std::int64_t day_ns, std::uint32_t tick) {
    if (ticks_at(day_ns) >= tick) return 0;
    std::int64_t at_ns = tick_start_ns(tick);
    if (at_ns > NanosecondsPerDay) at_ns = NanosecondsPerDay;  // not today: midnight, then look again
    return at_ns - day_ns;
}

bool blink_hidden_at(std::int64_t since_ns) { return since_ns / BlinkHalfPeriodNs % 2 == 1; }

std::int64_t nanoseconds_to_blink_change(std::int64_t since_ns) {
    return (since_ns / BlinkHalfPeriodNs + 1) * BlinkHalfPeriodNs - since_ns;
}
