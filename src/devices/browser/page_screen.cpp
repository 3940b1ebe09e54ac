// The imports of page_screen.hpp, each forwarded to the page's glue object
// (Module.korvexHost). page_wait suspends the program through ASYNCIFY
// until the glue's promise settles.
#include "devices/browser/page_screen.hpp"

#include <emscripten.h>

EM_JS(double, page_now_ns, (), { return Module.korvexHost.now(); });
EM_JS(double, page_day_start_ns, (), { return Module.korvexHost.dayStart(); });
EM_JS(void, page_draw,
      (const std::uint8_t* looks, const std::uint8_t* cells, int blink_mode, int cursor_visible,
       int cursor_column, int cursor_row),
      { Module.korvexHost.draw(looks, cells, blink_mode, cursor_visible, cursor_column, cursor_row); });
// Listed in ASYNCIFY_IMPORTS (web/CMakeLists.txt): the program unwinds here
// and is resumed when the promise settles.
// (The body is C++ tokens to the preprocessor: no arrow functions, no ===.)
EM_JS(int, page_wait, (double deadline_ns, char* name, int name_size), {
    return Asyncify.handleAsync(function() {
        return Module.korvexHost.wait(deadline_ns).then(function(key) {
            if (key == null) return -1;
            if (key.place) return -2;
            stringToUTF8(key.name, name, name_size);
            return key.modifiers;
        });
    });
});
EM_JS(void, page_palette, (const std::uint8_t* rgb), { Module.korvexHost.palette(rgb); });
EM_JS(int, page_followed_place, (int* fields), { return Module.korvexHost.followedPlace(fields); });
