// The browser device: the screen memory drawn on the page's canvas through
// the glue, keys and the clock from the page. Every wait suspends the
// program (ASYNCIFY) and hands the browser its event loop back; blinking
// cells are re-drawn at the VGA rate while the program waits.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "devices/browser/browser_host.hpp"
#include "devices/browser/browser_keys.hpp"
#include "platform/device.hpp"
#include "platform/terminal/colours.hpp"
#include "platform/terminal/pc_clock.hpp"

struct BrowserDevice {
    bool entered;
    std::int64_t blink_epoch_ns;
    std::int64_t day_start_ns;  // nanoseconds since midnight at clock 0
    std::uint8_t looks[ScreenColumns * ScreenRows * 3];
};

static BrowserDevice browser = {};

std::int64_t device_now_ns() { return static_cast<std::int64_t>(std::llround(host_now_ns())); }

static std::int64_t time_of_day_ns() { return (browser.day_start_ns + device_now_ns()) % NanosecondsPerDay; }

std::uint32_t device_ticks() { return ticks_at(time_of_day_ns()); }

std::int64_t device_next_tick_ns() { return device_now_ns() + nanoseconds_to_next_tick(time_of_day_ns()); }

static void enter() {
    if (browser.entered) return;
    browser.entered = true;
    browser.day_start_ns = static_cast<std::int64_t>(std::llround(host_day_start_ns()));
    browser.blink_epoch_ns = device_now_ns();
    std::uint8_t rgb[16 * 3];
    for (int colour = 0; colour < 16; ++colour) {
        rgb[colour * 3] = VgaPalette[colour].red;
        rgb[colour * 3 + 1] = VgaPalette[colour].green;
        rgb[colour * 3 + 2] = VgaPalette[colour].blue;
    }
    host_palette(rgb);
}

// Each cell's glyph, foreground and background as VGA shows them now: with
// blinking on, bit 7 leaves the background dark and hides the character in
// the blink's hidden half; with bright backgrounds it raises the background.
static void build_looks(bool blink_hidden) {
    for (int cell = 0; cell < ScreenColumns * ScreenRows; ++cell) {
        const std::uint8_t character = screen_memory.cells[cell * 2];
        const std::uint8_t attribute = screen_memory.cells[cell * 2 + 1];
        std::uint8_t foreground = attribute & 0x0F;
        std::uint8_t background = static_cast<std::uint8_t>(attribute >> 4);
        if (console.blink_mode == 1) {
            background &= 0x07;
            if ((attribute & 0x80) && blink_hidden) foreground = background;
        }
        browser.looks[cell * 3] = character;
        browser.looks[cell * 3 + 1] = foreground;
        browser.looks[cell * 3 + 2] = background;
    }
}

void device_show() {
    enter();
    build_looks(blink_hidden_at(device_now_ns() - browser.blink_epoch_ns));
    host_draw(browser.looks, screen_memory.cells, console.blink_mode, console.cursor_visible ? 1 : 0,
              console.cursor_column, console.cursor_row);
}

static bool screen_blinks() {
    if (console.blink_mode != 1) return false;
    for (int cell = 0; cell < ScreenColumns * ScreenRows; ++cell) {
        if (screen_memory.cells[cell * 2 + 1] & 0x80) return true;
    }
    return false;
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
            host_wait(wake_ns == Forever ? -1.0 : static_cast<double>(wake_ns), name, sizeof name);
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
