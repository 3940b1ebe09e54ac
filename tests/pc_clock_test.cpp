// The PC clock that every device keeps: BIOS ticks since midnight at 1193182/65536 Hz,
// the instant of the next tick (midnight included), and the VGA blink phase.
#include <gtest/gtest.h>

#include "pc/pc_clock.hpp"

constexpr std::int64_t Ms = 1'000'000;

TEST(PcClock, TicksSinceMidnight) {
    struct Case {
        std::int64_t day_ns;
        std::uint32_t ticks;
    };
    const Case cases[] = {
        {0, 0},
        {54'925'000, 0},  // a tick lasts 54.9254 ms
        {54'926'000, 1},
        {NanosecondsPerSecond, 18},            // about 18.2 a second
        {3600 * NanosecondsPerSecond, 65543},  // 65543.3 an hour
        {NanosecondsPerDay - 1, 1573042},      // the last of the day: 86400 s x 18.2065
    };
    for (const Case& c : cases) EXPECT_EQ(ticks_at(c.day_ns), c.ticks) << c.day_ns;
}

TEST(PcClock, NextTickIsWhereTheCountChanges) {
    const std::int64_t day_times[] = {
        0, 1, 54'925'000, 54'925'494, 3'600'000'000'123, 50'000 * NanosecondsPerSecond};
    for (std::int64_t day_ns : day_times) {
        const std::int64_t wait_ns = nanoseconds_to_next_tick(day_ns);
        ASSERT_GT(wait_ns, 0) << day_ns;
        EXPECT_LE(wait_ns, 54'925'494) << day_ns;
        EXPECT_EQ(ticks_at(day_ns + wait_ns), ticks_at(day_ns) + 1) << day_ns;
        EXPECT_EQ(ticks_at(day_ns + wait_ns - 1), ticks_at(day_ns)) << day_ns;
    }
    // The day's last tick ends at midnight, where the count starts again.
    const std::int64_t late_ns = NanosecondsPerDay - 10 * Ms;
    EXPECT_EQ(late_ns + nanoseconds_to_next_tick(late_ns), NanosecondsPerDay);
}

TEST(PcClock, BlinkShowsThenHidesEach228Ms) {
    EXPECT_FALSE(blink_hidden_at(0));
    EXPECT_FALSE(blink_hidden_at(BlinkHalfPeriodNs - 1));
    EXPECT_TRUE(blink_hidden_at(BlinkHalfPeriodNs));
    EXPECT_TRUE(blink_hidden_at(2 * BlinkHalfPeriodNs - 1));
    EXPECT_FALSE(blink_hidden_at(2 * BlinkHalfPeriodNs));
    EXPECT_EQ(nanoseconds_to_blink_change(0), BlinkHalfPeriodNs);
    EXPECT_EQ(nanoseconds_to_blink_change(BlinkHalfPeriodNs - 5), 5);
    EXPECT_EQ(nanoseconds_to_blink_change(BlinkHalfPeriodNs), BlinkHalfPeriodNs);
    // The period is the VGA's: 32 refreshes at 70.086 Hz, about 457 ms.
    EXPECT_NEAR(2.0 * BlinkHalfPeriodNs / NanosecondsPerSecond, 32 / 70.086, 0.0005);
}
