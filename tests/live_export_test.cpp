// --deck with every output, and --watch with an export, as whole programs:
// a deck exported as it is gives the files its converted show gives, and a
// watched export is written again after each save until Ctrl-C.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "pc/key_codes.hpp"
#include "test_support.hpp"

// korvex-convert's program, linked here with its conversions (its header's
// screen names are the converter's own, apart from the emulated PC's).
int convert_main(int argc, char** argv);

namespace {

const std::string Korvex = KORVEX_PROGRAM;
const std::string SampleDeck = std::string(KORVEX_SOURCE_DIR) + "/samples/deck";

// A file's text after its first line (an asciicast's header holds the time it was made).
std::string after_first_line(const std::string& text) { return text.substr(text.find('\n') + 1); }

// The sample deck copied into a directory of its own, and converted there
// into show/ by korvex-convert's own run.
struct DeckCopy {
    DeckCopy() {
        std::filesystem::copy(SampleDeck + "/art", dir.path + "/art");
        std::filesystem::copy_file(SampleDeck + "/deck.txt", deck);
        std::string out = dir.path + "/show";
        std::string in = deck;
        char name[] = "korvex-convert";
        char* argv[] = {name, in.data(), out.data(), nullptr};
        EXPECT_EQ(convert_main(3, argv), 0);
    }
    TempDir dir;
    std::string deck = dir.path + "/deck.txt";
};

bool player_built() {
    const std::string folder = Korvex.substr(0, Korvex.rfind('/') + 1);
    return std::filesystem::exists(folder + "korvex-player.html");
}

}  // namespace

