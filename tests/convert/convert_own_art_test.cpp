// The tree's own art, made here, held to the rule the real art is held to
// (convert_real_art_test.cpp): a screen image's cells drawn by ansilove
// equal ansilove's drawing of the art, there from the row and column the
// screen starts at. A tall .ANS with SAUCE, a .ANS and a .BIN whose SAUCE
// gives a width over 80, a compressed XBin with a palette and a font, UTF-8
// art (handed to ansilove as iconv makes it code page 437), bit 7 in many cells.
#include <gtest/gtest.h>

#include <ostream>
#include <tuple>

#include "convert_test_support.hpp"
#include "vga/cp437.hpp"

namespace {

// A made-up picture's cells: shades, blocks, box lines and letters in every
// attribute, the same each run (a linear congruential generator).
std::string made_up_cells(int width, int rows) {
    static const char Characters[] = "\xb0\xb1\xb2\xdb\xdc\xdd\xde\xdf\xc4\xb3\xc9\xbb\xcdKorvex#@ ";
    std::uint32_t state = 12345;
    std::string cells;
    for (int n = 0; n < width * rows; ++n) {
        state = state * 1103515245u + 12345u;
        cells += Characters[(state >> 16) % (sizeof Characters - 1)];
        cells += static_cast<char>((state >> 8) & 0xFF);
    }
    return cells;
}

// The cells as ANSI: SGR before each change of attribute, rows ended by CR LF
// (so no row may fill the width: the cursor would wrap before the line feed).
std::string as_ansi(const std::string& cells, int width) {
    static const char SgrColour[] = "04261537";  // attribute colour to SGR colour
    std::string out;
    int last = -1;
    for (std::size_t at = 0; at < cells.size(); at += 2) {
        const int attribute = static_cast<std::uint8_t>(cells[at + 1]);
        if (attribute != last) {
            out += "\x1b[0;";
            if (attribute & 0x08) out += "1;";
            if (attribute & 0x80) out += "5;";
            out += std::string("3") + SgrColour[attribute & 7] + ";4" + SgrColour[(attribute >> 4) & 7] + "m";
            last = attribute;
        }
        out += cells[at];
        if ((at / 2 + 1) % static_cast<std::size_t>(width) == 0) out += "\r\n";
    }
    return out;
}

// The cells as compressed XBin runs: a pair repeated, a character with its
// attributes, an attribute with its characters, or pairs as they are.
std::string compressed(const std::string& cells) {
    const auto pair_at = [&](std::size_t cell) { return cells.substr(cell * 2, 2); };
    const std::size_t count = cells.size() / 2;
    std::string out;
    std::size_t cell = 0;
    while (cell < count) {
        std::size_t same_pair = 1, same_character = 1, same_attribute = 1;
        while (cell + same_pair < count && same_pair < 64 && pair_at(cell + same_pair) == pair_at(cell))
            ++same_pair;
        while (cell + same_character < count && same_character < 64 &&
               cells[(cell + same_character) * 2] == cells[cell * 2])
            ++same_character;
        while (cell + same_attribute < count && same_attribute < 64 &&
               cells[(cell + same_attribute) * 2 + 1] == cells[cell * 2 + 1])
            ++same_attribute;
        if (same_pair > 1) {
            out += static_cast<char>(0xC0 | (same_pair - 1));
            out += pair_at(cell);
            cell += same_pair;
        } else if (same_character > 1) {
            out += static_cast<char>(0x40 | (same_character - 1));
            out += cells[cell * 2];
            for (std::size_t n = 0; n < same_character; ++n) out += cells[(cell + n) * 2 + 1];
            cell += same_character;
        } else if (same_attribute > 1) {
            out += static_cast<char>(0x80 | (same_attribute - 1));
            out += cells[cell * 2 + 1];
            for (std::size_t n = 0; n < same_attribute; ++n) out += cells[(cell + n) * 2];
            cell += same_attribute;
        } else {
            out += '\0';
            out += pair_at(cell);
            cell += 1;
        }
    }
    return out;
}

std::string tall_ansi() {
    // 79 of 80 columns drawn (see as_ansi), 60 rows.
    const std::string body = as_ansi(made_up_cells(79, 60), 79);
    return body + "\x1a" +
           sauce_record({.height = 60, .flags = 1, .file_size = static_cast<std::uint32_t>(body.size())});
}

std::string wide_ansi() {
    // SAUCE gives 120 columns: rows of 119 wrap there, not at 80.
    const std::string body = as_ansi(made_up_cells(119, 30), 119);
    return body + "\x1a" + sauce_record({.width = 120, .height = 30});
}

std::string wide_bin() {
    // File type 80 is 160 columns (the type counts pairs of columns).
    return made_up_cells(160, 30) + "\x1a" + sauce_record({.data_type = 5, .file_type = 80, .flags = 1});
}

std::string xbin_with_palette_and_font() {
    const int width = 100, rows = 30;
    std::string header = "XBIN\x1a";
    header += static_cast<char>(width);
    header += '\0';
    header += static_cast<char>(rows);
    header += '\0';
    header += '\x10';  // font height 16
    header += '\x0f';  // palette, font, compressed, bright backgrounds
    std::string palette;
    for (int n = 0; n < 48; ++n) palette += static_cast<char>((n * 5) % 64);
    const std::string font(256 * 16, '\x3c');
    // Long runs of the same pair and the same character or attribute, as real art has.
    std::string cells = made_up_cells(width, rows);
    for (std::size_t at = 0; at < cells.size(); at += 2) {
        const std::size_t cell = at / 2;
        if (cell % 7 < 3) cells[at] = '\xdb';
        if (cell % 11 < 5) cells[at + 1] = '\x1e';
        if (cell % 100 < 20) {
            cells[at] = '\xb1';
            cells[at + 1] = '\x9c';
        }
    }
    return header + palette + font + compressed(cells);
}

// The ANSI art saved as UTF-8, as today's editors do: each byte's glyph.
std::string utf8_ansi() {
    const std::string cp437 = as_ansi(made_up_cells(79, 30), 79);
    std::string out;
    for (const char byte : cp437) {
        const auto b = static_cast<std::uint8_t>(byte);
        if (b < 0x80)
            out += byte;
        else
            append_glyph(out, b);
    }
    return out;
}

struct OwnArtCase {
    const char* name;
    const char* file;
    std::string (*make)();
    const char* options;
    // The screen images made and where each starts in the picture (0-based).
    std::vector<std::tuple<const char*, int, int>> screens;
};

const OwnArtCase OwnArtCases[] = {
    {"tall_ansi", "tall.ans", tall_ansi, "", {{"OUT.DEB", 0, 0}}},
    {"tall_ansi_from_row_26", "tall.ans", tall_ansi, "--row=26", {{"OUT.DEB", 25, 0}}},
    {"tall_ansi_split",
     "tall.ans",
     tall_ansi,
     "--split",
     {{"OUT01.DEB", 0, 0}, {"OUT02.DEB", 25, 0}, {"OUT03.DEB", 50, 0}}},
    {"wide_ansi", "wide.ans", wide_ansi, "", {{"OUT.DEB", 0, 0}}},
    {"wide_ansi_split",
     "wide.ans",
     wide_ansi,
     "--split",
     {{"OUT01.DEB", 0, 0}, {"OUT02.DEB", 0, 80}, {"OUT03.DEB", 25, 0}, {"OUT04.DEB", 25, 80}}},
    {"wide_bin", "wide.bin", wide_bin, "", {{"OUT.DEB", 0, 0}}},
    {"wide_bin_from_column_81", "wide.bin", wide_bin, "--col=81", {{"OUT.DEB", 0, 80}}},
    {"wide_bin_from_row_6_column_41", "wide.bin", wide_bin, "--row=6 --col=41", {{"OUT.DEB", 5, 40}}},
    {"wide_bin_split",
     "wide.bin",
     wide_bin,
     "--split",
     {{"OUT01.DEB", 0, 0}, {"OUT02.DEB", 0, 80}, {"OUT03.DEB", 25, 0}, {"OUT04.DEB", 25, 80}}},
    {"xbin_compressed_with_palette_and_font", "art.xb", xbin_with_palette_and_font, "", {{"OUT.DEB", 0, 0}}},
    {"xbin_from_column_21", "art.xb", xbin_with_palette_and_font, "--col=21", {{"OUT.DEB", 0, 20}}},
    {"utf8_ansi", "utf8.ans", utf8_ansi, "", {{"OUT.DEB", 0, 0}}},
};

void PrintTo(const OwnArtCase& c, std::ostream* out) { *out << c.name; }

class OwnArt : public testing::TestWithParam<OwnArtCase> {};

TEST_P(OwnArt, ScreenImagesDrawAsAnsiloveDrawsTheArt) {
    const OwnArtCase& c = GetParam();
    const std::string d = scratch_directory();
    write_all(d + "/" + c.file, c.make());
    const ProgramRun run =
        run_convert(std::string(c.options) + " " + d + "/" + c.file + " " + d + "/OUT.DEB");
    ASSERT_EQ(run.exit_code, 0) << run.error;
    for (const auto& [deb, first_row, first_column] : c.screens)
        EXPECT_EQ(screen_differs_from_art(d + "/" + c.file, d + "/" + deb, first_row, first_column), "")
            << deb;
}

INSTANTIATE_TEST_SUITE_P(Art, OwnArt, testing::ValuesIn(OwnArtCases),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
