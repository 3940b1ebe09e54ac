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
// The first cell (1-based column and row) where the two renderings differ
// within their first `rows` cell rows and 80 columns, or "" when none does.
std::string first_difference(const Rendering& a, const Rendering& b, int rows);
