// The XBin picture: an 11-byte header, an optional palette and font (a
// screen image has neither, so they are skipped with a warning), then the
// cells, plain or run-length compressed. Every length is checked against
// the bytes there are.
#include <algorithm>
#include <cstring>

#include "convert/convert.hpp"

constexpr std::size_t HeaderBytes = 11;
constexpr std::size_t PaletteBytes = 48;

// Header flags.
constexpr std::uint8_t FlagPalette = 0x01;
constexpr std::uint8_t FlagFont = 0x02;
constexpr std::uint8_t FlagCompressed = 0x04;
constexpr std::uint8_t FlagNonBlink = 0x08;  // bit 7 is a bright background
constexpr std::uint8_t Flag512Characters = 0x10;

// A compressed run: the top two bits say what is repeated, the low six
// bits give the number of cells less one.
constexpr std::uint8_t RunPlain = 0;      // count (character, attribute) pairs follow
constexpr std::uint8_t RunCharacter = 1;  // one character, then count attributes
constexpr std::uint8_t RunAttribute = 2;  // one attribute, then count characters
constexpr std::uint8_t RunBoth = 3;       // one pair for all count cells

static std::string at_byte(std::size_t offset) { return " at byte " + std::to_string(offset); }

bool read_xbin(std::span<const std::uint8_t> data, ArtPicture& picture, bool& ice, Report& report) {
    picture = ArtPicture{};
    if (data.size() < HeaderBytes || std::memcmp(data.data(), "XBIN\x1A", 5) != 0) {
        report.error = "not an XBin file: the header \"XBIN\" and 1Ah is missing";
        return false;
    }
    const int width = data[5] | (data[6] << 8);
    const int height = data[7] | (data[8] << 8);
    const std::size_t font_height = data[9];
    const std::uint8_t flags = data[10];
    if (width < 1 || width > PictureWidthLimit || height < 1 || height > PictureRowLimit) {
        report.error = "the XBin header gives " + std::to_string(width) + " x " + std::to_string(height) +
                       " cells (1-" + std::to_string(PictureWidthLimit) + " columns, 1-" +
                       std::to_string(PictureRowLimit) + " rows can be read)";
        return false;
    }
    ice = (flags & FlagNonBlink) != 0;
    std::size_t at = HeaderBytes;
    if (flags & FlagPalette) {
        if (data.size() - at < PaletteBytes) {
            report.error = "the palette runs past the end of the file" + at_byte(at);
            return false;
        }
        at += PaletteBytes;
        report.warnings.push_back(
            "the picture's own palette is left out: a screen image has the VGA colours");
    }
    if (flags & FlagFont) {
        const std::size_t font_bytes = font_height * ((flags & Flag512Characters) ? 512 : 256);
        if (data.size() - at < font_bytes) {
            report.error = "the font runs past the end of the file" + at_byte(at);
            return false;
        }
        at += font_bytes;
        report.warnings.push_back("the picture's own font is left out: a screen image has the PC's glyphs");
    }
    picture.width = width;
    picture.rows = height;
    const std::size_t cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (!(flags & FlagCompressed)) {
        // Checked before the cells are made: a short file claiming a large
        // picture costs nothing.
        if (data.size() - at < cells * 2) {
            report.error = "the cells end after " + std::to_string((data.size() - at) / 2) + " of " +
                           std::to_string(cells) + at_byte(data.size());
            return false;
        }
        picture.cells.assign(data.begin() + static_cast<std::ptrdiff_t>(at),
                             data.begin() + static_cast<std::ptrdiff_t>(at + cells * 2));
        return true;
    }
    // At most the cells the rest of the file can give (a run of both kinds:
    // 64 cells from 3 bytes) are made: the picture is complete only then.
    const std::size_t most_cells = (data.size() - at) / 3 * 64;
    picture.cells.assign(std::min(cells, most_cells) * 2, 0);
    std::size_t cell = 0;
    while (cell < cells) {
        if (at >= data.size()) {
            report.error = "the compressed cells end after " + std::to_string(cell) + " of " +
                           std::to_string(cells) + at_byte(at);
            return false;
        }
        const std::size_t run_at = at;
        const std::uint8_t type = static_cast<std::uint8_t>(data[at] >> 6);
        const std::size_t count = static_cast<std::size_t>(data[at] & 0x3F) + 1;
        ++at;
        if (count > cells - cell) {
            report.error =
                "a run of " + std::to_string(count) + " cells overruns the picture" + at_byte(run_at);
            return false;
        }
        const std::size_t needed = type == RunPlain ? 2 * count : type == RunBoth ? 2 : 1 + count;
        if (data.size() - at < needed) {
            report.error = "a run of " + std::to_string(count) + " cells runs past the end of the file" +
                           at_byte(run_at);
            return false;
        }
        std::uint8_t* out = picture.cells.data() + cell * 2;
        for (std::size_t n = 0; n < count; ++n) {
            switch (type) {
            case RunPlain:
                out[2 * n] = data[at + 2 * n];
                out[2 * n + 1] = data[at + 2 * n + 1];
                break;
            case RunCharacter:
                out[2 * n] = data[at];
                out[2 * n + 1] = data[at + 1 + n];
                break;
            case RunAttribute:
                out[2 * n] = data[at + 1 + n];
                out[2 * n + 1] = data[at];
                break;
            default:
                out[2 * n] = data[at];
                out[2 * n + 1] = data[at + 1];
                break;
            }
        }
        at += needed;
        cell += count;
    }
    return true;
}
