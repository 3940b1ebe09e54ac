"""Reads an 8-bit PNG (grey, RGB, palette, RGBA; Adam7 too) into rows of (r, g, b)
tuples, with the standard library only: enough for ansilove's pictures."""
import struct
import zlib


def read_png(path):
    with open(path, "rb") as picture:
        data = picture.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is no PNG"
    at, idat, palette = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 or colour == 3, "8-bit pictures, or palettes of any depth"
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    raw = zlib.decompress(idat)
    image = [[None] * width for _ in range(height)]
    # Adam7 passes (x start, y start, x step, y step), or the whole picture at once.
    passes = ([(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
              if interlace else [(0, 0, 1, 1)])
    at = 0
    for x0, y0, dx, dy in passes:
        pass_width, pass_height = (width - x0 + dx - 1) // dx, (height - y0 + dy - 1) // dy
        if pass_width == 0 or pass_height == 0:
            continue
        stride = pass_width * channels if depth == 8 else (pass_width * depth + 7) // 8
        previous = bytearray(stride)
        for y in range(pass_height):
            filter_type = raw[at]
            line = bytearray(raw[at + 1:at + 1 + stride])
            at += 1 + stride
            unfilter(line, previous, filter_type, channels if depth == 8 else 1)
            previous = line
            for x in range(pass_width):
                if colour == 3:
                    bit = x * depth
                    index = line[bit // 8] >> (8 - depth - bit % 8) & ((1 << depth) - 1)
                    pixel = palette[index]
                elif colour == 0:
                    pixel = (line[x],) * 3
                else:
                    pixel = tuple(line[x * channels:x * channels + 3])
                image[y0 + y * dy][x0 + x * dx] = pixel
    return image


def unfilter(line, previous, filter_type, channels):
    for i in range(len(line)):
        left = line[i - channels] if i >= channels else 0
        up = previous[i]
        corner = previous[i - channels] if i >= channels else 0
        if filter_type == 1:
            line[i] = (line[i] + left) & 255
        elif filter_type == 2:
            line[i] = (line[i] + up) & 255
        elif filter_type == 3:
            line[i] = (line[i] + (left + up) // 2) & 255
        elif filter_type == 4:
            p = left + up - corner
            pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
            line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
