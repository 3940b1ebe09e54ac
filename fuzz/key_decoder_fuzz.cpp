// Fuzz target: the input filter and the key decoder on any byte stream a
// terminal might send, for the terminal types whose decodings differ. Every decoded key gives a
// KeyCode or no keystroke at all, and decoding always ends. One decoder a
// terminal type is kept from input to input (reading its terminfo entry
// costs more than the decoding); each input is decoded to the last byte, so
// nothing of it is left for the next one.
#include <termkey.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "devices/terminal/key_decoder.hpp"
#include "pc/key_codes.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* const Terminals[] = {"xterm-256color", "linux", "rxvt-unicode", "tmux-256color"};
    if (size == 0) return 0;
    static const KeyDecoding Decodings[] = {key_decoding_for(Terminals[0]), key_decoding_for(Terminals[1]),
                                            key_decoding_for(Terminals[2]), key_decoding_for(Terminals[3])};
    const KeyDecoding& decoding = Decodings[data[0] % 4];
    static TermKey* const Decoders[] = {
        termkey_new_abstract(Terminals[0], TERMKEY_FLAG_NOTERMIOS | TERMKEY_FLAG_UTF8),
        termkey_new_abstract(Terminals[1], TERMKEY_FLAG_NOTERMIOS | TERMKEY_FLAG_UTF8),
        termkey_new_abstract(Terminals[2], TERMKEY_FLAG_NOTERMIOS | TERMKEY_FLAG_UTF8),
        termkey_new_abstract(Terminals[3], TERMKEY_FLAG_NOTERMIOS | TERMKEY_FLAG_UTF8)};
    TermKey* termkey = Decoders[data[0] % 4];
    if (termkey == nullptr) std::abort();
    // As the device does it: in reads of any length, each filtered first.
    InputFilter filter{};
    std::vector<char> bytes(data + 1, data + size);
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t length = std::min<std::size_t>(1 + bytes[start] % 7 * 5, bytes.size() - start);
        const std::size_t kept = filter_terminal_input(filter, bytes.data() + start, length);
        termkey_push_bytes(termkey, bytes.data() + start, kept);
        start += length;
    }
    TermKeyKey key;
    clear_decoded_key(key);
    for (int keys = 0; termkey_getkey_force(termkey, &key) == TERMKEY_RES_KEY;
         ++keys, clear_decoded_key(key)) {
        if (keys > static_cast<int>(size)) std::abort();  // more keys than bytes: it never ends
        const int code = key_code_of(termkey, key, decoding);
        if (code < NoKeystroke || code > 0xFFFF) std::abort();
    }
    // Everything pushed was decoded: the next input starts on an empty buffer.
    if (termkey_get_buffer_remaining(termkey) != termkey_get_buffer_size(termkey)) std::abort();
    return 0;
}
