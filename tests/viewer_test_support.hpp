// A document in memory for the command loop's tests: entries that name
// themselves ("L0007", padded to the window's width), the layout and the
// globals the viewer reads; and readings of which entry the shown window
// starts with.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "devices/scripted/script.hpp"
#include "files/files.hpp"
#include "host/host.hpp"
#include "pc/console.hpp"
#include "pc/key_codes.hpp"
#include "pc/pc_clock.hpp"
#include "run/run.hpp"
#include "test_support.hpp"
#include "viewer/viewer.hpp"

// The window of every in-memory document: 20 columns from screen column 10,
// its first row on screen row 3.
constexpr int TestWindowWidth = 20;
constexpr int TestWindowTop = 3;
constexpr int TestWindowLeft = 10;

// Puts a document of `lines` entries into the LineTable with a window of
// `rows` rows after resetting the PC and the host (screen, keyboard buffer,
// console) and choosing the screen memory as start-up does; takes the
// entries out of the table again when it goes.
struct ViewerDocument {
    explicit ViewerDocument(int rows, int lines, std::int16_t interval = 2, std::int16_t attribute = 0x1E) {
        reset_pc();
        reset_host();
        select_video_buffer();
        window_layout = WindowLayout{.window_rows = static_cast<std::int16_t>(rows),
                                     .window_width = TestWindowWidth,
                                     .window_top = TestWindowTop,
                                     .window_left = TestWindowLeft,
                                     .text_attribute = attribute,
                                     .bright_background = 0,
                                     .reserved = 0};
        scroll_interval = interval;
        for (int k = 0; k < lines; ++k) {
            char name[16];
            std::snprintf(name, sizeof name, "L%04d", k);
            std::string entry = std::string(name) + "\n";
            entry.resize(TestWindowWidth + 1, ' ');
            entries.push_back(entry);
        }
        for (int k = 0; k < lines; ++k) LineTable[k] = entries[k].data();
        line_count = static_cast<std::int16_t>(lines);
        current_document = 0;
        document_count = 1;
        set_blink_mode(1);
    }
    ~ViewerDocument() {
        for (char*& entry : LineTable) entry = nullptr;
        line_count = 0;
    }
    ViewerDocument(const ViewerDocument&) = delete;
    ViewerDocument& operator=(const ViewerDocument&) = delete;
    std::vector<std::string> entries;
};

// The entry that a shown window starts with, or -1 when the window's first
// row does not name one.
inline int shown_top_line(const ScreenFrame& frame) {
    const std::string name = script_row_text(frame, TestWindowTop).substr(TestWindowLeft - 1, 5);
    if (name.size() != 5 || name[0] != 'L') return -1;
    for (int k = 1; k < 5; ++k) {
        if (name[k] < '0' || name[k] > '9') return -1;
    }
    return std::stoi(name.substr(1));
}

// A step of the window as the reader saw it: the entry at its top and when.
struct ShownTop {
    int top_line;
    std::int64_t at_ms;
    bool operator==(const ShownTop&) const = default;
};
inline void PrintTo(const ShownTop& top, std::ostream* out) {
    *out << "entry " << top.top_line << " at " << top.at_ms << " ms";
}

// Every change of the window's first entry, in the order shown.
inline std::vector<ShownTop> shown_tops() {
    std::vector<ShownTop> tops;
    for (const ScreenFrame& frame : script.frames) {
        const int top = shown_top_line(frame);
        if (top < 0 || (!tops.empty() && tops.back().top_line == top)) continue;
        tops.push_back({top, frame.at_ns / 1'000'000});
    }
    return tops;
}

inline std::vector<int> shown_top_lines() {
    std::vector<int> lines;
    for (const ShownTop& top : shown_tops()) lines.push_back(top.top_line);
    return lines;
}

// The virtual time at which read_ticks first gives `tick` (a tick of today).
inline std::int64_t tick_start_virtual_ns(std::int64_t tick) {
    return tick_start_ns(tick) - script.clock.time_of_day_ns;
}

// read_ticks at a virtual time, before midnight.
inline std::int64_t ticks_at_virtual(std::int64_t at_ns) {
    return ticks_at(script.clock.time_of_day_ns + at_ns);
}

// A keystroke that arrives just as the tick count becomes `tick`, so the
// pass that reads it is the first pass of that tick.
inline void script_key_at_tick(KeyCode key, std::int64_t tick) {
    ScriptedKey scripted{};
    scripted.at_ns = tick_start_virtual_ns(tick);
    scripted.key = key;
    script.keys.push_back(scripted);
}

// Keeps the side commands from reaching the host: no command interpreter to
// start (the shell then fails at once with its message) and listings into a
// file of a temporary directory instead of the spooler.
struct QuietSideCommands {
    QuietSideCommands() {
        for (Saved& saved : variables) {
            const char* value = std::getenv(saved.name);
            if (value != nullptr) saved.value = value;
        }
        unsetenv("COMSPEC");
        unsetenv("SHELL");
        setenv("KORVEX_PRINTER", (printer_dir.path + "/printer").c_str(), 1);
    }
    ~QuietSideCommands() {
        for (const Saved& saved : variables) {
            if (saved.value) {
                setenv(saved.name, saved.value->c_str(), 1);
            } else {
                unsetenv(saved.name);
            }
        }
    }
    QuietSideCommands(const QuietSideCommands&) = delete;
    QuietSideCommands& operator=(const QuietSideCommands&) = delete;
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    Saved variables[3] = {{"COMSPEC", {}}, {"SHELL", {}}, {"KORVEX_PRINTER", {}}};
    TempDir printer_dir;
};
