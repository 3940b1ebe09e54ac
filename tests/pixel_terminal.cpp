// The image-drawing terminal of the pixel painters' tests: CSI sequences
// (cursor position, erase display; the rest passed over), kitty's graphics
// (a=T transmitted and placed, a=d deleted; f=24, o=z, chunks with m=) and
// sixel (raster attributes, colour registers in RGB percentages, repeats,
// carriage returns and new bands, P2 = 1's transparency).
#include "pixel_terminal.hpp"

#include <zlib.h>

#include <cstdlib>

#include "vga/vga_palette.hpp"

// Turns the painters' bytes into a grid of VGA colour indices that tests can compare, with -1
// where nothing is drawn. pixel_terminal_feed cuts complete escape sequences out of the pending
// bytes and hands them to csi, apc or sixel, and pixel_terminal_screen gives the result. Sixel
// images go straight into sixel_pixels, while kitty images are kept by id and laid over them only
// when the screen is read. Both are placed at the cursor that csi last set, so the order of
// sequences matters. Unexpected input is noted in faults and does not stop the test, so callers
// must look there too.
PixelTerminal pixel_terminal(int columns, int rows, int cell_width, int cell_height) {
    PixelTerminal terminal{columns, rows, cell_width, cell_height, 0, 0, {}, {}, {}, {}, {}, 0, {}};
    terminal.sixel_pixels.assign(static_cast<std::size_t>(columns * cell_width * rows * cell_height), -1);
    return terminal;
}

