"""Icon masks, drawn into a canvas around a centre (cx, cy) at a size s (the icon's box)."""
import math

from PIL import ImageChops

from draw_kit import BOLD


def play(c, cx, cy, s, m=None):
    h = s / 2
    return c.polygon([(cx - h * 0.55, cy - h * 0.8), (cx + h * 0.8, cy), (cx - h * 0.55, cy + h * 0.8)], m)


def pause(c, cx, cy, s, m=None):
    h = s / 2
    m = c.rounded((cx - h * 0.62, cy - h * 0.75, cx - h * 0.16, cy + h * 0.75), s * 0.08, m)
    return c.rounded((cx + h * 0.16, cy - h * 0.75, cx + h * 0.62, cy + h * 0.75), s * 0.08, m)


def back(c, cx, cy, s, m=None):
    h = s / 2
    w = s * 0.16
    m = c.line([(cx + h * 0.15, cy - h * 0.7), (cx - h * 0.55, cy), (cx + h * 0.15, cy + h * 0.7)], w, m)
    return c.line([(cx - h * 0.5, cy), (cx + h * 0.75, cy)], w, m)


def restart(c, cx, cy, s, m=None):
    """A clockwise arrow round a circle, open at the top right."""
    h = s / 2
    r = h * 0.72
    w = s * 0.18
    end = 290  # Pillow's angles run clockwise from 3 o'clock
    m = c.arc(cx, cy, r, 0, end, w, m)
    a = math.radians(end)
    px, py = cx + r * math.cos(a), cy + r * math.sin(a)
    tx, ty = -math.sin(a), math.cos(a)  # the direction of travel
    nx, ny = math.cos(a), math.sin(a)
    k = h * 0.38
    return c.polygon([(px + tx * k * 1.1, py + ty * k * 1.1), (px + nx * k - tx * k * 0.2, py + ny * k - ty * k * 0.2),
                      (px - nx * k - tx * k * 0.2, py - ny * k - ty * k * 0.2)], m)


def home(c, cx, cy, s, m=None):
    h = s / 2
    m = c.polygon([(cx, cy - h * 0.85), (cx + h * 0.85, cy - h * 0.05), (cx - h * 0.85, cy - h * 0.05)], m)
    body = c.rounded((cx - h * 0.58, cy - h * 0.2, cx + h * 0.58, cy + h * 0.75), s * 0.06)
    door = c.rounded((cx - h * 0.18, cy + h * 0.2, cx + h * 0.18, cy + h * 0.8), s * 0.04)
    return ImageChops.lighter(m, ImageChops.subtract(body, door))


def podium(c, cx, cy, s, m=None):
    """Leaderboards: three steps with a star above the highest."""
    h = s / 2
    base = cy + h * 0.8
    w = h * 0.52
    m = c.rounded((cx - w * 1.5, cy + h * 0.05, cx - w * 0.5 - 1.5, base), 3, m)
    m = c.rounded((cx - w * 0.5, cy - h * 0.3, cx + w * 0.5, base), 3, m)
    m = c.rounded((cx + w * 0.5 + 1.5, cy + h * 0.3, cx + w * 1.5, base), 3, m)
    return c.polygon(c.star_points(cx, cy - h * 0.68, h * 0.3, h * 0.13), m)


def star(c, cx, cy, s, m=None):
    return c.polygon(c.star_points(cx, cy + s * 0.04, s / 2, s * 0.21), m)


def speaker(c, cx, cy, s, m=None):
    h = s / 2
    x0 = cx - h * 0.8
    m = c.rounded((x0, cy - h * 0.28, x0 + h * 0.42, cy + h * 0.28), 2, m)
    return c.polygon([(x0 + h * 0.3, cy - h * 0.28), (x0 + h * 0.85, cy - h * 0.72),
                      (x0 + h * 0.85, cy + h * 0.72), (x0 + h * 0.3, cy + h * 0.28)], m)


def sound_waves(c, cx, cy, s, m=None):
    h = s / 2
    m = c.arc(cx + h * 0.05, cy, h * 0.38, -50, 50, s * 0.09, m)
    return c.arc(cx + h * 0.05, cy, h * 0.72, -50, 50, s * 0.09, m)


