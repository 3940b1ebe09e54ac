// The BIOS keyboard buffer, the tick count and the timer wait. Keys that
// arrive while the program waits or busy-waits are kept in the buffer for
// the next read, as the BIOS keeps them; the device shows the screen at
// every point where the program lets time pass.
#include <cstdint>
#include <limits>

#include "devices/device.hpp"
#include "pc/keyboard.hpp"

KeyboardBuffer keyboard_buffer;

void keyboard_buffer_put(KeyCode key) {
    // A full buffer drops the keystroke, as the BIOS does (it beeps).
    if (keyboard_buffer.count == KeyboardBufferSize) return;
    keyboard_buffer.keys[(keyboard_buffer.first + keyboard_buffer.count) % KeyboardBufferSize] = key;
    ++keyboard_buffer.count;
}

void keyboard_buffer_clear() { keyboard_buffer = KeyboardBuffer{}; }

// Waits until the deadline, keeping every key that arrives meanwhile.
static void gather_keys_until(std::int64_t deadline_ns) {
    KeyCode key = 0;
    while (device_wait_key(deadline_ns, &key)) keyboard_buffer_put(key);
}

KeyCode read_key() {
    device_show();
    KeyCode key = 0;
    while (keyboard_buffer.count == 0) {
        if (device_wait_key(std::numeric_limits<std::int64_t>::max(), &key)) keyboard_buffer_put(key);
    }
    key = keyboard_buffer.keys[keyboard_buffer.first];
    keyboard_buffer.first = (keyboard_buffer.first + 1) % KeyboardBufferSize;
    --keyboard_buffer.count;
    return key;
}

KeyCode peek_key() {
    device_show();
    if (keyboard_buffer.count == 0) {
        // Nothing the viewer does depends on time finer than a tick, so an
        // idle poll sleeps until a key comes or the tick count changes.
        KeyCode key = 0;
        if (device_wait_key(device_next_tick_ns(), &key)) keyboard_buffer_put(key);
    }
    if (keyboard_buffer.count == 0) return 0;
    const KeyCode key = keyboard_buffer.keys[keyboard_buffer.first];
    return key == NoKey ? WaitingZeroKey : key;
}

std::uint32_t read_ticks() { return device_ticks(); }

void wait_ms(std::uint16_t milliseconds) {
    // The wait starts now: showing the screen is part of it, as on a PC,
    // where the screen shows at once.
    const std::int64_t deadline_ns = device_now_ns() + static_cast<std::int64_t>(milliseconds) * 1'000'000;
    device_show();
    device_note_wait(milliseconds);
    gather_keys_until(deadline_ns);
}
