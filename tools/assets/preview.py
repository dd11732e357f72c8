"""Renders the layouts as the game would place them, for a look without building the game.

    /usr/bin/python3 tools/assets/preview.py [OUTPUT_DIR]   (default: /tmp/lumo-preview)

Pictures are in design units (one pixel per unit), for the three screen shapes the checker
tests. This is an approximation of the engine's drawing (no actions, scale 1).
"""
import json
import os
import random
import sys
import xml.etree.ElementTree as ET

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import check  # noqa: E402
from draw_kit import REGULAR, font  # noqa: E402

BANNER_PIXELS = 150  # a typical banner height in screen pixels


class Renderer:
    def __init__(self, assets):
        self.assets = assets
        self.cache = {}
        root = ET.parse(assets.path("elements.plist")).getroot().find("dict")
        items = list(root)
        top = {items[i].text: items[i + 1] for i in range(0, len(items), 2)}
        self.sheet = Image.open(assets.path(top["sheet"].text)).convert("RGBA")
        entries = list(top["frames"])
        self.rects = {}
        for i in range(0, len(entries), 2):
            f = list(entries[i + 1])
            r = {f[j].text: int(f[j + 1].text) for j in range(0, len(f), 2)}
            self.rects[entries[i].text] = (r["x"], r["y"], r["x"] + r["w"], r["y"] + r["h"])

    def picture(self, name, source="file"):
        key = (name, source)
        if key not in self.cache:
            if source == "frame":
                self.cache[key] = self.sheet.crop(self.rects[name])
            else:
                self.cache[key] = Image.open(self.assets.path(name)).convert("RGBA")
        return self.cache[key]

    @staticmethod
    def blit(canvas, img, x0, y_top, size=None, opacity=1.0):
        if size is not None and (int(round(size[0])), int(round(size[1]))) != img.size:
            w, h = max(1, int(round(size[0]))), max(1, int(round(size[1])))
            img = img.resize((w, h), Image.BILINEAR)
        if opacity < 1.0:
            img = img.copy()
            img.putalpha(img.getchannel("A").point(lambda v: int(v * opacity)))
        layer = Image.new("RGBA", canvas.size)
        layer.paste(img, (int(round(x0)), int(round(y_top))))
        canvas.alpha_composite(layer)

    def text(self, canvas, words, x0, baseline, size, colour=(255, 255, 255, 255)):
        layer = Image.new("RGBA", canvas.size)
        ImageDraw.Draw(layer).text((x0, baseline), words, font=font(REGULAR, size), anchor="ls", fill=colour)
        canvas.alpha_composite(layer)

    def layout(self, canvas, doc_root, origin, moves, overrides=None):
        """Draws a layout whose root sits at `origin`, applying the game's position moves."""
        overrides = overrides or {}
        problems = check.Problems()
        boxes = check.place(doc_root, origin, self.assets, "preview", problems, moves)
        hidden = set()
        h = canvas.size[1]
        for b in boxes:
            item = dict(b.item, **overrides.get(b.name, {}))
            if item.get("visible", True) is False or (b.parent is not None and id(b.parent) in hidden):
                hidden.add(id(b))
                continue
            x0, y0, x1, y1 = b.rect
            top = h - y1
            kind = item.get("kind", "panel")
            if kind == "panel" and item.get("background"):
                c = item["background"].lstrip("#")
                fill = tuple(int(c[i:i + 2], 16) for i in range(0, 8, 2))
                ImageDraw.Draw(canvas).rectangle([x0, top, x1, h - y0], fill=fill)
            elif kind in ("picture", "progress"):
                ref = item["image"]
                img = self.picture(ref["name"], ref.get("source", "file"))
                if kind == "progress":
                    p = item.get("percent", 100) / 100
                    img = img.crop((0, 0, max(1, int(img.width * p)), img.height))
                    self.blit(canvas, img, x0, top, ((x1 - x0) * p, y1 - y0))
                else:
                    self.blit(canvas, img, x0, top, (x1 - x0, y1 - y0))
            elif kind == "button":
                state = "disabled" if item.get("enabled", True) is False and "disabled" in item else "normal"
                ref = item[state]
                img = self.picture(ref["name"], ref.get("source", "file"))
                self.blit(canvas, img, x0, top, (x1 - x0, y1 - y0),
                          opacity=0.55 if item.get("enabled", True) is False and state == "normal" else 1.0)
                if item.get("title"):
                    size = item.get("titleSize", 28)
                    width = 0.55 * size * len(item["title"])  # the engine's own estimate
                    bx = x0 + ((x1 - x0) - width) / 2
                    by = y0 + ((y1 - y0) - size * 0.7) / 2
                    self.text(canvas, item["title"], bx, h - by, size)
            elif kind == "text":
                c = item.get("colour", "#FFFFFFFF").lstrip("#")
                colour = tuple(int(c[i:i + 2], 16) for i in range(0, 8, 2))
                self.text(canvas, item["text"], x0, h - y0, item.get("fontSize", 28), colour)
            elif kind == "digits":
                strip = self.picture(item["strip"])
                gw, gh = item["glyphWidth"], item["glyphHeight"]
                words = overrides.get(b.name, {}).get("text", item.get("text", ""))
                # Boxes are laid out for the widest score; re-centre on the shown text.
                shown_w = gw * len(words)
                ax = item.get("anchor", [0.5, 0.5])[0]
                left = x0 + ax * (x1 - x0) - ax * shown_w
                for i, ch in enumerate(words):
                    g = ord(ch) - ord("0")
                    self.blit(canvas, strip.crop((g * gw, 0, g * gw + gw, gh)), left + i * gw, top)
        return boxes

    def backdrop(self, vw, vh):
        canvas = Image.new("RGBA", (int(round(vw)), int(round(vh))), (39, 39, 41, 255))
        bg = self.picture("lumo_bg.jpg")
        sx = sy = vh / 1280 if vh > 1280 else 1.0
        if bg.width < vw:
            sx = vw / bg.width
        self.blit(canvas, bg, vw / 2 - bg.width * sx / 2, vh / 2 - bg.height * sy / 2, (bg.width * sx, bg.height * sy))
        return canvas

    def banner(self, canvas, frame):
        vw, vh = canvas.size
        strip = self.picture("adbg.png")
        height = BANNER_PIXELS * (720 / frame[0] if frame[1] / frame[0] > 1.8 else 1280 / frame[1]) + 10
        self.blit(canvas, strip, 0, vh - height, (vw, height))


