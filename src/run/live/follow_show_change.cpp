// A save in a show on the screen: the list of documents read again and the
// one on the screen found in it (it may have moved) and read again in place
// of the last good version, which stays, with a notice, when the new one
// cannot be read. A document that has gone leaves the show for the next.
#include <cstring>
#include <string>
#include <vector>

#include "files/files.hpp"
#include "host/host.hpp"
#include "run/live.hpp"
#include "run/live/live_state.hpp"
#include "run/run.hpp"
#include "viewer/viewer.hpp"

// The list as it was before the save, to find the reader's document in the new one.
struct ShownList {
    std::vector<std::string> paths;
    std::vector<std::string> identities;
    std::vector<std::string> deck_arts;
};

// How many slots before this one of the list hold the same document.
static int occurrence(const std::vector<std::string>& identities, std::size_t slot) {
    int count = 0;
    for (std::size_t k = 0; k < slot; ++k) count += identities[k] == identities[slot] ? 1 : 0;
    return count;
}

// The slot of the new list holding that document for that time; -1 when none does.
static int find_in_list(const std::string& identity, int times_before) {
    for (int slot = 0; slot < document_count; ++slot) {
        if (document_identity(slot) != identity) continue;
        if (times_before-- == 0) return slot;
    }
    return -1;
}

// The old list's slot in the new list, or -1.
static int new_slot_of(const ShownList& old, std::size_t slot) {
    return find_in_list(old.identities[slot], occurrence(old.identities, slot));
}

static void put_back(const ShownList& old) {
    document_count = static_cast<std::int16_t>(old.paths.size());
    for (std::size_t k = 0; k < old.paths.size(); ++k)
        std::memcpy(DocumentList[k], old.paths[k].c_str(), old.paths[k].size() + 1);
    live_state.deck_arts = old.deck_arts;
}

// The document of slot current_document read again; the last good version
// stays in memory when either file cannot be read, and the reason is given.
static bool read_shown_document_again(std::string& failure) {
    char text_name[PathLimit];
    build_path(text_name, DocumentList[current_document], ".DET");
    ScreenImage image;
    if (!load_screen_image(DocumentList[current_document], image)) {
        failure = take_diagnostic();
        return false;
    }
    // The loader replaces the text it finds; the last good one is kept aside.
    const WindowLayout kept_layout = window_layout;
    const std::int16_t kept_interval = scroll_interval, kept_count = line_count;
    char* kept_lines[LineTableSlots];
    std::memcpy(kept_lines, LineTable, sizeof kept_lines);
    line_count = 0;
    if (!load_text_document(text_name)) {
        failure = take_diagnostic();
        window_layout = kept_layout;
        scroll_interval = kept_interval;
        std::memcpy(LineTable, kept_lines, sizeof kept_lines);
        line_count = kept_count;
        return false;
    }
    for (int k = 0; k < kept_count; ++k) std::free(kept_lines[k]);
    screen_image = image;
    take_diagnostic();  // what the load noted on the way is not the run's to report
    char notes_name[PathLimit];
    build_path(notes_name, DocumentList[current_document], ".DEN");
    load_speaker_notes(notes_name);
    return true;
}

// The names a failure may begin with, as diagnostics show them: the
// document on the screen's two files, the deck and its art.
static std::vector<std::string> names_failures_begin_with() {
    std::vector<std::string> names;
    if (current_document >= 0 && current_document < document_count) {
        char text_name[PathLimit];
        build_path(text_name, DocumentList[current_document], ".DET");
        names.push_back(quoted_name(DocumentList[current_document]));
        names.push_back(quoted_name(text_name));
    }
    if (live_show.deck != nullptr) names.push_back(quoted_name(live_show.deck));
    for (const std::string& file : live_state.deck_files) names.push_back(quoted_name(file.c_str()));
    return names;
}

// The notice for a failure worded "FILE: reason": the file apart, so that
// the notice can shorten its name and keep the reason whole.
static void notice_failure(const std::string& failure) {
    std::string file;
    for (const std::string& name : names_failures_begin_with())
        if (name.size() > file.size() && failure.size() > name.size() + 2 &&
            failure.compare(0, name.size() + 2, name + ": ") == 0)
            file = name;
    set_file_notice(file, file.empty() ? failure : failure.substr(file.size() + 2));
}

// After a good read: the notice of a directory that cannot be watched, else none.
static void notice_watch_or_clear() {
    if (!live_state.watch_failure.empty())
        set_file_notice(live_state.watch_failure_directory,
                        "not followed: " + live_state.watch_failure_reason);
    else
        clear_file_notice();
}

ShowChange follow_show_change() {
    ShownList old;
    for (int slot = 0; slot < document_count; ++slot) {
        old.paths.emplace_back(DocumentList[slot]);
        old.identities.push_back(document_identity(slot));
    }
    old.deck_arts = live_state.deck_arts;
    const auto shown = static_cast<std::size_t>(current_document);

    std::string failure;
    if (!collect_show(failure)) {
        put_back(old);
        notice_failure(failure);
        return ShowChange::same_document;
    }
    if (const int slot = new_slot_of(old, shown); slot >= 0) {
        current_document = static_cast<std::int16_t>(slot);
        if (read_shown_document_again(failure))
            notice_watch_or_clear();
        else
            notice_failure(failure);
        return ShowChange::same_document;
    }
    // Gone: the next document still in the show, else the one before it.
    int next = -1;
    for (std::size_t slot = shown + 1; slot < old.paths.size() && next < 0; ++slot)
        next = new_slot_of(old, slot);
    for (std::size_t slot = shown; slot-- > 0 && next < 0;) next = new_slot_of(old, slot);
    if (next < 0) next = std::min<int>(current_document, document_count - 1);
    current_document = static_cast<std::int16_t>(next - 1);
    notice_watch_or_clear();
    return ShowChange::other_document;
}

void show_unreadable_document() {
    const std::string reason = take_diagnostic();
    for (std::size_t cell = 0; cell < screen_image.size(); cell += 2) {
        screen_image[cell] = ' ';
        screen_image[cell + 1] = 0x07;
    }
    release_line_table();
    window_layout = WindowLayout{};
    scroll_interval = 0;
    notice_failure(reason);
}
