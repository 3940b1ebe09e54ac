// The records and routines of korvex-convert: art files read into a picture
// of cells, screen images cut from it, and the files written from those.
// Every reader works on bytes in memory and says what went wrong in a
// Report; only main.cpp and deck_output.cpp touch the file system (through
// the file utilities, src/io/).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vga/vga_palette.hpp"

// What a conversion step found: one error ends the conversion, warnings
// do not. The error names the reason (and the byte offset where it helps);
// the caller puts the file's name in front.
struct Report {
    std::string error;
    std::vector<std::string> warnings;
};

// A picture of any height: cells of two bytes (character, attribute), row by
// row, `width` cells a row. Rows not yet drawn do not exist.
struct ArtPicture {
    int width = 80;
    int rows = 0;
    std::vector<std::uint8_t> cells;
};

constexpr std::uint8_t BlankAttribute = 0x07;  // light grey on black, as after a mode set
constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;
constexpr std::size_t ScreenBytes = 4000;
// The tallest picture kept: 10000 rows of 80 cells are 1.6 MB.
constexpr int PictureRowLimit = 10000;
// The widest picture read, in columns.
constexpr int PictureWidthLimit = 1000;
// Art files above this size are refused before they are read.
constexpr std::size_t ArtFileLimit = 4 * 1024 * 1024;
// Text files and decks above this size are refused before they are read.
constexpr std::size_t TextFileLimit = 16 * 1024 * 1024;

using ScreenCells = std::array<std::uint8_t, ScreenBytes>;

// The SAUCE record at the end of an art file, and its comment lines.
struct SauceRecord {
    bool present = false;
    std::string title, author, group, date;
    std::uint32_t file_size = 0;
    std::uint8_t data_type = 0, file_type = 0;
    std::uint16_t tinfo1 = 0, tinfo2 = 0;
    std::uint8_t flags = 0;
    std::string font;
    std::vector<std::string> comments;
    std::size_t content_size = 0;  // bytes of the file before the comment block and record
};

// The characters an ANSI picture's bytes stand for; `detect` asks
// detect_art_encoding to tell (the other two force it).
enum class ArtEncoding { detect, cp437, utf8 };

// The rules ANSI art is read by: DOS's ANSI.SYS, or a terminal's (the cursor
// waiting at the last column, bright and 256 colours, control strings
// skipped); `from_encoding` takes a terminal's for UTF-8 art, ANSI.SYS's for
// code page 437.
enum class AnsiRules { from_encoding, dos, terminal };

// What a reader learnt about an art file besides its cells.
struct ArtInfo {
    SauceRecord sauce;
    bool bright_backgrounds = false;            // iCE colours: attribute bit 7 is a bright background
    std::string format;                         // "ANSI", "BIN", "XBin"
    ArtEncoding encoding = ArtEncoding::cp437;  // what the picture was read as (.BIN and XBin: 437)
    bool encoding_detected = false;             // told by its bytes, not asked for
    AnsiRules rules = AnsiRules::dos;           // what ANSI art was read by
    bool rules_given = false;                   // as --ansi asks, not from the encoding
};

// A file's kind by its extension. A .TXT is art read as ANSI when a screen
// image is made of it, plain text when a text document is.
enum class FileKind { unknown, ansi, txt, markdown, bin, xbin, deb, det, pack, none };

// sauce.cpp
bool read_sauce(std::span<const std::uint8_t> file, SauceRecord& sauce, Report& report);
int sauce_width(const SauceRecord& sauce);
bool sauce_ice(const SauceRecord& sauce);
void append_sauce(std::string& out, std::uint32_t file_size, bool ice);    // an 80 x 25 .ANS
void append_binary_text_sauce(std::string& out, std::uint32_t file_size);  // an 80-column .BIN
// Whether a reader would take the file's last 128 bytes for a SAUCE record.
bool ends_like_sauce(std::span<const std::uint8_t> file);

// art_encoding.cpp
ArtEncoding detect_art_encoding(std::span<const std::uint8_t> content, const SauceRecord& sauce);
bool parse_encoding(std::string_view text, ArtEncoding& encoding, std::string& error);
const char* encoding_name(ArtEncoding encoding);

