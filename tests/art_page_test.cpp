// korvex --html --art: the pieces as the page carries them to the browser
// player (each piece's bytes read back whole, damaged bytes refused), the
// page's pieces decoded against the converter's own reading of the files,
// with --baud each piece's source beside it, the page's words from their
// SAUCE, and what --html refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "files/art_piece_file.hpp"
#include "run/live.hpp"
#include "run/live/live_state.hpp"
#include "test_support.hpp"

namespace {

// The path of the program under test, set by the build; the page tests run it as a separate
// process, while the byte tests call the reader and writer directly.
const std::string Korvex = KORVEX_PROGRAM;

// Looks for the player page in the program's own folder. With no slash in the path, rfind gives
// npos and npos + 1 wraps to 0, so the folder is empty and the name is looked up in the working
// directory.
bool player_built() {
    const std::string folder = Korvex.substr(0, Korvex.rfind('/') + 1);
    return std::filesystem::exists(folder + "korvex-player.html");
}

// A SAUCE record (with its end-of-file byte) of an ANSI picture 80 wide with one comment.
std::string ansi_sauce(const std::string& title, const std::string& author, std::uint32_t file_size) {
    // A comment block is the five bytes COMNT followed by lines of exactly 64 bytes, so the nine
    // letters are padded with 55 spaces.
    const std::string comment = std::string("COMNT") + "A comment" + std::string(64 - 9, ' ');
    std::string record = "\x1a" + comment + "SAUCE00";
    // Appends text at a fixed width: longer text is cut to size, shorter text is filled with
    // spaces. Each later field sits at a fixed offset, so a wrong width here would shift all that
    // follow.
    const auto field = [&](const std::string& text, std::size_t size) {
        record += text.substr(0, size) + std::string(size - std::min(size, text.size()), ' ');
    };
    field(title, 35);
    field(author, 20);
    field("A Group", 20);
    field("19960801", 8);
    // Least significant byte first: a size of 300 (0x12C) is written as 2C 01 00 00. The shift
    // binds before the mask, so each pass keeps one byte.
    for (int k = 0; k < 4; ++k) record += static_cast<char>(file_size >> (8 * k) & 0xFF);
    record += '\x01';  // character
    record += '\x01';  // ANSI
    // The width as two bytes, low one first: 80, then 0. The zero is appended as a character,
    // since a "\0" literal would append nothing.
    record += static_cast<char>(80);
    record += '\0';
    record += std::string(6, '\0');  // height, TInfo3, TInfo4
    record += '\x01';                // one comment
    record += '\x01';                // iCE colours
    // Fills the record to its 128 bytes: 7 for the mark, 83 for the text fields, 4 for the size, 2
    // for the types, 2 for the width, 6 zeros, 2 single bytes and these 22.
    record += std::string(22, '\0');
    return record;
}

// The pieces the terminal's art show reads from the patterns with
// korvex-convert's code.
std::vector<ArtPiece> converted(std::vector<const char*> patterns) {
    // read_art_pieces takes no patterns of its own, so they go in through the global live_show. It
    // is given a pointer into the patterns parameter, which lives only until this function
    // returns, so the reading must happen in here.
    live_show =
        LiveShow{nullptr, true, 0, false, false, patterns.data(), static_cast<int>(patterns.size()), 0};
    std::vector<ArtPiece> pieces;
    std::vector<ArtSource> sources;
    std::vector<std::string> messages;
    read_art_pieces(pieces, sources, messages);
    // The message is evaluated only when the check fails, that is when there is a first message to
    // show.
    EXPECT_TRUE(messages.empty()) << messages.front();
    reset_live();
    return pieces;
}

// Gathers six bits a digit and gives out a byte whenever eight or more are waiting. For "QUI=": Q
// and U (16, 20) make 12 bits, of which the top 8 are 65, 'A', with 4 left; I (8) makes 10, giving
// 66, 'B', and the last 2 bits are dropped.
std::string from_base64(const std::string& text) {
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (const char c : text) {
        const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const std::size_t digit = digits.find(c);
        if (digit == std::string::npos) continue;  // '='
        // Bits already given out are not cleared: they move up and fall off the unsigned value,
        // and the mask below keeps them out of the byte. At most 12 bits are waiting at once.
        bits = bits << 6 | static_cast<unsigned>(digit);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>(bits >> count & 0xFF);
        }
    }
    return out;
}

