// korvex --art on the scripted device: the art viewer's keys moving a tall,
// wide piece (the row indicator and the cells agreeing), auto-scroll on the
// virtual clock, the SAUCE box and the art's help box, the pieces of a
// folder and of a pack in order, a watched piece saved while shown, and the
// messages for what is left out.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pc/key_codes.hpp"
#include "pc/screen.hpp"
#include "test_support.hpp"
#include "viewer/art_viewer.hpp"

namespace {

constexpr std::int64_t AfterTransitionMs = 20'000;
constexpr int ArtRows = 60, ArtWidth = 160;

// A SAUCE record (with its end-of-file byte) of a character or binary picture.
std::string sauce(std::uint8_t data_type, std::uint8_t file_type, int width, const std::string& title,
                  std::uint32_t file_size) {
    std::string record =
        "\x1a"
        "SAUCE00";
    const auto field = [&](const std::string& text, std::size_t size) {
        record += text.substr(0, size) + std::string(size - std::min(size, text.size()), ' ');
    };
    field(title, 35);
    field("An Artist", 20);
    field("A Group", 20);
    field("19960801", 8);
    for (int k = 0; k < 4; ++k) record += static_cast<char>(file_size >> (8 * k) & 0xFF);
    record += static_cast<char>(data_type);
    record += static_cast<char>(file_type);
    record += static_cast<char>(width & 0xFF);
    record += static_cast<char>(width >> 8);
    record += std::string(6, '\0');  // height, TInfo3, TInfo4
    record += '\0';                  // no comments
    record += '\0';                  // flags
    record += std::string(22, '\0');
    return record;
}

// A .BIN of 60 rows of 160 cells: each cell's character names its row, its
// background its band of eight columns.
std::string tall_wide_bin() {
    std::string cells;
    for (int row = 0; row < ArtRows; ++row)
        for (int column = 0; column < ArtWidth; ++column) {
            cells += static_cast<char>('A' + row % 26);
            cells += static_cast<char>(0x07 | (column / ArtColumnStep % 8) << 4);
        }
    return cells + sauce(5, ArtWidth / 2, 0, "Tall and Wide", static_cast<std::uint32_t>(cells.size()));
}

// The row indicator as the frame shows it, without its marks: "row 26 of 60, column 9 of 160".
std::string indicator(const ScreenFrame& frame) {
    const std::string row = script_row_text(frame, ScreenRows);
    const std::size_t start = row.find("-\xAF"), end = row.find("\xAE-");
    if (start == std::string::npos || end == std::string::npos) return "";
    return row.substr(start + 2, end - start - 2);
}

// The last frame of the show that holds an indicator.
const ScreenFrame* last_art_frame() {
    for (std::size_t k = script.frames.size(); k-- > 0;)
        if (!indicator(script.frames[k]).empty()) return &script.frames[k];
    return nullptr;
}

void script_keys_from(std::int64_t at_ms, const std::vector<KeyCode>& keys) {
    for (std::size_t k = 0; k < keys.size(); ++k)
        script_key(keys[k], at_ms + 100 * static_cast<std::int64_t>(k));
}

}  // namespace

TEST(ArtShow, KeysMoveThePictureAndTheIndicatorSaysWhere) {
    const struct {
        const char* name;
        std::vector<KeyCode> keys;
        int row, column;  // 1-based, as the indicator says
    } cases[] = {
        {"at the start", {}, 1, 1},
        {"a row down", {DownKey}, 2, 1},
        {"down and up", {DownKey, DownKey, UpKey}, 2, 1},
        {"up at the top", {UpKey}, 1, 1},
        {"a screen down", {PgDnKey}, 26, 1},
        {"screens down stop at the last", {PgDnKey, PgDnKey, PgDnKey}, 36, 1},
        {"a screen back from the last", {PgDnKey, PgDnKey, PgUpKey}, 11, 1},
        {"end", {EndKey}, 36, 1},
        {"end then home", {EndKey, HomeKey}, 1, 1},
        {"columns right", {RightKey}, 1, 1 + ArtColumnStep},
        {"columns right stop at the last", std::vector<KeyCode>(12, RightKey), 1,
         ArtWidth - ScreenColumns + 1},
        {"columns left at the edge", {LeftKey}, 1, 1},
        {"right and left", {RightKey, RightKey, LeftKey, PgDnKey}, 26, 1 + ArtColumnStep},
    };
    TempDir dir;
    dir.write("tall.bin", tall_wide_bin());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        script_reset();
        script_keys_from(AfterTransitionMs, c.keys);
        script_key(EscKey, AfterTransitionMs + 5000);
        const RunResult result = run_korvex({"--seed=1", "--art", dir.path + "/tall.bin"});
        EXPECT_EQ(result.exit_code, 1) << result.err;
        EXPECT_EQ(result.err, "");
        const ScreenFrame* frame = last_art_frame();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(indicator(*frame),
                  "row " + std::to_string(c.row) + " of 60, column " + std::to_string(c.column) + " of 160");
        // The cells are the piece's from there.
        EXPECT_EQ(frame->cells[0], 'A' + (c.row - 1) % 26);
        EXPECT_EQ(frame->cells[1] >> 4, (c.column - 1) / ArtColumnStep % 8);
        EXPECT_EQ(frame->cells[cell_offset(1, 24)], 'A' + (c.row - 1 + 23) % 26);
    }
}

