// A text as the screen shows it, for those who read it off the screen (the
// page's words, the handout's text): its lines' bytes through the code page
// 437 chart, and its first line, the one a title is taken from.
#pragma once

#include <span>
#include <string>
#include <string_view>

// The lines (terminated byte strings, as a text document's entries are) as
// UTF-8 joined by '\n': each byte as its glyph, a line end within a line as
// the blank the window shows for it, trailing blanks and the blank lines at
// the end left out.
std::string shown_text(std::span<char* const> lines);

// The first line of a shown text with a character that is not a blank,
// without its leading blanks; "" when there is none.
std::string first_shown_line(std::string_view text);
