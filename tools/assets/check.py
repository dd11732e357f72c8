"""Checks the generated res/ tree: every file parses, every name a layout or puppet uses exists,
the widgets the game looks up are there, and nothing overlaps on the screens we support.

Run on its own (`/usr/bin/python3 tools/assets/check.py`) or as the generator's last step.
"""
import json
import os
import sys
import xml.etree.ElementTree as ET

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.normpath(os.path.join(HERE, "..", "..", "res"))
FOLDERS = ("gameui", "snd", "common", "rate", "icon")

REQUIRED_FRAMES = ["s%d.png" % i for i in range(9)] + [
    "jiahao.png", "wuxiaochu.png", "sound.png", "no_sound.png", "music.png", "no_music.png", "rr_star_full.png",
    "rr_star.png", "rr_button_select.png", "rr_button_no_select.png"]
REQUIRED_FILES = [
    "elements.plist", "shadow.png", "adbg.png", "lumo_bg.jpg", "lumo_gamelayer.png", "layermask.png",
    "btn_play_1.png", "btn_rect.png", "quit_yes.png", "quit_no.png", "quitgame.png", "shuzi_28034.png",
    "jiahao_shuzi_28034.png", "candyxiaochu.ExportJson", "zhadan_2.ExportJson",
    "button.mp3", "tile_wind.mp3", "Move-Success.mp3", "Move-Fail.mp3", "Explode.mp3", "GameOver.mp3", "bomb.mp3",
    "fk_highscore.mp3", "bg.mp3"]
# Exact sizes the code relies on.
FIXED_SIZES = {"shadow.png": (66, 66), "layermask.png": (128, 128), "lumo_bg.jpg": (720, 1280),
               "shuzi_28034.png": (280, 34), "jiahao_shuzi_28034.png": (280, 34)}
FIXED_FRAME_SIZES = {"s%d.png" % i: (66, 66) for i in range(9)}

# Widgets the game finds by name, per layout; kinds as the code uses them.
REQUIRED_WIDGETS = {
    "game.ExportJson": {"topleft": "panel", "topmiddle": "panel", "topright": "panel", "btnprev": "button",
                        "btnreplay": "button", "curScore": "digits", "maxScore_dongri": "digits"},
    "login.ExportJson": {"top": None, "middle": None, "Image_4": None, "btnplay": "button",
                         "btnplay_bomb": "button", "btnsound": "button", "btnmusic": "button",
                         "btnpaihang": "button", "paihangtips": None, "btnrate": "button", "Image_6": None},
    "pause.ExportJson": {"btnplay": "button", "btnreplay": "button", "btnhome": "button"},
    "over.ExportJson": {"btnplay": "button", "btnreplay": "button", "btnhome": "button", "curScore": "digits",
                        "maxScore": "digits"},
    "bubbleshipin.json": {"btnrate": "button", "Button_close": "button", "progressbar": "progress"},
    "rate.ExportJson": dict({"panelStar": "panel", "panelCheckBox": "panel", "btnno": "button", "btnyes": "button",
                             "s_btnno": "button", "s_btnyes": "button"},
                            **{"star_%d" % i: "button" for i in range(1, 6)},
                            **{"s_star_%d" % i: "picture" for i in range(1, 4)},
                            **{"s_btn" + n: "button" for n in ("One", "Two", "Three", "Four", "Five")}),
    "common_sure.json": {"btnyes": "button", "btnno": "button", "Image_1": "picture", "textexp": "text"},
    # Drawn by the desktop host.
    "host_video.json": {"videoTitle": "text", "videoCaption": "text", "btnclose": "button"},
    "host_leaders.json": {"classicScore": "digits", "bombScore": "digits"},
}
REASON_TITLES = {"s_btnOne": "Too many ads", "s_btnTwo": "Other reason", "s_btnThree": "Poor design",
                 "s_btnFour": "It's too hard", "s_btnFive": "It's boring"}