namespace {

int width_of(const PixelTerminal& t) { return t.columns * t.cell_width; }
int height_of(const PixelTerminal& t) { return t.rows * t.cell_height; }

// The VGA index of an exact 24-bit colour, or -1.
int vga_index(int red, int green, int blue) {
    // Only an exact match counts, since kitty's 24-bit pixels can carry a palette colour without
    // rounding.
    for (int c = 0; c < 16; ++c)
        if (VgaPalette[c].red == red && VgaPalette[c].green == green && VgaPalette[c].blue == blue) return c;
    return -1;
}

// Splits "a=T,f=24" into a -> T and f -> 24. A pair without '=' is dropped, and a repeated key
// keeps its last value.
std::map<std::string, std::string> kitty_keys(std::string_view keys) {
    std::map<std::string, std::string> out;
    std::size_t at = 0;
    while (at < keys.size()) {
        std::size_t comma = keys.find(',', at);
        // The last pair has no comma after it, so the end of the text stands in for one; at then
        // passes the end and the loop stops.
        if (comma == std::string_view::npos) comma = keys.size();
        const std::string_view pair = keys.substr(at, comma - at);
        const std::size_t equals = pair.find('=');
        if (equals != std::string_view::npos)
            out[std::string(pair.substr(0, equals))] = pair.substr(equals + 1);
        at = comma + 1;
    }
    return out;
}

// A missing key reads as 0, so an absent m means "last chunk" and an absent X or Y means no
// offset.
int key_number(const std::map<std::string, std::string>& keys, const char* name) {
    const auto found = keys.find(name);
    return found == keys.end() ? 0 : std::atoi(found->second.c_str());
}

// Gathers six bits a character and emits a byte whenever eight are there. "TQ==" gives 19 and 16,
// so 1232 in twelve bits; 1232 >> 4 is 77, 'M', and the four bits left over are dropped at '='.
// good is only ever set to false, so the caller must start it as true.
std::string base64_decoded(const std::string& text, bool* good) {
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (const char c : text) {
        int value;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '+')
            value = 62;
        else if (c == '/')
            value = 63;
        else if (c == '=')
            break;
        else {
            *good = false;
            return out;
        }
        // Bits already emitted are never cleared: they shift out of the top of the unsigned value,
        // and the 0xFF mask hides them meanwhile.
        bits = (bits << 6) | static_cast<unsigned>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

// A whole kitty graphics command: its keys and its payload (all chunks).
void kitty_command(PixelTerminal& t, const std::string& keys_text, const std::string& payload) {
    const auto keys = kitty_keys(keys_text);
    // With no action key the command counts as "t", which is reported below because only T both
    // transmits and places.
    const std::string action = keys.count("a") ? keys.at("a") : "t";
    if (action == "d") {
        if (keys.count("d") && keys.at("d") != "A" && keys.at("d") != "a")
            t.faults.push_back("a deletion other than all: " + keys_text);
        t.kitty_images.clear();
        return;
    }
    if (action == "q") return;  // the start-up question: an image checked, not kept
    if (action != "T") {
        t.faults.push_back("a kitty command the painter never sends: " + keys_text);
        return;
    }
    // C=1 has to be there because nothing here moves the cursor after an image. A missing f reads
    // as 0 and is reported as well.
    if (key_number(keys, "f") != 24 || !keys.count("o") || keys.at("o") != "z" ||
        key_number(keys, "q") != 2 || key_number(keys, "C") != 1) {
        t.faults.push_back("not 24-bit zlib, quiet, cursor kept: " + keys_text);
        return;
    }
    // The image is anchored where the cursor stands when its last chunk arrives, since apc calls
    // this only then.
    KittyImage image{key_number(keys, "s"), key_number(keys, "v"), {}, t.cursor_row, t.cursor_column,
                     key_number(keys, "X"), key_number(keys, "Y")};
    if (image.x >= t.cell_width || image.y >= t.cell_height) t.faults.push_back("an offset past the cell");
    bool good = true;
    const std::string packed = base64_decoded(payload, &good);
    std::string rgb(static_cast<std::size_t>(image.width * image.height * 3), '\0');
    // length goes in as the room in rgb and comes out as the bytes written. Data too long makes
    // uncompress fail; data too short passes it and is caught by comparing length with the size.
    uLongf length = rgb.size();
    if (!good ||
        uncompress(reinterpret_cast<Bytef*>(rgb.data()), &length,
                   reinterpret_cast<const Bytef*>(packed.data()), packed.size()) != Z_OK ||
        length != rgb.size()) {
        t.faults.push_back("an image that does not inflate to its size: " + keys_text);
        return;
    }
    image.pixels.resize(static_cast<std::size_t>(image.width * image.height));
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        image.pixels[i] =
            vga_index(static_cast<unsigned char>(rgb[i * 3]), static_cast<unsigned char>(rgb[i * 3 + 1]),
                      static_cast<unsigned char>(rgb[i * 3 + 2]));
        // Returning here leaves any earlier image with this id in place, and keeps -1, which means
        // "not drawn", out of stored pixels.
        if (image.pixels[i] < 0) {
            t.faults.push_back("a colour not VGA's");
            return;
        }
    }
    // The same id replaces the image and its one placement.
    t.kitty_images[key_number(keys, "i")] = image;
}

void apc(PixelTerminal& t, const std::string& body) {
    if (body.empty() || body[0] != 'G') return;
    const std::size_t semicolon = body.find(';');
    // Skips the 'G' and stops before the semicolon: in "Ga=T,m=1;AAAA" the semicolon is at 8, so
    // seven characters from 1 give "a=T,m=1".
    const std::string keys =
        body.substr(1, semicolon == std::string::npos ? std::string::npos : semicolon - 1);
    const std::string data = semicolon == std::string::npos ? "" : body.substr(semicolon + 1);
    // Empty stored keys mean that no image is under way, so this chunk's keys become those of the
    // whole command.
    const bool first = t.kitty_keys.empty();
    if (first) t.kitty_keys = keys;
    t.kitty_data += data;
    const auto parsed = kitty_keys(keys);
    if (!first && parsed.size() != 1) t.faults.push_back("a continuation with keys besides m: " + keys);
    if (key_number(parsed, "m") == 1) return;
    // Copied out and cleared before the command runs, so the next chunk starts a new image even if
    // this one is refused.
    const std::string whole_keys = t.kitty_keys, payload = t.kitty_data;
    t.kitty_keys.clear();
    t.kitty_data.clear();
    kitty_command(t, whole_keys, payload);
}

// The nearest VGA colour of a sixel colour in percentages, which must be within a rounding of it.
int sixel_colour(PixelTerminal& t, int red, int green, int blue) {
    // Both sides are compared in units of level * 100 to stay in whole numbers: level 170 is 17000
    // and 67 percent is 17085, 85 apart and within the rounding.
    int best = 0, best_distance = 1 << 30;
    for (int c = 0; c < 16; ++c) {
        const int dr = VgaPalette[c].red * 100 - red * 255, dg = VgaPalette[c].green * 100 - green * 255,
                  db = VgaPalette[c].blue * 100 - blue * 255;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < best_distance) best = c, best_distance = distance;
    }
    // Half a percent each way at most: 127.5 in units of level * 100.
    if (best_distance > 3 * 128 * 128) t.faults.push_back("a sixel colour far from VGA's");
    return best;
}

