// The ANSI interpreter for .ANS art: characters drawn at a cursor, control
// bytes and escape sequences moving it and setting colours, on a screen that
// grows downwards without scrolling. Two rules: DOS's ANSI.SYS (the cursor
// wraps as soon as the last column is drawn, control bytes are glyphs) and a
// terminal's (the cursor waits at the last column, control bytes draw
// nothing, control strings and other escapes are skipped). Code page 437
// art is read by the first, UTF-8 art by the second, unless asked. Colours
// are ansi_graphics.cpp's.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "convert/ansi_state.hpp"
#include "convert/convert.hpp"
#include "vga/control_strings.hpp"
#include "vga/cp437.hpp"
#include "vga/utf8.hpp"

// The longest escape sequence accepted, from ESC to its final byte: a few
// 24-bit colours with their marks fit.
constexpr std::size_t SequenceLimit = 256;
// How far ahead the end of an ANSI music string (0Eh) is looked for.
constexpr std::size_t MusicLimit = 1024;
constexpr int ParameterLimit = 32;
constexpr int NumberLimit = 9999;

// A terminal skips every control string whole (vga/control_strings.hpp);
// ANSI.SYS's reading skips only OSC (titles, hyperlinks), which no DOS
// reader drew as text by design. Each ends at BEL or ST (Esc \); any other
// Esc or an end-of-file byte ends it too, so a string left open swallows
// no more than the text up to the next sequence.
static bool skipped_by_dos(ControlString kind) { return kind == ControlString::osc; }
constexpr std::uint8_t Bel = 0x07;
constexpr std::uint8_t EndOfFile = 0x1A;

// Makes rows up to and including `row` exist, as blanks in attribute 07h.
// Blanks `cells` cells from `at` in the attribute given: the first set, then
// copies of what is set, doubling (rows are blanked often, and are wide).
static void blank_cells(std::uint8_t* at, std::size_t cells, std::uint8_t attribute) {
    if (cells == 0) return;
    at[0] = ' ';
    at[1] = attribute;
    for (std::size_t done = 1; done < cells; done *= 2)
        std::memcpy(at + 2 * done, at, 2 * std::min(done, cells - done));
}

static void grow_to(ArtPicture& p, AnsiState& s, int row) {
    if (row < p.rows) return;
    const std::size_t bytes = static_cast<std::size_t>(row + 1) * static_cast<std::size_t>(p.width) * 2;
    if (bytes > p.cells.capacity()) p.cells.reserve(std::max(bytes, p.cells.capacity() * 2));
    const std::size_t first_new = p.cells.size();
    p.cells.resize(bytes);
    blank_cells(p.cells.data() + first_new, (bytes - first_new) / 2, BlankAttribute);
    p.rows = row + 1;
    s.row_clearing.resize(static_cast<std::size_t>(p.rows), s.clearing);
}

// Blanks a row that an ESC[2J has cleared since its cells were last written.
static void bring_row_up_to_date(ArtPicture& p, AnsiState& s, int y) {
    std::uint32_t& row_clearing = s.row_clearing[static_cast<std::size_t>(y)];
    if (row_clearing == s.clearing) return;
    row_clearing = s.clearing;
    blank_cells(p.cells.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) * 2,
                static_cast<std::size_t>(p.width), s.clearing_attribute);
}

static void put_cell(ArtPicture& p, int x, int y, std::uint8_t character, std::uint8_t attribute) {
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(x)) * 2;
    p.cells[at] = character;
    p.cells[at + 1] = attribute;
}

// Draws a cell at the cursor and moves it on: ANSI.SYS wraps at once, a
// terminal when the next character comes.
static bool draw_cell(ArtPicture& p, AnsiState& s, std::uint8_t character, std::size_t at_byte,
                      Report& report) {
    if (s.wrap_pending) {
        s.wrap_pending = false;
        s.x = 0;
        ++s.y;
    }
    if (s.y >= PictureRowLimit) {
        report.error = "the picture runs on past " + std::to_string(PictureRowLimit) + " rows at byte " +
                       std::to_string(at_byte);
        return false;
    }
    grow_to(p, s, s.y);
    bring_row_up_to_date(p, s, s.y);
    put_cell(p, s.x, s.y, character, attribute_of(s));
    if (s.x + 1 < p.width) {
        ++s.x;
    } else if (s.terminal) {
        s.wrap_pending = true;
    } else {
        s.x = 0;
        ++s.y;
    }
    return true;
}

