// The audience's address as a QR code in half-block cells, read back: every
// cell holds the two modules libqrencode's own matrix has there, the quiet
// zone is blank white, the version is the smallest at M; and the presenter's
// screen shows the code and the address on u, the address alone where the
// code has no room, and its papers again on a second u.
#include <gtest/gtest.h>
#include <qrencode.h>

#include <string>

#include "pc/key_codes.hpp"
#include "pc/screen.hpp"
#include "run/talk/presenter.hpp"
#include "run/talk/qr_cells.hpp"

namespace {

// The two modules a cell shows, upper and lower: true for dark.
struct Modules {
    bool upper, lower;
};

bool modules_of(std::uint8_t glyph, Modules& modules) {
    switch (glyph) {
    case ' ':
        return modules = {false, false}, true;
    case 0xDF:  // ▀
        return modules = {true, false}, true;
    case 0xDC:  // ▄
        return modules = {false, true}, true;
    case 0xDB:  // █
        return modules = {true, true}, true;
    }
    return false;
}

// The module at (x, y) of the code with its quiet zone, from libqrencode's matrix.
bool matrix_dark(const QRcode& code, int x, int y) {
    x -= QrQuietModules;
    y -= QrQuietModules;
    return x >= 0 && y >= 0 && x < code.width && y < code.width && (code.data[y * code.width + x] & 1) != 0;
}

// The screen's row as text, its glyphs as they are.
std::string screen_row(int row) {
    std::string text;
    for (int column = 1; column <= ScreenColumns; ++column)
        text += static_cast<char>(VideoBuffer[cell_offset(column, row)]);
    return text;
}

PresenterState presenter_with(const std::string& url) {
    VideoBuffer = screen_memory.cells;
    PresenterState state;
    state.name = "talk";
    state.has_view = true;
    state.view.place.document_count = 2;
    state.view.papers.notes = "the first note\n";
    state.view.audience_url = url;
    return state;
}

}  // namespace

