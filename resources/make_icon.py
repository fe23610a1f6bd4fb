#!/usr/bin/env python3
"""Draws the program's icon, a blue diskette in front of a grey door-like panel with a dotted
yellow edge, and writes it three ways from one drawing:

  MAINICON.ico      32 x 32, 16 colours (4 bits per pixel, the standard 16-colour palette)
                    with a 1-bit transparency mask: 744 bytes of image data
  MAINICON.xpm      the same 32 x 32 pixels as the .ico, compiled into the program, whose
                    toolkit reads XPM without a plug-in and without a decoder
  MAINICON.svg      the same shapes as a scalable image
  MAINICON-N.png    N x N renderings of the same shapes with smoothed edges, for the sizes a
                    desktop's icon theme asks for (N = 16, 24, 32, 48, 64, 128, 256)

The drawing lives on a 32 x 32 grid, so that the 32-pixel icon takes each pixel from the shape
under the pixel's centre. Needs only Python's standard library:

  python3 resources/make_icon.py        (writes next to this script)
"""

import os
import struct
import zlib

# The standard 16-colour palette, in its usual order.
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
# The sizes of the smoothed renderings: those of the hicolor icon theme's fixed-size folders.
PNG_SIZES = (16, 24, 32, 48, 64, 128, 256)

BLACK, NAVY, SILVER, GREY, YELLOW, BLUE, WHITE, OLIVE = 0, 4, 7, 8, 11, 12, 15, 3


class Rect:
    def __init__(self, x0, y0, x1, y1, colour):
        self.x0, self.y0, self.x1, self.y1, self.colour = x0, y0, x1, y1, colour

    def bounds(self):
        return self.x0, self.y0, self.x1, self.y1

    def contains(self, x, y):
        return self.x0 <= x < self.x1 and self.y0 <= y < self.y1

    def svg(self):
        return '<rect x="%g" y="%g" width="%g" height="%g" fill="%s"/>' % (
            self.x0, self.y0, self.x1 - self.x0, self.y1 - self.y0, hex_colour(self.colour))


class Circle:
    def __init__(self, cx, cy, r, colour):
        self.cx, self.cy, self.r, self.colour = cx, cy, r, colour

    def bounds(self):
        return self.cx - self.r, self.cy - self.r, self.cx + self.r, self.cy + self.r

    def contains(self, x, y):
        return (x - self.cx) ** 2 + (y - self.cy) ** 2 <= self.r ** 2

    def svg(self):
        return '<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (
            self.cx, self.cy, self.r, hex_colour(self.colour))


class Polygon:
    """A convex polygon, its points in clockwise order on screen (y down)."""

    def __init__(self, points, colour):
        self.points, self.colour = points, colour

    def bounds(self):
        xs = [p[0] for p in self.points]
        ys = [p[1] for p in self.points]
        return min(xs), min(ys), max(xs), max(ys)

    def contains(self, x, y):
        n = len(self.points)
        for i in range(n):
            (ax, ay), (bx, by) = self.points[i], self.points[(i + 1) % n]
            if (bx - ax) * (y - ay) - (by - ay) * (x - ax) < 0:
                return False
        return True

    def svg(self):
        return '<polygon points="%s" fill="%s"/>' % (
            ' '.join('%g,%g' % p for p in self.points), hex_colour(self.colour))


def hex_colour(index):
    return '#%02X%02X%02X' % PALETTE[index]


def drawing():
    """The shapes, back to front."""
    shapes = []
    # The panel: a grey door with a darker frame, a recessed inner panel and a knob.
    shapes.append(Rect(11, 1, 30, 31, GREY))
    shapes.append(Rect(12, 2, 29, 30, SILVER))
    shapes.append(Rect(14, 4, 27, 5, GREY))
    shapes.append(Rect(14, 4, 15, 28, GREY))
    shapes.append(Rect(14, 27, 27, 28, WHITE))
    shapes.append(Rect(26, 5, 27, 28, WHITE))
    shapes.append(Circle(25, 17, 0.8, OLIVE))
    # Its dotted yellow edge: a dot on every other pixel of the frame.
    for x in range(11, 30):
        for y in (1, 30):
            if (x + y) % 2 == 0:
                shapes.append(Circle(x + 0.5, y + 0.5, 0.5, YELLOW))
    for y in range(2, 30):
        for x in (11, 29):
            if (x + y) % 2 == 0:
                shapes.append(Circle(x + 0.5, y + 0.5, 0.5, YELLOW))
    # The diskette: black outline, blue body with the top right corner cut off.
    shapes.append(Polygon([(1, 12), (17, 12), (21, 16), (21, 31), (1, 31)], BLACK))
    shapes.append(Polygon([(2, 13), (16.6, 13), (20, 16.4), (20, 30), (2, 30)], BLUE))
    shapes.append(Rect(2, 29, 20, 30, NAVY))
    shapes.append(Rect(19, 16, 20, 30, NAVY))
    # The metal shutter with its window.
    shapes.append(Rect(6, 13, 16, 19, SILVER))
    shapes.append(Rect(6, 18, 16, 19, GREY))
    shapes.append(Rect(12, 14, 14, 17, NAVY))
    # The label, with three written lines.
    shapes.append(Rect(4, 21, 18, 29, WHITE))
    for y in (23, 25, 27):
        shapes.append(Rect(6, y, 16, y + 1, GREY))
    return shapes