// One entry of the page's file list, with its data already decoded from base64.
struct PageFile {
    std::string path, bytes;
};

// The files the page's show writes into the player's file system.
std::vector<PageFile> page_files(const std::string& page) {
    // A plain text search, not a JSON parser: it relies on the path being written directly after
    // the brace, on the data following it, and on neither value holding a quote. The steps of 9
    // and 8 are the lengths of the two markers searched for.
    std::vector<PageFile> files;
    for (std::size_t at = page.find("{\"path\":\""); at != std::string::npos;
         at = page.find("{\"path\":\"", at + 1)) {
        const std::size_t path_start = at + 9, path_end = page.find('"', path_start);
        const std::size_t data_start = page.find("\"data\":\"", path_end) + 8;
        const std::size_t data_end = page.find('"', data_start);
        files.push_back({page.substr(path_start, path_end - path_start),
                         from_base64(page.substr(data_start, data_end - data_start))});
    }
    return files;
}

}  // namespace

TEST(ArtPage, APiecesBytesReadBackWholeAndDamageIsRefused) {
    // Six cells of two bytes, character then attribute. The values above 0x7F in the cells and in
    // the SAUCE text, and the empty SAUCE line, would show a reader that mishandles signed
    // characters or drops blank lines.
    const ArtPiece piece{.name = "PACK.ZIP/sub/piece.ans",
                         .width = 3,
                         .rows = 2,
                         .cells = {'a', 1, 'b', 2, 'c', 0x83, 'd', 4, 'e', 5, 'f', 0xFF},
                         .bright_backgrounds = true,
                         .sauce = {"Title:    T", "", "Comments:", "  \xB0\xB1"}};
    const std::string bytes = art_piece_bytes(piece);
    ArtPiece read;
    ASSERT_TRUE(read_art_piece_bytes(bytes, read));
    EXPECT_EQ(read.name, piece.name);
    EXPECT_EQ(read.width, 3);
    EXPECT_EQ(read.rows, 2);
    EXPECT_EQ(read.cells, piece.cells);
    EXPECT_TRUE(read.bright_backgrounds);
    EXPECT_EQ(read.sauce, piece.sauce);
    // Zero rows, an empty name and no cells are still a valid piece, unlike a width of 0, which is
    // refused below. It is read into the object that held the first piece, so the row count must
    // be replaced.
    const ArtPiece empty{
        .name = "", .width = 80, .rows = 0, .cells = {}, .bright_backgrounds = false, .sauce = {}};
    ASSERT_TRUE(read_art_piece_bytes(art_piece_bytes(empty), read)) << "a piece of no rows";
    EXPECT_EQ(read.rows, 0);

    struct Case {
        const char* name;
        std::string bytes;
    };
    // The numbers are stored low byte first, so clearing the first byte of a width of 3 leaves 0.
    std::string wide = bytes;
    wide[13] = '\0';  // the width, 0 now
    // The name's length starts at byte 25, after the 13 bytes of the magic line and three numbers
    // of 4 bytes. Changing its second byte turns 22 into 22 + 0x7F00 = 32534, far more than the
    // bytes that follow.
    std::string long_name = bytes;
    long_name[26] = '\x7F';  // the name's length, past the end
    const Case damaged[] = {
        {"nothing", ""},
        {"another magic", "KORVEX ART 2\n" + bytes.substr(13)},
        {"a cell short", bytes.substr(0, bytes.size() - 1)},
        {"a byte over", bytes + '\0'},
        {"no width", wide},
        {"a length past the end", long_name},
        {"cut in the SAUCE lines", bytes.substr(0, 50)},
    };
    for (const Case& c : damaged) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(read_art_piece_bytes(c.bytes, read));
    }
}

