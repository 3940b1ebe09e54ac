// File names as the host's diagnostics show them: a name of printable text
// stands as it is; one holding a control byte or bytes that are not UTF-8
// is shown in the shell's $'...' form, so that no name can drive the
// terminal or forge a line of its own on standard error.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "host/host.hpp"
#include "vga/utf8.hpp"

// The length of the well-formed UTF-8 character of printable text at `at`
// (1 to 4), or 0 when the byte there must be escaped: a control byte (C0,
// DEL and the C1 controls U+0080 to U+009F) or a byte that is not UTF-8.
static std::size_t printable_character_length(std::string_view name, std::size_t at) {
    std::size_t next = at;
    const long code = next_code_point(name, next);
    if (code == NotUtf8 || code < 0x20 || (code >= 0x7F && code <= 0x9F)) return 0;
    return next - at;
}

// The escapes of $'...' that have a letter; every other byte is octal.
struct ByteEscape {
    unsigned char byte;
    const char* escape;
};
constexpr ByteEscape LetterEscapes[] = {
    {'\a', "\\a"},  // bell
    {'\b', "\\b"},  // backspace
    {'\t', "\\t"},  // tab
    {'\n', "\\n"},  // line feed
    {'\v', "\\v"},  // vertical tab
    {'\f', "\\f"},  // form feed
    {'\r', "\\r"},  // carriage return
    {'\\', "\\\\"}, {'\'', "\\'"},
};

static bool needs_quoting(std::string_view name) {
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t length = printable_character_length(name, i);
        if (length == 0) return true;
        i += length;
    }
    return false;
}

std::string quoted_name(const char* name) {
    const std::string_view text = name;
    if (!needs_quoting(text)) return name;
    const auto* bytes = reinterpret_cast<const unsigned char*>(name);
    const int error = errno;  // callers give strerror(errno) beside the name
    std::string quoted = "$'";
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = printable_character_length(text, i);
        const ByteEscape* letter = nullptr;
        for (const ByteEscape& escape : LetterEscapes) {
            if (escape.byte == bytes[i]) letter = &escape;
        }
        if (letter != nullptr) {
            quoted += letter->escape;
            ++i;
        } else if (length > 0) {
            quoted.append(name + i, length);
            i += length;
        } else {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", bytes[i]);
            quoted += octal;
            ++i;
        }
    }
    errno = error;
    return quoted + "'";
}
