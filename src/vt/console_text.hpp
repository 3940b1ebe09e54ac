// Console text for the user's own terminal: code page 437 bytes written as
// UTF-8 (or as a terminal without UTF-8 draws them) in the attribute's
// colours, the colours reset after the text.
#pragma once

#include <cstddef>
#include <string>
#include "settings/host_options.hpp"
#include "vt/narrow_glyphs.hpp"

// Appends the text. Bell, backspace, line feed and carriage return pass as
// they are, with the colours reset first, so no line is painted beyond the text.
// With `narrow` the glyphs go as it says, out of the line-drawing set at the end.
void append_console_text(std::string& out, ColourMode mode, const char* text, std::size_t length,
                         int attribute, const NarrowGlyphs* narrow = nullptr);
