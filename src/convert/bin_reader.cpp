// The .BIN picture: nothing but cells, two bytes each (character,
// attribute), row by row; its width comes from SAUCE or is 80 columns.
#include "convert/convert.hpp"

// Sizes the picture in whole rows, fills it with blanks, then copies the cells over them, so a
// short last row ends in blanks. The width divides the size and must be above zero.
bool read_bin(std::span<const std::uint8_t> data, int width, ArtPicture& picture, Report& report) {
    picture = ArtPicture{};
    picture.width = width;
    if (data.empty()) {
        report.error = "the picture holds no cells";
        return false;
    }
    const std::size_t row_bytes = static_cast<std::size_t>(width) * 2;
    // Rounds up: at width 80, 170 bytes give (170 + 159) / 160 = 2 rows.
    const std::size_t rows = (data.size() + row_bytes - 1) / row_bytes;
    // Checked before the cells are allocated and the count is narrowed to int.
    if (rows > static_cast<std::size_t>(PictureRowLimit)) {
        report.error = "the picture is " + std::to_string(rows) + " rows tall, more than " +
                       std::to_string(PictureRowLimit);
        return false;
    }
    if (data.size() % 2 != 0)
        report.warnings.push_back("the picture ends in half a cell (" + std::to_string(data.size()) +
                                  " bytes); the last byte is left out");
    picture.rows = static_cast<int>(rows);
    picture.cells.assign(rows * row_bytes, 0);
    for (std::size_t at = 0; at < picture.cells.size(); at += 2) {
        picture.cells[at] = ' ';
        picture.cells[at + 1] = BlankAttribute;
    }
    // An odd last byte would replace a blank's character but keep its 07h.
    const std::size_t whole = data.size() - data.size() % 2;
    std::copy(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(whole), picture.cells.begin());
    return true;
}
