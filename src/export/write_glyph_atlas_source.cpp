// The glyph atlas as a C++ source file, for a build that composes pictures
// without libansilove (the browser player): the same masks, a table with one
// glyph a line, written by a temporary name like every export file.
#include <cerrno>
#include <cstdio>

#include "export/export.hpp"
#include "export/export_files.hpp"

int write_glyph_atlas_source(const std::string& path, const std::string& name) {
    if (!build_glyph_atlas()) return ENOMEM;
    std::string text =
        "// The VGA glyphs as libansilove draws them, made by export_glyph_atlas: do not edit.\n"
        "// rows[w][character][row]: bit x set where column x is foreground; w 0: 8 wide, 1: 9 wide.\n"
        "#include \"export/picture.hpp\"\n\n"
        "extern const GlyphAtlas " +
        name + ";\nconst GlyphAtlas " + name + " = {true, {\n";
    char line[160];
    for (int w = 0; w < 2; ++w) {
        text += w == 0 ? "    {  // font width 8\n" : "    {  // font width 9\n";
        for (int c = 0; c < 256; ++c) {
            text += "        {";
            for (int y = 0; y < GlyphHeight; ++y) {
                std::snprintf(line, sizeof line, y == 0 ? "0x%03X" : ", 0x%03X", glyph_atlas.rows[w][c][y]);
                text += line;
            }
            std::snprintf(line, sizeof line, "},  // %02Xh\n", c);
            text += line;
        }
        text += "    },\n";
    }
    text += "}};\n";

    std::string temp_path;
    int fd = -1;
    if (const int error_number = create_temp_beside(path, temp_path, fd)) return error_number;
    if (const int error_number = write_all(fd, text.data(), text.size())) {
        discard_temp(fd, temp_path);
        return error_number;
    }
    return commit_temp(fd, temp_path, path);
}
