// The scripted device: keys from a script, a virtual clock that only waits
// move, and every screen shown kept, so tests check intermediate screens,
// waits and timing exactly and instantly.
#include <cstring>
#include <limits>

#include "devices/scripted/script.hpp"
#include "pc/console.hpp"
#include "pc/device.hpp"
#include "pc/frame.hpp"
#include "pc/key_codes.hpp"
#include "pc/pc_clock.hpp"
#include "pc/screen.hpp"
#include "record/record.hpp"

// Stands in for a real screen and keyboard by keeping everything in one global record. Tests call
// script_reset, queue keystrokes, then run the program, whose device calls take keys from the
// front of the queue and append screens, waits and console text for the tests to read afterwards.
// Time comes from the record's virtual clock, so no call here sleeps.
Script script;

void script_reset(std::int64_t time_of_day_ms) {
    // The vector is moved out and back because assigning a fresh Script would free its storage;
    // clear() drops the frames but keeps the capacity.
    std::vector<ScreenFrame> frames = std::move(script.frames);
    frames.clear();
    script = Script{};
    script.frames = std::move(frames);
    script.clock.time_of_day_ns = time_of_day_ms * 1'000'000;
    // One virtual hour.
    script.give_up_at_ns = 3600LL * 1'000'000'000;
}

// Keys are delivered in the order queued, not sorted by time: one queued for 50 ms behind one for
// 200 ms is not looked at until the first has been taken.
void script_key(KeyCode key, std::int64_t at_ms) { script.keys.push_back({at_ms * 1'000'000, key, nullptr}); }

void script_key_after(KeyCode key, std::function<void()> before) {
    script.keys.push_back({0, key, std::move(before)});
}

void script_change(std::function<void()> change, std::int64_t at_ms) {
    script.keys.push_back({at_ms * 1'000'000, FilesChangedKey, std::move(change)});
}

void script_keys(std::initializer_list<KeyCode> keys, std::int64_t at_ms) {
    for (KeyCode key : keys) script_key(key, at_ms);
}

std::string script_row_text(const ScreenFrame& frame, int row) {
    std::string text;
    for (int column = 0; column < ScreenColumns; ++column) {
        // cell_offset is given columns from 1, so the loop's 0 to 79 become 1 to 80.
        text += static_cast<char>(frame.cells[cell_offset(column + 1, row)]);
    }
    return text;
}

std::int64_t device_now_ns() { return script.clock.now_ns; }

std::uint32_t device_ticks() { return virtual_ticks(script.clock); }

std::int64_t device_next_tick_ns() { return virtual_next_tick_ns(script.clock); }

std::int64_t device_tick_ns(std::uint32_t tick) { return virtual_tick_ns(script.clock, tick); }

// The scripted screen does not blink: every frame is in the shown phase.
void device_show() {
    ++script.shows;
    script.entered = true;
    // A fuzzer keeps a few frames and records none: the rest are not captured.
    const bool keep = script.frames_kept < script.frame_limit;
    if (!keep && !record_takes_frames()) return;
    const ScreenFrame frame = capture_frame(script.clock.now_ns, false);
    record_frame(frame);
    // Only the last kept frame is compared, so screens A, A, B, A are kept as A, B, A.
    if (!keep || (!script.frames.empty() && same_frame(script.frames.back(), frame))) return;
    ++script.frames_kept;
    if (script.newest_frame_only && !script.frames.empty())
        script.frames.back() = frame;
    else
        script.frames.push_back(frame);
}

void device_note_wait(std::uint16_t milliseconds) {
    // With no frame kept yet the index is 0, the same as for the first frame.
    script.waits.push_back(
        {milliseconds, script.frames.empty() ? 0 : script.frames.size() - 1, script.clock.now_ns});
}

bool device_wait_key(std::int64_t deadline_ns, KeyCode* key) {
    ++script.polls;
    // -1 stands for an empty queue.
    const std::int64_t key_at_ns = script.keys.empty() ? -1 : script.keys.front().at_ns;
    // The largest deadline means waiting without end, which an empty queue could never satisfy.
    if (deadline_ns == std::numeric_limits<std::int64_t>::max() && key_at_ns < 0) {
        throw ScriptExhausted("the script ran out while the program waits for a key");
    }
    if (virtual_wait_key(script.clock, deadline_ns, key_at_ns)) {
        // The key leaves the queue before its callback runs, so the callback can queue further
        // keys.
        ScriptedKey next = std::move(script.keys.front());
        script.keys.pop_front();
        if (next.before) next.before();
        *key = next.key;
        return true;
    }
    if (script.keys.empty() && script.clock.now_ns > script.give_up_at_ns) {
        throw ScriptExhausted("the script ran out and the program idles past the idle limit");
    }
    return false;
}

void device_leave() {
    // Repeated calls count once until another device_show.
    if (!script.entered) return;
    script.entered = false;
    ++script.leaves;
}

void device_console_write(const char* text, std::size_t length, int attribute) {
    script.console_writes.push_back({std::string(text, length), attribute});
}

void device_hand_over() {
    // The screen handed over counts as a show and may be kept as a frame.
    device_show();
    ++script.hand_overs;
}

void device_take_back() { ++script.take_backs; }
