"""The two animated effects: the line-clear burst and the bomb, with their pictures and keyframes.

Puppet space is y up, centred on (0, 0); a part's picture is centred on its keyed position.
"""
import math

from PIL import ImageChops

from draw_kit import Canvas, hex_rgba, shifted

WHITE = (255, 255, 255, 255)

# Where the fuse ends on the bomb picture, relative to its centre (y up).
FUSE_TIP = (22, 24)


# -- pictures -----------------------------------------------------------------------------

def flash():
    c = Canvas(96, 96)
    c.paint(c.radial_mask(48, 48, 46, 0.9), (255, 248, 220, 255))
    c.paint(c.radial_mask(48, 48, 22, 1.2), WHITE)
    return c.image()


def ring():
    c = Canvas(96, 96)
    band = c.ring(48, 48, 40, 5)
    c.glow(band, 4, (150, 230, 255, 200))
    c.paint(band, (235, 250, 255, 255))
    return c.image()


def spark(size, core, halo):
    c = Canvas(size, size)
    h = size / 2
    c.paint(c.radial_mask(h, h, h, 1.0), halo)
    c.paint(c.polygon(c.star_points(h, h, h * 0.95, h * 0.22, 4, -90)), core)
    return c.image()


def shard():
    c = Canvas(16, 16)
    c.paint(c.rounded((2, 2, 14, 14), 3), (255, 255, 255, 235))
    return c.image()


def bomb_plate():
    c = Canvas(62, 62)
    body = c.rounded((1, 1, 61, 61), 11)
    c.paint(body, c.vertical(hex_rgba("#7A2430"), hex_rgba("#4A1220"), 1, 61))
    c.paint(ImageChops.subtract(body, shifted(body, 0, 3)), (255, 150, 150, 70))
    c.paint(ImageChops.subtract(body, shifted(body, 0, -3)), (20, 0, 5, 120))
    return c.image()


def bomb_body():
    c = Canvas(64, 64)
    cx, cy, r = 32, 32, 24
    sphere = c.circle(cx, cy, r)
    c.shadow(sphere, 2, (0, 2), (0, 0, 0, 140))
    c.paint(sphere, hex_rgba("#1C1F33"))
    c.paint(ImageChops.multiply(sphere, c.radial_mask(cx - 8, cy - 9, 22, 1.4)), (120, 130, 170, 150))
    c.paint(ImageChops.multiply(sphere, c.circle(cx - 9, cy - 11, 5)), (255, 255, 255, 110))
    # Cap and fuse, top right.
    a = math.radians(-45)
    capx, capy = cx + r * 0.78 * math.cos(a), cy + r * 0.78 * math.sin(a)
    c.paint(c.polygon([(capx - 6, capy - 1), (capx + 1, capy - 8), (capx + 7, capy - 2), (capx, capy + 5)]),
            hex_rgba("#5C6283"))
    tip = (cx + FUSE_TIP[0], cy - FUSE_TIP[1])
    fuse = c.line([(capx + 2, capy - 3), (capx + 6, capy - 11), tip], 2.6)
    c.paint(fuse, hex_rgba("#D8B27A"))
    return c.image()


def glow(size, colour):
    c = Canvas(size, size)
    c.paint(c.radial_mask(size / 2, size / 2, size / 2, 0.7), colour)
    return c.image()


def blast():
    s = 76
    c = Canvas(s, s)
    h = s / 2
    pts = []
    for i in range(24):
        r = h * (0.98 if i % 2 == 0 else 0.62) * (0.9 + 0.1 * math.sin(i * 2.3))
        a = math.radians(i * 15)
        pts.append((h + r * math.cos(a), h + r * math.sin(a)))
    outer = c.polygon(pts)
    c.paint(outer, (255, 120, 30, 235))
    c.paint(ImageChops.multiply(outer, c.radial_mask(h, h, h * 0.8, 1.0)), (255, 220, 90, 255))
    c.paint(c.radial_mask(h, h, h * 0.35, 1.0), (255, 255, 230, 255))
    return c.image()


