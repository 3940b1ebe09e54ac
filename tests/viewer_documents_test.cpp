// Whole runs with real document files: the viewer shows each document's
// text, F5 and F6 move between documents (F5 on the first one only
// redraws), Esc ends the run, and every document starts afresh.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "pc/key_codes.hpp"
#include "test_support.hpp"

namespace {

constexpr KeyCode Esc = EscKey, F5 = F5Key, F6 = F6Key, Right = RightKey, PgDn = PgDnKey;

// A window of 3 rows and 20 columns at row 5, column 10, in 1Eh, over a
// picture of dots; its text reads "A line 00", "A line 01", ...
void write_document(const TempDir& dir, char letter, const std::string& header = "3,20,5,10,30,0,0") {
    const std::string name(1, letter);
    dir.write(name + ".DEB",
              deb_bytes(make_image([](int) { return std::pair<std::uint8_t, std::uint8_t>('.', 0x07); })));
    std::string text = header + "\r\n";
    for (int k = 0; k < 20; ++k) {
        char line[32];
        std::snprintf(line, sizeof line, "%c line %02d\r\n", letter, k);
        text += line;
    }
    dir.write(name + ".DET", text);
}

// The first rows of the windows shown, in order, repeats dropped; frames in
// which that row is not (or no longer) a whole line of text are left out.
std::vector<std::string> windows_shown() {
    std::vector<std::string> shown;
    for (const ScreenFrame& frame : script.frames) {
        const std::string row = script_row_text(frame, 5).substr(9, 9);
        const bool whole = row[0] >= 'A' && row[0] <= 'Z' && row.substr(1, 6) == " line " && row[7] >= '0' &&
                           row[7] <= '9' && row[8] >= '0' && row[8] <= '9';
        if (whole && (shown.empty() || shown.back() != row)) shown.push_back(row);
    }
    return shown;
}

bool notice_shown() {
    for (const ScreenFrame& frame : script.frames) {
        if (script_row_text(frame, 25).find("has no function") != std::string::npos) return true;
    }
    return false;
}

}  // namespace

TEST(ViewerDocuments, PreviousAndNextDocumentsAndEscape) {
    TempDir dir;
    for (char letter : {'A', 'B', 'C'}) write_document(dir, letter);
    script_reset();
    // F5 on A only redraws, where the window is; F5 on B goes back to A,
    // whose window starts at the top again; Esc on C ends the run.
    script_keys({PgDn, F5, F6, PgDn, F5, F6, F6, Esc});
    const RunResult result = run_korvex({dir.path + "/*"});
    release_line_table();  // Esc ends the run with the last document's text still held
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, "User requested termination.....\n\r");
    EXPECT_EQ(windows_shown(), (std::vector<std::string>{"A line 00", "A line 03", "B line 00", "B line 03",
                                                         "A line 00", "B line 00", "C line 00"}));
    EXPECT_FALSE(notice_shown());
}

TEST(ViewerDocuments, NextOnTheLastDocumentEndsTheRunNormally) {
    TempDir dir;
    for (char letter : {'A', 'B'}) write_document(dir, letter);
    script_reset();
    script_keys({F6, F6});
    const RunResult result = run_korvex({dir.path + "/*"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(windows_shown(), (std::vector<std::string>{"A line 00", "B line 00"}));
}

TEST(ViewerDocuments, EachDocumentStartsWithItsOwnColour) {
    // Right changes A's colour; B comes up in the colour of its own header.
    TempDir dir;
    write_document(dir, 'A', "3,20,5,10,30,0,0");
    write_document(dir, 'B', "3,20,5,10,75,0,0");
    script_reset();
    script_keys({Right, F6, Esc});
    const RunResult result = run_korvex({dir.path + "/*"});
    release_line_table();  // Esc ends the run with the last document's text still held
    EXPECT_EQ(result.exit_code, 1);
    std::vector<int> colours;
    for (const ScreenFrame& frame : script.frames) {
        const std::uint8_t* cell = frame.cells.data() + (5 - 1) * 160 + (10 - 1) * 2;
        const bool window_shown = cell[0] == 'A' || cell[0] == 'B';
        if (window_shown && (colours.empty() || colours.back() != cell[1])) {
            colours.push_back(cell[1]);
        }
    }
    ASSERT_FALSE(colours.empty());
    EXPECT_EQ(colours, (std::vector<int>{0x1E, 0x1F, 75}));
}
