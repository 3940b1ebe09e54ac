// Writing asciicast v2 lines. The output data is UTF-8 text with escape
// sequences; JSON wants the control characters, quotes and backslashes
// escaped, and everything else as it is.
#include "record/asciicast.hpp"
#include "pc/screen.hpp"

#include <cstdio>

void append_asciicast_header(std::string& out, std::int64_t timestamp) {
    char line[128];
    std::snprintf(line, sizeof line, "{\"version\": 2, \"width\": %d, \"height\": %d, \"timestamp\": %lld}\n",
                  ScreenColumns, ScreenRows, static_cast<long long>(timestamp));
    out += line;
}

static void append_json_string(std::string& out, std::string_view text) {
    out += '"';
    for (const char byte : text) {
        const auto code = static_cast<unsigned char>(byte);
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += byte;
        } else if (code < 0x20 || code == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", code);
            out += escape;
        } else {
            out += byte;
        }
    }
    out += '"';
}

void append_asciicast_output(std::string& out, double seconds, std::string_view data) {
    char time[32];
    std::snprintf(time, sizeof time, "[%.6f, \"o\", ", seconds);
    out += time;
    append_json_string(out, data);
    out += "]\n";
}
