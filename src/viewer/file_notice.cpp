// The notice on the bottom row that says why a save could not be read (the
// file and the reason) while the document stays as it was last read: white
// on red across the row, over the picture, until the next good save or any
// key, the row then put back from the picture.
#include <cstring>

#include "files/files.hpp"
#include "pc/console.hpp"
#include "viewer/viewer.hpp"

constexpr int NoticeRow = 25;
constexpr std::uint8_t NoticeAttribute = 0x4F;  // white on red, bit 7 clear in either blink mode

// The notice's characters after its leading blank; empty when none is shown.
static char file_notice[ScreenColumns];

void set_file_notice(const char* text) {
    std::size_t length = 0;
    for (; text[length] != '\0' && length < sizeof file_notice - 1; ++length) {
        const auto byte = static_cast<unsigned char>(text[length]);
        // The text is UTF-8; the screen shows code page 437: only ASCII is the same in both.
        file_notice[length] = byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '?';
    }
    file_notice[length] = '\0';
}

bool file_notice_shown() { return file_notice[0] != '\0'; }

void draw_file_notice() {
    if (!file_notice_shown()) return;
    std::uint8_t cells[ScreenColumns * 2];
    const std::size_t length = std::strlen(file_notice);
    for (std::size_t column = 0; column < ScreenColumns; ++column) {
        const bool in_text = column >= 1 && column <= length;
        cells[column * 2] = static_cast<std::uint8_t>(in_text ? file_notice[column - 1] : ' ');
        cells[column * 2 + 1] = NoticeAttribute;
    }
    restore_region(1, NoticeRow, ScreenColumns, NoticeRow, cells);
}

void clear_file_notice() {
    if (!file_notice_shown()) return;
    file_notice[0] = '\0';
    restore_region(1, NoticeRow, ScreenColumns, NoticeRow, screen_image.data() + (NoticeRow - 1) * RowBytes);
}