// Every export of the deck is the export of its converted show.
TEST(LiveExport, TheDeckTakesEveryExport) {
    DeckCopy copy;
    const struct {
        const char* option;
        bool directory;  // --png's pictures
        bool from_first_line;
    } cases[] = {
        {"--png=", true, false},
        {"--gif=", false, false},
        {"--cast=", false, true},
        {"--html=", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        if (std::string(c.option) == "--html=" && !player_built()) {
            std::puts("(--html left out: the browser player is not built here)");
            continue;
        }
        const std::string from_deck = copy.dir.path + "/from-deck", from_show = copy.dir.path + "/from-show";
        const RunResult deck_run =
            run_program(Korvex, {"--seed=4", c.option + from_deck, "--deck=" + copy.deck});
        const RunResult show_run =
            run_program(Korvex, {"--seed=4", c.option + from_show, copy.dir.path + "/show"});
        ASSERT_EQ(deck_run.exit_code, 0) << deck_run.err;
        ASSERT_EQ(show_run.exit_code, 0) << show_run.err;
        EXPECT_EQ(deck_run.err, "");
        if (c.directory) {
            ASSERT_EQ(names_in(from_deck),
                      (std::vector<std::string>{"01-01TITLE.png", "02-02PALETT.png", "03-03NIGHT.png"}));
            ASSERT_EQ(names_in(from_deck), names_in(from_show));
            for (const std::string& name : names_in(from_deck))
                EXPECT_EQ(file_text(from_deck + "/" + name), file_text(from_show + "/" + name)) << name;
        } else if (c.from_first_line) {
            EXPECT_EQ(after_first_line(file_text(from_deck)), after_first_line(file_text(from_show)));
        } else {
            EXPECT_EQ(file_text(from_deck), file_text(from_show));
        }
        std::filesystem::remove_all(from_deck);
        std::filesystem::remove_all(from_show);
    }
    // Nothing was written beside the deck.
    EXPECT_EQ(names_in(copy.dir.path), (std::vector<std::string>{"art", "deck.txt", "show"}));
}

// --record of the deck's show is the recording of the converted show.
TEST(LiveExport, TheDeckTakesARecording) {
    DeckCopy copy;
    std::string recordings[2];
    const std::vector<std::string> shows[2] = {{"--deck=" + copy.deck}, {copy.dir.path + "/show"}};
    for (int k = 0; k < 2; ++k) {
        const std::string file = copy.dir.path + "/rec" + std::to_string(k);
        script_reset();
        script_keys({F6Key, F6Key, F6Key}, 30'000);
        std::vector<std::string> arguments = {"--seed=4", "--record=" + file};
        arguments.insert(arguments.end(), shows[k].begin(), shows[k].end());
        const RunResult run = run_korvex(arguments);
        ASSERT_EQ(run.exit_code, 0) << run.err;
        recordings[k] = after_first_line(file_text(file));
    }
    EXPECT_GT(recordings[0].size(), 1000u);
    EXPECT_EQ(recordings[0], recordings[1]);
}

// korvex with these arguments in its own process, standard error into a
// file, until it is sent a signal.
// A wrapper is a command that runs the program after it (unshare ...).
struct WatchedRun {
    WatchedRun(const std::vector<std::string>& arguments, const std::string& err_file,
               const std::vector<std::string>& wrapper = {})
        : err(err_file) {
        pid = fork();
        if (pid != 0) return;
        std::freopen(err.c_str(), "w", stderr);
        std::freopen("/dev/null", "r", stdin);
        std::vector<char*> argv;
        for (const std::string& word : wrapper) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(const_cast<char*>(Korvex.c_str()));
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    // Standard error once it holds `lines` lines (waiting a minute at most, on a busy machine).
    std::string lines(std::size_t count) const {
        for (int k = 0; k < 6000; ++k) {
            const std::string text = file_text(err);
            if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= count) return text;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return file_text(err);
    }
    // Ctrl-C: the exit code, or -1 when the program did not exit by itself.
    int interrupt() const {
        kill(pid, SIGINT);
        int status = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }
    pid_t pid;
    std::string err;
};

void save_by_rename(const std::string& path, const std::string& text) {
    std::ofstream(path + ".new", std::ios::binary) << text;
    std::filesystem::rename(path + ".new", path);
}

// --watch with --png: the pictures are written again after each save (one
// line on standard error each time), a save that does not convert writes
// nothing and says why, and Ctrl-C ends it with nothing half-written.
TEST(LiveExport, AWatchedExportIsWrittenAgainAfterEachSave) {
    DeckCopy copy;
    const std::string pictures = copy.dir.path + "/pictures";
    const WatchedRun run({"--seed=4", "--watch", "--png=" + pictures, "--deck=" + copy.deck},
                         copy.dir.path + "/err");
    ASSERT_GT(run.pid, 0);
    const std::string title = pictures + "/01-01TITLE.png";
    EXPECT_EQ(run.lines(1),
              "korvex: wrote the pictures in " + pictures + "; watching the show's files (Ctrl-C ends)\n");
    const std::string first = file_text(title);

    const std::string deck = file_text(copy.deck);
    save_by_rename(copy.deck, "=== art/title.ans colour=3\n");
    EXPECT_NE(run.lines(2).find("korvex: " + copy.deck + ": line 1: \"colour=3\""), std::string::npos);
    EXPECT_EQ(file_text(title), first);  // nothing written
    std::string edited = deck;
    edited.replace(edited.find("A presentation"), 14, "A CHANGED one ");
    save_by_rename(copy.deck, edited);
    EXPECT_EQ(after_first_line(after_first_line(run.lines(3))),
              "korvex: wrote the pictures in " + pictures + "\n");
    EXPECT_NE(file_text(title), first);

    EXPECT_EQ(run.interrupt(), 130);
    EXPECT_EQ(names_in(pictures),
              (std::vector<std::string>{"01-01TITLE.png", "02-02PALETT.png", "03-03NIGHT.png"}));
}

// A watched --gif or --cast written again after a save is the export a fresh
// run makes of the saved deck: the same transitions, frames and times (the
// random choice starts again from the seed, the clock from zero). Seed 1's
// first draw is effect 0, which only a choice that starts afresh refuses.
TEST(LiveExport, AWatchedReExportIsTheFreshExportOfTheSavedDeck) {
    for (const std::string option : {"--gif=", "--cast="}) {
        SCOPED_TRACE(option);
        DeckCopy copy;
        const std::string watched = copy.dir.path + "/watched", fresh = copy.dir.path + "/fresh";
        const WatchedRun run({"--seed=1", "--watch", option + watched, "--deck=" + copy.deck},
                             copy.dir.path + "/err");
        ASSERT_GT(run.pid, 0);
        run.lines(1);
        const std::string first = file_text(watched);
        std::string edited = file_text(copy.deck);
        edited.replace(edited.find("A presentation"), 14, "A CHANGED one ");
        save_by_rename(copy.deck, edited);
        run.lines(2);
        EXPECT_EQ(run.interrupt(), 130);
        const RunResult fresh_run = run_program(Korvex, {"--seed=1", option + fresh, "--deck=" + copy.deck});
        ASSERT_EQ(fresh_run.exit_code, 0) << fresh_run.err;
        EXPECT_NE(file_text(watched), first) << "written again";
        // An asciicast's header line holds the time it was made.
        const bool cast = option == "--cast=";
        EXPECT_EQ(cast ? after_first_line(file_text(watched)) : file_text(watched),
                  cast ? after_first_line(file_text(fresh)) : file_text(fresh));
    }
}

// --art with --watch and --png: each save of a piece writes its picture again.
TEST(LiveExport, AWatchedPieceOfArtIsWrittenAgain) {
    TempDir dir;
    const std::string piece = dir.write("piece.ans", "\x1b[44mfirst\r\n");
    const std::string pictures = dir.path + "/pictures";
    const WatchedRun run({"--watch", "--png=" + pictures, "--art", piece}, dir.path + "/err");
    ASSERT_GT(run.pid, 0);
    EXPECT_EQ(run.lines(1),
              "korvex: wrote the pictures in " + pictures + "; watching the show's files (Ctrl-C ends)\n");
    const std::string first = file_text(pictures + "/01-piece.png");
    ASSERT_FALSE(first.empty());
    save_by_rename(piece, "\x1b[42msecond, and taller\r\n\r\n\r\nthan it was\r\n");
    EXPECT_EQ(after_first_line(run.lines(2)), "korvex: wrote the pictures in " + pictures + "\n");
    EXPECT_NE(file_text(pictures + "/01-piece.png"), first);
    EXPECT_EQ(run.interrupt(), 130);
}

// A save of an art file is followed whenever the deck came to name it: at
// start-up, or in the save just before (a document added with new art).
TEST(LiveExport, AWatchedDeckFollowsItsArtFromTheFirstSave) {
    const struct {
        const char* name;
        const char* art;       // the art file saved, under the deck's directory
        const char* new_line;  // a document added to the deck first, with that art; nullptr: none
    } cases[] = {
        {"art named at start-up", "art/title.ans", nullptr},
        {"art named by the save before", "extra/added.ans", "=== extra/added.ans\nadded\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeckCopy copy;
        const std::string art = copy.dir.path + "/" + c.art;
        std::filesystem::create_directories(std::filesystem::path(art).parent_path());
        if (c.new_line != nullptr) save_by_rename(art, "\x1b[44mfirst");
        const std::string pictures = copy.dir.path + "/pictures";
        const WatchedRun run({"--seed=4", "--watch", "--png=" + pictures, "--deck=" + copy.deck},
                             copy.dir.path + "/err");
        ASSERT_GT(run.pid, 0);
        EXPECT_NE(run.lines(1).find("korvex: wrote the pictures"), std::string::npos);
        std::size_t written = 1;  // lines on standard error, one for each export
        if (c.new_line != nullptr) {
            save_by_rename(copy.deck, file_text(copy.deck) + c.new_line);
            EXPECT_NE(run.lines(++written).find("korvex: wrote the pictures in " + pictures + "\n"),
                      std::string::npos);
        }
        const std::string picture =
            pictures + (c.new_line != nullptr ? "/04-04ADDED.png" : "/01-01TITLE.png");
        const std::string before = file_text(picture);
        EXPECT_FALSE(before.empty());
        save_by_rename(art, "\x1b[41mchanged");
        const std::string err = run.lines(++written);
        EXPECT_EQ(static_cast<std::size_t>(std::count(err.begin(), err.end(), '\n')), written) << err;
        EXPECT_TRUE(file_text(picture) != before) << "the picture was not written again";
        EXPECT_EQ(run.interrupt(), 130);
    }
}

// A watched export stops at a document it cannot read, as an unwatched one
// does (no picture of the notice a show on the screen would give), and goes
// on past it once a save has made it readable.
TEST(LiveExport, AWatchedExportStopsAtAnUnreadableDocumentUntilItIsSaved) {
    TempDir dir;
    const std::string show = dir.path + "/show", pictures = dir.path + "/pictures";
    std::filesystem::create_directory(show);
    const std::string samples = std::string(KORVEX_SOURCE_DIR) + "/samples/";
    for (const char* file : {"1TITLE.DEB", "1TITLE.DET", "2PALETTE.DEB"})
        std::filesystem::copy_file(samples + file, show + "/" + file);
    const WatchedRun run({"--watch", "--png=" + pictures, show}, dir.path + "/err");
    ASSERT_GT(run.pid, 0);
    const std::string stopped = run.lines(2);
    EXPECT_NE(stopped.find("korvex: " + show + "/2PALETTE.DET: No such file or directory\n"),
              std::string::npos)
        << stopped;
    EXPECT_NE(stopped.find("korvex: watching the show's files (Ctrl-C ends)\n"), std::string::npos)
        << stopped;
    EXPECT_EQ(names_in(pictures), (std::vector<std::string>{"01-1TITLE.png"}));
    std::filesystem::copy_file(samples + "2PALETTE.DET", show + "/2PALETTE.DET");
    EXPECT_NE(run.lines(3).find("korvex: wrote the pictures in " + pictures + "\n"), std::string::npos);
    EXPECT_EQ(names_in(pictures), (std::vector<std::string>{"01-1TITLE.png", "02-2PALETTE.png"}));
    EXPECT_EQ(run.interrupt(), 130);
}

namespace {

// Art whose SAUCE record claims more bytes than stand before it: a warning
// each time it is converted.
std::string art_with_lying_sauce(const std::string& picture) {
    std::string record(128, '\0');
    record.replace(0, 7, "SAUCE00");
    record[90] = '\x88';  // 5000 bytes, little-endian
    record[91] = '\x13';
    record[94] = 1;  // character art, ANSI
    record[95] = 1;
    record[96] = 80;
    return picture + "\x1a" + record;
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

}  // namespace

// A watched export tells a warning once for each version of its file: a
// save of the deck's text does not repeat the art's warning, a save of the
// art that still gives it says it again.
TEST(LiveExport, AWarningAboutAnUnchangedFileIsGivenOnce) {
    DeckCopy copy;
    const std::string art = copy.dir.path + "/art/title.ans";
    save_by_rename(art, art_with_lying_sauce("\x1b[44mfirst"));
    const std::string warning =
        "korvex: " + art + ": warning: the SAUCE record says the picture is 5000 bytes";
    const std::string pictures = copy.dir.path + "/pictures";
    const WatchedRun run({"--watch", "--png=" + pictures, "--deck=" + copy.deck}, copy.dir.path + "/err");
    ASSERT_GT(run.pid, 0);
    EXPECT_EQ(count_of(run.lines(2), warning), 1u);
    save_by_rename(copy.deck, file_text(copy.deck) + "more text\n");
    std::string err = run.lines(3);
    EXPECT_EQ(count_of(err, "korvex: wrote the pictures"), 2u) << err;
    EXPECT_EQ(count_of(err, warning), 1u) << err;
    save_by_rename(art, art_with_lying_sauce("\x1b[41mchanged, and longer"));
    err = run.lines(5);
    EXPECT_EQ(count_of(err, warning), 2u) << err;
    EXPECT_EQ(count_of(err, "korvex: wrote the pictures"), 3u) << err;
    EXPECT_EQ(run.interrupt(), 130);
}

namespace {

// The program run with the user's limit of inotify watches set to `limit`,
// in a user namespace of its own (unshare); empty when the system does not
// allow one.
std::vector<std::string> with_watch_limit(int limit) {
    if (std::system("unshare -U -r sh -c 'echo 1 >/proc/sys/user/max_inotify_watches' 2>/dev/null") != 0)
        return {};
    return {"unshare",
            "-U",
            "-r",
            "sh",
            "-c",
            "echo " + std::to_string(limit) + " >/proc/sys/user/max_inotify_watches && exec \"$0\" \"$@\""};
}
constexpr char NoUnshare[] = "unshare -U -r cannot set a watch limit here (no user namespaces)";

}  // namespace

// A watched run whose files the system will not watch (the user's limit of
// inotify watches reached) ends before the show with a message and exit
// code 2, writing nothing, instead of running without following any save.
TEST(LiveExport, AWatchTheSystemRefusesEndsTheRunBeforeTheShow) {
    if (with_watch_limit(0).empty()) GTEST_SKIP() << NoUnshare;
    DeckCopy copy;
    const std::string pictures = copy.dir.path + "/pictures";
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string folder;  // the first folder watched
    } cases[] = {
        {"a deck on the screen", {"--watch", "--deck=" + copy.deck}, copy.dir.path + "/"},
        {"a pattern on the screen", {"--watch", copy.dir.path + "/show/*"}, copy.dir.path + "/show/"},
        {"a watched export", {"--watch", "--png=" + pictures, "--deck=" + copy.deck}, copy.dir.path + "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments = {"60"};
        for (const std::string& word : with_watch_limit(0)) arguments.push_back(word);
        arguments.push_back(Korvex);
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const RunResult run = run_program("timeout", arguments);
        EXPECT_EQ(run.exit_code, 2) << run.err;
        EXPECT_NE(run.err.find("korvex: cannot watch " + c.folder +
                               " for saves: the limit of inotify watches is reached (the user's "
                               "fs.inotify.max_user_watches)\n"),
                  std::string::npos)
            << run.err;
        EXPECT_FALSE(std::filesystem::exists(pictures));
    }
}

// A directory the show comes to need later that cannot be watched is said
// once, and the export goes on being written for the files it does watch.
TEST(LiveExport, AWatchRefusedLaterIsSaid) {
    const std::vector<std::string> wrapper = with_watch_limit(2);  // the deck's folder and art/
    if (wrapper.empty()) GTEST_SKIP() << NoUnshare;
    DeckCopy copy;
    std::filesystem::create_directories(copy.dir.path + "/extra");
    save_by_rename(copy.dir.path + "/extra/added.ans", "\x1b[44madded");
    const std::string pictures = copy.dir.path + "/pictures";
    const WatchedRun run({"--watch", "--png=" + pictures, "--deck=" + copy.deck}, copy.dir.path + "/err",
                         wrapper);
    ASSERT_GT(run.pid, 0);
    EXPECT_NE(run.lines(1).find("korvex: wrote the pictures in " + pictures + "; watching"),
              std::string::npos)
        << run.lines(1);
    save_by_rename(copy.deck, file_text(copy.deck) + "=== extra/added.ans\nadded\n");
    const std::string err = run.lines(3);
    EXPECT_NE(err.find("korvex: cannot watch " + copy.dir.path +
                       "/extra/ for saves: the limit of inotify watches is reached (the user's "
                       "fs.inotify.max_user_watches); saves there are not followed\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("korvex: wrote the pictures in " + pictures + "\n"), std::string::npos) << err;
    EXPECT_TRUE(std::filesystem::exists(pictures + "/04-04ADDED.png"));
    // Said once: the next save says only what was written.
    save_by_rename(copy.deck, file_text(copy.deck) + "more\n");
    EXPECT_EQ(count_of(run.lines(4), "cannot watch"), 1u) << run.lines(4);
    EXPECT_EQ(run.interrupt(), 130);
}
