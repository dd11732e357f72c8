"""Packs frames into one sheet image and writes its property list (docs/formats.md, "Sprite sheets")."""
from xml.sax.saxutils import escape

from PIL import Image

SHEET_WIDTH = 1024
PADDING = 2  # transparent pixels between frames, so filtering never bleeds a neighbour in


def pack(frames):
    """Shelf packing, tallest first; returns ({name: (x, y, w, h)}, sheet height)."""
    order = sorted(frames, key=lambda n: (-frames[n].height, -frames[n].width, n))
    rects = {}
    x = y = shelf = 0
    for name in order:
        w, h = frames[name].size
        if w + 2 * PADDING > SHEET_WIDTH:
            raise ValueError("frame %s is wider than the sheet" % name)
        if x + w + PADDING > SHEET_WIDTH:
            x, y, shelf = 0, y + shelf, 0
        rects[name] = (x + PADDING, y + PADDING, w, h)
        x += w + PADDING
        shelf = max(shelf, h + PADDING)
    height = y + shelf + PADDING
    return rects, (height + 3) // 4 * 4


def plist(sheet_name, rects):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<plist version="1.0">', "<dict>",
             "  <key>sheet</key><string>%s</string>" % escape(sheet_name), "  <key>frames</key>", "  <dict>"]
    for name in sorted(rects):
        x, y, w, h = rects[name]
        lines.append("    <key>%s</key>" % escape(name))
        lines.append("    <dict><key>x</key><integer>%d</integer><key>y</key><integer>%d</integer>"
                     "<key>w</key><integer>%d</integer><key>h</key><integer>%d</integer></dict>" % (x, y, w, h))
    lines += ["  </dict>", "</dict>", "</plist>", ""]
    return "\n".join(lines)


def make(out, frames, folder="gameui", name="elements"):
    rects, height = pack(frames)
    sheet = Image.new("RGBA", (SHEET_WIDTH, height), (0, 0, 0, 0))
    for frame, (x, y, _, _) in rects.items():
        sheet.alpha_composite(frames[frame], (x, y))
    out.png(folder, name + ".png", sheet)
    out.text(folder, name + ".plist", plist(name + ".png", rects))
    return rects
