// The screen that a show ends on, from the scripted device: the program is
// run with the given keys at the given virtual times, and the last frame
// shown (4000 bytes and the blink mode) is written to a file as hex, for the
// real-terminal matrix to compare its screenshots with.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "devices/scripted/script.hpp"
#include "pc/screen.hpp"
#include "run/run.hpp"

// How long past the last key the viewer may idle before the run is taken as
// finished: long enough for any transition to end.
constexpr std::int64_t SettleMs = 30'000;

static int usage() {
    std::fprintf(stderr,
                 "usage: korvex_expected_screen OUT KEYS -- KORVEX-ARGUMENT...\n"
                 "  KEYS: MS:HEX,... keys (BIOS codes in hex) at virtual times in ms, or -\n");
    return 2;
}

// Reads "MS:HEX,MS:HEX"; false on anything else.
static bool parse_keys(const std::string& text, std::int64_t& last_ms) {
    last_ms = 0;
    if (text == "-") return true;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end =
            text.find(',', start) == std::string::npos ? text.size() : text.find(',', start);
        const std::string item = text.substr(start, end - start);
        const std::size_t colon = item.find(':');
        if (colon == std::string::npos) return false;
        char* rest = nullptr;
        const long long at_ms = std::strtoll(item.c_str(), &rest, 10);
        if (rest != item.c_str() + colon || at_ms < last_ms) return false;
        const unsigned long key = std::strtoul(item.c_str() + colon + 1, &rest, 16);
        if (*rest != '\0' || key > 0xFFFF || colon + 1 == item.size()) return false;
        script_key(static_cast<KeyCode>(key), at_ms);
        last_ms = at_ms;
        start = end + 1;
    }
    return true;
}

int main(int argc, char** argv) {
    if (argc < 4 || std::string(argv[3]) != "--") return usage();
    script_reset();
    std::int64_t last_ms = 0;
    if (!parse_keys(argv[2], last_ms)) return usage();
    script.give_up_at_ns = (last_ms + SettleMs) * 1'000'000;

    std::vector<char*> words = {argv[0]};
    for (int i = 4; i < argc; ++i) words.push_back(argv[i]);
    words.push_back(nullptr);
    int exit_code = -1;
    try {
        exit_code = korvex_main(static_cast<int>(words.size()) - 1, words.data());
    } catch (const ScriptExhausted&) {
        // The viewer still waits for a key: the screen it shows is the answer.
    }
    if (script.frames.empty()) {
        std::fprintf(stderr, "korvex_expected_screen: the show showed nothing (exit code %d)\n", exit_code);
        return 1;
    }
    const ScreenFrame& frame = script.frames.back();
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "blink_mode %d\n", frame.blink_mode);
    for (int row = 0; row < ScreenRows; ++row) {
        for (int byte = 0; byte < 2 * ScreenColumns; ++byte)
            std::fprintf(out, "%02x", frame.cells[static_cast<std::size_t>(row * 2 * ScreenColumns + byte)]);
        std::fputc('\n', out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
