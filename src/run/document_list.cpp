// The DocumentList: the screen image files that the patterns match, in the
// order the directory search gives them, at most 60 over the whole run (the
// matches left out counted, for one line at the end); a pattern that is a
// directory's name and matches nothing stands for DIR/*.
#include <cstring>

#include "host/host.hpp"
#include "run/run.hpp"

char DocumentList[DocumentSlots][PathLimit];
std::int16_t document_count;
std::int16_t current_document;

// The matches that found the list full, since it was last begun empty.
static long matches_left_out;

// Appends text to the PathLimit buffer destination, cutting what has no room.
static void append(char* destination, const char* text) {
    const std::size_t used = std::strlen(destination);
    std::size_t length = std::strlen(text);
    if (used + length > PathLimit - 1) length = PathLimit - 1 - used;
    std::memcpy(destination + used, text, length);
    destination[used + length] = '\0';
}

void build_path(char* destination, const char* source, const char* extension) {
    char drive[PathLimit], directory[PathLimit], name[PathLimit], old_extension[PathLimit];
    split_path(source, drive, directory, name, old_extension);
    destination[0] = '\0';
    append(destination, drive);
    append(destination, directory);
    append(destination, name);
    append(destination, extension);
}

// Adds the pattern's matches to the list; false when it matches nothing.
static bool collect_matches(const char* pattern) {
    char search_path[PathLimit];
    build_path(search_path, pattern, ".DEB");
    char drive[PathLimit], directory[PathLimit], name[PathLimit], extension[PathLimit];
    split_path(search_path, drive, directory, name, extension);
    SearchRecord record;
    int found = find_first(search_path, &record, SearchMask);
    const bool matched = found == 0;
    if (document_count == 0) matches_left_out = 0;
    for (; found == 0; found = find_next(&record)) {
        if (document_count == DocumentSlots) {
            ++matches_left_out;
            continue;
        }
        char* slot = DocumentList[document_count];
        slot[0] = '\0';
        append(slot, drive);
        append(slot, directory);
        append(slot, record.name);
        ++document_count;
    }
    if (matches_left_out > 0)
        note_limit("documents", "%ld screen images match and a show holds at most %d: %ld left out",
                   DocumentSlots + matches_left_out, DocumentSlots, matches_left_out);
    return matched;
}

void directory_pattern(const char* directory, char* pattern) {
    pattern[0] = '\0';
    append(pattern, directory);
    const std::size_t length = std::strlen(pattern);
    if (length > 0 && pattern[length - 1] != '/' && pattern[length - 1] != '\\') append(pattern, "/");
    append(pattern, "*");
}

void collect_documents(const char* pattern) {
    if (collect_matches(pattern) || !is_directory(pattern)) return;
    // A directory named alone, where no screen image has its name: the
    // screen images in it, as korvex-convert DECK DIR has just made them.
    char in_directory[PathLimit];
    directory_pattern(pattern, in_directory);
    collect_matches(in_directory);
}
