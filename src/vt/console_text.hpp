// Console text for the user's own terminal: code page 437 bytes written as
// UTF-8 in the attribute's colours, the colours reset after the text.
#pragma once

#include <cstddef>
#include <string>
#include "settings/host_options.hpp"

// Appends the text. Bell, backspace, line feed and carriage return pass as
// they are, with the colours reset first, so no line is painted beyond the text.
void append_console_text(std::string& out, ColourMode mode, const char* text, std::size_t length,
                         int attribute);
