// Which files the show is made of, told to the host's watch: the deck and
// every art file it has named, or for each pattern the screen images it
// matches and their texts (and those in the directory a pattern names), or
// with --art the art files and packs each pattern matches.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/host.hpp"
#include "run/live.hpp"
#include "run/live/live_state.hpp"
#include "run/run.hpp"

// One file: its name in its directory.
static void watch_file(const char* path) {
    char drive[PathLimit], directory[PathLimit], name[PathLimit], extension[PathLimit];
    split_path(path, drive, directory, name, extension);
    watch_files(directory, (std::string(name) + extension).c_str());
}

// The screen images a pattern matches and their texts, in its directory.
static void watch_pattern(const char* pattern) {
    char search_path[PathLimit];
    build_path(search_path, pattern, ".DEB");
    char drive[PathLimit], directory[PathLimit], name[PathLimit], extension[PathLimit];
    split_path(search_path, drive, directory, name, extension);
    watch_files(directory, (std::string(name) + ".DEB").c_str());
    watch_files(directory, (std::string(name) + ".DET").c_str());
}

// The art files and packs an --art pattern matches, in its directory.
static void watch_art_pattern(const char* pattern) {
    char drive[PathLimit], directory[PathLimit], name[PathLimit], extension[PathLimit];
    if (is_directory(pattern)) {
        char in_directory[PathLimit];
        directory_pattern(pattern, in_directory);
        split_path(in_directory, drive, directory, name, extension);
        watch_files(directory, "*.*");
        return;
    }
    split_path(pattern, drive, directory, name, extension);
    watch_files(directory, (std::string(name) + (extension[0] != '\0' ? extension : ".*")).c_str());
}

void watch_show_files() {
    watch_forget();
    if (live_show.art) {
        for (int k = 0; k < live_show.pattern_count; ++k) watch_art_pattern(live_show.patterns[k]);
        return;
    }
    if (live_show.deck != nullptr) {
        watch_file(live_show.deck);
        for (const std::string& file : live_state.deck_files) watch_file(file.c_str());
        return;
    }
    for (int k = 0; k < live_show.pattern_count; ++k) {
        const char* pattern = live_show.patterns[k];
        watch_pattern(pattern);
        if (is_directory(pattern)) {
            char in_directory[PathLimit];
            directory_pattern(pattern, in_directory);
            watch_pattern(in_directory);
        }
    }
}

bool start_watching(bool on_screen) {
    if (!watch_start(!on_screen)) {
        std::fprintf(stderr, "korvex: cannot watch the show's files: %s\n", std::strerror(errno));
        return false;
    }
    live_show.on_screen = on_screen;
    watch_show_files();
    return true;
}
