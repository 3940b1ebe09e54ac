// Live authoring on the scripted device: a deck shown as it is, with nothing
// written beside it, and a watched show following each save: drawn again at
// once in the reader's place, a save that cannot be read kept out with a
// notice, documents joining and leaving the list.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "files/files.hpp"
#include "pc/console.hpp"
#include "pc/key_codes.hpp"
#include "run/run.hpp"
#include "test_support.hpp"
#include "viewer/viewer.hpp"

namespace {

// Keys and saves come well after the first transition has ended.
constexpr std::int64_t AfterTransitionMs = 20'000;

// A picture of one letter: the screen tells which document (and which save) it shows.
std::string letter_picture(char letter, std::uint8_t attribute = 0x07) {
    return deb_bytes(
        make_image([=](int) { return std::pair<std::uint8_t, std::uint8_t>(letter, attribute); }));
}

// A text whose lines name themselves: "<tag> line 00", ...; 3 rows, 20 columns at row 5, column 10.
std::string numbered_text(char tag, int lines, const std::string& header = "3,20,5,10,30,0,0") {
    std::string text = header + "\r\n";
    for (int k = 0; k < lines; ++k) {
        char line[32];
        std::snprintf(line, sizeof line, "%c line %02d\r\n", tag, k);
        text += line;
    }
    return text;
}

void write_document(const TempDir& dir, const std::string& name, char letter, int lines = 20) {
    dir.write(name + ".DEB", letter_picture(letter));
    dir.write(name + ".DET", numbered_text(letter, lines));
}

// Saves as an editor that writes a new file and renames it over the old one.
void save_by_rename(const TempDir& dir, const std::string& name, const std::string& bytes) {
    dir.write(".new-" + name, bytes);
    ASSERT_EQ(std::rename((dir.path + "/.new-" + name).c_str(), (dir.path + "/" + name).c_str()), 0);
}

// The window's first row as shown in a frame: "A line 03", or what stands there.
std::string window_top(const ScreenFrame& frame) { return script_row_text(frame, 5).substr(9, 9); }
char picture_letter(const ScreenFrame& frame) { return static_cast<char>(frame.cells[0]); }

// What a save does to the show, seen from the frames shown after it.
struct AfterSave {
    std::size_t frames = 0;  // frames shown before the save
    std::size_t waits = 0;   // wait_ms calls before it: a transition waits
};

// A save at virtual time at_ms that also notes where the script stood.
void script_save(AfterSave& after, std::function<void()> save, std::int64_t at_ms) {
    script_change(
        [&after, save] {
            after.frames = script.frames.size();
            after.waits = script.waits.size();
            save();
        },
        at_ms);
}

// The letters of the documents shown, in order (the picture's first cell).
std::string documents_shown() {
    std::string shown;
    for (const ScreenFrame& frame : script.frames) {
        const char letter = picture_letter(frame);
        if (letter >= 'A' && letter <= 'Z' && frame.cells[3998] == letter &&
            (shown.empty() || shown.back() != letter))
            shown += letter;
    }
    return shown;
}

}  // namespace

