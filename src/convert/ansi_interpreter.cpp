// The ANSI.SYS interpreter for .ANS art: code page 437 bytes drawn at a
// cursor, control bytes and escape sequences moving it and setting colours,
// as DOS's ANSI.SYS does on a screen that grows downwards without scrolling.
// Sequences that draw nothing (modes, music, other terminals' codes) are skipped.
// UTF-8 art is read the same way, its characters drawn as code page 437 glyphs.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "convert/convert.hpp"
#include "vga/cp437.hpp"
#include "vga/utf8.hpp"

// The longest escape sequence accepted, from ESC to its final byte.
constexpr std::size_t SequenceLimit = 64;
// How far ahead the end of an ANSI music string (0Eh) is looked for.
constexpr std::size_t MusicLimit = 1024;
constexpr int ParameterLimit = 16;
constexpr int NumberLimit = 9999;

// SGR colour number (red 1, green 2, blue 4) to attribute colour (blue 1,
// green 2, red 4).
constexpr std::uint8_t SgrToAttribute[8] = {
    0,  // black
    4,  // red
    2,  // green
    6,  // brown
    1,  // blue
    5,  // magenta
    3,  // cyan
    7,  // light grey
};

// The interpreter's state while it reads one picture.
struct AnsiState {
    int x = 0, y = 0;              // cursor, 0-based column and row
    int saved_x = 0, saved_y = 0;  // ESC[s
    std::uint8_t foreground = 7, background = 0;
    bool bold = false, blink = false, reverse = false;
    // ESC[2J blanks every row at once by starting a new clearing; a row is
    // blanked in the clearing's attribute only when something is drawn on it
    // or the picture is done, so clearing a tall picture again and again
    // costs no more than what is drawn.
    std::uint32_t clearing = 0;               // ESC[2J seen so far
    std::uint8_t clearing_attribute = 0;      // the last ESC[2J's colours
    std::vector<std::uint32_t> row_clearing;  // each row's clearing, as its cells stand
};

static std::uint8_t attribute_of(const AnsiState& s) {
    const std::uint8_t fg = s.reverse ? s.background : s.foreground;
    const std::uint8_t bg = s.reverse ? s.foreground : s.background;
    return static_cast<std::uint8_t>(fg | (s.bold ? 0x08 : 0) | (bg << 4) | (s.blink ? 0x80 : 0));
}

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

// Draws a cell at the cursor and moves it on, wrapping at the picture's width.
static bool draw_cell(ArtPicture& p, AnsiState& s, std::uint8_t character, std::size_t at_byte,
                      Report& report) {
    if (s.y >= PictureRowLimit) {
        report.error = "the picture runs on past " + std::to_string(PictureRowLimit) + " rows at byte " +
                       std::to_string(at_byte);
        return false;
    }
    grow_to(p, s, s.y);
    bring_row_up_to_date(p, s, s.y);
    put_cell(p, s.x, s.y, character, attribute_of(s));
    if (++s.x == p.width) {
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

static void set_graphics(AnsiState& s, const int* numbers, int count) {
    if (count == 0) count = 1;  // ESC[m is ESC[0m; numbers[0] is 0 then
    for (int n = 0; n < count; ++n) {
        const int v = numbers[n];
        if (v == 0) {
            s.foreground = 7;
            s.background = 0;
            s.bold = s.blink = s.reverse = false;
        } else if (v == 1) {
            s.bold = true;
        } else if (v == 5) {
            s.blink = true;
        } else if (v == 7) {
            s.reverse = true;
        } else if (v >= 30 && v <= 37) {
            s.foreground = SgrToAttribute[v - 30];
        } else if (v >= 40 && v <= 47) {
            s.background = SgrToAttribute[v - 40];
        }
        // Anything else (underline, concealed, other terminals' colours) draws nothing here.
    }
}

// Carries out a complete sequence ESC [ parameters final.
static void run_sequence(AnsiState& s, ArtPicture& p, bool is_private, const int* numbers, int count,
                         std::uint8_t final_byte) {
    const int first = count > 0 ? numbers[0] : 0;
    const int steps = std::max(first, 1);
    if (is_private) return;  // ESC[?7h and the like: modes of a terminal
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
        set_graphics(s, numbers, count);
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
        break;  // modes (h, l) and everything else draw nothing
    }
}

bool interpret_ansi(std::span<const std::uint8_t> data, int width, ArtPicture& picture, Report& report,
                    ArtEncoding encoding) {
    picture = ArtPicture{};
    picture.width = width;
    AnsiState s;
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    Utf8Misses misses;
    std::size_t i = 0;
    while (i < data.size()) {
        const std::uint8_t byte = data[i];
        if (byte == 0x1A) break;  // the end of the picture; SAUCE may follow
        if (byte == 0x1B) {
            if (i + 1 >= data.size() || data[i + 1] != '[') {
                ++i;  // a lone ESC draws nothing
                continue;
            }
            // ESC [ parameters (digits, ';', a private mark) intermediates final.
            const std::size_t start = i;
            std::size_t j = i + 2;
            bool is_private = false;
            int numbers[ParameterLimit] = {};
            int count = 0;
            bool in_number = false;
            bool broken = false;
            while (j < data.size()) {
                const std::uint8_t c = data[j];
                if (j - start >= SequenceLimit) {
                    report.error = "an escape sequence at byte " + std::to_string(start) +
                                   " runs on for more than " + std::to_string(SequenceLimit) + " bytes";
                    return false;
                }
                if (c >= '0' && c <= '9') {
                    if (!in_number) {
                        if (count < ParameterLimit) numbers[count] = 0;
                        ++count;
                        in_number = true;
                    }
                    if (count <= ParameterLimit)
                        numbers[count - 1] = std::min(NumberLimit, numbers[count - 1] * 10 + (c - '0'));
                } else if (c == ';') {
                    if (!in_number) {
                        if (count < ParameterLimit) numbers[count] = 0;
                        ++count;
                    }
                    in_number = false;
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
            // A ";" at the end gives one more (empty, 0) parameter.
            if (!in_number && j > i + 2 && data[j - 1] == ';' && count < ParameterLimit) numbers[count++] = 0;
            count = std::min(count, ParameterLimit);
            const std::uint8_t final_byte = data[j];
            i = j + 1;
            if (final_byte == 'M' && count == 0 && !is_private) {
                // ANSI music: ESC[M, the tune, 0Eh.
                const std::size_t end = std::min(data.size(), i + MusicLimit);
                for (std::size_t k = i; k < end && data[k] != 0x1B; ++k)
                    if (data[k] == 0x0E) {
                        i = k + 1;
                        break;
                    }
                continue;
            }
            run_sequence(s, picture, is_private, numbers, count, final_byte);
            continue;
        }
        ++i;
        switch (byte) {
        case '\r':
            s.x = 0;
            continue;
        case '\n':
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
    return true;
}
