// The terminal type that every reader of TERM is given: the variable, or
// "dumb" in its place when it is unset or empty, which shows the show with
// the least any terminal has, as an unknown name does.
#include "vt/terminal_type.hpp"

#include <cstdlib>

const char* terminal_type() {
    const char* term = std::getenv("TERM");
    return term == nullptr || term[0] == '\0' ? "dumb" : term;
}