def smoke():
    c = Canvas(40, 40)
    puff = c.circle(20, 22, 13)
    puff = c.circle(13, 18, 9, puff)
    puff = c.circle(27, 17, 10, puff)
    c.paint(puff, (110, 112, 130, 220))
    c.paint(ImageChops.multiply(puff, c.circle(17, 14, 8)), (190, 192, 205, 120))
    return c.image()


def scorch():
    c = Canvas(60, 60)
    c.paint(c.radial_mask(30, 30, 29, 0.8), (10, 8, 14, 200))
    pts = []
    for i in range(16):
        r = (20 if i % 2 == 0 else 12) + 3 * math.sin(i * 1.7)
        a = math.radians(i * 22.5 + 7)
        pts.append((30 + r * math.cos(a), 30 + r * math.sin(a)))
    c.paint(c.polygon(pts), (25, 20, 28, 230))
    c.paint(c.circle(30, 30, 6), (90, 40, 20, 200))
    return c.image()


def frames():
    return {
        "fx_flash.png": flash(),
        "fx_ring.png": ring(),
        "fx_spark.png": spark(32, WHITE, (255, 210, 90, 170)),
        "fx_shard.png": shard(),
        "bomb_plate.png": bomb_plate(),
        "bomb_body.png": bomb_body(),
        "bomb_glow.png": glow(84, (255, 60, 50, 255)),
        "bomb_spark.png": spark(24, (255, 250, 200, 255), (255, 140, 40, 200)),
        "fx_blast.png": blast(),
        "fx_smoke.png": smoke(),
        "bomb_scorch.png": scorch(),
    }


# -- keyframes ------------------------------------------------------------------------------

def key(t, x=0.0, y=0.0, scale=1.0, rotation=0.0, opacity=255):
    return {"t": round(t, 4), "x": round(x, 2), "y": round(y, 2), "scale": round(scale, 3),
            "rotation": round(rotation, 1), "opacity": int(round(opacity))}


def track(part, *keys):
    return {"part": part, "keys": list(keys)}


def hidden(part):
    return track(part, key(0, opacity=0))


def polar(r, degrees):
    a = math.radians(degrees)
    return r * math.cos(a), r * math.sin(a)


def line_clear():
    """candyxiaochu: a flash, an expanding ring, six sparks and four shards, gone after 0.5 s."""
    parts = [{"name": "flash", "image": "fx_flash.png", "source": "frame"},
             {"name": "ring", "image": "fx_ring.png", "source": "frame"}]
    tracks = [track("flash", key(0, scale=0.3), key(0.1, scale=0.9, opacity=230), key(0.3, scale=1.15, opacity=0)),
              track("ring", key(0, scale=0.25), key(0.4, scale=1.3, opacity=0))]
    for k in range(6):
        name = "spark%d" % (k + 1)
        parts.append({"name": name, "image": "fx_spark.png", "source": "frame"})
        a = 30 + 60 * k
        x1, y1 = polar(28, a)
        x2, y2 = polar(54, a)
        tracks.append(track(name, key(0, scale=0.5), key(0.15, x1, y1, 1.0, 60),
                            key(0.5, x2, y2, 0.35, 160, 0)))
    for k in range(4):
        name = "shard%d" % (k + 1)
        parts.append({"name": name, "image": "fx_shard.png", "source": "frame"})
        a = 45 + 90 * k
        x, y = polar(44, a)
        tracks.append(track(name, key(0, scale=0.9), key(0.45, x, y - 12, 0.5, 220 if k % 2 else -220, 0)))
    return {"format": "lumo-puppet", "version": 1, "name": "candyxiaochu", "parts": parts,
            "movements": [{"name": "Animation1", "duration": 0.5, "loop": False, "tracks": tracks}]}


