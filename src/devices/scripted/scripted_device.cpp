// The scripted device: keys from a script, a virtual clock that only waits
// move, and every screen shown kept, so tests check intermediate screens,
// waits and timing exactly and instantly.
#include <cstring>
#include <limits>

#include "devices/device.hpp"
#include "devices/scripted/script.hpp"

Script script;

constexpr std::int64_t NanosecondsPerDay = 86'400LL * 1'000'000'000;
// The PC timer: 1193182 / 65536 ticks a second, so a tick lasts
// TickNanoseconds / TicksPerSecondTimes65536 nanoseconds.
constexpr __int128 TickNanoseconds = 65'536LL * 1'000'000'000;
constexpr __int128 TicksPerSecondTimes65536 = 1'193'182;

void script_reset(std::int64_t time_of_day_ms) {
    script = Script{};
    script.time_of_day_ns = time_of_day_ms * 1'000'000;
    script.give_up_at_ns = 3600LL * 1'000'000'000;
}

void script_key(KeyCode key, std::int64_t at_ms) { script.keys.push_back({at_ms * 1'000'000, key, nullptr}); }

void script_key_after(KeyCode key, std::function<void()> before) {
    script.keys.push_back({0, key, std::move(before)});
}

void script_keys(std::initializer_list<KeyCode> keys, std::int64_t at_ms) {
    for (KeyCode key : keys) script_key(key, at_ms);
}

std::string script_row_text(const ShownFrame& frame, int row) {
    std::string text;
    for (int column = 0; column < ScreenColumns; ++column) {
        text += static_cast<char>(frame.cells[(row - 1) * 160 + column * 2]);
    }
    return text;
}

std::int64_t device_now_ns() { return script.now_ns; }

static std::int64_t time_of_day_ns(std::int64_t now_ns) {
    return (script.time_of_day_ns + now_ns) % NanosecondsPerDay;
}

std::uint32_t device_ticks() {
    return static_cast<std::uint32_t>(static_cast<__int128>(time_of_day_ns(script.now_ns)) *
                                      TicksPerSecondTimes65536 / TickNanoseconds);
}

std::int64_t device_next_tick_ns() {
    const std::int64_t day_ns = time_of_day_ns(script.now_ns);
    const __int128 ticks = static_cast<__int128>(day_ns) * TicksPerSecondTimes65536 / TickNanoseconds;
    __int128 next_ns =
        ((ticks + 1) * TickNanoseconds + TicksPerSecondTimes65536 - 1) / TicksPerSecondTimes65536;
    if (next_ns > NanosecondsPerDay) next_ns = NanosecondsPerDay;  // the count starts again at midnight
    return script.now_ns + static_cast<std::int64_t>(next_ns - day_ns);
}

void device_show() {
    ++script.shows;
    script.entered = true;
    ShownFrame frame;
    std::memcpy(frame.cells.data(), screen_memory.cells, ScreenBytes);
    frame.at_ns = script.now_ns;
    frame.blink_mode = console.blink_mode;
    frame.cursor_visible = console.cursor_visible;
    frame.cursor_column = console.cursor_column;
    frame.cursor_row = console.cursor_row;
    if (!script.frames.empty()) {
        const ShownFrame& last = script.frames.back();
        if (last.cells == frame.cells && last.blink_mode == frame.blink_mode &&
            last.cursor_visible == frame.cursor_visible && last.cursor_column == frame.cursor_column &&
            last.cursor_row == frame.cursor_row) {
            return;
        }
    }
    script.frames.push_back(frame);
}

void device_note_wait(std::uint16_t milliseconds) {
    script.waits.push_back(
        {milliseconds, script.frames.empty() ? 0 : script.frames.size() - 1, script.now_ns});
}

bool device_wait_key(std::int64_t deadline_ns, KeyCode* key) {
    ++script.polls;
    if (!script.keys.empty() && script.keys.front().at_ns <= deadline_ns) {
        if (script.keys.front().at_ns > script.now_ns) script.now_ns = script.keys.front().at_ns;
        ScriptedKey next = std::move(script.keys.front());
        script.keys.pop_front();
        if (next.before) next.before();
        *key = next.key;
        return true;
    }
    if (deadline_ns == std::numeric_limits<std::int64_t>::max()) {
        throw ScriptExhausted("the script ran out while the program waits for a key");
    }
    if (deadline_ns > script.now_ns) script.now_ns = deadline_ns;
    if (script.keys.empty() && script.now_ns > script.give_up_at_ns) {
        throw ScriptExhausted("the script ran out and the program idles past the idle limit");
    }
    return false;
}

void device_leave() {
    if (!script.entered) return;
    script.entered = false;
    ++script.leaves;
}

void device_console_write(const char* text, std::size_t length, int attribute) {
    script.console_writes.push_back({std::string(text, length), attribute});
}

void device_hand_over() {
    device_show();
    ++script.hand_overs;
}

void device_take_back() { ++script.take_backs; }
