// The DOS services on the host: path splitting with both separators, the
// directory search with DOS wildcards, and the random numbers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

#include "host/host.hpp"
#include "host/posix/host_path.hpp"
#include "pc/console.hpp"
#include "test_support.hpp"

// Pins down the file services behind DOS-style names: splitting a path, turning it into a host
// path, matching wildcards, searching a directory, and drawing repeatable random numbers. The
// string functions are checked against tables or literal paths, with results written into caller
// buffers of PathLimit characters. The searches run on real files in a temporary directory after
// reset_pc and reset_host; find_first gives the first match in a SearchRecord, and find_next goes
// on from that same record. Searches under way also share a limited store, and the random numbers
// depend on the last seed.
TEST(SplitPath, GivesDriveDirectoryNameAndExtension) {
    struct Case {
        const char* path;
        const char* drive;
        const char* directory;
        const char* name;
        const char* extension;
    };
    // The directory runs through the last separator of either kind, and the extension starts at
    // the last dot after it: in "a/b\c.d/name.tar.gz" the dot of "c.d" stays in the directory and
    // only ".gz" is split off. A name whose only dot leads it has no extension, and leading spaces
    // are dropped.
    const Case cases[] = {
        {"C:\\TALMORA\\*.*", "C:", "\\TALMORA\\", "*", ".*"},
        {"  slides/show/SLIDE1.DEB", "", "slides/show/", "SLIDE1", ".DEB"},
        {"SLIDE", "", "", "SLIDE", ""},
        {"a/b\\c.d/name.tar.gz", "", "a/b\\c.d/", "name.tar", ".gz"},
        {"dir/.hidden", "", "dir/", ".hidden", ""},
        {"/abs/", "", "/abs/", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        char drive[PathLimit], directory[PathLimit], name[PathLimit], extension[PathLimit];
        split_path(c.path, drive, directory, name, extension);
        EXPECT_STREQ(drive, c.drive);
        EXPECT_STREQ(directory, c.directory);
        EXPECT_STREQ(name, c.name);
        EXPECT_STREQ(extension, c.extension);
    }
}

TEST(HostPath, TurnsBackslashesIntoSlashesAndDropsTheDrive) {
    char host[PathLimit];
    host_path("C:\\SHOW\\SLIDE1.DEB", host);
    EXPECT_STREQ(host, "/SHOW/SLIDE1.DEB");
    host_path("show\\a.deb", host);
    EXPECT_STREQ(host, "show/a.deb");
}

TEST(DosNameMatches, WildcardsAndCase) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // A "?" before the dot may also stand for nothing, so "SLIDE?.DEB" takes "slide.deb", but it
    // never covers the two characters of "slide12.deb". "*.*" takes names with no dot at all.
    const Case cases[] = {
        {"*.DEB", "slide1.deb", true},
        {"*.DEB", "SLIDE1.DET", false},
        {"*.*", "README", true},
        {"*.*", "a.b", true},
        {"SL?DE.DEB", "slide.deb", true},
        {"SLIDE?.DEB", "slide.deb", true},
        {"SLIDE?.DEB", "slide12.deb", false},
        {"S*.DEB", "show.deb", true},
        {"S*.DEB", "ashow.deb", false},
        {"*.DEB", "archive.tar.deb", true},
        {"*.DEB", ".hidden.deb", true},
        {"*.DEB", "slide", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dos_name_matches(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
    }
}

TEST(FindFirst, RegularAndHiddenFilesInNameOrderNeverDirectoriesOrPipes) {
    reset_pc();
    reset_host();
    TempDir dir;
    for (const char* name : {"b.deb", "A.DEB", ".hidden.deb", "c.DeB", "skip.det"}) dir.write(name, "x");
    mkdir((dir.path + "/d.deb").c_str(), 0700);
    mkfifo((dir.path + "/e.deb").c_str(), 0600);
    SearchRecord record;
    std::vector<std::string> found;
    // The record already holds a match when find_first returns 0, so the name is read before
    // find_next overwrites it.
    for (int result = find_first((dir.path + "/*.DEB").c_str(), &record, SearchMask); result == 0;
         result = find_next(&record)) {
        found.emplace_back(record.name);
    }
    EXPECT_EQ(found, (std::vector<std::string>{".hidden.deb", "A.DEB", "b.deb", "c.DeB"}));
    // Asking again after the end still gives -1.
    EXPECT_EQ(find_next(&record), -1);
}

TEST(FindFirst, NothingMatchesOrNoSuchDirectory) {
    reset_pc();
    reset_host();
    TempDir dir;
    SearchRecord record;
    EXPECT_EQ(find_first((dir.path + "/*.DEB").c_str(), &record, SearchMask), -1);
    EXPECT_EQ(find_first((dir.path + "/missing/*.DEB").c_str(), &record, SearchMask), -1);
}

// A watched show searches again after every save: searches left unfinished
// (the list was full) make way for later ones, and a record of one that has
// made way gives no further match, never another search's.
TEST(FindFirst, SearchesKeptAtOnceAreTheLatestSixteen) {
    reset_pc();
    reset_host();
    TempDir dir;
    for (const char* name : {"A.DEB", "B.DEB", "C.DEB"}) dir.write(name, "x");
    const std::string pattern = dir.path + "/*.DEB";
    SearchRecord oldest, newer;
    ASSERT_EQ(find_first(pattern.c_str(), &oldest, SearchMask), 0);
    // Reusing the record does not end its earlier search: these fifteen and the oldest make
    // sixteen.
    for (int k = 0; k < 15; ++k) ASSERT_EQ(find_first(pattern.c_str(), &newer, SearchMask), 0);
    ASSERT_EQ(find_next(&oldest), 0);  // sixteen under way: the oldest still goes on
    EXPECT_STREQ(oldest.name, "B.DEB");
    ASSERT_EQ(find_first(pattern.c_str(), &newer, SearchMask), 0);
    // C.DEB was still to come, so -1 means the search was dropped, not finished. Its use just
    // before did not save it: age counts from find_first.
    EXPECT_EQ(find_next(&oldest), -1);
    ASSERT_EQ(find_next(&newer), 0);
    EXPECT_STREQ(newer.name, "B.DEB");
}

// The generator of the DOS C libraries: its first draws after a seed, which
// the transitions' choice (and every seed a user gives) rely on; fifteen bits,
// a sequence that repeats for a seed and differs between seeds.
TEST(Random15, StaysInFifteenBitsAndRepeatsForASeed) {
    seed_random(1);
    EXPECT_EQ(random15(), 41);
    EXPECT_EQ(random15(), 18467);
    EXPECT_EQ(random15(), 6334);
    seed_random(1234);
    std::vector<int> first;
    std::set<int> distinct;
    for (int i = 0; i < 1000; ++i) {
        first.push_back(random15());
        ASSERT_GE(first.back(), 0);
        ASSERT_LE(first.back(), 32767);
        distinct.insert(first.back());
    }
    EXPECT_GT(distinct.size(), 900u) << "draws that spread over the fifteen bits";
    seed_random(1234);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(random15(), first[i]);
    seed_random(1235);
    EXPECT_NE(random15(), first[0]);
}
