// What a terminal type's terminfo entry says that the output uses: its
// colours (the `colors` number, RGB or Tc), whether it has REP, and its
// line-drawing set (for a locale that is not UTF-8). The
// entries are found and read by libunibilium.
#pragma once

#include <string>

// What the entry says of the terminal's colours.
struct TerminfoFacts {
    bool found;          // there is a readable entry for the type
    int colours;         // the `colors` number, -1 when there is no entry or no number
    bool direct_colour;  // RGB or Tc (tmux's name) among its extended capabilities
};

// All the entry says of colours; {false, -1, false} when there is none.
TerminfoFacts terminfo_facts(const char* term);
// The `colors` number alone; -1 when there is no entry or it has no such number.
int terminfo_colours(const char* term);

// Whether the entry has REP (`rep`: repeat the last glyph, CSI n b); false
// when there is no entry.
bool terminfo_has_repeat(const char* term);

// The entry's line-drawing set: acsc (pairs of a VT100 name and the byte
// that draws it), smacs and rmacs that enter and leave it, enacs that
// enables it; empty where the entry has none.
struct TerminfoAlternateSet {
    std::string acsc, enter, leave, enable;
};
TerminfoAlternateSet terminfo_alternate_set(const char* term);
