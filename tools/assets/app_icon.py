"""The application icon: three of the game's tiles in an L on the board's navy, for menus and home screens."""
from PIL import Image, ImageChops

from board_art import TILE_COLOURS
from draw_kit import Canvas, darken, hex_rgba, lighten, shifted

SIZES = (48, 64, 128, 192, 256, 512)
# Home screens that cut icons to their own shape keep the middle 80 %: the L stays inside it.
MASKABLE = 512
SAFE_ZONE = 0.8
MASTER = 512


def master(full_bleed=False):
    s = MASTER
    c = Canvas(s, s)
    if full_bleed:
        plate = c.rounded((0, 0, s, s), 0)
        c.paint(plate, c.vertical(hex_rgba("#2A3163"), hex_rgba("#141833"), 0, s))
        # The L's 0.6 of the side, scaled into the safe zone's square.
        cell = s * 0.3 * SAFE_ZONE * 0.7 / 0.6
        left = top = (s - 2 * cell) / 2
    else:
        plate = c.rounded((8, 8, s - 8, s - 8), s * 0.2)
        c.paint(plate, c.vertical(hex_rgba("#2A3163"), hex_rgba("#141833"), 8, s - 8))
        c.paint(ImageChops.subtract(plate, shifted(plate, 0, 6)), (255, 255, 255, 40))
        cell = s * 0.3
        left, top = s * 0.2, s * 0.2
    # An L of three blocks, each a raised tile in one of the game's colours.
    for (row, col), (colour, _glyph) in zip(((0, 0), (1, 0), (1, 1)), TILE_COLOURS[5:8]):
        x0, y0 = left + col * cell, top + row * cell
        box = (x0 + 6, y0 + 6, x0 + cell - 6, y0 + cell - 6)
        base = hex_rgba(colour)
        body = c.rounded(box, cell * 0.17)
        c.shadow(body, 8, (0, 8), (0, 0, 0, 110))
        c.paint(body, c.vertical(lighten(base, 0.22), darken(base, 0.14), box[1], box[3]))
        c.paint(ImageChops.subtract(body, shifted(body, 0, 8)), (255, 255, 255, 120))
        c.paint(ImageChops.subtract(body, shifted(body, 0, -8)), darken(base, 0.45)[:3] + (150,))
    return c.image()


def make(out):
    big = master()
    for size in SIZES:
        img = big if size == MASTER else big.resize((size, size), Image.LANCZOS)
        out.png("icon", "lumo-%d.png" % size, img)
    # Opaque to the edge: for masks (the web manifest) and for home screens that fill transparency.
    bleed = master(full_bleed=True).convert("RGB")
    out.png("icon", "lumo-maskable-%d.png" % MASKABLE, bleed)
    out.png("icon", "lumo-180.png", bleed.resize((180, 180), Image.LANCZOS))
