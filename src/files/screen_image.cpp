// The screen image file: a 7-byte header that is never looked at, then the
// 4000 bytes of the picture exactly as the screen holds them.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/files.hpp"
#include "host/host.hpp"

ScreenImage screen_image;

constexpr long HeaderBytes = 7;
constexpr std::size_t BlockBytes = 400;
constexpr int Blocks = 10;

int load_screen_image(const char* name, ScreenImage& image) {
    std::FILE* file = open_document_file(name);
    if (file == nullptr) return 0;
    if (std::fseek(file, HeaderBytes, SEEK_SET) != 0) {
        note_diagnostic("%s: %s", quoted_name(name).c_str(), std::strerror(errno));
        std::fclose(file);
        return 0;
    }
    for (int block = 0; block < Blocks; ++block) {
        if (std::fread(image.data() + block * BlockBytes, 1, BlockBytes, file) != BlockBytes) {
            note_diagnostic(
                "%s: %s", quoted_name(name).c_str(),
                std::ferror(file) ? std::strerror(errno) : "shorter than a screen image (4007 bytes)");
            std::fclose(file);
            return 0;
        }
    }
    if (std::fclose(file) != 0) {
        note_diagnostic("%s: %s", quoted_name(name).c_str(), std::strerror(errno));
        return 0;
    }
    return 1;
}
