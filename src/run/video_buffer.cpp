// The choice of the screen memory that everything draws into.
#include "pc/console.hpp"
#include "run/run.hpp"

void select_video_buffer() {
    set_text_mode(3);
    // The colour screen (mode 3) and the monochrome one (mode 7) are the
    // same memory on the host; any other mode keeps the colour screen too.
    VideoBuffer = screen_memory.cells;
}
