// A piece of art written as bytes and read back (art_piece_file.hpp).
#include "files/art_piece_file.hpp"

#include <cstdint>

// Turns a piece and its optional source into one flat byte string and parses such a string back.
// The writer appends fields in a fixed order; the reader takes them off the front of a shrinking
// view in that same order, so a change to one side needs the same change to the other. The limits
// are applied only on reading, where they bound each length or count before it is used.
constexpr std::string_view Magic = "KORVEX ART 1\n";
constexpr std::string_view SourceMagic = "KORVEX ART SOURCE 1\n";
constexpr std::uint32_t WidthLimit = 10'000;      // no art reader makes a piece wider
constexpr std::uint32_t StringLimit = 1u << 20;   // a name, a SAUCE line
constexpr std::uint32_t SauceLineLimit = 1'000;   // SAUCE holds at most 255 comments
constexpr std::uint32_t SourceLimit = 64u << 20;  // no piece the page holds is larger
constexpr std::uint32_t EncodingLimit = 2;        // UTF-8, the last encoding
constexpr std::uint32_t RulesLimit = 2;           // terminal, the last rules

// Low byte first whatever the machine's own byte order: 400 (0x190) goes out as 90 01 00 00.
static void put_number(std::string& out, std::uint32_t n) {
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>(n >> shift & 0xFF);
}

static void put_string(std::string& out, const std::string& text) {
    put_number(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

std::string art_piece_bytes(const ArtPiece& piece, const ArtPieceSource& source) {
    std::string out(Magic);
    put_number(out, static_cast<std::uint32_t>(piece.width));
    put_number(out, static_cast<std::uint32_t>(piece.rows));
    put_number(out, piece.bright_backgrounds ? 1 : 0);
    put_string(out, piece.name);
    put_number(out, static_cast<std::uint32_t>(piece.sauce.size()));
    for (const std::string& line : piece.sauce) put_string(out, line);
    // No length is written for the cells: the reader works it out from width and rows, so the
    // vector must hold exactly width x rows x 2 bytes.
    out.append(reinterpret_cast<const char*>(piece.cells.data()), piece.cells.size());
    if (source.kind == ArtSourceKind::none) return out;
    out += SourceMagic;
    put_number(out, static_cast<std::uint32_t>(source.kind));
    put_number(out, source.width);
    put_number(out, source.encoding);
    put_number(out, source.rules);
    put_number(out, static_cast<std::uint32_t>(source.content.size()));
    out += source.content;
    return out;
}

// Reading from the front of `rest`, each step false when the bytes end first.
static bool take_number(std::string_view& rest, std::uint32_t& n) {
    if (rest.size() < 4) return false;
    n = 0;
    // From the high byte down, so 90 01 00 00 gives 0, 0, 1, then 400. The unsigned cast keeps a
    // byte such as 90h from being sign-extended over the higher bits.
    for (int k = 3; k >= 0; --k) n = n << 8 | static_cast<unsigned char>(rest[static_cast<std::size_t>(k)]);
    rest.remove_prefix(4);
    return true;
}

static bool take_string(std::string_view& rest, std::string& text, std::uint32_t limit = StringLimit) {
    std::uint32_t length = 0;
    // The length is held against both the limit and the bytes left before anything is copied, so a
    // corrupt one cannot cause a huge allocation.
    if (!take_number(rest, length) || length > limit || length > rest.size()) return false;
    text.assign(rest.substr(0, length));
    rest.remove_prefix(length);
    return true;
}

// The source after the cells: all of `rest`, exactly, or nothing at all.
static bool take_source(std::string_view rest, ArtPieceSource& source) {
    source = ArtPieceSource{};
    if (rest.empty()) return true;
    if (rest.substr(0, SourceMagic.size()) != SourceMagic) return false;
    rest.remove_prefix(SourceMagic.size());
    std::uint32_t kind = 0;
    if (!take_number(rest, kind) || !take_number(rest, source.width) || !take_number(rest, source.encoding) ||
        !take_number(rest, source.rules) || !take_string(rest, source.content, SourceLimit))
        return false;
    // Kind stays a plain number until it is known to be one of these two. A written 0 is refused
    // too: a piece with no source has no second magic line at all.
    if (kind != static_cast<std::uint32_t>(ArtSourceKind::ansi) &&
        kind != static_cast<std::uint32_t>(ArtSourceKind::bin))
        return false;
    if (source.width == 0 || source.width > WidthLimit || source.encoding > EncodingLimit ||
        source.rules > RulesLimit || !rest.empty())
        return false;
    source.kind = static_cast<ArtSourceKind>(kind);
    return true;
}

bool read_art_piece_bytes(std::string_view bytes, ArtPiece& piece) {
    ArtPieceSource ignored;
    return read_art_piece_bytes(bytes, piece, ignored);
}

bool read_art_piece_bytes(std::string_view bytes, ArtPiece& piece, ArtPieceSource& source) {
    // substr stops at the end of short input, which then compares unequal; the substr below relies
    // on this check, as it would throw if started past the end.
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
    // The cells next: two bytes for each of width x rows; then the source, if any.
    if (rest.size() / (2u * width) < rows) return false;
    const std::size_t cell_bytes = 2u * width * static_cast<std::size_t>(rows);
    ArtPieceSource read_source;
    if (!take_source(rest.substr(cell_bytes), read_source)) return false;
    read.width = static_cast<int>(width);
    read.rows = static_cast<int>(rows);
    read.bright_backgrounds = bright == 1;
    read.cells.assign(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(cell_bytes));
    // The caller's objects change only here, after every check, so a false return leaves both as
    // they were.
    piece = std::move(read);
    source = std::move(read_source);
    return true;
}
