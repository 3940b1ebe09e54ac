// Writes the sample presentation: three documents that show what KORVEX
// does with box-drawing art in many colours, bright backgrounds, blinking
// cells, and texts from a few lines to a few hundred.
//   make_samples DIRECTORY
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "io/io.hpp"

namespace {

// One screen of Cells being drawn, 80 x 25, 1-based positions.
struct Picture {
    // Two bytes a cell, row by row: the character at the even offset, its attribute right after
    // it. A new Picture is uninitialised, so each of the three picture functions below first
    // paints all 80 x 25 cells.
    std::uint8_t cells[4000];
};

// Cells off the screen are dropped silently, so nothing is written past the array. Column 80 of
// row 25 gives 24 * 160 + 79 * 2 = 3998, with its attribute in the last byte, 3999.
void put(Picture& p, int column, int row, std::uint8_t character, std::uint8_t attribute) {
    if (column < 1 || column > 80 || row < 1 || row > 25) return;
    p.cells[(row - 1) * 160 + (column - 1) * 2] = character;
    p.cells[(row - 1) * 160 + (column - 1) * 2 + 1] = attribute;
}

// One byte makes one cell, so strings must hold code page 437 bytes such as \x10, not UTF-8.
// Nothing wraps: what runs past column 80 is lost in put.
void text(Picture& p, int column, int row, const std::string& s, std::uint8_t attribute) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        put(p, column + static_cast<int>(i), row, static_cast<std::uint8_t>(s[i]), attribute);
    }
}

// Both corners are included; if right < left or bottom < top, nothing is drawn.
void fill(Picture& p, int left, int top, int right, int bottom, std::uint8_t character,
          std::uint8_t attribute) {
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column) put(p, column, row, character, attribute);
}

// A frame of double lines (double = true) or single lines.
void frame(Picture& p, int left, int top, int right, int bottom, bool double_lines, std::uint8_t attribute) {
    const std::uint8_t h = double_lines ? 0xCD : 0xC4, v = double_lines ? 0xBA : 0xB3;
    // The edges stop one cell short of the corners, which get their own characters below.
    for (int column = left + 1; column < right; ++column) {
        put(p, column, top, h, attribute);
        put(p, column, bottom, h, attribute);
    }
    for (int row = top + 1; row < bottom; ++row) {
        put(p, left, row, v, attribute);
        put(p, right, row, v, attribute);
    }
    put(p, left, top, double_lines ? 0xC9 : 0xDA, attribute);
    put(p, right, top, double_lines ? 0xBB : 0xBF, attribute);
    put(p, left, bottom, double_lines ? 0xC8 : 0xC0, attribute);
    put(p, right, bottom, double_lines ? 0xBC : 0xD9, attribute);
}

