"""Buttons, panels, digit strips, stars, banners and the title."""
from PIL import Image, ImageChops, ImageFilter

import icons
from draw_kit import BOLD, SS, Canvas, darken, font, hex_rgba, inset, lighten, shifted

WHITE = (255, 255, 255, 255)
GREEN = "#3DBE6A"
ORANGE = "#F08A2E"
BLUE = "#3D7BE0"
PURPLE = "#8B55D9"
RED = "#E5484D"
INDIGO = "#5563DE"
MUTED = "#5A5F7A"
AMBER = "#F2A93B"
PINK = "#E2588F"
NAVY = "#2E3566"


def _raised(c, mask, colour, lip=5):
    """Fills `mask` as a raised, slightly glossy shape with a darker lip at its bottom."""
    base = hex_rgba(colour) if isinstance(colour, str) else colour
    c.shadow(mask, 3, (0, 3), (0, 0, 0, 110))
    c.paint(mask, darken(base, 0.32))
    face = ImageChops.multiply(mask, shifted(mask, 0, -lip))
    bbox = face.getbbox()
    y0, y1 = (bbox[1] / SS, bbox[3] / SS) if bbox else (0, c.h)
    c.paint(face, c.vertical(lighten(base, 0.2), darken(base, 0.06), y0, y1))
    rim = ImageChops.subtract(face, shifted(face, 0, 2))
    c.paint(rim, (255, 255, 255, 90))


def _icon_on(c, mask, colour=WHITE):
    c.paint(shifted(mask, 0, 2), (0, 0, 0, 60))
    c.paint(mask, colour)


def round_button(size, colour, draw_icon, muted=False):
    c = Canvas(size, size)
    r = size / 2 - 4
    disc = c.circle(size / 2, size / 2 - 1, r)
    _raised(c, disc, MUTED if muted else colour)
    cx, cy, s = size / 2, size / 2 - 3, size * 0.44
    glyph = draw_icon(c, cx, cy, s)
    _icon_on(c, glyph, (235, 238, 250, 255) if muted else WHITE)
    if muted:
        _icon_on(c, icons.slash(c, cx, cy, s * 1.1), (255, 120, 120, 255))
    return c.image()


def square_button(size, colour, draw_icon):
    c = Canvas(size, size)
    body = c.rounded((4, 3, size - 4, size - 3), size * 0.28)
    _raised(c, body, colour, lip=4)
    _icon_on(c, draw_icon(c, size / 2, size / 2 - 2, size * 0.42))
    return c.image()


def sound_icon(c, cx, cy, s, m=None):
    return icons.sound_waves(c, cx + s * 0.22, cy, s * 0.9, icons.speaker(c, cx - s * 0.05, cy, s * 0.9, m))


def pill(w, h, colour, caption=None, caption_size=None, draw_icon=None, flat=False):
    c = Canvas(w, h)
    body = c.rounded((3, 2, w - 3, h - 3), (h - 5) / 2)
    if flat:
        c.paint(body, hex_rgba(colour))
    else:
        _raised(c, body, colour)
    text_cx = w / 2
    if draw_icon is not None:
        ix = 16 + (h - 8) / 2
        well = c.circle(ix, h / 2 - 3, (h - 28) / 2)
        c.paint(well, (0, 0, 0, 45))
        _icon_on(c, draw_icon(c, ix, h / 2 - 3, (h - 28) * 0.55))
        text_cx = (ix + (h - 28) / 2 + w - 16) / 2
    if caption:
        size = caption_size or h * 0.38
        colour_text = (225, 228, 240, 255) if flat else WHITE
        _icon_on(c, c.text((text_cx, h / 2 - 3), caption, BOLD, size), colour_text)
    return c.image()


def panel(w, h, title_band=True):
    c = Canvas(w, h)
    box = (6, 4, w - 6, h - 10)
    body = c.rounded(box, 34)
    c.shadow(body, 8, (0, 6), (0, 0, 0, 160))
    c.paint(body, c.vertical(hex_rgba("#2C3264"), hex_rgba("#1B1F42"), box[1], box[3]))
    if title_band:
        band = ImageChops.multiply(body, c.rounded((box[0], box[1], box[2], box[1] + 96), 0))
        c.paint(band, (255, 255, 255, 14))
    rim = ImageChops.subtract(body, c.rounded(inset(box, 2.5), 32))
    c.paint(rim, (140, 155, 255, 120))
    top = ImageChops.subtract(c.rounded(inset(box, 2.5), 32), shifted(c.rounded(inset(box, 2.5), 32), 0, 2))
    c.paint(top, (255, 255, 255, 40))
    return c.image()


