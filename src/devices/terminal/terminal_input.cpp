// The input decoder: the front of the buffer framed as one thing at a
// time (a control character, a character in UTF-8, an Esc before a key,
// a CSI or SS3 sequence, a control string) and looked up in the key
// tables; answers come out as events, keys as KeyCodes.
#include "devices/terminal/terminal_input.hpp"

#include <cstring>
#include <string>

#include "devices/terminal/terminal_keys.hpp"
#include "pc/key_codes.hpp"
#include "pc/pc_keyboard.hpp"
#include "vga/control_strings.hpp"
#include "vga/utf8.hpp"

namespace {

// What one look at the front of the buffer found.
enum class Step {
    partial,  // the start of something: wait for more
    nothing,  // bytes that give neither key nor answer
    key,      // `key`
    answer,   // `answer`
};

struct Decoded {
    Step step;
    std::size_t used;  // bytes taken, at least one unless partial
    TerminalKey key;
    InputEvent answer;
};

constexpr Decoded partial() { return {Step::partial, 0, {}, {}}; }
constexpr Decoded nothing(std::size_t used) { return {Step::nothing, used, {}, {}}; }
Decoded key(const TerminalKey& found, std::size_t used, int more_modifiers = 0) {
    if (!found.found) return nothing(used);
    TerminalKey with = found;
    with.modifiers |= more_modifiers;
    return {Step::key, used, with, {}};
}
Decoded answer(InputKind kind, std::size_t used, std::string_view text = {}, int row = 0, int column = 0) {
    return {Step::answer, used, {}, {kind, 0, text, row, column}};
}

constexpr TerminalKey typed(char32_t character, int modifiers = 0) {
    return {true, true, character, PcKey::not_on_pc, modifiers};
}

// An xterm modifier parameter (1 + Shift 1, Alt 2, Ctrl 4, and bits this
// keyboard has not: Meta, Super, Caps Lock, Num Lock) as the held bits.
int modifier_bits(long parameter) {
    return parameter >= 1 ? static_cast<int>((parameter - 1) & (ShiftHeld | AltHeld | CtrlHeld)) : 0;
}

// The byte with bit 7 cleared, as the key it types with Alt: 8-bit meta.
Decoded meta_key(unsigned char byte, std::size_t used) {
    const unsigned char low = byte & 0x7F;
    if (low < 0x20 || low == 0x7F) return key(control_character_key(low), used, AltHeld);
    return key(typed(low), used, AltHeld);
}

// A CSI sequence's parameters: numbers split by ';', each with the first
// and second of its ':' parts.
struct Parameters {
    static constexpr int Most = 8;
    long first[Most];
    long second[Most];  // -1 where there is no second part
    int count;          // numbers present (an empty one counts as 0)
};

long parameter(const Parameters& parameters, int index, long absent) {
    return index < parameters.count && index < Parameters::Most ? parameters.first[index] : absent;
}

// A sequence too long for any key or answer, dropped from `at` on to its
// final byte, in this read or the next ones.
Decoded long_sequence(TerminalInput& input, std::string_view bytes, std::size_t at) {
    for (; at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte >= 0x40 && byte <= 0x7E) return nothing(at + 1);
        if (byte < 0x20 || byte > 0x7E) return nothing(at);
    }
    input.in_long_sequence = true;
    return nothing(at);
}

// The rest of an over-long sequence, dropped up to its final byte.
Decoded long_sequence_rest(TerminalInput& input, std::string_view bytes) {
    input.in_long_sequence = false;
    const Decoded rest = long_sequence(input, bytes, 0);
    return rest.used > 0 ? rest : nothing(0);
}

// Looks a plain sequence (no modifiers in it) up as a whole row.
bool raw_key_exactly(Introducer introducer, std::string_view rest, bool linux_console, TerminalKey* found) {
    std::size_t length = 0;
    return match_raw_key(introducer, rest, linux_console, found, &length) == RawMatch::whole &&
           length == rest.size();
}

