// The notice for a key that the viewer does not know: NoFunctionNotice, one
// line of 49 Cells with a zero byte after it, shown centred on the bottom row
// until a key is pressed, the row then put back as it was.
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "pc/console.hpp"
#include "pc/keyboard.hpp"
#include "viewer/viewer.hpp"

namespace {

constexpr std::string_view NoticeText = " Key pressed has no function, press F1 for help. ";
static_assert(NoticeText.size() * 2 + 1 == NoFunctionNoticeBytes);

constexpr std::uint8_t NoticeEnds = 0xCF;    // the blank at each end: white on red
constexpr std::uint8_t NoticeMiddle = 0xCE;  // the words: yellow on red

constexpr std::array<std::uint8_t, NoFunctionNoticeBytes> build_notice() {
    std::array<std::uint8_t, NoFunctionNoticeBytes> notice{};
    const std::size_t last = NoticeText.size() - 1;
    for (std::size_t k = 0; k <= last; ++k) {
        notice[k * 2] = static_cast<std::uint8_t>(NoticeText[k]);
        notice[k * 2 + 1] = (k == 0 || k == last) ? NoticeEnds : NoticeMiddle;
    }
    notice[NoFunctionNoticeBytes - 1] = 0;  // no byte of the Cells is zero: this ends them
    return notice;
}

}  // namespace

constexpr std::array<std::uint8_t, NoFunctionNoticeBytes> NoFunctionNotice = build_notice();

constexpr int NoticeRow = 25;

void show_no_function_notice() {
    const int cells =
        static_cast<int>(std::strlen(reinterpret_cast<const char*>(NoFunctionNotice.data())) / 2);
    const int left = (ScreenColumns - cells) / 2 + 1;
    const int right = left + cells - 1;
    std::uint8_t save_area[50 * 2];
    save_region(left, NoticeRow, right, NoticeRow, save_area);
    restore_region(left, NoticeRow, right, NoticeRow, NoFunctionNotice.data());
    // Any key closes the notice; it does nothing else.
    (void)read_key();
    restore_region(left, NoticeRow, right, NoticeRow, save_area);
}
