"""The board: tile colours with their glyphs, the empty cell, the board backdrop and the screen background."""
import random

from PIL import ImageChops

from draw_kit import Canvas, darken, hex_rgba, inset, lighten, shifted

CELL = 66

# Nine hues that differ in lightness as well as hue, each with its own glyph, so that
# colour-blind players can still tell every pair apart.
TILE_COLOURS = [
    ("#E5484D", "dot"),       # s0 red
    ("#F7931E", "bars"),      # s1 orange
    ("#F5CE2A", "ring"),      # s2 yellow
    ("#46B85A", "plus"),      # s3 green
    ("#22B8C8", "diamond"),   # s4 cyan
    ("#3D6FE0", "triangle"),  # s5 blue
    ("#8B55D9", "cross"),     # s6 purple
    ("#E0569F", "square"),    # s7 pink
    ("#B7C1CF", "star"),      # s8 silver
]

# Screen geometry of a 720 x 1280 view in image coordinates (y down).
SCREEN_W, SCREEN_H = 720, 1280
BOARD_LEFT, BOARD_RIGHT = 31, 691
BOARD_TOP, BOARD_BOTTOM = SCREEN_H - 1048.8, SCREEN_H - 388.8
TRAY_Y = SCREEN_H - 233.2
TRAY_XS = (122.4, 360.0, 597.6)


def glyph_mask(c, kind, cx, cy, s):
    """The tile's pattern, about s pixels across, centred on (cx, cy)."""
    h = s / 2
    if kind == "dot":
        return c.circle(cx, cy, h * 0.62)
    if kind == "bars":
        m = c.rounded((cx - h, cy - h * 0.62, cx + h, cy - h * 0.18), 2)
        return c.rounded((cx - h, cy + h * 0.18, cx + h, cy + h * 0.62), 2, m)
    if kind == "ring":
        return c.ring(cx, cy, h * 0.72, s * 0.16)
    if kind == "plus":
        t = s * 0.15
        m = c.rounded((cx - h, cy - t, cx + h, cy + t), 2)
        return c.rounded((cx - t, cy - h, cx + t, cy + h), 2, m)
    if kind == "diamond":
        return c.polygon([(cx, cy - h), (cx + h, cy), (cx, cy + h), (cx - h, cy)])
    if kind == "triangle":
        return c.polygon([(cx, cy - h * 0.85), (cx + h, cy + h * 0.75), (cx - h, cy + h * 0.75)])
    if kind == "cross":
        d = h * 0.72
        m = c.line([(cx - d, cy - d), (cx + d, cy + d)], s * 0.17)
        return c.line([(cx - d, cy + d), (cx + d, cy - d)], s * 0.17, m)
    if kind == "square":
        outer = c.rounded((cx - h * 0.78, cy - h * 0.78, cx + h * 0.78, cy + h * 0.78), 3)
        hole = c.rounded((cx - h * 0.42, cy - h * 0.42, cx + h * 0.42, cy + h * 0.42), 1)
        return ImageChops.subtract(outer, hole)
    if kind == "star":
        return c.polygon(c.star_points(cx, cy, h, h * 0.45))
    raise ValueError(kind)


def tile(colour_hex, glyph):
    base = hex_rgba(colour_hex)
    c = Canvas(CELL, CELL)
    body_box = (2, 2, CELL - 2, CELL - 2)
    body = c.rounded(body_box, 11)
    c.paint(body, c.vertical(lighten(base, 0.22), darken(base, 0.14), 2, CELL - 2))
    # Bevel: a light top rim and a dark bottom rim make the tile read as a raised block.
    below = shifted(body, 0, 3)
    above = shifted(body, 0, -3)
    c.paint(ImageChops.subtract(body, below), (255, 255, 255, 120))
    c.paint(ImageChops.subtract(body, above), darken(base, 0.45)[:3] + (150,))
    gloss = ImageChops.multiply(body, c.rounded((6, 5, CELL - 6, 26), 9))
    c.paint(gloss, (255, 255, 255, 38))
    # The glyph: dark on light colours, light on dark ones; a 1-pixel offset gives it a pressed-in look.
    light = (0.299 * base[0] + 0.587 * base[1] + 0.114 * base[2]) > 150
    g = glyph_mask(c, glyph, 33, 34, 24)
    if light:
        c.paint(shifted(g, 0, 1), (255, 255, 255, 70))
        c.paint(g, darken(base, 0.5)[:3] + (150,))
    else:
        c.paint(shifted(g, 0, -1), darken(base, 0.4)[:3] + (110,))
        c.paint(g, (255, 255, 255, 120))
    return c.image()


