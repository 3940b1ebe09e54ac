// The terminal's input decoded once: every byte it sends goes into one
// buffer, and from its front come, in the order sent, the keys (as BIOS
// KeyCodes) and the answers to the device's questions (DA1, DCS, OSC and
// APC strings, cursor reports, the sizes in pixels). The key sequences are data (terminal_keys.cpp).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum class InputKind {
    key,                // a keystroke: `key_code`
    device_attributes,  // DA1's answer, CSI ? ... c: everything asked before it is answered; `sixel`
    dcs,                // a DCS string (XTGETTCAP, DECRQSS): `text` is its body
    osc,                // an OSC string (a palette entry): `text` is its body
    apc,                // an APC string (kitty's graphics answer): `text` is its body
    cursor_report,      // CPR, CSI row ; column R: `row`, `column`
    text_area_pixels,   // CSI 4 ; height ; width t: the text area's size in pixels, `row` by `column`
    cell_pixels,        // CSI 6 ; height ; width t: a cell's size in pixels, `row` by `column`
    sixel_geometry,     // XTSMGRAPHICS's CSI ? 2 ; 0 ; width ; height S: the largest sixel image
};

struct InputEvent {
    InputKind kind;
    int key_code;           // the KeyCode, or KeyWithoutPcCode
    std::string_view text;  // valid until the next input_push
    int row, column;
    bool sixel = false;  // DA1's answer has 4 among its numbers: the terminal draws sixel
};

enum class InputResult {
    event,    // `*event` is set
    partial,  // the buffer holds the start of a sequence: more may come
    empty,    // nothing left
};

// The longest sequence and string taken whole; longer ones are dropped.
constexpr std::size_t MostSequenceBytes = 64;
constexpr std::size_t MostStringBytes = 4096;

struct TerminalInput {
    std::string bytes;  // received; decoded up to `start`
    std::size_t start;
    bool linux_console;          // TERM=linux: its keypad's own sequences
    int cursor_reports_awaited;  // CSI row ; column R is a report, not Shift-F3, while above 0
    bool in_long_string;         // dropping the rest of a string longer than MostStringBytes
    bool in_long_sequence;       // dropping the rest of a sequence longer than MostSequenceBytes
    std::size_t string_scanned;  // of the unended string at the front, the bytes looked through already
};

// TerminalInput for the terminal type; nothing received yet.
TerminalInput terminal_input_for(const char* term);

// Adds bytes as read from the terminal.
void input_push(TerminalInput& input, const char* bytes, std::size_t length);

// The next key or answer from the front of the buffer. With `force` a
// sequence still partial is taken as it stands: a lone Esc is the Esc key,
// a string without its end is dropped (the device forces after its wait).
// Bytes that give no key (a key the PC never reads, an unknown sequence)
// are passed over.
InputResult input_next(TerminalInput& input, bool force, InputEvent* event);

// Drops a control string left unended at the front (an answer that never
// ended, once the time for answers is over), so that it cannot take the
// keys typed after it.
void input_drop_unended_string(TerminalInput& input);
