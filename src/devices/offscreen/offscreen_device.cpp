// The offscreen device of korvex-export: no screen and no real waiting. The
// clock is virtual, so a show with minutes of transitions runs in a moment;
// the keys come from a script of its own: when the viewer first waits for
// the reader on a document, the recorder is told (a PNG is taken there),
// the screen stands for the hold and then F6 moves the show on, to the end.
#include <cstdint>

#include "pc/device.hpp"
#include "pc/frame.hpp"
#include "pc/key_codes.hpp"
#include "pc/virtual_clock.hpp"
#include "record/record.hpp"
#include "settings/host_options.hpp"

struct OffscreenDevice {
    VirtualClock clock;
    std::int64_t timed_wait_end_ns;  // the end of the wait that wait_ms noted; -1: none
    std::int64_t next_key_at_ns;     // when F6 comes; -1: the reader is not waited for yet
    bool has_frame;
    ScreenFrame last_frame;  // the screen as last shown
};
// Written by: the device's routines below. The time of day is noon, so that
// every export of a show is the same whenever it is made.
static OffscreenDevice offscreen = {{0, 12LL * 3600 * 1'000'000'000}, -1, -1, false, {}};

std::int64_t device_now_ns() { return offscreen.clock.now_ns; }

std::uint32_t device_ticks() { return virtual_ticks(offscreen.clock); }

std::int64_t device_next_tick_ns() { return virtual_next_tick_ns(offscreen.clock); }

std::int64_t device_tick_ns(std::uint32_t tick) { return virtual_tick_ns(offscreen.clock, tick); }

// Every frame in the blink's visible phase: a picture shows blinking cells.
void device_show() {
    offscreen.last_frame = capture_frame(offscreen.clock.now_ns, false);
    offscreen.has_frame = true;
    record_frame(offscreen.last_frame);
}

void device_note_wait(std::uint16_t milliseconds) {
    offscreen.timed_wait_end_ns =
        offscreen.clock.now_ns + static_cast<std::int64_t>(milliseconds) * 1'000'000;
}

// A timed wait (a transition's step, F9's pause) passes with no key. Any
// other wait is the program waiting for the reader: the first of a document
// starts the hold, and F6 comes when it is over.
bool device_wait_key(std::int64_t deadline_ns, KeyCode* key) {
    if (deadline_ns == offscreen.timed_wait_end_ns) {
        offscreen.timed_wait_end_ns = -1;
        virtual_advance(offscreen.clock, deadline_ns);
        return false;
    }
    if (offscreen.next_key_at_ns < 0) {
        if (offscreen.has_frame) record_reader_wait(offscreen.last_frame);
        const bool holds =
            host_options.export_kind == ExportKind::gif || host_options.export_kind == ExportKind::cast;
        offscreen.next_key_at_ns = offscreen.clock.now_ns + (holds ? host_options.hold_ms * 1'000'000 : 0);
    }
    if (!virtual_wait_key(offscreen.clock, deadline_ns, offscreen.next_key_at_ns)) return false;
    offscreen.next_key_at_ns = -1;
    *key = F6Key;
    return true;
}

// No full screen to leave, no terminal to hand over, no console to print
// the banner on.
void device_leave() {}

void device_console_write(const char*, std::size_t, int) {}

void device_hand_over() { device_show(); }

void device_take_back() {}
