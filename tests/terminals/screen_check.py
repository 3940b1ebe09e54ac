# Screenshots and the per-cell comparison of the real-terminal matrix: an X
# screenshot read from xwd, written as PNG, and each 80 x 25 cell of it
# checked against the screen the scripted device showed.
import struct
import subprocess
import unicodedata
import zlib

import numpy as np

# The VGA palette: attribute colour index to RGB.
VGA = [
    (0x00, 0x00, 0x00),  # 0 black
    (0x00, 0x00, 0xAA),  # 1 blue
    (0x00, 0xAA, 0x00),  # 2 green
    (0x00, 0xAA, 0xAA),  # 3 cyan
    (0xAA, 0x00, 0x00),  # 4 red
    (0xAA, 0x00, 0xAA),  # 5 magenta
    (0xAA, 0x55, 0x00),  # 6 brown
    (0xAA, 0xAA, 0xAA),  # 7 light grey
    (0x55, 0x55, 0x55),  # 8 dark grey
    (0x55, 0x55, 0xFF),  # 9 light blue
    (0x55, 0xFF, 0x55),  # 10 light green
    (0x55, 0xFF, 0xFF),  # 11 light cyan
    (0xFF, 0x55, 0x55),  # 12 light red
    (0xFF, 0x55, 0xFF),  # 13 light magenta
    (0xFF, 0xFF, 0x55),  # 14 yellow
    (0xFF, 0xFF, 0xFF),  # 15 white
]

# Code page 437's glyphs for 00h-1Fh and 7Fh; 20h-7Eh are ASCII, 80h-FFh
# Python's cp437 codec.
LOW_GLYPHS = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"


def glyph(byte):
    if byte < 0x20:
        return LOW_GLYPHS[byte]
    if byte == 0x7F:
        return "⌂"
    return bytes([byte]).decode("cp437")


# Glyphs drawn with no ink: the cell is all background.
BLANKS = {0x00, 0x20, 0xFF}
# The block glyphs: which part of the cell is ink (rows, columns as fractions).
BLOCKS = {
    0xDB: (0.0, 1.0, 0.0, 1.0),  # full block
    0xDC: (0.5, 1.0, 0.0, 1.0),  # lower half
    0xDF: (0.0, 0.5, 0.0, 1.0),  # upper half
    0xDD: (0.0, 1.0, 0.0, 0.5),  # left half
    0xDE: (0.0, 1.0, 0.5, 1.0),  # right half
}
# The shades and the share of the cell that is ink.
SHADES = {0xB0: 0.25, 0xB1: 0.50, 0xB2: 0.75}
# Glyphs whose corners are ink (inverse bullet, inverse circle).
INVERSE = {0x08, 0x0A}


def line_edges(byte):
    """The cell edges a box-drawing glyph reaches: a set of 'up', 'down', 'left', 'right'."""
    name = unicodedata.name(glyph(byte), "")
    if not name.startswith("BOX DRAWINGS"):
        return set()
    words = name.split()
    edges = set()
    if "VERTICAL" in words:
        edges |= {"up", "down"}
    if "HORIZONTAL" in words:
        edges |= {"left", "right"}
    for word in ("UP", "DOWN", "LEFT", "RIGHT"):
        if word in words:
            edges.add(word.lower())
    return edges


# --- xterm's 256 colours and the nearest one that KORVEX picks ---------------
CUBE = [0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF]


