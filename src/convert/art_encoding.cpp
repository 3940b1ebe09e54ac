// Which characters an ANSI picture's bytes stand for: code page 437, as
// DOS art has them, or UTF-8, as today's editors and terminals save block
// art. Bytes that are valid UTF-8 and hold at least one multi-byte
// character are UTF-8, unless a SAUCE record names the font they are for.
// And the names of the two rules ANSI art is read by.
#include <cctype>

#include "convert/convert.hpp"
#include "vga/utf8.hpp"

// The picture ends at the first end-of-file byte; what follows is not looked at.
constexpr std::uint8_t EndOfFile = 0x1A;

ArtEncoding detect_art_encoding(std::span<const std::uint8_t> content, const SauceRecord& sauce) {
    // A font name ("IBM VGA", "Amiga Topaz 1", ...) says what the bytes are drawn with.
    if (sauce.present && !sauce.font.empty()) return ArtEncoding::cp437;
    std::size_t end = 0;
    while (end < content.size() && content[end] != EndOfFile) ++end;
    const std::string_view text(reinterpret_cast<const char*>(content.data()), end);
    bool multi_byte = false;
    std::size_t at = 0;
    while (at < text.size()) {
        const long code = next_code_point(text, at);
        if (code == NotUtf8) return ArtEncoding::cp437;
        if (code >= 0x80) multi_byte = true;
    }
    return multi_byte ? ArtEncoding::utf8 : ArtEncoding::cp437;
}

bool parse_encoding(std::string_view text, ArtEncoding& encoding, std::string& error) {
    std::string name(text);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "cp437" || name == "437") {
        encoding = ArtEncoding::cp437;
    } else if (name == "utf-8" || name == "utf8") {
        encoding = ArtEncoding::utf8;
    } else {
        error = "the encoding is cp437 or utf-8, not \"" + std::string(text) + "\"";
        return false;
    }
    return true;
}

const char* encoding_name(ArtEncoding encoding) {
    return encoding == ArtEncoding::utf8 ? "UTF-8" : "code page 437";
}

bool parse_ansi_rules(std::string_view text, AnsiRules& rules, std::string& error) {
    if (text == "dos") {
        rules = AnsiRules::dos;
    } else if (text == "terminal") {
        rules = AnsiRules::terminal;
    } else {
        error = "the ANSI rules are dos or terminal, not \"" + std::string(text) + "\"";
        return false;
    }
    return true;
}

const char* ansi_rules_name(AnsiRules rules) { return rules == AnsiRules::terminal ? "terminal" : "dos"; }
