// The running deadline of the timer wait: a wait that follows another
// closely ends at the sum of the waits so far, not at its own length after
// it began, so the small overshoot of each sleep does not add up over the
// hundreds of waits of a transition.
#pragma once

#include <cstdint>

// A wait that begins more than this after the last one ended starts afresh.
constexpr std::int64_t WaitRebaseAfterNs = 10'000'000;

struct WaitDeadline {
    bool running;          // `ends_ns` is the end of the last wait of a run of waits
    std::int64_t ends_ns;  // on device_now_ns's clock
};
// Written by: wait_ms (extended), read_key and peek_key (ended: the program
// waited for the reader, so what follows is a new run).
extern WaitDeadline wait_deadline;

// When a wait of `duration_ns` that begins at `now_ns` ends, and records it.
std::int64_t next_wait_deadline(std::int64_t now_ns, std::int64_t duration_ns);
