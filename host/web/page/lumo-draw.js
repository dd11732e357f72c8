// Draws the frames the game packs (host/web/canvas_renderer.cpp) on a canvas: in the
// drawing worker (lumo-draw-worker.js) on the page's canvas handed to it, or on the page's
// own thread where a browser cannot hand a canvas over. The frame's layout is
// host/web/draw_layout.h's: FRAME and FIELD name its offsets, KIND engine::DrawKind's values
// (tests/web/page_contract_test.cjs checks that they agree).
"use strict";

const LUMO_FRAME = Object.freeze({
  canvasWidth: 0, canvasHeight: 1, clipX: 2, clipY: 3, clipWidth: 4, clipHeight: 5, headerSize: 6,
});
const LUMO_FIELD = Object.freeze({
  kind: 0, string: 1, sourceX: 2, sourceY: 3, sourceWidth: 4, sourceHeight: 5,
  transformA: 6, transformB: 7, transformC: 8, transformD: 9, transformE: 10, transformF: 11,
  boxWidth: 12, boxHeight: 13, red: 14, green: 15, blue: 16, alpha: 17, fontSize: 18, spare: 19, stride: 20,
});
const LUMO_KIND = Object.freeze({ image: 0, fill: 1, text: 2 });

class LumoDraw {
  constructor(canvas) {
    this.canvas = canvas;
    this.context = canvas.getContext("2d", { alpha: false });
    this.strings = [];
    this.images = new Map(); // path -> ImageBitmap
    this.tinted = new Map(); // "id|r,g,b|x,y,w,h" -> canvas, most recent last
    this.frames = 0;
    this.fontFamily = "LumoSans, 'DejaVu Sans', sans-serif";
  }

  static get FRAME() { return LUMO_FRAME; }
  static get FIELD() { return LUMO_FIELD; }
  static get KIND() { return LUMO_KIND; }
  static get STRIDE() { return LUMO_FIELD.stride; }
  static get HEADER() { return LUMO_FRAME.headerSize; }
  static get MAX_TINTED() { return 256; }

  defineString(id, text) { this.strings[id] = text; }

  /** Decodes pictures given as [path, bytes] pairs. */
  async decodeImages(files) {
    await Promise.all(files.map(async ([path, bytes]) => {
      const type = /\.png$/i.test(path) ? "image/png" : "image/jpeg";
      try {
        this.images.set(path, await createImageBitmap(new Blob([bytes], { type })));
      } catch (e) {
        console.warn("lumo: cannot decode " + path);
      }
    }));
  }

  draw(heap, start, count) {
    const g = this.context;
    const H = LUMO_FRAME;
    const width = heap[start + H.canvasWidth], height = heap[start + H.canvasHeight];
    if (this.canvas.width !== width || this.canvas.height !== height) {
      this.canvas.width = width;
      this.canvas.height = height;
    }
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.globalAlpha = 1;
    g.fillStyle = "#000";
    g.fillRect(0, 0, width, height);
    g.save();
    g.beginPath();
    g.rect(heap[start + H.clipX], heap[start + H.clipY], heap[start + H.clipWidth], heap[start + H.clipHeight]);
    g.clip();
    for (let i = 0, p = start + LumoDraw.HEADER; i < count; ++i, p += LumoDraw.STRIDE) this.command(heap, p);
    g.restore();
    ++this.frames;
  }

  command(h, p) {
    const g = this.context;
    const F = LUMO_FIELD;
    const kind = h[p + F.kind];
    const r = h[p + F.red], gr = h[p + F.green], b = h[p + F.blue];
    g.globalAlpha = h[p + F.alpha] / 255;
    if (kind === LUMO_KIND.image) {
      this.image(h, p, r, gr, b);
    } else if (kind === LUMO_KIND.fill) {
      g.setTransform(h[p + F.transformA], h[p + F.transformB], h[p + F.transformC], h[p + F.transformD],
        h[p + F.transformE], h[p + F.transformF]);
      g.fillStyle = "rgb(" + r + "," + gr + "," + b + ")";
      g.fillRect(0, 0, h[p + F.boxWidth], h[p + F.boxHeight]);
    } else {
      this.text(h, p, r, gr, b);
    }
  }

  image(h, p, r, gr, b) {
    const g = this.context;
    const F = LUMO_FIELD;
    const path = this.strings[h[p + F.string]];
    const bitmap = this.images.get(path.charAt(0) === "/" ? path : "/" + path);
    if (!bitmap) return;
    let sx = h[p + F.sourceX], sy = h[p + F.sourceY], sw = h[p + F.sourceWidth], sh = h[p + F.sourceHeight];
    if (!(sw > 0 && sh > 0)) {
      sx = 0; sy = 0; sw = bitmap.width; sh = bitmap.height;
    }
    g.setTransform(h[p + F.transformA], h[p + F.transformB], h[p + F.transformC], h[p + F.transformD],
      h[p + F.transformE], h[p + F.transformF]);
    if (r === 255 && gr === 255 && b === 255) {
      g.drawImage(bitmap, sx, sy, sw, sh, 0, 0, h[p + F.boxWidth], h[p + F.boxHeight]);
      return;
    }
    const copy = this.tint(h[p + F.string], bitmap, sx, sy, sw, sh, r, gr, b);
    g.drawImage(copy, 0, 0, copy.width, copy.height, 0, 0, h[p + F.boxWidth], h[p + F.boxHeight]);
  }

  /** The source rectangle multiplied by the colour, keeping its alpha, as a drawing would. */
  tint(id, bitmap, sx, sy, sw, sh, r, gr, b) {
    const key = id + "|" + r + "," + gr + "," + b + "|" + sx + "," + sy + "," + sw + "," + sh;
    let copy = this.tinted.get(key);
    if (copy) {
      this.tinted.delete(key);
      this.tinted.set(key, copy);
      return copy;
    }
    copy = new OffscreenCanvas(Math.max(1, Math.round(sw)), Math.max(1, Math.round(sh)));
    const c = copy.getContext("2d");
    c.drawImage(bitmap, sx, sy, sw, sh, 0, 0, copy.width, copy.height);
    c.globalCompositeOperation = "multiply";
    c.fillStyle = "rgb(" + r + "," + gr + "," + b + ")";
    c.fillRect(0, 0, copy.width, copy.height);
    c.globalCompositeOperation = "destination-in";
    c.drawImage(bitmap, sx, sy, sw, sh, 0, 0, copy.width, copy.height);
    this.tinted.set(key, copy);
    if (this.tinted.size > LumoDraw.MAX_TINTED) this.tinted.delete(this.tinted.keys().next().value);
    return copy;
  }

  text(h, p, r, gr, b) {
    const g = this.context;
    const F = LUMO_FIELD;
    const a = h[p + F.transformA], bb = h[p + F.transformB], c = h[p + F.transformC], d = h[p + F.transformD];
    // Glyphs at the size they cover on the screen, so they stay sharp under any scale.
    const k = Math.sqrt(Math.abs(a * d - bb * c));
    const pixels = h[p + F.fontSize] * k;
    if (!(pixels >= 0.5)) return;
    g.setTransform(a / k, bb / k, c / k, d / k, h[p + F.transformE], h[p + F.transformF]);
    g.font = pixels.toFixed(2) + "px " + this.fontFamily;
    g.textBaseline = "alphabetic";
    g.textAlign = "left";
    g.fillStyle = "rgb(" + r + "," + gr + "," + b + ")";
    g.fillText(this.strings[h[p + F.string]], 0, h[p + F.boxHeight] * k);
  }
}
