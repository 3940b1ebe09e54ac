// korvex --pdf as a reader of the handout sees it, through poppler's tools:
// the pages and their size (pdfinfo), every document's whole text in order
// with its code page 437 glyphs (pdftotext), each picture equal pixel for
// pixel to --png's (pdfimages); long texts continued, failures. Skipped,
// saying why, where poppler-utils is not installed.
#include <gd.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "export/pdf/handout.hpp"
#include "host/exit_codes.hpp"
#include "test_support.hpp"
#include "vga/cp437.hpp"

namespace {

const std::string Korvex = KORVEX_PROGRAM;
const std::string SampleDir = std::string(KORVEX_SOURCE_DIR) + "/samples";

bool has_poppler() {
    const char* check =
        "for tool in pdfinfo pdftotext pdfimages; do command -v $tool || exit 1; done >/dev/null";
    return std::system(check) == 0;
}
constexpr char NoPoppler[] = "poppler-utils is not installed (pdfinfo, pdftotext, pdfimages)";

// A field of pdfinfo's report ("Pages", "Page size", "Title").
std::string pdf_info(const std::string& pdf, const std::string& field) {
    const RunResult run = run_program("pdfinfo", {"-isodates", pdf});
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(field + ":", 0) == 0)
            return line.substr(line.find_first_not_of(' ', field.size() + 1));
    }
    return "";
}

int pdf_pages(const std::string& pdf) { return std::atoi(pdf_info(pdf, "Pages").c_str()); }

// Blanks run together and trimmed: pdftotext gives the words of a line, not
// its spacing.
std::string normalised(const std::string& line) {
    std::string out;
    std::istringstream words(line);
    for (std::string word; words >> word;) out += (out.empty() ? "" : " ") + word;
    return out;
}

// The lines of text on a page (0: all pages) in the order drawn, blank ones left out.
std::vector<std::string> pdf_lines(const std::string& pdf, int page = 0) {
    std::vector<std::string> arguments = {"-raw", "-enc", "UTF-8"};
    if (page > 0) arguments.insert(arguments.end(), {"-f", std::to_string(page), "-l", std::to_string(page)});
    arguments.insert(arguments.end(), {pdf, "-"});
    std::istringstream text(run_program("pdftotext", arguments).out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line, '\n');) {
        // A form feed ends each page.
        for (std::string::size_type feed; (feed = line.find('\f')) != std::string::npos;) line.erase(feed, 1);
        if (!normalised(line).empty()) lines.push_back(normalised(line));
    }
    return lines;
}

// Leaves out the pages' header lines; gives them apart.
std::vector<std::string> without_headers(const std::vector<std::string>& lines,
                                         std::vector<std::string>* headers = nullptr) {
    std::vector<std::string> text;
    for (const std::string& line : lines) {
        if (line.rfind("Document ", 0) == 0) {
            if (headers != nullptr) headers->push_back(line);
        } else {
            text.push_back(line);
        }
    }
    return text;
}

// A text document's lines as the reader sees them: carriage returns dropped
// and 1Ah ending the file as DOS text mode reads it, the header line left
// out, each byte as its glyph.
std::vector<std::string> document_text(const std::string& det_path) {
    std::string bytes = file_text(det_path);
    if (const auto end = bytes.find('\x1a'); end != std::string::npos) bytes.erase(end);
    std::istringstream in(bytes);
    std::string line;
    std::getline(in, line);  // the header
    std::vector<std::string> lines;
    while (std::getline(in, line)) {
        std::string glyphs;
        for (const char byte : line)
            if (byte != '\r') append_glyph(glyphs, static_cast<std::uint8_t>(byte));
        if (!normalised(glyphs).empty()) lines.push_back(normalised(glyphs));
    }
    return lines;
}

struct GdImageFree {
    void operator()(gdImagePtr image) const { gdImageDestroy(image); }
};
using Image = std::unique_ptr<gdImage, GdImageFree>;

Image load_png(const std::string& path) {
    std::string bytes = file_text(path);
    return Image(gdImageCreateFromPngPtr(static_cast<int>(bytes.size()), bytes.data()));
}

