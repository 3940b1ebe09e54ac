// The renderer's bytes replayed through a terminal emulator (libvterm): after
// each frame of a sequence the emulator's screen must show the new frame, in
// each colour mode, centred or not, with blinking and bright backgrounds.
#include <gtest/gtest.h>
#include <vterm.h>

#include <cctype>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "devices/scripted/script.hpp"
#include "files/files.hpp"
#include "pc/console.hpp"
#include "pc/device.hpp"
#include "pc/screen.hpp"
#include "settings/host_options.hpp"
#include "test_support.hpp"
#include "transitions/transitions.hpp"
#include "vga/cp437.hpp"
#include "vt/colours.hpp"
#include "vt/narrow_glyphs.hpp"
#include "vt/renderer.hpp"
#include "vt/repeat_decision.hpp"
#include "vt/terminfo.hpp"

namespace {

// An emulated terminal that the renderer writes to, frame after frame.
struct EmulatedTerminal {
    VTerm* vterm;
    VTermScreen* screen;
    RenderTarget target;
    TerminalPen pen;
    bool has_last;
    ScreenFrame last;
    std::string last_bytes;
    // Inserting lines puts the cursor in the first column, as xterm and the
    // DEC terminals do (libvterm leaves it where it was).
    bool homes_column_on_insert_line;
};

EmulatedTerminal* open_terminal(ColourMode colours, int columns, int rows, Repeat repeat = Repeat::none,
                                bool homes_column_on_insert_line = false,
                                const NarrowGlyphs* narrow = nullptr) {
    auto* terminal = new EmulatedTerminal{};
    terminal->homes_column_on_insert_line = homes_column_on_insert_line;
    terminal->vterm = vterm_new(rows, columns);
    vterm_set_utf8(terminal->vterm, narrow == nullptr ? 1 : 0);
    terminal->screen = vterm_obtain_screen(terminal->vterm);
    vterm_screen_reset(terminal->screen, 1);
    terminal->target = {
        colours, (columns - ScreenColumns) / 2, (rows - ScreenRows) / 2, columns, rows, repeat, narrow};
    terminal->pen = UnknownPen;
    return terminal;
}

void close_terminal(EmulatedTerminal* terminal) {
    vterm_free(terminal->vterm);
    delete terminal;
}

// Hands the bytes to the emulator; on a terminal that homes the column on
// IL (CSI n L), a carriage return follows each IL.
void feed(EmulatedTerminal& terminal, const std::string& bytes) {
    std::size_t from = 0;
    for (std::size_t at = 0; terminal.homes_column_on_insert_line && at + 1 < bytes.size(); ++at) {
        if (bytes[at] != '\x1b' || bytes[at + 1] != '[') continue;
        std::size_t end = at + 2;
        while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';')) ++end;
        if (end == bytes.size() || bytes[end] != 'L') continue;
        vterm_input_write(terminal.vterm, bytes.data() + from, end + 1 - from);
        vterm_input_write(terminal.vterm, "\r", 1);
        from = end + 1;
    }
    vterm_input_write(terminal.vterm, bytes.data() + from, bytes.size() - from);
}

void show(EmulatedTerminal& terminal, const ScreenFrame& frame, bool full_repaint = false) {
    terminal.last_bytes.clear();
    render_frame(terminal.has_last && !full_repaint ? &terminal.last : nullptr, frame, terminal.target,
                 terminal.pen, terminal.last_bytes);
    feed(terminal, terminal.last_bytes);
    terminal.last = frame;
    terminal.has_last = true;
}

// Changes some cells of the frame: a run, a few scattered ones, the last column.
ScreenFrame changed_frame(ScreenFrame frame, unsigned seed) {
    std::mt19937 random(seed);
    const int run_start = static_cast<int>(random() % 1900);
    for (int cell = run_start; cell < run_start + 37; ++cell)
        frame.cells[cell * 2] = static_cast<std::uint8_t>('A' + cell % 26);
    for (int i = 0; i < 40; ++i) {
        const int cell = static_cast<int>(random() % 2000);
        frame.cells[cell * 2] = static_cast<std::uint8_t>(random());
        frame.cells[cell * 2 + 1] = static_cast<std::uint8_t>(random());
    }
    for (int row = 0; row < ScreenRows; row += 3) frame.cells[(row * 80 + 79) * 2] = 'Z';
    return frame;
}