// What the characters of UTF-8 art without a glyph of their own came to.
struct Utf8Misses {
    std::size_t look_alikes = 0;  // drawn as the glyph that looks most like them
    std::size_t unknown = 0;      // drawn as '?'
    std::size_t not_utf8 = 0;     // bytes that start no UTF-8 character, drawn as '?'
};

// The glyph of the UTF-8 character at `at` (moved past it) and the cells it takes.
static std::uint8_t utf8_glyph(std::string_view text, std::size_t& at, int& cells, Utf8Misses& misses) {
    const long code = next_code_point(text, at);
    cells = 1;
    if (code == NotUtf8) {
        ++misses.not_utf8;
        return '?';
    }
    const auto code_point = static_cast<char32_t>(code);
    // Every glyph of the chart takes one cell.
    const int exact = cp437_from_unicode(code_point);
    if (exact >= 0) return static_cast<std::uint8_t>(exact);
    cells = code_point_cells(code_point);
    const int look_alike = cp437_look_alike(code_point);
    if (look_alike >= 0) {
        ++misses.look_alikes;
        return static_cast<std::uint8_t>(look_alike);
    }
    if (cells > 0) ++misses.unknown;
    return '?';
}

// "1 character", "2 characters".
static std::string counted(std::size_t count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// The one warning that counts what UTF-8 art had no glyph for.
static void report_misses(const Utf8Misses& misses, Report& report) {
    std::string text;
    const std::size_t characters = misses.look_alikes + misses.unknown;
    if (characters > 0) {
        text = counted(characters, "character") + " without a code page 437 glyph: ";
        if (misses.look_alikes > 0)
            text += std::to_string(misses.look_alikes) + " drawn as the glyph most like it";
        if (misses.look_alikes > 0 && misses.unknown > 0) text += ", ";
        if (misses.unknown > 0) text += std::to_string(misses.unknown) + " as '?'";
    }
    if (misses.not_utf8 > 0)
        text += (text.empty() ? "" : "; ") + counted(misses.not_utf8, "byte") + " not UTF-8, drawn as '?'";
    if (!text.empty()) report.warnings.push_back("the art is UTF-8: " + text);
}

// The one warning that counts what the picture's escapes asked for beyond a
// text-mode screen: colours approximated, control strings skipped.
static void report_beyond(const AnsiState& s, Report& report) {
    std::string text;
    if (s.approximated > 0)
        text = counted(s.approximated, "colour") + " beyond the VGA's 16 drawn as the nearest of them";
    if (s.skipped_strings > 0) {
        std::string kinds;
        for (std::size_t k = 0; k < std::size(ControlStringIntroducers); ++k)
            if (s.skipped_kinds & (1u << k))
                kinds += std::string(kinds.empty() ? "" : ", ") + ControlStringIntroducers[k].name;
        text += (text.empty() ? "" : "; ") + counted(s.skipped_strings, "control string") + " (" + kinds +
                ") skipped";
    }
    if (!text.empty())
        report.warnings.push_back(
            std::string(s.terminal ? "read as a terminal reads it" : "read as ANSI.SYS reads it") + ": " +
            text);
}

// Skips a control string whose introducer ends at `at`; gives where reading goes on.
static std::size_t skip_control_string(std::span<const std::uint8_t> data, std::size_t at) {
    while (at < data.size()) {
        const std::uint8_t c = data[at];
        if (c == Bel) return at + 1;
        if (c == EndOfFile) return at;
        if (c == 0x1B) return at + 1 < data.size() && data[at + 1] == StAfterEsc ? at + 2 : at;
        ++at;
    }
    return at;
}

// Carries out a complete sequence ESC [ parameters final; `numbers` are the
// parameters without their sub-parameters.
static void run_sequence(AnsiState& s, ArtPicture& p, const AnsiParameter* parameters, int parameter_count,
                         const int* numbers, int count, std::uint8_t final_byte) {
    const int first = count > 0 ? numbers[0] : 0;
    const int steps = std::max(first, 1);
    // Every move ends a terminal's wait at the last column.
    if (final_byte != 'm') s.wrap_pending = false;
    switch (final_byte) {
    case 'A':
        s.y = std::max(0, s.y - steps);
        break;
    case 'B':
        s.y = std::min(PictureRowLimit, s.y + steps);
        break;
    case 'C':
        s.x = std::min(p.width - 1, s.x + steps);
        break;
    case 'D':
        s.x = std::max(0, s.x - steps);
        break;
    case 'H':
    case 'f':
        s.y = std::min(PictureRowLimit, std::max(first, 1) - 1);
        s.x = std::min(p.width - 1, std::max(count > 1 ? numbers[1] : 0, 1) - 1);
        break;
    case 's':
        s.saved_x = s.x;
        s.saved_y = s.y;
        break;
    case 'u':
        s.x = s.saved_x;
        s.y = s.saved_y;
        break;
    case 'm':
        set_graphics(s, parameters, parameter_count);
        break;
    case 'J':
        // Only ESC[2J: the whole screen blank in the current colours, cursor home.
        if (first == 2) {
            grow_to(p, s, ScreenRows - 1);
            ++s.clearing;
            s.clearing_attribute = attribute_of(s);
            s.x = s.y = 0;
        }
        break;
    case 'K':
        // ESC[K: from the cursor to the end of the line, blank in the current colours.
        if (first == 0) {
            if (s.y >= PictureRowLimit) break;
            grow_to(p, s, s.y);
            bring_row_up_to_date(p, s, s.y);
            for (int x = s.x; x < p.width; ++x) put_cell(p, x, s.y, ' ', attribute_of(s));
        }
        break;
    default:
        if (!s.terminal) break;  // modes (h, l) and everything else draw nothing
        // A terminal's moves by column and row number, and by line.
        if (final_byte == 'G' || final_byte == '`') s.x = std::min(p.width - 1, steps - 1);
        if (final_byte == 'd') s.y = std::min(PictureRowLimit, steps - 1);
        if (final_byte == 'E') s.y = std::min(PictureRowLimit, s.y + steps);
        if (final_byte == 'F') s.y = std::max(0, s.y - steps);
        if (final_byte == 'E' || final_byte == 'F') s.x = 0;
        break;
    }
}

AnsiRules rules_for(ArtEncoding encoding, AnsiRules rules) {
    if (rules != AnsiRules::from_encoding) return rules;
    return encoding == ArtEncoding::utf8 ? AnsiRules::terminal : AnsiRules::dos;
}

bool interpret_ansi(std::span<const std::uint8_t> data, int width, ArtPicture& picture, Report& report,
                    ArtEncoding encoding, AnsiRules rules, bool* bright_backgrounds) {
    picture = ArtPicture{};
    picture.width = width;
    AnsiState s;
    s.terminal = rules_for(encoding, rules) == AnsiRules::terminal;
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    Utf8Misses misses;
    std::size_t i = 0;
    while (i < data.size()) {
        const std::uint8_t byte = data[i];
        if (byte == EndOfFile) break;  // the end of the picture; SAUCE may follow
        if (byte == 0x1B) {
            const std::uint8_t next = i + 1 < data.size() ? data[i + 1] : 0;
            const ControlStringIntroducer* string_kind =
                next != 0 ? introducer_after_esc(static_cast<char>(next)) : nullptr;
            if (string_kind != nullptr && (s.terminal || skipped_by_dos(string_kind->kind))) {
                ++s.skipped_strings;
                s.skipped_kinds |= 1u << (string_kind - ControlStringIntroducers);
                i = skip_control_string(data, i + 2);
                continue;
            }
            if (next != '[') {
                // ANSI.SYS drops a lone ESC. A terminal takes ESC, its
                // intermediates (a character set's ESC ( B) and a final byte;
                // of those only ESC 7 and ESC 8 (save, restore) move anything.
                ++i;
                if (!s.terminal) continue;
                while (i < data.size() && data[i] >= 0x20 && data[i] <= 0x2F) ++i;
                if (i < data.size() && data[i] >= 0x30 && data[i] <= 0x7E) {
                    const bool plain = data[i - 1] == 0x1B;
                    if (plain && data[i] == '7') {
                        s.saved_x = s.x;
                        s.saved_y = s.y;
                    } else if (plain && data[i] == '8') {
                        s.x = s.saved_x;
                        s.y = s.saved_y;
                        s.wrap_pending = false;
                    }
                    ++i;
                }
                continue;
            }
            // ESC [ parameters (digits, ';', ':', a private mark) intermediates final.
            const std::size_t start = i;
            std::size_t j = i + 2;
            bool is_private = false;
            AnsiParameter parameters[ParameterLimit] = {};
            int count = 0;
            bool in_number = false;
            bool broken = false;
            bool next_is_sub = false;
            // Starts the next parameter (an empty one is 0).
            const auto begin_parameter = [&] {
                if (count < ParameterLimit) parameters[count] = {0, next_is_sub};
                ++count;
            };
            while (j < data.size()) {
                const std::uint8_t c = data[j];
                if (j - start >= SequenceLimit) {
                    report.error = "an escape sequence at byte " + std::to_string(start) +
                                   " runs on for more than " + std::to_string(SequenceLimit) + " bytes";
                    return false;
                }
                if (c >= '0' && c <= '9') {
                    if (!in_number) {
                        begin_parameter();
                        in_number = true;
                    }
                    if (count <= ParameterLimit) {
                        int& value = parameters[count - 1].value;
                        value = std::min(NumberLimit, value * 10 + (c - '0'));
                    }
                } else if (c == ';' || c == ':') {
                    if (!in_number) begin_parameter();
                    in_number = false;
                    next_is_sub = c == ':';
                } else if (c >= 0x3C && c <= 0x3F) {
                    is_private = true;
                } else if (c >= 0x20 && c <= 0x2F) {
                    // an intermediate byte: the sequence is some other terminal's
                    is_private = true;
                } else if (c >= 0x40 && c <= 0x7E) {
                    break;
                } else {
                    broken = true;  // not part of a sequence: the sequence is dropped
                    break;
                }
                ++j;
            }
            if (j >= data.size()) break;  // the file ends inside a sequence
            if (broken) {
                i = j;
                continue;
            }
            // A ";" or ":" at the end gives one more (empty, 0) parameter.
            if (!in_number && j > i + 2 && (data[j - 1] == ';' || data[j - 1] == ':')) begin_parameter();
            count = std::min(count, ParameterLimit);
            const std::uint8_t final_byte = data[j];
            i = j + 1;
            if (final_byte == 'M' && count == 0 && !is_private && !s.terminal) {
                // ANSI music: ESC[M, the tune, 0Eh.
                const std::size_t end = std::min(data.size(), i + MusicLimit);
                for (std::size_t k = i; k < end && data[k] != 0x1B; ++k)
                    if (data[k] == 0x0E) {
                        i = k + 1;
                        break;
                    }
                continue;
            }
            if (is_private) continue;  // ESC[?7h and the like: modes of a terminal
            int numbers[ParameterLimit] = {};
            int number_count = 0;
            for (int n = 0; n < count; ++n)
                if (!parameters[n].sub) numbers[number_count++] = parameters[n].value;
            run_sequence(s, picture, parameters, count, numbers, number_count, final_byte);
            continue;
        }
        ++i;
        if (byte == '\r' || byte == '\n' || byte == '\t' || byte == '\b') s.wrap_pending = false;
        switch (byte) {
        case '\r':
            s.x = 0;
            continue;
        case '\n':
            // A new line, as a terminal's line discipline makes of it (CR LF).
            s.x = 0;
            s.y = std::min(PictureRowLimit, s.y + 1);
            continue;
        case '\t':
            s.x = std::min(picture.width - 1, (s.x / 8 + 1) * 8);
            continue;
        case '\b':
            s.x = std::max(0, s.x - 1);
            continue;
        default:
            break;
        }
        // A terminal draws nothing for the other control bytes (FF and VT are new lines there).
        if (s.terminal && (byte < 0x20 || byte == 0x7F)) {
            if (byte == 0x0B || byte == 0x0C) {
                s.wrap_pending = false;
                s.x = 0;
                s.y = std::min(PictureRowLimit, s.y + 1);
            }
            continue;
        }
        const std::size_t at = i - 1;
        if (encoding != ArtEncoding::utf8 || byte < 0x80) {
            if (!draw_cell(picture, s, byte, at, report)) return false;
            continue;
        }
        // A UTF-8 character: its glyph, a blank after it where it is wide, nothing where it has no width.
        i = at;
        int cells = 1;
        const std::uint8_t glyph = utf8_glyph(text, i, cells, misses);
        for (int cell = 0; cell < cells; ++cell)
            if (!draw_cell(picture, s, cell == 0 ? glyph : ' ', at, report)) return false;
    }
    for (int y = 0; y < picture.rows; ++y) bring_row_up_to_date(picture, s, y);
    report_misses(misses, report);
    report_beyond(s, report);
    if (bright_backgrounds != nullptr) *bright_backgrounds = s.bright_background_drawn;
    return true;
}
