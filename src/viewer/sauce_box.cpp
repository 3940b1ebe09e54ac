// The SAUCE box (F3 in the art viewer): the piece's name and its SAUCE
// record's lines (title, author, group, date, font, size, comments) in a box
// of the help box's size and colours, laid by show_box until a key is pressed.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "viewer/art_viewer.hpp"
#include "viewer/help_box_rows.hpp"

using namespace help_box_rows;

constexpr int InnerColumns = HelpBoxColumns - 6;  // the text between "║ " and " ║"
constexpr int FirstTextRow = 3;
constexpr int TextRows = HelpBoxRowCount - 1 - FirstTextRow;  // 12

// Writes text into one row of the box from a column, in one attribute, cut at `width`.
static void put_text(std::array<std::uint8_t, HelpBoxBytes>& box, int row, int column, std::string_view text,
                     std::uint8_t attribute, int width) {
    for (int k = 0; k < width; ++k) {
        const std::size_t at = static_cast<std::size_t>(row * HelpBoxColumns + column + k) * 2;
        box[at] = k < static_cast<int>(text.size()) ? static_cast<std::uint8_t>(text[k]) : ' ';
        box[at + 1] = attribute;
    }
}

// A frame row: the corners and the line between them.
static void frame_row(std::array<std::uint8_t, HelpBoxBytes>& box, int row, char left, char right) {
    put_text(box, row, 0, " ", Key, 1);
    put_text(box, row, 1, std::string(1, left) + std::string(HelpBoxColumns - 4, '\xCD') + right, Frame,
             HelpBoxColumns - 2);
    put_text(box, row, HelpBoxColumns - 1, " ", Key, 1);
}

void show_sauce_box(const ArtPiece& piece) {
    std::array<std::uint8_t, HelpBoxBytes> box{};
    frame_row(box, 0, '\xC9', '\xBB');                    // ╔ ═ ╗
    frame_row(box, 2, '\xCC', '\xB9');                    // ╠ ═ ╣
    frame_row(box, HelpBoxRowCount - 1, '\xC8', '\xBC');  // ╚ ═ ╝
    for (int row = 1; row < HelpBoxRowCount - 1; ++row) {
        if (row == 2) continue;
        put_text(box, row, 0, " ", Key, 1);
        put_text(box, row, 1, "\xBA ", Frame, 2);
        put_text(box, row, HelpBoxColumns - 3, " \xBA", Frame, 2);
        put_text(box, row, HelpBoxColumns - 1, " ", Key, 1);
    }
    put_text(box, 1, 3, "SAUCE Record", Title, InnerColumns - 22);
    put_text(box, 1, 3 + InnerColumns - 22, "Press ANY KEY to go on", Grey, 22);

    // The name first, then the record's lines; what does not fit is counted on the last row.
    std::vector<std::string> lines = {"File:     " + piece.name};
    if (piece.sauce.empty()) lines.push_back("No SAUCE record.");
    lines.insert(lines.end(), piece.sauce.begin(), piece.sauce.end());
    if (static_cast<int>(lines.size()) > TextRows) {
        const std::size_t more = lines.size() - TextRows + 1;
        lines.resize(TextRows - 1);
        lines.push_back("... and " + std::to_string(more) + " more line" + (more == 1 ? "" : "s"));
    }
    for (int k = 0; k < TextRows; ++k)
        put_text(box, FirstTextRow + k, 3, k < static_cast<int>(lines.size()) ? lines[k] : "", Text,
                 InnerColumns);
    show_box(box.data());
}