void sixel(PixelTerminal& t, const std::string& body) {
    const std::size_t q = body.find('q');
    if (q == std::string::npos || body.substr(0, q) != "0;1;0") {
        t.faults.push_back("a sixel image without transparency or square pixels: " + body.substr(0, 16));
        return;
    }
    ++t.sixel_images;
    const int origin_x = t.cursor_column * t.cell_width, origin_y = t.cursor_row * t.cell_height;
    int registers[256];
    // -1 marks a register with no colour yet. Registers start afresh for each image, so an image
    // must define the ones it draws with.
    for (int& r : registers) r = -1;
    int colour = -1, x = 0, band = 0, declared_width = 0, declared_height = 0;
    std::size_t at = q + 1;
    // Reads digits from at and stops on the first other byte, giving 0 if there are none. The
    // separator is left unread, hence the ++at between calls.
    auto number = [&]() {
        int value = 0;
        while (at < body.size() && body[at] >= '0' && body[at] <= '9')
            value = value * 10 + (body[at++] - '0');
        return value;
    };
    // Each character is a column of six pixels, lowest bit on top: 'B' - '?' is 3, so the upper
    // two are drawn. Clear bits leave the screen as it was, which is how tiles keep what lies
    // under them, and x moves on even for an empty column.
    auto draw = [&](char sixel, int count) {
        const int bits = sixel - '?';
        for (int k = 0; k < count; ++k, ++x) {
            for (int y = 0; y < 6; ++y) {
                if (!((bits >> y) & 1)) continue;
                const int px = origin_x + x, py = origin_y + band * 6 + y;
                if (colour < 0 || registers[colour] < 0) {
                    t.faults.push_back("a sixel drawn in no colour");
                    return;
                }
                // The declared size starts at 0 by 0, so the raster attributes must come before
                // the first drawn pixel.
                if (x >= declared_width || band * 6 + y >= declared_height || px >= width_of(t) ||
                    py >= height_of(t)) {
                    t.faults.push_back("a sixel past the image or the screen");
                    return;
                }
                t.sixel_pixels[static_cast<std::size_t>(py * width_of(t) + px)] = registers[colour];
            }
        }
    };
    while (at < body.size()) {
        const char c = body[at++];
        if (c == '"') {
            const int pan = number();
            ++at;
            const int pad = number();
            ++at;
            declared_width = number();
            ++at;
            declared_height = number();
            if (pan != 1 || pad != 1) t.faults.push_back("pixels not square");
        } else if (c == '#') {
            const int n = number();
            // "#3;2;100;0;0" defines register 3, while "#3" alone selects it for drawing. Defining
            // does not select.
            if (at < body.size() && body[at] == ';') {
                ++at;
                const int system = number();
                ++at;
                const int r = number();
                ++at;
                const int g = number();
                ++at;
                const int b = number();
                if (system != 2 || n > 255)
                    t.faults.push_back("a colour not in RGB");
                else
                    registers[n] = sixel_colour(t, r, g, b);
            } else {
                colour = n;
            }
        } else if (c == '!') {
            const int count = number();
            if (at < body.size()) draw(body[at++], count);
        } else if (c == '$') {
            // Back to the left edge in the same band, so that another colour can be drawn over the
            // same six rows.
            x = 0;
        } else if (c == '-') {
            x = 0;
            ++band;
        } else if (c >= '?' && c <= '~') {
            draw(c, 1);
        } else {
            t.faults.push_back(std::string("a byte sixel has not: ") + c);
            return;
        }
        if (t.faults.size() > 10) return;
    }
}

