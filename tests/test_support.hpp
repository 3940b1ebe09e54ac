// Helpers for the tests: temporary directories with document files, whole
// files read and directories listed, whole runs of the program on the
// scripted device with standard streams captured, screen images made from
// simple rules, and the REPs in bytes sent to a terminal.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "devices/scripted/script.hpp"
#include "files/files.hpp"
#include "run/run.hpp"

// A fresh directory, removed with everything in it at the end of the test.
struct TempDir {
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // Writes bytes into the named file of the directory; gives its path.
    std::string write(const std::string& name, const std::string& bytes) const;
    std::string path;
};

// A whole file's bytes; "" when it cannot be read.
std::string file_text(const std::string& path);
// The names in a directory, hidden ones too, sorted.
std::vector<std::string> names_in(const std::string& directory);

// A .DEB file's bytes: a 7-byte header, then the image.
std::string deb_bytes(const ScreenImage& image, const std::string& header = std::string(7, '\0'));
// An image whose Cell n holds the character and attribute that cell(n) gives.
ScreenImage make_image(const std::function<std::pair<std::uint8_t, std::uint8_t>(int n)>& cell);
// A frame of blanks, light grey on black (blink mode 1, the cursor at the
// top left), and one of every byte and attribute at random, bit 7 included.
ScreenFrame blank_frame();
ScreenFrame random_frame(unsigned seed);

struct RunResult {
    int exit_code;
    std::string out;  // standard output, byte for byte
    std::string err;  // standard error
};

// Runs the whole program with these arguments (not the program's name) on
// the scripted device, whose script the caller has set up; standard input
// reads `input`. The show starts as `start` says (the page's link and motion).
RunResult run_korvex(const std::vector<std::string>& arguments, const std::string& input = "",
                     ShowStart start = DefaultShowStart);

// Runs a built program (a path) with these arguments in its own process,
// standard input empty and not a terminal, its streams captured.
RunResult run_program(const std::string& program, const std::vector<std::string>& arguments);

// The output events of an asciicast file, their data joined in order, as
// Python's json module decodes them (UTF-8); "" when it cannot be read.
std::string asciicast_output(const std::string& path);
// The files a `korvex --html` page carries in its show's JSON element, each
// path and its bytes, decoded by Python's json and base64; empty when the
// element is missing or is not JSON.
std::vector<std::pair<std::string, std::string>> page_show_files(const std::string& page);

// All the console text that console_print wrote, and its attributes.
std::string console_text();

// The screen as the program last showed it, rows 1..25 as 80-character strings.
std::string shown_row(int row);
std::string screen_row(int row);  // screen memory now, not as shown

// Fills the screen memory's guard bytes with a pattern and checks them.
void fill_guards();
bool guards_intact();

// In bytes sent to a terminal, the byte before each REP (CSI n b): the last
// byte of the glyph it repeats.
std::vector<unsigned char> bytes_before_repeats(const std::string& sent);
