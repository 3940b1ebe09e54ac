// The PDF sink of --pdf=FILE: the handout, one document added each time the
// viewer first waits for the reader on it (the screen --png would take,
// with the document's text; a piece of art whole, screen by screen, with its
// SAUCE), completed when the run ends.
#include <algorithm>
#include <string>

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
    check(handout_open(handout, host_options.export_path, page.width, page.height, host_options.font_width,
                       host_options.creation_seconds));
    return true;
}

static void pdf_frame(const ScreenFrame&) {}

// A piece of art whole: screen by screen (25 rows, 80 columns, left to
// right in each band of rows), each headed with the rows and columns it
// holds; its SAUCE lines (the recorded text) under the first.
static void add_art_piece(const ScreenFrame& frame, const std::string& name) {
    const RecordedArt& art = recorded_art;
    std::uint8_t screen[PictureCellBytes];
    bool first = true;
    for (int top = 0; top < art.rows && pdf_error == 0; top += PictureRows)
        for (int left = 0; left < art.width && pdf_error == 0; left += PictureColumns) {
            for (int row = 0; row < PictureRows; ++row)
                for (int column = 0; column < PictureColumns; ++column) {
                    std::uint8_t* out = screen + (row * PictureColumns + column) * 2;
                    const bool inside = top + row < art.rows && left + column < art.width;
                    const std::size_t at =
                        (static_cast<std::size_t>(top + row) * static_cast<std::size_t>(art.width) +
                         static_cast<std::size_t>(left + column)) *
                        2;
                    out[0] = inside ? art.cells[at] : ' ';
                    out[1] = inside ? art.cells[at + 1] : 0x07;
                }
            std::string part = name + ", rows " + std::to_string(top + 1) + "-" +
                               std::to_string(std::min(art.rows, top + PictureRows));
            if (art.width > PictureColumns)
                part += ", columns " + std::to_string(left + 1) + "-" +
                        std::to_string(std::min(art.width, left + PictureColumns));
            check(handout_add(handout, screen, frame.blink_mode, part,
                              first ? recorded_text : std::span<char* const>{}));
            first = false;
        }
}

static void pdf_reader_waits(const ScreenFrame& frame) {
    if (pdf_error != 0) return;
    const std::string name = quoted_name(document_name(recorded_document).c_str());
    if (recorded_art.rows > 0) {
        add_art_piece(frame, name);
        return;
    }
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