// An editor's save, by rename or written in place, of the text or of the
// picture: the next frame shows it, where the reader was, with no transition.
TEST(LiveShow, ASaveIsDrawnAtOnceWhereTheReaderWas) {
    const struct {
        const char* name;
        bool by_rename;
        bool picture;  // the .DEB is saved, else the .DET
    } cases[] = {
        {"text by rename", true, false},
        {"text in place", false, false},
        {"picture by rename", true, true},
        {"picture in place", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        write_document(dir, "A", 'A');
        script_reset();
        script_key(PgDnKey, AfterTransitionMs);
        AfterSave after;
        script_save(
            after,
            [&] {
                const std::string file = c.picture ? "A.DEB" : "A.DET";
                const std::string bytes = c.picture ? letter_picture('Z') : numbered_text('N', 20);
                if (c.by_rename)
                    save_by_rename(dir, file, bytes);
                else
                    dir.write(file, bytes);
            },
            AfterTransitionMs + 1000);
        script_key(EscKey, AfterTransitionMs + 2000);
        const RunResult result = run_korvex({"--seed=1", "--watch", dir.path + "/*"});
        EXPECT_EQ(result.exit_code, 1) << result.err;
        EXPECT_EQ(result.err, "");
        ASSERT_GT(script.frames.size(), after.frames);
        const ScreenFrame& first = script.frames[after.frames];
        EXPECT_EQ(window_top(first), c.picture ? "A line 03" : "N line 03");
        EXPECT_EQ(picture_letter(first), c.picture ? 'Z' : 'A');
        EXPECT_EQ(first.cells[3998], c.picture ? 'Z' : 'A');  // the whole picture at once
        EXPECT_EQ(script.waits.size(), after.waits);          // no transition
    }
}

// A save that cannot be read keeps the last good version, with a notice on
// the bottom row naming the file and the reason; the next good save (or any
// key) takes the notice away.
TEST(LiveShow, ABrokenSaveKeepsTheLastGoodVersionWithANotice) {
    const struct {
        const char* name;
        const char* file;
        std::string bytes;
        const char* notice;
    } broken[] = {
        {"header", "A.DET", "x\r\n", "A.DET: the header line needs seven numbers"},
        {"half a picture", "A.DEB", std::string(100, 'x'), "A.DEB: shorter than a screen image"},
        {"text gone", "A.DET", "", "A.DET: No such file or directory"},
    };
    for (const auto& c : broken) {
        for (const bool key_ends_it : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (key_ends_it ? ", then a key" : ", then a good save"));
            TempDir dir;
            write_document(dir, "A", 'A');
            script_reset();
            AfterSave bad, good;
            script_save(
                bad,
                [&] {
                    if (c.bytes.empty())
                        std::remove((dir.path + "/" + c.file).c_str());
                    else
                        save_by_rename(dir, c.file, c.bytes);
                },
                AfterTransitionMs);
            if (key_ends_it)
                script_key(DownKey, AfterTransitionMs + 1000);
            else
                script_save(
                    good,
                    [&] {
                        save_by_rename(dir, "A.DEB", letter_picture('A'));
                        save_by_rename(dir, "A.DET", numbered_text('G', 20));
                    },
                    AfterTransitionMs + 1000);
            script_key(EscKey, AfterTransitionMs + 2000);
            const RunResult result = run_korvex({"--seed=1", "--watch", dir.path + "/*"});
            EXPECT_EQ(result.exit_code, 1);
            EXPECT_EQ(result.err, "");  // told on the screen, not at the end
            const ScreenFrame& kept = script.frames[bad.frames];
            EXPECT_EQ(window_top(kept), "A line 00");
            EXPECT_EQ(picture_letter(kept), 'A');
            const std::string notice = script_row_text(kept, 25);
            EXPECT_NE(notice.find(dir.path + "/" + c.notice), std::string::npos) << notice;
            EXPECT_EQ(kept.cells[cell_offset(1, 25) + 1], 0x4F);
            // Gone again: the picture's bottom row is back.
            EXPECT_EQ(shown_row(25), std::string(80, 'A'));
            EXPECT_EQ(window_top(script.frames.back()), key_ends_it ? "A line 01" : "G line 00");
        }
    }
}

// The notice is code page 437 on the screen: a name's letters are their glyphs.
TEST(LiveShow, TheNoticeShowsANamesLettersAsTheirGlyphs) {
    TempDir dir;
    write_document(dir, "Caf\xc3\xa9", 'A');
    script_reset();
    AfterSave bad;
    script_save(
        bad, [&] { save_by_rename(dir, "Caf\xc3\xa9.DET", "x\r\n"); }, AfterTransitionMs);
    script_key(EscKey, AfterTransitionMs + 1000);
    const RunResult result = run_korvex({"--seed=1", "--watch", dir.path + "/*"});
    EXPECT_EQ(result.exit_code, 1);
    const std::string notice = script_row_text(script.frames[bad.frames], 25);
    EXPECT_NE(notice.find("/Caf\x82.DET: the header line"), std::string::npos) << notice;
}

