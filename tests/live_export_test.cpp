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

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {(std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()};
}

// A file's text after its first line (an asciicast's header holds the time it was made).
std::string after_first_line(const std::string& text) { return text.substr(text.find('\n') + 1); }

std::vector<std::string> names_in(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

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

// --watch with --png: the pictures are written again after each save (one
// line on standard error each time), a save that does not convert writes
// nothing and says why, and Ctrl-C ends it with nothing half-written.
TEST(LiveExport, AWatchedExportIsWrittenAgainAfterEachSave) {
    DeckCopy copy;
    const std::string pictures = copy.dir.path + "/pictures", err = copy.dir.path + "/err";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::freopen(err.c_str(), "w", stderr);
        std::freopen("/dev/null", "r", stdin);
        execl(Korvex.c_str(), Korvex.c_str(), "--seed=4", "--watch", ("--png=" + pictures).c_str(),
              ("--deck=" + copy.deck).c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Waits (a minute at most, on a busy machine) for standard error to hold `lines` lines.
    const auto wait_for_lines = [&](std::size_t lines) {
        for (int k = 0; k < 6000; ++k) {
            const std::string text = file_text(err);
            if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) return text;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return file_text(err);
    };
    const std::string title = pictures + "/01-01TITLE.png";
    EXPECT_EQ(wait_for_lines(1),
              "korvex: wrote the pictures in " + pictures + "; watching the show's files (Ctrl-C ends)\n");
    const std::string first = file_text(title);

    const std::string deck = file_text(copy.deck);
    const auto save = [&](const std::string& text) {
        std::ofstream(copy.deck + ".new", std::ios::binary) << text;
        std::filesystem::rename(copy.deck + ".new", copy.deck);
    };
    save("=== art/title.ans colour=3\n");
    EXPECT_NE(wait_for_lines(2).find("korvex: " + copy.deck + ": line 1: \"colour=3\""), std::string::npos);
    EXPECT_EQ(file_text(title), first);  // nothing written
    std::string edited = deck;
    edited.replace(edited.find("A presentation"), 14, "A CHANGED one ");
    save(edited);
    EXPECT_EQ(after_first_line(after_first_line(wait_for_lines(3))),
              "korvex: wrote the pictures in " + pictures + "\n");
    EXPECT_NE(file_text(title), first);

    kill(pid, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_EQ(names_in(pictures),
              (std::vector<std::string>{"01-01TITLE.png", "02-02PALETT.png", "03-03NIGHT.png"}));
}