BOMB_PARTS = ["plate", "glow", "body", "spark", "scorch", "flash", "blast", "smoke1", "smoke2", "smoke3", "smoke4"]
BOMB_IMAGES = {"plate": "bomb_plate.png", "glow": "bomb_glow.png", "body": "bomb_body.png",
               "spark": "bomb_spark.png", "scorch": "bomb_scorch.png", "flash": "fx_flash.png",
               "blast": "fx_blast.png"}


def _fuse_flicker(duration, steps, bob=None):
    """The fuse spark: alternating sizes, riding on the body's bob."""
    keys = []
    for i in range(steps + 1):
        t = duration * i / steps
        dy = bob(t) if bob else 0.0
        keys.append(key(t, FUSE_TIP[0], FUSE_TIP[1] + dy, 1.2 if i % 2 else 0.75, 25 * (i % 3), 255 if i % 2 else 200))
    return track("spark", *keys)


def bomb():
    """zhadan_2: idle bob, a faster red warning pulse, and the explosion that leaves a scorch mark."""
    parts = [{"name": p, "image": BOMB_IMAGES.get(p, "fx_smoke.png"), "source": "frame"} for p in BOMB_PARTS]
    blast_only = ["scorch", "flash", "blast", "smoke1", "smoke2", "smoke3", "smoke4"]

    def bob(t):
        return 1.5 * math.sin(math.pi * t / 0.6) ** 2

    idle = [track("glow", key(0, scale=0.85, opacity=0), key(0.6, scale=1.0, opacity=80),
                  key(1.2, scale=0.85, opacity=0)),
            track("body", key(0), key(0.6, 0, 1.5, 1.03), key(1.2)),
            _fuse_flicker(1.2, 8, bob)] + [hidden(p) for p in blast_only]

    warning = [track("glow", key(0, scale=0.9, opacity=70), key(0.25, scale=1.15, opacity=255),
                     key(0.5, scale=0.9, opacity=70)),
               track("body", key(0), key(0.25, scale=1.1), key(0.5)),
               _fuse_flicker(0.5, 6)] + [hidden(p) for p in blast_only]

    explode = [track("plate", key(0), key(0.15, opacity=0)),
               track("body", key(0), key(0.08, scale=1.25), key(0.14, scale=1.3, opacity=0)),
               hidden("spark"),
               track("glow", key(0, scale=1.1), key(0.12, scale=1.3), key(0.45, scale=1.4, opacity=0)),
               track("flash", key(0, scale=0.3), key(0.12, scale=1.0, opacity=230), key(0.35, scale=1.2, opacity=0)),
               track("blast", key(0, scale=0.3), key(0.18, scale=1.0, rotation=20),
                     key(0.6, scale=1.1, rotation=40, opacity=0)),
               track("scorch", key(0, opacity=0), key(0.3, scale=0.8, opacity=0), key(0.6, scale=1.0, opacity=230))]
    for k in range(4):
        a = 45 + 90 * k
        x1, y1 = polar(8, a)
        x2, y2 = polar(28, a)
        explode.append(track("smoke%d" % (k + 1), key(0, scale=0.5, opacity=0), key(0.12, x1, y1, 0.7, 0, 200),
                             key(0.6, x2, y2 + 6, 1.15, 30, 0)))

    return {"format": "lumo-puppet", "version": 1, "name": "zhadan_2", "parts": parts,
            "movements": [{"name": "Animation1", "duration": 1.2, "loop": True, "tracks": idle},
                          {"name": "Animation2", "duration": 0.5, "loop": True, "tracks": warning},
                          {"name": "Animation3", "duration": 0.6, "loop": False, "tracks": explode}]}


def make(out):
    out.json("gameui", "candyxiaochu.ExportJson", line_clear())
    out.json("gameui", "zhadan_2.ExportJson", bomb())
    return frames()
