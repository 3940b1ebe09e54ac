// One document's pages of the handout: a header with the document's number
// and name, the picture scaled to the width between the margins, the text
// below it in lines of one monospaced font, and as many further pages with
// the header as the rest of the text needs.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "export/export.hpp"
#include "export/pdf/handout_parts.hpp"

// The page's measures, in points.
constexpr double Margin = 40;            // on every side
constexpr double HeaderFontSize = 9;     // the header line
constexpr double HeaderRuleBelow = 5;    // from the header's baseline to the rule under it
constexpr double ContentBelowRule = 10;  // from the rule to the picture or the text
constexpr double TextBelowPicture = 14;  // from the picture to the first line
constexpr double TextFontSize = 10;      // at most: smaller if 80 columns would not fit
constexpr double LineSpacing = 1.2;      // line height as a multiple of the font size
constexpr double RuleWidth = 0.5;
constexpr double HeaderGrey = 0.35;  // the header's text and rule, lighter than the text

struct PageLayout {
    double content_left, content_width;
    double content_top;  // below the header
    double content_bottom;
    double picture_height;
    double text_size, line_height, ascent;
    int first_page_lines;  // the lines below the picture
    int later_page_lines;  // the lines of a continued page
};

static int lines_between(double top, double bottom, const PageLayout& layout) {
    return std::max(0, static_cast<int>(std::floor((bottom - top) / layout.line_height)));
}

static PageLayout page_layout(const Handout& handout, cairo_t* cr) {
    PageLayout layout{};
    layout.content_left = Margin;
    layout.content_width = handout.page_width - 2 * Margin;
    layout.content_top = Margin + HeaderFontSize + HeaderRuleBelow + ContentBelowRule;
    layout.content_bottom = handout.page_height - Margin;
    layout.picture_height = layout.content_width * PictureHeight / (PictureColumns * handout.font_width);
    // The font's own advance decides the size at which 80 columns fit.
    cairo_set_font_size(cr, 1);
    cairo_font_extents_t unit;
    cairo_font_extents(cr, &unit);
    layout.text_size = TextFontSize;
    if (unit.max_x_advance > 0)
        layout.text_size =
            std::min(TextFontSize, layout.content_width / (HandoutColumns * unit.max_x_advance));
    layout.line_height = layout.text_size * LineSpacing;
    layout.ascent = unit.ascent * layout.text_size;
    const double first_text_top = layout.content_top + layout.picture_height + TextBelowPicture;
    layout.first_page_lines = lines_between(first_text_top, layout.content_bottom, layout);
    layout.later_page_lines = std::max(1, lines_between(layout.content_top, layout.content_bottom, layout));
    return layout;
}

static void draw_header(Handout& handout, const PageLayout& layout, const std::string& left,
                        const std::string& right) {
    cairo_t* cr = handout.cr;
    const double baseline = Margin + HeaderFontSize;
    cairo_set_source_rgb(cr, HeaderGrey, HeaderGrey, HeaderGrey);
    cairo_set_font_size(cr, HeaderFontSize);
    cairo_move_to(cr, layout.content_left, baseline);
    cairo_show_text(cr, left.c_str());
    if (!right.empty()) {
        cairo_text_extents_t extents;
        cairo_text_extents(cr, right.c_str(), &extents);
        cairo_move_to(cr, layout.content_left + layout.content_width - extents.x_advance, baseline);
        cairo_show_text(cr, right.c_str());
    }
    cairo_set_line_width(cr, RuleWidth);
    cairo_move_to(cr, layout.content_left, baseline + HeaderRuleBelow);
    cairo_line_to(cr, layout.content_left + layout.content_width, baseline + HeaderRuleBelow);
    cairo_stroke(cr);
}

// The composed picture as an image surface of its own pixel size, painted
// with a scale so that the PDF stores those pixels, losslessly, and viewers
// enlarge them without smoothing.
static void draw_picture(Handout& handout, const PageLayout& layout, const std::uint8_t* cells,
                         int blink_mode) {
    ScreenPicture& picture = *handout.picture;
    render_screen_picture(glyph_atlas, cells, blink_mode, handout.font_width, picture);
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.width, PictureHeight);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return;  // the surface's own error status is looked at after the page
    }
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < PictureHeight; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < picture.width; ++x) {
            const Rgb& colour = VgaPalette[picture.pixels[y][x]];
            row[x] = std::uint32_t{colour.red} << 16 | std::uint32_t{colour.green} << 8 | colour.blue;
        }
    }
    cairo_surface_mark_dirty(image);

    cairo_t* cr = handout.cr;
    cairo_save(cr);
    cairo_translate(cr, layout.content_left, layout.content_top);
    const double scale = layout.content_width / picture.width;
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(image);
}

// Lines [first, first + count) from `top` down.
static void draw_lines(Handout& handout, const PageLayout& layout, const std::vector<std::string>& lines,
                       std::size_t first, std::size_t count, double top) {
    cairo_t* cr = handout.cr;
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_font_size(cr, layout.text_size);
    for (std::size_t k = 0; k < count && first + k < lines.size(); ++k) {
        const std::string& line = lines[first + k];
        if (line.empty()) continue;
        cairo_move_to(cr, layout.content_left,
                      top + layout.ascent + static_cast<double>(k) * layout.line_height);
        cairo_show_text(cr, line.c_str());
    }
}

void draw_handout_document(Handout& handout, int number, const std::uint8_t* cells, int blink_mode,
                           const std::string& name, const std::vector<std::string>& lines) {
    const PageLayout layout = page_layout(handout, handout.cr);
    const auto first_lines = static_cast<std::size_t>(layout.first_page_lines);
    const auto later_lines = static_cast<std::size_t>(layout.later_page_lines);
    const std::size_t rest = lines.size() > first_lines ? lines.size() - first_lines : 0;
    const std::size_t pages = 1 + (rest + later_lines - 1) / later_lines;
    const std::string title = "Document " + std::to_string(number) + ": " + name;

    for (std::size_t page = 0; page < pages; ++page) {
        const std::string of_pages =
            pages > 1 ? "page " + std::to_string(page + 1) + " of " + std::to_string(pages) : "";
        draw_header(handout, layout, page == 0 ? title : title + " (continued)", of_pages);
        if (page == 0) {
            draw_picture(handout, layout, cells, blink_mode);
            draw_lines(handout, layout, lines, 0, first_lines,
                       layout.content_top + layout.picture_height + TextBelowPicture);
        } else {
            draw_lines(handout, layout, lines, first_lines + (page - 1) * later_lines, later_lines,
                       layout.content_top);
        }
        cairo_show_page(handout.cr);
        ++handout.pages;
    }
}
