// A document's name as the exports show it: the screen image's file name
// without its directory or extension.
#include <string>

#include "record/export_sinks.hpp"

std::string document_name(const char* path) {
    std::string name = path;
    const auto slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const auto dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}
