// Helpers for korvex-convert's tests; see convert_test_support.hpp.
#include "convert_test_support.hpp"

#include <gd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

// Builds the byte strings and screens the tests compare, runs the converter and ansilove through
// the shell, and reduces a rendered PNG to plain RGB values. Both program runs take a new scratch
// directory for their output, so no run reads what another left behind. The directories are
// remembered in one list for the whole process and deleted by an exit handler. The pixels that
// render_with_ansilove fills in are what first_difference compares.
std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// A file that can't be opened gives an empty string, the same as an empty file; use file_exists
// where the difference matters.
std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_all(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// True for a directory too, and follows symbolic links.
bool file_exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

ScreenCells blank_screen() {
    ScreenCells screen;
    for (std::size_t at = 0; at < screen.size(); at += 2) {
        screen[at] = ' ';
        screen[at + 1] = BlankAttribute;
    }
    return screen;
}

void put(ScreenCells& screen, int column, int row, std::uint8_t character, std::uint8_t attribute) {
    // Two bytes a cell, so column 3 of row 2 lies at (80 + 2) * 2 = 164. Nothing checks the range:
    // column must be 1 to 80 and row 1 to 25.
    const std::size_t at = static_cast<std::size_t>((row - 1) * 80 + (column - 1)) * 2;
    screen[at] = character;
    screen[at + 1] = attribute;
}

// Filled by scratch_directory and read once, by the exit handler.
static std::vector<std::string> scratch_directories;

static void remove_scratch_directories() {
    for (const std::string& d : scratch_directories) {
        const std::string command = "rm -rf '" + d + "'";
        // A failure is only reported, so the other directories are still removed.
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", d.c_str());
    }
}

std::string scratch_directory() {
    // Must be a writable array, as mkdtemp replaces the X's in place.
    char name[] = "/tmp/korvex-convert-test-XXXXXX";
    if (mkdtemp(name) == nullptr) std::abort();
    // Registers the handler once, on the first call, so this test has to come before the list
    // grows. Registered after the list was built, the handler runs before the list is destroyed.
    if (scratch_directories.empty()) std::atexit(remove_scratch_directories);
    scratch_directories.emplace_back(name);
    return name;
}

ProgramRun run_convert(const std::string& arguments, const std::string& shell_prefix) {
    const std::string directory = scratch_directory();
    // The arguments reach the shell as they are, so callers quote paths with blanks themselves.
    const std::string command =
        shell_prefix + std::string(KORVEX_CONVERT) + " " + arguments + " 2>" + directory + "/stderr";
    ProgramRun run;
    const int status = std::system(command.c_str());
    // -1 marks a run that did not end in a normal exit.
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.error = read_all(directory + "/stderr");
    return run;
}

bool render_with_ansilove(const std::string& file, int columns, Rendering& rendering) {
    const std::string png = scratch_directory() + "/out.png";
    std::string command = "ansilove -q -i ";
    // With 0 columns the option is left out and ansilove picks the width itself.
    if (columns > 0) command += "-c " + std::to_string(columns) + " ";
    command += "'" + file + "' -o '" + png + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return false;
    FILE* in = std::fopen(png.c_str(), "rb");
    if (in == nullptr) return false;
    gdImagePtr image = gdImageCreateFromPng(in);
    std::fclose(in);
    if (image == nullptr) return false;
    rendering.width = gdImageSX(image);
    rendering.height = gdImageSY(image);
    rendering.pixels.resize(static_cast<std::size_t>(rendering.width) *
                            static_cast<std::size_t>(rendering.height));
    for (int y = 0; y < rendering.height; ++y)
        for (int x = 0; x < rendering.width; ++x) {
            const int p = gdImageGetPixel(image, x, y);
            // Packed as RRGGBB. The gd macros resolve palette indexes, so palette and true-colour
            // images compare alike.
            rendering.pixels[static_cast<std::size_t>(y * rendering.width + x)] = static_cast<std::uint32_t>(
                (gdImageRed(image, p) << 16) | (gdImageGreen(image, p) << 8) | gdImageBlue(image, p));
        }
    gdImageDestroy(image);
    return true;
}

std::string first_difference(const Rendering& a, const Rendering& b, int rows) {
    // Only the area both images have is compared, at 16 pixels a row and 8 a column; a difference
    // in size alone is not reported. Pixel x 17, y 33 is named as column 3, row 3.
    const int height = std::min({a.height, b.height, rows * 16});
    // ansilove draws a .DIZ only as wide as its longest line; the rest of the screen image is blank.
    const int width = std::min({a.width, b.width, 640});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (a.pixels[static_cast<std::size_t>(y * a.width + x)] !=
                b.pixels[static_cast<std::size_t>(y * b.width + x)])
                return "column " + std::to_string(x / 8 + 1) + ", row " + std::to_string(y / 16 + 1);
    return "";
}
