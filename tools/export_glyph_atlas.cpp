// export_glyph_atlas FILE [NAME]: writes the glyph atlas that the export draws
// with libansilove as a C++ table (`const GlyphAtlas NAME`, default
// BuiltGlyphAtlas), for builds that compose pictures without libansilove.
#include <cstdio>

#include "export/export.hpp"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: export_glyph_atlas FILE [NAME]\n");
        return 2;
    }
    const int error_number = write_glyph_atlas_source(argv[1], argc == 3 ? argv[2] : "BuiltGlyphAtlas");
    if (error_number != 0) {
        std::fprintf(stderr, "export_glyph_atlas: %s\n", export_failure_text(argv[1], error_number).c_str());
        return 2;
    }
    return 0;
}