// F9 scrolls a row every interval + 1 ticks on the virtual clock; + makes it
// faster; it stops at the bottom of the piece.
TEST(ArtShow, AutoScrollsOnTheClockAndStopsAtTheBottom) {
    TempDir dir;
    dir.write("tall.bin", tall_wide_bin());
    const auto row_after = [&](const std::vector<KeyCode>& speed_keys, std::int64_t scroll_ms) {
        script_reset();
        script_keys_from(AfterTransitionMs, speed_keys);
        const std::int64_t on_ms = AfterTransitionMs + 1000;
        script_key(F9Key, on_ms);
        script_key(EscKey, on_ms + 300 + scroll_ms);  // F9 waits 300 ms first
        run_korvex({"--seed=1", "--art", dir.path + "/tall.bin"});
        const ScreenFrame* frame = last_art_frame();
        return frame == nullptr ? -1 : std::atoi(indicator(*frame).c_str() + 4);
    };
    // 2000 ms is 36 ticks: a row every 2 ticks, then every tick.
    const int normal = row_after({}, 2000);
    const int faster = row_after({PlusKey}, 2000);
    EXPECT_GE(normal, 1 + 17);
    EXPECT_LE(normal, 1 + 19);
    EXPECT_GE(faster, 1 + 34);
    EXPECT_EQ(row_after({PlusKey}, 10'000), 36);  // the last row, and no further
}

TEST(ArtShow, TheSauceBoxAndTheHelpBox) {
    TempDir dir;
    const std::string body = "\x1b[44mSAUCED";
    dir.write("piece.ans", body + sauce(1, 1, 80, "My Title", static_cast<std::uint32_t>(body.size())));
    script_reset();
    script_key(F3Key, AfterTransitionMs);
    script_key(SpaceKey, AfterTransitionMs + 1000);
    script_key(F1Key, AfterTransitionMs + 2000);
    script_key(SpaceKey, AfterTransitionMs + 3000);
    script_key(EscKey, AfterTransitionMs + 4000);
    const RunResult result = run_korvex({"--seed=1", "--art", dir.path + "/piece.ans"});
    EXPECT_EQ(result.exit_code, 1) << result.err;
    std::string sauce_box, help_box;
    for (const ScreenFrame& frame : script.frames) {
        std::string rows;
        for (int row = 5; row <= 20; ++row) rows += script_row_text(frame, row) + "\n";
        if (rows.find("SAUCE Record  ") != std::string::npos && rows.find("File:") != std::string::npos)
            sauce_box = rows;
        if (rows.find("KORVEX Art Viewer") != std::string::npos) help_box = rows;
    }
    for (const char* line : {"Title:    My Title", "Author:   An Artist", "Group:    A Group",
                             "Date:     1996-08-01", "Size:     80 x 1 cells", "File:     "})
        EXPECT_NE(sauce_box.find(line), std::string::npos) << line << " in\n" << sauce_box;
    for (const char* key :
         {"Scroll row-by-row", "Columns to the Right", "F3  - SAUCE Record", "F9  - AutoScroll"})
        EXPECT_NE(help_box.find(key), std::string::npos) << key << " in\n" << help_box;
    // Closed again: the picture as it was.
    EXPECT_EQ(shown_row(1).substr(0, 6), "SAUCED");
    EXPECT_EQ(shown_row(10), std::string(80, ' '));
}

// A folder's art in name order (any case, other files left aside), then a
// pack's: FILE_ID.DIZ first; members left out are told on standard error.
TEST(ArtShow, PiecesOfAFolderAndAPackInOrder) {
    TempDir dir;
    dir.write("b.ans", "B");
    dir.write("A.ANS", "A");
    dir.write("notes.exe", "N");
    dir.write("c.diz", "C");
    const std::string pack = dir.path + "/z.zip";
    const std::string make = "python3 " KORVEX_SOURCE_DIR "/tests/convert/make_pack.py hostile " + pack;
    ASSERT_EQ(std::system(make.c_str()), 0);
    script_reset();
    for (int k = 0; k < 8; ++k) script_key(F6Key, AfterTransitionMs * (k + 1));
    const RunResult result = run_korvex({"--seed=1", "--art", dir.path});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    std::string shown;
    for (const ScreenFrame& frame : script.frames) {
        const char first = static_cast<char>(frame.cells[0]);
        if (first >= 'A' && first <= 'Z' && frame.cells[2] != first &&
            (shown.empty() || shown.back() != first))
            shown += first;
    }
    // A, B, C, then the pack's D (FILE_ID.DIZ), X (../x.ans), A, B.
    EXPECT_EQ(shown, "ABCDXAB");
    EXPECT_NE(result.err.find("z.zip: secret.ans: encrypted: skipped"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("z.zip: bomb.ans: unpacks to more than 100 times its packed size: skipped"),
              std::string::npos)
        << result.err;
}

// A piece saved while shown is drawn again at once at the reader's row; a
// save that does not convert keeps the last good one with a notice.
TEST(ArtShow, AWatchedPieceSavedKeepsTheRow) {
    TempDir dir;
    dir.write("tall.bin", tall_wide_bin());
    script_reset();
    script_key(PgDnKey, AfterTransitionMs);
    std::size_t frames_before = 0;
    script_change(
        [&] {
            frames_before = script.frames.size();
            std::string saved = tall_wide_bin();
            saved[0] = 'Z';
            for (std::size_t k = 2 * ArtWidth * 25; k < 2 * ArtWidth * 26; k += 2) saved[k] = 'z';
            dir.write("tall.bin", saved);
        },
        AfterTransitionMs + 1000);
    std::size_t frames_before_broken = 0;
    script_change(
        [&] {
            frames_before_broken = script.frames.size();
            dir.write("tall.bin", "");
        },
        AfterTransitionMs + 2000);
    script_key(EscKey, AfterTransitionMs + 3000);
    const RunResult result = run_korvex({"--seed=1", "--watch", "--art", dir.path + "/tall.bin"});
    EXPECT_EQ(result.exit_code, 1) << result.err;
    EXPECT_EQ(result.err, "");
    ASSERT_GT(script.frames.size(), frames_before_broken);
    const ScreenFrame& after = script.frames[frames_before];
    EXPECT_EQ(indicator(after), "row 26 of 60, column 1 of 160");
    EXPECT_EQ(after.cells[0], 'z');  // row 26 as saved
    // The empty save: the last good piece stays, the notice names the file and why.
    const ScreenFrame& kept = script.frames[frames_before_broken];
    EXPECT_EQ(kept.cells[0], 'z');
    const std::string notice = script_row_text(kept, ScreenRows);
    EXPECT_NE(notice.find("tall.bin: the file is empty"), std::string::npos) << notice;
}

// --baud: the frame shown at t ms after a piece starts holds the bytes that
// have arrived by then at ten bits a byte, the screen following the picture
// down; a key completes it at once, and the piece is then browsed from there.
TEST(ArtShow, ArrivesAtTheBaudRateOnTheClock) {
    // 60 rows of "Row NN" and CR LF: 8 bytes a row, 480 in all.
    std::string art;
    for (int row = 0; row < 60; ++row) {
        char line[16];
        std::snprintf(line, sizeof line, "Row %02d\r\n", row + 1);
        art += line;
    }
    TempDir dir;
    dir.write("rows.asc", art);
    constexpr int Baud = 2400;  // 240 bytes a second: 2 s for the piece
    // The screen's first 60 columns when n bytes have arrived.
    const auto expected_rows = [&](std::size_t n) {
        const int full = static_cast<int>(n / 8), part = static_cast<int>(std::min<std::size_t>(n % 8, 6));
        const int rows = full + (part > 0 ? 1 : 0);
        const int top = std::max(0, rows - ScreenRows);
        std::vector<std::string> screen;
        for (int row = top; row < top + ScreenRows; ++row) {
            char text[16];
            std::snprintf(text, sizeof text, "Row %02d", row + 1);
            const int drawn = row < full ? 6 : row == full ? part : 0;
            screen.push_back(std::string(text, static_cast<std::size_t>(drawn)) +
                             std::string(60 - drawn, ' '));
        }
        return screen;
    };
    for (const bool key_midway : {false, true}) {
        SCOPED_TRACE(key_midway ? "a key midway" : "to the end");
        script_reset();
        if (key_midway) script_key(SpaceKey, 1000);
        script_key(EscKey, 30'000);
        const RunResult result = run_korvex({"--baud=2400", "--art", dir.path + "/rows.asc"});
        EXPECT_EQ(result.exit_code, 1) << result.err;
        // The arrival's waits are its 50 ms steps; the first starts it at t = 0.
        ASSERT_FALSE(script.waits.empty());
        const std::int64_t start_ns = script.waits.front().at_ns;
        std::size_t checked = 0;
        for (const ScriptedWait& wait : script.waits) {
            const std::int64_t t_ms = (wait.at_ns - start_ns) / 1'000'000;
            const std::size_t arrived =
                std::min<std::size_t>(art.size(), static_cast<std::size_t>(t_ms * Baud / 10'000));
            const std::vector<std::string> rows = expected_rows(arrived);
            for (int row = 1; row <= ScreenRows; ++row)
                ASSERT_EQ(script_row_text(script.frames[wait.frame], row).substr(0, 60), rows[row - 1])
                    << "t = " << t_ms << " ms, " << arrived << " bytes, row " << row;
            ++checked;
        }
        if (key_midway) {
            // About 1 s of 2: the key completed it, at the last screen, browsable from there.
            EXPECT_GE(checked, 15u);
            EXPECT_LE(checked, 25u);
        } else {
            EXPECT_EQ(checked, 40u);  // 480 bytes at 12 a step
        }
        const ScreenFrame* last = last_art_frame();
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(indicator(*last), "row 36 of 60");
        EXPECT_EQ(script_row_text(*last, 25).substr(0, 6), "Row 60");
    }
}

// The page's link names the piece the show starts at; a number outside the
// show starts it at the first.
TEST(ArtShow, StartsAtTheLinkedPiece) {
    TempDir dir;
    for (const char* name : {"a.ans", "b.ans", "c.ans"})
        dir.write(name, std::string(1, static_cast<char>(name[0] - 'a' + 'A')));
    struct Case {
        int first;
        std::string shown;
    };
    for (const Case& c : {Case{2, "BC"}, Case{3, "C"}, Case{9, "ABC"}, Case{0, "ABC"}}) {
        SCOPED_TRACE(c.first);
        script_reset();
        for (int k = 0; k < 3; ++k) script_key(F6Key, AfterTransitionMs * (k + 1));
        const RunResult result = run_korvex({"--seed=1", "--art", dir.path}, "", ShowStart{c.first, false});
        EXPECT_EQ(result.exit_code, 0) << result.err;
        std::string shown;
        for (const ScreenFrame& frame : script.frames) {
            const char first = static_cast<char>(frame.cells[0]);
            if (first >= 'A' && first <= 'C' && (shown.empty() || shown.back() != first)) shown += first;
        }
        EXPECT_EQ(shown, c.shown);
    }
}

TEST(ArtShow, UsageErrors) {
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {{"--art"}, "--art needs at least one PATTERN"},
        {{"--art", "--deck=x.txt"}, "--art shows art files: give it no --deck"},
        {{"--baud", "x.ans"}, "--baud goes with --art"},
        {{"--art", "--baud=299", "x.ans"}, "the baud rate must be a number from 300 to 115200: '--baud=299'"},
        {{"--art", "--baud=115201", "x.ans"}, "the baud rate must be a number from 300 to 115200"},
    };
    for (const auto& c : cases) {
        script_reset();
        const RunResult result = run_korvex(c.arguments);
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
    }
}
