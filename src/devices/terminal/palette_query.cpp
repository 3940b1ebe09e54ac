// The palette question and answer (OSC 4 ; 1 ; ? and OSC 4 ; 1 ; rgb:...),
// the VGA palette set in the terminal's 16 entries, and the reset that puts
// the terminal's own palette back.
#include "devices/terminal/palette_query.hpp"

#include <cstdio>
#include <cstring>
#include <string>

#include "devices/terminal/tty_guard.hpp"
#include "vga/vga_palette.hpp"
#include "vt/colours.hpp"

PaletteQuery palette_query = {PaletteState::not_asked, 0};

const char PaletteReset[] = "\x1b]104\x1b\\";
const std::size_t PaletteResetLength = sizeof PaletteReset - 1;

void ask_palette(std::int64_t now_ns) {
    const char question[] = "\x1b]4;1;?\x1b\\";
    write_to_terminal(question, sizeof question - 1);
    palette_query = {PaletteState::asked, now_ns};
}

// The length of an answer "ESC ] 4 ; 1 ; rgb:... (BEL or ESC \)" at the
// start of the bytes, or 0 when they do not start with a whole one.
static std::size_t answer_length(const char* bytes, std::size_t length) {
    const char start[] = "\x1b]4;1;rgb:";
    const std::size_t start_length = sizeof start - 1;
    if (length < start_length || std::memcmp(bytes, start, start_length) != 0) return 0;
    for (std::size_t i = start_length; i < length; ++i) {
        const char byte = bytes[i];
        if (byte == '\x07') return i + 1;
        if (byte == '\x1b') return i + 1 < length && bytes[i + 1] == '\\' ? i + 2 : 0;
        const bool hex =
            (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'f') || (byte >= 'A' && byte <= 'F');
        if (!hex && byte != '/') return 0;
    }
    return 0;
}

std::size_t take_palette_answer(char* bytes, std::size_t length) {
    if (palette_query.state != PaletteState::asked) return length;
    for (std::size_t i = 0; i < length; ++i) {
        if (bytes[i] != '\x1b') continue;
        const std::size_t answer = answer_length(bytes + i, length - i);
        if (answer == 0) continue;
        std::memmove(bytes + i, bytes + i + answer, length - i - answer);
        palette_query.state = PaletteState::honoured;
        return length - answer;
    }
    return length;
}

void give_up_palette_answer(std::int64_t now_ns) {
    if (palette_query.state == PaletteState::asked &&
        now_ns - palette_query.asked_ns >= PaletteAnswerWaitNs) {
        palette_query.state = PaletteState::unknown;
    }
}

void set_vga_palette() {
    std::string out;
    for (int vga = 0; vga < 16; ++vga) {
        char entry[40];
        const int length =
            std::snprintf(entry, sizeof entry, "\x1b]4;%d;rgb:%02x/%02x/%02x\x1b\\", AnsiColourOfVga[vga],
                          VgaPalette[vga].red, VgaPalette[vga].green, VgaPalette[vga].blue);
        out.append(entry, static_cast<std::size_t>(length));
    }
    tty_guard.palette_set = 1;
    write_to_terminal(out.data(), out.size());
}