void csi(PixelTerminal& t, const std::string& body) {
    const char final_byte = body.back();
    if (final_byte == 'H') {
        // atoi stops at the semicolon, so "5;10H" gives row 5 and column 10, stored from zero as 4
        // and 9. Missing or zero numbers count as 1, so a bare "H" goes to the top left.
        const int row = std::atoi(body.c_str());
        const std::size_t semicolon = body.find(';');
        const int column = semicolon == std::string::npos ? 1 : std::atoi(body.c_str() + semicolon + 1);
        t.cursor_row = (row > 0 ? row : 1) - 1;
        t.cursor_column = (column > 0 ? column : 1) - 1;
    } else if (body == "2J") {
        // Kitty's images stay, and so does the cursor.
        t.sixel_pixels.assign(t.sixel_pixels.size(), -1);  // text cleared, and sixel's images with it
    }
}

}  // namespace

// Bytes may arrive cut anywhere: a sequence without its end stays in pending and is read again
// from its ESC when more bytes come.
void pixel_terminal_feed(PixelTerminal& t, std::string_view bytes) {
    t.pending.append(bytes);
    std::size_t at = 0;
    const std::string& in = t.pending;
    while (at < in.size()) {
        if (in[at] != '\x1b') {
            ++at;  // text: the painters write none
            continue;
        }
        if (at + 1 >= in.size()) break;
        const char kind = in[at + 1];
        if (kind == '[') {
            std::size_t end = at + 2;
            while (end < in.size() && !(in[end] >= 0x40 && in[end] <= 0x7E)) ++end;
            if (end >= in.size()) break;
            // The body keeps its final byte, which csi needs to tell the sequences apart and which
            // means it is never empty: "ESC [ 2 J" gives "2J".
            csi(t, in.substr(at + 2, end - at - 1));
            at = end + 1;
        } else if (kind == '_' || kind == 'P') {
            const std::size_t end = in.find("\x1b\\", at + 2);
            if (end == std::string::npos) break;
            const std::string body = in.substr(at + 2, end - at - 2);
            if (kind == '_')
                apc(t, body);
            else
                sixel(t, body);
            at = end + 2;
        } else {
            at += 2;  // ESC \ alone, ESC = and the like
        }
    }
    // Drops just what was handled; after a break, at stands on the ESC of the unfinished sequence.
    t.pending.erase(0, at);
}

// Works on a copy, so reading the screen changes nothing and kitty images can be deleted later
// without a trace. Parts past the right or bottom edge are cut off without a fault.
std::vector<int> pixel_terminal_screen(const PixelTerminal& t) {
    std::vector<int> screen = t.sixel_pixels;
    const int width = width_of(t), height = height_of(t);
    for (const auto& [id, image] : t.kitty_images) {
        const int left = image.column * t.cell_width + image.x, top = image.row * t.cell_height + image.y;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (left + x < width && top + y < height)
                    screen[static_cast<std::size_t>((top + y) * width + left + x)] =
                        image.pixels[static_cast<std::size_t>(y * image.width + x)];
    }
    return screen;
}
