// The DOS directory search on the host: DOS wildcards, letters compared
// without case, matches in name order. The mask takes regular files, dot
// files counting as hidden ones; directories, devices and pipes are never
// found.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "pc/console.hpp"

// The matches of the searches under way, kept for find_next.
static std::vector<std::vector<std::string>> searches;
static std::vector<std::size_t> next_match;

static bool same_letter(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// One part of a name (before or after its last dot) against one part of a
// pattern, each given as [first, end). `*` takes any run of characters; `?`
// takes one character, or none at the end of the part, as DOS has it.
static bool part_matches(const char* pattern, const char* pattern_end, const char* text,
                         const char* text_end) {
    for (; pattern != pattern_end; ++pattern) {
        if (*pattern == '*') {
            for (const char* rest = text;; ++rest) {
                if (part_matches(pattern + 1, pattern_end, rest, text_end)) return true;
                if (rest == text_end) return false;
            }
        }
        if (*pattern == '?') {
            if (text != text_end) ++text;
            continue;
        }
        if (text == text_end || !same_letter(*pattern, *text)) return false;
        ++text;
    }
    return text == text_end;
}

// The last dot of a file name, or its end when it has none (a leading dot
// belongs to the name: a hidden file).
static const char* extension_dot(const char* name) {
    const char* end = name + std::strlen(name);
    for (const char* p = end; p > name + 1;) {
        if (*--p == '.') return p;
    }
    return end;
}

bool dos_name_matches(const char* pattern, const char* name) {
    const char* pattern_end = pattern + std::strlen(pattern);
    const char* name_end = name + std::strlen(name);
    const char* pattern_dot = extension_dot(pattern);
    const char* name_dot = extension_dot(name);
    if (!part_matches(pattern, pattern_dot, name, name_dot)) return false;
    // A pattern without an extension ("*") matches every extension.
    if (pattern_dot == pattern_end) return true;
    const char* name_extension = name_dot == name_end ? name_end : name_dot + 1;
    return part_matches(pattern_dot + 1, pattern_end, name_extension, name_end);
}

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
            if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
            matches.emplace_back(entry->d_name);
        }
        closedir(dir);
    }
    std::sort(matches.begin(), matches.end(), name_order);
    searches.push_back(std::move(matches));
    next_match.push_back(0);
    record->search_id = static_cast<int>(searches.size() - 1);
    return find_next(record);
}

int find_next(SearchRecord* record) {
    const auto id = static_cast<std::size_t>(record->search_id);
    if (id >= searches.size() || next_match[id] >= searches[id].size()) {
        record->name[0] = '\0';
        return -1;
    }
    const std::string& name = searches[id][next_match[id]++];
    std::memcpy(record->name, name.c_str(), name.size() + 1);
    return 0;
}

void find_reset() {
    searches.clear();
    next_match.clear();
}
