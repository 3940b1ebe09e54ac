// The screen as a compact .ANS file: the cells row by row, an SGR sequence
// only where the colours change, runs of blanks in 07h skipped with a cursor
// move and left out at the end of a row, then the SAUCE record of an 80 x 25
// picture. Read back by the interpreter it gives the same 4000 bytes.
#include "convert/convert.hpp"

// Attribute colour (blue 1, green 2, red 4) to SGR colour (red 1, green 2, blue 4).
constexpr char AttributeToSgr[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};

// Characters an .ANS file cannot hold as they are, since the interpreter
// acts on them, and the glyph written instead.
struct StandIn {
    std::uint8_t character;
    std::uint8_t written;
};
constexpr StandIn StandIns[] = {
    {0x08, 0xDB},  // ◘ (backspace) as █
    {0x09, 'o'},   // ○ (tab) as o
    {0x0A, 0xDB},  // ◙ (line feed) as █
    {0x0D, 0x0E},  // ♪ (carriage return) as ♫
    {0x1A, 0x10},  // → (end of file) as ►
    {0x1B, 0x11},  // ← (escape) as ◄
};

// Runs of at least this many blanks are skipped with ESC[nC.
constexpr int SkipRunMinimum = 5;

static void change_colours(std::string& out, std::uint8_t& current, std::uint8_t wanted) {
    if (current == wanted) return;
    std::string codes;
    auto add = [&codes](std::string_view code) {
        if (!codes.empty()) codes += ';';
        codes += code;
    };
    const bool bold = wanted & 0x08, blink = wanted & 0x80;
    const std::uint8_t fg = wanted & 0x07, bg = (wanted >> 4) & 0x07;
    // ANSI.SYS can switch bold and blink on but only a reset switches them off.
    if (((current & 0x08) && !bold) || ((current & 0x80) && !blink)) {
        add("0");
        current = BlankAttribute;
    }
    if (bold && !(current & 0x08)) add("1");
    if (blink && !(current & 0x80)) add("5");
    if (fg != (current & 0x07)) add(std::string{'3', AttributeToSgr[fg]});
    if (bg != ((current >> 4) & 0x07)) add(std::string{'4', AttributeToSgr[bg]});
    out += "\x1b[" + codes + "m";
    current = wanted;
}

static bool is_untouched_blank(const ScreenCells& screen, std::size_t cell) {
    return screen[cell * 2] == ' ' && screen[cell * 2 + 1] == BlankAttribute;
}

std::string ans_bytes(const ScreenCells& screen, bool bright, Report& report) {
    std::string out;
    std::uint8_t current = BlankAttribute;
    int stand_ins = 0;
    for (int row = 0; row < ScreenRows; ++row) {
        const std::size_t first = static_cast<std::size_t>(row * ScreenColumns);
        int end = ScreenColumns;
        while (end > 0 && is_untouched_blank(screen, first + static_cast<std::size_t>(end - 1))) --end;
        for (int column = 0; column < end;) {
            int run = 0;
            while (column + run < end &&
                   is_untouched_blank(screen, first + static_cast<std::size_t>(column + run)))
                ++run;
            if (run >= SkipRunMinimum) {
                out += "\x1b[" + std::to_string(run) + "C";
                column += run;
                continue;
            }
            const std::size_t cell = first + static_cast<std::size_t>(column);
            std::uint8_t character = screen[cell * 2];
            for (const StandIn& s : StandIns)
                if (s.character == character) {
                    character = s.written;
                    ++stand_ins;
                }
            change_colours(out, current, screen[cell * 2 + 1]);
            out += static_cast<char>(character);
            ++column;
        }
        // A full row has wrapped to the next one already.
        if (end < ScreenColumns && row < ScreenRows - 1) out += "\r\n";
    }
    // Blank rows at the end need no line ends.
    while (out.size() >= 2 && out.compare(out.size() - 2, 2, "\r\n") == 0) out.resize(out.size() - 2);
    if (current != BlankAttribute) out += "\x1b[0m";
    if (stand_ins > 0)
        report.warnings.push_back(std::to_string(stand_ins) +
                                  " cells hold characters an .ANS file cannot (08h 09h 0Ah 0Dh 1Ah 1Bh); "
                                  "look-alike glyphs stand in for them");
    append_sauce(out, static_cast<std::uint32_t>(out.size()), bright);
    return out;
}
