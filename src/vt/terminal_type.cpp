// The terminal type that every reader of TERM is given: the variable, or
// "dumb" in its place when it is unset or empty, which shows the show with
// the least any terminal has, as an unknown name does.
#include "vt/terminal_type.hpp"

#include <cstdlib>

const char* terminal_type() {
    const char* term = std::getenv("TERM");
    return term == nullptr || term[0] == '\0' ? "dumb" : term;
}

static bool term_was_empty;  // TERM was set but empty when it was supplied

bool supply_terminal_type() {
    const char* term = std::getenv("TERM");
    if (term != nullptr && term[0] != '\0') return false;
    term_was_empty = term != nullptr;
    setenv("TERM", "dumb", 1);
    return true;
}

void restore_terminal_type(bool supplied) {
    if (!supplied) return;
    // A shell or printer started later gets the environment as it was found.
    if (term_was_empty)
        setenv("TERM", "", 1);
    else
        unsetenv("TERM");
}
