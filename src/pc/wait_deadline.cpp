// The timer wait's running deadline: each wait of a run ends where the
// waits so far add up to; a wait long after the last one, or after the
// program waited for a key, starts a new run from the present instant.
#include "pc/wait_deadline.hpp"

WaitDeadline wait_deadline = {false, 0};

std::int64_t next_wait_deadline(std::int64_t now_ns, std::int64_t duration_ns) {
    // A previous end in the future cannot be (the wait reached it); one
    // long past means the program did something else meanwhile.
    const bool carries_on = wait_deadline.running && now_ns >= wait_deadline.ends_ns &&
                            now_ns - wait_deadline.ends_ns <= WaitRebaseAfterNs;
    const std::int64_t start_ns = carries_on ? wait_deadline.ends_ns : now_ns;
    wait_deadline = {true, start_ns + duration_ns};
    return wait_deadline.ends_ns;
}
