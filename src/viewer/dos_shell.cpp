// F2: the command interpreter on a cleared screen with the cursor shown,
// the terminal handed over to it until the reader leaves it; then the
// picture comes back with a transition. The messages go onto the console,
// where the reader sees them. A host with no shell at all (a browser) gives
// the key no function.
#include "files/files.hpp"
#include "host/host.hpp"
#include "pc/console.hpp"
#include "pc/device.hpp"
#include "transitions/transitions.hpp"
#include "viewer/viewer.hpp"

// The interpreter on the terminal in its normal modes, showing the console
// as it stands; the terminal is taken back afterwards, however it ended.
// With no interpreter named, the terminal is not handed over at all.
static int run_shell_on_console() {
    if (!shell_named()) return -1;
    device_hand_over();
    const int result = run_shell("");
    device_take_back();
    return result;
}

void open_dos_shell() {
    if (!host_has_shell()) {
        show_no_function_notice();
        return;
    }
    set_line_wrap(1);
    clear_screen();
    set_cursor_shape(2);
    // Standard output to the console: the line end goes out as CR LF.
    console_print("Type 'EXIT' to resume document display\r\n");
    if (run_shell_on_console() == -1) console_print("shell unsucessful");
    set_cursor_shape(0);
    set_line_wrap(0);
    show_with_transition(screen_image);
}
