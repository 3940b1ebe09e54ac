// The timer wait's running deadline: waits in a row end at their sum, a
// wait after a pause or a key wait starts afresh; and the scripted clock
// still lands exactly on every wait.
#include <gtest/gtest.h>

#include "devices/scripted/script.hpp"
#include "pc/console.hpp"
#include "pc/keyboard.hpp"
#include "pc/wait_deadline.hpp"

namespace {

TEST(WaitDeadline, WaitsInARowEndAtTheirSumWhateverEachOvershot) {
    struct Case {
        const char* what;
        std::int64_t now_ns;  // when the second wait of 1 ms begins (the first ended at 1 ms)
        std::int64_t ends_ns;
    };
    const Case cases[] = {
        {"right on time", 1'000'000, 2'000'000},
        {"the first overshot by 70 us", 1'070'000, 2'000'000},
        {"late by more than the wait: ends at once", 3'500'000, 2'000'000},
        {"at the rebase limit", 1'000'000 + WaitRebaseAfterNs, 2'000'000},
        {"past it: a new run", 1'000'001 + WaitRebaseAfterNs, 2'000'001 + WaitRebaseAfterNs},
    };
    for (const Case& c : cases) {
        wait_deadline = {false, 0};
        EXPECT_EQ(next_wait_deadline(0, 1'000'000), 1'000'000) << c.what;
        EXPECT_EQ(next_wait_deadline(c.now_ns, 1'000'000), c.ends_ns) << c.what;
    }
}

TEST(WaitDeadline, AKeyWaitStartsANewRun) {
    reset_pc();
    script_reset();
    script_key(SpaceKey, 0);
    wait_ms(5);
    EXPECT_EQ(peek_key(), SpaceKey);
    EXPECT_FALSE(wait_deadline.running);
    wait_deadline = {true, script.clock.now_ns - 1};
    static_cast<void>(read_key());
    EXPECT_FALSE(wait_deadline.running);
}

TEST(WaitDeadline, TheScriptedClockLandsOnEveryWait) {
    reset_pc();
    script_reset();
    for (int k = 0; k < 500; ++k) wait_ms(1);
    wait_ms(300);
    ASSERT_EQ(script.waits.size(), 501u);
    for (std::size_t k = 0; k < 500; ++k)
        EXPECT_EQ(script.waits[k].at_ns, static_cast<std::int64_t>(k) * 1'000'000);
    EXPECT_EQ(script.clock.now_ns, 800'000'000);
}

}  // namespace
