"""Widget constructors for layout files (docs/formats.md, "Layouts")."""
from draw_kit import measure

CAPTION = "#FFFFFFFF"
SOFT = "#C9D0FFFF"
GOLD = "#FFD25AFF"


def document(root):
    return {"format": "lumo-layout", "version": 1, "root": root}


def _place(w, x, y, anchor=None, **extra):
    w["x"], w["y"] = round(x, 2), round(y, 2)
    if anchor is not None:
        w["anchor"] = list(anchor)
    for k, v in extra.items():
        if v is not None:
            w[k] = v
    return w


def image(name, source="file"):
    return {"name": name, "source": source}


def panel(name, x, y, width=0, height=0, children=(), anchor=None, visible=None):
    w = {"kind": "panel", "name": name, "width": width, "height": height}
    _place(w, x, y, anchor, visible=visible)
    w["children"] = list(children)
    return w


def picture(name, file, x, y, source="file", anchor=None, visible=None):
    return _place({"kind": "picture", "name": name, "image": image(file, source)}, x, y, anchor, visible=visible)


def button(name, normal, x, y, source="file", disabled=None, title=None, title_size=None, children=(),
           enabled=None):
    w = {"kind": "button", "name": name, "normal": image(normal, source)}
    if disabled:
        w["disabled"] = image(disabled, source)
    if title:
        w["title"] = title
        w["titleSize"] = title_size or 28
    _place(w, x, y, enabled=enabled)
    if children:
        w["children"] = list(children)
    return w


def text(name, words, x, y, size, colour=CAPTION, anchor=None):
    """A text line whose box is its measured width by its cap height, so anchors place the ink."""
    width, cap = measure(words, size)
    w = {"kind": "text", "name": name, "text": words, "fontSize": size, "colour": colour,
         "width": round(width, 1), "height": round(cap, 1)}
    return _place(w, x, y, anchor)


def digits(name, strip, glyph_w, glyph_h, x, y, anchor=None, initial="0"):
    w = {"kind": "digits", "name": name, "text": initial, "strip": strip, "glyphWidth": glyph_w,
         "glyphHeight": glyph_h, "firstChar": "0"}
    return _place(w, x, y, anchor)


def progress(name, file, x, y, percent=100):
    return _place({"kind": "progress", "name": name, "image": image(file), "percent": percent}, x, y)
