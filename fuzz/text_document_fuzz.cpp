// Fuzz target: load_text_document on any file content, then draw_window at
// a few top_line values in range. The load and the screen are checked
// against a plain model of the document, built with the C library's own
// scanf and fgets on the bytes as DOS text mode gives them, with entries of
// any length; and nothing may be written outside the screen memory.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/files.hpp"
#include "pc/screen.hpp"
#include "run/run.hpp"
#include "support/fuzz_support.hpp"
#include "viewer/viewer.hpp"

namespace {

struct Model {
    bool loads;
    WindowLayout layout;
    std::int16_t scroll_interval;
    std::vector<std::string> entries;  // each entry's text, unpadded: the padding is blanks
    std::size_t count;                 // the entries in use (the others kept for the next input)
};

// The bytes as a DOS text-mode read gives them: no carriage returns, the
// end at the first 1Ah.
std::string dos_text(const std::uint8_t* data, std::size_t size) {
    std::string text;
    for (std::size_t i = 0; i < size && data[i] != 0x1A; ++i) {
        if (data[i] != '\r') text += static_cast<char>(data[i]);
    }
    return text;
}

// The next entry, empty, its string's storage kept from an input before.
std::string& next_entry(Model& model) {
    if (model.count == model.entries.size()) model.entries.emplace_back();
    std::string& entry = model.entries[model.count++];
    entry.clear();
    return entry;
}

// The model of the text into `model`, reusing its entries' storage.
void model_of(const std::string& text, Model& model) {
    model.loads = false;
    model.count = 0;
    if (text.empty()) return;
    std::FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    if (file == nullptr) std::abort();
    long numbers[7];
    const int converted = std::fscanf(file, "%ld,%ld,%ld,%ld,%ld,%ld,%ld", &numbers[0], &numbers[1],
                                      &numbers[2], &numbers[3], &numbers[4], &numbers[5], &numbers[6]);
    bool sound = converted == 7;
    for (int n = 0; sound && n < 7; ++n) sound = numbers[n] >= INT16_MIN && numbers[n] <= INT16_MAX;
    sound = sound && numbers[0] >= 1 && numbers[1] >= 1;
    if (!sound) {
        std::fclose(file);
        return;
    }
    model.loads = true;
    std::int16_t fields[7];
    for (int n = 0; n < 7; ++n) fields[n] = static_cast<std::int16_t>(numbers[n]);
    model.layout = WindowLayout{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]};
    model.scroll_interval = static_cast<std::int16_t>(static_cast<std::int16_t>(fields[1] * 2) / 3);
    char rest[10];
    (void)std::fgets(rest, sizeof rest, file);
    for (;;) {
        char line[81] = {};
        const char* got = std::fgets(line, sizeof line, file);
        next_entry(model) = got != nullptr ? line : "";
        if (got == nullptr || model.count == LineTableSlots) break;
    }
    // The blank rows of a short text, as many as the window has.
    while (model.count < static_cast<std::size_t>(model.layout.window_rows)) next_entry(model);
    std::fclose(file);
    return;
}

// Whether an entry holds the text padded with blanks to `width`, compared
// in place (no string made for each of up to 4000 entries).
bool is_padded(const char* entry, const std::string& text, std::size_t width) {
    const std::size_t length = std::strlen(entry);
    if (length != std::max(text.size(), width) || std::memcmp(entry, text.data(), text.size()) != 0)
        return false;
    for (std::size_t k = text.size(); k < length; ++k)
        if (entry[k] != ' ') return false;
    return true;
}

std::string padded(const std::string& text, std::size_t width) {
    std::string entry = text;
    if (entry.size() < width) entry.append(width - entry.size(), ' ');
    return entry;
}

// Draws `width` cells of text as the window does, on a model screen: line
// ends among the first `width` characters become blanks in the text, cells
// off the screen are left out.
void model_line(std::uint8_t* screen, const WindowLayout& layout, int column, int row, std::string& text) {
    const int width = layout.window_width;
    const int changed = std::min<int>(width, static_cast<int>(text.size()));
    for (int k = 0; k < changed; ++k) {
        if (text[k] == '\r' || text[k] == '\n') text[k] = ' ';
    }
    if (row < 1 || row > ScreenRows) return;
    for (int c = std::max(1, column); c <= ScreenColumns && c - column < width; ++c) {
        const int k = c - column;
        screen[(row - 1) * 160 + (c - 1) * 2] = static_cast<std::uint8_t>(k < changed ? text[k] : ' ');
        screen[(row - 1) * 160 + (c - 1) * 2 + 1] = static_cast<std::uint8_t>(layout.text_attribute);
    }
}

void model_window(std::uint8_t* screen, Model& model, int top_line) {
    const WindowLayout& layout = model.layout;
    for (int k = 0; k < layout.window_rows; ++k) {
        model_line(screen, layout, layout.window_left, layout.window_top + k, model.entries[top_line + k]);
    }
    const int page = static_cast<std::int16_t>(top_line + layout.window_rows - 1) / layout.window_rows + 1;
    const std::string text = "-\xAF" + std::to_string(page) + "\xAE-";
    const int text_length = static_cast<int>(text.size());
    std::string line = std::string(std::max(0, (layout.window_width - text_length) / 2), ' ') + text;
    line = padded(line, static_cast<std::size_t>(layout.window_width));
    model_line(screen, layout, layout.window_left, layout.window_top + layout.window_rows, line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* path = scratch_file(data, size);

    static Model model;
    model_of(dos_text(data, size), model);
    const int loaded = load_text_document(path);
    check(loaded == (model.loads ? 1 : 0));
    if (loaded == 0) {
        check(line_count == 0);
        return 0;
    }

    // The layout, the interval and the table as the model has them; the
    // table stops at its 4000 slots, and an entry's blanks at the 80th
    // character or the window's width.
    const WindowLayout& layout = window_layout;
    check(std::memcmp(&layout, &model.layout, sizeof layout) == 0);
    check(scroll_interval == model.scroll_interval);
    check(line_count == static_cast<int>(std::min<std::size_t>(model.count, LineTableSlots)));
    const std::size_t pad_to = std::min<std::size_t>(static_cast<std::size_t>(layout.window_width), 80);
    for (int k = 0; k < line_count; ++k) check(is_padded(LineTable[k], model.entries[k], pad_to));

    // The first page, the last two start lines, and one in between.
    const int last = std::max(0, line_count - layout.window_rows);
    const int tops[] = {0, std::max(0, last - 1), last, size > 0 ? data[size - 1] * 31 % (last + 1) : 0};
    VideoBuffer = screen_memory.cells;
    std::memset(screen_memory.guard_before, 0xA5, sizeof screen_memory.guard_before);
    std::memset(screen_memory.guard_after, 0x5A, sizeof screen_memory.guard_after);
    for (int n = 0; n < ScreenBytes; ++n) screen_memory.cells[n] = static_cast<std::uint8_t>(n * 7);
    std::uint8_t model_screen[ScreenBytes];
    std::memcpy(model_screen, screen_memory.cells, ScreenBytes);
    for (int top_line : tops) {
        draw_window(static_cast<std::int16_t>(top_line));
        model_window(model_screen, model, top_line);
        check(std::memcmp(screen_memory.cells, model_screen, ScreenBytes) == 0);
    }
    for (std::uint8_t byte : screen_memory.guard_before) check(byte == 0xA5);
    for (std::uint8_t byte : screen_memory.guard_after) check(byte == 0x5A);
    for (int k = 0; k < line_count; ++k) check(is_padded(LineTable[k], model.entries[k], pad_to));

    release_line_table();
    return 0;
}
