// Art read by a terminal's rules against what a terminal draws: each case's
// bytes go through the ANSI interpreter and through libvterm, and every
// cell of the 80 x 25 screen must agree, glyph and colours. libvterm's
// colours become attributes as a VGA terminal shows them: ANSI colours by
// number (bold brightening 0-7, then reverse swapping), others as the
// nearest VGA colour, a bright background as bit 7.
#include <gtest/gtest.h>
#include <vterm.h>

#include <string>
#include <string_view>

#include "convert/convert.hpp"
#include "vga/cp437.hpp"
#include "vga/vga_palette.hpp"

namespace {

struct TerminalArtCase {
    const char* name;
    std::string input;
};

std::string repeated(char c, int count) { return std::string(static_cast<std::size_t>(count), c); }

const TerminalArtCase TerminalArtCases[] = {
    // SGR, each group.
    {"bright_foregrounds", "\x1b[90mA\x1b[91mB\x1b[94mC\x1b[97mD\x1b[31;1mE\x1b[22mF"},
    {"bright_backgrounds", "\x1b[100mA\x1b[101mB\x1b[104mC\x1b[107;30mD\x1b[49mE"},
    {"off_codes",
     "\x1b[1;5;7;31;44mA\x1b[22mB\x1b[25mC\x1b[27mD\x1b[39mE\x1b[49mF"
     "\x1b[3;4;9mG\x1b[23;24;29mH\x1b[0m"},
    {"reverse_with_bright_colours", "\x1b[7;93;41mA\x1b[27;1;34;102mB\x1b[0;1;7;32mC"},
    {"colours_of_256",
     "\x1b[38;5;196mA\x1b[48;5;21mB\x1b[38;5;9mC\x1b[38;5;244mD\x1b[48;5;230mE\x1b[38;5;3mF"},
    {"colours_of_24_bits",
     "\x1b[38;2;255;85;85mA\x1b[48;2;0;0;170mB\x1b[38;2;10;200;20mC\x1b[48;2;250;250;250;38;2;1;2;3mD"},
    {"group_then_more_codes", "\x1b[38;5;46;1;44mA\x1b[48;2;170;0;0;4;33mB"},
    // Bold brightens the 16 colours, not those beyond them.
    {"bold_and_colours_of_256", "\x1b[1;38;5;2mA\x1b[38;5;28mB\x1b[38;2;0;170;0mC\x1b[32mD"},
    {"colon_forms", "\x1b[38:5:208mA\x1b[38:2:200:200:10mB\x1b[48:5:2mC\x1b[48:2:0:170:170;97mD"},
    // The cursor waits at the last column: CR LF after a full line starts the next row.
    {"full_line_then_cr_lf", repeated('x', 80) + "\r\nY\r\nZ"},
    {"full_line_then_character", repeated('x', 80) + "Y"},
    {"full_line_then_cursor_back", repeated('x', 80) + "\x1b[2DY"},
    {"full_lines_in_colour", "\x1b[44m" + repeated('a', 80) + "\r\n" + repeated('b', 80) + "\r\n\x1b[0mc"},
    // Control strings skipped to their BEL or ST.
    {"osc_with_bel",
     "A\x1b]8;;https://example.org/\x07link\x1b]8;;\x07"
     "B"},
    {"osc_with_st", "A\x1b]0;a title\x1b\\B\x1b]2;another\x1b\\C"},
    {"dcs_with_st", "A\x1bPq#0;2;0;0;0#0~~\x1b\\B"},

    // Escapes a terminal takes whole; control bytes draw nothing.
    {"character_set_and_saved_cursor",
     "\x1b(BA\x1b"
     "7BC\x1b"
     "8D"},
    {"control_bytes_draw_nothing",
     "A\x07"
     "B\x01\x7f"
     "C"},
    {"column_and_row_moves", "\x1b[10GA\x1b[3dB\x1b[2EC\x1b[FD"},
    {"utf8_glyphs_in_colour", "\x1b[1;34m█▓▒░\x1b[0;33m╔═╗\r\n\x1b[45m▀▄"},
};

void PrintTo(const TerminalArtCase& c, std::ostream* out) { *out << c.name; }

// An attribute colour from libvterm's; bold brightens the eight ANSI colours.
int vga_colour_of(VTerm* vterm, VTermColor colour, bool bold) {
    if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < 16) {
        const int index = colour.indexed.idx;
        return ansi_attribute_colour(index < 8 && bold ? index + 8 : index);
    }
    vterm_screen_convert_color_to_rgb(vterm_obtain_screen(vterm), &colour);
    return nearest_vga_colour({colour.rgb.red, colour.rgb.green, colour.rgb.blue});
}

// The attribute a VGA terminal gives a cell libvterm holds.
std::uint8_t attribute_of_cell(VTerm* vterm, const VTermScreenCell& cell) {
    int fg = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) ? 7 : vga_colour_of(vterm, cell.fg, cell.attrs.bold);
    int bg = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) ? 0 : vga_colour_of(vterm, cell.bg, false);
    if (VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) && cell.attrs.bold) fg = 15;
    if (cell.attrs.reverse) std::swap(fg, bg);
    return static_cast<std::uint8_t>(fg | (bg & 7) << 4 | ((bg & 8) || cell.attrs.blink ? 0x80 : 0));
}

class TerminalArt : public testing::TestWithParam<TerminalArtCase> {};

TEST_P(TerminalArt, DrawsTheCellsATerminalDraws) {
    const TerminalArtCase& c = GetParam();
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(c.input.data()),
                                              c.input.size());
    ArtPicture picture;
    Report report;
    ASSERT_TRUE(interpret_ansi(bytes, 80, picture, report, ArtEncoding::utf8, AnsiRules::terminal))
        << report.error;
    ScreenCells screen;
    cut_screen(picture, 0, screen);

    VTerm* vterm = vterm_new(ScreenRows, ScreenColumns);
    vterm_set_utf8(vterm, 1);
    vterm_screen_reset(vterm_obtain_screen(vterm), 1);
    vterm_input_write(vterm, c.input.data(), c.input.size());
    int differing = 0;
    for (int row = 0; row < ScreenRows && differing < 5; ++row)
        for (int column = 0; column < ScreenColumns && differing < 5; ++column) {
            VTermScreenCell cell;
            vterm_screen_get_cell(vterm_obtain_screen(vterm), VTermPos{row, column}, &cell);
            const int glyph = cell.chars[0] == 0 ? ' ' : cp437_from_unicode(cell.chars[0]);
            const std::size_t at = static_cast<std::size_t>(row * ScreenColumns + column) * 2;
            const std::uint8_t attribute = attribute_of_cell(vterm, cell);
            if (screen[at] == glyph && (screen[at + 1] == attribute ||
                                        (glyph == ' ' && (screen[at + 1] & 0xF0) == (attribute & 0xF0))))
                continue;
            ++differing;
            ADD_FAILURE() << "column " << column + 1 << " row " << row + 1 << ": drawn " << int{screen[at]}
                          << " in " << std::hex << int{screen[at + 1]} << ", the terminal " << std::dec
                          << glyph << " in " << std::hex << int{attribute};
        }
    vterm_free(vterm);
}

INSTANTIATE_TEST_SUITE_P(Terminal, TerminalArt, testing::ValuesIn(TerminalArtCases),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