// Block letters, five rows of five columns each.
struct Letter {
    char name;
    // '#' marks a filled cell. for_each_block reads five characters of every row, so a narrow
    // letter must be padded with spaces.
    const char* rows[5];
};
// Only the letters of the one word drawn are here. for_each_block draws nothing for any other
// character, though it still takes up its seven columns.
constexpr Letter BlockLetters[] = {
    {'K', {"#  # ", "# #  ", "##   ", "# #  ", "#  # "}},
    {'O', {" ### ", "#   #", "#   #", "#   #", " ### "}},
    {'R', {"#### ", "#   #", "#### ", "#  # ", "#   #"}},
    {'V', {"#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'E', {"#####", "#    ", "#### ", "#    ", "#####"}},
    {'X', {"#   #", " # # ", "  #  ", " # # ", "#   #"}},
};

// Calls draw(letter index, column offset, row offset) for each filled
// cell of the word in block letters, seven columns a letter.
template <typename Draw>
void for_each_block(const std::string& word, Draw draw) {
    // i is the position in the word, not in the table, so it also picks the letter's colour in
    // block_word. The second letter starts at column offset 7, two columns clear of the first.
    for (std::size_t i = 0; i < word.size(); ++i)
        for (const Letter& letter : BlockLetters) {
            if (letter.name != word[i]) continue;
            for (int r = 0; r < 5; ++r)
                for (int c = 0; c < 5; ++c)
                    if (letter.rows[r][c] == '#') draw(i, static_cast<int>(i) * 7 + c, r);
        }
}

// The word in block letters with a shadow one cell down and right.
void block_word(Picture& p, int column, int row, const std::string& word, const std::uint8_t* attributes) {
    // The whole shadow goes down first so that the letters win where they overlap: the top left
    // block of X throws its shadow on row 1, column 1, which is filled itself. The other way
    // round, shadows would eat into the letters.
    for_each_block(word,
                   [&](std::size_t, int dc, int dr) { put(p, column + dc + 1, row + dr + 1, 0xB1, 0x18); });
    // attributes needs an entry for each character of the word; no length is passed or checked.
    for_each_block(
        word, [&](std::size_t i, int dc, int dr) { put(p, column + dc, row + dr, 0xDB, attributes[i]); });
}

// The title: shaded colour bands, a double frame and the name in block letters.
Picture title_picture() {
    Picture p;
    constexpr std::uint8_t Shades[] = {0xB0, 0xB1, 0xB2, 0xDB, 0xB2, 0xB1, 0xB0};
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column) {
            // Diagonal bands six columns wide that move two columns left with each row. The
            // foreground runs through 9 to 15: column 4 of row 1 gives band 1, colour 10 and
            // attribute 0x1A.
            const int band = (column + row * 2) / 6;
            const std::uint8_t foreground = static_cast<std::uint8_t>(9 + band % 7);
            put(p, column, row, Shades[(column + row) % 7], static_cast<std::uint8_t>(0x10 | foreground));
        }
    // Blanks the middle, so that the bands remain only as a border around the panel.
    fill(p, 5, 2, 76, 23, ' ', 0x10);
    frame(p, 5, 2, 76, 23, true, 0x1B);
    frame(p, 7, 3, 74, 10, false, 0x19);
    constexpr std::uint8_t LetterColours[] = {0x1C, 0x1E, 0x1A, 0x1B, 0x1D, 0x1F};
    block_word(p, 20, 4, "KORVEX", LetterColours);
    // The space after \x10 also ends the escape: a hex digit directly behind it would be read as
    // part of the number.
    text(p, 24, 11, "\x10 text presentations for terminals \x11", 0x1E);
    frame(p, 9, 12, 72, 22, false, 0x13);
    // Written over the top edge of the frame just drawn; \xB4 and \xC3 are the joints in which its
    // line ends on either side of the word.
    text(p, 31, 12, "\xB4 welcome \xC3", 0x1B);
    // Replaces seven cells of the outer frame's bottom edge, columns 6 to 66, and so must follow
    // that frame.
    for (int column = 6; column <= 75; column += 10) put(p, column, 23, 0xCF, 0x1B);
    return p;
}

// Bright backgrounds: a chart of the sixteen background colours, which
// need attribute bit 7 when the document asks for bright backgrounds.
Picture palette_picture() {
    Picture p;
    fill(p, 1, 1, 80, 25, ' ', 0x07);
    frame(p, 1, 1, 80, 25, true, 0x0F);
    text(p, 27, 2, " Sixteen background colours ", 0x8F);
    for (int background = 0; background < 16; ++background) {
        const int row = 4 + background;
        // Bits 0-2 of the colour go to attribute bits 4-6 and bit 3 to bit 7: background 10 gives
        // 0x20 | 0x80 = 0xA0, and with foreground 12 the cell's attribute is 0xAC.
        const std::uint8_t base =
            static_cast<std::uint8_t>(((background & 7) << 4) | (background & 8 ? 0x80 : 0));
        char label[8];
        std::snprintf(label, sizeof label, " %2d ", background);
        text(p, 3, row, label, 0x0F);
        for (int foreground = 0; foreground < 16; ++foreground) {
            const std::uint8_t attribute = static_cast<std::uint8_t>(base | foreground);
            // Each pair takes two columns, a square and a blank, so foreground 15 ends at column
            // 38.
            put(p, 7 + foreground * 2, row, 0xFE, attribute);
            put(p, 8 + foreground * 2, row, ' ', attribute);
        }
    }
    text(p, 3, 21, "Attribute bit 7 gives the light backgrounds 8-15 here.", 0x07);
    for (int column = 2; column <= 79; ++column) {
        // The shift binds tighter than |. The upper half block shows foreground above background,
        // both changing every five columns: column 12 gives 0x80 | 0x20 | 13 = 0xAD.
        put(p, column, 23, 0xDF,
            static_cast<std::uint8_t>(0x80 | ((column / 5) % 8) << 4 | (15 - (column / 5) % 16)));
    }
    return p;
}

// Blinking: a night sky whose stars blink, and a sign that blinks.
Picture night_picture() {
    Picture p;
    fill(p, 1, 1, 80, 25, ' ', 0x10);
    // A fixed seed, so every run draws the same sky; the unsigned arithmetic wraps modulo 2^32 by
    // definition.
    std::uint32_t state = 12345;
    for (int star = 0; star < 90; ++star) {
        state = state * 1103515245u + 12345u;
        // The fields come from bit 4 upwards, as the lowest bits of such a generator repeat after
        // a few steps. Rows stay within 1 to 14, above the sign.
        const int column = 1 + static_cast<int>((state >> 8) % 80);
        const int row = 1 + static_cast<int>((state >> 20) % 14);
        const bool blinks = (state >> 4) % 3 == 0;
        put(p, column, row, (state >> 6) % 2 ? 0x2A : 0xFA,
            static_cast<std::uint8_t>((blinks ? 0x80 : 0) | 0x1F));
    }
    // The moon and the hills.
    fill(p, 64, 3, 68, 5, 0xDB, 0x1E);
    // Half blocks at both ends of the middle row widen the moon by half a cell on each side.
    put(p, 63, 4, 0xDE, 0x1E);
    put(p, 69, 4, 0xDD, 0x1E);
    for (int column = 1; column <= 80; ++column) {
        // Heights run from 3 to 6. Column 1 has 7 % 11 = 7 and 1 % 23 = 1, so 3 + 1 + 2 = 6: rows
        // 20 to 25 are filled and a lower half block tops them on row 19.
        const int height = 3 + ((column * 7) % 11 > 5 ? 1 : 0) + (column % 23 < 8 ? 2 : 0);
        fill(p, column, 26 - height, column, 25, 0xB2, 0x12);
        put(p, column, 25 - height, 0xDC, 0x02);
    }
    // Drawn after the hills, whose highest tops reach the sign's bottom row.
    frame(p, 20, 15, 60, 19, true, 0x4E);
    fill(p, 21, 16, 59, 18, ' ', 0x4E);
    // 0xCE is the sign's 0x4E with bit 7 set, so the words blink while frame and field stay still.
    text(p, 26, 17, "\x0F  OPEN ALL NIGHT  \x0F", 0xCE);
    return p;
}

// Every line, the last one too, ends in CR LF.
std::string join(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& line : lines) s += line + "\r\n";
    return s;
}

