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

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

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

bool file_exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

static std::string padded(std::string text, std::size_t width, char pad) {
    text.resize(width, pad);
    return text;
}

static std::string little_endian(std::uint32_t value, int bytes) {
    std::string out;
    for (int n = 0; n < bytes; ++n) out += static_cast<char>((value >> (8 * n)) & 0xFF);
    return out;
}

std::string sauce_record(const SauceFields& f) {
    std::string r = "SAUCE00" + padded(f.title, 35, ' ') + padded(f.author, 20, ' ') +
                    padded(f.group, 20, ' ') + padded(f.date, 8, ' ') + little_endian(f.file_size, 4);
    r += static_cast<char>(f.data_type);
    r += static_cast<char>(f.file_type);
    r += little_endian(static_cast<std::uint32_t>(f.width), 2) +
         little_endian(static_cast<std::uint32_t>(f.height), 2);
    r += std::string(4, '\0');  // TInfo3, TInfo4
    r += static_cast<char>(f.comments);
    r += static_cast<char>(f.flags);
    r += padded(f.font, 22, '\0');
    return r;
}

std::string sauce_comments(const std::vector<std::string>& lines) {
    std::string block = "COMNT";
    for (const std::string& line : lines) block += padded(line, 64, ' ');
    return block;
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
    const std::size_t at = static_cast<std::size_t>((row - 1) * 80 + (column - 1)) * 2;
    screen[at] = character;
    screen[at + 1] = attribute;
}

static std::vector<std::string> scratch_directories;

static void remove_scratch_directories() {
    for (const std::string& d : scratch_directories) {
        const std::string command = "rm -rf '" + d + "'";
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", d.c_str());
    }
}

std::string scratch_directory() {
    char name[] = "/tmp/korvex-convert-test-XXXXXX";
    if (mkdtemp(name) == nullptr) std::abort();
    if (scratch_directories.empty()) std::atexit(remove_scratch_directories);
    scratch_directories.emplace_back(name);
    return name;
}

ProgramRun run_convert(const std::string& arguments, const std::string& shell_prefix) {
    const std::string directory = scratch_directory();
    const std::string command =
        shell_prefix + std::string(KORVEX_CONVERT) + " " + arguments + " 2>" + directory + "/stderr";
    ProgramRun run;
    const int status = std::system(command.c_str());
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.error = read_all(directory + "/stderr");
    return run;
}

bool render_with_ansilove(const std::string& file, int columns, Rendering& rendering) {
    const std::string png = scratch_directory() + "/out.png";
    std::string command = "ansilove -q -i ";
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
            rendering.pixels[static_cast<std::size_t>(y * rendering.width + x)] = static_cast<std::uint32_t>(
                (gdImageRed(image, p) << 16) | (gdImageGreen(image, p) << 8) | gdImageBlue(image, p));
        }
    gdImageDestroy(image);
    return true;
}

std::string first_difference(const Rendering& a, const Rendering& b, int rows, int first_row,
                             int first_column) {
    const int x0 = first_column * 8, y0 = first_row * 16;
    const int height = std::min({a.height - y0, b.height, rows * 16});
    // ansilove draws a .DIZ only as wide as its longest line; the rest of the screen image is blank.
    const int width = std::min({a.width - x0, b.width, 640});
    if (height <= 0 || width <= 0)
        return "nothing drawn from column " + std::to_string(first_column + 1) + ", row " +
               std::to_string(first_row + 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (a.pixels[static_cast<std::size_t>((y + y0) * a.width + x + x0)] !=
                b.pixels[static_cast<std::size_t>(y * b.width + x)])
                return "column " + std::to_string(x / 8 + 1) + ", row " + std::to_string(y / 16 + 1);
    return "";
}

// An XBin without its palette and font, for ansilove to draw in the VGA colours and glyphs.
static std::string xbin_without_palette_and_font(const std::string& file) {
    std::string out = file.substr(0, 11);
    std::size_t at = 11;
    const std::uint8_t flags = static_cast<std::uint8_t>(file[10]);
    if (flags & 0x01) at += 48;
    if (flags & 0x02)
        at += static_cast<std::size_t>(static_cast<std::uint8_t>(file[9])) * ((flags & 0x10) ? 512 : 256);
    out[10] = static_cast<char>(flags & ~0x13);
    return out + file.substr(at);
}

std::string screen_differs_from_art(const std::string& art, const std::string& deb, int first_row,
                                    int first_column) {
    const std::string directory = scratch_directory();
    const std::string bytes = read_all(deb);
    if (bytes.size() != 4007) return deb + " is " + std::to_string(bytes.size()) + " bytes, not 4007";
    write_all(directory + "/cells.bin", bytes.substr(7));
    std::string drawn = art;
    int columns = 0;
    const FileKind kind = kind_of(art);
    if (kind == FileKind::xbin) {
        drawn = directory + "/plain.xb";
        write_all(drawn, xbin_without_palette_and_font(read_all(art)));
    } else if (kind == FileKind::bin || kind == FileKind::ansi) {
        // ansilove draws a .BIN 160 columns wide and ANSI 80 unless told the width SAUCE gives.
        ArtPicture picture;
        ArtInfo info;
        Report report;
        const std::string art_bytes = read_all(art);
        if (!read_art(bytes_of(art_bytes), kind, picture, info, report)) return report.error;
        if (kind == FileKind::bin || picture.width != 80) columns = picture.width;
        // ansilove draws bytes as code page 437: UTF-8 art is handed to it as iconv makes it so.
        if (info.encoding == ArtEncoding::utf8) {
            write_all(directory + "/utf8.ans", art_bytes.substr(0, info.sauce.content_size));
            drawn = directory + "/cp437.ans";
            const std::string command =
                "iconv -f UTF-8 -t CP437 '" + directory + "/utf8.ans' >'" + drawn + "'";
            if (std::system(command.c_str()) != 0) return "iconv cannot make code page 437 of " + art;
        }
    }
    Rendering of_art, of_cells;
    if (!render_with_ansilove(drawn, columns, of_art)) return "ansilove cannot draw " + drawn;
    if (!render_with_ansilove(directory + "/cells.bin", 80, of_cells))
        return "ansilove cannot draw the cells";
    return first_difference(of_art, of_cells, 25, first_row, first_column);
}
