// The one monotonic clock every program reads: time that only goes
// forward, for deadlines, waits and the device's ticks.
#include <ctime>

#include "io/io.hpp"

std::int64_t monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

std::int64_t monotonic_ms() { return monotonic_ns() / 1'000'000; }