PUPPETS = {"candyxiaochu.ExportJson": ("candyxiaochu", {"Animation1": False}),
           "zhadan_2.ExportJson": ("zhadan_2", {"Animation1": True, "Animation2": True, "Animation3": False})}
KINDS = {"panel", "button", "picture", "text", "progress", "digits"}
SCORE_DIGITS = 7  # widest score we lay out for

# (frame width, frame height) in pixels -> visible size and offsetY, as the launch sequence computes them.
SCREENS = {(1080, 1920): None, (1080, 2340): None, (1536, 2048): None}


def visible(frame):
    w, h = frame
    if h / w > 1.8:
        vis = (720.0, h * 720.0 / w)
        return vis, (vis[1] - 1280) * 0.5
    return (w * 1280.0 / h, 1280.0), 0.0


class Problems(list):
    def add(self, where, what):
        self.append("%s: %s" % (where, what))


class Assets:
    def __init__(self, res, problems):
        self.res = res
        self.files = {}
        for folder in FOLDERS:
            directory = os.path.join(res, folder)
            for name in sorted(os.listdir(directory)) if os.path.isdir(directory) else []:
                if name in self.files:
                    problems.add(name, "in both %s and %s" % (self.files[name], folder))
                self.files[name] = folder
        self.frames = {}
        self.sizes = {}
        if "elements.plist" in self.files:
            self._load_sheet(problems)

    def path(self, name):
        return os.path.join(self.res, self.files[name], name)

    def size(self, name):
        if name not in self.sizes:
            with Image.open(self.path(name)) as img:
                self.sizes[name] = img.size
        return self.sizes[name]

    def _load_sheet(self, problems):
        root = ET.parse(self.path("elements.plist")).getroot().find("dict")
        items = list(root)
        top = {items[i].text: items[i + 1] for i in range(0, len(items), 2)}
        sheet = top["sheet"].text
        if sheet not in self.files or self.files[sheet] != self.files["elements.plist"]:
            problems.add("elements.plist", "sheet image %s is not next to it" % sheet)
            return
        sw, sh = self.size(sheet)
        entries = list(top["frames"])
        for i in range(0, len(entries), 2):
            fields = list(entries[i + 1])
            rect = {fields[j].text: int(fields[j + 1].text) for j in range(0, len(fields), 2)}
            x, y, w, h = rect["x"], rect["y"], rect["w"], rect["h"]
            if x < 0 or y < 0 or x + w > sw or y + h > sh:
                problems.add("elements.plist", "frame %s lies outside the sheet" % entries[i].text)
            self.frames[entries[i].text] = (w, h)

    def image_size(self, ref, where, problems):
        name, source = ref.get("name", ""), ref.get("source", "file")
        if source == "frame":
            if name not in self.frames:
                problems.add(where, "frame %s is not in elements.plist" % name)
                return None
            return self.frames[name]
        if name not in self.files:
            problems.add(where, "image file %s does not exist" % name)
            return None
        return self.size(name)


# -- layouts ------------------------------------------------------------------------------

class Box:
    """A widget placed on the screen: its rectangle in design units (x0, y0, x1, y1), y up."""

    def __init__(self, item, rect, parent):
        self.item, self.rect, self.parent = item, rect, parent
        self.name = item.get("name", "")

    def within(self, other):
        p = self.parent
        while p is not None:
            if p is other:
                return True
            p = p.parent
        return False


def widget_size(item, assets, where, problems):
    kind = item.get("kind", "panel")
    w, h = 0.0, 0.0
    ref = item.get("normal") if kind == "button" else item.get("image")
    if ref is not None:
        size = assets.image_size(ref, where, problems)
        if size:
            w, h = size
    if kind == "digits":
        w, h = item.get("glyphWidth", 0) * SCORE_DIGITS, item.get("glyphHeight", 0)
    return float(item.get("width", w)), float(item.get("height", h))


