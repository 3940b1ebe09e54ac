// REP's use decided: not at all where terminfo has no `rep`, only after
// one-byte glyphs in tmux before 3.5 (which drops it after a glyph of
// several UTF-8 bytes), after every glyph elsewhere.
#pragma once

#include <string_view>

#include "vt/renderer.hpp"

// Everything REP's use is decided from.
struct RepeatFacts {
    bool terminfo_repeat;             // the entry in force has `rep`
    const char* tmux;                 // TMUX, or nullptr
    const char* term;                 // TERM as terminal_type gives it
    std::string_view version_answer;  // XTVERSION's answer ("tmux 3.3a", "XTerm(390)"), empty without one
};

// The decision, in this order: no `rep`, none; an answer naming tmux, one-byte
// glyphs before 3.5 and every glyph from 3.5; another answer, every glyph
// (the terminal answered for itself: no tmux between); no answer, one-byte
// glyphs where TMUX is set or TERM names tmux, else every glyph.
Repeat decide_repeat(const RepeatFacts& facts);

// The facts from the environment (TERM's entry, TMUX), without an answer.
RepeatFacts repeat_facts_from_environment();
