// Stand-in until the glyph table lands.