def xterm256(index):
    if index >= 232:
        grey = 8 + (index - 232) * 10
        return (grey, grey, grey)
    cube = index - 16
    return (CUBE[cube // 36], CUBE[cube // 6 % 6], CUBE[cube % 6])


def nearest256(rgb):
    def distance(index):
        return sum((a - b) ** 2 for a, b in zip(xterm256(index), rgb))

    best = 16
    for index in range(17, 256):
        if distance(index) < distance(best):
            best = index
    return best


CUBE_OF_VGA = [xterm256(nearest256(rgb)) for rgb in VGA]


# --- screenshots --------------------------------------------------------------
def screenshot(display):
    """The whole X screen as an H x W x 3 array of RGB bytes, read from xwd."""
    data = subprocess.run(["xwd", "-root", "-silent", "-display", display], check=True,
                          capture_output=True, timeout=20).stdout
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    bits_per_pixel, bytes_per_line, ncolors = fields[11], fields[12], fields[19]
    if fields[2] != 2 or bits_per_pixel not in (24, 32):
        raise RuntimeError("xwd gave a format other than 24- or 32-bit ZPixmap")
    step = bits_per_pixel // 8
    start = header_size + 12 * ncolors
    pixels = np.frombuffer(data, dtype=np.uint8, count=height * bytes_per_line, offset=start)
    pixels = pixels.reshape(height, bytes_per_line)[:, :width * step].reshape(height, width, step)
    if fields[7] == 0:  # least significant byte first: B, G, R (, unused)
        return pixels[:, :, 2::-1].copy()
    return pixels[:, :, step - 3:step].copy()


def write_png(path, image):
    """An RGB array as a PNG file."""
    height, width, _ = image.shape
    rows = b"".join(b"\x00" + image[y].tobytes() for y in range(height))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(rows, 6)))
        out.write(chunk(b"IEND", b""))


# --- the expected screen --------------------------------------------------------
def read_expected(path):
    """The helper's file: (blink_mode, 4000 bytes)."""
    with open(path) as text:
        lines = text.read().split("\n")
    blink_mode = int(lines[0].split()[1])
    return blink_mode, bytes.fromhex("".join(lines[1:26]))


def cell_colours(blink_mode, attribute):
    """(foreground index, background index, blinks) of an attribute."""
    foreground = attribute & 0x0F
    if blink_mode:
        return foreground, (attribute >> 4) & 0x07, bool(attribute & 0x80)
    return foreground, attribute >> 4, False


class Grid:
    """Where the 80 x 25 cells are in a screenshot: origin and cell size in pixels."""

    def __init__(self, x, y, width, height):
        self.x, self.y, self.width, self.height = x, y, width, height

    def cell(self, image, column, row):
        top = self.y + row * self.height
        left = self.x + column * self.width
        return image[top:top + self.height, left:left + self.width]

    def moved(self, columns, rows):
        return Grid(self.x + columns * self.width, self.y + rows * self.height, self.width, self.height)


def corner_pixels(cell):
    return [tuple(int(v) for v in cell[y, x]) for y, x in
            ((0, 0), (0, -1), (-1, 0), (-1, -1))]


def locate_grid(image, window, screen, colours=VGA):
    """Finds the grid inside the window (x, y, w, h) by matching every cell's
    background corner against the expected 24-bit colours, give or take a little;
    None when nothing fits."""
    blink_mode, cells = screen
    # The window's own border (xterm's is a pixel) is searched too.
    wx, wy, ww, wh = window[0] - 2, window[1] - 2, window[2] + 4, window[3] + 4
    backgrounds = np.array([colours[cell_colours(blink_mode, cells[2 * n + 1])[1]] for n in range(2000)])
    usable = np.array([cells[2 * n] not in BLOCKS and cells[2 * n] not in SHADES and
                       cells[2 * n] not in INVERSE for n in range(2000)])
    columns = np.tile(np.arange(80), 25)
    rows = np.repeat(np.arange(25), 80)
    best = (0, None)
    for width in range(6, 14):
        for height in range(12, 26):
            if 80 * width > ww or 25 * height > wh:
                continue
            for dy in range(0, min(wh - 25 * height, 24) + 1):
                ys = wy + dy + rows * height
                for dx in range(0, min(ww - 80 * width, 24) + 1):
                    xs = wx + dx + columns * width
                    # Near enough, so that a terminal that approximates 24-bit colour is found.
                    hits = np.all(np.abs(image[ys, xs].astype(int) - backgrounds) <= 24, axis=1) & usable
                    score = int(hits.sum())
                    if score > best[0]:
                        best = (score, Grid(wx + dx, wy + dy, width, height))
    return best[1] if best[0] > 0.8 * usable.sum() else None


