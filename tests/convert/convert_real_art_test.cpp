// The program on real art, held to the rule: the .DEB's cells drawn by
// ansilove as a .BIN equal ansilove's own drawing of the art file, cut to
// its first 25 rows. The few files where ansilove parts from ANSI.SYS are
// listed with the reason. The five real-world screens come out of the
// pictures the ansilove package ships, byte for byte where they draw every glyph.
// The art is third-party and not in the tree: each test skips without it
// (convert_own_art_test.cpp holds the tree's own art for the same rules).
#include <gtest/gtest.h>

#include <dirent.h>

#include <map>

#include "../corpus_folder.hpp"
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

TEST(RealArt, ScreenImagesDrawAsAnsiloveDrawsTheArt) {
    SKIP_WITHOUT_FOLDER(KORVEX_ART_DIR);
    const std::vector<std::string> names = art_files();
    ASSERT_GE(names.size(), 30u);
    const std::string directory = scratch_directory();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string in = std::string(KORVEX_ART_DIR) + "/" + name;
        const ProgramRun run = run_convert("'" + in + "' " + directory + "/OUT.DEB");
        ASSERT_EQ(run.exit_code, 0) << run.error;
        const std::string difference = screen_differs_from_art(in, directory + "/OUT.DEB");
        const auto differs = AnsiloveDiffers.find(name);
        if (differs == AnsiloveDiffers.end())
            EXPECT_EQ(difference, "");
        else
            EXPECT_NE(difference, "") << "listed as differing (" << differs->second << ") but draws the same";
    }
}

TEST(RealArt, InfoShowsTheSauceOfAnXBin) {
    SKIP_WITHOUT_FOLDER(KORVEX_ART_DIR);
    const std::string d = scratch_directory();
    const std::string command =
        std::string(KORVEX_CONVERT) + " --info " + KORVEX_ART_DIR + "/CT-XBIN.XB >" + d + "/out 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string out = read_all(d + "/out");
    EXPECT_NE(out.find("XBIN Logo"), std::string::npos) << out;
    EXPECT_NE(out.find("Cool T"), std::string::npos);
    EXPECT_NE(out.find("ACiD Productions"), std::string::npos);
    EXPECT_NE(out.find("iCE"), std::string::npos);
}

// The pictures the ansilove package ships with its documentation.
const char* const AnsiloveExamples = "/usr/share/doc/ansilove/examples";

const struct {
    const char* deb;
    const char* source;
    bool same_bytes;
} RealWorldScreens[] = {
    {"BS-ALOVE.DEB", "burps/bs-alove.ans", true},
    {"BS-ANSIL.DEB", "burps/bs-ansilove.ans", true},
    // These two screens leave out the glyphs 03h and 16h that the pictures draw (and ansilove shows).
    {"CL-AL02.DEB", "cleaner/cl!-al02.ans", false},
    {"CL-AL05.DEB", "cleaner/cl!-al05.ans", false},
    {"N-SILOVE.DEB", "nail/n-silove.ans", true},
};

TEST(RealArt, AnsiloveExamplesDrawAsAnsiloveDrawsThem) {
    SKIP_WITHOUT_FOLDER(AnsiloveExamples);
    const std::string directory = scratch_directory();
    for (const auto& s : RealWorldScreens) {
        SCOPED_TRACE(s.source);
        const std::string source = std::string(AnsiloveExamples) + "/" + s.source;
        const ProgramRun run = run_convert("'" + source + "' " + directory + "/OUT.DEB");
        ASSERT_EQ(run.exit_code, 0) << run.error;
        EXPECT_EQ(screen_differs_from_art(source, directory + "/OUT.DEB"), "");
    }
}

TEST(RealArt, RealWorldScreensComeOutByteForByte) {
    SKIP_WITHOUT_FOLDER(AnsiloveExamples);
    SKIP_WITHOUT_FOLDER(KORVEX_REALWORLD_DIR);
    const std::string directory = scratch_directory();
    for (const auto& s : RealWorldScreens) {
        if (!s.same_bytes) continue;
        SCOPED_TRACE(s.deb);
        const std::string source = std::string(AnsiloveExamples) + "/" + s.source;
        const ProgramRun run = run_convert("'" + source + "' " + directory + "/OUT.DEB");
        ASSERT_EQ(run.exit_code, 0) << run.error;
        EXPECT_TRUE(read_all(directory + "/OUT.DEB") ==
                    read_all(std::string(KORVEX_REALWORLD_DIR) + "/" + s.deb));
    }
}

}  // namespace