// ansi_interpreter.cpp: in UTF-8 the characters are drawn as their code page
// 437 glyphs (or the nearest, or '?', counted in one warning); the rules
// decide what escape sequences and control bytes do. bright_backgrounds, when
// given, tells whether a cell was drawn with a bright background (100-107).
bool interpret_ansi(std::span<const std::uint8_t> data, int width, ArtPicture& picture, Report& report,
                    ArtEncoding encoding = ArtEncoding::cp437, AnsiRules rules = AnsiRules::from_encoding,
                    bool* bright_backgrounds = nullptr);
// The rules art in the encoding is read by when `rules` leaves it to the encoding.
AnsiRules rules_for(ArtEncoding encoding, AnsiRules rules);
// "dos", "terminal"; false, with the reason, for anything else.
bool parse_ansi_rules(std::string_view text, AnsiRules& rules, std::string& error);
const char* ansi_rules_name(AnsiRules rules);

// nearest_vga_colour.cpp: the attribute colour (0-15) of the first `colours`
// VGA colours nearest to a 24-bit colour (redmean-weighted RGB); xterm's 256-colour
// table; an ANSI colour number (0-15, red 1, green 2, blue 4) as an attribute colour.
int nearest_vga_colour(Rgb colour, int colours = 16);
Rgb xterm_colour(int index);
int ansi_attribute_colour(int index);

// bin_reader.cpp
bool read_bin(std::span<const std::uint8_t> data, int width, ArtPicture& picture, Report& report);

// xbin_reader.cpp
bool read_xbin(std::span<const std::uint8_t> data, ArtPicture& picture, bool& ice, Report& report);

// read_art.cpp
bool read_art(std::span<const std::uint8_t> file, FileKind kind, ArtPicture& picture, ArtInfo& info,
              Report& report, ArtEncoding encoding = ArtEncoding::detect,
              AnsiRules rules = AnsiRules::from_encoding);

// screen_cut.cpp: rows and columns 0-based. A picture cut in screens of 25
// rows and 80 columns from a row and a column on: how many, in reading order.
int screen_count(const ArtPicture& picture, int first_row = 0, int first_column = 0);
void cut_screen(const ArtPicture& picture, int first_row, ScreenCells& screen, int first_column = 0);
// Why a screen cannot start at the 1-based row and column, or "": the names
// are those the user gave them by ("--row=", "row=").
std::string past_the_picture(const ArtPicture& picture, int row, int column, const std::string& row_name,
                             const std::string& column_name);
// Of a picture wider than a screen, which columns a screen from `column`
// (1-based) shows, and the hint how to see the others; "" when it is not wider.
std::string wide_picture_note(const ArtPicture& picture, int column, const std::string& hint);

// deb_file.cpp
std::string deb_bytes(const ScreenCells& screen);
bool read_deb(std::span<const std::uint8_t> file, ScreenCells& screen, Report& report);

// ans_writer.cpp
std::string ans_bytes(const ScreenCells& screen, bool bright, Report& report);

// bin_writer.cpp, txt_writer.cpp
std::string bin_bytes(const ScreenCells& screen);
std::string txt_bytes(const ScreenCells& screen);

// cp437_look_alikes.cpp: the byte whose glyph looks most like a code point
// without one of its own, or -1.
int cp437_look_alike(char32_t code_point);
// code_point_cells.cpp: the cells a terminal gives the code point (0, 1 or 2).
int code_point_cells(char32_t code_point);

// text_to_det.cpp
struct DetLayout {
    int rows = 15, width = 60, top = 5, left = 11;
    int attribute = 0x1F;
    bool bright = false;
    bool wrap = true;
};
bool parse_window(std::string_view text, DetLayout& layout, std::string& error);
bool parse_attribute(std::string_view text, int& attribute, std::string& error);
// A picture's row or column number, 1 to `limit` in decimal digits, or 0.
int parse_position(std::string_view digits, int limit);
// first_line: the number of the text's first line in the file it comes from.
bool text_to_det(std::string_view utf8, const DetLayout& layout, std::string& det, Report& report,
                 std::size_t first_line = 1);

