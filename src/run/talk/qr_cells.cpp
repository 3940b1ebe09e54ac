// QR codes drawn into half-block cells, libqrencode opened by dlopen at the
// first code (its soname that of Debian's libqrencode4; the package depends
// on it, cmake/package.cmake).
#include "run/talk/qr_cells.hpp"

#include <dlfcn.h>
#include <qrencode.h>

// The code page 437 glyphs a cell takes: its upper and lower module dark or light.
constexpr std::uint8_t LightCell = 0x20;  // blank: both light
constexpr std::uint8_t UpperHalf = 0xDF;  // ▀: the upper dark
constexpr std::uint8_t LowerHalf = 0xDC;  // ▄: the lower dark
constexpr std::uint8_t FullBlock = 0xDB;  // █: both dark

struct QrLibrary {
    decltype(&QRcode_encodeString) encode_string;
    decltype(&QRcode_free) free_code;
};

// The library's routines, opened at the first call; nullptr, with the reason, when it cannot be.
static const QrLibrary* qr_library(std::string& reason) {
    static QrLibrary library{};
    static bool opened = false;
    static std::string failure;
    if (!opened) {
        opened = true;
        void* handle = dlopen("libqrencode.so.4", RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            failure = "the QR code needs libqrencode (the libqrencode4 package)";
        } else {
            library.encode_string =
                reinterpret_cast<decltype(&QRcode_encodeString)>(dlsym(handle, "QRcode_encodeString"));
            library.free_code = reinterpret_cast<decltype(&QRcode_free)>(dlsym(handle, "QRcode_free"));
            if (library.encode_string == nullptr || library.free_code == nullptr)
                failure = "the QR code needs libqrencode 4: the one installed lacks a routine";
        }
    }
    reason = failure;
    return failure.empty() ? &library : nullptr;
}

// Whether module (x, y) of the code with its quiet zone is dark.
static bool dark(const QRcode& code, int x, int y) {
    x -= QrQuietModules;
    y -= QrQuietModules;
    if (x < 0 || y < 0 || x >= code.width || y >= code.width) return false;
    return (code.data[y * code.width + x] & 1) != 0;
}

static void fill_cells(const QRcode& code, QrCells& out) {
    const int modules = code.width + 2 * QrQuietModules;
    out.columns = modules;
    out.rows = (modules + 1) / 2;
    out.cells.assign(static_cast<std::size_t>(out.columns * out.rows * 2), 0);
    std::size_t at = 0;
    for (int row = 0; row < out.rows; ++row) {
        for (int x = 0; x < modules; ++x) {
            const bool upper = dark(code, x, 2 * row);
            const bool lower = dark(code, x, 2 * row + 1);
            out.cells[at++] = upper ? (lower ? FullBlock : UpperHalf) : (lower ? LowerHalf : LightCell);
            out.cells[at++] = QrAttribute;
        }
    }
}

bool qr_cells(std::string_view text, int max_columns, int max_rows, QrCells& out, std::string& reason) {
    const QrLibrary* library = qr_library(reason);
    if (library == nullptr) return false;
    const std::string terminated(text);
    for (const QRecLevel level : {QR_ECLEVEL_M, QR_ECLEVEL_L}) {
        // Version 0: the smallest that holds the text; 8-bit mode, as written.
        QRcode* code = library->encode_string(terminated.c_str(), 0, level, QR_MODE_8, 1);
        if (code == nullptr) {
            reason = "the address is too long for a QR code";
            return false;
        }
        const int modules = code->width + 2 * QrQuietModules;
        const bool fits = modules <= max_columns && (modules + 1) / 2 <= max_rows;
        if (fits) fill_cells(*code, out);
        library->free_code(code);
        if (fits) return true;
    }
    reason = "the QR code does not fit on the screen";
    return false;
}
