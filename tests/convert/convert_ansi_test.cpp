// The ANSI interpreter on small pictures, one behaviour each: colours,
// cursor moves, erases, control bytes, wrap, the end byte and sequences
// that draw nothing; then its limits.
#include <gtest/gtest.h>

#include <ostream>

#include "convert_test_support.hpp"

namespace {

// A cell the picture must hold once its input has been read. Columns and rows count from 1, as
// cursor position sequences do, so the pair after ESC[3;5H is column 5, row 3: column first here,
// row first in the sequence.
struct ExpectedCell {
    int column, row;
    // The attribute is the VGA text byte: foreground in the low four bits, background in bits 4 to
    // 6, blink in bit 7. SGR numbers colours in another order, so 31;44 (red on blue) gives 0x14,
    // and 1;5;33;44 gives 0x9E: 0x0E for bright brown, 0x10 for blue, 0x80 for blink.
    std::uint8_t character, attribute;
};

// One row of the table below. Rows fill the members by position, so their order is fixed: the two
// that most rows leave out come last, and a row that sets the rules has to write its encoding as
// well.
struct AnsiCase {
    const char* name;
    // A view made from a plain literal ends at the first zero byte, so an input that holds one
    // must be given with its length, as other_controls_are_glyphs does with 4.
    std::string_view input;
    // Cells left out of this list are not checked. Where a case is about erasing or wrapping, the
    // blanks that must be there have to be listed too.
    std::vector<ExpectedCell> cells;
    ArtEncoding encoding = ArtEncoding::cp437;
    // Left at from_encoding, code page 437 art is read by ANSI.SYS's rules and UTF-8 art by a
    // terminal's. The two differ at the right edge: 80 characters, a line end and Y put Y on row 3
    // for ANSI.SYS, which has wrapped already, but on row 2 for a terminal, which holds the wrap
    // back until another character comes.
    AnsiRules rules = AnsiRules::from_encoding;
};

// Names become test names, so they must be unique and hold letters, digits and underscores alone.
// Some literals are split after a hex escape because the escape takes in every hex digit that
// follows: "\x1aB" in one piece would be a single number, not the end byte and a B.
const AnsiCase AnsiCases[] = {
    {"plain_text", "AB", {{1, 1, 'A', 0x07}, {2, 1, 'B', 0x07}, {3, 1, ' ', 0x07}}},
    {"colours_map_sgr_to_attribute", "\x1b[31;44mR", {{1, 1, 'R', 0x14}}},
    {"bold_is_bright_foreground", "\x1b[1;32mG", {{1, 1, 'G', 0x0A}}},
    {"repeated_bold_stays_bright", "\x1b[1;31mR\x1b[1mS", {{1, 1, 'R', 0x0C}, {2, 1, 'S', 0x0C}}},
    {"blink_is_bit_7", "\x1b[5;41mB", {{1, 1, 'B', 0xC7}}},
    {"reverse_swaps_colours", "\x1b[7mR", {{1, 1, 'R', 0x70}}},
    {"reverse_swaps_two_colours", "\x1b[31;44;7mAB", {{1, 1, 'A', 0x41}, {2, 1, 'B', 0x41}}},
    {"reset_and_empty_sgr",
     "\x1b[1;5;33;44mA\x1b[0;37mB\x1b[mC",
     {{1, 1, 'A', 0x9E}, {2, 1, 'B', 0x07}, {3, 1, 'C', 0x07}}},
    {"sgr_without_a_number_resets", "\x1b[1;5;31;44mA\x1b[mB", {{1, 1, 'A', 0x9C}, {2, 1, 'B', 0x07}}},
    {"unknown_sgr_ignored", "\x1b[4;39;49;92;31mX", {{1, 1, 'X', 0x04}}},
    {"cursor_position",
     "\x1b[3;5HA\x1b[2;2fB\x1b[HC",
     {{5, 3, 'A', 0x07}, {2, 2, 'B', 0x07}, {1, 1, 'C', 0x07}}},
    {"cursor_moves",
     "\x1b[2BA\x1b[AB\x1b[5CC\x1b[3DD",
     {{1, 3, 'A', 0x07}, {2, 2, 'B', 0x07}, {8, 2, 'C', 0x07}, {6, 2, 'D', 0x07}}},
    {"moves_stop_at_the_edges",
     "\x1b[9AA\x1b[99CB\x1b[99DC",
     {{1, 1, 'A', 0x07}, {80, 1, 'B', 0x07}, {1, 2, 'C', 0x07}}},
    {"forward_past_the_edge_then_characters",
     "\x1b[2;70HA\x1b[20CXY",
     {{70, 2, 'A', 0x07}, {80, 2, 'X', 0x07}, {1, 3, 'Y', 0x07}, {1, 2, ' ', 0x07}}},
    {"save_and_restore", "xyz\x1b[sab\x1b[uC", {{4, 1, 'C', 0x07}, {5, 1, 'b', 0x07}}},
    {"erase_line_in_current_colours",
     "ABC\x1b[2D\x1b[44m\x1b[K",
     {{1, 1, 'A', 0x07}, {2, 1, ' ', 0x17}, {80, 1, ' ', 0x17}}},
    {"erase_line_from_mid_line_keeps_what_is_left_of_it",
     "ABCDE\x1b[3D\x1b[KX",
     {{1, 1, 'A', 0x07}, {2, 1, 'B', 0x07}, {3, 1, 'X', 0x07}, {4, 1, ' ', 0x07}, {5, 1, ' ', 0x07}}},
    {"erase_screen_homes_and_fills",
     "xyz\x1b[44m\x1b[2JA",
     {{1, 1, 'A', 0x17}, {2, 1, ' ', 0x17}, {80, 25, ' ', 0x17}}},
    {"erase_screen_from_a_lower_row_then_a_character",
     "\r\nAB\x1b[2JC",
     {{1, 1, 'C', 0x07}, {2, 1, ' ', 0x07}, {1, 2, ' ', 0x07}, {3, 2, ' ', 0x07}}},
    {"erase_screen_again_blanks_every_row_in_the_last_colours",
     "\x1b[20BX\x1b[44m\x1b[2J\x1b[5BY\x1b[42m\x1b[2J\x1b[0mZ\x1b[2B\x1b[K",
     {{1, 1, 'Z', 0x07},
      {2, 1, ' ', 0x27},
      {1, 6, ' ', 0x27},
      {1, 3, ' ', 0x27},
      {2, 3, ' ', 0x07},
      {1, 21, ' ', 0x27},
      {80, 21, ' ', 0x27}}},
    {"erase_below_is_not_ansi_sys", "xyz\x1b[JA", {{1, 1, 'x', 0x07}, {4, 1, 'A', 0x07}}},
    {"tab_to_next_stop", "AB\tC\tD", {{9, 1, 'C', 0x07}, {17, 1, 'D', 0x07}}},
    {"backspace_moves_back", "AB\bC", {{1, 1, 'A', 0x07}, {2, 1, 'C', 0x07}}},
    {"carriage_return_and_line_feed",
     "AB\rC\nD\r\nE",
     {{1, 1, 'C', 0x07}, {2, 1, 'B', 0x07}, {1, 2, 'D', 0x07}, {1, 3, 'E', 0x07}}},
    {"wrap_after_column_80",
     std::string_view(
         "0123456789012345678901234567890123456789012345678901234567890123456789012345678Xy\r\nZ"),
     {{80, 1, 'X', 0x07}, {1, 2, 'y', 0x07}, {1, 3, 'Z', 0x07}}},
    {"end_of_file_byte_ends_picture",
     "A\x1a"
     "B",
     {{1, 1, 'A', 0x07}, {2, 1, ' ', 0x07}}},
    {"other_controls_are_glyphs",
     std::string_view("\x01\x07\x00\x1f", 4),
     {{1, 1, 0x01, 0x07}, {2, 1, 0x07, 0x07}, {3, 1, 0x00, 0x07}, {4, 1, 0x1F, 0x07}}},
    {"modes_skipped",
     "\x1b[?7hA\x1b[=7h\x1b[7lB\x1b[1;24rC",
     {{1, 1, 'A', 0x07}, {2, 1, 'B', 0x07}, {3, 1, 'C', 0x07}}},
    {"music_skipped",
     "A\x1b[MFT120O3C\x0e"
     "B",
     {{1, 1, 'A', 0x07}, {2, 1, 'B', 0x07}}},
    {"lone_escape_skipped",
     "A\x1b"
     "B",
     {{1, 1, 'A', 0x07}, {2, 1, 'B', 0x07}}},
    {"broken_sequence_dropped", "\x1b[3\xdbX", {{1, 1, 0xDB, 0x07}, {2, 1, 'X', 0x07}}},
    {"code_page_437_bytes_as_they_are",
     "\xdb\xb0\xc9",
     {{1, 1, 0xDB, 0x07}, {2, 1, 0xB0, 0x07}, {3, 1, 0xC9, 0x07}}},
    {"utf8_read_as_code_page_437_bytes", "█", {{1, 1, 0xE2, 0x07}, {2, 1, 0x96, 0x07}, {3, 1, 0x88, 0x07}}},
    // UTF-8 art: each character one cell, escape sequences as in code page 437 art.
    {"utf8_blocks_are_their_glyphs",
     "█▓▒░▀▄",
     {{1, 1, 0xDB, 0x07},
      {2, 1, 0xB2, 0x07},
      {3, 1, 0xB1, 0x07},
      {4, 1, 0xB0, 0x07},
      {6, 1, 0xDC, 0x07},
      {7, 1, ' ', 0x07}},
     ArtEncoding::utf8},
    {"utf8_with_colours_and_moves",
     "\x1b[1;31m╔\x1b[2C═\r\n\x1b[44mé",
     {{1, 1, 0xC9, 0x0C}, {4, 1, 0xCD, 0x0C}, {1, 2, 0x82, 0x1C}},
     ArtEncoding::utf8},
    // Glyphs whose bytes are control bytes are drawn, never obeyed.
    {"utf8_glyphs_of_control_bytes_are_drawn",
     "←→◘○◙♪",
     {{1, 1, 0x1B, 0x07},
      {2, 1, 0x1A, 0x07},
      {3, 1, 0x08, 0x07},
      {4, 1, 0x09, 0x07},
      {5, 1, 0x0A, 0x07},
      {6, 1, 0x0D, 0x07}},
     ArtEncoding::utf8},
    {"utf8_look_alikes",
     "━┃╭▁●",
     {{1, 1, 0xC4, 0x07}, {2, 1, 0xB3, 0x07}, {3, 1, 0xDA, 0x07}, {4, 1, '_', 0x07}, {5, 1, 0x07, 0x07}},
     ArtEncoding::utf8},
    {"utf8_without_a_glyph_is_a_question_mark",
     "A€B",
     {{1, 1, 'A', 0x07}, {2, 1, '?', 0x07}, {3, 1, 'B', 0x07}},
     ArtEncoding::utf8},
    // As a terminal lays them out: wide characters take two cells, marks and selectors none.
    {"utf8_wide_characters_take_two_cells",
     "中X😀Y",
     {{1, 1, '?', 0x07}, {2, 1, ' ', 0x07}, {3, 1, 'X', 0x07}, {4, 1, '?', 0x07}, {6, 1, 'Y', 0x07}},
     ArtEncoding::utf8},
    {"utf8_marks_take_no_cell",
     "\uFEFFe\u0301X\u2764\uFE0FZ",
     {{1, 1, 'e', 0x07}, {2, 1, 'X', 0x07}, {3, 1, 0x03, 0x07}, {4, 1, 'Z', 0x07}},
     ArtEncoding::utf8},
    // Code page 437 art by ANSI.SYS's rules, but a 38 or 48 group taken whole
    // (a background from the eight dark colours) and an OSC string skipped.
    {"dos_colour_groups_taken_whole",
     "\x1b[38;2;170;0;0;1mA\x1b[48;5;196mB\x1b[38:5:12mC\x1b[0;48;2;255;85;255;5mD",
     {{1, 1, 'A', 0x0C}, {2, 1, 'B', 0x4C}, {3, 1, 'C', 0x49}, {4, 1, 'D', 0xD7}}},
    {"dos_osc_skipped",
     "A\x1b]0;title\x07"
     "B\x1b]8;;x\x1b\\C",
     {{1, 1, 'A', 0x07}, {2, 1, 'B', 0x07}, {3, 1, 'C', 0x07}}},
    {"dos_other_strings_are_text",
     "A\x1b_x\x1b\\B",
     {{1, 1, 'A', 0x07}, {2, 1, '_', 0x07}, {3, 1, 'x', 0x07}, {4, 1, '\\', 0x07}, {5, 1, 'B', 0x07}}},
    {"dos_full_line_wraps_at_once",
     std::string_view(
         "01234567890123456789012345678901234567890123456789012345678901234567890123456789\r\nY"),
     {{1, 2, ' ', 0x07}, {1, 3, 'Y', 0x07}}},
    // The rules asked for, whatever the encoding.
    {"terminal_rules_on_code_page_437",
     std::string_view("\x1b[91m\xdb"
                      "0123456789012345678901234567890123456789012345678901234567890123456789012345678\r\nY"),
     {{1, 1, 0xDB, 0x0C}, {1, 2, 'Y', 0x0C}},
     ArtEncoding::cp437,
     AnsiRules::terminal},
    {"dos_rules_on_utf8",
     "\x1b[91m█\x01",
     {{1, 1, 0xDB, 0x07}, {2, 1, 0x01, 0x07}},
     ArtEncoding::utf8,
     AnsiRules::dos},
    // What libvterm, which the terminal comparison uses, does not read.
    {"terminal_skips_apc_pm_sos",
     "A\x1b_Ga=T;AAAA\x1b\\B\x1b^private\x1b\\C\x1bXstring\x07"
     "D",
     {{1, 1, 'A', 0x07}, {2, 1, 'B', 0x07}, {3, 1, 'C', 0x07}, {4, 1, 'D', 0x07}},
     ArtEncoding::utf8},
    {"terminal_colon_form_with_colour_space",
     "\x1b[38:2::10:20:200mA\x1b[48:2:0:170:0:0mB",
     {{1, 1, 'A', 0x01}, {2, 1, 'B', 0x41}},
     ArtEncoding::utf8},
    {"string_left_open_ends_at_the_next_escape",
     "A\x1b]0;no end B\x1b[31mC",
     {{1, 1, 'A', 0x07}, {2, 1, 'C', 0x04}},
     ArtEncoding::utf8},
    {"utf8_bytes_that_are_not_utf8",
     "A\xdb\xe2\x96"
     "B",
     {{1, 1, 'A', 0x07}, {2, 1, '?', 0x07}, {3, 1, '?', 0x07}, {4, 1, '?', 0x07}, {5, 1, 'B', 0x07}},
     ArtEncoding::utf8},
    // A continuation byte with no lead byte: one '?', taking nothing after it
    // (not code page 437's Ç, nor the start of a character).
    {"utf8_lone_80h",
     "A\x80"
     "B\x80",
     {{1, 1, 'A', 0x07}, {2, 1, '?', 0x07}, {3, 1, 'B', 0x07}, {4, 1, '?', 0x07}, {5, 1, ' ', 0x07}},
     ArtEncoding::utf8},
};

// A case printed by its name: its bytes hold padding no one set.
void PrintTo(const AnsiCase& c, std::ostream* out) { *out << c.name; }

// Holds no state of its own; it is here to hand a table row to the test below.
class AnsiFixture : public testing::TestWithParam<AnsiCase> {};

// Runs once for each row of the table, with a new picture and report, so no case can lean on what
// another drew.
TEST_P(AnsiFixture, DrawsTheExpectedCells) {
    const AnsiCase& c = GetParam();
    ArtPicture picture;
    Report report;
    // Stops the case here on failure, as the cells of a refused picture prove nothing. The width
    // of 80 has to agree with the 80 in the offset below.
    ASSERT_TRUE(interpret_ansi(bytes_of(c.input), 80, picture, report, c.encoding, c.rules)) << report.error;
    ScreenCells screen;
    // The screen is taken from the top of the picture, so a case's row 1 is the first row here.
    // The cases stay within the 25 rows of a screen.
    cut_screen(picture, 0, screen);
    for (const ExpectedCell& e : c.cells) {
        // Two bytes a cell, rows of 80, from one-based places: column 2 of row 1 is at (0 * 80 +
        // 1) * 2 = 2, and column 80 of row 25 at (24 * 80 + 79) * 2 = 3998, its attribute being
        // the last byte of the 4000.
        const std::size_t at = static_cast<std::size_t>((e.row - 1) * 80 + e.column - 1) * 2;
        // EXPECT rather than ASSERT, so one run shows all the cells that differ, not just the
        // first.
        EXPECT_EQ(screen[at], e.character) << "column " << e.column << " row " << e.row;
        EXPECT_EQ(screen[at + 1], e.attribute) << "column " << e.column << " row " << e.row;
    }
}

// The last argument names each test after its row, where the default would be a bare index; a
// failure or a filter can then be read without counting rows.
INSTANTIATE_TEST_SUITE_P(Ansi, AnsiFixture, testing::ValuesIn(AnsiCases),
                         [](const auto& row) { return std::string(row.param.name); });

// The whole text of the warning is compared, so a change to its wording, its order or its plurals
// has to be made here too.
TEST(AnsiInterpreter, CountsWhatUtf8HasNoGlyphForInOneWarning) {
    // Characters and bad bytes are counted apart. In look_alikes_and_unknown, two heavy lines and
    // a rounded corner have a near glyph and the euro sign has none: 3 + 1 = 4. In not_utf8_too
    // the corner is the 1 character, while 0xFF and 0xFE are 2 bytes outside that count.
    const struct {
        const char* name;
        std::string_view input;
        const char* warning;  // "" for none
    } cases[] = {
        {"all_have_glyphs", "╔═╗ █▄▀ ü", ""},
        {"look_alikes_and_unknown", "━━╭€",
         "the art is UTF-8: 4 characters without a code page 437 glyph: "
         "3 drawn as the glyph most like it, 1 as '?'"},
        {"one_unknown", "€", "the art is UTF-8: 1 character without a code page 437 glyph: 1 as '?'"},
        {"not_utf8_too", "╭\xff\xfe",
         "the art is UTF-8: 1 character without a code page 437 glyph: "
         "1 drawn as the glyph most like it; 2 bytes not UTF-8, drawn as '?'"},
        // A mark with no width draws nothing and so is not missed.
        {"marks_are_not_counted", "e\u0301", ""},
    };
    // A new report for each case, or warnings from an earlier one would be counted again.
    for (const auto& c : cases) {
        ArtPicture picture;
        Report report;
        ASSERT_TRUE(interpret_ansi(bytes_of(c.input), 80, picture, report, ArtEncoding::utf8)) << c.name;
        if (std::string_view(c.warning).empty()) {
            // The message is built only when the check fails, and then there is at least one
            // warning, so front() has something to return.
            EXPECT_TRUE(report.warnings.empty()) << c.name << ": " << report.warnings.front();
        } else {
            // Has to be ASSERT: with no warning at all, the next line would read past the end of
            // the vector.
            ASSERT_EQ(report.warnings.size(), 1u) << c.name;
            EXPECT_EQ(report.warnings[0], c.warning) << c.name;
        }
    }
}

// Colours are counted when they had to be replaced, strings when they were skipped, and both go
// into one sentence that opens with the rules in force.
TEST(AnsiInterpreter, CountsWhatAnEscapeAskedBeyondTheScreenInOneWarning) {
    // In the terminal case 170,0,0 is the VGA's own red and costs nothing, so 196 and 1,2,3 make
    // the 2 colours. Number 9 is exact as a foreground in the first case, yet counts in the dos
    // case: there it is a background, which ANSI.SYS's rules take from the eight dark colours.
    const struct {
        const char* name;
        std::string_view input;
        // Given outright in each row, since the encoding is UTF-8 throughout and would otherwise
        // choose the terminal's rules for the dos case as well.
        AnsiRules rules;
        const char* warning;  // "" for none
    } cases[] = {
        {"exact_colours", "\x1b[38;5;9;48;2;0;0;170;38;5;16mA", AnsiRules::terminal, ""},
        {"terminal", "\x1b[38;5;196mA\x1b[38;2;170;0;0mB\x1b[48;2;1;2;3mC\x1b]0;t\x07\x1bPx\x1b\\",
         AnsiRules::terminal,
         "read as a terminal reads it: 2 colours beyond the VGA's 16 drawn as the nearest of them; "
         "2 control strings (OSC, DCS) skipped"},
        {"dos", "\x1b]8;;u\x07\x1b[48;5;9mA", AnsiRules::dos,
         "read as ANSI.SYS reads it: 1 colour beyond the VGA's 16 drawn as the nearest of them; "
         "1 control string (OSC) skipped"},
    };
    for (const auto& c : cases) {
        ArtPicture picture;
        Report report;
        ASSERT_TRUE(interpret_ansi(bytes_of(c.input), 80, picture, report, ArtEncoding::utf8, c.rules))
            << c.name;
        if (std::string_view(c.warning).empty()) {
            EXPECT_TRUE(report.warnings.empty()) << c.name << ": " << report.warnings.front();
        } else {
            ASSERT_EQ(report.warnings.size(), 1u) << c.name;
            EXPECT_EQ(report.warnings[0], c.warning) << c.name;
        }
    }
}

// A bright background (100-107, or a 48 group) wants bright backgrounds, as iCE art does.
TEST(AnsiInterpreter, TellsABrightBackgroundDrawn) {
    // What counts is a cell drawn, not a colour set: a space on bright yellow is enough, but 104
    // followed by a reset before the A is not. Blink on blue sets bit 7 too and still must not be
    // told as bright, and under the dos rules the same yellow becomes a dark background.
    const struct {
        std::string_view input;
        AnsiRules rules;
        bool bright;
    } cases[] = {
        {"\x1b[104mA", AnsiRules::terminal, true},
        {"\x1b[48;2;255;255;85m ", AnsiRules::terminal, true},
        {"\x1b[104m\x1b[0mA", AnsiRules::terminal, false},
        {"\x1b[5;44mA", AnsiRules::terminal, false},
        {"\x1b[48;2;255;255;85mA", AnsiRules::dos, false},
    };
    for (const auto& c : cases) {
        ArtPicture picture;
        Report report;
        // Starts as the opposite of what is expected, so a call that never writes it fails the
        // case, whichever answer is right.
        bool bright = !c.bright;
        ASSERT_TRUE(
            interpret_ansi(bytes_of(c.input), 80, picture, report, ArtEncoding::utf8, c.rules, &bright));
        EXPECT_EQ(bright, c.bright) << c.input;
    }
}

// Nearest as the eye weighs it (redmean): the VGA colours themselves, colours near
// one, a grey between two, and the eight dark colours alone; xterm's table.
TEST(AnsiInterpreter, NearestVgaColour) {
    // The count limits the choice to the first 16 or first 8 VGA colours. Grey 0x80 is 42 from
    // 0xAA and 43 from 0x55 in each channel, so 7 wins over 8. Light red FF5555 would be itself
    // among 16; among 8 it goes to brown AA5500, which matches its green, rather than to red
    // AA0000, which does not.
    const struct {
        Rgb colour;
        int colours;
        int nearest;
    } cases[] = {
        {{0xAA, 0x55, 0x00}, 16, 6}, {{0x55, 0x55, 0x55}, 16, 8},  {{0xFF, 0xFF, 0xFF}, 16, 15},
        {{0x10, 0x10, 0xB0}, 16, 1}, {{0xF0, 0xF0, 0x60}, 16, 14}, {{0x80, 0x80, 0x80}, 16, 7},
        {{0xFF, 0x55, 0x55}, 8, 6},  {{0x55, 0xFF, 0x55}, 8, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nearest_vga_colour(c.colour, c.colours), c.nearest)
            << int{c.colour.red} << "," << int{c.colour.green} << "," << int{c.colour.blue};
    // The ends of xterm's ranges: 16 opens the 6 by 6 by 6 cube at black, 196 is 16 + 5 * 36, full
    // red, and the greys run from 8 at 232 in steps of 10 to 8 + 23 * 10 = 238 at 255.
    EXPECT_EQ(xterm_colour(16).red, 0);
    EXPECT_EQ(xterm_colour(196).red, 0xFF);
    EXPECT_EQ(xterm_colour(232).green, 8);
    EXPECT_EQ(xterm_colour(255).blue, 238);
}

// The picture's rows are as long as the width passed in, not always 80. At width 3, ABC fills the
// first row and D opens the second, at byte (1 * 3 + 0) * 2 = 6.
TEST(AnsiInterpreter, WrapsAtTheSauceWidth) {
    ArtPicture picture;
    Report report;
    ASSERT_TRUE(interpret_ansi(bytes_of("ABCDE"), 3, picture, report));
    EXPECT_EQ(picture.rows, 2);
    EXPECT_EQ(picture.cells[6], 'D');
}

// A sequence's length is bounded, and passing the bound refuses the whole art instead of dropping
// the sequence, as happens to a merely broken one.
TEST(AnsiInterpreter, RefusesASequenceThatRunsOn) {
    std::string input = "AB\x1b[";
    input += std::string(100000, '1');
    // The sequence is properly ended, so its length is the one thing left to refuse it for.
    input += "m";
    ArtPicture picture;
    Report report;
    EXPECT_FALSE(interpret_ansi(bytes_of(input), 80, picture, report));
    // The place told is where the sequence starts, counted from 0: A and B are bytes 0 and 1, the
    // escape byte 2.
    EXPECT_NE(report.error.find("at byte 2"), std::string::npos) << report.error;
}

// Too many rows is an error, not a picture cut short. The text looked for spells the limit out, so
// changing PictureRowLimit means changing it here too.
TEST(AnsiInterpreter, RefusesAPicturePastTheRowLimit) {
    std::string input;
    // Each x is drawn before its line end, so the rows past the limit hold characters and are not
    // just cursor moves.
    for (int n = 0; n < PictureRowLimit + 5; ++n) input += "x\r\n";
    ArtPicture picture;
    Report report;
    EXPECT_FALSE(interpret_ansi(bytes_of(input), 80, picture, report));
    EXPECT_NE(report.error.find("10000 rows"), std::string::npos) << report.error;
}

// The first two numbers do not fit in 32 bits and the third asks for far more rows than the limit,
// yet the art is accepted: a move alone, with nothing drawn there, is held in range and is no
// error.
TEST(AnsiInterpreter, HugeNumbersAndCursorMovesStayInside) {
    ArtPicture picture;
    Report report;
    ASSERT_TRUE(interpret_ansi(bytes_of("\x1b[99999999999;99999999999H\x1b[99999999B\x1b[1;1HA"), 80, picture,
                               report));
    // The A after ESC[1;1H lands in the first cell, so the huge moves left the cursor able to come
    // home.
    EXPECT_EQ(picture.cells[0], 'A');
}

}  // namespace
