// The terminal type's terminfo entry read through libunibilium, found where
// ncurses finds it (TERMINFO, ~/.terminfo, TERMINFO_DIRS, then the system's
// directories); only the capabilities the output asks for are taken.
#include "vt/terminfo.hpp"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

extern "C" {
#include <unibilium.h>
}

// The entry in one directory, under the name's first letter or its hex code.
static unibi_term* read_entry_in(const std::string& directory, const char* term) {
    constexpr char HexDigits[] = "0123456789abcdef";
    const auto first = static_cast<unsigned char>(term[0]);
    const char hex[3] = {HexDigits[first >> 4], HexDigits[first & 0x0F], '\0'};
    for (const std::string& subdirectory : {std::string(1, term[0]), std::string(hex)}) {
        const std::string path = directory + "/" + subdirectory + "/" + term;
        if (unibi_term* entry = unibi_from_file(path.c_str())) return entry;
    }
    return nullptr;
}

// The entry in the first directory of a colon-separated list that has it.
static unibi_term* read_entry_in_list(std::string_view directories, const char* term) {
    for (std::size_t start = 0; start < directories.size();) {
        std::size_t end = directories.find(':', start);
        if (end == std::string_view::npos) end = directories.size();
        if (end > start) {
            if (unibi_term* entry = read_entry_in(std::string(directories.substr(start, end - start)), term))
                return entry;
        }
        start = end + 1;
    }
    return nullptr;
}

// The entry of `term`, or nullptr. A name holding `/` would name a file
// outside the terminfo directories, so it is never looked up, and neither
// is an empty one or one starting with a dot; the caller destroys what it
// gets. The search is libunibilium's own (TERMINFO, ~/.terminfo, then
// TERMINFO_DIRS or else the system's directories), with the system's
// directories after TERMINFO_DIRS too, as ncurses and so every other
// program on the terminal has it; the names are built here, without the
// printf that libunibilium builds them with (whose code would otherwise stay
// mapped for the whole show).
static unibi_term* read_entry(const char* term) {
    if (term == nullptr || term[0] == '\0' || term[0] == '.' || std::strchr(term, '/') != nullptr)
        return nullptr;
    if (const char* terminfo = std::getenv("TERMINFO"))
        if (unibi_term* entry = read_entry_in(terminfo, term)) return entry;
    if (const char* home = std::getenv("HOME"))
        if (unibi_term* entry = read_entry_in(std::string(home) + "/.terminfo", term)) return entry;
    if (const char* directories = std::getenv("TERMINFO_DIRS"))
        if (unibi_term* entry = read_entry_in_list(directories, term)) return entry;
    return read_entry_in_list(unibi_terminfo_dirs, term);
}

static bool names_direct_colour(const char* name) {
    return std::strcmp(name, "RGB") == 0 || std::strcmp(name, "Tc") == 0;
}

// RGB or Tc among the extended capabilities, set: a boolean true, a number
// above 0, or a string (its value names the colour layout).
static bool has_direct_colour(const unibi_term* entry) {
    for (std::size_t i = 0; i < unibi_count_ext_bool(entry); ++i) {
        if (names_direct_colour(unibi_get_ext_bool_name(entry, i))) return unibi_get_ext_bool(entry, i) == 1;
    }
    for (std::size_t i = 0; i < unibi_count_ext_num(entry); ++i) {
        if (names_direct_colour(unibi_get_ext_num_name(entry, i))) return unibi_get_ext_num(entry, i) > 0;
    }
    for (std::size_t i = 0; i < unibi_count_ext_str(entry); ++i) {
        if (names_direct_colour(unibi_get_ext_str_name(entry, i)))
            return unibi_get_ext_str(entry, i) != nullptr;
    }
    return false;
}

TerminfoFacts terminfo_facts(const char* term) {
    unibi_term* entry = read_entry(term);
    if (entry == nullptr) return {false, -1, false};
    const int colours = unibi_get_num(entry, unibi_max_colors);
    const TerminfoFacts facts = {true, colours < 0 ? -1 : colours, has_direct_colour(entry)};
    unibi_destroy(entry);
    return facts;
}

int terminfo_colours(const char* term) { return terminfo_facts(term).colours; }

bool terminfo_has_repeat(const char* term) {
    unibi_term* entry = read_entry(term);
    if (entry == nullptr) return false;
    const bool repeat = unibi_get_str(entry, unibi_repeat_char) != nullptr;
    unibi_destroy(entry);
    return repeat;
}

TerminfoAlternateSet terminfo_alternate_set(const char* term) {
    unibi_term* entry = read_entry(term);
    if (entry == nullptr) return {};
    const auto text = [entry](enum unibi_string capability) {
        const char* value = unibi_get_str(entry, capability);
        return std::string(value != nullptr ? value : "");
    };
    TerminfoAlternateSet set = {text(unibi_acs_chars), text(unibi_enter_alt_charset_mode),
                                text(unibi_exit_alt_charset_mode), text(unibi_ena_acs)};
    unibi_destroy(entry);
    return set;
}
