// The imports of page_host.hpp, each forwarded to the page's glue object
// (Module.korvexHost).
#include "host/browser/page_host.hpp"

#include <emscripten.h>

EM_JS(int, page_first_document, (), { return Module.korvexHost.firstDocument(); });
EM_JS(int, page_reduced_motion, (), { return Module.korvexHost.reducedMotion() ? 1 : 0; });
EM_JS(void, page_print, (const char* text), { Module.korvexHost.print(UTF8ToString(text)); });
EM_JS(void, page_ended, (int exit_code), { Module.korvexHost.ended(exit_code); });
