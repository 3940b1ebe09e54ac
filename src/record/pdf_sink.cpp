// The PDF sink of --pdf=FILE: the handout, one document added each time the
// viewer first waits for the reader on it (the screen --png would take,
// with the document's text), completed when the run ends.
#include "export/pdf/handout.hpp"
#include "host/host.hpp"
#include "record/export_sinks.hpp"
#include "record/record.hpp"
#include "settings/host_options.hpp"

// The pages of --paper, in points (1/72 inch).
struct PaperPoints {
    PaperSize paper;
    double width, height;
};
constexpr PaperPoints PaperSizes[] = {
    {PaperSize::a4, 595.276, 841.890},  // 210 x 297 mm
    {PaperSize::letter, 612, 792},      // 8.5 x 11 inches
};

// Written by: the sink's routines below. The handout holds a picture (some
// 300 KB) and cairo's surface, so it lives here rather than on the stack.
static Handout handout;
static int pdf_error;  // the first failure, noted once

static void check(int error_number) {
    if (error_number == 0 || pdf_error != 0) return;
    pdf_error = error_number;
    note_export_failure(host_options.export_path, handout_failure_reason(error_number).c_str());
    handout_abandon(handout);
}

static bool pdf_start(std::int64_t) {
    if (host_options.export_kind != ExportKind::pdf) return false;
    pdf_error = 0;
    PaperPoints page = PaperSizes[0];
    for (const PaperPoints& size : PaperSizes)
        if (size.paper == host_options.paper) page = size;
    check(handout_open(handout, host_options.export_path, page.width, page.height, host_options.font_width));
    return true;
}

static void pdf_frame(const ScreenFrame&) {}

static void pdf_reader_waits(const ScreenFrame& frame) {
    if (pdf_error != 0) return;
    const std::string name = quoted_name(document_name(recorded_document).c_str());
    // The speaker's notes only in the speaker's handout (--notes).
    check(handout_add(handout, frame.cells.data(), frame.blink_mode, name, recorded_text,
                      host_options.pdf_notes ? recorded_notes : std::string_view{}));
}

static bool pdf_finish(std::int64_t) {
    if (pdf_error == 0) check(handout_finish(handout));
    handout_abandon(handout);
    return pdf_error == 0;
}

const FrameSink PdfSink = {"pdf", pdf_start, pdf_frame, pdf_finish, pdf_reader_waits};