TEST(ArtPage, APiecesSourceReadsBackAndOldPiecesHaveNone) {
    const ArtPiece piece{.name = "piece.ans",
                         .width = 2,
                         .rows = 1,
                         .cells = {'a', 1, 'b', 2},
                         .bright_backgrounds = false,
                         .sauce = {}};
    const ArtPieceSource source{.kind = ArtSourceKind::ansi,
                                .width = 2,
                                .encoding = 2,
                                .rules = 1,
                                .content = "\x1b[1;31mab\r\n\x1a\0"};
    const std::string bytes = art_piece_bytes(piece, source);
    ArtPiece read;
    ArtPieceSource read_source;
    ASSERT_TRUE(read_art_piece_bytes(bytes, read, read_source));
    EXPECT_EQ(read.cells, piece.cells);
    EXPECT_EQ(read_source.kind, ArtSourceKind::ansi);
    EXPECT_EQ(read_source.width, 2U);
    EXPECT_EQ(read_source.encoding, 2U);
    EXPECT_EQ(read_source.rules, 1U);
    EXPECT_EQ(read_source.content, source.content);
    // The overload without a source argument must accept the same bytes, so a source at the end
    // does not count as stray data.
    ASSERT_TRUE(read_art_piece_bytes(bytes, read)) << "a reader that wants no source still reads the piece";
    // read_source still holds the ANSI source from the read above, so this also shows that the
    // reader sets it back to none.
    ASSERT_TRUE(read_art_piece_bytes(art_piece_bytes(piece), read, read_source));
    EXPECT_EQ(read_source.kind, ArtSourceKind::none) << "a piece without a source has none";
    // Having no source is written in just one way, as no bytes at all; that is why a written-out
    // kind of none is among the damaged cases below.
    EXPECT_EQ(art_piece_bytes(piece, ArtPieceSource{}), art_piece_bytes(piece)) << "none written as none";

    // The source starts after the magic line, the header, the name and the 4 cell bytes.
    const std::size_t at = 13 + 4 * 4 + piece.name.size() + 4 + 4 + 20;
    // Guards the sum above: if the layout changed, the edits below would hit other bytes and could
    // be refused for the wrong reason.
    ASSERT_EQ(bytes.substr(at - 20, 20), "KORVEX ART SOURCE 1\n");
    // Changes one byte of a copy, counted from the source's header. That header is five numbers of
    // 4 bytes, low byte first: kind at 0, width at 4, encoding at 8, rules at 12 and the content's
    // length at 16. A first byte of 0 turns the width of 2 into 0, and 0x7F makes the length 127,
    // more than the content has.
    const auto changed = [&](std::size_t offset, char byte) {
        std::string damaged = bytes;
        damaged[at + offset] = byte;
        return damaged;
    };
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case damaged[] = {
        {"cut in the source's header", bytes.substr(0, at + 6)},
        {"cut in the source's bytes", bytes.substr(0, bytes.size() - 1)},
        {"a byte after the source", bytes + '\0'},
        {"another source magic", bytes.substr(0, at - 2) + "2\n" + bytes.substr(at)},
        {"an unknown kind", changed(0, 7)},
        {"the kind none written out", changed(0, 0)},
        {"no width", changed(4, 0)},
        {"an unknown encoding", changed(8, 3)},
        {"unknown rules", changed(12, 3)},
        {"a length past the end", changed(16, '\x7F')},
    };
    for (const Case& c : damaged) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(read_art_piece_bytes(c.bytes, read, read_source));
    }
}

