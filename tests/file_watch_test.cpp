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

// A write still open: the file's descriptor kept, bytes written to it.
struct OpenWriteOf {
    explicit OpenWriteOf(const std::string& path)
        : fd(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)) {
        EXPECT_GE(fd, 0);
        EXPECT_EQ(write(fd, "half", 4), 4);
    }
    ~OpenWriteOf() { close(fd); }
    OpenWriteOf(const OpenWriteOf&) = delete;
    OpenWriteOf& operator=(const OpenWriteOf&) = delete;
    int fd;
};

// Which events are changes, and when each is given: a finished save (renamed
// into place, a write closed, the attributes set after closing) at once; a
// name gone (it may come back) and the directory gone once they have settled
// for 50 ms (a write still open: below).
TEST(FileWatch, WhatIsAChangeAndWhenItIsGiven) {
    constexpr std::int64_t AtOnce = 1000 * Ms, Settled = 1050 * Ms;
    const struct {
        const char* name;
        std::function<void(const Watching&)> act;
        std::int64_t given_ns;  // NoChange when it is no change
    } cases[] = {
        {"renamed into place",
         [](const Watching& w) {
             w.dir.write("new.tmp", "x");
             std::rename(w.file("new.tmp").c_str(), w.file("A.DET").c_str());
         },
         AtOnce},
        {"written in place and closed", [](const Watching& w) { w.dir.write("A.DEB", "y"); }, AtOnce},
        {"a new file written and closed", [](const Watching& w) { w.dir.write("B.DEB", "y"); }, AtOnce},
        {"another case of the name", [](const Watching& w) { w.dir.write("a.det", "y"); }, AtOnce},
        {"touched", [](const Watching& w) { utimensat(AT_FDCWD, w.file("A.DEB").c_str(), nullptr, 0); },
         AtOnce},
        {"written, closed, then its mode set",
         [](const Watching& w) {
             w.dir.write("A.DEB", "y");
             chmod(w.file("A.DEB").c_str(), 0600);
         },
         AtOnce},
        {"moved away, then written anew and closed (a backup by rename)",
         [](const Watching& w) {
             std::rename(w.file("A.DEB").c_str(), w.file("A.DEB~").c_str());
             w.dir.write("A.DEB", "y");
         },
         AtOnce},
        {"removed", [](const Watching& w) { std::remove(w.file("A.DEB").c_str()); }, Settled},
        {"moved away", [](const Watching& w) { std::rename(w.file("A.DEB").c_str(), w.file("old").c_str()); },
         Settled},
        {"the directory gone", [](const Watching& w) { std::filesystem::remove_all(w.dir.path); }, Settled},
        {"another name", [](const Watching& w) { w.dir.write("notes.txt", "z"); }, NoChange},
        {"an editor's swap file", [](const Watching& w) { w.dir.write(".A.DET.swp", "z"); }, NoChange},
        {"a temporary file only", [](const Watching& w) { w.dir.write("A.DET.tmp", "z"); }, NoChange},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Watching watching;
        watching.dir.write("A.DEB", "old");
        watch_read(0);
        ASSERT_TRUE(watch_take_change(100 * Ms)) << "the setting up";
        c.act(watching);
        watch_read(1000 * Ms);
        EXPECT_EQ(watch_settled_ns(), c.given_ns);
        EXPECT_FALSE(watch_take_change(c.given_ns - 1));
        EXPECT_EQ(watch_take_change(c.given_ns == NoChange ? 2000 * Ms : c.given_ns), c.given_ns != NoChange);
        EXPECT_FALSE(watch_take_change(3000 * Ms)) << "given once";
    }
}

// A write still open waits to settle, and so does any other save meanwhile;
// its close is given at once.
TEST(FileWatch, AWriteStillOpenSettlesUntilItIsClosed) {
    Watching watching;
    watching.dir.write("A.DEB", "old");
    watch_read(0);
    ASSERT_TRUE(watch_take_change(100 * Ms));
    {
        OpenWriteOf writing(watching.file("A.DET"));
        watch_read(1000 * Ms);
        EXPECT_EQ(watch_settled_ns(), 1050 * Ms) << "the first half written";
        watching.dir.write("A.DEB", "new");
        watch_read(1010 * Ms);
        EXPECT_EQ(watch_settled_ns(), 1060 * Ms) << "another file saved while one is open";
        ASSERT_EQ(write(writing.fd, " and the rest", 13), 13);
        watch_read(1020 * Ms);
        EXPECT_EQ(watch_settled_ns(), 1070 * Ms) << "the second half";
    }
    watch_read(1030 * Ms);
    EXPECT_EQ(watch_settled_ns(), 1030 * Ms) << "closed";
    EXPECT_TRUE(watch_take_change(1030 * Ms));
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

// A writer that keeps its file open and writes twice (a crashed editor, a
// slow copy): the change settles 50 ms after the last event.
TEST(FileWatch, ABurstSettlesAfterItsLastEvent) {
    Watching watching;
    OpenWriteOf writing(watching.file("A.DET"));
    watch_read(0);
    ASSERT_EQ(write(writing.fd, " and more", 9), 9);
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

// A change ready at every turn (an export whose own output is among the
// watched names) and Ctrl-C held meanwhile: the signal ends the wait.
TEST(FileWatch, AHeldSignalEndsTheWaitThoughAChangeIsReady) {
    TempDir dir;
    ASSERT_TRUE(watch_start(true));
    watch_files((dir.path + "/").c_str(), "*.DEB");
    dir.write("A.DEB", "x");
    raise(SIGINT);
    int signal_number = -1;
    EXPECT_FALSE(watch_wait(&signal_number));
    EXPECT_EQ(signal_number, SIGINT);
    watch_stop();
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
}