def note(c, cx, cy, s, m=None):
    """Two beamed eighth notes."""
    h = s / 2
    w = s * 0.1
    left, right = cx - h * 0.45, cx + h * 0.55
    m = c.ellipse((left - h * 0.42, cy + h * 0.38, left + h * 0.08, cy + h * 0.78), m)
    m = c.ellipse((right - h * 0.42, cy + h * 0.24, right + h * 0.08, cy + h * 0.64), m)
    m = c.rounded((left - w * 0.5 + h * 0.04, cy - h * 0.55, left + w * 0.5 + h * 0.04, cy + h * 0.6), 1, m)
    m = c.rounded((right - w * 0.5 + h * 0.04, cy - h * 0.72, right + w * 0.5 + h * 0.04, cy + h * 0.45), 1, m)
    return c.polygon([(left + h * 0.04 - w * 0.5, cy - h * 0.55), (right + h * 0.04 + w * 0.5, cy - h * 0.72),
                      (right + h * 0.04 + w * 0.5, cy - h * 0.42), (left + h * 0.04 - w * 0.5, cy - h * 0.25)], m)


def slash(c, cx, cy, s, m=None):
    h = s / 2
    return c.line([(cx - h * 0.8, cy - h * 0.8), (cx + h * 0.8, cy + h * 0.8)], s * 0.12, m)


def cross(c, cx, cy, s, width=None, m=None):
    h = s / 2
    width = width or s * 0.17
    m = c.line([(cx - h * 0.6, cy - h * 0.6), (cx + h * 0.6, cy + h * 0.6)], width, m)
    return c.line([(cx - h * 0.6, cy + h * 0.6), (cx + h * 0.6, cy - h * 0.6)], width, m)


def tick(c, cx, cy, s, m=None):
    h = s / 2
    return c.line([(cx - h * 0.62, cy + h * 0.02), (cx - h * 0.15, cy + h * 0.5), (cx + h * 0.68, cy - h * 0.5)],
                  s * 0.18, m)


def bomb(c, cx, cy, s, m=None):
    h = s / 2
    body_r = h * 0.66
    bx, by = cx - h * 0.12, cy + h * 0.2
    m = c.circle(bx, by, body_r, m)
    m = c.rounded((bx + body_r * 0.35, by - body_r * 1.12, bx + body_r * 0.95, by - body_r * 0.55), 2, m)
    return c.line([(bx + body_r * 0.7, by - body_r * 1.0), (cx + h * 0.55, cy - h * 0.72),
                   (cx + h * 0.8, cy - h * 0.6)], s * 0.07, m)


def video(c, cx, cy, s, m=None):
    h = s / 2
    frame = c.rounded((cx - h, cy - h * 0.68, cx + h * 0.45, cy + h * 0.68), s * 0.12)
    tri = c.polygon([(cx - h * 0.52, cy - h * 0.32), (cx - h * 0.05, cy), (cx - h * 0.52, cy + h * 0.32)])
    m = ImageChops.lighter(m, ImageChops.subtract(frame, tri)) if m is not None else ImageChops.subtract(frame, tri)
    return c.polygon([(cx + h * 0.5, cy - h * 0.12), (cx + h, cy - h * 0.5), (cx + h, cy + h * 0.5),
                      (cx + h * 0.5, cy + h * 0.12)], m)


def crown(c, cx, cy, s, m=None):
    h = s / 2
    pts = [(cx - h, cy + h * 0.55), (cx - h * 0.95, cy - h * 0.45), (cx - h * 0.45, cy + h * 0.05),
           (cx, cy - h * 0.75), (cx + h * 0.45, cy + h * 0.05), (cx + h * 0.95, cy - h * 0.45),
           (cx + h, cy + h * 0.55)]
    m = c.polygon(pts, m)
    for x, y in ((cx - h * 0.95, cy - h * 0.5), (cx, cy - h * 0.8), (cx + h * 0.95, cy - h * 0.5)):
        m = c.circle(x, y, h * 0.13, m)
    return c.rounded((cx - h, cy + h * 0.62, cx + h, cy + h * 0.85), 1.5, m)


def exit_door(c, cx, cy, s, m=None):
    h = s / 2
    frame = c.rounded((cx - h * 0.85, cy - h * 0.85, cx + h * 0.2, cy + h * 0.85), s * 0.08)
    hole = c.rounded((cx - h * 0.62, cy - h * 0.62, cx - h * 0.03, cy + h * 0.62), s * 0.03)
    door = ImageChops.subtract(frame, hole)
    m = ImageChops.lighter(m, door) if m is not None else door
    m = c.line([(cx - h * 0.25, cy), (cx + h * 0.72, cy)], s * 0.13, m)
    return c.polygon([(cx + h * 0.55, cy - h * 0.35), (cx + h * 0.95, cy), (cx + h * 0.55, cy + h * 0.35)], m)


def letter(c, cx, cy, s, ch, m=None):
    return c.text((cx, cy), ch, BOLD, s, m)