struct ExpectedLook {
    char32_t glyph;
    int foreground, background;
    bool blank;
};

// What DEC special graphics draws for a byte in the line-drawing set, as libvterm shows it.
char32_t dec_graphic(char byte) {
    switch (byte) {
    case 'q':
        return U'─';
    case 'x':
        return U'│';
    case 'l':
        return U'┌';
    case 'k':
        return U'┐';
    case 'm':
        return U'└';
    case 'j':
        return U'┘';
    case 't':
        return U'├';
    case 'u':
        return U'┤';
    case 'w':
        return U'┬';
    case 'v':
        return U'┴';
    case 'n':
        return U'┼';
    case 'a':
        return U'▒';
    case '`':
        return U'◆';
    case 'f':
        return U'°';
    case 'g':
        return U'±';
    case 'y':
        return U'⩽';  // libvterm's ≤
    case 'z':
        return U'⩾';  // libvterm's ≥
    case '{':
        return U'π';
    case '}':
        return U'£';
    case '~':
        return U'·';
    default:
        return U'?';
    }
}

// The look a cell must have on the terminal: its code page 437 glyph, or
// without UTF-8 what `narrow` draws for it (█ a blank in its colour).
ExpectedLook expected_look(const ScreenFrame& frame, int cell, const NarrowGlyphs* narrow = nullptr) {
    const std::uint8_t byte = frame.cells[cell * 2];
    const std::uint8_t attribute = frame.cells[cell * 2 + 1];
    ExpectedLook look{Cp437Glyphs[byte], attribute & 0x0F, (attribute >> 4) & 0x07, false};
    if (narrow != nullptr) {
        look.glyph = narrow->alternate[byte] ? dec_graphic(narrow->byte[byte])
                                             : static_cast<unsigned char>(narrow->byte[byte]);
    }
    if (attribute & 0x80) {
        if (frame.blink_mode == 0) look.background += 8;
        if (frame.blink_mode == 1 && frame.blink_hidden) look.glyph = U' ';
    }
    if (narrow != nullptr && byte == 0xDB && look.glyph != U' ') {
        look.glyph = U' ';
        look.background = look.foreground;
    }
    look.blank = look.glyph == U' ' || look.glyph == U'\u00A0';
    return look;
}

// Whether the emulator's colour is the one the mode gives for the VGA index.
bool colour_matches(ColourMode mode, const VTermColor& colour, int vga) {
    switch (mode) {
    case ColourMode::truecolor:
        return VTERM_COLOR_IS_RGB(&colour) && colour.rgb.red == VgaPalette[vga].red &&
               colour.rgb.green == VgaPalette[vga].green && colour.rgb.blue == VgaPalette[vga].blue;
    case ColourMode::xterm256:
        return VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx == nearest_xterm256(VgaPalette[vga]);
    default:
        return VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx == AnsiColourOfVga[vga];
    }
}

// Compares the emulator's screen with the frame; gives the first difference.
std::string difference(const EmulatedTerminal& terminal, const ScreenFrame& frame) {
    for (int cell = 0; cell < ScreenColumns * ScreenRows; ++cell) {
        const VTermPos position{terminal.target.origin_row + cell / 80,
                                terminal.target.origin_column + cell % 80};
        VTermScreenCell shown;
        vterm_screen_get_cell(terminal.screen, position, &shown);
        const ExpectedLook look = expected_look(frame, cell, terminal.target.narrow);
        const char32_t glyph = shown.chars[0] == 0 ? U' ' : shown.chars[0];
        const std::string where =
            "cell " + std::to_string(cell % 80 + 1) + "," + std::to_string(cell / 80 + 1);
        if (look.blank ? !(glyph == U' ' || glyph == U'\u00A0') : glyph != look.glyph) {
            return where + ": glyph " + std::to_string(glyph) + " instead of " + std::to_string(look.glyph);
        }
        if (!colour_matches(terminal.target.colours, shown.bg, look.background))
            return where + ": background";
        if (!look.blank && !colour_matches(terminal.target.colours, shown.fg, look.foreground)) {
            return where + ": foreground";
        }
    }
    VTermPos cursor;
    vterm_state_get_cursorpos(vterm_obtain_state(terminal.vterm), &cursor);
    if (frame.cursor_visible && (cursor.row != terminal.target.origin_row + frame.cursor_row - 1 ||
                                 cursor.col != terminal.target.origin_column + frame.cursor_column - 1)) {
        return "cursor at " + std::to_string(cursor.col + 1) + "," + std::to_string(cursor.row + 1);
    }
    return "";
}

