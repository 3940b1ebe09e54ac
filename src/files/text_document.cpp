// The text document file: a header line of seven numbers that lays out the
// text window, then the text, one LineTable entry for each line read of at
// most 80 characters. An entry is padded with blanks to the window's width
// or to 80 characters, whichever is less: past that it would hold blanks
// only, which draw_text_line shows after an entry's terminator anyway.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "dos/dos_text_file.hpp"
#include "files/files.hpp"
#include "host/host.hpp"
#include "vga/shown_text.hpp"  // LineReadLimit: the characters of one line read

WindowLayout window_layout;
std::int16_t scroll_interval;
char* LineTable[LineTableSlots];
std::int16_t line_count;

constexpr int HeaderNumbers = 7;
constexpr std::size_t HeaderRestLimit = 9;  // the read that throws the rest of the header line away
constexpr std::size_t EntryBytes = LineReadLimit + 4;
// Printing takes at most 80 characters of an entry and the screen is 80
// columns wide, so blanks beyond the 80th character are never seen.
constexpr std::size_t PadLimit = 80;
static_assert(PadLimit < EntryBytes && LineReadLimit < EntryBytes);

// Reads the header as "%d,%d,%d,%d,%d,%d,%d" does; gives how many numbers
// were converted.
static int scan_header(DosTextFile& text, std::int32_t numbers[HeaderNumbers]) {
    for (int n = 0; n < HeaderNumbers; ++n) {
        if (n > 0 && !dos_text_match(text, ',')) return n;
        if (dos_text_scan_number(text, &numbers[n]) != 1) return n;
    }
    return HeaderNumbers;
}

// The layout from the header, or false with a diagnostic. A number beyond
// 16 bits or a window without a row or a column refuses the document: such
// a header is a mistake, and no window can be drawn from it.
static bool read_header(DosTextFile& text, const char* name, WindowLayout& layout) {
    std::int32_t numbers[HeaderNumbers];
    if (scan_header(text, numbers) < HeaderNumbers) {
        note_diagnostic("%s: the header line needs seven numbers", quoted_name(name).c_str());
        return false;
    }
    for (int n = 0; n < HeaderNumbers; ++n) {
        if (numbers[n] < INT16_MIN || numbers[n] > INT16_MAX) {
            note_diagnostic("%s: header number %d is outside -32768 to 32767", quoted_name(name).c_str(),
                            n + 1);
            return false;
        }
    }
    layout = WindowLayout{.window_rows = static_cast<std::int16_t>(numbers[0]),
                          .window_width = static_cast<std::int16_t>(numbers[1]),
                          .window_top = static_cast<std::int16_t>(numbers[2]),
                          .window_left = static_cast<std::int16_t>(numbers[3]),
                          .text_attribute = static_cast<std::int16_t>(numbers[4]),
                          .bright_background = static_cast<std::int16_t>(numbers[5]),
                          .reserved = static_cast<std::int16_t>(numbers[6])};
    if (layout.window_rows < 1) {
        note_diagnostic("%s: the window needs at least one row", quoted_name(name).c_str());
        return false;
    }
    if (layout.window_width < 1) {
        note_diagnostic("%s: the window needs at least one column", quoted_name(name).c_str());
        return false;
    }
    return true;
}

// Appends blanks to the entry's text (up to its first zero byte) until it
// is pad_to characters long.
static void pad_entry(char* entry, std::size_t pad_to) {
    std::size_t length = std::strlen(entry);
    while (length < pad_to) entry[length++] = ' ';
    entry[length] = '\0';
}

// The table is full: the lines left (read as the table's are) are counted,
// and a text cut is said at the end of the run.
static void note_cut_text(DosTextFile& text, const char* name) {
    char line[LineReadLimit + 1];
    long left = 0;
    while (dos_text_read_line(text, line, LineReadLimit) > 0 && !text.failed) ++left;
    if (left == 0) return;
    note_limit(name, "%s: %ld lines and a text shows at most %d: the last %ld left out",
               quoted_name(name).c_str(), LineTableSlots + left, LineTableSlots, left);
}

// Reads the text into the table from entry 0 on; the reading stops after
// the read that meets the end of the file, after a failed read, when memory
// runs out or when the table is full.
static void read_text(DosTextFile& text, const char* name, std::size_t pad_to) {
    line_count = 0;
    for (;;) {
        char* entry = static_cast<char*>(std::malloc(EntryBytes));
        if (entry == nullptr) {
            note_diagnostic("%s: out of memory, the text is cut after %d lines", quoted_name(name).c_str(),
                            line_count);
            return;
        }
        const std::size_t delivered = dos_text_read_line(text, entry, LineReadLimit);
        pad_entry(entry, pad_to);
        LineTable[line_count++] = entry;
        if (text.failed) {
            note_diagnostic("%s: %s; the text is cut after %d lines", quoted_name(name).c_str(),
                            std::strerror(text.error), line_count);
            return;
        }
        if (delivered == 0) return;
        if (line_count == LineTableSlots) {
            note_cut_text(text, name);
            return;
        }
    }
}

// Adds blank entries until the window's rows (as far as the table reaches)
// all have one; false when memory for them cannot be had.
static bool add_blank_rows(std::size_t pad_to) {
    const int rows = window_layout.window_rows < LineTableSlots ? window_layout.window_rows : LineTableSlots;
    while (line_count < rows) {
        char* entry = static_cast<char*>(std::malloc(EntryBytes));
        if (entry == nullptr) return false;
        entry[0] = '\0';
        pad_entry(entry, pad_to);
        LineTable[line_count++] = entry;
    }
    return true;
}

int load_text_document(const char* name) {
    // A table still held (a run ended by Esc keeps its table) is replaced,
    // not leaked.
    release_line_table();
    std::FILE* file = open_document_file(name);
    if (file == nullptr) return 0;
    DosTextFile text = dos_text_reader(file);

    WindowLayout layout;
    if (!read_header(text, name, layout)) {
        std::fclose(file);
        return 0;
    }
    window_layout = layout;
    scroll_interval = static_cast<std::int16_t>(static_cast<std::int16_t>(layout.window_width * 2) / 3);

    char rest_of_header[HeaderRestLimit + 1];
    dos_text_read_line(text, rest_of_header, HeaderRestLimit);  // thrown away, whatever it holds

    const std::size_t pad_to = static_cast<std::size_t>(layout.window_width) < PadLimit
                                   ? static_cast<std::size_t>(layout.window_width)
                                   : PadLimit;
    read_text(text, name, pad_to);
    if (!add_blank_rows(pad_to)) {
        note_diagnostic("%s: out of memory for the window's blank rows", quoted_name(name).c_str());
        release_line_table();
        std::fclose(file);
        return 0;
    }
    std::fclose(file);  // only read from, so closing cannot lose anything
    return 1;
}

void release_line_table() {
    for (int k = 0; k < line_count; ++k) {
        std::free(LineTable[k]);
        LineTable[k] = nullptr;
    }
    line_count = 0;
}
