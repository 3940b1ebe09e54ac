// Fuzz target: UTF-8 text made into a text document in a window that the
// first bytes lay out. Either it is refused with a reason or korvex's own
// loader reads the document back with that window and those lines: none
// longer than a line read or the window's width, none holding a byte the
// loader would not keep.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "convert/convert.hpp"
#include "support/fuzz_support.hpp"

namespace {

// The lines of a text document after its header, as they were written.
std::vector<std::string> document_lines(const std::string& det) {
    std::vector<std::string> lines;
    std::size_t start = det.find("\r\n") + 2;
    while (start < det.size()) {
        const std::size_t end = det.find("\r\n", start);
        check(end != std::string::npos);
        lines.push_back(det.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    // A window that fits the screen with its page indicator row below it.
    DetLayout layout;
    layout.rows = 1 + data[0] % 24;
    layout.width = 5 + data[1] % 76;
    layout.top = 1 + data[2] % (25 - layout.rows);
    layout.left = 1 + data[3] % (81 - layout.width);
    layout.wrap = (data[4] & 1) != 0;
    layout.bright = (data[4] & 2) != 0;
    layout.attribute = data[4];
    const std::string_view text(reinterpret_cast<const char*>(data + 5), size - 5);
    std::string det;
    Report report;
    const bool ok = text_to_det(text, layout, det, report);
    check(ok == report.error.empty());
    if (!ok) return 0;

    const std::vector<std::string> lines = document_lines(det);
    const std::size_t limit =
        layout.wrap ? std::min<std::size_t>(79, static_cast<std::size_t>(layout.width)) : 79;
    for (const std::string& line : lines) {
        check(line.size() <= limit);
        check(line.find_first_of("\r\n\x1a") == std::string::npos);
    }

    // Read back as korvex reads it: the window, then the lines padded to
    // the window, with blank rows after a short text and after the last line.
    const ReadDocument back = read_back_document(det);
    check(back.loaded);
    const int header[7] = {layout.rows,      layout.width,          layout.top, layout.left,
                           layout.attribute, layout.bright ? 1 : 0, 0};
    check(std::equal(header, header + 7, back.header));
    check(back.entries.size() == std::max(lines.size() + 1, static_cast<std::size_t>(layout.rows)));
    const std::size_t pad_to = std::min<std::size_t>(static_cast<std::size_t>(layout.width), 80);
    for (std::size_t k = 0; k < back.entries.size(); ++k) {
        std::string entry = k < lines.size() ? lines[k] + "\n" : "";  // a line read keeps its line feed
        entry.resize(std::max(entry.size(), pad_to), ' ');
        check(back.entries[k] == entry);
    }
    return 0;
}
