#!/usr/bin/env python3
"""Draws the settings pages' pictures into src/resources/:

- feed_N.bmp (N = 1 to 8), FEED1 to FEED8: how the page goes into the feeder. N is the value of
  TotalOrientation, (page orientation - 1) x 4 + feed edge, the page orientation 1 portrait and
  2 landscape, the feed edge 1 top, 2 left, 3 bottom and 4 right edge first. The picture shows
  the feeder's slot at the top, an arrow for the direction the paper moves and the page as it
  lies in the feeder, its heading letter and text lines turned so that the edge that goes first
  faces the slot. 32 x 32 pixels, 8 bits per pixel with a colour table whose greys the controls
  map to the dialog's own face and shadow colours.
- main_icon.ico, MAINICON: the driver's icon, a document scanner with a sheet in its feeder.
- menu_arrow.ico, icon 113: the small arrow of the Imprinter page's two menu buttons.

    tools/draw_page_pictures.py [output folder]
"""

import os
import struct
import sys

# Colours of the feed pictures: the greys are the ones LR_LOADMAP3DCOLORS maps to the system's
# 3D colours (face, shadow), so the picture sits on the dialog's own background.
FACE, SHADOW, BLACK, WHITE, INK, BLUE = range(6)
FEED_PALETTE = [(192, 192, 192), (128, 128, 128), (0, 0, 0), (255, 255, 255), (96, 96, 96), (0, 84, 166)]
FEED_SIZE = 32

# A 5 x 7 capital A, the page's heading.
GLYPH_A = [" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"]


def upright_page(width, height):
    """The page as it is read: a dict of (u, v) to colour, white inside a black edge."""
    page = {}
    for v in range(height):
        for u in range(width):
            edge = u in (0, width - 1) or v in (0, height - 1)
            page[(u, v)] = BLACK if edge else WHITE
    for row, line in enumerate(GLYPH_A):
        for column, mark in enumerate(line):
            if mark == "#":
                page[(3 + column, 3 + row)] = BLUE
    for v in range(12, height - 2, 3):
        for u in range(3, width - 3):
            page[(u, v)] = INK
    return page


def turned(page, width, height, quarter_turns):
    """The page turned clockwise by quarter turns; answers the page and its new size."""
    for _ in range(quarter_turns):
        page = {(height - 1 - v, u): colour for (u, v), colour in page.items()}
        width, height = height, width
    return page, width, height


def feed_picture(total):
    page_orientation = (total - 1) // 4 + 1
    feed_edge = (total - 1) % 4 + 1
    width, height = (16, 22) if page_orientation == 1 else (22, 16)
    # The edge that goes first faces the slot: the left edge after a quarter turn clockwise,
    # the bottom after two, the right edge after three.
    turns = {1: 0, 2: 1, 3: 2, 4: 3}[feed_edge]
    page, width, height = turned(upright_page(width, height), width, height, turns)

    image = [[FACE] * FEED_SIZE for _ in range(FEED_SIZE)]
    # The slot, and an arrow pointing into it.
    for x in range(3, FEED_SIZE - 3):
        image[0][x] = image[1][x] = SHADOW
    centre = FEED_SIZE // 2
    for step in range(4):
        for x in range(centre - 1 - step, centre + 1 + step):
            image[3 + step][x] = BLACK
    for y in range(7, 9):
        image[y][centre - 1] = image[y][centre] = BLACK
    left = (FEED_SIZE - width) // 2
    top = FEED_SIZE - 1 - height
    for (u, v), colour in page.items():
        image[top + v][left + u] = colour
    return image


def write_bitmap(path, image, palette):
    """An 8-bit bottom-up bitmap with the palette as its colour table."""
    height, width = len(image), len(image[0])
    row_bytes = (width + 3) // 4 * 4
    colours = len(palette)
    pixels = b"".join(bytes(image[y]) + bytes(row_bytes - width) for y in range(height - 1, -1, -1))
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels), 3780, 3780, colours, colours)
    with open(path, "wb") as out:
        out.write(header + info + table + pixels)


def icon_image(size, draw):
    """One image of an icon: 32-bit colour with alpha, and its AND mask."""
    pixels = [[(0, 0, 0, 0)] * size for _ in range(size)]
    draw(size, pixels)
    colour = b"".join(struct.pack("<BBBB", b, g, r, a) for y in range(size - 1, -1, -1)
                      for (r, g, b, a) in pixels[y])
    mask_row = (size + 31) // 32 * 4
    mask = b""
    for y in range(size - 1, -1, -1):
        row = bytearray(mask_row)
        for x in range(size):
            if pixels[y][x][3] == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(row)
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    return info + colour + mask


def write_icon(path, sizes, draw):
    images = [icon_image(size, draw) for size in sizes]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for size, image in zip(sizes, images):
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    with open(path, "wb") as out:
        out.write(directory + entries + b"".join(images))


def fill(pixels, x0, y0, x1, y1, colour):
    size = len(pixels)
    for y in range(max(0, y0), min(size, y1)):
        for x in range(max(0, x0), min(size, x1)):
            pixels[y][x] = colour


def draw_scanner(size, pixels):
    """A document scanner from the front: a dark body, a sheet standing in its feeder on top."""
    s = size / 32
    opaque = 255

    def box(x0, y0, x1, y1, rgb):
        fill(pixels, round(x0 * s), round(y0 * s), round(x1 * s), round(y1 * s), rgb + (opaque,))

    box(8, 1, 24, 17, (40, 40, 40))        # the sheet's outline
    box(9, 2, 23, 17, (255, 255, 255))     # the sheet
    for line in (5, 8, 11, 14):
        box(11, line, 21, line + 1, (120, 140, 170))
    box(3, 15, 29, 18, (70, 74, 82))       # the feeder's lip
    box(2, 18, 30, 29, (40, 44, 52))       # the body
    box(4, 20, 28, 22, (90, 96, 108))      # the output slot
    box(23, 24, 27, 26, (60, 200, 90))     # the ready light
    box(4, 29, 28, 31, (20, 22, 26))       # the feet


def draw_menu_arrow(size, pixels):
    """A small black triangle pointing right, as a menu that opens to the side."""
    height = size // 2 + (size // 2) % 2 + 1
    top = (size - height) // 2
    left = size * 3 // 8
    for row in range(height):
        reach = min(row, height - 1 - row)
        for x in range(left, left + reach + 1):
            pixels[top + row][x] = (0, 0, 0, 255)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src", "resources")
    for total in range(1, 9):
        write_bitmap(os.path.join(folder, "feed_%d.bmp" % total), feed_picture(total), FEED_PALETTE)
    write_icon(os.path.join(folder, "main_icon.ico"), [16, 32, 48], draw_scanner)
    write_icon(os.path.join(folder, "menu_arrow.ico"), [16, 24, 32], draw_menu_arrow)


if __name__ == "__main__":
    main()
