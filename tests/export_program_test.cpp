// korvex-export and korvex's hand-over to it, as whole programs in their own
// processes: the offscreen device's clock, hold and blink phase as --cast
// records them, --png's names, the failures and the usage errors.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vterm.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dos/dos.hpp"
#include "pc/screen.hpp"
#include "test_support.hpp"
#include "transitions/transitions.hpp"
#include "vga/cp437.hpp"
#include "vga/vga_palette.hpp"

namespace {

const std::string Export = KORVEX_EXPORT_PROGRAM;
const std::string Korvex = KORVEX_PROGRAM;
const std::string SampleDir = std::string(KORVEX_SOURCE_DIR) + "/samples";

// The effects that a show's first transitions take with this seed: the
// program's own draw, never the effect before.
std::vector<int> effects_for_seed(std::uint16_t seed, int count) {
    seed_random(seed);
    previous_effect = 0;
    std::vector<int> effects;
    while (static_cast<int>(effects.size()) < count) effects.push_back(choose_effect());
    previous_effect = 0;
    return effects;
}

double waiting_seconds(int effect) { return Effects[effect].waits * Effects[effect].wait_ms / 1000.0; }

// The times of an asciicast's output events.
std::vector<double> cast_times(const std::string& path) {
    std::istringstream lines(file_text(path));
    std::string line;
    std::getline(lines, line);  // the header
    std::vector<double> times;
    while (std::getline(lines, line)) {
        EXPECT_EQ(line.rfind("[", 0), 0U) << line;
        times.push_back(std::strtod(line.c_str() + 1, nullptr));
    }
    return times;
}

bool has_time(const std::vector<double>& times, double t) {
    for (double time : times)
        if (std::fabs(time - t) < 1e-6) return true;
    return false;
}

// Two documents, the hold half a second: each transition lasts what its
// waits add up to, the window comes at its end, the screen stands for the
// hold, and the next transition starts then; nothing happens meanwhile.
TEST(ExportProgram, CastFollowsTheVirtualClock) {
    TempDir dir;
    const std::string cast = dir.path + "/show.cast";
    const RunResult run = run_program(
        Korvex, {"--cast=" + cast, "--seed=7", "--hold=0.5", SampleDir + "/1TITLE", SampleDir + "/2PALETTE"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "") << "no banner: an export has no console";
    const std::vector<int> effects = effects_for_seed(7, 2);
    const double first_end = waiting_seconds(effects[0]);
    const double second_start = first_end + 0.5;
    const double second_end = second_start + waiting_seconds(effects[1]);
    const std::vector<double> times = cast_times(cast);
    ASSERT_FALSE(times.empty());
    EXPECT_DOUBLE_EQ(times.front(), 0);
    EXPECT_TRUE(has_time(times, first_end)) << "the first window at " << first_end;
    EXPECT_TRUE(has_time(times, second_start)) << "the second transition at " << second_start;
    ASSERT_GE(times.size(), 2U);
    EXPECT_NEAR(times[times.size() - 2], second_end, 1e-6) << "the second window last";
    // The last screen stands for the hold too, as in the GIF: an event with
    // no output ends the recording then, so a player does not stop on it.
    EXPECT_NEAR(times.back(), second_end + 0.5, 0.011) << "the last hold";
    EXPECT_NE(file_text(cast).find(", \"o\", \"\"]\n"), std::string::npos) << "the end event is empty";
    for (double time : times) EXPECT_FALSE(time > first_end + 1e-6 && time < second_start - 1e-6) << time;
    // What asciinema reads: every line JSON, the header version 2.
    const std::string check =
        "python3 -c 'import json,sys; l=[json.loads(x) for x in open(sys.argv[1])]; "
        "sys.exit(l[0][\"version\"] != 2)' '" +
        cast + "'";
    EXPECT_EQ(std::system(check.c_str()), 0) << "every line JSON";
}

// korvex --cast of a document whose cells blink: the recording, replayed
// through a terminal emulator, shows the picture in the blink's visible half
// (what a picture of the show shows), its blinking cells' glyphs included.
TEST(ExportProgram, CastShowsBlinkingCellsInTheirVisibleHalf) {
    TempDir dir;
    const ScreenImage image = make_image([](int n) {
        return std::pair<std::uint8_t, std::uint8_t>(n % 5 == 0 ? 0xDB : 'A' + n % 26,
                                                     static_cast<std::uint8_t>(0x80 | (n * 7 % 0x80)));
    });
    dir.write("STARS.DEB", deb_bytes(image));
    dir.write("STARS.DET", "2,20,12,30,31,0,0\r\nBlinking cells.\r\n");
    const std::string cast = dir.path + "/show.cast";
    const RunResult run = run_program(
        Korvex, {"--cast=" + cast, "--colors=truecolor", "--hold=0.5", "--seed=5", dir.path + "/STARS"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::string output = asciicast_output(cast);
    ASSERT_FALSE(output.empty());

    VTerm* terminal = vterm_new(ScreenRows, ScreenColumns);
    vterm_set_utf8(terminal, 1);
    VTermScreen* screen = vterm_obtain_screen(terminal);
    vterm_screen_reset(screen, 1);
    vterm_input_write(terminal, output.data(), output.size());
    int differing = 0;
    std::string first;
    for (int row = 1; row <= ScreenRows; ++row) {
        if (row >= 12 && row <= 14) continue;  // the text window and its page indicator
        for (int column = 1; column <= ScreenColumns; ++column) {
            const int cell = (row - 1) * ScreenColumns + column - 1;
            const std::uint8_t attribute = image[static_cast<std::size_t>(cell * 2 + 1)];
            const Rgb& background = VgaPalette[(attribute >> 4) & 0x07];
            VTermScreenCell shown;
            vterm_screen_get_cell(screen, VTermPos{row - 1, column - 1}, &shown);
            const bool same = shown.chars[0] == Cp437Glyphs[image[static_cast<std::size_t>(cell * 2)]] &&
                              VTERM_COLOR_IS_RGB(&shown.bg) && shown.bg.rgb.red == background.red &&
                              shown.bg.rgb.green == background.green && shown.bg.rgb.blue == background.blue;
            if (!same && differing++ == 0) first = std::to_string(column) + "," + std::to_string(row);
        }
    }
    vterm_free(terminal);
    EXPECT_EQ(differing, 0) << "cells unlike the picture, the first at " << first;
}

TEST(ExportProgram, PngNamesFollowTheShowsOrder) {
    TempDir dir;
    const std::string out = dir.path + "/new/pictures";  // made, parents too
    const RunResult run = run_program(Korvex, {"--png=" + out, SampleDir + "/3*", SampleDir + "/1*"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(names_in(out), (std::vector<std::string>{"01-3NIGHT.png", "02-1TITLE.png"}));
}

// An unreadable document stops the export where it stops the show, with the
// show's diagnostic; what was written before it stays, and the exit code
// (3) tells a script that the export is not the whole show.
TEST(ExportProgram, UnreadableDocumentStopsTheExport) {
    TempDir dir;
    const std::string show = dir.path + "/show";
    std::filesystem::create_directory(show);
    for (const char* name : {"1TITLE", "2PALETTE"}) {
        std::filesystem::copy_file(SampleDir + "/" + name + ".DEB", show + "/" + name + ".DEB");
    }
    std::filesystem::copy_file(SampleDir + "/1TITLE.DET", show + "/1TITLE.DET");
    const struct {
        std::string option;
        std::string written;  // what stays: the first document's export
    } cases[] = {
        {"--png=" + dir.path + "/out", dir.path + "/out/01-1TITLE.png"},
        {"--gif=" + dir.path + "/show.gif", dir.path + "/show.gif"},
        {"--cast=" + dir.path + "/show.cast", dir.path + "/show.cast"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        const RunResult run = run_program(Korvex, {c.option, show + "/*"});
        EXPECT_EQ(run.exit_code, 3);
        EXPECT_NE(run.err.find("korvex: " + show + "/2PALETTE.DET: "), std::string::npos) << run.err;
        EXPECT_GT(std::filesystem::file_size(c.written), 0u);
    }
    EXPECT_EQ(names_in(dir.path + "/out"), (std::vector<std::string>{"01-1TITLE.png"}));
}

struct FailureCase {
    const char* what;
    std::string option;  // with @ for the test's directory
    std::string path;    // the path the message names
    std::string reason;
};

// Files that cannot be written: a message naming the path and the reason,
// exit code 2, and nothing left behind in the directory.
TEST(ExportProgram, FailuresNameThePathAndLeaveNothing) {
    TempDir dir;
    dir.write("a_file", "x");
    const std::vector<FailureCase> cases = {
        {"--png under a file", "--png=@/a_file/out", "@/a_file/out", "Not a directory"},
        {"--png where a file is", "--png=@/a_file", "@/a_file", "Not a directory"},
        {"--png into /proc", "--png=/proc", "/proc/01-1TITLE.png", ""},
        {"--gif in a missing directory", "--gif=@/missing/show.gif", "@/missing/show.gif",
         "No such file or directory"},
        {"--gif onto a directory", "--gif=@", "@", "Is a directory"},
        {"--cast in a missing directory", "--cast=@/missing/show.cast", "@/missing/show.cast",
         "No such file or directory"},
        {"--pdf in a missing directory", "--pdf=@/missing/show.pdf", "@/missing/show.pdf",
         "No such file or directory"},
        {"--pdf onto a directory", "--pdf=@", "@", "Is a directory"},
        {"--pdf under a file", "--pdf=@/a_file/show.pdf", "@/a_file/show.pdf", "Not a directory"},
        {"--pdf into /proc", "--pdf=/proc/show.pdf", "/proc/show.pdf", ""},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto at_dir = [&](std::string text) {
            if (const auto at = text.find('@'); at != std::string::npos) text.replace(at, 1, dir.path);
            return text;
        };
        const RunResult run = run_program(Korvex, {at_dir(c.option), SampleDir + "/1TITLE"});
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_NE(run.err.find("korvex: cannot write " + at_dir(c.path) + ": " + c.reason), std::string::npos)
            << run.err;
        EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{"a_file"}));
    }
}

TEST(ExportProgram, ExistingFilesAreReplaced) {
    TempDir dir;
    const std::string gif = dir.write("show.gif", "old");
    const RunResult run = run_program(Korvex, {"--gif=" + gif, "--hold=0", SampleDir + "/1TITLE"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(file_text(gif).substr(0, 6), "GIF89a");
    EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{"show.gif"}));
}

// korvex hands the export options to korvex-export however they are
// written: the value as the next word, the name cut short.
TEST(ExportProgram, RoutedOptionsTakeTheirValueEitherWay) {
    TempDir dir;
    const std::string p = SampleDir + "/1TITLE";
    const struct {
        std::vector<std::string> arguments;
        std::string written;  // what the export leaves in the directory
    } cases[] = {
        {{"--gif", dir.path + "/a.gif", "--hold", "0", p}, "a.gif"},
        {{"--cast", dir.path + "/b.cast", p}, "b.cast"},
        {{p, "--png", dir.path + "/c"}, "c"},
        {{"--gi=" + dir.path + "/d.gif", "--ho=0", p}, "d.gif"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        const RunResult run = run_program(Korvex, c.arguments);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_TRUE(std::filesystem::exists(dir.path + "/" + c.written));
    }
}

// "-" is standard output, for the export alone: the program's own texts
// (here the no-file ending's) go to standard error then.
TEST(ExportProgram, DashIsStandardOutput) {
    TempDir dir;
    const RunResult run = run_program(Korvex, {"--gif=-", "--hold=0", SampleDir + "/1TITLE"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, 6), "GIF89a");
    EXPECT_EQ(run.err, "");
    const RunResult none = run_program(Korvex, {"--cast=-", dir.path + "/*"});
    EXPECT_EQ(none.exit_code, 4);
    EXPECT_EQ(none.out, "");
    EXPECT_NE(none.err.find("Error: No file(s) found"), std::string::npos) << none.err;
}

struct UsageCase {
    std::vector<std::string> arguments;
    std::string message;
};

TEST(ExportProgram, UsageErrors) {
    TempDir dir;
    const std::string p = SampleDir + "/1TITLE";
    const std::string a = dir.path + "/a", b = dir.path + "/b";
    const std::vector<UsageCase> cases = {
        {{"--png=" + a, "--gif=" + b, p}, "cannot be given together"},
        {{"--gif=" + a, "--cast=" + b, p}, "cannot be given together"},
        {{"--png=" + a, "--record=" + b, p}, "cannot be given together"},
        {{"--record=" + b, "--cast=" + a, p}, "cannot be given together"},
        {{"--hold=2", p}, "--hold goes with --gif or --cast"},
        {{"--png=" + a, "--hold=2", p}, "--hold goes with --gif or --cast"},
        {{"--pdf=" + a, "--cast=" + b, p}, "cannot be given together"},
        {{"--pdf=" + a, "--html=" + b, p}, "cannot be given together"},
        {{"--cast=" + a, "--font-width=9", p},
         "--font-width goes with --png, --gif, --pdf, --html or the show's --pixels"},
        {{"--png=" + a, "--paper=letter", p}, "--paper goes with --pdf"},
        {{"--pdf=" + a, "--paper=a5", p}, "the paper must be a4 or letter"},
        {{"--pdf=" + a, "--hold=1", p}, "--hold goes with --gif or --cast"},
        {{"--pdf=", p}, "--pdf needs a file name"},
        {{"--gif=" + a, "--hold=-1", p}, "the hold must be"},
        {{"--png=" + a, "--font-width=7", p}, "the font width must be 8 or 9"},
        {{"--gif=" + a}, "an export needs at least one PATTERN"},
        {{"--png=", p}, "--png needs a directory name"},
        {{"--png=-", p}, "--png writes a folder of pictures, which standard output (-) cannot take"},
        {{"--gif", a, "--hold"}, "--hold needs a number of seconds"},
    };
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " ... " + c.message);
        const RunResult run = run_program(Korvex, c.arguments);
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_TRUE(names_in(dir.path).empty()) << "nothing written";
    }
    const RunResult bare = run_program(Export, {p});
    EXPECT_EQ(bare.exit_code, 2) << "korvex-export does nothing but export";
}

// A korvex without its helper says what is missing and how to get it.
TEST(ExportProgram, MissingHelperIsExplained) {
    TempDir dir;
    const std::string lone = dir.path + "/korvex";
    std::filesystem::copy_file(Korvex, lone);
    std::filesystem::permissions(lone, std::filesystem::perms::owner_all);
    const RunResult run = run_program(lone, {"--gif=" + dir.path + "/show.gif", SampleDir + "/1TITLE"});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find("--gif needs the helper program korvex-export"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("install the korvex package"), std::string::npos) << run.err;
    const RunResult separate = run_program(lone, {"--png", dir.path, SampleDir + "/1TITLE"});
    EXPECT_NE(separate.err.find("--png needs the helper program korvex-export"), std::string::npos)
        << separate.err;
    const RunResult after_dashes = run_program(lone, {"--", "--png=x"});
    EXPECT_EQ(after_dashes.exit_code, 4) << "after -- it is a pattern, for the show itself";
}

}  // namespace
