// A text as the screen shows it, for those who read it off the screen (the
// page's words, the handout's text, the window's lines read out): its lines'
// bytes through the code page 437 chart, the pieces the loader cut a long
// line into joined again, and its first line, the one a title is taken from.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// A text document's loader reads a line this many characters at a time: an
// entry this long without a line end was cut there, and its line goes on in
// the next entry (so a line of exactly 80 characters is followed by an
// entry holding only its line end).
constexpr std::size_t LineReadLimit = 80;

// The lines (terminated byte strings, as a text document's entries are) as
// UTF-8 joined by '\n': each byte as its glyph, a line end within a line as
// the blank the window shows for it, an entry cut at LineReadLimit joined
// with the entry that goes on with its line, trailing blanks and the blank
// lines at the end left out.
std::string shown_text(std::span<char* const> lines);

// The first line of a shown text with a character that is not a blank,
// without its leading blanks; "" when there is none.
std::string first_shown_line(std::string_view text);