def paint(shapes, size, samples):
    """The colour index under each sample point of a size x size image, None where nothing is
    drawn; `samples` points per pixel side, placed at the centres of equal sub-squares."""
    n = size * samples
    scale = 32.0 / n
    canvas = [[None] * n for _ in range(n)]
    for shape in shapes:
        x0, y0, x1, y1 = shape.bounds()
        for j in range(max(0, int(y0 / scale) - 1), min(n, int(y1 / scale) + 2)):
            y = (j + 0.5) * scale
            row = canvas[j]
            for i in range(max(0, int(x0 / scale) - 1), min(n, int(x1 / scale) + 2)):
                if shape.contains((i + 0.5) * scale, y):
                    row[i] = shape.colour
    return canvas


def ico_bytes(shapes):
    pixels = paint(shapes, 32, 1)
    header = struct.pack('<IiiHHIIiiII', 40, 32, 64, 1, 4, 0, 640, 0, 0, 0, 0)
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in PALETTE)
    xor = bytearray()
    mask = bytearray()
    for row in reversed(pixels):  # bottom-up
        for x in range(0, 32, 2):
            hi, lo = row[x] or 0, row[x + 1] or 0
            xor.append(hi << 4 | lo)
        bits = 0
        for x in range(32):
            bits = bits << 1 | (1 if row[x] is None else 0)
        mask += struct.pack('>I', bits)
    image = header + palette + bytes(xor) + bytes(mask)
    assert len(image) == 744
    directory = struct.pack('<HHH', 0, 1, 1)
    entry = struct.pack('<BBBBHHII', 32, 32, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def svg_text(shapes):
    body = '\n'.join('  ' + s.svg() for s in shapes)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" '
            'viewBox="0 0 32 32">\n'
            '  <title>Tarvenix</title>\n%s\n</svg>\n' % body)


def xpm_text(shapes):
    """The 32 x 32 pixels of the .ico as XPM, which is C source: the program compiles it in and
    Qt reads it without an image plug-in. A colour letter for each palette entry, a blank for
    no colour (transparent)."""
    pixels = paint(shapes, 32, 1)
    letters = 'abcdefghijklmnop'
    used = sorted({index for row in pixels for index in row if index is not None})
    lines = ['32 32 %d 1' % (len(used) + 1), '  c None']
    lines += ['%s c %s' % (letters[index], hex_colour(index)) for index in used]
    lines += [''.join(' ' if index is None else letters[index] for index in row) for row in pixels]
    return ('/* XPM */\n'
            'static const char *const MAINICON_xpm[] = {\n%s\n};\n'
            % ',\n'.join('"%s"' % line for line in lines))


def png_bytes(shapes, size, samples):
    canvas = paint(shapes, size, samples)
    raw = bytearray()
    count = samples * samples
    for y in range(size):
        raw.append(0)  # filter: none
        rows = canvas[y * samples:(y + 1) * samples]
        for x in range(size):
            r = g = b = a = 0
            for row in rows:
                for index in row[x * samples:(x + 1) * samples]:
                    if index is not None:
                        pr, pg, pb = PALETTE[index]
                        r, g, b, a = r + pr, g + pg, b + pb, a + 1
            if a:
                raw += bytes((round(r / a), round(g / a), round(b / a), round(255 * a / count)))
            else:
                raw += b'\0\0\0\0'

    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data
                + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b'\x89PNG\r\n\x1a\n'
            + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(bytes(raw), 9))
            + chunk(b'IEND', b''))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    shapes = drawing()
    with open(os.path.join(here, 'MAINICON.ico'), 'wb') as f:
        f.write(ico_bytes(shapes))
    with open(os.path.join(here, 'MAINICON.xpm'), 'w', encoding='ascii', newline='\n') as f:
        f.write(xpm_text(shapes))
    with open(os.path.join(here, 'MAINICON.svg'), 'w', encoding='utf-8', newline='\n') as f:
        f.write(svg_text(shapes))
    for size in PNG_SIZES:
        # At least 128 samples across, so that the small sizes are smoothed as well as the large.
        samples = max(4, -(-128 // size))
        with open(os.path.join(here, 'MAINICON-%d.png' % size), 'wb') as f:
            f.write(png_bytes(shapes, size, samples))


if __name__ == '__main__':
    main()
