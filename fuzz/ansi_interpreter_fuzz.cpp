// Fuzz target: the ANSI interpreter on any bytes, at a width, in an
// encoding (UTF-8 from A0h up) and by rules (a terminal's for an odd byte)
// taken from the first byte. It either refuses
// the input with a reason or gives a picture whose cells fill exactly its
// rows; nothing is read or written beyond.
#include <cstdint>
#include <cstdlib>

#include "convert/convert.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int width = 1 + data[0] % 160;
    const ArtEncoding encoding = data[0] >= 0xA0 ? ArtEncoding::utf8 : ArtEncoding::cp437;
    const AnsiRules rules = data[0] % 2 == 1 ? AnsiRules::terminal : AnsiRules::dos;
    ArtPicture picture;
    Report report;
    const bool ok = interpret_ansi(std::span<const std::uint8_t>(data + 1, size - 1), width, picture, report,
                                   encoding, rules);
    if (ok != report.error.empty()) std::abort();
    if (ok &&
        picture.cells.size() != static_cast<std::size_t>(picture.rows) * static_cast<std::size_t>(width) * 2)
        std::abort();
    if (ok && picture.rows > PictureRowLimit) std::abort();
    return 0;
}