struct Layout {
    ColourMode colours;
    int columns, rows;  // the terminal's size
};

const Layout Layouts[] = {
    {ColourMode::truecolor, 80, 25},  {ColourMode::xterm256, 80, 25}, {ColourMode::ansi16, 80, 25},
    {ColourMode::truecolor, 101, 31}, {ColourMode::ansi16, 120, 40},
};

std::string layout_name(const Layout& layout) {
    const char* mode = layout.colours == ColourMode::truecolor  ? "truecolor"
                       : layout.colours == ColourMode::xterm256 ? "256"
                                                                : "16";
    return std::string(mode) + " " + std::to_string(layout.columns) + "x" + std::to_string(layout.rows);
}

}  // namespace

TEST(Renderer, EveryFrameOfASequenceReplaysExactly) {
    for (const Layout& layout : Layouts) {
        SCOPED_TRACE(layout_name(layout));
        EmulatedTerminal* terminal = open_terminal(layout.colours, layout.columns, layout.rows);
        ScreenFrame frame = random_frame(1);
        // Full paint, diffs, both blink phases, bright backgrounds, a shown cursor.
        show(*terminal, frame);
        EXPECT_EQ(difference(*terminal, frame), "");
        for (unsigned step = 0; step < 6; ++step) {
            frame = changed_frame(frame, step + 10);
            frame.blink_mode = step == 4 ? 0 : 1;
            frame.blink_hidden = step % 2 == 1;
            frame.cursor_visible = step >= 3;
            frame.cursor_column = 5 + static_cast<int>(step) * 13;
            frame.cursor_row = 2 + static_cast<int>(step) * 4;
            show(*terminal, frame);
            EXPECT_EQ(difference(*terminal, frame), "") << "after step " << step;
        }
        close_terminal(terminal);
    }
}

TEST(Renderer, FullRepaintClearsWhatWasThere) {
    EmulatedTerminal* terminal = open_terminal(ColourMode::truecolor, 100, 30);
    const char junk[] = "\x1b[1;1Hjunk left by a shell\x1b[30;100HX";
    vterm_input_write(terminal->vterm, junk, sizeof junk - 1);
    const ScreenFrame frame = random_frame(7);
    show(*terminal, frame, true);
    EXPECT_EQ(difference(*terminal, frame), "");
    VTermScreenCell outside;
    vterm_screen_get_cell(terminal->screen, VTermPos{0, 0}, &outside);
    EXPECT_EQ(outside.chars[0], 0u) << "the margin around the screen is cleared";
    close_terminal(terminal);
}

TEST(Renderer, SendsOnlyWhatChanged) {
    EmulatedTerminal* terminal = open_terminal(ColourMode::truecolor, 80, 25);
    ScreenFrame frame = blank_frame();
    show(*terminal, frame);
    EXPECT_EQ(terminal->last_bytes.rfind("\x1b[?2026h", 0), 0u) << "a large frame starts synchronized output";
    EXPECT_TRUE(terminal->last_bytes.ends_with("\x1b[?2026l"));

    // The same frame again: nothing at all is written.
    show(*terminal, frame);
    EXPECT_EQ(terminal->last_bytes, "");

    // One character: a move, its foreground (blanks set none) and one byte;
    // too few bytes to tear, so no synchronized output.
    frame.cells[(10 * 80 + 40) * 2] = 'x';
    show(*terminal, frame);
    EXPECT_EQ(terminal->last_bytes, "\x1b[11;41H\x1b[38;2;170;170;170mx");

    // The next cell along: no move; a new colour: one SGR for the foreground.
    frame.cells[(10 * 80 + 41) * 2] = 'y';
    frame.cells[(10 * 80 + 41) * 2 + 1] = 0x0E;
    show(*terminal, frame);
    EXPECT_EQ(terminal->last_bytes, "\x1b[38;2;255;255;85my");
    EXPECT_EQ(difference(*terminal, frame), "");
    close_terminal(terminal);
}

