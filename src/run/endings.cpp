// The three endings of a run and the ExitBanner they print: each puts the
// console back, writes its message, prints the banner in its own colour and
// gives its exit code.
#include "host/exit_codes.hpp"
#include "host/host.hpp"
#include "pc/console.hpp"
#include "pc/device.hpp"
#include "record/record.hpp"
#include "run/run.hpp"
#include "settings/host_options.hpp"

// Six rows of 42 characters in code page 437 single-line box characters.
constexpr char ExitBanner[] =
    "\n\r"
    " \xDA"  // top border: 38 x \xC4
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xBF \n\r"
    " \xB3 KORVEX                  Version: 1.1 \xB3 \n\r"
    " \xB3 Text presentations on the full screen\xB3 \n\r"
    " \xB3 Made by the KORVEX team              \xB3 \n\r"
    " \xB3 korvex --help lists keys and options \xB3 \n\r"
    " \xC0"  // bottom border
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xD9 \n\n\r";
static_assert(sizeof ExitBanner - 1 == 2 + 6 * 44 + 1, "six rows of 42 characters and their line ends");

void restore_console() {
    set_blink_mode(1);
    set_background(0);
    clear_screen();
    set_line_wrap(1);
    set_text_mode(-1);
    set_cursor_shape(2);
}

static int end_run(const char* message, int banner_attribute, int exit_code) {
    restore_console();
    if (message != nullptr) standard_output(message);
    set_text_attr(banner_attribute);
    console_print(ExitBanner);
    // A recording or export that could not be written fails the run; the
    // last screen stands in it until now.
    const bool recorded = record_finish(device_now_ns());
    report_diagnostic();
    return recorded ? exit_code : ExitUsage;
}

int end_no_file() { return end_run("\n\n\r\aError: No file(s) found\n", 0x30, ExitNoFile); }

int end_by_escape() { return end_run("User requested termination.....\n\r", 0x30, ExitByEscape); }

int end_normally() { return end_run(nullptr, 0x1E, ExitNormal); }

// The show ends normally; an export that stops here has written only part
// of the show, which a script must be able to tell from a whole one.
int end_at_unreadable_document() {
    const bool exporting = host_options.export_kind != ExportKind::none;
    return end_run(nullptr, 0x1E, exporting ? ExitExportStopped : ExitNormal);
}
