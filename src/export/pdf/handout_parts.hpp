// What the handout's files share among themselves: the font, the page
// layout and the drawing of one document's pages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/pdf/handout.hpp"

// The monospaced face that has every code page 437 glyph (DejaVu Sans Mono
// where it is installed), as fontconfig finds it; null when none has them.
_cairo_font_face* find_handout_font();

// Draws the document's pages onto the handout's surface, one after another;
// `number` counts the documents from 1.
void draw_handout_document(Handout& handout, int number, const std::uint8_t* cells, int blink_mode,
                           const std::string& name, const std::vector<std::string>& lines);