def digit_strip(gw, gh, fill_top, fill_bottom, stroke_colour, stroke):
    """Ten glyphs "0".."9", each centred in a gw x gh cell."""
    c = Canvas(gw * 10, gh)
    # Largest bold size whose digits, stroke included, fit the cell.
    size = gh
    while size > 4:
        f = font(BOLD, size)
        widest = max(f.getbbox(d)[2] - f.getbbox(d)[0] for d in "0123456789")
        tallest = -f.getbbox("0", anchor="ls")[1]
        if widest + 2 * stroke <= gw - 1 and tallest + 2 * stroke <= gh - 2:
            break
        size -= 0.5
    glyphs, outlines = c.mask(), c.mask()
    for i, d in enumerate("0123456789"):
        centre = (i * gw + gw / 2, gh / 2)
        c.text(centre, d, BOLD, size, glyphs)
        if stroke:
            c.text(centre, d, BOLD, size, outlines, stroke=stroke)
    if stroke:
        c.paint(shifted(outlines, 0, 1), (0, 0, 0, 90))
        c.paint(outlines, stroke_colour)
    c.paint(glyphs, c.vertical(fill_top, fill_bottom, gh * 0.15, gh * 0.85))
    return c.image()


def plus_sign(w, h, fill_top, fill_bottom, stroke_colour, stroke):
    c = Canvas(w, h)
    arm = (min(w, h) - 2 * stroke - 4) / 2
    t = arm * 0.36
    cx, cy = w / 2, h / 2
    m = c.rounded((cx - arm, cy - t, cx + arm, cy + t), 2)
    m = c.rounded((cx - t, cy - arm, cx + t, cy + arm), 2, m)
    outline = m.filter(_max_filter(stroke))
    c.paint(shifted(outline, 0, 1), (0, 0, 0, 90))
    c.paint(outline, stroke_colour)
    c.paint(m, c.vertical(fill_top, fill_bottom, cy - arm, cy + arm))
    return c.image()


def _max_filter(stroke):
    """Grows a mask by `stroke` pixels: an outline behind a shape."""
    size = int(stroke * SS) * 2 + 1
    return ImageFilter.MaxFilter(size)


def star_button(full):
    s = 84
    c = Canvas(s, s)
    pts = c.star_points(s / 2, s / 2 + 3, s / 2 - 4, (s / 2 - 4) * 0.47)
    body = c.polygon(pts)
    outline = body.filter(_max_filter(2.5))
    c.shadow(outline, 2, (0, 2), (0, 0, 0, 120))
    if full:
        c.paint(outline, hex_rgba("#B5650F"))
        c.paint(body, c.vertical(hex_rgba("#FFE57A"), hex_rgba("#F5A623"), 6, s - 6))
        gloss = ImageChops.multiply(body, c.ellipse((14, 4, s - 14, s / 2 + 2)))
        c.paint(gloss, (255, 255, 255, 70))
    else:
        c.paint(outline, hex_rgba("#7D86C9"))
        c.paint(body, hex_rgba("#3A4178"))
    return c.image()


def reason_button(selected):
    w, h = 480, 66
    c = Canvas(w, h)
    box = (3, 3, w - 3, h - 3)
    body = c.rounded(box, 18)
    c.paint(body, hex_rgba("#3A4AA0" if selected else "#262B58"))
    rim = ImageChops.subtract(body, c.rounded(inset(box, 2), 16))
    c.paint(rim, hex_rgba("#8FA8FF" if selected else "#4A5290"))
    cb = (20, h / 2 - 15, 50, h / 2 + 15)
    if selected:
        c.paint(c.rounded(cb, 7), hex_rgba("#4CC77A"))
        c.paint(icons.tick(c, (cb[0] + cb[2]) / 2, h / 2, 22), WHITE)
    else:
        frame = ImageChops.subtract(c.rounded(cb, 7), c.rounded(inset(cb, 3), 5))
        c.paint(frame, hex_rgba("#7D86C9"))
    return c.image()


def banner(text):
    w, h = 1000, 240
    c = Canvas(w, h)
    box = (24, 44, w - 24, 204)
    body = c.rounded(box, 80)
    c.glow(body, 18, (255, 80, 120, 120))
    _raised(c, body, "#E5484D", lip=10)
    inner = ImageChops.subtract(c.rounded(inset(box, 10), 70), c.rounded(inset(box, 13), 67))
    c.paint(inner, (255, 255, 255, 70))
    words = c.text((w / 2, 120), text, BOLD, 84)
    c.paint(shifted(words, 0, 4), (120, 10, 40, 150))
    c.paint(words, WHITE)
    for x in (70, w - 70):
        c.paint(c.polygon(c.star_points(x, 120, 26, 10, 4, -90)), (255, 240, 200, 255))
    return c.image()


