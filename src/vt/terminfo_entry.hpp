// A terminal type's compiled terminfo entry (the ncurses format) read into
// memory from where ncurses looks for it, for the readers of its colours and
// of its REP string; each reader walks the entry's sections itself.
#pragma once

#include <cstddef>

// The entry's bytes, valid until the next read_terminfo_entry; `found` is
// false when no file of that name exists (then `size` is 0).
struct TerminfoEntry {
    bool found;
    const unsigned char* bytes;
    std::size_t size;
};

constexpr int TerminfoLegacyMagic = 0432;  // numbers of 16 bits
constexpr int TerminfoWideMagic = 01036;   // numbers of 32 bits

inline int terminfo_u16(const unsigned char* bytes) { return bytes[0] | (bytes[1] << 8); }

// The entry of `term` from TERMINFO, ~/.terminfo, TERMINFO_DIRS, then
// /etc/terminfo, /lib/terminfo and /usr/share/terminfo, under the name's
// first letter or its hex code; a name holding `/` is never looked up.
TerminfoEntry read_terminfo_entry(const char* term);
