// Fuzz target: load_screen_image on any file content. A load either fills
// the whole image or fails; nothing is read or written beyond it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/files.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static char path[] = "/tmp/korvex-fuzz-image-XXXXXX";
    static const int fd = mkstemp(path);
    if (fd < 0) std::abort();
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
    static ScreenImage image;
    const int loaded = load_screen_image(path, image);
    if (loaded != (size >= 4007 ? 1 : 0)) std::abort();
    if (loaded == 1 && std::memcmp(image.data(), data + 7, image.size()) != 0) std::abort();
    return 0;
}
