// The scripted device's run of a show, printed for the browser tests: each
// distinct frame as "nanoseconds hash" (FNV-1a over the 4000 bytes, then the
// blink mode, cursor shown, cursor column and row, as the page hashes them),
// the screen at the end last. Keys come as MS:NAME,... in the page's names;
// before them --first=N starts the show at document N (the page's link) and
// --at-once puts each picture down whole (the page under reduced motion).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "devices/browser/browser_keys.hpp"
#include "devices/scripted/script.hpp"
#include "pc/console.hpp"
#include "pc/screen.hpp"
#include "run/run.hpp"

static std::uint32_t frame_hash(const std::uint8_t* cells, int blink_mode, bool cursor_visible, int column,
                                int row) {
    std::uint32_t hash = 0x811c9dc5;
    const auto step = [&hash](int byte) { hash = (hash ^ static_cast<std::uint32_t>(byte)) * 0x01000193u; };
    for (int i = 0; i < ScreenBytes; ++i) step(cells[i]);
    step(blink_mode);
    step(cursor_visible ? 1 : 0);
    step(column);
    step(row);
    return hash;
}

int main(int argc, char** argv) {
    ShowStart start = DefaultShowStart;
    int next = 1;
    for (; next < argc; ++next) {
        if (std::strncmp(argv[next], "--first=", 8) == 0)
            start.first_document = std::atoi(argv[next] + 8);
        else if (std::strcmp(argv[next], "--at-once") == 0)
            start.pictures_at_once = true;
        else
            break;
    }
    if (argc - next < 2) {
        std::fputs("usage: scripted_frames [--first=N] [--at-once] MS:KEY,... KORVEX-ARGUMENT...\n", stderr);
        return 2;
    }
    script_reset();
    std::string keys = argv[next];
    for (std::size_t at = 0; at < keys.size();) {
        std::size_t end = keys.find(',', at);
        if (end == std::string::npos) end = keys.size();
        const std::string item = keys.substr(at, end - at);
        const std::size_t colon = item.find(':');
        if (colon == std::string::npos) return 2;
        const KeyCode code = browser_key_code(item.substr(colon + 1).c_str(), 0);
        script_key(code, std::atoll(item.substr(0, colon).c_str()));
        at = end + 1;
    }
    std::vector<char*> arguments = {const_cast<char*>("korvex")};
    for (int i = next + 1; i < argc; ++i) arguments.push_back(argv[i]);
    int exit_code = 0;
    try {
        exit_code = korvex_main(static_cast<int>(arguments.size()), arguments.data(), start);
    } catch (const ScriptExhausted& stop) {
        std::fprintf(stderr, "scripted_frames: %s\n", stop.what());
        return 3;
    }
    std::uint32_t last = 0;
    for (const ScreenFrame& frame : script.frames) {
        last = frame_hash(frame.cells.data(), frame.blink_mode, frame.cursor_visible, frame.cursor_column,
                          frame.cursor_row);
        std::printf("%lld %u\n", static_cast<long long>(frame.at_ns), last);
    }
    const std::uint32_t end = frame_hash(screen_memory.cells, console.blink_enabled, console.cursor_visible,
                                         console.cursor_column, console.cursor_row);
    if (end != last) std::printf("%lld %u\n", static_cast<long long>(script.clock.now_ns), end);
    std::printf("exit %d\n", exit_code);
    return 0;
}