TEST(Renderer, CursorMovesAreTheCheapest) {
    struct Case {
        int written_column, written_row;  // the cell written last, 1-based on the screen
        int column, row;                  // the next changed cell
        std::string move;
    };
    const Case cases[] = {
        {10, 5, 11, 5, ""},            // adjacent: no move
        {10, 5, 20, 5, "\x1b[9C"},     // forward on the row
        {30, 5, 3, 5, "\x1b[3G"},      // back on the row: to the column
        {30, 5, 2, 5, "\r\x1b[C"},     // next to the left edge
        {30, 5, 1, 6, "\n\r"},         // start of the next row
        {30, 5, 31, 6, "\n"},          // straight down, one row
        {30, 5, 31, 9, "\x1b[4B"},     // straight down
        {30, 9, 31, 5, "\x1b[4A"},     // straight up
        {30, 9, 70, 2, "\x1b[2;70H"},  // both ways: a full position
        {80, 5, 80, 6, "\n\x1b[80G"},  // after the last column the column is not known
        {12, 5, 14, 5, "a"},           // a one-cell gap in the same colours is written again
    };
    for (const Case& c : cases) {
        EmulatedTerminal* terminal = open_terminal(ColourMode::ansi16, 80, 25);
        ScreenFrame frame = blank_frame();
        for (int cell = 0; cell < 2000; ++cell) frame.cells[cell * 2] = 'a';
        show(*terminal, frame);
        frame.cells[((c.written_row - 1) * 80 + c.written_column - 1) * 2] = 'b';
        show(*terminal, frame);
        frame.cells[((c.row - 1) * 80 + c.column - 1) * 2] = 'd';
        show(*terminal, frame);
        const std::size_t start = 0;  // a frame this small has no synchronized output
        const std::size_t end = terminal->last_bytes.find('d');
        ASSERT_NE(end, std::string::npos);
        EXPECT_EQ(terminal->last_bytes.substr(start, end - start), c.move)
            << "from " << c.written_column << "," << c.written_row << " to " << c.column << "," << c.row;
        EXPECT_EQ(difference(*terminal, frame), "");
        close_terminal(terminal);
    }
}

TEST(Renderer, BlankCellsNeedNoForegroundChange) {
    EmulatedTerminal* terminal = open_terminal(ColourMode::ansi16, 80, 25);
    ScreenFrame frame = blank_frame();
    show(*terminal, frame);
    // Blanks in other foregrounds over the same background look the same.
    for (int cell = 0; cell < 80; ++cell) frame.cells[cell * 2 + 1] = static_cast<std::uint8_t>(cell % 16);
    show(*terminal, frame);
    EXPECT_EQ(terminal->last_bytes, "");
    close_terminal(terminal);
}

TEST(Renderer, BlinkingCellsToggleOnlyThemselves) {
    EmulatedTerminal* terminal = open_terminal(ColourMode::truecolor, 80, 25);
    ScreenFrame frame = blank_frame();
    frame.cells[0] = 'B';
    frame.cells[1] = 0x9E;  // blinking yellow on blue
    frame.cells[2] = 'S';
    frame.cells[3] = 0x1E;  // steady yellow on blue
    show(*terminal, frame);
    frame.blink_hidden = true;
    show(*terminal, frame);
    EXPECT_EQ(terminal->last_bytes.find_first_of("BS"), std::string::npos)
        << "only the blinking cell is written";
    EXPECT_LT(terminal->last_bytes.size(), 40u);
    EXPECT_EQ(difference(*terminal, frame), "");
    // Bright backgrounds: the same cell over light blue, steadily.
    frame.blink_mode = 0;
    show(*terminal, frame);
    EXPECT_EQ(difference(*terminal, frame), "");
    VTermScreenCell shown;
    vterm_screen_get_cell(terminal->screen, VTermPos{0, 0}, &shown);
    EXPECT_EQ(shown.chars[0], U'B');
    EXPECT_EQ(shown.bg.rgb.blue, 0xFF);
    close_terminal(terminal);
}

