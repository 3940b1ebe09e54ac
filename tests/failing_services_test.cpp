// The host failing under the program: messages that cannot be written, and
// files that vanish between the listing and their loading.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "pc/key_codes.hpp"
#include "run/run.hpp"
#include "test_support.hpp"

TEST(FailingServices, AFullDiskForTheMessagesChangesNothingElse) {
    script_reset();
    TempDir dir;
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    dup2(full, STDOUT_FILENO);
    close(full);
    std::string pattern = dir.path + "/NONE";
    char* argv[] = {const_cast<char*>("korvex"), pattern.data(), nullptr};
    const int exit_code = korvex_main(2, argv);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    EXPECT_EQ(exit_code, 4);
    EXPECT_FALSE(console_text().empty());  // the banner still goes to the console
}

TEST(FailingServices, AFileRemovedBetweenTheListingAndItsLoading) {
    TempDir dir;
    const ScreenImage picture =
        make_image([](int) { return std::pair<std::uint8_t, std::uint8_t>('P', 0x1F); });
    for (const char* name : {"A", "B"}) {
        dir.write(std::string(name) + ".DEB", deb_bytes(picture));
        dir.write(std::string(name) + ".DET", "1,10,1,1,7,0,0\r\ntext\r\n");
    }
    script_reset();
    const std::string gone = dir.path + "/B.DEB";
    script_key_after(F6Key, [gone] { std::remove(gone.c_str()); });  // F6 after B has gone
    const RunResult result = run_korvex({dir.path + "/*"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.err, "korvex: " + gone + ": No such file or directory\n");
}
