// Fuzz target: the terminal input decoder, keys and answers alike, on any
// byte stream a terminal might send, in reads of any length as the device
// gets them. Every key gives a KeyCode, every answer lies inside the bytes
// pushed, decoding always ends, and once forced nothing is left over.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "devices/terminal/palette_mode.hpp"
#include "devices/terminal/terminal_input.hpp"
#include "devices/terminal/terminal_query.hpp"
#include "pc/key_codes.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the terminal family, whether a cursor report is
    // awaited, and whether the time for answers ends before the last force.
    TerminalInput input = terminal_input_for(data[0] & 1 ? "linux" : "xterm-256color");
    input.cursor_reports_awaited = data[0] & 2 ? 1 : 0;
    TerminalAnswers answers{false, TerminalAnswer::none, {}};
    terminal_palette = {};
    const std::vector<char> bytes(data + 1, data + size);
    std::size_t events = 0;
    InputEvent event;
    const auto take = [&](bool force) {
        for (;;) {
            const InputResult result = input_next(input, force, &event);
            if (result != InputResult::event) return result;
            if (++events > bytes.size()) std::abort();  // more events than bytes: it never ends
            if (event.kind == InputKind::key) {
                if (event.key_code < 0 || event.key_code > 0xFFFF) std::abort();
            } else {
                const char* text = event.text.data();
                if (!event.text.empty() &&
                    (text < input.bytes.data() ||
                     text + event.text.size() > input.bytes.data() + input.bytes.size()))
                    std::abort();
                take_answer(answers, event);
            }
        }
    };
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t length =
            std::min<std::size_t>(1 + static_cast<unsigned char>(bytes[start]) % 7 * 5, bytes.size() - start);
        input_push(input, bytes.data() + start, length);
        take(false);
        start += length;
    }
    if (data[0] & 4) input_drop_unended_string(input);
    // Forced, as the wait does: everything pushed is decoded.
    if (take(true) != InputResult::empty) std::abort();
    if (input.start != input.bytes.size()) std::abort();
    if (terminal_palette.entries_read > 16) std::abort();
    prepare_palette_restore();
    if (terminal_palette.restore_length > sizeof terminal_palette.restore) std::abort();
    return 0;
}
