// The presenter's screen, row by row: the document's number, count, name
// and page on the top bar; the lines of the text window as the audience
// sees them (cells and colours from the show's frame); the next document's
// name and first lines; the notes, scrolled on [ and ]; and on the bottom
// bar the time since the show began, the clock and, with --time, the time
// left (yellow in the last five minutes, red when over). With an audience
// in their browsers (--serve), u puts the page's address in place of the
// audience's text, the next document and the notes, as a QR code for the
// room to scan and as text (the text alone where the code has no room),
// and u again brings them back; the bars stay. A terminal of 50
// rows or more also gets the second screen below it: the audience's whole
// screen in miniature, a half-block cell for two of its rows (80 x 13), and
// the notes' next lines.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "pc/cell_look.hpp"
#include "pc/console.hpp"
#include "pc/screen.hpp"
#include "pc/screen_aside.hpp"
#include "run/talk/presenter.hpp"
#include "run/talk/qr_cells.hpp"
#include "vga/cp437.hpp"
#include "vga/utf8.hpp"

// The rows of the layout, 1-based.
constexpr int TopBarRow = 1;
constexpr int AudienceLabelRow = 2;
constexpr int AudienceFirstRow = 3;
constexpr int AudienceRows = 9;  // the window's first rows; the rest is left out
constexpr int NextLabelRow = 13;
constexpr int NextFirstRow = 14;
constexpr int NextRows = 3;
constexpr int NotesLabelRow = 18;
constexpr int NotesFirstRow = 19;
constexpr int NotesRows = 5;
constexpr int BottomBarRow = 25;
constexpr int AddressLabelRow = 2;  // the audience's page, on u: from here to the bottom bar
constexpr int AddressFirstRow = 3;

// The colours (attribute bytes).
constexpr std::uint8_t BarColour = 0x1F;          // white on blue
constexpr std::uint8_t LabelColour = 0x0B;        // light cyan on black
constexpr std::uint8_t TextColour = 0x07;         // light grey on black
constexpr std::uint8_t DimColour = 0x08;          // dark grey on black
constexpr std::uint8_t NotesColour = 0x0F;        // white on black
constexpr std::uint8_t LastMinutesColour = 0x1E;  // yellow on blue: five minutes or less left
constexpr std::uint8_t OverColour = 0x4F;         // white on red: the time is over

// Writes code page 437 bytes from a column of a row, cut at the screen's edge.
static void put_text(int column, int row, std::string_view text, std::uint8_t attribute) {
    for (std::size_t k = 0; k < text.size() && column + static_cast<int>(k) <= ScreenColumns; ++k) {
        const int at = cell_offset(column + static_cast<int>(k), row);
        VideoBuffer[at] = static_cast<std::uint8_t>(text[k]);
        VideoBuffer[at + 1] = attribute;
    }
}

static void fill_row(int row, std::uint8_t attribute) {
    put_text(1, row, std::string(ScreenColumns, ' '), attribute);
}

// UTF-8 as code page 437 bytes: a character with no glyph there as '?', a tab as a blank.
static std::string cp437_of(std::string_view text) {
    std::string bytes;
    for (std::size_t at = 0; at < text.size();) {
        const long code = next_code_point(text, at);
        if (code == '\t') {
            bytes += ' ';
            continue;
        }
        const int byte = code == NotUtf8 ? -1 : cp437_from_unicode(static_cast<char32_t>(code));
        bytes += byte < 0 ? '?' : static_cast<char>(byte);
    }
    return bytes;
}

// Text in lines of at most 80 cells: each line of it, cut into pieces.
static std::vector<std::string> screen_lines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string line = cp437_of(text.substr(0, end));
        for (std::size_t at = 0; at == 0 || at < line.size(); at += ScreenColumns)
            lines.push_back(line.substr(at, ScreenColumns));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

