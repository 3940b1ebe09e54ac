// Whole runs of the program on the scripted device: the endings, the
// prompt, the document loop's moves between documents.
#include <gtest/gtest.h>

#include "run/run.hpp"
#include "test_support.hpp"

TEST(Endings, NoFileGivesBellMessageBannerAndCodeFour) {
    script_reset();
    TempDir dir;
    const RunResult result = run_korvex({dir.path + "/NOTHING"});
    EXPECT_EQ(result.exit_code, 4);
    EXPECT_EQ(result.out, "\n\n\r\aError: No file(s) found\n");
    ASSERT_FALSE(script.console_writes.empty());
    EXPECT_EQ(script.console_writes.back().attribute, 0x30);
}
