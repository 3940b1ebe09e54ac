// The third-party art some tests compare with (../shared/realworld and
// ../shared/art beside the tree, the ansilove package's examples): CI has
// it, a user's clone does not, so a test that reads it skips, saying why.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

inline bool folder_exists(const char* path) {
    struct stat st {};
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Skips the test when the folder is not there. Used as a statement; the
// empty branch keeps an `else` after it from binding here.
#define SKIP_WITHOUT_FOLDER(path) \
    if (folder_exists(path)) {    \
    } else                        \
        GTEST_SKIP() << "skipped: " << (path) << " is not there (third-party art, not part of the tree)"
