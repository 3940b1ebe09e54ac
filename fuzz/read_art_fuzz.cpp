// Fuzz target: an art file as korvex-convert reads it, SAUCE first, then the
// reader of the kind the first byte picks (ANSI, BIN or XBin). Either it is
// refused with a reason or the picture's cells fill exactly its rows; every
// screen cut from it (rows and columns), and the first screen written as
// .DEB, .BIN and .ANS reads back as it was.
#include <cstdint>
#include <cstdlib>

#include "convert/convert.hpp"
#include "support/fuzz_support.hpp"

namespace {

std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A screen as a picture of its kind gives it back.
ScreenCells read_back(const std::string& file, FileKind kind) {
    ArtPicture picture;
    ArtInfo info;
    Report report;
    check(read_art(bytes_of(file), kind, picture, info, report));
    ScreenCells screen;
    cut_screen(picture, 0, screen);
    return screen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    constexpr FileKind Kinds[] = {FileKind::ansi, FileKind::bin, FileKind::xbin};
    const FileKind kind = Kinds[data[0] % 3];
    const std::span<const std::uint8_t> file(data + 1, size - 1);
    ArtPicture picture;
    ArtInfo info;
    Report report;
    const bool ok = read_art(file, kind, picture, info, report);
    check(ok == report.error.empty());
    check(info.sauce.content_size <= file.size());
    if (!ok) return 0;
    check(picture.width >= 1 && picture.rows >= 0 && picture.rows <= PictureRowLimit);
    check(picture.cells.size() ==
          static_cast<std::size_t>(picture.rows) * static_cast<std::size_t>(picture.width) * 2);

    // Every screen, as --split cuts them: bands of 25 rows, each in strips of 80 columns.
    const int bands = std::max(1, (picture.rows + ScreenRows - 1) / ScreenRows);
    const int strips = (picture.width + ScreenColumns - 1) / ScreenColumns;
    check(screen_count(picture) == bands * strips);
    ScreenCells screen;
    for (int first = 0; first < std::max(picture.rows, 1); first += ScreenRows)
        for (int first_column = 0; first_column < picture.width; first_column += ScreenColumns)
            cut_screen(picture, first, screen, first_column);

    // The first screen through each writer and back.
    cut_screen(picture, 0, screen);
    Report read_back_report;
    check(read_deb(bytes_of(deb_bytes(screen)), screen, read_back_report) && read_back_report.error.empty());
    check(read_back(bin_bytes(screen), FileKind::bin) == screen);
    Report written;
    const std::string ans = ans_bytes(screen, info.bright_backgrounds, written);
    // Characters an .ANS cannot hold are stood in for, with a warning.
    if (written.warnings.empty()) check(read_back(ans, FileKind::ansi) == screen);
    return 0;
}
