// Whether and after which glyphs REP is sent, decided from the terminfo
// entry, tmux's presence (TMUX, TERM) and the terminal's XTVERSION answer:
// tmux before 3.5 repeats only a one-byte glyph, everything else any.
#include <cstdlib>
#include <cstring>

#include "vt/repeat_decision.hpp"
#include "vt/terminal_type.hpp"
#include "vt/terminfo.hpp"

// The version in tmux's XTVERSION answer ("tmux 3.3a") as major * 100 +
// minor; a build on the way to a version ("tmux next-3.5") one less; -1
// when it names no number.
static int tmux_version(std::string_view answer) {
    std::size_t at = answer.find_first_of("0123456789", 5);
    if (at == std::string_view::npos) return -1;
    int major = 0, minor = 0;
    for (; at < answer.size() && answer[at] >= '0' && answer[at] <= '9'; ++at)
        major = major * 10 + (answer[at] - '0');
    if (at < answer.size() && answer[at] == '.') {
        for (++at; at < answer.size() && answer[at] >= '0' && answer[at] <= '9'; ++at)
            minor = minor * 10 + (answer[at] - '0');
    }
    const int version = major > 99 ? 9999 : major * 100 + (minor > 99 ? 99 : minor);
    return answer.find("next-") != std::string_view::npos ? version - 1 : version;
}

Repeat decide_repeat(const RepeatFacts& facts) {
    if (!facts.terminfo_repeat) return Repeat::none;
    // An answer is the terminal between us and the screen speaking for itself.
    if (facts.version_answer.starts_with("tmux ")) {
        return tmux_version(facts.version_answer) >= 305 ? Repeat::every_glyph : Repeat::one_byte_glyphs;
    }
    if (!facts.version_answer.empty()) return Repeat::every_glyph;
    // No answer: where tmux may be between, it is taken to be an old one.
    const bool in_tmux = (facts.tmux != nullptr && facts.tmux[0] != '\0') ||
                         (facts.term != nullptr && std::strncmp(facts.term, "tmux", 4) == 0);
    return in_tmux ? Repeat::one_byte_glyphs : Repeat::every_glyph;
}

RepeatFacts repeat_facts_from_environment() {
    const char* term = terminal_type();
    return {terminfo_has_repeat(term), std::getenv("TMUX"), term, {}};
}