// A picture of runs: bands of one glyph in one colour, as drawn pictures have.
ScreenFrame banded_frame(unsigned seed) {
    std::mt19937 random(seed);
    ScreenFrame frame = blank_frame();
    for (int cell = 0; cell < ScreenCells;) {
        const int run = 1 + static_cast<int>(random() % 30);
        const auto glyph = static_cast<std::uint8_t>(random() % 4 == 0 ? ' ' : 0xB0 + random() % 4);
        const auto attribute = static_cast<std::uint8_t>(random() % 0x80);
        for (int k = 0; k < run && cell < ScreenCells; ++k, ++cell) {
            frame.cells[cell * 2] = glyph;
            frame.cells[cell * 2 + 1] = attribute;
        }
    }
    return frame;
}

// Every effect from one picture to another on the scripted device: its frames.
std::vector<ScreenFrame> effect_frames(int effect, const ScreenFrame& old_picture,
                                       const ScreenFrame& picture) {
    reset_pc();
    script_reset();
    VideoBuffer = screen_memory.cells;
    std::memcpy(screen_memory.cells, old_picture.cells.data(), ScreenBytes);
    ScreenImage image;
    std::memcpy(image.data(), picture.cells.data(), ScreenBytes);
    run_effect(effect, image);
    device_show();  // the clock sweep's last cells come after its last wait
    std::vector<ScreenFrame> frames = script.frames;
    for (ScreenFrame& frame : frames) frame.cursor_visible = false;
    return frames;
}

// The terminals every effect is replayed in.
struct EffectSetting {
    ColourMode colours;
    int columns, rows;
    Repeat repeat;
    bool homes_column_on_insert_line;
    const char* narrow_term;  // a locale that is not UTF-8 on this terminal type; nullptr: UTF-8
};

// How the glyphs go to a terminal type in a locale that is not UTF-8.
const NarrowGlyphs* narrow_glyphs_of(const char* term) {
    if (term == nullptr) return nullptr;
    static std::map<std::string, NarrowGlyphs> made;
    NarrowGlyphs& glyphs = made[term];
    narrow_glyphs_for(term, "ANSI_X3.4-1968", glyphs);
    return &glyphs;
}

const EffectSetting EffectSettings[] = {
    {ColourMode::truecolor, 80, 25, Repeat::none, false, nullptr},
    {ColourMode::truecolor, 80, 25, Repeat::one_byte_glyphs, false, nullptr},
    {ColourMode::ansi16, 101, 31, Repeat::one_byte_glyphs, false, nullptr},
    {ColourMode::xterm256, 120, 25, Repeat::none, false, nullptr},
    {ColourMode::truecolor, 80, 40, Repeat::every_glyph, false, nullptr},
    {ColourMode::ansi16, 100, 25, Repeat::none, true, nullptr},
    {ColourMode::truecolor, 80, 25, Repeat::every_glyph, false, nullptr},
    // Without UTF-8: xterm's line-drawing set (ESC ( 0), tmux's (SO, SI), none (ASCII alone).
    {ColourMode::truecolor, 80, 25, Repeat::every_glyph, false, "xterm-256color"},
    {ColourMode::ansi16, 90, 27, Repeat::none, false, "tmux-256color"},
    {ColourMode::truecolor, 80, 25, Repeat::none, false, "dumb"},
};

std::string setting_name(const EffectSetting& setting) {
    return layout_name({setting.colours, setting.columns, setting.rows}) +
           (setting.repeat == Repeat::one_byte_glyphs ? " with REP of one byte glyphs"
            : setting.repeat == Repeat::every_glyph   ? " with REP"
                                                      : "") +
           (setting.homes_column_on_insert_line ? " homing the column on IL" : "") +
           (setting.narrow_term != nullptr ? std::string(" without UTF-8 on ") + setting.narrow_term : "");
}