// read_pack.cpp: a pack (.ZIP and the other formats libarchive reads) read
// in memory, nothing of it written anywhere, so no member's name can reach
// the disk. Its art members come in the order a show takes them:
// FILE_ID.DIZ first, then by name. Limits against hostile packs: members,
// each member unpacked (the art limit), the whole, and a member unpacking to
// more than PackRatioLimit times what it takes in the pack.
constexpr int PackMemberLimit = 10000;
constexpr std::size_t PackTotalLimit = 256 * 1024 * 1024;
constexpr int PackRatioLimit = 100;
struct PackMember {
    std::string name;  // as the pack names it
    std::string bytes;
};
struct PackContents {
    std::string format;                // libarchive's name for it ("ZIP 2.0 (deflation)")
    std::vector<PackMember> art;       // FILE_ID.DIZ first, then by name
    std::vector<std::string> skipped;  // the members that are not art, by name
    std::vector<std::string> notices;  // members left out and why: encrypted, broken, too large
};
// False, with report.error, for a pack that cannot be read at all (or a file
// named like a pack that is none).
bool read_pack(std::span<const std::uint8_t> pack, PackContents& contents, Report& report);

// file_kind.cpp
FileKind kind_of(std::string_view path);
std::string extension_of(std::string_view path);
// The kind an art file is read as: a .TXT is ANSI art here.
FileKind art_kind(FileKind kind);

// deck.cpp
struct DeckDocument {
    std::string art;  // the art file, as written in the deck
    int line = 0;     // the deck's line of its === line
    DetLayout layout;
    bool bright_given = false;
    bool window_given = false;                   // window= on its === line
    int row = 1;                                 // the picture's first row on the screen
    int column = 1;                              // the picture's first column on the screen
    ArtEncoding encoding = ArtEncoding::detect;  // as the deck line gives it
    std::string text;                            // its text, UTF-8 lines
    std::string notes;                           // the speaker's notes after "--- notes", UTF-8 lines
};
constexpr int DeckDocumentLimit = 60;  // korvex shows at most 60 documents
// defaults: the layout of a document whose === line does not give one.
bool parse_deck(std::string_view deck, const DetLayout& defaults, std::vector<DeckDocument>& documents,
                Report& report);
std::string deck_name(int number, std::string_view art);

// read_input.cpp: a whole input file of at most limit bytes; false, with the
// reason ("cannot be read: ..."), when it cannot be read.
bool read_input_file(const std::string& path, std::size_t limit, std::string& bytes, std::string& reason);

// deck_output.cpp
struct DeckFile {
    std::string name;  // the document file's name in OUTDIR, e.g. 01TITLE.DEB
    std::string bytes;
};
// Puts every file into out_dir (made if missing), or none: false, with the
// path concerned and report.error, when anything fails, and out_dir is as it
// was. .DEB and .DET files there that the deck does not write are refused,
// or removed with replace. Warnings: what could not be tidied up after.
bool write_deck(const std::string& out_dir, const std::vector<DeckFile>& files, bool replace,
                std::string& path, Report& report);

// convert_main.cpp: the whole program on its command line; gives the exit code.
int convert_main(int argc, char** argv);

// deck_show.cpp: a whole deck converted in memory, as korvex-convert writes
// it into OUTDIR and as korvex --deck shows it without writing anything.
struct DeckShowDocument {
    std::string name;  // the two files' name without extension: "01TITLE"
    std::string art;   // the art file as the deck names it
    std::string deb;   // the screen image's bytes
    std::string det;   // the text document's bytes
    std::string den;   // the speaker's notes (NAME.DEN), UTF-8; empty when it has none
};
struct DeckSettings {
    DetLayout layout;                            // for a document whose === line gives none
    bool bright_given = false;                   // bright backgrounds for every document
    bool window_given = false;                   // the layout's window for every document: none is fitted
    ArtEncoding encoding = ArtEncoding::detect;  // for a document whose === line gives none
};
// A message of the conversion and the file it is about (the deck or an art file).
struct DeckMessage {
    std::string file;
    std::string text;
};
struct DeckReport {
    std::vector<DeckMessage> warnings;
    DeckMessage error;                   // text empty when the deck converted
    std::vector<std::string> art_paths;  // the art files the deck names, as opened, failed or not
};
// A document without a window of its own gets one that fits its text: its
// lines and its longest line, centred within settings.layout's window.
bool convert_deck(const std::string& deck_path, const DeckSettings& settings,
                  std::vector<DeckShowDocument>& documents, DeckReport& report);
