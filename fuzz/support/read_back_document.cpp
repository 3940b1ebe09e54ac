// A text document read by korvex's loader from the scratch file, for the
// fuzz targets that check what korvex-convert writes.
#include "files/files.hpp"
#include "fuzz_support.hpp"

ReadDocument read_back_document(const std::string& det) {
    ReadDocument document{};
    document.loaded = load_text_document(scratch_file(det.data(), det.size())) == 1;
    if (!document.loaded) return document;
    const WindowLayout& w = window_layout;
    const int header[7] = {w.window_rows,    w.window_width,      w.window_top, w.window_left,
                           w.text_attribute, w.bright_background, w.reserved};
    for (int n = 0; n < 7; ++n) document.header[n] = header[n];
    for (int k = 0; k < line_count; ++k) document.entries.emplace_back(LineTable[k]);
    release_line_table();
    return document;
}
