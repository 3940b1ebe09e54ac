// korvex's outputs against the show's own files, as whole programs: an
// export, a page or a recording whose file is one the show is read from (by
// its name, a link, a hard link, another case, standard output sent into it)
// is refused before anything is written, naming both; a watched export
// refuses each export again that a save has made one of them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "host/exit_codes.hpp"
#include "test_support.hpp"

namespace {

const std::string Korvex = KORVEX_PROGRAM;

// A show of two documents in show/ and a deck of one with its art in art/.
struct GuardedShow {
    GuardedShow() {
        std::filesystem::create_directories(dir.path + "/show");
        std::filesystem::create_directories(dir.path + "/art");
        for (const char letter : {'A', 'B'}) {
            const ScreenImage image =
                make_image([&](int) { return std::pair<std::uint8_t, std::uint8_t>(letter, 0x1E); });
            const std::string name = std::string("show/") + letter;
            dir.write(name + ".DEB", deb_bytes(image));
            dir.write(name + ".DET", "3,20,5,10,31,0,0\r\ntext of " + std::string(1, letter) + "\r\n");
        }
        dir.write("art/logo.ans", "\x1b[1;33mLOGO\r\n");
        dir.write("deck.txt", "=== art/logo.ans\nThe deck's text\n");
    }
    // Every file under the directory and its bytes.
    std::vector<std::pair<std::string, std::string>> snapshot() const {
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path))
            if (entry.is_regular_file())
                files.emplace_back(entry.path().string(), file_text(entry.path().string()));
        std::sort(files.begin(), files.end());
        return files;
    }
    TempDir dir;
};

// The files whose bytes differ between two snapshots, or that one has and the other has not.
std::vector<std::string> changed_files(const std::vector<std::pair<std::string, std::string>>& before,
                                       const std::vector<std::pair<std::string, std::string>>& after) {
    std::vector<std::string> changed;
    for (const auto& [name, bytes] : before)
        if (std::find(after.begin(), after.end(), std::pair(name, bytes)) == after.end())
            changed.push_back(name);
    for (const auto& [name, bytes] : after)
        if (std::find(before.begin(), before.end(), std::pair(name, bytes)) == before.end())
            changed.push_back(name);
    return changed;
}

// The text with DIR standing for the directory.
std::string with_directory(std::string text, const std::string& directory) {
    for (std::size_t at = 0; (at = text.find("DIR", at)) != std::string::npos; at += directory.size())
        text.replace(at, 3, directory);
    return text;
}

}  // namespace

