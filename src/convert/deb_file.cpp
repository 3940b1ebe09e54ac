// The screen image file: the 7-byte BSAVE header (FD, segment B800h,
// offset 0, length 4000) that DOS tools wrote, then the 4000 bytes of cells.
// Reading skips the header as korvex does and ignores what follows.
#include "convert/convert.hpp"

constexpr std::uint8_t BsaveHeader[7] = {0xFD, 0x00, 0xB8, 0x00, 0x00, 0xA0, 0x0F};
constexpr std::size_t HeaderBytes = sizeof BsaveHeader;

std::string deb_bytes(const ScreenCells& screen) {
    std::string out(reinterpret_cast<const char*>(BsaveHeader), HeaderBytes);
    out.append(reinterpret_cast<const char*>(screen.data()), screen.size());
    return out;
}

bool read_deb(std::span<const std::uint8_t> file, ScreenCells& screen, Report& report) {
    if (file.size() < HeaderBytes + ScreenBytes) {
        report.error = "a screen image is " + std::to_string(HeaderBytes + ScreenBytes) +
                       " bytes, this file only " + std::to_string(file.size());
        return false;
    }
    std::copy(file.begin() + HeaderBytes, file.begin() + HeaderBytes + ScreenBytes, screen.begin());
    return true;
}
