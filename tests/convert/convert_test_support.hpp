// What korvex-convert's tests share: bytes from literals, screens built
// cell by cell, a private directory, running the program, and rendering
// with the ansilove program to compare pictures pixel by pixel.
#pragma once

#include <string>
#include <vector>

#include "convert/convert.hpp"

std::vector<std::uint8_t> bytes_of(std::string_view text);
std::string read_all(const std::string& path);
void write_all(const std::string& path, std::string_view bytes);
bool file_exists(const std::string& path);

// A SAUCE record of 128 bytes with these fields (text fields padded with blanks).
struct SauceFields {
    std::uint8_t data_type = 1, file_type = 1;  // a character picture, ANSi
    int width = 80, height = 25;                // TInfo1, TInfo2
    std::uint8_t flags = 0;                     // bit 0: iCE colours
    int comments = 0;                           // comment lines announced
    std::uint32_t file_size = 0;
    std::string title = "Title", author = "Author", group = "Group", date = "19960801", font = "";
};
std::string sauce_record(const SauceFields& fields);
// A comment block of these lines, for before the record.
std::string sauce_comments(const std::vector<std::string>& lines);

// A screen of blanks in 07h with cells put on it; column and row 1-based.
ScreenCells blank_screen();
void put(ScreenCells& screen, int column, int row, std::uint8_t character, std::uint8_t attribute);

// A fresh directory for one test, removed at the end of the run.
std::string scratch_directory();

// The program's exit code with its standard error kept.
struct ProgramRun {
    int exit_code = -1;
    std::string error;
};
// shell_prefix: shell text run before the program (a ulimit, say).
ProgramRun run_convert(const std::string& arguments, const std::string& shell_prefix = "");

// The PNG that `ansilove -i [-c columns] FILE` draws: its pixels as RGB, row by row.
struct Rendering {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};
bool render_with_ansilove(const std::string& file, int columns, Rendering& rendering);
// The first cell (1-based column and row of b) where the two renderings
// differ within b's first `rows` cell rows and 80 columns, a's cells taken
// from its cell row and column first_row, first_column (0-based), or "".
std::string first_difference(const Rendering& a, const Rendering& b, int rows, int first_row = 0,
                             int first_column = 0);

// How a screen image made of an art file compares with ansilove's drawing
// of that art from the picture's row and column first_row, first_column
// (0-based): "" when they are the same, else the first cell that differs
// or what failed. An XBin is drawn without its palette and font, as a
// screen image has neither.
std::string screen_differs_from_art(const std::string& art, const std::string& deb, int first_row = 0,
                                    int first_column = 0);