// A whole CSI sequence without intermediate bytes: a key or an answer.
Decoded csi_meaning(TerminalInput& input, char marker, const Parameters& parameters, char final_byte,
                    std::size_t used) {
    if (marker == '?') {
        if (final_byte == 'c') {
            Decoded attributes = answer(InputKind::device_attributes, used);
            for (int index = 1; index < parameters.count && index < Parameters::Most; ++index)
                if (parameters.first[index] == 4) attributes.answer.sixel = true;
            return attributes;
        }
        if (final_byte == 'S' && parameters.count == 4 && parameters.first[0] == 2 &&
            parameters.first[1] == 0)
            return answer(InputKind::sixel_geometry, used, {}, static_cast<int>(parameters.first[3]),
                          static_cast<int>(parameters.first[2]));
        if (final_byte == 'R' && parameters.count >= 2)  // DECXCPR
            return answer(InputKind::cursor_report, used, {}, static_cast<int>(parameters.first[0]),
                          static_cast<int>(parameters.first[1]));
        return nothing(used);
    }
    if (marker != 0) return nothing(used);  // DA2's answer, SGR mouse reports, ...
    const long first = parameter(parameters, 0, -1);
    const int modifiers = modifier_bits(parameter(parameters, 1, 1));
    if (final_byte == 't' && parameters.count == 3 && (first == 4 || first == 6))
        return answer(first == 4 ? InputKind::text_area_pixels : InputKind::cell_pixels, used, {},
                      static_cast<int>(parameters.first[1]), static_cast<int>(parameters.first[2]));
    if (final_byte == 'R' && input.cursor_reports_awaited > 0 && parameters.count == 2) {
        --input.cursor_reports_awaited;
        return answer(InputKind::cursor_report, used, {}, static_cast<int>(first),
                      static_cast<int>(parameters.first[1]));
    }
    // kitty's keyboard protocol (and xterm's formatOtherKeys): CSI key ; modifiers u,
    // a release (event type 3) being no keystroke.
    if (final_byte == 'u') {
        if (parameters.count == 0 || first <= 0) return nothing(used);
        if (parameters.count >= 2 && parameters.second[1] == 3) return nothing(used);
        return key(numbered_key(first), used, modifiers);
    }
    // xterm's modifyOtherKeys: CSI 27 ; modifiers ; key ~.
    if (final_byte == '~' && first == 27) {
        if (parameters.count < 3) return nothing(used);
        return key(numbered_key(parameters.first[2]), used, modifiers);
    }
    char plain[12];  // the sequence without its modifiers: "15~", "A"
    std::size_t plain_length = 0;
    int implied = 0;
    if (final_byte == '~' || final_byte == '^' || final_byte == '@') {
        // The VT220's numbered keys; rxvt's ^ and @ add Ctrl and Ctrl-Shift.
        if (parameters.count == 0 || first < 0 || first > 99) return nothing(used);
        if (first >= 10) plain[plain_length++] = static_cast<char>('0' + first / 10);
        plain[plain_length++] = static_cast<char>('0' + first % 10);
        plain[plain_length++] = '~';
        implied = final_byte == '^' ? CtrlHeld : final_byte == '@' ? CtrlHeld | ShiftHeld : 0;
    } else {
        // A letter, with CSI 1 ; modifiers before it where some are held.
        plain[plain_length++] = final_byte;
    }
    TerminalKey found{};
    if (!raw_key_exactly(Introducer::csi, std::string_view(plain, plain_length), input.linux_console, &found))
        return nothing(used);
    return key(found, used, modifiers | implied);
}