# --- the comparison ---------------------------------------------------------------
def close(a, b, tolerance):
    return max(abs(int(x) - int(y)) for x, y in zip(a, b)) <= tolerance


def has_colour(cell, rgb, tolerance):
    return bool(np.any(np.all(np.abs(cell.astype(int) - np.array(rgb)) <= tolerance, axis=2)))


class Palette:
    """The colours a mode should show: fixed (24-bit, 256) or learned from the
    screenshots (16: the terminal's own palette)."""

    def __init__(self, mode, tolerance=None):
        self.mode = mode
        self.fixed_tolerance = tolerance  # a terminal's own looser one (approximated 24-bit)
        self.seen = {}  # 16 colours: VGA index -> {rgb: count}

    def expected(self, index):
        if self.mode == "truecolor":
            return VGA[index]
        if self.mode == "256":
            return CUBE_OF_VGA[index]
        counts = self.seen.get(index)
        return max(counts, key=counts.get) if counts else None

    def tolerance(self):
        if self.fixed_tolerance is not None:
            return self.fixed_tolerance
        return 0 if self.mode == "truecolor" else 8

    def learn(self, index, rgb):
        counts = self.seen.setdefault(index, {})
        counts[rgb] = counts.get(rgb, 0) + 1


def learn_palette(image, grid, screen, palette):
    """For 16 colours: the terminal's colour for each VGA background index."""
    blink_mode, cells = screen
    for n in range(2000):
        byte, attribute = cells[2 * n], cells[2 * n + 1]
        if byte in BLOCKS or byte in SHADES or byte in INVERSE:
            continue
        _, background, _ = cell_colours(blink_mode, attribute)
        cell = grid.cell(image, n % 80, n // 80)
        palette.learn(background, corner_pixels(cell)[0])


def compare(image, grid, screen, palette, result):
    """Checks every cell's colours, the blocks' and lines' edges; adds to result
    (a dict of counters and examples). Returns the number of cells that failed."""
    blink_mode, cells = screen
    tolerance = palette.tolerance()
    failed = 0
    for n in range(2000):
        column, row = n % 80, n // 80
        byte, attribute = cells[2 * n], cells[2 * n + 1]
        foreground, background, blinks = cell_colours(blink_mode, attribute)
        fg, bg = palette.expected(foreground), palette.expected(background)
        cell = grid.cell(image, column, row)
        if fg is None or bg is None:
            continue
        result["cells"] += 1
        ok = True
        corners = corner_pixels(cell)
        if byte in SHADES and fg != bg and not blinks and blended(cell, fg, bg, SHADES[byte]):
            # Drawn as one flat colour between the two (alacritty, VTE): the share is right.
            result["shades"].setdefault(byte, []).append(SHADES[byte])
            result["shades_flat"] += 1
            continue
        if byte in BLOCKS or byte in SHADES or byte in INVERSE:
            # Some part of the cell is background unless it is all ink.
            bg_ok = byte == 0xDB or has_colour(cell, bg, tolerance) or fg == bg
        else:
            bg_ok = any(close(c, bg, tolerance) for c in corners)
        if not bg_ok:
            ok = False
            result["colour"] += 1
            note(result, "background", column, row, byte, bg, corners[0])
        if byte not in BLANKS and fg != bg and not blinks:
            if not has_colour(cell, fg, tolerance):
                ok = False
                result["colour"] += 1
                note(result, "foreground", column, row, byte, fg, None)
        if ok and not blinks and fg != bg:
            ok = check_edges(cell, byte, fg, bg, tolerance, result, column, row)
        if blinks and fg != bg and byte not in BLANKS:
            result["blink_cells"].add(n)
        failed += not ok
    return failed


def blended(cell, fg, bg, share):
    """Whether the cell is a flat mix of the two colours in the shade's share."""
    mix = [b + (f - b) * share for f, b in zip(fg, bg)]
    mean = cell.reshape(-1, 3).mean(axis=0)
    return bool(np.all(np.abs(mean - np.array(mix)) <= 24)) and float(cell.reshape(-1, 3).std(axis=0).max()) < 8


def note(result, what, column, row, byte, wanted, got):
    if len(result["examples"]) < 6:
        result["examples"].append("%s of %r at column %d row %d: wanted %s, got %s" % (
            what, glyph(byte), column + 1, row + 1, hexrgb(wanted), hexrgb(got) if got else "none"))


def hexrgb(rgb):
    return "%02X%02X%02X" % tuple(rgb)


def check_edges(cell, byte, fg, bg, tolerance, result, column, row):
    """Blocks fill their part of the cell to its edges; line glyphs reach the
    edges they run to; shades cover their share."""
    height, width, _ = cell.shape
    ink = np.all(np.abs(cell.astype(int) - np.array(fg)) <= tolerance, axis=2)
    if byte in BLOCKS:
        top, bottom, left, right = BLOCKS[byte]
        part = ink[round(top * height):round(bottom * height), round(left * width):round(right * width)]
        # The VGA font splits ▀ ▄ after row 7 of 16, not 8: the row or column at the
        # split may be either half's.
        if top > 0:
            part = part[1:]
        elif bottom < 1:
            part = part[:-1]
        elif left > 0:
            part = part[:, 1:]
        elif right < 1:
            part = part[:, :-1]
        result["block_cells"] += 1
        if not part.all():
            result["block_gaps"] += 1
            rows_short = [y for y in range(part.shape[0]) if not part[y].all()]
            if len(result["block_examples"]) < 4:
                result["block_examples"].append("%r at column %d row %d: %d of %d pixel rows not fully ink" % (
                    glyph(byte), column + 1, row + 1, len(rows_short), part.shape[0]))
            return False
        return True
    if byte in SHADES:
        result["shades"].setdefault(byte, []).append(float(ink.mean()))
        return True
    edges = line_edges(byte)
    if edges:
        result["line_cells"] += 1
        reached = {"up": ink[0].any(), "down": ink[-1].any(), "left": ink[:, 0].any(), "right": ink[:, -1].any()}
        missing = [edge for edge in edges if not reached[edge]]
        if missing:
            result["line_gaps"] += 1
            if len(result["block_examples"]) < 4:
                result["block_examples"].append("%r at column %d row %d does not reach its %s edge" % (
                    glyph(byte), column + 1, row + 1, "/".join(missing)))
            return False
    return True


def new_result():
    return {"cells": 0, "colour": 0, "examples": [], "block_cells": 0, "block_gaps": 0, "line_cells": 0,
            "line_gaps": 0, "block_examples": [], "shades_flat": 0, "inexact": 0, "shades": {}, "blink_cells": set()}


def blink_phases(image, grid, screen, palette, cells):
    """For blinking cells: how many show their foreground in this screenshot."""
    blink_mode, data = screen
    shown = 0
    for n in cells:
        foreground, _, _ = cell_colours(blink_mode, data[2 * n + 1])
        fg = palette.expected(foreground)
        if fg is not None and has_colour(grid.cell(image, n % 80, n // 80), fg, palette.tolerance()):
            shown += 1
    return shown


def blinking_cells(screen):
    """The cells that blink on this screen and show ink when they do."""
    blink_mode, data = screen
    return [n for n in range(2000) if blink_mode and data[2 * n + 1] & 0x80 and data[2 * n] not in BLANKS
            and (data[2 * n + 1] & 0x0F) != (data[2 * n + 1] >> 4) & 0x07]
