// The glyph drawn for a character that code page 437 has no form of: the
// one that looks most like it. Heavy, dashed, rounded and half box lines
// become the light lines, finer block elements the nearest block, arrows,
// shapes and typographic marks their plain kin, Latin-1 letters lose their
// marks. Characters with a form of their own never come here.
#include "convert/code_point_ranges.hpp"
#include "convert/convert.hpp"

struct LookAlike {
    char32_t first, last;  // a range of code points, both included
    std::uint8_t byte;     // the code page 437 byte drawn for each
};

// Sorted by code point, no two ranges overlapping.
constexpr LookAlike LookAlikes[] = {
    {U'¦', U'¦', '|'},                               // broken bar
    {U'¨', U'¨', '"'},                               // diaeresis
    {U'©', U'©', 'c'},                               // copyright sign
    {U'\u00AD', U'\u00AD', '-'},                     // soft hyphen
    {U'®', U'®', 'R'},                               // registered sign
    {U'¯', U'¯', '-'},                               // macron
    {U'³', U'³', '3'},                               // superscript three
    {U'´', U'´', '\''},                              // acute accent
    {U'¸', U'¸', ','},                               // cedilla
    {U'¹', U'¹', '1'},                               // superscript one
    {U'À', U'Ã', 'A'},                               // A with grave, acute, circumflex, tilde
    {U'È', U'È', 'E'},                               // E with grave
    {U'Ê', U'Ë', 'E'},                               // E with circumflex, diaeresis
    {U'Ì', U'Ï', 'I'},                               // I with grave, acute, circumflex, diaeresis
    {U'Ð', U'Ð', 'D'},                               // eth
    {U'Ò', U'Õ', 'O'},                               // O with grave, acute, circumflex, tilde
    {U'×', U'×', 'x'},                               // multiplication sign
    {U'Ø', U'Ø', 'O'},                               // O with stroke
    {U'Ù', U'Û', 'U'},                               // U with grave, acute, circumflex
    {U'Ý', U'Ý', 'Y'},                               // Y with acute
    {U'ã', U'ã', 'a'},                               // a with tilde
    {U'ð', U'ð', 'd'},                               // eth
    {U'õ', U'õ', 'o'},                               // o with tilde
    {U'ø', U'ø', 'o'},                               // o with stroke
    {U'ý', U'ý', 'y'},                               // y with acute
    {U'‐', U'―', '-'},                               // hyphens and dashes
    {U'‖', U'‖', 0xBA},                              // double vertical line: ║
    {U'‘', U'‛', '\''},                              // single quotation marks
    {U'“', U'‟', '"'},                               // double quotation marks
    {U'†', U'‡', '+'},                               // daggers
    {U'‣', U'‣', 0x10},                              // triangular bullet: ►
    {U'․', U'․', '.'},                               // one dot leader
    {U'‧', U'‧', 0xFA},                              // hyphenation point: ·
    {U'‰', U'‰', '%'},                               // per mille
    {U'′', U'′', '\''},                              // prime
    {U'″', U'″', '"'},                               // double prime
    {U'‹', U'‹', '<'},                               // single angle quotation marks
    {U'›', U'›', '>'},           {U'⁄', U'⁄', '/'},  // fraction slash
    {U'⇐', U'⇐', 0x1B},                              // double arrows: the single ones
    {U'⇑', U'⇑', 0x18},          {U'⇒', U'⇒', 0x1A},
    {U'⇓', U'⇓', 0x19},          {U'⇔', U'⇔', 0x1D},
    {U'−', U'−', '-'},   // minus sign
    {U'∕', U'∕', '/'},   // division slash
    {U'∖', U'∖', '\\'},  // set minus
    {U'∗', U'∗', '*'},   // asterisk operator
    {U'∘', U'∘', 0xF8},  // ring operator: °
    {U'⋅', U'⋅', 0xFA},  // dot operator: ·
    {U'━', U'━', 0xC4},  // heavy horizontal: ─
    {U'┃', U'┃', 0xB3},  // heavy vertical: │
    {U'┄', U'┅', 0xC4},  // dashed horizontals: ─
    {U'┆', U'┇', 0xB3},  // dashed verticals: │
    {U'┈', U'┉', 0xC4},          {U'┊', U'┋', 0xB3},
    {U'┍', U'┏', 0xDA},  // heavy and mixed corners: ┌
    {U'┑', U'┓', 0xBF},  // ┐
    {U'┕', U'┗', 0xC0},  // └
    {U'┙', U'┛', 0xD9},  // ┘
    {U'┝', U'┣', 0xC3},  // heavy and mixed tees: ├
    {U'┥', U'┫', 0xB4},  // ┤
    {U'┭', U'┳', 0xC2},  // ┬
    {U'┵', U'┻', 0xC1},  // ┴
    {U'┽', U'╋', 0xC5},  // heavy and mixed crosses: ┼
    {U'╌', U'╍', 0xC4},  // double dashed horizontals: ─
    {U'╎', U'╏', 0xB3},  // double dashed verticals: │
    {U'╭', U'╭', 0xDA},  // rounded corners: ┌ ┐ ┘ └
    {U'╮', U'╮', 0xBF},          {U'╯', U'╯', 0xD9},
    {U'╰', U'╰', 0xC0},          {U'╱', U'╱', '/'},  // diagonals
    {U'╲', U'╲', '\\'},          {U'╳', U'╳', 'X'},
    {U'╴', U'╴', 0xC4},  // half lines, light and heavy: ─ │ ─ │ ...
    {U'╵', U'╵', 0xB3},          {U'╶', U'╶', 0xC4},
    {U'╷', U'╷', 0xB3},          {U'╸', U'╸', 0xC4},
    {U'╹', U'╹', 0xB3},          {U'╺', U'╺', 0xC4},
    {U'╻', U'╻', 0xB3},          {U'╼', U'╼', 0xC4},
    {U'╽', U'╽', 0xB3},          {U'╾', U'╾', 0xC4},
    {U'╿', U'╿', 0xB3},          {U'▁', U'▁', '_'},  // lower one eighth block
    {U'▂', U'▃', 0xDC},                              // lower quarter and three eighths: ▄
    {U'▅', U'▅', 0xDC},                              // lower five eighths: ▄
    {U'▆', U'▇', 0xDB},                              // lower three quarters and seven eighths: █
    {U'▉', U'▊', 0xDB},                              // left seven eighths and three quarters: █
    {U'▋', U'▋', 0xDD},                              // left five eighths: ▌
    {U'▍', U'▎', 0xDD},                              // left three eighths and quarter: ▌
    {U'▏', U'▏', 0xB3},                              // left one eighth: │
    {U'▔', U'▔', 0xDF},                              // upper one eighth: ▀
    {U'▕', U'▕', 0xB3},                              // right one eighth: │
    {U'▖', U'▗', 0xDC},                              // lower quadrants: ▄
    {U'▘', U'▘', 0xDF},                              // upper left quadrant: ▀
    {U'▙', U'▙', 0xDB},                              // three quadrants: █
    {U'▚', U'▚', 0xB1},                              // diagonal quadrants: ▒
    {U'▛', U'▜', 0xDB},                              // three quadrants: █
    {U'▝', U'▝', 0xDF},                              // upper right quadrant: ▀
    {U'▞', U'▞', 0xB1},                              // diagonal quadrants: ▒
    {U'▟', U'▟', 0xDB},                              // three quadrants: █
    {U'▪', U'▪', 0xFE},                              // small black square: ■
    {U'▴', U'▴', 0x1E},                              // small triangles: ▲ ► ▼ ◄
    {U'▶', U'▶', 0x10},          {U'▸', U'▸', 0x10},
    {U'▾', U'▾', 0x1F},          {U'◀', U'◀', 0x11},
    {U'◂', U'◂', 0x11},          {U'◆', U'◆', 0x04},  // black diamond: ♦
    {U'●', U'●', 0x07},                               // black circle: •
    {U'◦', U'◦', 0x09},                               // white bullet: ○
    {U'★', U'☆', '*'},                                // stars
    {U'♡', U'♡', 0x03},                               // white suits: ♥ ♦ ♠ ♣
    {U'♢', U'♢', 0x04},          {U'♤', U'♤', 0x06},
    {U'♧', U'♧', 0x05},          {U'✓', U'✔', 0xFB},  // check marks: √
    {U'✗', U'✘', 'x'},                                // ballot x
    {U'❤', U'❤', 0x03},                               // heavy black heart: ♥
};

static_assert(ranges_in_order(LookAlikes));

int cp437_look_alike(char32_t code_point) {
    const auto* found = range_holding(LookAlikes, code_point);
    return found == nullptr ? -1 : found->byte;
}
