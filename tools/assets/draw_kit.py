"""Small drawing kit on top of Pillow: supersampled canvases, masks, fills and text.

Everything is drawn at SS times the final size and scaled down once, which gives smooth
edges without any anti-aliasing support in the shape primitives themselves.
"""
import math

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

SS = 4
FONT_DIR = "/usr/share/fonts/truetype/dejavu/"
BOLD = FONT_DIR + "DejaVuSans-Bold.ttf"
REGULAR = FONT_DIR + "DejaVuSans.ttf"

_fonts = {}


def font(path, size):
    key = (path, int(round(size)))
    if key not in _fonts:
        _fonts[key] = ImageFont.truetype(path, key[1])
    return _fonts[key]


def hex_rgba(text, alpha=255):
    text = text.lstrip("#")
    r, g, b = int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16)
    if len(text) == 8:
        alpha = int(text[6:8], 16)
    return (r, g, b, alpha)


def mix(c1, c2, t):
    """Linear blend of two RGBA tuples."""
    return tuple(int(round(a + (b - a) * t)) for a, b in zip(c1, c2))


def lighten(c, t):
    return mix(c, (255, 255, 255, c[3]), t)


def darken(c, t):
    return mix(c, (0, 0, 0, c[3]), t)


class Canvas:
    """An RGBA picture of w x h pixels, drawn in final-pixel coordinates."""

    def __init__(self, w, h, background=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.img = Image.new("RGBA", (w * SS, h * SS), background)

    # -- masks -------------------------------------------------------------------------
    def mask(self):
        return Image.new("L", self.img.size, 0)

    @staticmethod
    def _box(box):
        x0, y0, x1, y1 = box
        return [x0 * SS, y0 * SS, x1 * SS - 1, y1 * SS - 1]

    def rounded(self, box, radius, mask=None, value=255):
        mask = mask if mask is not None else self.mask()
        ImageDraw.Draw(mask).rounded_rectangle(self._box(box), radius=radius * SS, fill=value)
        return mask

    def ellipse(self, box, mask=None, value=255):
        mask = mask if mask is not None else self.mask()
        ImageDraw.Draw(mask).ellipse(self._box(box), fill=value)
        return mask

    def circle(self, cx, cy, r, mask=None, value=255):
        return self.ellipse((cx - r, cy - r, cx + r, cy + r), mask, value)

    def ring(self, cx, cy, r, width, mask=None, value=255):
        mask = mask if mask is not None else self.mask()
        ImageDraw.Draw(mask).ellipse(self._box((cx - r, cy - r, cx + r, cy + r)), outline=value,
                                     width=max(1, int(round(width * SS))))
        return mask

    def polygon(self, points, mask=None, value=255):
        mask = mask if mask is not None else self.mask()
        ImageDraw.Draw(mask).polygon([(x * SS, y * SS) for x, y in points], fill=value)
        return mask

    def line(self, points, width, mask=None, value=255, round_caps=True):
        mask = mask if mask is not None else self.mask()
        d = ImageDraw.Draw(mask)
        pts = [(x * SS, y * SS) for x, y in points]
        d.line(pts, fill=value, width=int(round(width * SS)), joint="curve")
        if round_caps:
            r = width * SS / 2
            for x, y in (pts[0], pts[-1]):
                d.ellipse([x - r, y - r, x + r, y + r], fill=value)
        return mask

    def arc(self, cx, cy, r, start, end, width, mask=None, value=255):
        """Arc in degrees, clockwise from 3 o'clock (Pillow's convention)."""
        mask = mask if mask is not None else self.mask()
        ImageDraw.Draw(mask).arc(self._box((cx - r, cy - r, cx + r, cy + r)), start, end, fill=value,
                                 width=int(round(width * SS)))
        return mask

    def text(self, xy, text, font_path, size, mask=None, anchor="mm", stroke=0, value=255, spacing=0):
        """Text mask; `spacing` adds extra pixels between letters."""
        mask = mask if mask is not None else self.mask()
        d = ImageDraw.Draw(mask)
        f = font(font_path, size * SS)
        x, y = xy[0] * SS, xy[1] * SS
        if spacing == 0:
            d.text((x, y), text, font=f, anchor=anchor, fill=value, stroke_width=int(round(stroke * SS)),
                   stroke_fill=value)
            return mask
        widths = [f.getlength(ch) for ch in text]
        total = sum(widths) + spacing * SS * (len(text) - 1)
        cx = x - total / 2 if anchor[0] == "m" else x
        for ch, w in zip(text, widths):
            d.text((cx, y), ch, font=f, anchor="l" + anchor[1], fill=value,
                   stroke_width=int(round(stroke * SS)), stroke_fill=value)
            cx += w + spacing * SS
        return mask

    def star_points(self, cx, cy, r_out, r_in, points=5, rotation=-90):
        pts = []
        for i in range(points * 2):
            r = r_out if i % 2 == 0 else r_in
            a = math.radians(rotation + i * 180 / points)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        return pts

    # -- painting ----------------------------------------------------------------------
    def paint(self, mask, fill, opacity=1.0):
        """Composites `fill` (an RGBA tuple or a picture of canvas size) through `mask`."""
        if isinstance(fill, tuple):
            layer = Image.new("RGBA", self.img.size, fill)
        else:
            layer = fill.copy()
        alpha = ImageChops.multiply(layer.getchannel("A"), mask)
        if opacity < 1.0:
            alpha = alpha.point(lambda v: int(v * opacity))
        layer.putalpha(alpha)
        self.img.alpha_composite(layer)

    def shadow(self, mask, blur, offset=(0, 0), colour=(0, 0, 0, 140)):
        moved = shifted(mask, offset[0], offset[1])
        self.paint(moved.filter(ImageFilter.GaussianBlur(blur * SS)), colour)

    def glow(self, mask, blur, colour):
        self.paint(mask.filter(ImageFilter.GaussianBlur(blur * SS)), colour)

    def vertical(self, top, bottom, y0=0, y1=None):
        """A picture of canvas size: a vertical gradient between rows y0 and y1."""
        y1 = self.h if y1 is None else y1
        strip = Image.new("RGBA", (1, self.img.size[1]))
        px = strip.load()
        for y in range(self.img.size[1]):
            t = min(1.0, max(0.0, (y / SS - y0) / max(1e-6, y1 - y0)))
            px[0, y] = mix(top, bottom, t)
        return strip.resize(self.img.size, Image.NEAREST)

    def radial_mask(self, cx, cy, r, falloff=1.0):
        """A mask of canvas size: 255 at (cx, cy) fading to 0 at radius r (`falloff` shapes the fade)."""
        # Pillow's gradient is 0 at the centre and reaches about 181 at the edge's midpoints.
        grad = Image.radial_gradient("L").point(lambda v: int(255 * min(1.0, v / 181.0) ** falloff))
        grad = ImageChops.invert(grad)
        side = max(1, int(round(2 * r * SS)))
        spot = grad.resize((side, side), Image.BILINEAR)
        mask = self.mask()
        mask.paste(spot, (int(round((cx - r) * SS)), int(round((cy - r) * SS))))
        return mask

    def image(self):
        small = self.img.convert("RGBa").resize((self.w, self.h), Image.LANCZOS)
        return small.convert("RGBA")


def inset(box, d):
    return (box[0] + d, box[1] + d, box[2] - d, box[3] - d)


def shifted(mask, dx, dy):
    """`mask` moved by (dx, dy) final pixels; what moves out is lost (no wrap-around)."""
    out = Image.new(mask.mode, mask.size, 0)
    out.paste(mask, (int(round(dx * SS)), int(round(dy * SS))))
    return out


def subtract(mask_a, mask_b):
    return ImageChops.subtract(mask_a, mask_b)


def measure(text, size, font_path=REGULAR):
    """Advance width and cap height of `text` at `size` pixels, as the game's text renderer lays it out."""
    f = font(font_path, size)
    width = f.getlength(text)
    cap_top = f.getbbox("H", anchor="ls")[1]
    return width, -cap_top
