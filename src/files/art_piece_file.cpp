// A piece of art written as bytes and read back (art_piece_file.hpp).
#include "files/art_piece_file.hpp"

#include <cstdint>

constexpr std::string_view Magic = "KORVEX ART 1\n";
constexpr std::uint32_t WidthLimit = 10'000;     // no art reader makes a piece wider
constexpr std::uint32_t StringLimit = 1u << 20;  // a name, a SAUCE line
constexpr std::uint32_t SauceLineLimit = 1'000;  // SAUCE holds at most 255 comments

static void put_number(std::string& out, std::uint32_t n) {
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>(n >> shift & 0xFF);
}

static void put_string(std::string& out, const std::string& text) {
    put_number(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

std::string art_piece_bytes(const ArtPiece& piece) {
    std::string out(Magic);
    put_number(out, static_cast<std::uint32_t>(piece.width));
    put_number(out, static_cast<std::uint32_t>(piece.rows));
    put_number(out, piece.bright_backgrounds ? 1 : 0);
    put_string(out, piece.name);
    put_number(out, static_cast<std::uint32_t>(piece.sauce.size()));
    for (const std::string& line : piece.sauce) put_string(out, line);
    out.append(reinterpret_cast<const char*>(piece.cells.data()), piece.cells.size());
    return out;
}

// Reading from the front of `rest`, each step false when the bytes end first.
static bool take_number(std::string_view& rest, std::uint32_t& n) {
    if (rest.size() < 4) return false;
    n = 0;
    for (int k = 3; k >= 0; --k) n = n << 8 | static_cast<unsigned char>(rest[static_cast<std::size_t>(k)]);
    rest.remove_prefix(4);
    return true;
}

static bool take_string(std::string_view& rest, std::string& text) {
    std::uint32_t length = 0;
    if (!take_number(rest, length) || length > StringLimit || length > rest.size()) return false;
    text.assign(rest.substr(0, length));
    rest.remove_prefix(length);
    return true;
}

bool read_art_piece_bytes(std::string_view bytes, ArtPiece& piece) {
    if (bytes.substr(0, Magic.size()) != Magic) return false;
    std::string_view rest = bytes.substr(Magic.size());
    std::uint32_t width = 0, rows = 0, bright = 0, lines = 0;
    ArtPiece read;
    if (!take_number(rest, width) || !take_number(rest, rows) || !take_number(rest, bright) ||
        !take_string(rest, read.name) || !take_number(rest, lines))
        return false;
    if (width == 0 || width > WidthLimit || bright > 1 || lines > SauceLineLimit) return false;
    for (std::uint32_t k = 0; k < lines; ++k) {
        std::string line;
        if (!take_string(rest, line)) return false;
        read.sauce.push_back(std::move(line));
    }
    // The cells are the rest, exactly: two bytes for each of width x rows.
    if (rest.size() % (2u * width) != 0 || rest.size() / (2u * width) != rows) return false;
    read.width = static_cast<int>(width);
    read.rows = static_cast<int>(rows);
    read.bright_backgrounds = bright == 1;
    read.cells.assign(rest.begin(), rest.end());
    piece = std::move(read);
    return true;
}