// After CSI (Esc [ or 9Bh, `introducer` bytes): the raw table first, for
// the sequences that no framing takes (the Linux console's CSI [ A, rxvt's
// CSI 7 $); then parameters, intermediate bytes and a final byte.
Decoded csi_sequence(TerminalInput& input, std::string_view bytes, std::size_t introducer, bool force) {
    const std::string_view rest = bytes.substr(introducer);
    TerminalKey found{};
    std::size_t length = 0;
    const RawMatch raw = match_raw_key(Introducer::csi, rest, input.linux_console, &found, &length);
    if (raw == RawMatch::whole) return key(found, introducer + length);

    Parameters parameters{};
    for (long& second : parameters.second) second = -1;
    std::size_t at = 0;
    char marker = 0;
    if (at < rest.size() && rest[at] >= 0x3C && rest[at] <= 0x3F) marker = rest[at++];
    int parts = 0;  // ':' seen in the number being read
    for (; at < rest.size() && rest[at] >= 0x30 && rest[at] <= 0x3F; ++at) {
        const char byte = rest[at];
        if (parameters.count == 0) parameters.count = 1;
        const int index = parameters.count - 1;
        if (byte == ';') {
            ++parameters.count;
            parts = 0;
        } else if (byte == ':') {
            if (++parts == 1 && index < Parameters::Most) parameters.second[index] = 0;
        } else if (byte <= '9' && index < Parameters::Most && parts <= 1) {
            // A private byte inside is read past; numbers stop growing at nine digits.
            long& value = parts == 0 ? parameters.first[index] : parameters.second[index];
            if (value < 100'000'000) value = value * 10 + (byte - '0');
        }
    }
    bool intermediates = false;
    for (; at < rest.size() && rest[at] >= 0x20 && rest[at] <= 0x2F; ++at) intermediates = true;

    if (introducer + at > MostSequenceBytes) return long_sequence(input, bytes, introducer + at);
    if (at == rest.size()) {
        if (!force) return partial();
        // Esc [ alone is Alt-[, which function 0 discards; anything longer is dropped.
        return nothing(introducer + at);
    }
    const auto final_byte = static_cast<unsigned char>(rest[at]);
    if (final_byte < 0x40 || final_byte > 0x7E) {
        // Not a sequence after all (a control byte, a character, an Esc):
        // what came so far is dropped, and that byte is read afresh.
        return nothing(introducer + at);
    }
    if (raw == RawMatch::partial && !force) return partial();  // CSI [ before its letter
    if (intermediates) return nothing(introducer + at + 1);    // mode reports and the like
    return csi_meaning(input, marker, parameters, static_cast<char>(final_byte), introducer + at + 1);
}

// After SS3 (Esc O or 8Fh): the raw table, or parameters (an old form of
// modifiers, SS3 1 ; 5 P) and a final byte.
Decoded ss3_sequence(TerminalInput& input, std::string_view bytes, std::size_t introducer, bool force) {
    const std::string_view rest = bytes.substr(introducer);
    TerminalKey found{};
    std::size_t length = 0;
    const RawMatch raw = match_raw_key(Introducer::ss3, rest, input.linux_console, &found, &length);
    if (raw == RawMatch::whole) return key(found, introducer + length);
    std::size_t at = 0;
    long last_number = 0;
    for (; at < rest.size() && ((rest[at] >= '0' && rest[at] <= '9') || rest[at] == ';'); ++at) {
        if (rest[at] == ';')
            last_number = 0;
        else if (last_number < 1000)
            last_number = last_number * 10 + (rest[at] - '0');
    }
    if (introducer + at > MostSequenceBytes) return long_sequence(input, bytes, introducer + at);
    // Esc O alone, or before a byte that ends no sequence: Alt-O.
    const Decoded alt_o = introducer == 2 ? key(typed(U'O'), 2, AltHeld) : nothing(1);
    if (at == rest.size()) {
        if (!force) return partial();
        return at == 0 ? alt_o : nothing(introducer + at);
    }
    const auto final_byte = static_cast<unsigned char>(rest[at]);
    if (final_byte < 0x40 || final_byte > 0x7E) return at == 0 ? alt_o : nothing(introducer + at);
    const char plain = static_cast<char>(final_byte);
    if (!raw_key_exactly(Introducer::ss3, std::string_view(&plain, 1), input.linux_console, &found))
        return nothing(introducer + at + 1);
    return key(found, introducer + at + 1, modifier_bits(last_number));
}

// Whether a byte after an Esc inside a string begins a sequence of its
// own: then the string ended before that Esc.
bool begins_sequence(char byte) {
    return byte == '[' || byte == 'O' || introducer_after_esc(byte) != nullptr;
}