// Every effect from one picture to another, in each terminal setting: the
// terminal shows every frame the program showed. One test an effect and a
// setting, so that they run apart and side by side (under memcheck too).
class EveryFrameOfTheEffect : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(EveryFrameOfTheEffect, ReplaysExactly) {
    const int effect = std::get<0>(GetParam());
    const EffectSetting& setting = EffectSettings[std::get<1>(GetParam())];
    const ScreenFrame pictures[] = {random_frame(3), banded_frame(4), banded_frame(5)};
    for (int k = 0; k < 3; ++k) {
        const ScreenFrame& old_picture = pictures[k];
        const ScreenFrame& picture = pictures[(k + 1) % 3];
        SCOPED_TRACE("pictures " + std::to_string(k));
        const std::vector<ScreenFrame> frames = effect_frames(effect, old_picture, picture);
        EmulatedTerminal* terminal =
            open_terminal(setting.colours, setting.columns, setting.rows, setting.repeat,
                          setting.homes_column_on_insert_line, narrow_glyphs_of(setting.narrow_term));
        ScreenFrame shown = old_picture;
        shown.cursor_visible = false;
        show(*terminal, shown);
        std::string sent;
        for (std::size_t f = 0; f < frames.size(); ++f) {
            show(*terminal, frames[f]);
            sent += terminal->last_bytes;
            const std::string wrong = difference(*terminal, frames[f]);
            ASSERT_EQ(wrong, "") << "frame " << f;
            if (setting.narrow_term != nullptr) {
                // Nothing but ASCII and controls, and out of the line-drawing set after each frame.
                for (const char byte : terminal->last_bytes)
                    ASSERT_LT(static_cast<unsigned char>(byte), 0x80);
                ASSERT_NE(terminal->pen.in_alternate, 1);
            }
        }
        EXPECT_EQ(difference(*terminal, picture), "");
        // The pushed-out picture of scattered cells is moved by the
        // terminal, not painted again.
        if (effect == 2 && k == 0) {
            EXPECT_NE(sent.find("\x1b[P"), std::string::npos);
        }
        if (effect == 3 && k == 0) {
            EXPECT_NE(sent.find("\x1b[L"), std::string::npos);
        }
        if (setting.repeat != Repeat::none && k > 0 && effect == 6) {
            EXPECT_NE(sent.find('b'), std::string::npos);
        }
        close_terminal(terminal);
    }
}