TEST(ArtPage, ThePageHoldsEachPieceAsConverted) {
    if (!player_built()) GTEST_SKIP() << "the browser player is not built here";
    TempDir dir;
    // A tall piece with SAUCE (iCE colours: a bright background), and one without.
    std::string body = "\x1b[0;1;45;33mBRIGHT\r\n";
    // With the first line this makes 41 lines, more than a 25-row screen holds, with the
    // foreground running through all eight colours.
    for (int row = 0; row < 40; ++row)
        body += "\x1b[0;3" + std::to_string(row % 8) + "mrow " + std::to_string(row) + "\r\n";
    // The size recorded in SAUCE is that of the picture alone, without the record.
    const std::string sauced =
        body + ansi_sauce("A Title", "An Artist", static_cast<std::uint32_t>(body.size()));
    // No SAUCE here, and text that looks like markup: the words checked at the end must be an
    // empty block for this piece.
    const std::string plain = "\x1b[32mplain <b>&amp;</b>\r\n";
    std::filesystem::create_directory(dir.path + "/art");
    dir.write("art/1sauced.ans", sauced);
    dir.write("art/2plain.ans", plain);
    const std::string page = dir.path + "/page.html";
    const RunResult run = run_program(Korvex, {"--html=" + page, "--art", dir.path + "/art"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::string html = file_text(page);

    const std::vector<PageFile> files = page_files(html);
    ASSERT_EQ(files.size(), 2U);
    const std::string folder = dir.path + "/art";
    // The same folder read inside the test process gives the expected cells, so the page is
    // checked against the converter and not against cells written out by hand.
    const std::vector<ArtPiece> expected = converted({folder.c_str()});
    ASSERT_EQ(expected.size(), 2U);
    const char* names[] = {"1sauced.ans", "2plain.ans"};
    // Each piece gets a numbered folder of its own, counted from 01 in show order, and the ending
    // .KAP after its full file name.
    const char* paths[] = {"/art/01/1sauced.ans.KAP", "/art/02/2plain.ans.KAP"};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(paths[k]);
        EXPECT_EQ(files[k].path, paths[k]);
        ArtPiece piece;
        ASSERT_TRUE(read_art_piece_bytes(files[k].bytes, piece));
        EXPECT_EQ(piece.name, names[k]) << "the exporter's folders are left out";
        EXPECT_EQ(piece.width, expected[k].width);
        EXPECT_EQ(piece.rows, expected[k].rows);
        EXPECT_EQ(piece.cells, expected[k].cells);
        EXPECT_EQ(piece.bright_backgrounds, expected[k].bright_backgrounds);
        EXPECT_EQ(piece.sauce, expected[k].sauce);
    }
    // Matches the whole argument list in order, so an extra option or swapped pieces would fail
    // too.
    EXPECT_NE(html.find(std::string("\"args\":[\"--art\",\"--\",\"") + paths[0] + "\",\"" + paths[1] + "\"]"),
              std::string::npos)
        << "the player's command line names each piece";
    ArtPiece first;
    ASSERT_TRUE(read_art_piece_bytes(files[0].bytes, first));
    EXPECT_TRUE(first.bright_backgrounds);
    // The lines as the reader words them: labels filled to ten columns, 19960801 written with
    // dashes, and the comment indented by two spaces without the 55 that padded it.
    const std::vector<std::string> sauce_lines = {"Title:    A Title", "Author:   An Artist",
                                                  "Group:    A Group", "Date:     1996-08-01",
                                                  "Comments:",         "  A comment"};
    // Each line may stand anywhere among the piece's SAUCE lines, and further lines are allowed,
    // but the match is exact, trailing spaces included.
    for (const std::string& line : sauce_lines) {
        bool found = false;
        for (const std::string& held : first.sauce) found = found || held == line;
        EXPECT_TRUE(found) << line;
    }
    // The words for readers: the SAUCE's title and author, else the piece's name.
    EXPECT_NE(html.find("<title>A Title by An Artist</title>"), std::string::npos);
    EXPECT_NE(html.find("<h2>1sauced.ans</h2><pre>A Title by An Artist\nTitle:    A Title"),
              std::string::npos);
    EXPECT_NE(html.find("<h2>2plain.ans</h2><pre></pre>"), std::string::npos);
    EXPECT_EQ(html.find(dir.path), std::string::npos) << "no folder of the exporter's in the page";
}

TEST(ArtPage, WithBaudThePageCarriesEachPiecesSource) {
    if (!player_built()) GTEST_SKIP() << "the browser player is not built here";
    TempDir dir;
    std::string body;
    for (int row = 0; row < 30; ++row)
        body += "\x1b[0;3" + std::to_string(row % 8) + "mrow " + std::to_string(row) + "\r\n";
    const std::string sauced =
        body + ansi_sauce("A Title", "An Artist", static_cast<std::uint32_t>(body.size()));
    // Three rows of 80 cells, 480 bytes. The attributes run from 0x10 to 0x6F, so at k = 10 one is
    // 0x1A, the byte that comes before a SAUCE record; the source must still hold everything after
    // it.
    std::string cells;
    for (int k = 0; k < 80 * 3; ++k)
        cells += {static_cast<char>('A' + k % 26), static_cast<char>(0x10 + k % 0x60)};
    std::filesystem::create_directory(dir.path + "/art");
    dir.write("art/1sauced.ans", sauced);
    dir.write("art/2cells.bin", cells);
    const std::string page = dir.path + "/page.html";
    const RunResult run = run_program(Korvex, {"--html=" + page, "--art", "--baud=2400", dir.path + "/art"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::string html = file_text(page);
    EXPECT_NE(html.find("\"args\":[\"--art\",\"--baud=2400\",\"--\","), std::string::npos)
        << "the player is given the rate";

    const std::vector<PageFile> files = page_files(html);
    ASSERT_EQ(files.size(), 2U);
    // content refers to body and cells instead of copying them, so both must outlive the list.
    struct Want {
        ArtSourceKind kind;
        const std::string& content;  // the file's bytes before SAUCE
    };
    const Want wants[] = {{ArtSourceKind::ansi, body}, {ArtSourceKind::bin, cells}};
    for (std::size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(files[k].path);
        ArtPiece piece;
        ArtPieceSource source;
        ASSERT_TRUE(read_art_piece_bytes(files[k].bytes, piece, source));
        EXPECT_EQ(source.kind, wants[k].kind);
        EXPECT_EQ(source.content, wants[k].content);
        // The .bin file has no SAUCE to give its width, so 80 is what the converter assumes for
        // it.
        EXPECT_EQ(source.width, 80U);
        EXPECT_EQ(piece.width, 80);
    }

    // Without --baud the pieces carry no source.
    ASSERT_EQ(run_program(Korvex, {"--html=" + page, "--art", dir.path + "/art"}).exit_code, 0);
    for (const PageFile& file : page_files(file_text(page))) {
        ArtPiece piece;
        ArtPieceSource source;
        ASSERT_TRUE(read_art_piece_bytes(file.bytes, piece, source));
        EXPECT_EQ(source.kind, ArtSourceKind::none) << file.path;
    }
}

TEST(ArtPage, WhatThePageRefuses) {
    TempDir dir;
    // The folder does hold an art file, so the refusal comes from the pattern matching nothing and
    // not from an empty folder.
    dir.write("a.ans", "A");
    const std::string page = dir.path + "/page.html";
    if (!player_built()) GTEST_SKIP() << "the browser player is not built here";
    const RunResult run = run_program(Korvex, {"--html=" + page, "--art", dir.path + "/none*.ans"});
    EXPECT_NE(run.exit_code, 0);
    EXPECT_NE(run.err.find("no art file matches the patterns"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(page)) << "no page without a piece";
}
