// The DOS text-mode reader: carriage returns vanish, a byte 1Ah is the end
// of the file, and the number and line reads behave as the C library's %d
// and fgets do on such a stream. It only reads; opening and closing the
// file are the caller's.
#include "dos/dos_text_file.hpp"

#include <cerrno>
#include <cstdint>
#include <limits>

DosTextFile dos_text_reader(std::FILE* file) {
    return DosTextFile{.file = file, .pushed_back = -1, .ended = false, .failed = false, .error = 0};
}

int dos_text_get(DosTextFile& text) {
    if (text.pushed_back >= 0) {
        const int character = text.pushed_back;
        text.pushed_back = -1;
        return character;
    }
    if (text.ended || text.failed) return EOF;
    for (;;) {
        const int character = std::getc(text.file);
        if (character == EOF) {
            if (std::ferror(text.file)) {
                text.failed = true;
                text.error = errno;
            } else {
                text.ended = true;
            }
            return EOF;
        }
        if (character == '\r') continue;
        if (character == DosEndOfFile) {
            text.ended = true;
            return EOF;
        }
        return character;
    }
}

// Gives a character back so that the next read takes it again; EOF is not
// given back, since the end stays the end anyway.
static void give_back(DosTextFile& text, int character) {
    if (character != EOF) text.pushed_back = character;
}

// White space as %d skips it in the C locale.
static bool is_space(int character) {
    return character == ' ' || character == '\t' || character == '\n' || character == '\v' ||
           character == '\f' || character == '\r';
}

static bool is_digit(int character) { return character >= '0' && character <= '9'; }

int dos_text_scan_number(DosTextFile& text, std::int32_t* value) {
    int character = dos_text_get(text);
    while (is_space(character)) character = dos_text_get(text);
    if (character == EOF) return EOF;

    bool negative = false;
    if (character == '+' || character == '-') {
        negative = character == '-';
        character = dos_text_get(text);
    }
    if (!is_digit(character)) {
        give_back(text, character);
        return 0;
    }
    // Accumulated as a magnitude, held at a bound past every 32-bit value.
    constexpr std::int64_t Bound = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    while (is_digit(character)) {
        magnitude = magnitude * 10 + (character - '0');
        if (magnitude > Bound) magnitude = Bound;
        character = dos_text_get(text);
    }
    give_back(text, character);
    const std::int64_t signed_value = negative ? -magnitude : magnitude;
    *value = static_cast<std::int32_t>(signed_value > std::numeric_limits<std::int32_t>::max()
                                           ? std::numeric_limits<std::int32_t>::max()
                                           : signed_value);
    return 1;
}

bool dos_text_match(DosTextFile& text, char literal) {
    const int character = dos_text_get(text);
    if (character == static_cast<unsigned char>(literal)) return true;
    give_back(text, character);
    return false;
}

std::size_t dos_text_read_line(DosTextFile& text, char* buffer, std::size_t limit) {
    std::size_t count = 0;
    while (count < limit) {
        const int character = dos_text_get(text);
        if (character == EOF) break;
        buffer[count++] = static_cast<char>(character);
        if (character == '\n') break;
    }
    buffer[count] = '\0';
    return count;
}