static std::string clock_text(long seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

static void draw_top_bar(const PresenterState& state) {
    fill_row(TopBarRow, BarColour);
    if (!state.has_view) {
        put_text(2, TopBarRow, "Waiting for the show " + state.name + "...", BarColour);
        return;
    }
    const ShowPlace& place = state.view.place;
    char where[96];
    std::snprintf(where, sizeof where, "Document %d of %d  ", place.document + 1, place.document_count);
    std::string bar = where + cp437_of(state.view.papers.document_name);
    std::snprintf(where, sizeof where, "  page %d of %d", place.page, place.page_count);
    bar += where;
    if (place.auto_scroll) bar += "  auto-scroll";
    put_text(2, TopBarRow, bar, BarColour);
    const std::string right = "presenter: " + state.name + " ";
    put_text(ScreenColumns + 1 - static_cast<int>(right.size()), TopBarRow, right, BarColour);
}

// The window's rows as the frame holds them, from its left column, in the
// colours the audience sees (bright backgrounds for bit 7: nothing blinks here).
static void draw_audience_text(const PresenterState& state) {
    const ShowPlace& place = state.view.place;
    std::string label = "The audience sees:";
    if (place.blank_screen) label += "  (the blank screen: F7 brings the picture back)";
    if (place.help_box) label += "  (the help box: any key closes it)";
    put_text(1, AudienceLabelRow, label, LabelColour);
    if (!state.has_frame || place.blank_screen) return;
    const int rows = std::min(place.window_rows, AudienceRows);
    for (int r = 0; r < rows; ++r) {
        const int source_row = place.window_top + r;
        if (source_row < 1 || source_row > ScreenRows) continue;
        for (int c = 0; c < place.window_width && c < ScreenColumns; ++c) {
            const int source_column = place.window_left + c;
            if (source_column < 1 || source_column > ScreenColumns) continue;
            const int from = cell_offset(source_column, source_row);
            const int to = cell_offset(1 + c, AudienceFirstRow + r);
            VideoBuffer[to] = state.frame.cells[static_cast<std::size_t>(from)];
            VideoBuffer[to + 1] = state.frame.cells[static_cast<std::size_t>(from + 1)];
        }
    }
    if (place.window_rows > AudienceRows)
        put_text(1, AudienceFirstRow + AudienceRows,
                 "(and " + std::to_string(place.window_rows - AudienceRows) + " more rows of the window)",
                 DimColour);
}

static void draw_next_document(const PresenterState& state) {
    const SpeakerPapers& papers = state.view.papers;
    if (papers.next_name.empty()) {
        put_text(1, NextLabelRow, "Next: nothing, this is the last document", LabelColour);
        return;
    }
    put_text(1, NextLabelRow, "Next: " + cp437_of(papers.next_name), LabelColour);
    const std::vector<std::string> lines = screen_lines(papers.next_lines);
    for (int k = 0; k < NextRows && k < static_cast<int>(lines.size()); ++k)
        put_text(1, NextFirstRow + k, lines[static_cast<std::size_t>(k)], TextColour);
}

static void draw_notes(PresenterState& state) {
    const std::vector<std::string> lines = screen_lines(state.view.papers.notes);
    const int count = static_cast<int>(lines.size());
    state.notes_top = std::clamp(state.notes_top, 0, std::max(0, count - NotesRows));
    std::string label = "Notes";
    if (count == 0) label += ": none for this document";
    if (count > NotesRows)
        label += " (lines " + std::to_string(state.notes_top + 1) + "-" +
                 std::to_string(std::min(count, state.notes_top + NotesRows)) + " of " +
                 std::to_string(count) + ", [ and ] scroll)";
    put_text(1, NotesLabelRow, label, LabelColour);
    for (int k = 0; k < NotesRows && state.notes_top + k < count; ++k)
        put_text(1, NotesFirstRow + k, lines[static_cast<std::size_t>(state.notes_top + k)], NotesColour);
}

static void draw_bottom_bar(const PresenterState& state) {
    fill_row(BottomBarRow, BarColour);
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t now_ms = now.tv_sec * 1000LL + now.tv_nsec / 1'000'000;
    const long elapsed =
        state.has_view ? static_cast<long>(std::max<std::int64_t>(0, now_ms - state.view.started_ms) / 1000)
                       : 0;
    tm local{};
    localtime_r(&now.tv_sec, &local);
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    const std::string left = " Elapsed " + clock_text(elapsed) + "   Clock " + clock;
    put_text(1, BottomBarRow, left, BarColour);
    int column = static_cast<int>(left.size()) + 4;
    if (state.minutes > 0) {
        const long remaining = state.minutes * 60L - elapsed;
        const std::string text = remaining >= 0 ? " Left " + clock_text(remaining) + " "
                                                : " Over by " + clock_text(-remaining) + " ";
        const std::uint8_t colour = remaining < 0      ? OverColour
                                    : remaining <= 300 ? LastMinutesColour
                                                       : BarColour;
        put_text(column, BottomBarRow, text, colour);
    }
    const std::string keys =
        state.has_view && !state.view.audience_url.empty() ? "u address  q leaves " : "q leaves ";
    put_text(ScreenColumns + 1 - static_cast<int>(keys.size()), BottomBarRow, keys, BarColour);
}

// The second screen's rows.
constexpr int MiniatureLabelRow = 1;
constexpr int MiniatureFirstRow = 2;
constexpr int MiniatureRows = (ScreenRows + 1) / 2;  // 13: two of the show's rows in each
constexpr int MoreNotesLabelRow = 16;
constexpr int MoreNotesFirstRow = 17;
constexpr int MoreNotesRows = 9;
constexpr std::uint8_t UpperHalfBlock = 0xDF;  // ▀: the foreground above, the background below

static void put_aside(int column, int row, std::string_view text, std::uint8_t attribute) {
    for (std::size_t k = 0; k < text.size() && column + static_cast<int>(k) <= ScreenColumns; ++k) {
        const auto at = static_cast<std::size_t>(cell_offset(column + static_cast<int>(k), row));
        screen_aside.cells[at] = static_cast<std::uint8_t>(text[k]);
        screen_aside.cells[at + 1] = attribute;
    }
}

// The colour a cell of the show's screen gives its miniature: its
// background where it is blank or lightly shaded, else its foreground.
static std::uint8_t miniature_colour(const ScreenFrame& frame, int column, int row) {
    if (row > ScreenRows) return 0;
    const CellLook look = frame_cell_look(frame, (row - 1) * ScreenColumns + (column - 1));
    return is_blank(look.glyph) || look.glyph == 0xB0 ? look.background : look.foreground;
}

static void draw_aside(const PresenterState& state) {
    for (std::size_t k = 0; k < screen_aside.cells.size(); k += 2) {
        screen_aside.cells[k] = ' ';
        screen_aside.cells[k + 1] = TextColour;
    }
    screen_aside.shown = true;
    put_aside(1, MiniatureLabelRow, "The audience's screen, in miniature:", LabelColour);
    if (state.has_frame) {
        for (int mini = 0; mini < MiniatureRows; ++mini) {
            for (int column = 1; column <= ScreenColumns; ++column) {
                const std::uint8_t upper = miniature_colour(state.frame, column, 2 * mini + 1);
                const std::uint8_t lower = miniature_colour(state.frame, column, 2 * mini + 2);
                // Bit 7 is a bright background here: all sixteen colours below.
                const auto attribute =
                    static_cast<std::uint8_t>((lower & 0x08) << 4 | (lower & 0x07) << 4 | upper);
                put_aside(column, MiniatureFirstRow + mini, std::string(1, static_cast<char>(UpperHalfBlock)),
                          attribute);
            }
        }
    }
    const std::vector<std::string> lines = screen_lines(state.view.papers.notes);
    const int first = state.notes_top + NotesRows;
    if (first >= static_cast<int>(lines.size())) return;
    put_aside(1, MoreNotesLabelRow, "Notes, continued:", LabelColour);
    for (int k = 0; k < MoreNotesRows && first + k < static_cast<int>(lines.size()); ++k)
        put_aside(1, MoreNotesFirstRow + k, lines[static_cast<std::size_t>(first + k)], NotesColour);
}

// The audience's page: the code centred below its label, the address in
// lines of 80 below it; the address alone, with why, where there is no code.
static void draw_address(const std::string& url) {
    put_text(1, AddressLabelRow, "The audience's page: scan the code or open the address  (u: the notes)",
             LabelColour);
    const std::vector<std::string> lines = screen_lines(url);
    const int text_rows = static_cast<int>(lines.size());
    QrCells code;
    std::string reason;
    const int room = BottomBarRow - AddressFirstRow - text_rows;
    int row = AddressFirstRow;
    if (qr_cells(url, ScreenColumns, room, code, reason)) {
        const int left = 1 + (ScreenColumns - code.columns) / 2;
        for (int r = 0; r < code.rows; ++r, ++row) {
            for (int c = 0; c < code.columns; ++c) {
                const auto from = static_cast<std::size_t>((r * code.columns + c) * 2);
                const int to = cell_offset(left + c, row);
                VideoBuffer[to] = code.cells[from];
                VideoBuffer[to + 1] = code.cells[from + 1];
            }
        }
    } else {
        put_text(1, row++, "(" + reason + ")", DimColour);
    }
    for (int k = 0; k < text_rows && row < BottomBarRow; ++k, ++row) {
        const std::string& line = lines[static_cast<std::size_t>(k)];
        put_text(1 + std::max(0, (ScreenColumns - static_cast<int>(line.size())) / 2), row, line,
                 NotesColour);
    }
}

void draw_presenter_screen(PresenterState& state) {
    set_blink_mode(0);  // bit 7 a bright background: nothing on this screen blinks
    for (int row = 1; row <= ScreenRows; ++row) fill_row(row, TextColour);
    draw_top_bar(state);
    if (state.has_view && state.address_shown && !state.view.audience_url.empty()) {
        draw_address(state.view.audience_url);
    } else if (state.has_view) {
        draw_audience_text(state);
        draw_next_document(state);
        draw_notes(state);
    }
    draw_bottom_bar(state);
    draw_aside(state);
}

bool presenter_key(PresenterState& state, KeyCode key) {
    if (key == LeftBracketKey) {
        --state.notes_top;
        return true;
    }
    if (key == RightBracketKey) {
        ++state.notes_top;
        return true;
    }
    if ((key == LetterUKey || key == CapitalUKey) && state.has_view && !state.view.audience_url.empty()) {
        state.address_shown = !state.address_shown;
        return true;
    }
    return false;
}