def load(assets, name):
    with open(assets.path(name), encoding="utf-8") as f:
        return json.load(f)["root"]


def game_screen(r, frame, seed=5):
    (vw, vh), off = check.visible(frame)
    canvas = r.backdrop(vw, vh)
    r.banner(canvas, frame)
    layer = r.picture("lumo_gamelayer.png")
    r.blit(canvas, layer, vw / 2 - layer.width / 2, vh / 2 - layer.height / 2)
    rnd = random.Random(seed)
    ox, oy = vw / 2 - 296, off + 1015.8
    for row in range(10):
        for col in range(10):
            cx, cy = col * 66 + ox, oy - row * 66
            r.blit(canvas, r.picture("shadow.png"), cx - 33, vh - cy - 33)
            if row >= 6 and rnd.random() < 0.55 or (row == 5 and col in (2, 3)):
                r.blit(canvas, r.picture("s%d.png" % rnd.randrange(9), "frame"), cx - 33, vh - cy - 33)
    # A bomb at rest on one cell, with its count.
    bx, by = 7 * 66 + ox, oy - 8 * 66
    for part in ("bomb_plate.png", "bomb_body.png"):
        img = r.picture(part, "frame")
        r.blit(canvas, img, bx - img.width / 2, vh - by - img.height / 2)
    r.blit(canvas, r.picture("shuzi_28034.png").crop((9 * 28, 0, 10 * 28, 34)), bx - 14, vh - by - 17)
    # The tray: three pieces at the dealt scale of 0.6.
    tray_y = off + 233.2
    for i, (shape, colour) in enumerate((([(0, 0), (0, 1), (1, 1), (1, 2)], 5), ([(0, 0), (0, 1), (0, 2)], 1),
                                         ([(0, 0), (1, 0), (0, 1), (1, 1)], 3))):
        cx = vw / 2 + (i - 1) * 237.6
        rows = max(p[0] for p in shape) + 1
        cols = max(p[1] for p in shape) + 1
        for rr, cc in shape:
            x = cx + (cc - (cols - 1) / 2) * 66 * 0.6
            y = tray_y - (rr - (rows - 1) / 2) * 66 * 0.6
            r.blit(canvas, r.picture("s%d.png" % colour, "frame"), x - 20, vh - y - 20, (40, 40))
    moves = {"topleft": lambda x, y: (0.0, y + off), "topmiddle": lambda x, y: (vw * 0.5, y + off),
             "topright": lambda x, y: (vw, y + off), "btnprev": lambda x, y: (x, y + 10),
             "btnreplay": lambda x, y: (x, y + 10)}
    r.layout(canvas, load(r.assets, "game.ExportJson"), (0, 0), moves,
             {"curScore": {"text": "12450"}, "maxScore_dongri": {"text": "38120"}})
    # A floating score label over the board.
    px, py = 4 * 66 + ox, oy - 6 * 66
    plus = r.picture("jiahao.png", "frame")
    r.blit(canvas, plus, px - 3 - plus.width, vh - py - plus.height / 2)
    strip = r.picture("jiahao_shuzi_28034.png")
    for i, ch in enumerate("340"):
        g = int(ch)
        r.blit(canvas, strip.crop((g * 28, 0, g * 28 + 28, 34)), px + 3 + i * 28, vh - py - 17)
    return canvas