def place(item, origin, assets, where, problems, moves, parent=None, is_root=True, out=None):
    """Walks a widget tree, applying `moves` {name: f(x, y) -> (x, y)}; returns every Box."""
    out = [] if out is None else out
    w, h = widget_size(item, assets, where, problems)
    ax, ay = item.get("anchor", [0, 0] if is_root else [0.5, 0.5])
    x, y = item.get("x", 0.0), item.get("y", 0.0)
    name = item.get("name", "")
    if name in moves:
        x, y = moves[name](x, y)
    x0, y0 = origin[0] + x - ax * w, origin[1] + y - ay * h
    box = Box(item, (x0, y0, x0 + w, y0 + h), parent)
    out.append(box)
    for i, child in enumerate(item.get("children", [])):
        place(child, (x0, y0), assets, "%s/%s" % (where, child.get("name", i)), problems, moves, box, False, out)
    return out


def overlaps(a, b, margin=0.0):
    return a[0] < b[2] - margin and b[0] < a[2] - margin and a[1] < b[3] - margin and b[1] < a[3] - margin


def is_backdrop(box):
    """Panels, and pictures that others are meant to sit on, take part in no overlap test."""
    kind = box.item.get("kind", "panel")
    return kind == "panel" or box.name.endswith("Bg") or box.name in ("bestBar", "progressTrack")


def check_overlaps(boxes, label, problems):
    shown = [b for b in boxes if not is_backdrop(b) and b.item.get("visible", True) is not False]
    for i, a in enumerate(shown):
        for b in shown[i + 1:]:
            if a.within(b) or b.within(a):
                continue
            if a.name == "progressbar" or b.name == "progressbar":
                continue
            if overlaps(a.rect, b.rect):
                problems.add(label, "%s overlaps %s" % (a.name, b.name))


def check_inside(boxes, area, label, problems, skip=()):
    for b in boxes:
        if is_backdrop(b) or b.name in skip:
            continue
        x0, y0, x1, y1 = b.rect
        if x0 < area[0] - 0.01 or y0 < area[1] - 0.01 or x1 > area[2] + 0.01 or y1 > area[3] + 0.01:
            problems.add(label, "%s (%.0f,%.0f..%.0f,%.0f) is outside (%.0f,%.0f..%.0f,%.0f)"
                         % ((b.name,) + tuple(b.rect) + tuple(area)))


def find_all(item, out=None):
    out = [] if out is None else out
    out.append(item)
    for child in item.get("children", []):
        find_all(child, out)
    return out


def check_layout_file(name, assets, problems):
    try:
        with open(assets.path(name), encoding="utf-8") as f:
            doc = json.load(f)
    except (OSError, ValueError) as e:
        problems.add(name, "does not parse: %s" % e)
        return None
    if doc.get("format") != "lumo-layout" or doc.get("version") != 1 or not isinstance(doc.get("root"), dict):
        problems.add(name, "not a lumo-layout version 1 file")
        return None
    widgets = find_all(doc["root"])
    named = {}
    for w in widgets:
        kind = w.get("kind", "panel")
        label = "%s/%s" % (name, w.get("name", "?"))
        if kind not in KINDS:
            problems.add(label, "unknown kind %s" % kind)
        for key in ("normal", "pressed", "disabled", "image"):
            if key in w:
                assets.image_size(w[key], label, problems)
        if kind == "digits":
            strip = w.get("strip", "")
            if strip not in assets.files:
                problems.add(label, "digit strip %s does not exist" % strip)
            elif assets.size(strip) != (10 * w.get("glyphWidth", 0), w.get("glyphHeight", 0)):
                problems.add(label, "strip %s is not ten %dx%d glyphs" % (strip, w["glyphWidth"], w["glyphHeight"]))
            if w.get("firstChar") != "0":
                problems.add(label, "strips start at \"0\"")
        if w.get("name"):
            named.setdefault(w["name"], w)
    for widget, kind in REQUIRED_WIDGETS.get(name, {}).items():
        if widget not in named:
            problems.add(name, "has no widget %s" % widget)
        elif kind is not None and named[widget].get("kind", "panel") != kind:
            problems.add(name, "%s is a %s, the game expects a %s" % (widget, named[widget].get("kind"), kind))
    return doc


