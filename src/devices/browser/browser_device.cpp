// The browser device: the screen memory drawn on the page's canvas through
// the glue, keys and the clock from the page. Every wait suspends the
// program (ASYNCIFY) and hands the browser its event loop back; blinking
// cells are re-drawn at the VGA rate while the program waits.
#include <cmath>
#include <cstdint>
#include <limits>

#include "devices/browser/browser_device.hpp"
#include "devices/browser/browser_keys.hpp"
#include "devices/browser/page_screen.hpp"
#include "pc/cell_look.hpp"
#include "pc/device.hpp"
#include "pc/followed_place.hpp"
#include "pc/frame.hpp"
#include "pc/pc_clock.hpp"
#include "record/record.hpp"
#include "vga/vga_palette.hpp"

struct BrowserDevice {
    bool entered;
    std::int64_t blink_epoch_ns;
    std::int64_t day_start_ns;  // nanoseconds since midnight at clock 0
    // The frame last shown and its cells' looks: the page reads both from
    // memory after the draw (the test API's cells()), so they stay here.
    ScreenFrame frame;
    std::uint8_t looks[ScreenCells * 3];
};

static BrowserDevice browser = {};

std::int64_t device_now_ns() { return static_cast<std::int64_t>(std::llround(page_now_ns())); }

static std::int64_t time_of_day_ns() { return (browser.day_start_ns + device_now_ns()) % NanosecondsPerDay; }

std::uint32_t device_ticks() { return ticks_at(time_of_day_ns()); }

std::int64_t device_next_tick_ns() { return device_now_ns() + nanoseconds_to_next_tick(time_of_day_ns()); }

std::int64_t device_tick_ns(std::uint32_t tick) {
    return device_now_ns() + nanoseconds_to_tick(time_of_day_ns(), tick);
}

static void enter() {
    if (browser.entered) return;
    browser.entered = true;
    browser.day_start_ns = static_cast<std::int64_t>(std::llround(page_day_start_ns()));
    browser.blink_epoch_ns = device_now_ns();
    std::uint8_t rgb[16 * 3];
    for (int colour = 0; colour < 16; ++colour) {
        rgb[colour * 3] = VgaPalette[colour].red;
        rgb[colour * 3 + 1] = VgaPalette[colour].green;
        rgb[colour * 3 + 2] = VgaPalette[colour].blue;
    }
    page_palette(rgb);
}

void device_show() {
    enter();
    const std::int64_t now_ns = device_now_ns();
    browser.frame = capture_frame(now_ns, blink_hidden_at(now_ns - browser.blink_epoch_ns));
    const ScreenFrame& frame = browser.frame;
    record_frame(frame);
    for (int cell = 0; cell < ScreenCells; ++cell) {
        const CellLook look = frame_cell_look(frame, cell);
        browser.looks[cell * 3] = look.glyph;
        browser.looks[cell * 3 + 1] = look.foreground;
        browser.looks[cell * 3 + 2] = look.background;
    }
    page_draw(browser.looks, frame.cells.data(), frame.blink_mode, frame.cursor_visible ? 1 : 0,
              frame.cursor_column, frame.cursor_row);
}

bool take_followed_place() {
    int fields[PlaceFields];
    if (page_followed_place(fields) == 0) return false;
    followed_place = ShowPlace{
        .document = fields[0],
        .document_count = fields[1],
        .top_line = fields[2],
        .text_attribute = static_cast<std::uint8_t>(fields[3]),
        .blink_enabled = fields[4] != 0,
        .blank_screen = fields[5] != 0,
        .help_box = fields[6] != 0,
        .auto_scroll = fields[7] != 0,
        .scroll_interval = fields[8],
        .serial = static_cast<std::uint32_t>(fields[9]),
    };
    return true;
}

bool device_wait_key(std::int64_t deadline_ns, KeyCode* key) {
    enter();
    constexpr std::int64_t Forever = std::numeric_limits<std::int64_t>::max();
    for (;;) {
        const std::int64_t now_ns = device_now_ns();
        if (now_ns >= deadline_ns) return false;
        std::int64_t wake_ns = deadline_ns;
        const std::int64_t blink_ns =
            screen_blinks() ? now_ns + nanoseconds_to_blink_change(now_ns - browser.blink_epoch_ns) : Forever;
        if (blink_ns < wake_ns) wake_ns = blink_ns;
        char name[32];
        const int modifiers =
            page_wait(wake_ns == Forever ? -1.0 : static_cast<double>(wake_ns), name, sizeof name);
        if (modifiers == PageWaitPlace && take_followed_place()) {
            *key = PlaceChangedKey;
            return true;
        }
        if (modifiers >= 0) {
            const KeyCode code = browser_key_code(name, modifiers);
            if (code != 0) {
                *key = code;
                return true;
            }
            continue;  // a key that gives no keystroke
        }
        if (device_now_ns() >= blink_ns) device_show();
    }
}

void device_note_wait(std::uint16_t) {}

// The page keeps showing the screen: the exit banner is drawn on it.
void device_leave() {}

void device_console_write(const char*, std::size_t, int) { device_show(); }

void device_hand_over() { device_show(); }

void device_take_back() {}
