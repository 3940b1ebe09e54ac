// Packs read in memory: the art in showing order, members that are not art
// listed, hostile members (encrypted, damaged, dense, over the art limit, a
// name climbing out of the folder) left out with a notice and nothing ever
// written; a file named like a pack that is none refused with its reason.
// The packs are made by make_pack.py with Python's zipfile.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "convert_test_support.hpp"

namespace {

// A pack made by make_pack.py in a scratch directory; its path.
std::string make_pack(const std::string& dir, const std::string& arguments) {
    const std::string path = dir + "/pack.zip";
    // The mode comes first, then the path, then its own arguments.
    const std::size_t space = arguments.find(' ');
    const std::string mode = arguments.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : arguments.substr(space);
    const std::string run =
        "python3 " KORVEX_SOURCE_DIR "/tests/convert/make_pack.py " + mode + " " + path + rest;
    EXPECT_EQ(std::system(run.c_str()), 0) << run;
    return path;
}

bool read_pack_file(const std::string& path, PackContents& contents, Report& report) {
    const std::string bytes = read_all(path);
    const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    return read_pack(data, contents, report);
}

}  // namespace

TEST(Pack, ArtInShowingOrderAndHostileMembersLeftOut) {
    const std::string dir = scratch_directory();
    const std::string pack = make_pack(dir, "hostile");
    PackContents contents;
    Report report;
    ASSERT_TRUE(read_pack_file(pack, contents, report)) << report.error;
    EXPECT_EQ(contents.format.rfind("ZIP", 0), 0u) << contents.format;
    std::vector<std::string> art;
    for (const PackMember& member : contents.art) art.push_back(member.name);
    // FILE_ID.DIZ first, then by name; ../x.ans is only a name.
    EXPECT_EQ(art, (std::vector<std::string>{"FILE_ID.DIZ", "../x.ans", "a.ANS", "b.ans"}));
    EXPECT_EQ(contents.art[2].bytes, "\x1b[42mA piece\r\n");
    EXPECT_EQ(contents.skipped, std::vector<std::string>{"readme.exe"});
    ASSERT_EQ(contents.notices.size(), 4u);
    EXPECT_EQ(contents.notices[0], "secret.ans: encrypted: skipped");
    EXPECT_EQ(contents.notices[1], "bomb.ans: unpacks to more than 100 times its packed size: skipped");
    EXPECT_EQ(contents.notices[2], "huge.bin: unpacks to more than 4 MiB, the art limit: skipped");
    // libarchive's own words for the damage come between.
    EXPECT_EQ(contents.notices[3].rfind("broken.ans: cannot be unpacked: ", 0), 0u) << contents.notices[3];
    EXPECT_TRUE(contents.notices[3].ends_with(": skipped")) << contents.notices[3];
    // Nothing of it was written: not beside the pack, not above it.
    EXPECT_FALSE(file_exists(dir + "/x.ans"));
    EXPECT_FALSE(file_exists(std::filesystem::path(dir).parent_path().string() + "/x.ans"));
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++files;
    EXPECT_EQ(files, 1u);
}

TEST(Pack, StopsAtTheMemberLimit) {
    const std::string dir = scratch_directory();
    const std::string pack = make_pack(dir, "many " + std::to_string(PackMemberLimit + 5));
    PackContents contents;
    Report report;
    ASSERT_TRUE(read_pack_file(pack, contents, report)) << report.error;
    EXPECT_EQ(contents.art.size(), static_cast<std::size_t>(PackMemberLimit));
    EXPECT_EQ(contents.notices, std::vector<std::string>{"more than 10000 members: the rest are skipped"});
}

// A file named like a pack that is none, or cut short, is refused with libarchive's reason.
TEST(Pack, RefusesWhatIsNoPack) {
    const std::string dir = scratch_directory();
    const std::string whole = read_all(make_pack(dir, "hostile"));
    const struct {
        const char* name;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"text", "\x1b[31mart named .zip\r\n", "not a pack that can be read: Unrecognized archive format"},
        {"empty", "", "not a pack that can be read: it holds no member"},
        {"cut in its first header", whole.substr(0, 20), "not a pack that can be read: "},
    };
    for (const auto& c : cases) {
        PackContents contents;
        Report report;
        const std::vector<std::uint8_t> data(c.bytes.begin(), c.bytes.end());
        EXPECT_FALSE(read_pack(data, contents, report)) << c.name;
        EXPECT_EQ(report.error.rfind(c.error, 0), 0u) << c.name << ": " << report.error;
    }
}

// korvex-convert --info lists the members and the notices; a pack that is none is refused.
TEST(Program, InfoListsAPacksMembers) {
    const std::string dir = scratch_directory();
    const std::string pack = make_pack(dir, "hostile");
    const std::string command = std::string(KORVEX_CONVERT) + " --info " + pack + " >" + dir + "/out 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string out = read_all(dir + "/out");
    for (const char* line :
         {"art:      FILE_ID.DIZ\n", "art:      ../x.ans\n", "skipped:  readme.exe (not art)\n",
          "notice:   secret.ans: encrypted: skipped\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << " in " << out;
    write_all(dir + "/fake.ZIP", "not a pack");
    const ProgramRun fake = run_convert("--info " + dir + "/fake.ZIP");
    EXPECT_EQ(fake.exit_code, 1);
    EXPECT_NE(fake.error.find("fake.ZIP: not a pack that can be read: Unrecognized archive format"),
              std::string::npos)
        << fake.error;
}
