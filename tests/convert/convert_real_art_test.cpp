// The program on real art, held to the rule: the .DEB's cells drawn by
// ansilove as a .BIN equal ansilove's own drawing of the art file, cut to
// its first 25 rows. The few files where ansilove parts from ANSI.SYS are
// listed with the reason. The five real-world screens come out of the
// pictures the ansilove package ships, byte for byte where they draw every glyph.
#include <gtest/gtest.h>

#include <dirent.h>

#include <map>

#include "convert_test_support.hpp"

namespace {

// Files where ansilove draws otherwise than ANSI.SYS, and why.
const std::map<std::string, std::string> AnsiloveDiffers = {
    {"tab.ans", "ansilove moves a TAB 8 columns, ANSI.SYS to the next tab stop"},
    {"tags.ans", "ansilove adds 8 to the foreground again for a repeated SGR 1"},
    {"ansi-proof.ans", "ansilove ignores ESC[K"},
    {"blademaster_issue136.ans", "ansilove ignores ESC[K"},
    {"scroll-window-test.ans", "ansilove ignores ESC[K"},
    {"ZII-RTXT.ans",
     "ansilove draws PabloDraw's 24-bit colours (ESC[1;R;G;Bt); a screen image has the VGA 16"},
};

std::vector<std::string> art_files() {
    std::vector<std::string> names;
    DIR* d = opendir(KORVEX_ART_DIR);
    if (d == nullptr) return names;
    while (dirent* e = readdir(d)) {
        const FileKind kind = kind_of(e->d_name);
        if (kind == FileKind::ansi || kind == FileKind::bin || kind == FileKind::xbin)
            names.emplace_back(e->d_name);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

// An XBin without its palette and font, for ansilove to draw in the VGA colours and glyphs.
std::string xbin_without_palette_and_font(const std::string& file) {
    std::string out = file.substr(0, 11);
    std::size_t at = 11;
    const std::uint8_t flags = static_cast<std::uint8_t>(file[10]);
    if (flags & 0x01) at += 48;
    if (flags & 0x02)
        at += static_cast<std::size_t>(static_cast<std::uint8_t>(file[9])) * ((flags & 0x10) ? 512 : 256);
    out[10] = static_cast<char>(flags & ~0x13);
    return out + file.substr(at);
}

TEST(RealArt, ScreenImagesDrawAsAnsiloveDrawsTheArt) {
    const std::vector<std::string> names = art_files();
    ASSERT_GE(names.size(), 30u);
    const std::string directory = scratch_directory();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string in = std::string(KORVEX_ART_DIR) + "/" + name;
        const ProgramRun run = run_convert("'" + in + "' " + directory + "/OUT.DEB");
        ASSERT_EQ(run.exit_code, 0) << run.error;
        const std::string deb = read_all(directory + "/OUT.DEB");
        ASSERT_EQ(deb.size(), 4007u);
        write_all(directory + "/cells.bin", deb.substr(7));
        const FileKind kind = kind_of(name);
        int columns = 0;
        if (kind == FileKind::xbin) {
            write_all(directory + "/plain.xb", xbin_without_palette_and_font(read_all(in)));
            in = directory + "/plain.xb";
        } else if (kind == FileKind::bin) {
            ArtPicture picture;
            ArtInfo info;
            Report report;
            ASSERT_TRUE(read_art(bytes_of(read_all(in)), kind, picture, info, report));
            columns = picture.width;
        }
        Rendering art, cells;
        ASSERT_TRUE(render_with_ansilove(in, columns, art));
        ASSERT_TRUE(render_with_ansilove(directory + "/cells.bin", 80, cells));
        const std::string difference = first_difference(art, cells, 25);
        const auto differs = AnsiloveDiffers.find(name);
        if (differs == AnsiloveDiffers.end())
            EXPECT_EQ(difference, "");
        else
            EXPECT_NE(difference, "") << "listed as differing (" << differs->second << ") but draws the same";
    }
}

TEST(RealArt, RealWorldScreensComeOutByteForByte) {
    const struct {
        const char* deb;
        const char* source;
        bool same_bytes;
    } screens[] = {
        {"BS-ALOVE.DEB", "burps/bs-alove.ans", true},
        {"BS-ANSIL.DEB", "burps/bs-ansilove.ans", true},
        // These two screens leave out the glyphs 03h and 16h that the pictures draw (and ansilove shows).
        {"CL-AL02.DEB", "cleaner/cl!-al02.ans", false},
        {"CL-AL05.DEB", "cleaner/cl!-al05.ans", false},
        {"N-SILOVE.DEB", "nail/n-silove.ans", true},
    };
    const std::string directory = scratch_directory();
    for (const auto& s : screens) {
        SCOPED_TRACE(s.deb);
        const std::string source = std::string("/usr/share/doc/ansilove/examples/") + s.source;
        const ProgramRun run = run_convert("'" + source + "' " + directory + "/OUT.DEB");
        ASSERT_EQ(run.exit_code, 0) << run.error;
        const std::string deb = read_all(directory + "/OUT.DEB");
        if (s.same_bytes) {
            EXPECT_TRUE(deb == read_all(std::string(KORVEX_REALWORLD_DIR) + "/" + s.deb));
        }
        write_all(directory + "/cells.bin", deb.substr(7));
        Rendering art, cells;
        ASSERT_TRUE(render_with_ansilove(source, 0, art));
        ASSERT_TRUE(render_with_ansilove(directory + "/cells.bin", 80, cells));
        EXPECT_EQ(first_difference(art, cells, 25), "");
    }
}

}  // namespace