def title_logo():
    w, h = 640, 250
    c = Canvas(w, h)
    big = c.text((w / 2, 100), "Lumo", BOLD, 150)
    outline = c.text((w / 2, 100), "Lumo", BOLD, 150, stroke=7)
    c.shadow(outline, 6, (0, 8), (0, 0, 0, 150))
    c.paint(outline, hex_rgba("#141833"))
    c.paint(big, c.vertical(hex_rgba("#8FF0FF"), hex_rgba("#9A6BFF"), 40, 160))
    gloss = ImageChops.multiply(big, c.rounded((0, 30, w, 92), 0))
    c.paint(gloss, (255, 255, 255, 50))
    sub = c.text((w / 2, 212), "BLOCK PUZZLE", BOLD, 42, spacing=7)
    sub_outline = c.text((w / 2, 212), "BLOCK PUZZLE", BOLD, 42, stroke=4, spacing=7)
    c.paint(sub_outline, hex_rgba("#141833"))
    c.paint(sub, hex_rgba("#FFD25A"))
    return c.image()


def logo_blocks(tiles):
    """A little floating piece made of game tiles, above the title."""
    w, h = 340, 140
    c = Canvas(w, h)
    img = c.img
    cell = 54
    layout = [(0, 1, 5), (1, 1, 5), (2, 1, 5), (1, 0, 5), (3.7, 1, 2), (4.7, 0, 3), (4.7, 1, 3)]
    for col, row, colour in layout:
        t = tiles["s%d.png" % colour].resize((cell * 4, cell * 4), Image.LANCZOS)
        x = int(8 + col * cell)
        y = 18 + row * cell
        if col >= 3:
            y -= 10
        img.alpha_composite(t, (x * 4, y * 4))
    return c.image()


def caption_picture(text, icon, colour):
    w, h = 460, 96
    c = Canvas(w, h)
    disc = c.circle(50, 48, 40)
    _raised(c, disc, colour, lip=4)
    _icon_on(c, icon(c, 50, 45, 38))
    words = c.text((104, 48), text, BOLD, 40, anchor="lm")
    c.paint(shifted(words, 0, 2), (0, 0, 0, 90))
    c.paint(words, WHITE)
    return c.image()


def video_badge():
    w, h = 170, 130
    c = Canvas(w, h)
    disc = c.circle(w / 2, h / 2, 60)
    c.glow(disc, 10, (80, 220, 160, 90))
    _raised(c, disc, GREEN, lip=5)
    _icon_on(c, icons.video(c, w / 2 + 2, h / 2 - 3, 64))
    return c.image()


def progress_track():
    c = Canvas(460, 40)
    body = c.rounded((2, 2, 458, 38), 18)
    c.paint(body, hex_rgba("#11142C"))
    c.paint(ImageChops.subtract(body, shifted(body, 0, 3)), (0, 0, 0, 140))
    c.paint(ImageChops.subtract(body, c.rounded((4, 4, 456, 36), 16)), (120, 135, 230, 90))
    return c.image()


def progress_fill():
    c = Canvas(448, 28)
    body = c.rounded((0, 0, 448, 28), 14)
    c.paint(body, c.vertical(hex_rgba("#9CFFB8"), hex_rgba("#2FBF6A"), 0, 28))
    c.paint(ImageChops.multiply(body, c.rounded((6, 3, 442, 11), 4)), (255, 255, 255, 80))
    return c.image()


def best_pill():
    c = Canvas(300, 46)
    c.paint(c.rounded((2, 2, 298, 44), 21), (10, 12, 30, 130))
    return c.image()


def crown_picture():
    # Small enough to sit inside the rounded end of the best-score bar, clear of its caption.
    c = Canvas(32, 28)
    m = icons.crown(c, 16, 15, 26)
    c.paint(shifted(m, 0, 1.5), (0, 0, 0, 90))
    c.paint(m, c.vertical(hex_rgba("#FFE57A"), hex_rgba("#F5A623"), 3, 25))
    return c.image()


def leaders_row():
    c = Canvas(460, 84)
    body = c.rounded((2, 2, 458, 82), 22)
    c.paint(body, (10, 12, 30, 120))
    c.paint(ImageChops.subtract(body, c.rounded((4, 4, 456, 80), 20)), (120, 135, 230, 70))
    return c.image()


def badge():
    c = Canvas(30, 30)
    disc = c.circle(15, 15, 13)
    c.paint(disc, hex_rgba("#FF3B4E"))
    c.paint(ImageChops.subtract(disc, c.circle(15, 15, 11)), WHITE)
    c.paint(c.text((15, 15.5), "!", BOLD, 18), WHITE)
    return c.image()


