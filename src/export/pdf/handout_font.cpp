// The handout's font: asked of fontconfig by name (DejaVu Sans Mono, then
// any monospaced face), and taken only when it has the glyph of every code
// page 437 byte, so that no character of a text is lost to a missing glyph.
#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include "export/pdf/handout_parts.hpp"
#include "vga/cp437.hpp"

// The faces asked for, in order: the one the package depends on first.
constexpr const char* HandoutFontNames[] = {
    "DejaVu Sans Mono",  // fonts-dejavu-core
    "monospace",         // whatever the system's configuration prefers
};

static bool has_every_glyph(FcPattern* font) {
    FcCharSet* characters = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) != FcResultMatch) return false;
    for (const char32_t glyph : Cp437Glyphs) {
        if (!FcCharSetHasChar(characters, glyph)) return false;
    }
    int spacing = 0;
    return FcPatternGetInteger(font, FC_SPACING, 0, &spacing) == FcResultMatch && spacing == FC_MONO;
}

// The best match for the name, when it has every glyph; null otherwise.
static FcPattern* matching_font(const char* name) {
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    if (wanted == nullptr) return nullptr;
    FcPatternAddInteger(wanted, FC_SPACING, FC_MONO);
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, wanted, &result);
    FcPatternDestroy(wanted);
    if (found != nullptr && !has_every_glyph(found)) {
        FcPatternDestroy(found);
        found = nullptr;
    }
    return found;
}

// fontconfig 2.14 loses a few hundred bytes of its configuration when it
// first parses it, which nothing can free; a leak checker (the sanitizer
// build's) is told to pass over them, without a word on standard error,
// which an export to "-" keeps for the program's own lines. The hooks are
// only ever called by one.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

_cairo_font_face* find_handout_font() {
    if (!FcInit()) return nullptr;
    for (const char* name : HandoutFontNames) {
        FcPattern* found = matching_font(name);
        if (found == nullptr) continue;
        cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(found);
        FcPatternDestroy(found);  // the face keeps its own reference
        if (cairo_font_face_status(face) == CAIRO_STATUS_SUCCESS) return face;
        cairo_font_face_destroy(face);
    }
    return nullptr;
}
