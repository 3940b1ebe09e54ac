// The PC's clocks, as every device keeps them: the BIOS tick count
// since midnight at 1193182 / 65536 Hz, and the VGA blink of attribute-bit-7
// cells, 16 refreshes shown and 16 hidden at the text mode's 70.086 Hz.
#pragma once

#include <cstdint>

constexpr std::int64_t NanosecondsPerSecond = 1'000'000'000;
constexpr std::int64_t NanosecondsPerDay = 86'400LL * NanosecondsPerSecond;
constexpr std::int64_t BlinkHalfPeriodNs = 228'290'000;

// The tick count at a time of day (nanoseconds since midnight).
std::uint32_t ticks_at(std::int64_t day_ns);

// The first nanosecond of the day at which the tick count is `tick`.
std::int64_t tick_start_ns(std::int64_t tick);

// Nanoseconds from a time of day until the tick count next changes: at
// midnight at the latest, when the count starts again.
std::int64_t nanoseconds_to_next_tick(std::int64_t day_ns);

// Nanoseconds from a time of day until the tick count reaches `tick`: 0
// when it already has, up to midnight when it does not before then.
std::int64_t nanoseconds_to_tick(std::int64_t day_ns, std::uint32_t tick);

// Whether blinking cells are hidden at a time since the blink began.
bool blink_hidden_at(std::int64_t since_ns);

// Nanoseconds from a time since the blink began until it next changes.
std::int64_t nanoseconds_to_blink_change(std::int64_t since_ns);