// The reader's place is kept across a save: the top line (within the new
// text), the colour, the blink mode and the speed chosen, each unless the
// document's own changed, and auto-scroll on or off.
TEST(LiveShow, TheReadersPlaceIsKept) {
    const struct {
        const char* name;
        std::vector<KeyCode> keys;  // before the save
        std::string saved_text;
        int top_line;
        std::uint8_t attribute;
        int blink;
        int auto_scroll;
    } cases[] = {
        {"top line", {PgDnKey, PgDnKey}, numbered_text('N', 20), 6, 0x1E, 1, 0},
        {"top line within a shorter text", {EndKey}, numbered_text('N', 5), 2, 0x1E, 1, 0},
        {"colour chosen", {RightKey}, numbered_text('N', 20), 0, 0x1F, 1, 0},
        {"the document's own colour changed",
         {RightKey},
         numbered_text('N', 20, "3,20,5,10,46,0,0"),
         0,
         0x2E,
         1,
         0},
        {"blink mode chosen", {F10Key}, numbered_text('N', 20), 0, 0x1E, 0, 0},
        {"the document's own blink mode changed",
         {F10Key, F10Key},
         numbered_text('N', 20, "3,20,5,10,30,1,0"),
         0,
         0x1E,
         0,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        write_document(dir, "A", 'A');
        script_reset();
        for (KeyCode key : c.keys) script_key(key, AfterTransitionMs);
        AfterSave after;
        script_save(
            after, [&] { save_by_rename(dir, "A.DET", c.saved_text); }, AfterTransitionMs + 1000);
        script_key(EscKey, AfterTransitionMs + 2000);
        const RunResult result = run_korvex({"--seed=1", "--watch", dir.path + "/*"});
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(viewer_state.top_line, c.top_line);
        EXPECT_EQ(window_layout.text_attribute, c.attribute);
        EXPECT_EQ(script.frames[after.frames].blink_mode, c.blink);
        EXPECT_EQ(script.frames[after.frames].cells[cell_offset(10, 5) + 1], c.attribute);
    }
}

// Auto-scroll goes on after a save at the speed the reader chose.
TEST(LiveShow, AutoScrollGoesOnAtTheReadersSpeed) {
    TempDir dir;
    write_document(dir, "A", 'A', 200);
    script_reset();
    // F9 on, then three times faster: 13 - 6 = 7 ticks a line.
    script_keys({F9Key, PlusKey, PlusKey, PlusKey}, AfterTransitionMs);
    AfterSave after;
    script_save(
        after, [&] { save_by_rename(dir, "A.DET", numbered_text('N', 200)); }, AfterTransitionMs + 1000);
    script_key(EscKey, AfterTransitionMs + 6000);
    const RunResult result = run_korvex({"--seed=1", "--watch", dir.path + "/*"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(viewer_state.auto_scroll, 1);
    EXPECT_EQ(scroll_interval, 7);
    EXPECT_EQ(window_top(script.frames.back()).substr(0, 7), "N line ");
    EXPECT_GT(viewer_state.top_line, 8);  // about 2.6 lines a second went on after the save
}

// Documents that now match join the list in their place; one that has gone
// leaves it, the reader moving to the next, or at the end to the one before.
TEST(LiveShow, DocumentsJoinAndLeaveTheList) {
    TempDir dir;
    write_document(dir, "A", 'A');
    write_document(dir, "C", 'C');
    write_document(dir, "D", 'D');
    script_reset();
    AfterSave added, gone_middle, gone_last;
    // On A, B is added: F6 shows it, not C.
    script_save(
        added, [&] { write_document(dir, "B", 'B'); }, AfterTransitionMs);
    script_key(F6Key, AfterTransitionMs + 1000);
    // On B, B goes: C follows.
    script_save(
        gone_middle,
        [&] {
            std::remove((dir.path + "/B.DEB").c_str());
            std::remove((dir.path + "/B.DET").c_str());
        },
        AfterTransitionMs * 2);
    script_key(F6Key, AfterTransitionMs * 3);
    // On D, the last, D goes: C, the one before it, follows.
    script_save(
        gone_last, [&] { std::remove((dir.path + "/D.DEB").c_str()); }, AfterTransitionMs * 4);
    script_key(F5Key, AfterTransitionMs * 5);
    script_key(EscKey, AfterTransitionMs * 6);
    const RunResult result = run_korvex({"--seed=1", "--watch", dir.path + "/*"});
    EXPECT_EQ(result.exit_code, 1) << result.err;
    EXPECT_EQ(documents_shown(), "ABCDCA");
    EXPECT_EQ(document_count, 2);
}

// A document that cannot be read when the reader comes to it does not end
// a watched show: a blank screen says why until a save makes it readable.
TEST(LiveShow, AnUnreadableDocumentWaitsForAGoodSave) {
    TempDir dir;
    write_document(dir, "A", 'A');
    dir.write("B.DEB", letter_picture('B'));
    script_reset();
    script_key(F6Key, AfterTransitionMs);
    AfterSave fixed;
    script_save(
        fixed, [&] { dir.write("B.DET", numbered_text('B', 20)); }, AfterTransitionMs * 2);
    script_key(EscKey, AfterTransitionMs * 3);
    const RunResult result = run_korvex({"--seed=1", "--watch", dir.path + "/*"});
    EXPECT_EQ(result.exit_code, 1);
    const ScreenFrame& waiting = script.frames[fixed.frames - 1];
    EXPECT_EQ(script_row_text(waiting, 5), std::string(80, ' '));
    EXPECT_NE(script_row_text(waiting, 25).find("B.DET: No such file or directory"), std::string::npos);
    EXPECT_EQ(window_top(script.frames[fixed.frames]), "B line 00");
    EXPECT_EQ(picture_letter(script.frames[fixed.frames]), 'B');
}

// Without --watch a save changes nothing: no change reaches the viewer.
TEST(LiveShow, WithoutWatchTheShowIsAsAlways) {
    TempDir dir;
    write_document(dir, "A", 'A');
    dir.write("B.DEB", letter_picture('B'));
    script_reset();
    script_key(F6Key, AfterTransitionMs);
    const RunResult result = run_korvex({"--seed=1", dir.path + "/*"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_NE(result.err.find("B.DET: No such file or directory"), std::string::npos);
}

// --deck: the deck shown as korvex-convert would convert it, from memory;
// nothing is written beside it.
TEST(LiveDeck, ShowsTheDeckAndWritesNothing) {
    TempDir dir;
    dir.write("a.asc", std::string(80 * 25, 'a'));
    dir.write("b.asc", std::string(80 * 25, 'b'));
    dir.write("deck.txt", "=== a.asc window=3,20,5,10\nFirst\n=== b.asc\nSecond\n");
    script_reset();
    script_keys({F6Key, F6Key}, AfterTransitionMs);
    const RunResult result = run_korvex({"--seed=1", "--deck=" + dir.path + "/deck.txt"});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(document_count, 2);
    EXPECT_STREQ(DocumentList[1], (dir.path + "/deck.txt/02B.DEB").c_str());
    // The second window fits its one line: 1 row, 6 wide, in the middle of 15 x 60.
    EXPECT_EQ(shown_row(12).substr(36, 8), "bSecondb");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.asc", "b.asc", "deck.txt"}));
}

TEST(LiveDeck, ADeckThatDoesNotConvertGivesItsMessage) {
    TempDir dir;
    dir.write("deck.txt", "=== a.asc window=3,20\nFirst\n");
    script_reset();
    const RunResult result = run_korvex({"--deck=" + dir.path + "/deck.txt"});
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(
        result.err.rfind("korvex: " + dir.path + "/deck.txt: line 1: the window is ROWS,WIDTH,TOP,LEFT", 0),
        0u)
        << result.err;
    EXPECT_EQ(script.frames.size(), 0u);  // nothing was shown
}

// A watched deck: its text and its art are read again after each save; a
// deck that does not convert keeps the last good show, with the notice.
TEST(LiveDeck, SavesOfTheDeckAndItsArtAreShown) {
    TempDir dir;
    ASSERT_EQ(mkdir((dir.path + "/art").c_str(), 0700), 0);
    dir.write("art/a.asc", std::string(80 * 25, 'a'));
    const std::string deck = "=== art/a.asc window=3,20,5,10\nFirst\n";
    dir.write("deck.txt", deck);
    script_reset();
    AfterSave text, art, broken, fixed;
    script_save(
        text, [&] { save_by_rename(dir, "deck.txt", deck + "Second\n"); }, AfterTransitionMs);
    script_save(
        art, [&] { dir.write("art/a.asc", std::string(80 * 25, 'z')); }, AfterTransitionMs + 1000);
    script_save(
        broken, [&] { save_by_rename(dir, "deck.txt", "=== art/a.asc colour=3\n"); },
        AfterTransitionMs + 2000);
    script_save(
        fixed, [&] { save_by_rename(dir, "deck.txt", deck); }, AfterTransitionMs + 3000);
    script_key(EscKey, AfterTransitionMs + 4000);
    const RunResult result = run_korvex({"--seed=1", "--watch", "--deck=" + dir.path + "/deck.txt"});
    EXPECT_EQ(result.exit_code, 1) << result.err;
    EXPECT_EQ(script_row_text(script.frames[text.frames], 6).substr(9, 6), "Second");
    EXPECT_EQ(picture_letter(script.frames[art.frames]), 'z');
    const std::string notice = script_row_text(script.frames[broken.frames], 25);
    EXPECT_NE(notice.find("deck.txt: line 1: \"colour=3\""), std::string::npos) << notice;
    EXPECT_EQ(script_row_text(script.frames[broken.frames], 6).substr(9, 6), "Second");
    EXPECT_EQ(script_row_text(script.frames.back(), 6).substr(9, 6), std::string(6, ' '));
    EXPECT_EQ(shown_row(25), std::string(80, 'z'));
}

// A screen image that stops reading in a watched pattern (replaced by a
// link in a loop, made a link to nothing... as an editor's save under way
// may leave it) stays in its place with its notice, and is shown again
// there once it reads: the reader is not moved on to the next document.
TEST(LiveShow, ADocumentThatStopsReadingStaysInItsPlace) {
    TempDir dir;
    write_document(dir, "A", 'A');
    write_document(dir, "B", 'B');
    script_reset();
    AfterSave broken, mended;
    script_save(
        broken,
        [&] {
            std::remove((dir.path + "/A.DEB").c_str());
            ASSERT_EQ(symlink("A.DEB", (dir.path + "/A.DEB").c_str()), 0);
        },
        AfterTransitionMs);
    script_save(
        mended,
        [&] {
            std::remove((dir.path + "/A.DEB").c_str());
            save_by_rename(dir, "A.DEB", letter_picture('Z'));
        },
        AfterTransitionMs + 1000);
    script_key(EscKey, AfterTransitionMs + 2000);
    const RunResult result = run_korvex({"--seed=1", "--watch", dir.path + "/*"});
    EXPECT_EQ(result.exit_code, 1) << result.err;
    ASSERT_GT(script.frames.size(), mended.frames);
    const ScreenFrame& kept = script.frames[broken.frames];
    EXPECT_EQ(picture_letter(kept), 'A');
    const std::string notice = script_row_text(kept, 25);
    EXPECT_NE(notice.find("A.DEB: Too many levels of symbolic links"), std::string::npos) << notice;
    EXPECT_EQ(picture_letter(script.frames[mended.frames]), 'Z');
    EXPECT_EQ(window_top(script.frames[mended.frames]), "A line 00");
    EXPECT_EQ(documents_shown().find('B'), std::string::npos) << documents_shown();
}

// The notice fits the row: a name too long for it gives up its beginning,
// the reason stays whole.
TEST(LiveShow, ALongNameInTheNoticeIsShortenedNotItsReason) {
    TempDir dir;
    const std::string folder = "a-folder-with-a-long-name/and-another-one-below-it/and-a-third";
    std::filesystem::create_directories(dir.path + "/" + folder);
    write_document(dir, folder + "/A", 'A');
    script_reset();
    AfterSave bad;
    script_save(
        bad,
        [&] {
            dir.write(folder + "/A.new", "x\r\n");
            std::filesystem::rename(dir.path + "/" + folder + "/A.new", dir.path + "/" + folder + "/A.DET");
        },
        AfterTransitionMs);
    script_key(EscKey, AfterTransitionMs + 1000);
    const RunResult result = run_korvex({"--seed=1", "--watch", dir.path + "/" + folder + "/*"});
    EXPECT_EQ(result.exit_code, 1);
    const std::string notice = script_row_text(script.frames[bad.frames], 25);
    const std::string reason = "/and-a-third/A.DET: the header line needs seven numbers";
    EXPECT_EQ(notice.substr(0, 4), " ...") << notice;
    EXPECT_EQ(notice.substr(80 - reason.size()), reason) << notice;
}
