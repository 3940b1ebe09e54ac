// Stand-in terminal device until the real one lands.
#include <unistd.h>

#include <thread>
#include <chrono>
#include <ctime>

#include "platform/device.hpp"

std::int64_t device_now_ns() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}
// Divides by the same tick length as device_next_tick_ns, so the count changes exactly at the
// instant that one gives.
std::uint32_t device_ticks() { return static_cast<std::uint32_t>(device_now_ns() / 54'925'494); }
// The division drops the part tick: at 100,000,000 ns one tick is complete, so the next falls at 2
// * 54,925,494 = 109,850,988.
std::int64_t device_next_tick_ns() { return (device_now_ns() / 54'925'494 + 1) * 54'925'494; }
void device_show() {}
bool device_wait_key(std::int64_t deadline_ns, KeyCode* key) {
    (void)key;
    // A deadline already passed makes the duration negative, and sleep_for then returns at once.
    std::this_thread::sleep_for(std::chrono::nanoseconds(deadline_ns - device_now_ns()));
    return false;
}
void device_note_wait(std::uint16_t) {}
void device_leave() {}
void device_console_write(const char* text, std::size_t length, int) { (void)!write(1, text, length); }
void device_hand_over() {}
void device_take_back() {}