def check_game_screen(doc, assets, problems):
    for frame in SCREENS:
        (vw, vh), off = visible(frame)
        moves = {
            "topleft": lambda x, y, off=off: (0.0, y + off),
            "topmiddle": lambda x, y, off=off, vw=vw: (vw * 0.5, y + off),
            "topright": lambda x, y, off=off, vw=vw: (vw, y + off),
            "btnprev": lambda x, y: (x, y + 13),  # 10 in Classic, 13 in Bomb: test the higher
            "btnreplay": lambda x, y: (x, y + 10),
        }
        label = "game.ExportJson at %dx%d" % frame
        boxes = place(doc["root"], (0, 0), assets, "game", problems, moves)
        check_overlaps(boxes, label, problems)
        check_inside(boxes, (0, 0, vw, vh), label, problems)
        check_crown(boxes, assets, label, problems)
        board = (vw / 2 - 329, off + 388.8, vw / 2 + 331, off + 1060)
        for b in boxes:
            if not is_backdrop(b) and overlaps(b.rect, board):
                problems.add(label, "%s reaches into the board" % b.name)


def ink_box(box, name, assets):
    """The box of a picture's visible pixels, in design units."""
    img = Image.open(assets.path(name))
    left, top, right, bottom = img.getchannel("A").point(lambda a: 255 if a > 40 else 0).getbbox()
    x0, y0, x1, y1 = box.rect
    w, h = img.size
    return (x0 + left * (x1 - x0) / w, y1 - bottom * (y1 - y0) / h, x0 + right * (x1 - x0) / w,
            y1 - top * (y1 - y0) / h)


def check_crown(boxes, assets, label, problems):
    """The crown sits inside the best-score bar's rounded shape and keeps clear of BEST."""
    found = {b.name: b for b in boxes}
    crown, bar, caption = found.get("bestCrown"), found.get("bestBar"), found.get("bestCaption")
    if crown is None or bar is None or caption is None:
        return
    ink = ink_box(crown, "crown.png", assets)
    if ink[2] + 4 > caption.rect[0]:
        problems.add(label, "the crown reaches within 4 units of BEST")
    pill = Image.open(assets.path("best_pill.png")).getchannel("A")
    x0, y0, x1, y1 = bar.rect
    for x, y in ((ink[0], ink[1]), (ink[0], ink[3]), (ink[2], ink[1]), (ink[2], ink[3])):
        px = int((x - x0) / (x1 - x0) * pill.width)
        py = int((y1 - y) / (y1 - y0) * pill.height)
        if not (0 <= px < pill.width and 0 <= py < pill.height) or pill.getpixel((px, py)) < 128:
            problems.add(label, "the crown pokes out of the best-score bar")
            return


def check_menu_screen(doc, assets, problems):
    buttons = ("btnplay", "btnplay_bomb", "btnsound", "btnmusic", "btnpaihang", "btnrate")
    for frame in SCREENS:
        (vw, vh), off = visible(frame)
        moves = {"top": lambda x, y, vw=vw: (vw * 0.5, y), "middle": lambda x, y, vw=vw: (vw * 0.5, y),
                 "Image_4": lambda x, y, off=off: (x, y + off)}
        for b in buttons:
            moves[b] = lambda x, y, off=off: (x, y + off)
        label = "login.ExportJson at %dx%d" % frame
        boxes = place(doc["root"], (0, 0), assets, "login", problems, moves)
        check_overlaps(boxes, label, problems)
        # The lowest 200 units are left to the banner advertisement.
        check_inside(boxes, (0, 200, vw, vh), label, problems)


