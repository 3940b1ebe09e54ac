// Writing a deck's documents all or not at all, when moving them in fails
// half-way: every step taken back, the older files where they were.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "convert_test_support.hpp"

namespace {

std::map<std::string, std::string> contents_of(const std::string& directory) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        contents[entry.path().filename()] = read_all(entry.path());
    return contents;
}

// A move fails after others have been made: the older document is kept
// under a longer name than the new one is written under, so an OUTDIR whose
// path leaves room for the one and not for the other (PATH_MAX) makes the
// third step fail, after a stale file has been moved out and a new
// document moved in. Both are taken back.
TEST(DeckOutput, AFailedMoveTakesEveryStepBack) {
    // OUTDIR's path is 4000 characters: OUTDIR/.korvex-XXXXXX/B...DEB fits
    // in PATH_MAX, OUTDIR/.korvex-XXXXXX/old/B...DEB does not.
    std::string out_dir = scratch_directory();
    while (out_dir.size() < 4000) {
        out_dir += "/" + std::string(std::min<std::size_t>(200, 4000 - out_dir.size() - 1), 'd');
        ASSERT_EQ(mkdir(out_dir.c_str(), 0700), 0) << out_dir.size();
    }
    ASSERT_EQ(out_dir.size(), 4000u);
    const std::string long_name = std::string(72, 'B') + ".DEB";
    write_all(out_dir + "/" + long_name, "older long document");
    write_all(out_dir + "/S.DEB", "stale");
    const std::map<std::string, std::string> before = contents_of(out_dir);

    const std::vector<DeckFile> files = {{"A.DEB", "new short document"}, {long_name, "new long document"}};
    std::string path;
    Report report;
    EXPECT_FALSE(write_deck(out_dir, files, true, path, report));
    EXPECT_EQ(path, out_dir + "/" + long_name);
    EXPECT_NE(report.error.find("File name too long"), std::string::npos) << report.error;
    EXPECT_TRUE(report.warnings.empty());
    EXPECT_EQ(contents_of(out_dir), before) << "the stale file back, the new one gone, no temporary folder";
}

}  // namespace