def menu_screen(r, frame):
    (vw, vh), off = check.visible(frame)
    canvas = r.backdrop(vw, vh)
    r.banner(canvas, frame)
    moves = {"top": lambda x, y: (vw * 0.5, y), "middle": lambda x, y: (vw * 0.5, y),
             "Image_4": lambda x, y: (x, y + off)}
    for b in ("btnplay", "btnplay_bomb", "btnsound", "btnmusic", "btnpaihang", "btnrate"):
        moves[b] = lambda x, y: (x, y + off)
    r.layout(canvas, load(r.assets, "login.ExportJson"), (0, 0), moves,
             {"paihangtips": {"visible": False}, "Image_6": {"visible": False}})
    return canvas


def dialog(r, name, at=0.58, overrides=None, scale_note=None):
    canvas = game_screen(r, (1080, 1920))
    mask = r.picture("layermask.png")
    r.blit(canvas, mask, 0, 0, canvas.size)
    root = load(r.assets, name)
    if name == "rate.ExportJson":
        r.layout(canvas, root, (0, 0), {}, overrides)
    else:
        r.layout(canvas, root, (360, 1280 * at), {}, overrides)
    return canvas


def filmstrip(r, name, steps=8):
    with open(r.assets.path(name), encoding="utf-8") as f:
        doc = json.load(f)
    cell = 110
    rows = []
    for m in doc["movements"]:
        row = Image.new("RGBA", (cell * steps, cell), (27, 31, 58, 255))
        for s in range(steps):
            t = m["duration"] * s / (steps - 1)
            for part in doc["parts"]:
                pose = {"x": 0, "y": 0, "scale": 1, "rotation": 0, "opacity": 255}
                for tr in m["tracks"]:
                    if tr["part"] == part["name"]:
                        pose = sample(tr["keys"], t)
                img = r.picture(part["image"], part.get("source", "frame"))
                k = pose["scale"] * (0.8 if doc["name"] == "candyxiaochu" else 1.0)
                if pose["opacity"] < 1 or k <= 0:
                    continue
                img = img.resize((max(1, int(img.width * k)), max(1, int(img.height * k))), Image.BILINEAR)
                img = img.rotate(pose["rotation"], expand=True, resample=Image.BILINEAR)
                cx = s * cell + cell / 2 + pose["x"] * (0.8 if doc["name"] == "candyxiaochu" else 1.0)
                cy = cell / 2 - pose["y"]
                r.blit(row, img, cx - img.width / 2, cy - img.height / 2, opacity=pose["opacity"] / 255)
        rows.append(row)
    out = Image.new("RGBA", (cell * steps, cell * len(rows)))
    for i, row in enumerate(rows):
        out.paste(row, (0, i * cell))
    return out


def sample(keys, t):
    if t <= keys[0]["t"]:
        return keys[0]
    if t >= keys[-1]["t"]:
        return keys[-1]
    for a, b in zip(keys, keys[1:]):
        if a["t"] <= t <= b["t"]:
            f = (t - a["t"]) / (b["t"] - a["t"]) if b["t"] > a["t"] else 1
            return {k: a[k] + (b[k] - a[k]) * f for k in ("x", "y", "scale", "rotation", "opacity")}
    return keys[-1]


def main(argv):
    out_dir = argv[0] if argv else "/tmp/lumo-preview"
    os.makedirs(out_dir, exist_ok=True)
    problems = check.Problems()
    r = Renderer(check.Assets(check.RES, problems))
    shots = {}
    for frame in check.SCREENS:
        tag = "%dx%d" % frame
        shots["game_" + tag] = game_screen(r, frame)
        shots["menu_" + tag] = menu_screen(r, frame)
    shots["pause"] = dialog(r, "pause.ExportJson")
    shots["over"] = dialog(r, "over.ExportJson", overrides={"curScore": {"text": "12450"},
                                                            "maxScore": {"text": "38120"}})
    shots["offer"] = dialog(r, "bubbleshipin.json", overrides={"progressbar": {"percent": 62}})
    shots["rate_stars"] = dialog(r, "rate.ExportJson", overrides={"panelStar": {"x": 360, "y": 665.6}})
    shots["rate_feedback"] = dialog(r, "rate.ExportJson", overrides={
        "panelStar": {"visible": False}, "panelCheckBox": {"visible": True},
        "s_btnOne": {"normal": {"name": "rr_button_select.png", "source": "frame"}},
        "s_star_1": {"image": {"name": "rr_star_full.png", "source": "frame"}},
        "s_star_2": {"image": {"name": "rr_star_full.png", "source": "frame"}}})
    shots["quit"] = dialog(r, "common_sure.json", at=0.56)
    shots["fx_candyxiaochu"] = filmstrip(r, "candyxiaochu.ExportJson")
    shots["fx_zhadan_2"] = filmstrip(r, "zhadan_2.ExportJson")
    for name, img in shots.items():
        img.convert("RGB").save(os.path.join(out_dir, name + ".png"))
    print("wrote %d pictures to %s" % (len(shots), out_dir))


if __name__ == "__main__":
    main(sys.argv[1:])
