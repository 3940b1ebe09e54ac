// The show's documents read afresh, at start-up and after every save: from
// the deck, converted in memory by korvex-convert's deck code and held under
// names inside the deck's own path (DECK/01TITLE.DEB), or from the patterns.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "convert/convert.hpp"
#include "host/host.hpp"
#include "run/live.hpp"
#include "run/live/live_state.hpp"
#include "run/run.hpp"

LiveShow live_show;
LiveState live_state;

// The deck's documents fill the DocumentList: the converter refuses a deck of more.
static_assert(DeckDocumentLimit <= DocumentSlots);

void reset_live() {
    live_show = LiveShow{};
    live_state = LiveState{};
    hold_memory_documents({});
    watch_stop();
}

// A message of the deck's conversion as korvex-convert words it: "FILE: reason".
static std::string message_text(const DeckMessage& message) {
    return quoted_name(message.file.c_str()) + ": " + message.text;
}

// A warning with its file's size and time of change: the same text about
// a file saved since is news, about an unchanged one it is not.
static std::string warning_key(const DeckMessage& warning) {
    struct stat status {};
    if (stat(warning.file.c_str(), &status) != 0) status = {};
    return warning.file + '\0' + warning.text + '\0' + std::to_string(status.st_size) + '\0' +
           std::to_string(status.st_mtim.tv_sec) + '.' + std::to_string(status.st_mtim.tv_nsec);
}

// The deck's warnings on standard error, each once: a reload of a file that
// has not changed since says nothing it has said before.
static void tell_warnings(const std::vector<DeckMessage>& warnings) {
    for (const DeckMessage& warning : warnings) {
        const std::string key = warning_key(warning);
        std::vector<std::string>& told = live_state.told_warnings;
        if (std::find(told.begin(), told.end(), key) != told.end()) continue;
        told.push_back(key);
        std::fprintf(stderr, "korvex: %s: warning: %s\n", quoted_name(warning.file.c_str()).c_str(),
                     warning.text.c_str());
    }
}

static void remember_deck_files(const std::vector<std::string>& art_paths) {
    for (const std::string& path : art_paths) {
        bool known = false;
        for (const std::string& file : live_state.deck_files) known = known || file == path;
        if (!known) live_state.deck_files.push_back(path);
    }
}

// The deck converted and its documents held in memory and listed; false,
// with the message, when it does not convert (nothing is changed then).
static bool convert_deck_documents(std::string& failure, std::vector<DeckMessage>& warnings) {
    std::vector<DeckShowDocument> converted;
    DeckReport report;
    const bool ok = convert_deck(live_show.deck, DeckSettings{}, converted, report);
    remember_deck_files(report.art_paths);
    live_state.art_paths = report.art_paths;
    warnings = report.warnings;
    if (!ok) {
        failure = message_text(report.error);
        return false;
    }
    // Inside the deck's own path no file can exist, so these names are the show's alone.
    const std::string folder = std::string(live_show.deck) + "/";
    if (folder.size() + 16 > PathLimit) {
        failure = quoted_name(live_show.deck) + ": the deck's path is too long";
        return false;
    }
    std::vector<MemoryDocument> held;
    live_state.deck_arts.clear();
    document_count = 0;
    for (const DeckShowDocument& document : converted) {
        const std::string name = folder + document.name;
        held.push_back({name + ".DEB", document.deb});
        held.push_back({name + ".DET", document.det});
        if (!document.den.empty()) held.push_back({name + ".DEN", document.den});
        std::snprintf(DocumentList[document_count++], PathLimit, "%s.DEB", name.c_str());
        live_state.deck_arts.push_back(document.art);
    }
    hold_memory_documents(std::move(held));
    return true;
}

// Tells the watch the names the show is made of once the list has been read:
// the deck names its art only as it is converted.
static bool watch_what_was_read(bool ok) {
    if (live_show.watch) watch_show_files();
    return ok;
}

bool collect_show(std::string& failure) {
    if (live_show.deck != nullptr) {
        std::vector<DeckMessage> warnings;
        const bool ok = convert_deck_documents(failure, warnings);
        // A show on the screen has the terminal; an export written again tells them.
        if (!live_show.on_screen) tell_warnings(warnings);
        return watch_what_was_read(ok);
    }
    document_count = 0;
    for (int k = 0; k < live_show.pattern_count; ++k) collect_documents(live_show.patterns[k]);
    // A directory that could not be read says why it gave nothing.
    if (document_count == 0) failure = take_diagnostic();
    if (document_count == 0 && failure.empty()) failure = "no file matches the patterns";
    return watch_what_was_read(document_count > 0);
}

bool collect_show_at_start() {
    std::string failure;
    std::vector<DeckMessage> warnings;
    const bool ok = convert_deck_documents(failure, warnings);
    tell_warnings(warnings);
    if (!ok) std::fprintf(stderr, "korvex: %s\n", failure.c_str());
    // The art's directories are known only now: one the system will not watch ends it here.
    return watch_what_was_read(ok) && (!live_show.watch || watching_all_at_start());
}

std::string document_identity(int slot) {
    if (live_show.deck != nullptr) return live_state.deck_arts[static_cast<std::size_t>(slot)];
    return DocumentList[slot];
}

std::vector<std::string> show_source_files() {
    if (live_show.art) return live_state.art_files;
    if (live_show.deck == nullptr) return {};
    std::vector<std::string> files = {live_show.deck};
    files.insert(files.end(), live_state.art_paths.begin(), live_state.art_paths.end());
    return files;
}
