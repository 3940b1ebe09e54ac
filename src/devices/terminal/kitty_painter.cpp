// The kitty painter: the VGA picture sent as kitty's graphics, one image a
// tile (its pixels scaled, 24-bit, zlib-compressed, in base64 chunks),
// each tile's image and its placement replaced by their ids when it
// changes; leaving deletes them all. zlib is loaded with the first image,
// so that a show in text never maps it (its peak memory stays a text show's).
#include <dlfcn.h>
#include <zlib.h>

#include <vector>

#include "devices/terminal/painter.hpp"
#include "devices/terminal/pixel_screen.hpp"
#include "vga/vga_palette.hpp"

constexpr std::size_t KittyChunkBytes = 4096;  // the protocol's largest base64 chunk

struct Zlib {
    decltype(&compressBound) bound;
    decltype(&compress2) compress;
};

// zlib's two routines, or nullptr where the library cannot be loaded.
static const Zlib* zlib() {
    static Zlib loaded = {nullptr, nullptr};
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (void* library = dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL)) {
            loaded.bound = reinterpret_cast<decltype(&compressBound)>(dlsym(library, "compressBound"));
            loaded.compress = reinterpret_cast<decltype(&compress2)>(dlsym(library, "compress2"));
        }
    }
    return loaded.bound != nullptr && loaded.compress != nullptr ? &loaded : nullptr;
}

// Without zlib the show is text.
static bool kitty_fits(const PaintTarget& target) {
    return pixel_layout(target).scale > 0 && zlib() != nullptr;
}

static void append_base64(const unsigned char* bytes, std::size_t length, std::string& out) {
    static const char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < length; i += 3) {
        const unsigned a = bytes[i], b = i + 1 < length ? bytes[i + 1] : 0,
                       c = i + 2 < length ? bytes[i + 2] : 0;
        out += Digits[a >> 2];
        out += Digits[((a & 3) << 4) | (b >> 4)];
        out += i + 1 < length ? Digits[((b & 15) << 2) | (c >> 6)] : '=';
        out += i + 2 < length ? Digits[c & 63] : '=';
    }
}

// One tile as an image, its id the tile's number + 1, placed at its pixel.
static void send_tile(const ScreenFrame& frame, const PixelLayout& layout, int tile, std::string& out) {
    std::uint8_t pixels[TileMaxWidth * TileHeight];
    tile_pixels(frame, tile, layout.glyph_width, pixels);
    const int width = TileCells * layout.glyph_width, scale = layout.scale;
    static std::vector<unsigned char> rgb, packed;
    rgb.resize(static_cast<std::size_t>(width * scale * TileHeight * scale * 3));
    std::size_t at = 0;
    for (int y = 0; y < TileHeight * scale; ++y) {
        const std::uint8_t* row = pixels + (y / scale) * width;
        for (int x = 0; x < width * scale; ++x) {
            const Rgb colour = VgaPalette[row[x / scale]];
            rgb[at++] = colour.red;
            rgb[at++] = colour.green;
            rgb[at++] = colour.blue;
        }
    }
    const Zlib* z = zlib();
    uLongf packed_length = z->bound(static_cast<uLong>(rgb.size()));
    packed.resize(packed_length);
    if (z->compress(packed.data(), &packed_length, rgb.data(), static_cast<uLong>(rgb.size()),
                    Z_BEST_SPEED) != Z_OK)
        return;
    std::string data;
    append_base64(packed.data(), packed_length, data);

    const int left = tile_left(layout, tile), top = tile_top(layout, tile);
    move_to_pixel(layout, left, top, out);
    out += "\x1b_Ga=T,f=24,o=z,q=2,C=1,p=1,i=" + std::to_string(tile + 1) +
           ",s=" + std::to_string(width * scale) + ",v=" + std::to_string(TileHeight * scale) +
           ",X=" + std::to_string(left % layout.cell_width) +
           ",Y=" + std::to_string(top % layout.cell_height);
    // The first chunk holds the keys; each after it only whether more follow.
    for (std::size_t chunk = 0; chunk < data.size(); chunk += KittyChunkBytes) {
        if (chunk > 0) out += "\x1b_G";
        out += chunk > 0 ? "m=" : ",m=";
        out += chunk + KittyChunkBytes < data.size() ? "1;" : "0;";
        out.append(data, chunk, KittyChunkBytes);
        out += "\x1b\\";
    }
}

static void paint_kitty(const ScreenFrame* last, const ScreenFrame& next, const PaintTarget& target,
                        TerminalPen& pen, std::string& out) {
    const PixelLayout layout = pixel_layout(target);
    bool any = false;
    for (int tile = 0; tile < TileCount && !any; ++tile) any = tile_changed(last, next, tile);
    if (!any || layout.scale == 0) return;
    begin_pixel_frame(last == nullptr, out);
    if (last == nullptr) out += "\x1b_Ga=d,d=A,q=2\x1b\\";
    for (int tile = 0; tile < TileCount; ++tile)
        if (tile_changed(last, next, tile)) send_tile(next, layout, tile, out);
    end_pixel_frame(out);
    pen = UnknownPen;
}

// An image cut short by a signal is ended first (ST), then every image deleted.
const Painter KittyPainter = {"kitty", kitty_fits, paint_kitty, "", "\x1b\\\x1b_Ga=d,d=A,q=2\x1b\\"};
