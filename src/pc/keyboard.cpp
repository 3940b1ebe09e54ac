// The BIOS keyboard buffer, the tick count and the timer wait. Keys that
// arrive while the program waits or busy-waits are kept in the buffer for
// the next read, as the BIOS keeps them; the device shows the screen at
// every point where the program lets time pass.
#include <cstdint>
#include <limits>

#include "pc/device.hpp"
#include "pc/keyboard.hpp"
#include "pc/poll_wake.hpp"
#include "pc/wait_deadline.hpp"

KeyboardBuffer keyboard_buffer;
PollWake poll_wake = {PollClock::every_tick, 0};
bool show_files_changed;

void keyboard_buffer_put(KeyCode key) {
    // A full buffer drops the keystroke, as the BIOS does (it beeps).
    if (keyboard_buffer.count == KeyboardBufferSize) return;
    keyboard_buffer.keys[(keyboard_buffer.first + keyboard_buffer.count) % KeyboardBufferSize] = key;
    ++keyboard_buffer.count;
}

void keyboard_buffer_clear() { keyboard_buffer = KeyboardBuffer{}; }

// What a device gave: a keystroke for the buffer, or the news of a change.
static void take_from_device(KeyCode key) {
    if (key == FilesChangedKey) {
        show_files_changed = true;
        return;
    }
    keyboard_buffer_put(key);
}

// Waits until the deadline, keeping every key that arrives meanwhile.
static void gather_keys_until(std::int64_t deadline_ns) {
    KeyCode key = 0;
    while (device_wait_key(deadline_ns, &key)) take_from_device(key);
}

KeyCode read_key() {
    device_show();
    wait_deadline.running = false;
    KeyCode key = 0;
    while (keyboard_buffer.count == 0) {
        if (device_wait_key(std::numeric_limits<std::int64_t>::max(), &key)) take_from_device(key);
    }
    key = keyboard_buffer.keys[keyboard_buffer.first];
    keyboard_buffer.first = (keyboard_buffer.first + 1) % KeyboardBufferSize;
    --keyboard_buffer.count;
    return key;
}

// Until when an idle poll may sleep: nothing a poller does depends on time
// finer than a tick, and it says which ticks matter to it.
static std::int64_t poll_deadline_ns() {
    switch (poll_wake.clock) {
    case PollClock::every_tick:
        break;
    case PollClock::at_tick: {
        // The time of day can be set meanwhile: look again at least once a minute.
        constexpr std::int64_t LongestSleepNs = 60'000'000'000;
        const std::int64_t now_ns = device_now_ns();
        const std::int64_t due_ns = device_tick_ns(poll_wake.tick);
        return due_ns - now_ns > LongestSleepNs ? now_ns + LongestSleepNs : due_ns;
    }
    case PollClock::none:
        return std::numeric_limits<std::int64_t>::max();
    }
    return device_next_tick_ns();
}

KeyCode peek_key() {
    device_show();
    wait_deadline.running = false;
    if (keyboard_buffer.count == 0) {
        KeyCode key = 0;
        if (device_wait_key(poll_deadline_ns(), &key)) take_from_device(key);
    }
    if (keyboard_buffer.count == 0) return 0;
    const KeyCode key = keyboard_buffer.keys[keyboard_buffer.first];
    return key == NoKey ? WaitingZeroKey : key;
}

std::uint32_t read_ticks() { return device_ticks(); }

void wait_ms(std::uint16_t milliseconds) {
    // The wait starts now: showing the screen is part of it, as on a PC,
    // where the screen shows at once.
    // Within a run of waits it ends where the waits so far add up to.
    const std::int64_t deadline_ns =
        next_wait_deadline(device_now_ns(), static_cast<std::int64_t>(milliseconds) * 1'000'000);
    device_show();
    device_note_wait(milliseconds);
    gather_keys_until(deadline_ns);
}
