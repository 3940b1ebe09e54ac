// The notice on the bottom row that says why a save could not be read (the
// file and the reason, the file's name shortened from its start so that the
// reason fits) while the document stays as it was last read: white on red
// across the row, over the picture, until the next good save or any key,
// the row then put back from the picture.
#include <algorithm>
#include <cstring>
#include <string>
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

// UTF-8 text (a file name as diagnostics show it) as code page 437, one byte a character.
static std::string glyph_bytes(std::string_view utf8) {
    std::string bytes;
    for (std::size_t at = 0; at < utf8.size();) bytes += glyph_byte(next_code_point(utf8, at));
    return bytes;
}

void set_file_notice(const std::string& file, const std::string& reason) {
    constexpr std::size_t room = sizeof file_notice - 1;
    const std::string why = glyph_bytes(reason);
    const std::string name = glyph_bytes(file);
    const std::size_t slash = name.find_last_of('/');
    const std::size_t base = slash == std::string::npos ? name.size() : name.size() - slash - 1;
    // A long name gives up its beginning so that the reason stays whole
    // ("...show/A.DET: reason"); only a reason that leaves no room even for
    // the file's own name is cut at its end instead.
    std::string text = name + ": " + why;
    if (name.empty())
        text = why;
    else if (text.size() > room && 3 + base + 2 + why.size() <= room)
        text = "..." + name.substr(name.size() - (room - 2 - why.size() - 3)) + ": " + why;
    else if (text.size() > room)
        text = name.substr(name.size() - base) + ": " + why;
    const std::size_t length = std::min(text.size(), room);
    std::memcpy(file_notice, text.data(), length);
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