std::string title_text() {
    // Like the other two texts, this one opens with a line of seven numbers; the words to read
    // start on the second line.
    return join({
        "8,60,13,11,31,0,0",
        "Welcome to KORVEX.",
        "",
        "Each document is a picture with a text laid over it.",
        "PgDn and PgUp turn pages; Up and Down move a line;",
        "Home and End jump to the start and the end.",
        "F9 scrolls by itself; + and - change its speed.",
        "F1 shows every key. F6 goes on to the next document.",
    });
}

std::string palette_text() {
    std::vector<std::string> lines = {"12,36,5,42,112,1,0"};
    const char* paragraphs[] = {
        "This document asks for bright",
        "backgrounds, so attribute bit 7",
        "lights up the colour behind each",
        "character instead of making it",
        "blink. Art groups call these",
        "iCE colours.",
        "",
        "Press F10 to switch to blinking",
        "and back: the chart on the left",
        "then blinks.",
        "",
        "Left and Right change this text's",
        "colour; Space brings the first",
        "colour back.",
        "",
        "The chart shows every foreground",
        "on every background, sixteen by",
        "sixteen.",
        "",
        "F5 goes back to the title, F6 on",
        "to the night sky, Esc ends the",
        "show.",
    };
    for (const char* line : paragraphs) lines.emplace_back(line);
    return join(lines);
}

std::string night_text() {
    std::vector<std::string> lines = {"9,52,3,8,30,0,0"};
    lines.emplace_back("A long text, for paging and auto-scroll.");
    lines.emplace_back("Press F9 and watch it scroll; F9 again stops it.");
    lines.emplace_back("The stars and the sign blink: attribute bit 7.");
    lines.emplace_back("");
    const char* notes[] = {
        "the screen image is 80 by 25 coloured cells", "the text scrolls in a window over the image",
        "each picture comes on with a random effect",  "no effect comes twice in a row",
        "F7 blanks the screen until F7 comes again",   "F8 prints the text, F2 opens a shell",
    };
    for (int i = 1; i <= 300; ++i) {
        char line[80];
        std::snprintf(line, sizeof line, "%3d  %s", i, notes[(i - 1) % 6]);
        lines.emplace_back(line);
    }
    lines.emplace_back("");
    lines.emplace_back("The end. F6 or Esc ends the show.");
    return join(lines);
}

// As every output of the project: never half a sample under its name.
bool write_file(const std::string& path, const std::string& bytes) {
    return write_output_file(path, bytes.data(), bytes.size()) == 0;
}

// The header is built with an explicit length because it contains zero bytes, at which a plain C
// string would end. Its last two bytes, low byte first, are 0x0FA0 = 4000, which must match the
// size of cells.
bool write_document(const std::string& directory, const std::string& name, const Picture& picture,
                    const std::string& text) {
    // The 7-byte header of a screen saved from B800h:0000, 4000 bytes long.
    const std::string header("\xFD\x00\xB8\x00\x00\xA0\x0F", 7);
    const std::string image(reinterpret_cast<const char*>(picture.cells), sizeof picture.cells);
    // If the picture fails, the text is not tried; if only the text fails, the picture is left
    // behind.
    return write_file(directory + "/" + name + ".DEB", header + image) &&
           write_file(directory + "/" + name + ".DET", text);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_samples DIRECTORY\n");
        return 2;
    }
    const std::string directory = argv[1];
    // Stops at the first document that fails; those written before it stay in the directory.
    if (!write_document(directory, "1TITLE", title_picture(), title_text()) ||
        !write_document(directory, "2PALETTE", palette_picture(), palette_text()) ||
        !write_document(directory, "3NIGHT", night_picture(), night_text())) {
        std::perror("make_samples");
        return 1;
    }
    return 0;
}
