// Draws the frames the game packs (host/web/canvas_renderer.cpp) on a canvas: in the
// drawing worker (lumo-draw-worker.js) on the page's canvas handed to it, or on the page's
// own thread where a browser cannot hand a canvas over. A command is 20 numbers: kind,
// string id, source x y w h, the canvas transform a b c d e f (the box's top left at 0 0,
// y down), box width and height, colour r g b a, font size.
"use strict";

class LumoDraw {
  constructor(canvas) {
    this.canvas = canvas;
    this.context = canvas.getContext("2d", { alpha: false });
    this.strings = [];
    this.images = new Map(); // path -> ImageBitmap
    this.tinted = new Map(); // "id|r,g,b|x,y,w,h" -> canvas, most recent last
    this.frames = 0;
    this.partialFrames = 0; // frames of which only the changed part was drawn again
    this.last = null; // the last frame's numbers
    this.fontFamily = "LumoSans, 'DejaVu Sans', sans-serif";
  }

  static get STRIDE() { return 20; }
  static get HEADER() { return 6; }
  static get MAX_TINTED() { return 256; }

  defineString(id, text) { this.strings[id] = text; }

  /** Decodes pictures given as [path, bytes] pairs. */
  async decodeImages(files) {
    await Promise.all(files.map(async ([path, bytes]) => {
      // The web build's art is WebP under the game's .png names: the bytes tell.
      const riff = bytes[0] === 0x52 && bytes[1] === 0x49 && bytes[2] === 0x46 && bytes[3] === 0x46;
      const type = riff ? "image/webp" : /\.png$/i.test(path) ? "image/png" : "image/jpeg";
      try {
        this.images.set(path, await createImageBitmap(new Blob([bytes], { type })));
      } catch (e) {
        console.warn("lumo: cannot decode " + path);
      }
    }));
  }

  draw(heap, start, count) {
    const g = this.context;
    const width = heap[start], height = heap[start + 1];
    let resized = false;
    if (this.canvas.width !== width || this.canvas.height !== height) {
      this.canvas.width = width;
      this.canvas.height = height;
      resized = true;
    }
    const frame = heap.subarray(start, start + LumoDraw.HEADER + count * LumoDraw.STRIDE);
    const damage = resized ? null : this.damage(frame, count);
    this.last = frame.slice();
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.globalAlpha = 1;
    g.save();
    if (damage) {
      // Only what changed is rasterised again: every command still runs, in order, under the clip.
      g.beginPath();
      g.rect(damage[0], damage[1], damage[2] - damage[0], damage[3] - damage[1]);
      g.clip();
    }
    g.fillStyle = "#000";
    g.fillRect(0, 0, width, height);
    g.beginPath();
    g.rect(heap[start + 2], heap[start + 3], heap[start + 4], heap[start + 5]);
    g.clip();
    for (let i = 0, p = start + LumoDraw.HEADER; i < count; ++i, p += LumoDraw.STRIDE) this.command(heap, p);
    g.restore();
    ++this.frames;
    if (damage) ++this.partialFrames;
  }

  /**
   * The canvas rectangle [x0, y0, x1, y1] that covers every command that differs from the last
   * frame's, as it was and as it is; null for a whole redraw (a new shape of frame, a frame
   * sent again unchanged, which means its pictures changed, or most of the canvas changed).
   */
  damage(frame, count) {
    const last = this.last;
    const stride = LumoDraw.STRIDE, header = LumoDraw.HEADER;
    if (!last || last.length !== frame.length) return null;
    for (let i = 0; i < header; ++i) if (last[i] !== frame[i]) return null;
    const box = [Infinity, Infinity, -Infinity, -Infinity];
    let changed = 0;
    for (let i = 0, p = header; i < count; ++i, p += stride) {
      let same = true;
      for (let k = 0; k < stride && same; ++k) same = last[p + k] === frame[p + k];
      if (same) continue;
      ++changed;
      LumoDraw.cover(box, last, p);
      LumoDraw.cover(box, frame, p);
    }
    if (!changed) return null;
    const pad = 2;
    const r = [Math.max(0, Math.floor(box[0]) - pad), Math.max(0, Math.floor(box[1]) - pad),
      Math.min(frame[0], Math.ceil(box[2]) + pad), Math.min(frame[1], Math.ceil(box[3]) + pad)];
    if (!(r[2] > r[0] && r[3] > r[1])) return null;
    return (r[2] - r[0]) * (r[3] - r[1]) > 0.6 * frame[0] * frame[1] ? null : r;
  }

