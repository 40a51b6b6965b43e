#!/usr/bin/env python3
"""Draws the four frames of the certification logo into src/resources/certified_logo_N.bmp.

A gold rosette with a navy centre and a white check mark, red ribbon tails below it and the
words CERTIFIED DRIVER beside it; a white glint travels round the rosette's rim, a quarter turn
a frame (top, right, bottom, left). Each frame is a 130 x 79 bitmap of 8 bits per pixel with a
full 256-entry colour table, as the about dialog's animation window draws it.

    tools/draw_certified_logo.py [output folder]
"""

import math
import os
import struct
import sys

WIDTH, HEIGHT = 130, 79
ROW_BYTES = (WIDTH + 3) // 4 * 4
PIXELS_PER_METRE = 3780
PALETTE_SIZE = 256

BACKGROUND, GOLD, DARK_GOLD, NAVY, WHITE, RED, DARK_RED = range(7)
COLOURS = {  # index: (red, green, blue)
    BACKGROUND: (240, 240, 240),
    GOLD: (222, 170, 40),
    DARK_GOLD: (160, 112, 16),
    NAVY: (28, 52, 104),
    WHITE: (255, 255, 255),
    RED: (186, 36, 36),
    DARK_RED: (120, 20, 20),
}

CENTRE_X, CENTRE_Y = 39, 33  # the rosette's centre, top-down pixel coordinates
ROSETTE_RADIUS, SCALLOP_DEPTH, SCALLOPS = 29, 2, 16
NAVY_RADIUS, RING_RADIUS = 23, 20
GLINT_RADIUS, GLINT_ARM = 26, 2

# 5 x 7 capitals for the words; '#' is ink.
GLYPHS = {
    'C': [" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "],
    'D': ["#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "],
    'E': ["#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"],
    'F': ["#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "],
    'I': [" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "],
    'R': ["#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"],
    'T': ["#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "],
    'V': ["#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "],
}
WORDS = [("CERTIFIED", 24), ("DRIVER", 36)]  # (text, top row)
TEXT_LEFT, TEXT_RIGHT = 74, WIDTH


def glint_centre(frame):
    """Where frame n's glint sits: a quarter turn clockwise per frame, from the top."""
    angle = -math.pi / 2 + frame * math.pi / 2
    return (CENTRE_X + round(GLINT_RADIUS * math.cos(angle)), CENTRE_Y + round(GLINT_RADIUS * math.sin(angle)))


def draw(frame):
    image = [[BACKGROUND] * WIDTH for _ in range(HEIGHT)]

    def put(x, y, colour):
        if 0 <= x < WIDTH and 0 <= y < HEIGHT:
            image[y][x] = colour

    # Ribbon tails behind the rosette, each a band slanting outwards, cut in a notch at its end.
    for side in (-1, 1):
        for y in range(CENTRE_Y + 16, HEIGHT):
            offset = side * (7 + (y - CENTRE_Y - 16) // 3)
            for dx in range(-6, 7):
                notch = y > HEIGHT - 6 and abs(dx) < (y - (HEIGHT - 6))
                if not notch:
                    put(CENTRE_X + offset + dx, y, DARK_RED if abs(dx) == 6 else RED)

    # The rosette: a scalloped gold disc with a dark edge, a navy centre and a thin gold ring.
    for y in range(HEIGHT):
        for x in range(WIDTH):
            dx, dy = x - CENTRE_X, y - CENTRE_Y
            r = math.hypot(dx, dy)
            edge = ROSETTE_RADIUS + SCALLOP_DEPTH * math.cos(SCALLOPS * math.atan2(dy, dx))
            if r <= NAVY_RADIUS:
                put(x, y, GOLD if abs(r - RING_RADIUS) < 0.5 else NAVY)
            elif r <= edge - 1:
                put(x, y, GOLD)
            elif r <= edge:
                put(x, y, DARK_GOLD)

    # The check mark, three pixels thick.
    def line(x0, y0, x1, y1):
        steps = max(abs(x1 - x0), abs(y1 - y0))
        for i in range(steps + 1):
            x = round(x0 + (x1 - x0) * i / steps)
            y = round(y0 + (y1 - y0) * i / steps)
            for ox in (-1, 0, 1):
                for oy in (-1, 0, 1):
                    put(x + ox, y + oy, WHITE)

    line(28, 34, 35, 41)
    line(35, 41, 49, 25)

    # The words, each centred between the rosette and the right edge.
    for text, top in WORDS:
        width = len(text) * 6 - 1
        left = TEXT_LEFT + (TEXT_RIGHT - TEXT_LEFT - width) // 2
        for i, letter in enumerate(text):
            for row, bits in enumerate(GLYPHS[letter]):
                for column, bit in enumerate(bits):
                    if bit == '#':
                        put(left + i * 6 + column, top + row, NAVY)

    # The glint: a white sparkle on the rim.
    gx, gy = glint_centre(frame)
    for arm in range(-GLINT_ARM, GLINT_ARM + 1):
        put(gx + arm, gy, WHITE)
        put(gx, gy + arm, WHITE)
    return image


def bitmap_file(image):
    header = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 0, ROW_BYTES * HEIGHT, PIXELS_PER_METRE,
                         PIXELS_PER_METRE, PALETTE_SIZE, 0)
    palette = b"".join(struct.pack("BBBB", *reversed(COLOURS.get(i, (0, 0, 0))), 0) for i in range(PALETTE_SIZE))
    rows = b"".join(bytes(row) + bytes(ROW_BYTES - WIDTH) for row in reversed(image))  # bottom-up
    offset = 14 + len(header) + len(palette)
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    return file_header + header + palette + rows


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src", "resources")
    for frame in range(4):
        with open(os.path.join(folder, "certified_logo_%d.bmp" % (frame + 1)), "wb") as out:
            out.write(bitmap_file(draw(frame)))


if __name__ == "__main__":
    main()
