// File names as the host's diagnostics show them: a name of printable text
// stands as it is; one holding a control byte or bytes that are not UTF-8
// is shown in the shell's $'...' form, so that no name can drive the
// terminal or forge a line of its own on standard error.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/host.hpp"

// The length of the valid UTF-8 character of printable text at `bytes`
// (1 to 4), or 0 when the byte there must be escaped: a control byte (C0,
// DEL and the C1 controls U+0080 to U+009F), a stray or cut continuation
// byte, an overlong form, a surrogate or a code beyond U+10FFFF.
static int printable_character_length(const unsigned char* bytes) {
    const unsigned char lead = bytes[0];
    if (lead >= 0x20 && lead <= 0x7E) return 1;
    const auto continuation = [&](int i, unsigned char low, unsigned char high) {
        return bytes[i] >= low && bytes[i] <= high;
    };
    if (lead == 0xC2) return continuation(1, 0xA0, 0xBF) ? 2 : 0;  // C2 80-9F: the C1 controls
    if (lead >= 0xC3 && lead <= 0xDF) return continuation(1, 0x80, 0xBF) ? 2 : 0;
    if (lead == 0xE0) return continuation(1, 0xA0, 0xBF) && continuation(2, 0x80, 0xBF) ? 3 : 0;
    if (lead == 0xED) return continuation(1, 0x80, 0x9F) && continuation(2, 0x80, 0xBF) ? 3 : 0;
    if (lead >= 0xE1 && lead <= 0xEF)
        return continuation(1, 0x80, 0xBF) && continuation(2, 0x80, 0xBF) ? 3 : 0;
    if (lead == 0xF0)
        return continuation(1, 0x90, 0xBF) && continuation(2, 0x80, 0xBF) && continuation(3, 0x80, 0xBF) ? 4
                                                                                                         : 0;
    if (lead >= 0xF1 && lead <= 0xF3)
        return continuation(1, 0x80, 0xBF) && continuation(2, 0x80, 0xBF) && continuation(3, 0x80, 0xBF) ? 4
                                                                                                         : 0;
    if (lead == 0xF4)
        return continuation(1, 0x80, 0x8F) && continuation(2, 0x80, 0xBF) && continuation(3, 0x80, 0xBF) ? 4
                                                                                                         : 0;
    return 0;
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

static bool needs_quoting(const unsigned char* bytes) {
    for (std::size_t i = 0; bytes[i] != '\0';) {
        const int length = printable_character_length(bytes + i);
        if (length == 0) return true;
        i += static_cast<std::size_t>(length);
    }
    return false;
}

std::string quoted_name(const char* name) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(name);
    if (!needs_quoting(bytes)) return name;
    const int error = errno;  // callers give strerror(errno) beside the name
    std::string quoted = "$'";
    for (std::size_t i = 0; bytes[i] != '\0';) {
        const int length = printable_character_length(bytes + i);
        const ByteEscape* letter = nullptr;
        for (const ByteEscape& escape : LetterEscapes) {
            if (escape.byte == bytes[i]) letter = &escape;
        }
        if (letter != nullptr) {
            quoted += letter->escape;
            ++i;
        } else if (length > 0) {
            quoted.append(name + i, static_cast<std::size_t>(length));
            i += static_cast<std::size_t>(length);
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
