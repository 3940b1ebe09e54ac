// A document's name as the exports show it: the screen image's file name
// without its directory or extension; and the --png picture named after it.
#include <cstdio>
#include <string>

#include "record/record.hpp"

std::string document_name(const char* path) {
    std::string name = path;
    const auto slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const auto dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

std::string png_picture_path(const std::string& directory, int number, const char* screen_image_name) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%02d-", number);
    return directory + "/" + prefix + document_name(screen_image_name) + ".png";
}