def empty_cell():
    c = Canvas(CELL, CELL)
    box = (3, 3, CELL - 3, CELL - 3)
    body = c.rounded(box, 10)
    c.paint(body, c.vertical(hex_rgba("#1B1F3A"), hex_rgba("#232847"), 3, CELL - 3))
    # A dark top rim: the cell looks sunk into the board.
    c.paint(ImageChops.subtract(body, shifted(body, 0, 3)), (6, 8, 20, 150))
    c.paint(ImageChops.subtract(body, shifted(body, 0, -2)), (70, 80, 130, 70))
    return c.image()


def game_layer():
    """Full-screen overlay, centred on the screen: the board's frame and the tray's shelf."""
    c = Canvas(SCREEN_W, SCREEN_H)
    m = 12
    frame_box = (BOARD_LEFT - m, BOARD_TOP - m, BOARD_RIGHT + m, BOARD_BOTTOM + m)
    frame = c.rounded(frame_box, 28)
    c.shadow(frame, 14, (0, 8), (0, 0, 0, 150))
    c.paint(frame, c.vertical(hex_rgba("#15182F", 240), hex_rgba("#10132A", 240), frame_box[1], frame_box[3]))
    rim = ImageChops.subtract(frame, c.rounded(inset(frame_box, 2), 26))
    c.paint(rim, (110, 125, 220, 90))
    # The tray: one soft shelf with three wells for the pieces.
    shelf_box = (22, TRAY_Y - 92, SCREEN_W - 22, TRAY_Y + 92)
    shelf = c.rounded(shelf_box, 34)
    c.paint(shelf, (20, 24, 48, 150))
    c.paint(ImageChops.subtract(shelf, c.rounded(inset(shelf_box, 2), 32)), (110, 125, 220, 50))
    for x in TRAY_XS:
        well = c.circle(x, TRAY_Y, 74)
        c.paint(well, (255, 255, 255, 9))
    return c.image()


def background():
    c = Canvas(SCREEN_W, SCREEN_H)
    full = c.rounded((0, 0, SCREEN_W, SCREEN_H), 0)
    c.paint(full, c.vertical(hex_rgba("#262D5C"), hex_rgba("#0C0E21"), 0, SCREEN_H))
    for cx, cy, r, colour in ((110, 180, 420, (140, 90, 255, 70)),
                              (650, 860, 460, (30, 200, 210, 42)),
                              (620, 90, 280, (255, 90, 170, 36)),
                              (90, 1180, 380, (80, 110, 255, 40))):
        c.paint(c.radial_mask(cx, cy, r, 0.8), colour)
    # Faint outlines of scattered blocks; fixed seed, so the picture never changes.
    rnd = random.Random(1207)
    for _ in range(26):
        s = rnd.uniform(18, 46)
        x, y = rnd.uniform(0, SCREEN_W), rnd.uniform(0, SCREEN_H)
        box = (x, y, x + s, y + s)
        outline = ImageChops.subtract(c.rounded(box, s * 0.22), c.rounded(inset(box, 2), s * 0.2))
        c.paint(outline, (180, 190, 255, rnd.randint(10, 22)))
    return c.image().convert("RGB")


def make(out):
    """Writes the board pictures; returns the sheet frames {name: image}."""
    frames = {}
    for i, (colour, glyph) in enumerate(TILE_COLOURS):
        frames["s%d.png" % i] = tile(colour, glyph)
    out.png("gameui", "shadow.png", empty_cell())
    out.png("gameui", "lumo_gamelayer.png", game_layer())
    out.jpeg("gameui", "lumo_bg.jpg", background())
    return frames