TEST(QrCells, EachCellIsItsTwoModulesInAWhiteQuietZone) {
    const std::string urls[] = {
        "http://127.0.0.1:8080/",         // version 2 at M
        "http://192.168.100.200:65535/",  // version 3, a half cell of zone at the foot
        "https://talks.example.org:8443/room/the-longer-path?x=1",  // a larger version
    };
    for (const std::string& url : urls) {
        QrCells cells;
        std::string reason;
        ASSERT_TRUE(qr_cells(url, 200, 200, cells, reason)) << reason;
        QRcode* code = QRcode_encodeString(url.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
        ASSERT_NE(code, nullptr);
        const int modules = code->width + 2 * QrQuietModules;
        ASSERT_EQ(cells.columns, modules) << url;
        ASSERT_EQ(cells.rows, (modules + 1) / 2) << url;
        ASSERT_EQ(cells.cells.size(), static_cast<std::size_t>(cells.columns * cells.rows * 2));
        for (int row = 0; row < cells.rows; ++row) {
            for (int x = 0; x < cells.columns; ++x) {
                const auto at = static_cast<std::size_t>((row * cells.columns + x) * 2);
                Modules got{};
                ASSERT_TRUE(modules_of(cells.cells[at], got)) << url << ": glyph " << int{cells.cells[at]};
                EXPECT_EQ(cells.cells[at + 1], QrAttribute) << "black on bright white, for phones to read";
                EXPECT_EQ(got.upper, matrix_dark(*code, x, 2 * row)) << url << " at " << x << "," << 2 * row;
                EXPECT_EQ(got.lower, matrix_dark(*code, x, 2 * row + 1))
                    << url << " at " << x << "," << 2 * row + 1;
                const bool quiet = x < QrQuietModules || x >= QrQuietModules + code->width ||
                                   2 * row + 1 < QrQuietModules || 2 * row >= QrQuietModules + code->width;
                if (quiet) {
                    EXPECT_EQ(cells.cells[at], ' ') << url << ": the quiet zone at " << x << "," << row;
                }
            }
        }
        QRcode_free(code);
    }
    // The smallest version: 21 modules hold 14 bytes at M (version 1).
    QrCells small;
    std::string reason;
    ASSERT_TRUE(qr_cells("http://h:80/", 200, 200, small, reason)) << reason;
    EXPECT_EQ(small.columns, 21 + 2 * QrQuietModules);
}

TEST(QrCells, ACodeThatDoesNotFitIsRefused) {
    QrCells cells;
    std::string reason;
    // 29 bytes: version 3 at M (37 modules with its zone), 2 at L (33): no room in 32.
    EXPECT_FALSE(qr_cells("http://192.168.100.200:65535/", 32, 40, cells, reason));
    EXPECT_FALSE(reason.empty());
    // M too big for the room, L fits: L is taken (version 2 at L holds 32 bytes).
    ASSERT_TRUE(qr_cells("http://192.168.100.200:65535/", 33, 17, cells, reason)) << reason;
    EXPECT_EQ(cells.columns, 33);
    EXPECT_FALSE(qr_cells(std::string(3000, 'a'), 200, 200, cells, reason));
}

TEST(PresenterScreen, UShowsTheAddressAsACodeAndAsTextThenThePapersAgain) {
    PresenterState state = presenter_with("http://127.0.0.1:8080/");
    draw_presenter_screen(state);
    EXPECT_NE(screen_row(19).find("the first note"), std::string::npos);
    EXPECT_NE(screen_row(25).find("u address"), std::string::npos);
    ASSERT_TRUE(presenter_key(state, LetterUKey));
    draw_presenter_screen(state);
    QrCells code;
    std::string reason;
    ASSERT_TRUE(qr_cells("http://127.0.0.1:8080/", 80, 21, code, reason)) << reason;
    const int left = 1 + (ScreenColumns - code.columns) / 2;
    for (int r = 0; r < code.rows; ++r)
        for (int c = 0; c < code.columns; ++c) {
            const int at = cell_offset(left + c, 3 + r);
            const auto from = static_cast<std::size_t>((r * code.columns + c) * 2);
            ASSERT_EQ(VideoBuffer[at], code.cells[from]) << c << "," << r;
            ASSERT_EQ(VideoBuffer[at + 1], QrAttribute);
        }
    EXPECT_NE(screen_row(3 + code.rows).find("http://127.0.0.1:8080/"), std::string::npos);
    for (int row = 2; row < 25; ++row) EXPECT_EQ(screen_row(row).find("the first note"), std::string::npos);
    ASSERT_TRUE(presenter_key(state, CapitalUKey));
    draw_presenter_screen(state);
    EXPECT_NE(screen_row(19).find("the first note"), std::string::npos);
}

TEST(PresenterScreen, AnAddressTooLongForTheCodeIsShownAsTextAlone) {
    const std::string url = "http://127.0.0.1:8080/" + std::string(300, 'p');
    PresenterState state = presenter_with(url);
    ASSERT_TRUE(presenter_key(state, LetterUKey));
    draw_presenter_screen(state);
    std::string shown;
    for (int row = 3; row < 25; ++row) {
        const std::string line = screen_row(row);
        EXPECT_EQ(line.find('\xDB'), std::string::npos) << "no code at row " << row;
        shown +=
            line.substr(line.find_first_not_of(' ') == std::string::npos ? 0 : line.find_first_not_of(' '));
    }
    EXPECT_NE(shown.find("does not fit"), std::string::npos);
    std::string letters;
    for (char c : shown)
        if (c != ' ') letters += c;
    EXPECT_NE(letters.find(url), std::string::npos);
}

TEST(PresenterScreen, WithoutAnAudienceUIsNoPresentersKey) {
    PresenterState state = presenter_with("");
    EXPECT_FALSE(presenter_key(state, LetterUKey));
    draw_presenter_screen(state);
    EXPECT_EQ(screen_row(25).find("u address"), std::string::npos);
}