// A control string's end from `from` on: BEL, ST (Esc \ or 9Ch), or an Esc
// before a byte that cannot go on in a string (urxvt ends its answers with
// a bare Esc); an Esc that begins a sequence cancels the string. Gives the
// body's end and the bytes taken to its end, or false while the end has not
// come.
bool string_end(std::string_view bytes, std::size_t from, bool force, std::size_t* body_end,
                std::size_t* used, bool* cancelled) {
    *cancelled = false;
    for (std::size_t at = from; at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte == 0x07 || byte == StC1) {
            *body_end = at;
            *used = at + 1;
            return true;
        }
        if (byte != 0x1B) continue;
        *body_end = at;
        if (at + 1 == bytes.size()) {
            if (!force) return false;
            *used = at + 1;  // the bare Esc ended it
        } else if (bytes[at + 1] == StAfterEsc) {
            *used = at + 2;
        } else if (begins_sequence(bytes[at + 1])) {
            *used = at;
            *cancelled = true;
        } else {
            *used = at + 1;
        }
        return true;
    }
    return false;
}

// A control string (DCS, OSC, APC, or PM and SOS, which nothing here asks
// for) after its introducer.
Decoded control_string(TerminalInput& input, std::string_view bytes, std::size_t introducer,
                       ControlString kind, bool force) {
    std::size_t body_end = 0, used = 0;
    bool cancelled = false;
    const std::size_t limit = introducer + MostStringBytes;
    const std::string_view scanned = bytes.substr(0, limit < bytes.size() ? limit : bytes.size());
    // Where an earlier read left it unended, the search for its end goes on
    // from there (less one byte, for an Esc that may begin the end).
    const std::size_t from = input.string_scanned > introducer ? input.string_scanned - 1 : introducer;
    if (!string_end(scanned, from, force && scanned.size() == bytes.size(), &body_end, &used, &cancelled)) {
        if (scanned.size() == limit) {
            input.in_long_string = true;  // its end, whenever it comes, ends the dropping
            return nothing(limit);
        }
        if (!force) {
            input.string_scanned = scanned.size();
            return partial();
        }
        return nothing(bytes.size());  // never ended: dropped, never keys
    }
    if (cancelled) return nothing(used);
    const std::string_view body = bytes.substr(introducer, body_end - introducer);
    if (kind == ControlString::dcs) return answer(InputKind::dcs, used, body);
    if (kind == ControlString::osc) return answer(InputKind::osc, used, body);
    if (kind == ControlString::apc) return answer(InputKind::apc, used, body);
    return nothing(used);
}

// A character in UTF-8, read by the one codec; a byte that starts none
// (or a character from 80h to FFh, as xterm sends 8-bit meta in UTF-8:
// Alt-1 is C2 B1) is the 8-bit meta form of an Alt key. A US PC keyboard
// types no character from 80h to FFh, so nothing it has is lost so. A
// character cut short by the end of the read waits for the rest.
Decoded utf8_character(std::string_view bytes, bool force) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t length = 0;
    const long code_point = next_code_point(bytes, length);
    if (code_point == NotUtf8) {
        const std::size_t wanted = utf8_length_of_lead(lead);
        bool cut_short = bytes.size() < wanted;
        for (std::size_t at = 1; at < bytes.size() && cut_short; ++at)
            cut_short = (static_cast<unsigned char>(bytes[at]) & 0xC0) == 0x80;
        if (cut_short && !force) return partial();
        return meta_key(lead, 1);
    }
    if (code_point <= 0xFF) return meta_key(static_cast<unsigned char>(code_point), length);
    return key(typed(static_cast<char32_t>(code_point)), length);
}

