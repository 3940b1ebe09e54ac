// Fuzz target: the XBin decoder on any bytes. Either it refuses the file
// with a reason or every cell of the picture its header gives is filled;
// nothing is read beyond the input.
#include <cstdint>
#include <cstdlib>

#include "convert/convert.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ArtPicture picture;
    bool ice = false;
    Report report;
    const bool ok = read_xbin(std::span<const std::uint8_t>(data, size), picture, ice, report);
    if (ok != report.error.empty()) std::abort();
    if (ok && picture.cells.size() !=
                  static_cast<std::size_t>(picture.rows) * static_cast<std::size_t>(picture.width) * 2)
        std::abort();
    return 0;
}