INSTANTIATE_TEST_SUITE_P(Renderer, EveryFrameOfTheEffect,
                         ::testing::Combine(::testing::Range(0, EffectCount),
                                            ::testing::Range(0, static_cast<int>(std::size(EffectSettings)))),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& test) {
                             std::string name = "effect_" + std::to_string(std::get<0>(test.param)) + "_" +
                                                setting_name(EffectSettings[std::get<1>(test.param)]);
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// Rows of ═, = and ▒ across the screen, white on black.
ScreenFrame rows_of_one_glyph() {
    ScreenFrame frame = blank_frame();
    for (int column = 0; column < ScreenColumns; ++column) {
        frame.cells[column * 2] = 0xCD;                        // ═
        frame.cells[(ScreenColumns + column) * 2] = '=';       // =
        frame.cells[(2 * ScreenColumns + column) * 2] = 0xB1;  // ▒
        for (int row = 0; row < 3; ++row) frame.cells[(row * ScreenColumns + column) * 2 + 1] = 0x0F;
    }
    return frame;
}

// REP repeats only a one-byte glyph in tmux before 3.5 (Debian 12 has
// 3.3a): it takes the "last character" to be an ASCII one and drops a REP
// after a glyph written in several UTF-8 bytes, leaving a row of ═ as one ═.
TEST(Renderer, RepeatsOnlyOneByteGlyphs) {
    const ScreenFrame frame = rows_of_one_glyph();
    EmulatedTerminal* terminal = open_terminal(ColourMode::truecolor, 80, 25, Repeat::one_byte_glyphs);
    show(*terminal, frame);
    std::vector<unsigned char> before = bytes_before_repeats(terminal->last_bytes);
    // The row of = still goes as one REP, then the blank rows below.
    ASSERT_GE(before.size(), 2u);
    for (const unsigned char byte : before) EXPECT_LT(byte, 0x80) << "REP after a multi-byte glyph";
    EXPECT_EQ(before[0], '=');
    EXPECT_EQ(difference(*terminal, frame), "");
    close_terminal(terminal);
}

// Everywhere else a row of ═ or ▒ goes as the glyph and one REP too.
TEST(Renderer, RepeatsEveryGlyphOutsideOldTmux) {
    const ScreenFrame frame = rows_of_one_glyph();
    EmulatedTerminal* terminal = open_terminal(ColourMode::truecolor, 80, 25, Repeat::every_glyph);
    show(*terminal, frame);
    std::vector<unsigned char> before = bytes_before_repeats(terminal->last_bytes);
    // ═ is E2 95 90, ▒ E2 96 92: the REP follows their last bytes (then the blank rows').
    ASSERT_GE(before.size(), 3u);
    before.resize(3);
    EXPECT_EQ(before, (std::vector<unsigned char>{0x90, '=', 0x92}));
    EXPECT_EQ(difference(*terminal, frame), "");
    EmulatedTerminal* old_tmux = open_terminal(ColourMode::truecolor, 80, 25, Repeat::one_byte_glyphs);
    show(*old_tmux, frame);
    EXPECT_LT(terminal->last_bytes.size() + 100, old_tmux->last_bytes.size());
    close_terminal(old_tmux);
    close_terminal(terminal);
}

// REP's use from the terminfo entry, TMUX, TERM and the XTVERSION answer.
TEST(Renderer, RepeatDecidedFromTmuxAndItsVersion) {
    struct Case {
        bool terminfo_repeat;
        const char* tmux;
        const char* term;
        const char* answer;
        Repeat repeat;
    };
    const char* const InTmux = "/tmp/tmux-1000/default,1234,0";
    const Case cases[] = {
        // No `rep` in the entry: never REP, whatever else says.
        {false, nullptr, "tmux-256color", "", Repeat::none},
        {false, nullptr, "xterm-256color", "XTerm(390)", Repeat::none},
        {false, InTmux, "xterm-256color", "tmux 3.5a", Repeat::none},
        // No tmux: every glyph.
        {true, nullptr, "xterm-256color", "", Repeat::every_glyph},
        {true, "", "xterm-256color", "", Repeat::every_glyph},
        {true, nullptr, "xterm-256color", "XTerm(390)", Repeat::every_glyph},
        // tmux by TMUX or TERM, no answer: assumed old.
        {true, InTmux, "xterm-256color", "", Repeat::one_byte_glyphs},
        {true, nullptr, "tmux-direct", "", Repeat::one_byte_glyphs},
        // tmux's own answer decides.
        {true, InTmux, "xterm-256color", "tmux 3.3a", Repeat::one_byte_glyphs},
        {true, InTmux, "xterm-256color", "tmux 3.4", Repeat::one_byte_glyphs},
        {true, InTmux, "xterm-256color", "tmux 3.5", Repeat::every_glyph},
        {true, InTmux, "xterm-256color", "tmux 3.5a", Repeat::every_glyph},
        {true, InTmux, "xterm-256color", "tmux next-3.6", Repeat::every_glyph},
        {true, InTmux, "xterm-256color", "tmux next-3.5", Repeat::one_byte_glyphs},  // before 3.5
        {true, InTmux, "xterm-256color", "tmux 10.0", Repeat::every_glyph},
        {true, InTmux, "xterm-256color", "tmux 2.9a", Repeat::one_byte_glyphs},
        {true, InTmux, "xterm-256color", "tmux master", Repeat::one_byte_glyphs},
        {true, nullptr, "xterm-256color", "tmux 3.3a", Repeat::one_byte_glyphs},  // over ssh: no TMUX
        // TMUX set, but the terminal answered for itself: no tmux between.
        {true, InTmux, "xterm-256color", "XTerm(390)", Repeat::every_glyph},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decide_repeat({c.terminfo_repeat, c.tmux, c.term, c.answer}), c.repeat)
            << c.terminfo_repeat << " " << (c.tmux ? c.tmux : "(no TMUX)") << " " << c.term << " '"
            << c.answer << "'";
    }
}

TEST(Renderer, RepeatsOnlyForTerminalTypesWithRep) {
    struct Case {
        const char* term;
        bool repeat;
    };
    const Case cases[] = {
        {"xterm-256color", true},
        {"vte-256color", true},
        {"tmux-256color", false},
        {"linux", false},
        {"no-such-terminal", false},
        {"../etc/passwd", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(terminfo_has_repeat(c.term), c.repeat) << c.term;
}