// What begins at the front of `bytes` (never empty).
Decoded decode_front(TerminalInput& input, std::string_view bytes, bool force) {
    const auto byte = static_cast<unsigned char>(bytes[0]);
    if (byte == 0x1B) {
        if (bytes.size() == 1) return force ? key(control_character_key(0x1B), 1) : partial();
        const char next = bytes[1];
        if (next == '[') return csi_sequence(input, bytes, 2, force);
        if (next == 'O') return ss3_sequence(input, bytes, 2, force);
        if (const ControlStringIntroducer* introducer = introducer_after_esc(next))
            return control_string(input, bytes, 2, introducer->kind, force);
        if (next == '\x1b') {
            // Esc before a sequence: Alt with that key (rxvt's Alt-F1 is
            // Esc Esc [ 11 ~); Esc Esc alone is Alt-Esc, which gives none.
            if (bytes.size() == 2) return force ? nothing(2) : partial();
            if (bytes[2] == '[' || bytes[2] == 'O') {
                const Decoded inner = bytes[2] == '[' ? csi_sequence(input, bytes.substr(1), 2, force)
                                                      : ss3_sequence(input, bytes.substr(1), 2, force);
                if (inner.step == Step::partial) return inner;
                if (inner.step == Step::key) return key(inner.key, inner.used + 1, AltHeld);
                // An answer after an Esc: the Esc was a key of its own.
                if (inner.step == Step::answer) return key(control_character_key(0x1B), 1);
                return nothing(inner.used + 1);
            }
            return nothing(2);
        }
        // Esc before a character: Alt with it.
        const Decoded inner = decode_front(input, bytes.substr(1), force);
        if (inner.step == Step::partial) return inner;
        if (inner.step == Step::key) return key(inner.key, inner.used + 1, AltHeld);
        if (inner.step == Step::answer) return key(control_character_key(0x1B), 1);
        return nothing(inner.used + 1);
    }
    if (byte < 0x20 || byte == 0x7F) return key(control_character_key(byte), 1);
    if (byte < 0x7F) return key(typed(byte), 1);
    // The 8-bit controls some terminals answer with.
    if (byte == 0x9B) return csi_sequence(input, bytes, 1, force);
    if (byte == 0x8F) return ss3_sequence(input, bytes, 1, force);
    if (const ControlStringIntroducer* introducer = introducer_c1(byte))
        return control_string(input, bytes, 1, introducer->kind, force);
    if (byte == StC1) return nothing(1);  // an ST with no string
    if (byte < 0xA0) return meta_key(byte, 1);
    return utf8_character(bytes, force);
}

// The rest of an over-long string, dropped up to its end.
Decoded long_string_rest(TerminalInput& input, std::string_view bytes, bool force) {
    std::size_t body_end = 0, used = 0;
    bool cancelled = false;
    if (string_end(bytes, 0, force, &body_end, &used, &cancelled)) {
        input.in_long_string = false;
        return nothing(used);
    }
    // An Esc at the very end may be the start of its end.
    if (!force && bytes.back() == '\x1b') return bytes.size() > 1 ? nothing(bytes.size() - 1) : partial();
    return nothing(bytes.size());
}

}  // namespace

TerminalInput terminal_input_for(const char* term) {
    TerminalInput input{};
    input.linux_console = term != nullptr && std::strcmp(term, "linux") == 0;
    return input;
}

void input_push(TerminalInput& input, const char* bytes, std::size_t length) {
    input.bytes.erase(0, input.start);
    input.start = 0;
    input.bytes.append(bytes, length);
}

void input_drop_unended_string(TerminalInput& input) {
    if (input.start >= input.bytes.size()) return;
    const auto first = static_cast<unsigned char>(input.bytes[input.start]);
    const bool string_start = (first == 0x1B && input.start + 1 < input.bytes.size() &&
                               introducer_after_esc(input.bytes[input.start + 1]) != nullptr) ||
                              introducer_c1(first) != nullptr;
    if (!input.in_long_string && !string_start) return;
    input.start = input.bytes.size();
    input.in_long_string = false;
    input.string_scanned = 0;
}

InputResult input_next(TerminalInput& input, bool force, InputEvent* event) {
    for (;;) {
        if (input.start >= input.bytes.size()) return InputResult::empty;
        const std::string_view front = std::string_view(input.bytes).substr(input.start);
        const Decoded decoded = input.in_long_string     ? long_string_rest(input, front, force)
                                : input.in_long_sequence ? long_sequence_rest(input, front)
                                                         : decode_front(input, front, force);
        if (decoded.step == Step::partial) return InputResult::partial;
        input.start += decoded.used;
        input.string_scanned = 0;
        if (decoded.step == Step::answer) {
            *event = decoded.answer;
            return InputResult::event;
        }
        if (decoded.step != Step::key) continue;
        const TerminalKey& found = decoded.key;
        const int code = found.is_character ? pc_character_code(found.character, found.modifiers)
                                            : pc_key_code(found.key, found.modifiers);
        if (code == NoKeystroke) continue;
        *event = {InputKind::key, code, {}, 0, 0};
        return InputResult::event;
    }
}
