// The host's watch of the show's files on real directories: which saves are
// changes (an editor's rename, a write in place, a removal, the directory
// gone) and which are not (other names), the settling of a burst of events,
// and the wait of an export ended by a signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include "host/host.hpp"
#include "test_support.hpp"

namespace {

constexpr std::int64_t Ms = 1'000'000;
constexpr std::int64_t NoChange = std::numeric_limits<std::int64_t>::max();

// Watching a fresh directory for *.DEB and *.DET, then stopping.
struct Watching {
    Watching() {
        EXPECT_TRUE(watch_start(false));
        watch_files((dir.path + "/").c_str(), "*.DEB");
        watch_files((dir.path + "/").c_str(), "*.DET");
    }
    ~Watching() { watch_stop(); }
    Watching(const Watching&) = delete;
    Watching& operator=(const Watching&) = delete;
    std::string file(const std::string& name) const { return dir.path + "/" + name; }
    TempDir dir;
};

}  // namespace

TEST(FileWatch, WhatIsAChange) {
    const struct {
        const char* name;
        std::function<void(const Watching&)> act;
        bool change;
    } cases[] = {
        {"renamed into place",
         [](const Watching& w) {
             w.dir.write("new.tmp", "x");
             std::rename(w.file("new.tmp").c_str(), w.file("A.DET").c_str());
         },
         true},
        {"written in place", [](const Watching& w) { w.dir.write("A.DEB", "y"); }, true},
        {"another case of the name", [](const Watching& w) { w.dir.write("a.det", "y"); }, true},
        {"removed", [](const Watching& w) { std::remove(w.file("A.DEB").c_str()); }, true},
        {"touched", [](const Watching& w) { utimensat(AT_FDCWD, w.file("A.DEB").c_str(), nullptr, 0); },
         true},
        {"the directory gone", [](const Watching& w) { std::filesystem::remove_all(w.dir.path); }, true},
        {"another name", [](const Watching& w) { w.dir.write("notes.txt", "z"); }, false},
        {"an editor's swap file", [](const Watching& w) { w.dir.write(".A.DET.swp", "z"); }, false},
        {"a temporary file only", [](const Watching& w) { w.dir.write("A.DET.tmp", "z"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Watching watching;
        watching.dir.write("A.DEB", "old");
        watch_read(0);
        ASSERT_TRUE(watch_take_change(100 * Ms)) << "the setting up";
        c.act(watching);
        watch_read(1000 * Ms);
        EXPECT_EQ(watch_settled_ns(), c.change ? 1050 * Ms : NoChange);
        EXPECT_FALSE(watch_take_change(1049 * Ms));
        EXPECT_EQ(watch_take_change(1050 * Ms), c.change);
        EXPECT_FALSE(watch_take_change(2000 * Ms)) << "given once";
    }
}

// A show's directory removed and made again (rm -rf show, then korvex-convert
// deck.txt show): its making is a change, and once watched again its files are.
TEST(FileWatch, ADirectoryGoneIsWatchedForAgain) {
    TempDir dir;
    const std::string show = dir.path + "/show";
    ASSERT_TRUE(std::filesystem::create_directories(show + "/"));
    ASSERT_TRUE(watch_start(false));
    const auto watch_show = [&] {
        watch_forget();
        watch_files((show + "/").c_str(), "*.DEB");
    };
    watch_show();
    std::filesystem::remove_all(show);
    watch_read(0);
    ASSERT_TRUE(watch_take_change(100 * Ms)) << "the directory gone";
    watch_show();
    std::filesystem::create_directories(std::filesystem::path(show) / "deeper");
    watch_read(1000 * Ms);
    EXPECT_TRUE(watch_take_change(1050 * Ms)) << "the directory made again";
    watch_show();
    dir.write("show/A.DEB", "x");
    watch_read(2000 * Ms);
    EXPECT_TRUE(watch_take_change(2050 * Ms)) << "a file in it";
    watch_stop();
}

// An editor that writes twice: the change settles after the last event.
TEST(FileWatch, ABurstSettlesAfterItsLastEvent) {
    Watching watching;
    watching.dir.write("A.DET", "first half");
    watch_read(0);
    watching.dir.write("A.DET", "all of it");
    watch_read(30 * Ms);
    EXPECT_FALSE(watch_take_change(60 * Ms));
    EXPECT_TRUE(watch_take_change(80 * Ms));
}

TEST(FileWatch, NothingWatchedNothingToPoll) {
    watch_stop();  // a watched run before it in this process may have left its watch
    EXPECT_EQ(watch_fd(), -1);
    EXPECT_EQ(watch_settled_ns(), NoChange);
    Watching watching;
    EXPECT_GE(watch_fd(), 0);
}

// An export written again waits for a change; a signal that ends the
// program, held while anything is written, ends only the wait.
TEST(FileWatch, AnExportsWaitEndsWithAChangeOrASignal) {
    TempDir dir;
    ASSERT_TRUE(watch_start(true));
    watch_files((dir.path + "/").c_str(), "*.DEB");
    dir.write("A.DEB", "x");
    int signal_number = -1;
    EXPECT_TRUE(watch_wait(&signal_number));
    // Held: raised now, it waits for the wait.
    raise(SIGTERM);
    EXPECT_FALSE(watch_wait(&signal_number));
    EXPECT_EQ(signal_number, SIGTERM);
    watch_stop();
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
}
