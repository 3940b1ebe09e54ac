// The help boxes' rows built at compile time from runs of text in one
// attribute each, in the show's help box colours: shared by the show's help
// box and the art's, and by the SAUCE box drawn like them.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "viewer/viewer.hpp"

namespace help_box_rows {

// The box's colours, all on blue.
constexpr std::uint8_t Frame = 0x13;  // cyan: the frame and the separators
constexpr std::uint8_t Title = 0x1A;  // light green: the title
constexpr std::uint8_t Grey = 0x17;   // light grey: "Press ANY KEY to go on"
constexpr std::uint8_t Key = 0x1E;    // yellow: key names and the outer blank columns
constexpr std::uint8_t Text = 0x1F;   // white: what the keys do
constexpr std::uint8_t Lower = 0x19;  // light blue: the small box of the credits

// A run of Cells: the text (code page 437), `times` over, in one attribute.
struct Segment {
    std::string_view text;
    std::uint8_t attribute;
    int times = 1;
};

struct BuiltRow {
    std::array<std::uint8_t, HelpBoxColumns * 2> cells;
    int count;  // Cells the segments gave; must be HelpBoxColumns
};

constexpr BuiltRow row(std::initializer_list<Segment> segments) {
    BuiltRow built{};
    built.count = 0;
    for (const Segment& segment : segments) {
        for (int time = 0; time < segment.times; ++time) {
            for (char character : segment.text) {
                // A row too long stops the build here, at compile time.
                if (built.count == HelpBoxColumns) throw "help box row longer than 61 Cells";
                built.cells[built.count * 2] = static_cast<std::uint8_t>(character);
                built.cells[built.count * 2 + 1] = segment.attribute;
                ++built.count;
            }
        }
    }
    return built;
}

// Rows 3 to 11: a key on each side of the middle separator, each with what
// it does, the descriptions filled with blanks to 20 Cells.
constexpr BuiltRow key_row(std::string_view left_key, std::string_view left_text, std::string_view right_key,
                           std::string_view right_text, std::uint8_t column0 = Key) {
    return row({
        {" ", column0},
        {"\xBA", Frame},  // ║
        {left_key, Key},
        {"-", Frame},
        {" ", Key},
        {left_text, Text},
        {" ", Text, 20 - static_cast<int>(left_text.size())},
        {"\xB3", Frame},  // │
        {right_key, Key},
        {"-", Frame},
        {" ", Key},
        {right_text, Text},
        {" ", Text, 20 - static_cast<int>(right_text.size())},
        {" ", Key},
        {"\xBA", Frame},  // ║
        {" ", Key},
    });
}

// The rows both help boxes share, frame and credits, all but the title's text.
// Row 0: ╔, 57 × ═, ╗
constexpr BuiltRow top_row() {
    return row({{" ", Key}, {"\xC9", Frame}, {"\xCD", Frame, 57}, {"\xBB", Frame}, {" ", Key}});
}

// Row 1: ║ and the title (27 Cells), "Press ANY KEY to go on", ║
constexpr BuiltRow title_row(std::string_view title) {
    return row({{" ", Key},
                {"\xBA ", Frame},
                {title, Title},
                {"    ", Frame},
                {" ", Title},
                {"Press ANY KEY to go on", Grey},
                {"  \xBA", Frame},
                {" ", Key}});
}

// Row 2: ╠, 28 × ═, ╤, 28 × ═, ╣
constexpr BuiltRow middle_row() {
    return row({{" ", Key},
                {"\xCC", Frame},
                {"\xCD", Frame, 28},
                {"\xD1", Frame},
                {"\xCD", Frame, 28},
                {"\xB9", Frame},
                {" ", Key}});
}

// Row 12: ╚, 28 × ═, ╧, 28 × ═, ╝
constexpr BuiltRow bottom_row() {
    return row({{" ", Key},
                {"\xC8", Frame},
                {"\xCD", Frame, 28},
                {"\xCF", Frame},
                {"\xCD", Frame, 28},
                {"\xBC", Frame},
                {" ", Key}});
}

// Row 13: ┌, 28 × ─, ┬, 28 × ─, ┐
constexpr BuiltRow credits_top_row() {
    return row({{" ", Lower},
                {"\xDA", Lower},
                {"\xC4", Lower, 28},
                {"\xC2", Lower},
                {"\xC4", Lower, 28},
                {"\xBF", Lower},
                {" ", Lower}});
}

// Row 14: │ credit │ credit │, each credit centred in 28 Cells
constexpr BuiltRow credits_row() {
    return row({{" ", Lower},
                {"\xB3", Lower},
                {" KORVEX text presentations  ", Lower},
                {"\xB3", Lower},
                {"  Made by the KORVEX team   ", Lower},
                {"\xB3", Lower},
                {" ", Lower}});
}

// Row 15: └, 28 × ─, ┴, 28 × ─, ┘
constexpr BuiltRow credits_bottom_row() {
    return row({{" ", Lower},
                {"\xC0", Lower},
                {"\xC4", Lower, 28},
                {"\xC1", Lower},
                {"\xC4", Lower, 28},
                {"\xD9", Lower},
                {" ", Title}});
}

// The rows one after another: the box's Cells.
constexpr std::array<std::uint8_t, HelpBoxBytes> join_rows(const BuiltRow (&rows)[HelpBoxRowCount]) {
    std::array<std::uint8_t, HelpBoxBytes> box{};
    for (int r = 0; r < HelpBoxRowCount; ++r) {
        for (int k = 0; k < HelpBoxColumns * 2; ++k) box[r * HelpBoxColumns * 2 + k] = rows[r].cells[k];
    }
    return box;
}

}  // namespace help_box_rows
