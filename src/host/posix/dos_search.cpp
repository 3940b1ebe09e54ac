// The DOS directory search on the host: names matched as DOS matches
// them (dos/dos_name_matches.cpp), in name order. The mask takes regular files, dot
// files counting as hidden ones; directories, devices and pipes are never
// found. A directory that cannot be read is noted as a diagnostic.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "host/host.hpp"
#include "host/posix/host_path.hpp"
#include "host/posix/posix_host.hpp"

// The matches of the searches under way, kept for find_next. A show that
// watches its files searches again after every save, so only the latest
// searches are kept: a new one takes the place of the oldest.
constexpr int SearchesKept = 16;
struct Search {
    int id;  // the search in this place; -1: none
    std::vector<std::string> matches;
    std::size_t next_match;
};
static Search searches[SearchesKept] = {};
static int search_count;  // searches begun: the next one's id

static bool name_order(const std::string& a, const std::string& b) {
    const auto folded = [](const std::string& s) {
        std::string f = s;
        for (char& c : f) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return f;
    };
    const std::string fa = folded(a), fb = folded(b);
    return fa != fb ? fa < fb : a < b;
}

int find_first(const char* pattern, SearchRecord* record, int attribute_mask) {
    (void)attribute_mask;  // Only the program's own mask, 23h, is ever passed.
    char host[PathLimit];
    host_path(pattern, host);
    std::string directory = host, name_pattern = host;
    const char* slash = std::strrchr(host, '/');
    if (slash != nullptr) {
        directory.assign(host, static_cast<std::size_t>(slash - host + 1));
        name_pattern = slash + 1;
    } else {
        directory = "./";
    }
    std::vector<std::string> matches;
    if (DIR* dir = opendir(directory.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            if (!dos_name_matches(name_pattern.c_str(), entry->d_name)) continue;
            if (std::strlen(entry->d_name) >= sizeof record->name) continue;
            struct stat status;
            const std::string path = directory + entry->d_name;
            // A name there that cannot be looked into (a link in a loop, a
            // directory on the way without search rights) is found, so that
            // opening it says why; a link to nothing is not.
            if (stat(path.c_str(), &status) != 0 ? errno == ENOENT : !S_ISREG(status.st_mode)) continue;
            matches.emplace_back(entry->d_name);
        }
        closedir(dir);
    } else {
        // "No file(s) found" stays the show's own message; the reason is noted beside it.
        std::string shown = directory;
        if (shown.size() > 1) shown.pop_back();
        note_diagnostic("%s: %s", quoted_name(shown.c_str()).c_str(), std::strerror(errno));
    }
    std::sort(matches.begin(), matches.end(), name_order);
    const int id = search_count++;
    searches[id % SearchesKept] = Search{id, std::move(matches), 0};
    record->search_id = id;
    return find_next(record);
}

int find_next(SearchRecord* record) {
    const int id = record->search_id;
    Search* search = id >= 0 ? &searches[id % SearchesKept] : nullptr;
    if (search == nullptr || search->id != id || search->next_match >= search->matches.size()) {
        record->name[0] = '\0';
        return -1;
    }
    const std::string& name = search->matches[search->next_match++];
    std::memcpy(record->name, name.c_str(), name.size() + 1);
    return 0;
}

void find_reset() {
    for (Search& search : searches) search = Search{-1, {}, 0};
    search_count = 0;
}

bool is_directory(const char* path) {
    char host[PathLimit];
    host_path(path, host);
    struct stat status;
    return stat(host, &status) == 0 && S_ISDIR(status.st_mode);
}
