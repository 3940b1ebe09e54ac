// Which files the show is made of, told to the host's watch: the deck and
// every art file it has named, or for each pattern the screen images it
// matches and their texts (and those in the directory a pattern names), or
// with --art the art files and packs each pattern matches. A directory the
// system will not watch is said: its saves would be missed.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/host.hpp"
#include "run/live.hpp"
#include "run/live/live_state.hpp"
#include "run/run.hpp"

// The first directory the system will not watch, and why in the messages' words.
static void watch_in(const char* directory, const std::string& name_pattern) {
    const int error_number = watch_files(directory, name_pattern.c_str());
    if (error_number == 0 || !live_state.watch_failure.empty()) return;
    live_state.watch_failure_directory = quoted_name(directory[0] == '\0' ? "." : directory);
    const bool limit = error_number == ENOSPC;
    live_state.watch_failure_reason =
        limit ? "the limit of inotify watches is reached" : std::strerror(error_number);
    live_state.watch_failure = "cannot watch " + live_state.watch_failure_directory +
                               " for saves: " + live_state.watch_failure_reason +
                               (limit ? " (the user's fs.inotify.max_user_watches)" : "");
}

// One file: its name in its directory.
static void watch_file(const char* path) {
    char drive[PathLimit], directory[PathLimit], name[PathLimit], extension[PathLimit];
    split_path(path, drive, directory, name, extension);
    watch_in(directory, std::string(name) + extension);
}

// The screen images a pattern matches and their texts, in its directory.
static void watch_pattern(const char* pattern) {
    char search_path[PathLimit];
    build_path(search_path, pattern, ".DEB");
    char drive[PathLimit], directory[PathLimit], name[PathLimit], extension[PathLimit];
    split_path(search_path, drive, directory, name, extension);
    watch_in(directory, std::string(name) + ".DEB");
    watch_in(directory, std::string(name) + ".DET");
}

// The art files and packs an --art pattern matches, in its directory.
static void watch_art_pattern(const char* pattern) {
    char drive[PathLimit], directory[PathLimit], name[PathLimit], extension[PathLimit];
    if (is_directory(pattern)) {
        char in_directory[PathLimit];
        directory_pattern(pattern, in_directory);
        split_path(in_directory, drive, directory, name, extension);
        watch_in(directory, "*.*");
        return;
    }
    split_path(pattern, drive, directory, name, extension);
    watch_in(directory, std::string(name) + (extension[0] != '\0' ? extension : ".*"));
}

void watch_show_files() {
    watch_forget();
    live_state.watch_failure.clear();
    if (live_show.art) {
        for (int k = 0; k < live_show.pattern_count; ++k) watch_art_pattern(live_show.patterns[k]);
        return;
    }
    if (live_show.deck != nullptr) {
        watch_file(live_show.deck);
        // An art file the deck once named that an export now writes is not
        // followed: each export written again would change it again.
        for (const std::string& file : live_state.deck_files)
            if (!is_show_output(file)) watch_file(file.c_str());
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
    return watching_all_at_start();
}

bool watching_all_at_start() {
    if (live_state.watch_failure.empty()) return true;
    std::fprintf(stderr, "korvex: %s\n", live_state.watch_failure.c_str());
    watch_stop();
    return false;
}
