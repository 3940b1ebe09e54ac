// Fuzz target: the pack reader on any bytes, as a file named like a pack
// would hand them over. It either refuses them with a reason or gives art
// members within the limits: no more than the member limit, none above the
// art limit, all of them together within the total.
#include <cstdint>
#include <cstdlib>

#include "convert/convert.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PackContents contents;
    Report report;
    const bool ok = read_pack(std::span<const std::uint8_t>(data, size), contents, report);
    if (ok != report.error.empty()) std::abort();
    if (!ok) return 0;
    if (contents.art.size() + contents.skipped.size() > static_cast<std::size_t>(PackMemberLimit))
        std::abort();
    std::size_t total = 0;
    for (const PackMember& member : contents.art) {
        if (member.bytes.size() > ArtFileLimit) std::abort();
        total += member.bytes.size();
    }
    if (total > PackTotalLimit) std::abort();
    return 0;
}