def mask_square():
    return Image.new("RGBA", (128, 128), (4, 5, 16, 170))


def banner_strip():
    return Image.new("RGBA", (720, 1), (10, 12, 28, 255))


def make(out, tiles):
    """Writes the interface pictures; returns the sheet frames {name: image}."""
    frames = {
        "sound.png": round_button(100, INDIGO, sound_icon),
        "no_sound.png": round_button(100, INDIGO, sound_icon, muted=True),
        "music.png": round_button(100, INDIGO, icons.note),
        "no_music.png": round_button(100, INDIGO, icons.note, muted=True),
        "rr_star.png": star_button(False),
        "rr_star_full.png": star_button(True),
        "rr_button_no_select.png": reason_button(False),
        "rr_button_select.png": reason_button(True),
        "wuxiaochu.png": banner("No more moves!"),
        "jiahao.png": plus_sign(32, 34, hex_rgba("#FFF3A0"), hex_rgba("#FFB627"), hex_rgba("#8A3B00"), 2.5),
    }
    files = {
        # Digit strips: "0".."9", the glyph size in the name where the code fixes it.
        "shuzi_28034.png": digit_strip(28, 34, WHITE, hex_rgba("#DDE3FF"), hex_rgba("#14162E"), 3),
        "jiahao_shuzi_28034.png": digit_strip(28, 34, hex_rgba("#FFF3A0"), hex_rgba("#FFB627"),
                                              hex_rgba("#8A3B00"), 2.5),
        "score_digits.png": digit_strip(40, 52, WHITE, hex_rgba("#C9D4FF"), hex_rgba("#171B3C"), 3),
        "best_digits.png": digit_strip(24, 30, hex_rgba("#FFE57A"), hex_rgba("#F5A623"), hex_rgba("#3A2200"), 2),
        # Menu.
        "title_logo.png": title_logo(),
        "logo_blocks.png": logo_blocks(tiles),
        "btn_play_1.png": pill(440, 116, GREEN, "Classic", 44, icons.play),
        "btn_rect.png": pill(440, 116, ORANGE, "Bomb", 44, icons.bomb),
        "btn_leaderboard.png": round_button(100, AMBER, icons.podium),
        "btn_rate.png": round_button(100, PINK, icons.star),
        "badge.png": badge(),
        # Game bar.
        "btn_back.png": square_button(84, NAVY, icons.back),
        "btn_pause.png": square_button(84, NAVY, icons.pause),
        "best_pill.png": best_pill(),
        "crown.png": crown_picture(),
        # Dialogs.
        "btn_resume.png": round_button(120, GREEN, icons.play),
        "btn_restart.png": round_button(120, BLUE, icons.restart),
        "btn_home.png": round_button(120, ORANGE, icons.home),
        "btn_leaders.png": round_button(120, PURPLE, icons.podium),
        "btn_close.png": round_button(64, "#4A5080", lambda c, x, y, s: icons.cross(c, x, y, s * 1.1)),
        "pill_wide_green.png": pill(440, 96, GREEN),
        "pill_green.png": pill(220, 84, GREEN),
        "pill_grey.png": pill(220, 84, "#5B6190"),
        "pill_disabled.png": pill(220, 84, "#3A3F66", flat=True),
        "progress_track.png": progress_track(),
        "progress_fill.png": progress_fill(),
        "video_badge.png": video_badge(),
        "panel_pause.png": panel(560, 400),
        "panel_over.png": panel(600, 640),
        "panel_offer.png": panel(560, 560),
        # Drawn by the desktop host over the game: the simulated video and the leaderboards.
        "panel_video.png": panel(600, 360),
        "btn_video_close.png": pill(220, 84, "#5B6190", "Close", 34),
        "panel_leaders.png": panel(560, 460),
        "leaders_row.png": leaders_row(),
    }
    for name, img in files.items():
        out.png("gameui", name, img)
    out.png("common", "layermask.png", mask_square())
    out.png("gameui", "adbg.png", banner_strip())
    out.png("common", "panel_quit.png", panel(560, 420))
    out.png("common", "quit_yes.png", pill(220, 84, RED, "Yes", 34))
    out.png("common", "quit_no.png", pill(220, 84, GREEN, "No", 34))
    out.png("common", "quitgame.png", caption_picture("Quit the game?", icons.exit_door, RED))
    out.png("rate", "panel_rate.png", panel(600, 440))
    out.png("rate", "panel_feedback.png", panel(600, 820))
    return frames
