// The handout's file: cairo's PDF surface streamed into the output (in
// large writes), the documents added as the show reaches them, and the
// output committed when complete.
#include <cairo-pdf.h>
#include <cairo.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "export/export.hpp"
#include "export/pdf/handout_parts.hpp"
#include "korvex_version.hpp"
#include "vga/shown_text.hpp"

constexpr std::size_t OutputChunk = 64 * 1024;  // bytes gathered before a write

// --- The output file: the one place that knows how it is written. ---------

static int open_output(HandoutOutput& output, const std::string& path) {
    output = HandoutOutput{};
    return output_open(output.file, path);
}

static int flush_output(HandoutOutput& output) {
    if (output.error_number == 0 && !output.pending.empty())
        output.error_number = write_all(output.file.fd, output.pending.data(), output.pending.size());
    output.pending.clear();
    return output.error_number;
}

static int commit_output(HandoutOutput& output) {
    if (const int error_number = flush_output(output)) return error_number;
    return output_commit(output.file);
}

static void discard_output(HandoutOutput& output) { output_discard(output.file); }

// cairo's stream: its bytes gathered, written out a chunk at a time.
static cairo_status_t write_to_output(void* closure, const unsigned char* data, unsigned int length) {
    auto& output = *static_cast<HandoutOutput*>(closure);
    output.pending.insert(output.pending.end(), data, data + length);
    if (output.pending.size() >= OutputChunk && flush_output(output) != 0) return CAIRO_STATUS_WRITE_ERROR;
    return output.error_number == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// --- The handout -----------------------------------------------------------

// A failure of the surface: the write's own errno when a write failed.
static int surface_failure(Handout& handout) {
    if (handout.output.error_number != 0) return handout.output.error_number;
    cairo_status_t status = cairo_surface_status(handout.surface);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_status(handout.cr);
    if (status == CAIRO_STATUS_SUCCESS) return 0;
    return status == CAIRO_STATUS_NO_MEMORY ? ENOMEM : EIO;
}

static void release_drawing(Handout& handout) {
    if (handout.cr != nullptr) cairo_destroy(handout.cr);
    if (handout.surface != nullptr) cairo_surface_destroy(handout.surface);
    if (handout.font != nullptr) cairo_font_face_destroy(handout.font);
    handout.cr = nullptr;
    handout.surface = nullptr;
    handout.font = nullptr;
    handout.picture.reset();
}

// The fixed creation date as cairo takes it (ISO 8601, UTC), so that a
// show gives the same bytes whenever it is exported; "" for none (cairo
// then dates the file now).
static std::string fixed_creation_date(std::int64_t seconds) {
    if (seconds < 0) return "";
    const auto time = static_cast<std::time_t>(seconds);
    std::tm utc{};
    char date[32];
    if (gmtime_r(&time, &utc) == nullptr || std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%SZ", &utc) == 0)
        return "";
    return date;
}

int handout_open(Handout& handout, const std::string& path, double page_width, double page_height,
                 int font_width, std::int64_t creation_seconds) {
    handout_abandon(handout);
    handout.page_width = page_width;
    handout.page_height = page_height;
    handout.font_width = font_width;
    handout.documents = 0;
    handout.pages = 0;
    handout.error_number = 0;
    if (font_width != 8 && font_width != 9) return handout.error_number = EINVAL;
    if (!build_glyph_atlas()) return handout.error_number = ENOMEM;
    handout.font = find_handout_font();
    if (handout.font == nullptr) return handout.error_number = HandoutNoFont;
    handout.picture = std::make_unique<ScreenPicture>();
    if (const int error_number = open_output(handout.output, path)) {
        release_drawing(handout);
        return handout.error_number = error_number;
    }
    handout.surface =
        cairo_pdf_surface_create_for_stream(write_to_output, &handout.output, page_width, page_height);
    handout.cr = cairo_create(handout.surface);
    cairo_set_font_face(handout.cr, handout.font);  // every text of the handout
    const std::string creator = std::string("korvex ") + KorvexVersion;
    cairo_pdf_surface_set_metadata(handout.surface, CAIRO_PDF_METADATA_CREATOR, creator.c_str());
    if (const std::string date = fixed_creation_date(creation_seconds); !date.empty())
        cairo_pdf_surface_set_metadata(handout.surface, CAIRO_PDF_METADATA_CREATE_DATE, date.c_str());
    if (const int error_number = surface_failure(handout)) {
        handout_abandon(handout);
        return handout.error_number = error_number;
    }
    return 0;
}

// The handout's title: the first document's first line of text, else its
// name, as the page takes its own.
static std::string handout_title(const std::vector<std::string>& lines, const std::string& name) {
    for (const std::string& line : lines) {
        if (const std::string title = first_shown_line(line); !title.empty()) return title;
    }
    return name;
}

int handout_add(Handout& handout, const std::uint8_t* cells, int blink_mode, const std::string& name,
                std::span<char* const> entries, std::string_view notes) {
    if (handout.error_number != 0) return handout.error_number;
    std::vector<std::string> lines = handout_text_lines(entries);
    const int number = ++handout.documents;
    if (number == 1) {
        const std::string title = handout_title(lines, name);
        cairo_pdf_surface_set_metadata(handout.surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    }
    // The outline (a viewer's bookmarks): each document at its first page.
    const std::string bookmark = std::to_string(number) + ". " + name;
    const std::string link = "page=" + std::to_string(handout.pages + 1);
    cairo_pdf_surface_add_outline(handout.surface, CAIRO_PDF_OUTLINE_ROOT, bookmark.c_str(), link.c_str(),
                                  static_cast<cairo_pdf_outline_flags_t>(0));
    append_handout_notes(lines, notes);
    draw_handout_document(handout, number, cells, blink_mode, name, lines);
    return handout.error_number = surface_failure(handout);
}

int handout_finish(Handout& handout) {
    if (handout.error_number == 0 && handout.documents > 0) {
        cairo_destroy(handout.cr);
        handout.cr = nullptr;
        cairo_surface_finish(handout.surface);
        handout.error_number = handout.output.error_number;
        if (handout.error_number == 0 && cairo_surface_status(handout.surface) != CAIRO_STATUS_SUCCESS)
            handout.error_number = EIO;
        if (handout.error_number == 0) handout.error_number = commit_output(handout.output);
    }
    const int error_number = handout.error_number;
    handout_abandon(handout);
    return error_number;
}

void handout_abandon(Handout& handout) {
    // Destroying an unfinished surface finishes it: none of that reaches the file.
    if (handout.output.file.fd >= 0 && handout.output.error_number == 0)
        handout.output.error_number = ECANCELED;
    release_drawing(handout);
    discard_output(handout.output);
    handout.output.pending.clear();
}

std::string handout_failure_reason(int error_number) {
    if (error_number == HandoutNoFont)
        return "no monospaced font has every code page 437 glyph (fonts-dejavu-core has one)";
    return io_failure_text(error_number);
}
