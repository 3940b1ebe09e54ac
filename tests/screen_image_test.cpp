// Loading a screen image file: 7 header bytes that are never looked at,
// then exactly 4000 bytes of Cells; anything after them is ignored.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "files/files.hpp"
#include "host/host.hpp"
#include "pc/console.hpp"
#include "test_support.hpp"

namespace {

// The character is n * 3 modulo 256 and the attribute n / 8, so cell 100 holds character 44 (300 -
// 256) and attribute 12. Neighbouring cells always differ, so a load that starts at the wrong
// offset cannot compare equal.
const ScreenImage Picture = make_image([](int n) {
    return std::pair<std::uint8_t, std::uint8_t>(static_cast<std::uint8_t>(n * 3),
                                                 static_cast<std::uint8_t>(n >> 3));
});

}  // namespace

TEST(LoadScreenImage, LoadsWhateverTheHeaderAndIgnoresWhatFollows) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"BSAVE header", deb_bytes(Picture, std::string("\xFD\x00\xB8\x00\x00\xA0\x0F", 7))},
        {"all-zero header", deb_bytes(Picture)},
        {"extra bytes", deb_bytes(Picture) + std::string(10000, '\x55')},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Zeroed anew for each case, so a picture left by the case before cannot make the
        // comparison pass.
        ScreenImage image{};
        EXPECT_EQ(load_screen_image(dir.write("A.DEB", c.bytes).c_str(), image), 1);
        EXPECT_EQ(image, Picture);
    }
}

TEST(LoadScreenImage, ShortMissingAndNonRegularFilesFail) {
    reset_pc();
    reset_host();
    TempDir dir;
    ScreenImage image{};
    const std::string whole = deb_bytes(Picture);
    // A whole file is 7 + 4000 = 4007 bytes: 4006 lacks only the last attribute, 7 is a header
    // alone, 3 ends inside the header.
    for (std::size_t size :
         {std::size_t{4006}, std::size_t{100}, std::size_t{7}, std::size_t{3}, std::size_t{0}}) {
        EXPECT_EQ(load_screen_image(dir.write("S.DEB", whole.substr(0, size)).c_str(), image), 0) << size;
    }
    EXPECT_EQ(load_screen_image((dir.path + "/MISSING.DEB").c_str(), image), 0);
    mkdir((dir.path + "/D.DEB").c_str(), 0700);
    EXPECT_EQ(load_screen_image((dir.path + "/D.DEB").c_str(), image), 0);
    // Nobody writes to this FIFO, so a plain blocking open for reading would wait forever.
    mkfifo((dir.path + "/F.DEB").c_str(), 0600);
    EXPECT_EQ(load_screen_image((dir.path + "/F.DEB").c_str(), image), 0);  // must not hang
}

TEST(LoadScreenImage, TakesANameThatDiffersOnlyInCase) {
    TempDir dir;
    // Only the lower-case name is written, so on a case-sensitive file system opening the
    // upper-case name exactly as given finds nothing.
    dir.write("slide1.deb", deb_bytes(Picture));
    ScreenImage image{};
    EXPECT_EQ(load_screen_image((dir.path + "/SLIDE1.DEB").c_str(), image), 1);
    EXPECT_EQ(image, Picture);
}
