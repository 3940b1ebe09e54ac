// What the reader sees, told to the page: the document shown (its link and
// the text kept for screen readers follow it) and the text window's page
// and the lines that came into view (read out).
#include <emscripten.h>

#include "host/host.hpp"

EM_JS(void, page_document_shown, (int number), { Module.korvexHost.documentShown(number); });
EM_JS(void, page_window_shown, (int page, int last_page, const char* new_lines),
      { Module.korvexHost.windowShown(page, last_page, UTF8ToString(new_lines)); });

void host_document_shown(int number) { page_document_shown(number); }

bool host_takes_window_text() { return true; }

void host_window_shown(int page, int last_page, const char* new_lines) {
    page_window_shown(page, last_page, new_lines);
}