  /** Grows `box` by where command `p` of `h` draws; text by a font size around its box. */
  static cover(box, h, p) {
    const margin = h[p] === 2 ? h[p + 18] : 0;
    const x0 = -margin, y0 = -margin, x1 = h[p + 12] + margin, y1 = h[p + 13] + margin;
    const a = h[p + 6], b = h[p + 7], c = h[p + 8], d = h[p + 9], e = h[p + 10], f = h[p + 11];
    for (const [x, y] of [[x0, y0], [x1, y0], [x0, y1], [x1, y1]]) {
      const X = a * x + c * y + e, Y = b * x + d * y + f;
      if (X < box[0]) box[0] = X;
      if (Y < box[1]) box[1] = Y;
      if (X > box[2]) box[2] = X;
      if (Y > box[3]) box[3] = Y;
    }
  }

  command(h, p) {
    const g = this.context;
    const kind = h[p];
    const r = h[p + 14], gr = h[p + 15], b = h[p + 16];
    g.globalAlpha = h[p + 17] / 255;
    if (kind === 0) {
      this.image(h, p, r, gr, b);
    } else if (kind === 1) {
      g.setTransform(h[p + 6], h[p + 7], h[p + 8], h[p + 9], h[p + 10], h[p + 11]);
      g.fillStyle = "rgb(" + r + "," + gr + "," + b + ")";
      g.fillRect(0, 0, h[p + 12], h[p + 13]);
    } else {
      this.text(h, p, r, gr, b);
    }
  }

  image(h, p, r, gr, b) {
    const g = this.context;
    const path = this.strings[h[p + 1]];
    const bitmap = this.images.get(path.charAt(0) === "/" ? path : "/" + path);
    if (!bitmap) return;
    let sx = h[p + 2], sy = h[p + 3], sw = h[p + 4], sh = h[p + 5];
    if (!(sw > 0 && sh > 0)) {
      sx = 0; sy = 0; sw = bitmap.width; sh = bitmap.height;
    }
    g.setTransform(h[p + 6], h[p + 7], h[p + 8], h[p + 9], h[p + 10], h[p + 11]);
    if (r === 255 && gr === 255 && b === 255) {
      g.drawImage(bitmap, sx, sy, sw, sh, 0, 0, h[p + 12], h[p + 13]);
      return;
    }
    const copy = this.tint(h[p + 1], bitmap, sx, sy, sw, sh, r, gr, b);
    g.drawImage(copy, 0, 0, copy.width, copy.height, 0, 0, h[p + 12], h[p + 13]);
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
    const a = h[p + 6], bb = h[p + 7], c = h[p + 8], d = h[p + 9];
    // Glyphs at the size they cover on the screen, so they stay sharp under any scale.
    const k = Math.sqrt(Math.abs(a * d - bb * c));
    const pixels = h[p + 18] * k;
    if (!(pixels >= 0.5)) return;
    g.setTransform(a / k, bb / k, c / k, d / k, h[p + 10], h[p + 11]);
    g.font = pixels.toFixed(2) + "px " + this.fontFamily;
    g.textBaseline = "alphabetic";
    g.textAlign = "left";
    g.fillStyle = "rgb(" + r + "," + gr + "," + b + ")";
    g.fillText(this.strings[h[p + 1]], 0, h[p + 13] * k);
  }
}
