// Fuzz target: a whole document in the viewer. The input is a text
// document (header and text) and, after a byte 00h 00h, a stream of
// keystrokes (two bytes each, high byte first) with the ticks between them
// (FilesChangedKey among them stands for a save, which the viewer resumes
// after; PlaceChangedKey for a followed show's move, on which the viewer returns).
// Checks that nothing is written outside the screen memory, that the window
// stays within the text, and that the viewer ends.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "devices/scripted/script.hpp"
#include "files/files.hpp"
#include "host/host.hpp"
#include "pc/console.hpp"
#include "pc/key_codes.hpp"
#include "pc/screen.hpp"
#include "run/run.hpp"
#include "support/fuzz_support.hpp"
#include "viewer/viewer.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // F2 must not start a real shell, nor F8 a real printer.
    unsetenv("COMSPEC");
    unsetenv("SHELL");
    setenv("KORVEX_PRINTER", "/dev/null", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t text_size = size;
    for (std::size_t i = 0; i + 1 < size; ++i) {
        if (data[i] == 0 && data[i + 1] == 0) {
            text_size = i;
            break;
        }
    }
    const char* path = scratch_file(data, text_size);

    reset_pc();
    reset_host();
    script_reset();
    script.frame_limit = 0;  // the screen memory is checked, not the frames shown
    VideoBuffer = screen_memory.cells;
    std::memset(screen_memory.guard_before, 0xA5, sizeof screen_memory.guard_before);
    std::memset(screen_memory.guard_after, 0x5A, sizeof screen_memory.guard_after);
    if (load_text_document(path) != 1) return 0;

    // Keys: two bytes of KeyCode and one of ticks to wait before it; at most 64.
    std::int64_t at_ms = 0;
    int keys = 0;
    for (std::size_t i = text_size + 2; i + 2 < size && keys < 64; i += 3, ++keys) {
        at_ms += data[i + 2] * 55;
        script_key(static_cast<KeyCode>(data[i] << 8 | data[i + 1]), at_ms);
    }
    script_key(EscKey, at_ms + 60'000);  // Esc ends every run in the end
    script.give_up_at_ns = (at_ms + 120'000) * 1'000'000;

    try {
        current_document = 0;
        KeyCode result = run_viewer(false);
        // FilesChangedKey, a device's news of a save: the viewer resumes on the document as it is.
        while (result == FilesChangedKey) result = resume_viewer(false);
        // PlaceChangedKey, a followed show's move: the viewer returns for the document loop to follow it.
        if (result != EscKey && result != F6Key && result != F5Key && result != PlaceChangedKey) std::abort();
    } catch (const ScriptExhausted&) {
        // A pop-up waiting for a key that never comes: the script ended.
    }
    if (viewer_state.top_line < 0 || viewer_state.top_line > viewer_state.last_start_line) std::abort();
    for (std::uint8_t byte : screen_memory.guard_before)
        if (byte != 0xA5) std::abort();
    for (std::uint8_t byte : screen_memory.guard_after)
        if (byte != 0x5A) std::abort();
    release_line_table();
    // What the script holds freed now: an input that ends with memory of its
    // own still held sends libFuzzer looking for a leak, at every input.
    script_reset();
    return 0;
}
