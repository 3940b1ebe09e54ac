// The notice on the bottom row that says why a save could not be read (the
// file and the reason) while the document stays as it was last read: white
// on red across the row, over the picture, until the next good save or any
// key, the row then put back from the picture.
#include <cstring>
#include <string_view>

#include "files/files.hpp"
#include "pc/console.hpp"
#include "vga/cp437.hpp"
#include "vga/utf8.hpp"
#include "viewer/viewer.hpp"

constexpr int NoticeRow = 25;
constexpr std::uint8_t NoticeAttribute = 0x4F;  // white on red, bit 7 clear in either blink mode

// The notice's characters after its leading blank; empty when none is shown.
static char file_notice[ScreenColumns];

// The code page 437 byte whose glyph is the code point, or '?' where none is.
static char glyph_byte(long code_point) {
    const int byte = code_point < 0 ? -1 : cp437_from_unicode(static_cast<char32_t>(code_point));
    return byte < 0 ? '?' : static_cast<char>(byte);
}

void set_file_notice(const char* text) {
    // The text is UTF-8 (a file name as diagnostics show it); the screen shows code page 437.
    const std::string_view utf8 = text;
    std::size_t length = 0, at = 0;
    while (at < utf8.size() && length < sizeof file_notice - 1)
        file_notice[length++] = glyph_byte(next_code_point(utf8, at));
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
