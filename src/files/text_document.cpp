// Stand-in until the text document reader lands: the file must exist.
#include "files/files.hpp"

WindowLayout window_layout;
std::int16_t scroll_interval;
char* LineTable[LineTableSlots];
std::int16_t line_count;

int load_text_document(const char* name) {
    std::FILE* file = open_document_file(name);
    if (file == nullptr) return 0;
    std::fclose(file);
    window_layout = WindowLayout{};
    line_count = 0;
    return 1;
}

void release_line_table() { line_count = 0; }
