// Reading a file as DOS text mode reads it: every carriage return dropped
// wherever it stands, a byte 1Ah ending the file, nothing else translated.
// On top of that, the two reads the text document needs: a decimal number
// as scanf's %d takes it, and a line as fgets takes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr int DosEndOfFile = 0x1A;  // Ctrl-Z: the end of a DOS text file

struct DosTextFile {
    std::FILE* file;
    int pushed_back;  // a character given back by the number scan, or -1
    bool ended;       // the end of the file or a byte 1Ah has been met
    bool failed;      // a read error has been met
    int error;        // errno of the read error
};

// A reader at the start of the open file; the file stays the caller's.
DosTextFile dos_text_reader(std::FILE* file);

// The next character (0 to 255), or EOF when the text has ended or a read
// failed. After EOF every further read gives EOF again.
int dos_text_get(DosTextFile& text);

// Skips white space, then takes an optional sign and decimal digits, as %d
// does, and leaves the text right after the last digit. 1 with the number
// in *value (held to the range of 32 bits, so that a longer number still
// reads as out of any 16-bit range), 0 when no digit stands there, EOF when
// the text ended (or a read failed) before anything but white space.
int dos_text_scan_number(DosTextFile& text, std::int32_t* value);

// Takes the next character when it is `literal` (a format's ordinary
// character); otherwise leaves it to be read again. Gives whether it matched.
bool dos_text_match(DosTextFile& text, char literal);

// Reads at most `limit` characters into buffer, stopping after a line feed,
// which is kept; a terminator follows them (buffer holds limit + 1 bytes).
// Gives the number of characters delivered, zero bytes among them counted:
// 0 when the text had already ended. text.failed tells a read error.
std::size_t dos_text_read_line(DosTextFile& text, char* buffer, std::size_t limit);
