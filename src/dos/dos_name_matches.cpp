// The DOS wildcard match of a file name: the name and the extension each
// matched on their own, `*` and `?` as DOS takes them, letters compared
// without case.
#include <cctype>
#include <cstring>

#include "dos/dos.hpp"

static bool same_letter(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// One part of a name (before or after its last dot) against one part of a
// pattern, each given as [first, end). `*` takes any run of characters; `?`
// takes one character, or none at the end of the part, as DOS has it.
static bool part_matches(const char* pattern, const char* pattern_end, const char* text,
                         const char* text_end) {
    for (; pattern != pattern_end; ++pattern) {
        if (*pattern == '*') {
            for (const char* rest = text;; ++rest) {
                if (part_matches(pattern + 1, pattern_end, rest, text_end)) return true;
                if (rest == text_end) return false;
            }
        }
        if (*pattern == '?') {
            if (text != text_end) ++text;
            continue;
        }
        if (text == text_end || !same_letter(*pattern, *text)) return false;
        ++text;
    }
    return text == text_end;
}

// The last dot of a file name, or its end when it has none (a leading dot
// belongs to the name: a hidden file).
static const char* extension_dot(const char* name) {
    const char* end = name + std::strlen(name);
    for (const char* p = end; p > name + 1;) {
        if (*--p == '.') return p;
    }
    return end;
}

bool dos_name_matches(const char* pattern, const char* name) {
    const char* pattern_end = pattern + std::strlen(pattern);
    const char* name_end = name + std::strlen(name);
    const char* pattern_dot = extension_dot(pattern);
    const char* name_dot = extension_dot(name);
    if (!part_matches(pattern, pattern_dot, name, name_dot)) return false;
    // A pattern without an extension ("*") matches every extension.
    if (pattern_dot == pattern_end) return true;
    const char* name_extension = name_dot == name_end ? name_end : name_dot + 1;
    return part_matches(pattern_dot + 1, pattern_end, name_extension, name_end);
}