def check_dialog(name, doc, assets, problems):
    root = doc["root"]
    label = name
    boxes = place(root, (0, 0), assets, name, problems, {})
    if name == "rate.ExportJson":
        for panel_box in [b for b in boxes if b.name in ("panelStar", "panelCheckBox")]:
            inner = [b for b in boxes if b.within(panel_box)]
            check_overlaps(inner, "%s/%s" % (name, panel_box.name), problems)
            check_inside(inner, panel_box.rect, "%s/%s" % (name, panel_box.name), problems)
        for widget in find_all(root):
            if widget.get("name") in REASON_TITLES and widget.get("title") != REASON_TITLES[widget["name"]]:
                problems.add(name, "%s must be titled %r" % (widget["name"], REASON_TITLES[widget["name"]]))
        return
    check_overlaps(boxes, label, problems)
    check_inside(boxes[1:], boxes[0].rect, label, problems)
    # The dialog is centred at 58% of the visible height (56% for the quit question, scaled by 1.1).
    scale = 1.1 if name == "common_sure.json" else 1.0
    height = (boxes[0].rect[3] - boxes[0].rect[1]) * scale
    if 1280 * 0.58 + height / 2 > 1280 or 1280 * 0.58 - height / 2 < 0:
        problems.add(name, "does not fit a 1280-unit screen")


def check_puppet(name, assets, problems):
    expected_name, movements = PUPPETS[name]
    try:
        with open(assets.path(name), encoding="utf-8") as f:
            doc = json.load(f)
    except (OSError, ValueError) as e:
        problems.add(name, "does not parse: %s" % e)
        return
    if doc.get("format") != "lumo-puppet" or doc.get("version") != 1 or doc.get("name") != expected_name:
        problems.add(name, "is not the lumo-puppet %s" % expected_name)
    parts = {p["name"] for p in doc.get("parts", [])}
    for p in doc.get("parts", []):
        assets.image_size({"name": p["image"], "source": p.get("source", "frame")}, name + "/" + p["name"], problems)
    found = {m["name"]: m for m in doc.get("movements", [])}
    for movement, loop in movements.items():
        m = found.get(movement)
        if m is None:
            problems.add(name, "has no movement %s" % movement)
            continue
        if m.get("loop", False) != loop:
            problems.add(name, "%s should %sloop" % (movement, "" if loop else "not "))
        for t in m.get("tracks", []):
            if t["part"] not in parts:
                problems.add(name, "%s animates unknown part %s" % (movement, t["part"]))
            times = [k["t"] for k in t["keys"]]
            if times != sorted(times) or times[0] < 0 or times[-1] > m["duration"]:
                problems.add(name, "%s/%s keys are not sorted within 0..%g" % (movement, t["part"], m["duration"]))


def check(res=RES):
    problems = Problems()
    assets = Assets(res, problems)
    for name in REQUIRED_FILES:
        if name not in assets.files:
            problems.add(name, "missing")
    for name in REQUIRED_FRAMES:
        if name not in assets.frames:
            problems.add("elements.plist", "has no frame %s" % name)
    for name, size in FIXED_SIZES.items():
        if name in assets.files and assets.size(name) != size:
            problems.add(name, "is %dx%d, the game expects %dx%d" % (assets.size(name) + size))
    for name, size in FIXED_FRAME_SIZES.items():
        if assets.frames.get(name, size) != size:
            problems.add(name, "frame is %dx%d, the game expects %dx%d" % (assets.frames[name] + size))
    for name in REQUIRED_WIDGETS:
        if name not in assets.files:
            problems.add(name, "missing")
            continue
        doc = check_layout_file(name, assets, problems)
        if doc is None:
            continue
        if name == "game.ExportJson":
            check_game_screen(doc, assets, problems)
        elif name == "login.ExportJson":
            check_menu_screen(doc, assets, problems)
        else:
            check_dialog(name, doc, assets, problems)
    for name in PUPPETS:
        if name in assets.files:
            check_puppet(name, assets, problems)
    total = sum(os.path.getsize(assets.path(n)) for n in assets.files)
    if total > 4 * 1024 * 1024:
        problems.add("res", "holds %.1f MB; keep it under 4" % (total / 1048576))
    return problems, assets, total


def main():
    problems, assets, total = check()
    for p in problems:
        print("problem: " + p)
    print("%d files, %.0f KB, %d frames; %d problems" % (len(assets.files), total / 1024, len(assets.frames),
                                                        len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