// "" when the two pictures have the same size and colours, else where not.
std::string picture_difference(const gdImagePtr a, const gdImagePtr b) {
    if (a == nullptr || b == nullptr) return "a picture is missing";
    if (a->sx != b->sx || a->sy != b->sy) return "sizes differ";
    for (int y = 0; y < a->sy; ++y) {
        for (int x = 0; x < a->sx; ++x) {
            if (gdImageGetTrueColorPixel(a, x, y) != gdImageGetTrueColorPixel(b, x, y))
                return "pixel " + std::to_string(x) + "," + std::to_string(y);
        }
    }
    return "";
}

// A document of the test's own: a picture of every character in varied
// colours (bit 7 included) and the text's bytes after a header.
void write_document(const TempDir& dir, const std::string& name, const std::string& text,
                    const std::string& header = "8,60,13,11,31,0,0\r\n") {
    const ScreenImage image = make_image(
        [](int n) { return std::pair(static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n * 7)); });
    dir.write(name + ".DEB", deb_bytes(image));
    dir.write(name + ".DET", header + text);
}

struct HandoutCase {
    std::vector<std::string> options;
    std::string page_size;  // as pdfinfo gives it
    int picture_width;
};

// The sample show's handout: its pages' size, each document's picture as
// --png draws it, and every document's whole text in order, each page
// headed by its document's number and name.
TEST(PdfExport, SampleShowHandout) {
    if (!has_poppler()) GTEST_SKIP() << NoPoppler;
    const std::vector<HandoutCase> cases = {
        {{}, "595.276 x 841.89 pts (A4)", 640},
        {{"--paper=letter", "--font-width=9"}, "612 x 792 pts (letter)", 720},
        {{"--paper=a4", "--font-width=8"}, "595.276 x 841.89 pts (A4)", 640},
    };
    const std::vector<std::string> names = {"1TITLE", "2PALETTE", "3NIGHT"};
    for (const HandoutCase& c : cases) {
        SCOPED_TRACE(c.page_size);
        TempDir dir;
        const std::string pdf = dir.path + "/show.pdf";
        std::vector<std::string> arguments = {"--pdf=" + pdf, "--seed=4"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(SampleDir + "/*");
        const RunResult run = run_program(Korvex, arguments);
        ASSERT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(pdf_info(pdf, "Page size"), c.page_size);
        EXPECT_EQ(pdf_info(pdf, "Title"), "Welcome to KORVEX.") << "the first text line";

        // The text of each document in turn, and the headers naming them.
        std::vector<std::string> headers;
        const std::vector<std::string> text = without_headers(pdf_lines(pdf), &headers);
        std::vector<std::string> expected;
        for (const std::string& name : names) {
            const std::vector<std::string> lines = document_text(SampleDir + "/" + name + ".DET");
            expected.insert(expected.end(), lines.begin(), lines.end());
        }
        EXPECT_EQ(text, expected);
        ASSERT_EQ(static_cast<int>(headers.size()), pdf_pages(pdf)) << "a header on every page";
        EXPECT_EQ(headers[0], "Document 1: 1TITLE");
        EXPECT_EQ(headers[1], "Document 2: 2PALETTE");
        EXPECT_EQ(headers[2].rfind("Document 3: 3NIGHT page 1 of ", 0), 0U) << headers[2];

        // Each picture as the PNG of the same document.
        std::vector<std::string> png_arguments = arguments;
        png_arguments[0] = "--png=" + dir.path + "/png";
        png_arguments.erase(std::remove_if(png_arguments.begin(), png_arguments.end(),
                                           [](const std::string& a) { return a.rfind("--paper=", 0) == 0; }),
                            png_arguments.end());
        ASSERT_EQ(run_program(Korvex, png_arguments).exit_code, 0);
        ASSERT_EQ(run_program("pdfimages", {"-png", pdf, dir.path + "/image"}).exit_code, 0);
        for (std::size_t k = 0; k < names.size(); ++k) {
            SCOPED_TRACE(names[k]);
            const Image ours = load_png(dir.path + "/image-00" + std::to_string(k) + ".png");
            const Image png = load_png(dir.path + "/png/0" + std::to_string(k + 1) + "-" + names[k] + ".png");
            ASSERT_NE(ours, nullptr);
            EXPECT_EQ(ours->sx, c.picture_width) << "stored at its pixel size";
            EXPECT_EQ(picture_difference(ours.get(), png.get()), "");
        }
        EXPECT_FALSE(std::filesystem::exists(dir.path + "/image-003.png")) << "one picture a document";
    }
}

// The picture at either font width fills the width between the 40-point
// margins with square pixels (pdfimages' resolution the same both ways),
// and the text begins just below it: a picture 720 pixels wide is drawn
// less tall than one 640 wide.
TEST(PdfExport, ThePictureFillsTheWidthAtEitherFontWidth) {
    if (!has_poppler()) GTEST_SKIP() << NoPoppler;
    TempDir dir;
    write_document(dir, "ONE", "FIRST line of the text\r\n");
    for (const int font_width : {8, 9}) {
        SCOPED_TRACE(font_width);
        const std::string pdf = dir.path + "/w" + std::to_string(font_width) + ".pdf";
        const RunResult run =
            run_program(Korvex, {"--pdf=" + pdf, "--paper=a4", "--font-width=" + std::to_string(font_width),
                                 dir.path + "/ONE.DEB"});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        const double content_width = 595.276 - 2 * 40;
        const int pixels = 80 * font_width;

        // pdfimages -list: page num type width height color comp bpc enc interp object ID x-ppi y-ppi ...
        const RunResult list = run_program("pdfimages", {"-list", pdf});
        std::istringstream rows(list.out);
        std::string line;
        std::getline(rows, line);
        std::getline(rows, line);
        ASSERT_TRUE(std::getline(rows, line)) << list.out;
        std::istringstream fields(line);
        std::string field[14];
        for (std::string& f : field) fields >> f;
        EXPECT_EQ(std::stoi(field[3]), pixels);
        EXPECT_EQ(std::stoi(field[4]), 400);
        EXPECT_EQ(std::stoi(field[12]), static_cast<int>(std::lround(pixels * 72 / content_width))) << line;
        EXPECT_EQ(field[12], field[13]) << "square pixels: " << line;

        // The first word of the text: below the picture, within a line of it.
        const RunResult words = run_program("pdftotext", {"-bbox", pdf, "-"});
        const std::size_t first = words.out.find(">FIRST<");
        ASSERT_NE(first, std::string::npos) << words.out;
        const std::size_t y_min = words.out.rfind("yMin=\"", first);
        const double top = std::stod(words.out.substr(y_min + 6));
        const double picture_bottom = 40 + 9 + 5 + 10 + content_width * 400 / pixels;
        EXPECT_GT(top, picture_bottom);
        EXPECT_LT(top, picture_bottom + 14 + 12);
    }
}

// A long text goes on over further pages, each headed as the document's
// continuation and numbered among its pages; its lines come out in order,
// each once, its bytes as their code page 437 glyphs. A document without
// text is its picture alone.
TEST(PdfExport, LongTextContinuesOnFurtherPages) {
    if (!has_poppler()) GTEST_SKIP() << NoPoppler;
    TempDir dir;
    std::string text;
    std::vector<std::string> expected;
    for (int k = 1; k <= 150; ++k) {
        char number[8];
        std::snprintf(number, sizeof number, "%03d", k);
        text += "  line " + std::string(number) +
                " \xB0\xB1\xB2\xB3 \x01\x02\x03 \x18\x19\x1B \xDA\xC4\xBF \xE0\xE1\xFB\r\n";
        expected.push_back("line " + std::string(number) + " ░▒▓│ ☺☻♥ ↑↓← ┌─┐ αß√");
    }
    text += "\ttab\x7F\r\n\r\n\r\n   \r\n";  // blank lines at the end are not text
    expected.push_back("○tab⌂");
    write_document(dir, "LONG", text);
    write_document(dir, "PLAIN", "");
    const std::string pdf = dir.path + "/long.pdf";
    const RunResult run = run_program(Korvex, {"--pdf=" + pdf, dir.path + "/LONG", dir.path + "/PLAIN"});
    ASSERT_EQ(run.exit_code, 0) << run.err;

    const int pages = pdf_pages(pdf);
    ASSERT_GE(pages, 4) << "150 lines take more than two pages after the picture";
    const int long_pages = pages - 1;
    std::vector<std::string> headers;
    EXPECT_EQ(without_headers(pdf_lines(pdf), &headers), expected);
    ASSERT_EQ(static_cast<int>(headers.size()), pages);
    const std::string of = " of " + std::to_string(long_pages);
    EXPECT_EQ(headers[0], "Document 1: LONG page 1" + of);
    for (int page = 2; page <= long_pages; ++page)
        EXPECT_EQ(headers[static_cast<std::size_t>(page - 1)],
                  "Document 1: LONG (continued) page " + std::to_string(page) + of);
    EXPECT_EQ(pdf_lines(pdf, pages), (std::vector<std::string>{"Document 2: PLAIN"}));
    // Every page but the last of a document is full: the text is not spread thin.
    const std::size_t first_page_lines = pdf_lines(pdf, 1).size() - 1;
    const std::size_t later_page_lines = pdf_lines(pdf, 2).size() - 1;
    EXPECT_GT(later_page_lines, first_page_lines) << "a continued page has no picture";
    EXPECT_LE(pdf_lines(pdf, long_pages).size() - 1, later_page_lines);
}

// A document that cannot be read stops the handout there, with the show's
// diagnostic and the exit code of an export cut short; what came before it
// is a complete PDF.
TEST(PdfExport, UnreadableDocumentEndsTheHandoutThere) {
    if (!has_poppler()) GTEST_SKIP() << NoPoppler;
    TempDir dir;
    write_document(dir, "A", "first\r\n");
    write_document(dir, "B", "second\r\n");
    std::filesystem::remove(dir.path + "/B.DET");
    const std::string pdf = dir.path + "/show.pdf";
    const RunResult run = run_program(Korvex, {"--pdf=" + pdf, dir.path + "/*"});
    EXPECT_EQ(run.exit_code, ExitExportStopped);
    EXPECT_NE(run.err.find("korvex: " + dir.path + "/B.DET: "), std::string::npos) << run.err;
    EXPECT_EQ(pdf_lines(pdf), (std::vector<std::string>{"Document 1: A", "first"}));
}

// A piece of art (--art) whole, screen by screen over as many pages as it
// needs, each headed with its rows, its SAUCE under the first.
TEST(PdfExport, APieceOfArtWholeWithItsSauce) {
    if (!has_poppler()) GTEST_SKIP() << NoPoppler;
    TempDir dir;
    std::string body;
    for (int row = 0; row < 60; ++row) body += "row " + std::to_string(row + 1) + "\r\n";
    std::string sauce = "\x1aSAUCE00" + std::string("Sixty Rows") + std::string(25, ' ') + "An Artist" +
                        std::string(11, ' ') + "A Group" + std::string(13, ' ') + "19960801";
    for (int k = 0; k < 4; ++k) sauce += static_cast<char>(body.size() >> (8 * k) & 0xFF);
    sauce += std::string("\x01\x01\x50", 3) + std::string(1 + 6 + 1 + 1 + 22, '\0');
    dir.write("rows.ans", body + sauce);
    const std::string pdf = dir.path + "/art.pdf";
    const RunResult run = run_program(Korvex, {"--pdf=" + pdf, "--art", dir.path + "/rows.ans"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(pdf_pages(pdf), 3);
    EXPECT_EQ(pdf_lines(pdf), (std::vector<std::string>{
                                  "Document 1: rows, rows 1-25", "Title: Sixty Rows", "Author: An Artist",
                                  "Group: A Group", "Date: 1996-08-01", "Size: 80 x 60 cells",
                                  "Document 2: rows, rows 26-50", "Document 3: rows, rows 51-60"}));
}

// --notes makes the speaker's handout: each document's notes (NAME.DEN,
// found in any case) after its text; without --notes, and in every other
// export, the notes are nowhere. A deck's notes come the same way.
TEST(PdfExport, NotesOnlyInTheSpeakersHandout) {
    if (!has_poppler()) GTEST_SKIP() << NoPoppler;
    TempDir dir;
    write_document(dir, "A", "shown text\r\n");
    dir.write("a.den", "Tell the zebracorn tale\r\nof the \xE2\x80\x9Cshow\xE2\x80\x9D \xFF\n");
    write_document(dir, "B", "second\r\n");
    const std::string pdf = dir.path + "/notes.pdf";
    RunResult run = run_program(Korvex, {"--pdf=" + pdf, "--notes", dir.path + "/*"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(without_headers(pdf_lines(pdf)),
              (std::vector<std::string>{"shown text", "Notes:", "Tell the zebracorn tale",
                                        "of the “show” \uFFFD", "second"}));
    run = run_program(Korvex, {"--pdf=" + pdf, dir.path + "/*"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(without_headers(pdf_lines(pdf)), (std::vector<std::string>{"shown text", "second"}));
    // The other exports: the page and the cast hold the texts, never the notes.
    for (const std::string& option :
         {"--html=" + dir.path + "/show.html", "--cast=" + dir.path + "/show.cast"}) {
        run = run_program(Korvex, {option, dir.path + "/*"});
        // A build without emscripten has no player for the page to hold.
        if (run.err.find("the browser player") != std::string::npos) continue;
        ASSERT_EQ(run.exit_code, 0) << run.err;
        const std::string written = file_text(option.substr(option.find('=') + 1));
        EXPECT_EQ(written.find("zebracorn"), std::string::npos) << option;
    }
    EXPECT_EQ(run_program(Korvex, {"--notes", "--png=" + dir.path + "/p", dir.path + "/*"}).exit_code,
              ExitUsage);

    // A deck: its notes in memory, in the handout the same way.
    dir.write("art.ans", "\x1b[44m\x1b[2JArt");
    dir.write("deck.txt", "=== art.ans\nDeck text\n--- notes\nDeck notes\n");
    run = run_program(Korvex, {"--pdf=" + pdf, "--notes", "--deck=" + dir.path + "/deck.txt"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(without_headers(pdf_lines(pdf)),
              (std::vector<std::string>{"Deck text", "Notes:", "Deck notes"}));
}

// With SOURCE_DATE_EPOCH the handout is dated then, and the same show gives
// the same bytes whenever it is exported.
TEST(PdfExport, SourceDateEpochGivesTheSameBytes) {
    if (!has_poppler()) GTEST_SKIP() << NoPoppler;
    TempDir dir;
    setenv("SOURCE_DATE_EPOCH", "86400", 1);
    const RunResult first = run_program(Korvex, {"--pdf=" + dir.path + "/1.pdf", SampleDir + "/*"});
    const RunResult second = run_program(Korvex, {"--pdf=" + dir.path + "/2.pdf", SampleDir + "/*"});
    unsetenv("SOURCE_DATE_EPOCH");
    ASSERT_EQ(first.exit_code, 0) << first.err;
    ASSERT_EQ(second.exit_code, 0) << second.err;
    EXPECT_EQ(pdf_info(dir.path + "/1.pdf", "CreationDate"), "1970-01-02T00:00:00Z");
    EXPECT_TRUE(file_text(dir.path + "/1.pdf") == file_text(dir.path + "/2.pdf"));
}

// SOURCE_DATE_EPOCH that is not a plain decimal number of seconds is a
// usage error naming it, before anything is written: a handout dated now
// would break the promise of the same bytes.
TEST(PdfExport, MalformedSourceDateEpochIsAUsageError) {
    const char* const malformed[] = {
        "yesterday", "-1", "+5", "12 ", " 12", "1e9", "0x10", "12.5", "99999999999999999999", "253402300800"};
    TempDir dir;
    for (const char* value : malformed) {
        SCOPED_TRACE(value);
        const std::string pdf = dir.path + "/show.pdf";
        setenv("SOURCE_DATE_EPOCH", value, 1);
        const RunResult run = run_program(Korvex, {"--pdf=" + pdf, SampleDir + "/*"});
        unsetenv("SOURCE_DATE_EPOCH");
        EXPECT_EQ(run.exit_code, ExitUsage);
        EXPECT_NE(run.err.find("korvex: SOURCE_DATE_EPOCH must be a whole number of seconds"),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find(std::string("'") + value + "'"), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(pdf));
    }
    // The largest date a four-digit year holds is taken; an empty value is unset.
    if (!has_poppler()) GTEST_SKIP() << NoPoppler;
    setenv("SOURCE_DATE_EPOCH", "253402300799", 1);
    const RunResult last = run_program(Korvex, {"--pdf=" + dir.path + "/last.pdf", SampleDir + "/*"});
    setenv("SOURCE_DATE_EPOCH", "", 1);
    const RunResult empty = run_program(Korvex, {"--pdf=" + dir.path + "/now.pdf", SampleDir + "/*"});
    unsetenv("SOURCE_DATE_EPOCH");
    ASSERT_EQ(last.exit_code, 0) << last.err;
    ASSERT_EQ(empty.exit_code, 0) << empty.err;
    EXPECT_EQ(pdf_info(dir.path + "/last.pdf", "CreationDate"), "9999-12-31T23:59:59Z");
}

// Without a font that has the glyphs the handout is not written: a message
// saying what is missing, exit code 2, nothing left behind.
TEST(PdfExport, NoFontIsAFailure) {
    TempDir dir;
    const std::string config =
        dir.write("fonts.conf",
                  "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                  "<fontconfig><cachedir>" +
                      dir.path + "/cache</cachedir></fontconfig>\n");
    write_document(dir, "A", "text\r\n");
    const std::string pdf = dir.path + "/out/show.pdf";
    std::filesystem::create_directory(dir.path + "/out");
    setenv("FONTCONFIG_FILE", config.c_str(), 1);
    const RunResult run = run_program(Korvex, {"--pdf=" + pdf, dir.path + "/A"});
    unsetenv("FONTCONFIG_FILE");
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find("korvex: cannot write " + pdf + ": no monospaced font"), std::string::npos)
        << run.err;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path + "/out"));
}

// A full disk, as a file size limit: the write fails part way through the
// handout, which says so and leaves nothing behind.
TEST(PdfExport, FullDiskLeavesNothing) {
    TempDir dir;
    std::filesystem::create_directory(dir.path + "/out");
    const std::string pdf = dir.path + "/out/show.pdf";
    // 40 blocks of 512 bytes: less than the sample show's handout.
    const std::string limited = "ulimit -f 40 && trap '' XFSZ && exec \"$0\" \"$@\"";
    const RunResult run = run_program("sh", {"-c", limited, Korvex, "--pdf=" + pdf, SampleDir + "/*"});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find("korvex: cannot write " + pdf + ": File too large"), std::string::npos) << run.err;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path + "/out"));
}

struct TextCase {
    const char* what;
    std::vector<std::string> entries;  // as the loader holds them
    std::vector<std::string> lines;
};

// The loader's entries as the handout's lines: up to the line feed (or the
// blank the window drew in its place), trailing blanks dropped, blank
// entries at the end left out and kept within the text; a line the loader
// cut joined, then wrapped at a blank within 80 columns.
TEST(HandoutText, EntriesBecomeTheLinesTheReaderSees) {
    const std::vector<TextCase> cases = {
        {"line feed and padding", {"one\n      ", "two   \n   "}, {"one", "two"}},
        {"a drawn entry's line feed is a blank", {"one    ", "two\n   "}, {"one", "two"}},
        {"blank entries at the end", {"one\n", "\n  ", "     ", ""}, {"one"}},
        {"blank lines within and before", {"   \n", "one\n", "\n", "two\n"}, {"", "one", "", "two"}},
        {"leading blanks kept", {"   indented\n"}, {"   indented"}},
        {"glyphs", {"\x01\t\xB0\xDB\xFF!\n"}, {"☺○░█\u00A0!"}},
        {"eighty characters and no line feed", {std::string(80, 'x'), "\n"}, {std::string(80, 'x')}},
        // The loader reads 80 characters at a time: a longer line is in
        // pieces, and a line of 80 (79 before CR LF) leaves its line end to
        // an entry of its own. The pieces make one line again.
        {"an 80-column line: no blank line after it",
         {std::string(80, 'x'), "\r\n", "next\n"},
         {std::string(80, 'x'), "next"}},
        {"a 79-column line before CR LF",
         {std::string(79, 'x') + "\r", "\n", "next\n"},
         {std::string(79, 'x'), "next"}},
        {"a longer line wraps at its last blank within 80 columns",
         {std::string(70, 'a') + " bbbbbbbbb", "b ccc\n"},
         {std::string(70, 'a'), "bbbbbbbbbb ccc"}},
        {"the blanks at the wrap dropped",
         {std::string(70, 'a') + "     bbbbb", "bbbbbbbbbb\n"},
         {std::string(70, 'a'), std::string(15, 'b')}},
        {"a blank as the 81st column", {std::string(80, 'x'), " yz\n"}, {std::string(80, 'x'), "yz"}},
        {"a line with no blank wraps at 80 columns",
         {std::string(80, 'x'), "yz\n"},
         {std::string(80, 'x'), "yz"}},
        {"leading blanks are no place to wrap",
         {"   " + std::string(77, 'x'), "yz\n"},
         {"   " + std::string(77, 'x'), "yz"}},
        {"columns are glyphs, not bytes",
         {std::string(80, '\xB0'), "\xB0\xB0\n"},
         {[] {
              std::string shade;
              for (int k = 0; k < 80; ++k) shade += "░";
              return shade;
          }(),
          "░░"}},
        {"nothing", {}, {}},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> storage = c.entries;
        std::vector<char*> entries;
        for (std::string& entry : storage) entries.push_back(entry.data());
        EXPECT_EQ(handout_text_lines(entries), c.lines);
    }
}

}  // namespace
