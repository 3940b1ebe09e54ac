// The colour mode decided from what the terminal can do: its own answer,
// the terminfo entry in force, the multiplexer its TERM names, and
// COLORTERM only where nothing else says otherwise.
#include <cstdlib>
#include <cstring>

#include "vt/colours.hpp"
#include "vt/terminal_type.hpp"

static bool contains(const char* text, const char* part) {
    return text != nullptr && std::strstr(text, part) != nullptr;
}

static bool starts_with(const char* text, const char* start) {
    return text != nullptr && std::strncmp(text, start, std::strlen(start)) == 0;
}

// 256 colours where the entry has them or the name promises them, else 16.
static ColourMode from_the_entry(const ColourFacts& facts) {
    if (facts.terminfo.colours >= 256) return ColourMode::xterm256;
    if (!facts.terminfo.found && contains(facts.term, "256color")) return ColourMode::xterm256;
    return ColourMode::ansi16;
}

ColourMode decide_colour_mode(ColourMode requested, const ColourFacts& facts) {
    if (requested != ColourMode::automatic) return requested;
    if (facts.answer == TerminalAnswer::direct_colour) return ColourMode::truecolor;
    constexpr int DirectColours = 1 << 24;
    if (facts.terminfo.direct_colour || facts.terminfo.colours >= DirectColours) return ColourMode::truecolor;
    // Direct-colour types say so in their name (xterm-direct), entry or not.
    if (!facts.terminfo.found && contains(facts.term, "-direct")) return ColourMode::truecolor;
    if (facts.answer == TerminalAnswer::no_direct_colour) return from_the_entry(facts);
    if (starts_with(facts.term, "screen")) return from_the_entry(facts);
    // An entry with fewer colours, or none (vt100, dumb), is believed.
    const bool entry_says_fewer = facts.terminfo.found && facts.terminfo.colours < 256;
    if (entry_says_fewer) return ColourMode::ansi16;
    if (facts.colorterm != nullptr &&
        (std::strcmp(facts.colorterm, "truecolor") == 0 || std::strcmp(facts.colorterm, "24bit") == 0)) {
        return ColourMode::truecolor;
    }
    return from_the_entry(facts);
}

ColourMode colour_mode_from_environment(ColourMode requested) {
    const char* term = terminal_type();
    return decide_colour_mode(requested,
                              {term, terminfo_facts(term), std::getenv("COLORTERM"), TerminalAnswer::none});
}