// Each output onto one of the show's files, by every way a name can reach it.
TEST(OutputGuard, AnOutputThatIsOneOfTheShowsFilesIsRefused) {
    struct Case {
        const char* name;
        void (*prepare)(const std::string& dir);  // links made before the run; may be null
        std::vector<std::string> arguments;       // with DIR for the directory
        const char* said;                         // the message, DIR for the directory
    };
    const Case cases[] = {
        {"--pdf onto the deck",
         nullptr,
         {"--deck=DIR/deck.txt", "--pdf=DIR/deck.txt"},
         "korvex: --pdf=DIR/deck.txt would write over the deck DIR/deck.txt, which the show is read from; "
         "nothing written\n"},
        {"--pdf onto a screen image",
         nullptr,
         {"--pdf=DIR/show/A.DEB", "DIR/show/*"},
         "would write over the screen image DIR/show/A.DEB,"},
        {"--html onto a text",
         nullptr,
         {"--html=DIR/show/A.DET", "DIR/show/*"},
         "korvex: --html=DIR/show/A.DET would write over the text DIR/show/A.DET,"},
        {"--cast onto another screen image",
         nullptr,
         {"--cast=DIR/show/B.DEB", "DIR/show/*"},
         "would write over the screen image DIR/show/B.DEB,"},
        {"--gif onto the deck's art",
         nullptr,
         {"--deck=DIR/deck.txt", "--gif=DIR/art/logo.ans"},
         "korvex: --gif=DIR/art/logo.ans would write over the deck's art DIR/art/logo.ans,"},
        {"--gif onto a piece of art shown with --art",
         nullptr,
         {"--art", "--gif=DIR/art/logo.ans", "DIR/art/*"},
         "korvex: --gif=DIR/art/logo.ans would write over the art DIR/art/logo.ans,"},
        {"--record onto a piece of art shown with --art",
         nullptr,
         {"--art", "--record=DIR/art/logo.ans", "DIR/art/logo.ans"},
         "korvex: --record=DIR/art/logo.ans would write over the art DIR/art/logo.ans,"},
        {"--cast onto a document's speaker's notes",
         [](const std::string& dir) { std::filesystem::copy_file(dir + "/show/A.DET", dir + "/show/A.DEN"); },
         {"--cast=DIR/show/A.DEN", "DIR/show/*"},
         "korvex: --cast=DIR/show/A.DEN would write over the speaker's notes DIR/show/A.DEN,"},
        {"--record onto a text",
         nullptr,
         {"--record=DIR/show/B.DET", "DIR/show/*"},
         "korvex: --record=DIR/show/B.DET would write over the text DIR/show/B.DET,"},
        {"through a symbolic link",
         [](const std::string& dir) { std::filesystem::create_symlink("show/A.DET", dir + "/link.pdf"); },
         {"--pdf=DIR/link.pdf", "DIR/show/*"},
         "korvex: --pdf=DIR/link.pdf would write over the text DIR/show/A.DET,"},
        {"through a hard link",
         [](const std::string& dir) {
             std::filesystem::create_hard_link(dir + "/show/B.DEB", dir + "/hard.gif");
         },
         {"--gif=DIR/hard.gif", "DIR/show/*"},
         "would write over the screen image DIR/show/B.DEB,"},
        {"the text by a name differing in case",
         [](const std::string& dir) { std::filesystem::rename(dir + "/show/A.DET", dir + "/show/a.det"); },
         {"--cast=DIR/show/a.det", "DIR/show/A"},
         "would write over the text DIR/show/A.DET,"},
        {"another spelling of the path",
         nullptr,
         {"--pdf=DIR/show/../show//A.DEB", "DIR/show/*"},
         "would write over the screen image DIR/show/A.DEB,"},
        {"one of --png's pictures a link to a screen image",
         [](const std::string& dir) {
             std::filesystem::create_directories(dir + "/pictures");
             std::filesystem::create_symlink("../show/B.DEB", dir + "/pictures/02-B.png");
         },
         {"--png=DIR/pictures", "DIR/show/*"},
         "korvex: --png=DIR/pictures would write DIR/pictures/02-B.png over the screen image "
         "DIR/show/B.DEB,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuardedShow show;
        if (c.prepare != nullptr) c.prepare(show.dir.path);
        const auto before = show.snapshot();
        std::vector<std::string> arguments;
        for (std::string argument : c.arguments) arguments.push_back(with_directory(argument, show.dir.path));
        const RunResult run = run_program(Korvex, arguments);
        EXPECT_EQ(run.exit_code, ExitUsage) << run.err;
        EXPECT_NE(run.err.find(with_directory(c.said, show.dir.path)), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("which the show is read from; nothing written\n"), std::string::npos)
            << run.err;
        EXPECT_EQ(changed_files(before, show.snapshot()),
                  std::vector<std::string>{});  // nothing written or left
    }
}

// Standard output sent into one of the show's files (`>>`) is refused as the file is.
TEST(OutputGuard, StandardOutputIntoOneOfTheShowsFilesIsRefused) {
    GuardedShow show;
    const auto before = show.snapshot();
    const std::string command = "exec \"$0\" --cast=- \"$1\"/show/A >>\"$1\"/show/A.DET";
    const RunResult run = run_program("/bin/sh", {"-c", command, Korvex, show.dir.path});
    EXPECT_EQ(run.exit_code, ExitUsage) << run.err;
    EXPECT_NE(run.err.find("korvex: --cast=- would write over the text " + show.dir.path + "/show/A.DET,"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(changed_files(before, show.snapshot()), std::vector<std::string>{});
}

// An output that is no file of the show is written as always, beside them too.
TEST(OutputGuard, AnOutputBesideTheShowsFilesIsWritten) {
    GuardedShow show;
    auto before = show.snapshot();
    const std::string cast = show.dir.path + "/show/A.cast";
    const RunResult run = run_program(Korvex, {"--cast=" + cast, show.dir.path + "/show/*"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_GT(file_text(cast).size(), 100u);
    before.emplace_back(cast, file_text(cast));
    std::sort(before.begin(), before.end());
    EXPECT_EQ(changed_files(before, show.snapshot()), std::vector<std::string>{});
}

// A watched export: a save that makes the output one of the show's files
// (the deck comes to name it as art) is not exported, with a line saying
// why, and the next good save is exported again.
TEST(OutputGuard, AWatchedExportRefusesASaveThatMakesItsOutputAnInput) {
    GuardedShow show;
    const std::string deck = show.dir.path + "/deck.txt", output = show.dir.path + "/art/show.ans";
    const std::string err = show.dir.path + "/err";
    const pid_t pid = fork();
    if (pid == 0) {
        std::freopen(err.c_str(), "w", stderr);
        std::freopen("/dev/null", "r", stdin);
        execl(Korvex.c_str(), Korvex.c_str(), "--watch", ("--cast=" + output).c_str(),
              ("--deck=" + deck).c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    const auto lines = [&](std::size_t count) {
        for (int k = 0; k < 6000; ++k) {
            const std::string text = file_text(err);
            if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= count) return text;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return file_text(err);
    };
    EXPECT_NE(lines(1).find("korvex: wrote " + output + "; watching"), std::string::npos) << lines(1);
    const std::string first = file_text(output);
    const auto save = [&](const std::string& text) {
        show.dir.write("deck.new", text);
        std::filesystem::rename(show.dir.path + "/deck.new", deck);
    };
    save("=== art/logo.ans\nThe deck's text\n=== art/show.ans\nits own output as art\n");
    const std::string refused = lines(2);
    EXPECT_NE(refused.find("korvex: --cast=" + output + " would write over the deck's art " + output +
                           ", which the show is read from; nothing written\n"),
              std::string::npos)
        << refused;
    EXPECT_EQ(file_text(output), first);
    save("=== art/logo.ans\nThe deck's text, changed\n");
    EXPECT_NE(lines(3).find("korvex: wrote " + output + "\n"), std::string::npos) << lines(3);
    // The export's own write is no save of the show's: nothing more is written.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::string after = file_text(err);
    std::size_t written = 0;
    for (std::size_t at = after.find("korvex: wrote "); at != std::string::npos;
         at = after.find("korvex: wrote ", at + 1))
        ++written;
    EXPECT_EQ(written, 2u) << after;
    kill(pid, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130);
}
