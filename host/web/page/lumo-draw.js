// Draws the frames the game packs (host/web/canvas_renderer.cpp) on a canvas: in the
// drawing worker (lumo-draw-worker.js) on the page's canvas handed to it, or on the page's
// own thread where a browser cannot hand a canvas over. The frame's layout is
// host/web/draw_layout.h's: FRAME and FIELD name its offsets, KIND engine::DrawKind's values
// (tests/web/page_contract_test.cjs checks that they agree).
export const LUMO_FRAME = Object.freeze({
  canvasWidth: 0, canvasHeight: 1, clipX: 2, clipY: 3, clipWidth: 4, clipHeight: 5, headerSize: 6,
});
export const LUMO_FIELD = Object.freeze({
  kind: 0, string: 1, sourceX: 2, sourceY: 3, sourceWidth: 4, sourceHeight: 5,
  transformA: 6, transformB: 7, transformC: 8, transformD: 9, transformE: 10, transformF: 11,
  boxWidth: 12, boxHeight: 13, red: 14, green: 15, blue: 16, alpha: 17, fontSize: 18, spare: 19, stride: 20,
});
export const LUMO_KIND = Object.freeze({ image: 0, fill: 1, text: 2 });

export class LumoDraw {
  constructor(canvas) {
    this.canvas = canvas;
    this.context = canvas.getContext("2d", { alpha: false });
    this.renderer = "2d";
    this.strings = [];
    this.images = new Map(); // path -> ImageBitmap
    this.tinted = new Map(); // "id|r,g,b|x,y,w,h" -> canvas, most recent last
    this.turnedCopies = new Map(); // see turned(), most recent last
    this.frames = 0;
    this.partialFrames = 0; // frames of which only the changed part was drawn again
    this.backdropWanted = 0; // how many of the last frame's first commands its backdrop holds (see prepare)
    this.scale = 1; // canvas pixels per pixel of the frame: below 1 only while the screen is in heavy motion
    this.otherScale = { backdrop: null, spare: null, scale: 0 }; // the kept canvases of the scale not in use
    this.matrix = new Float64Array(6); // the command's transform at the canvas's scale
    this.settleTimer = 0;
    this.fontFamily = "LumoSans, 'DejaVu Sans', sans-serif";
  }

  static get FRAME() { return LUMO_FRAME; }
  static get FIELD() { return LUMO_FIELD; }
  static get KIND() { return LUMO_KIND; }
  static get STRIDE() { return LUMO_FIELD.stride; }
  static get HEADER() { return LUMO_FRAME.headerSize; }
  static get MAX_TINTED() { return 256; }

  defineString(id, text) { this.strings[id] = text; }

  /** A canvas off the screen: an OffscreenCanvas where there is one (always in a worker). */
  static scratch(width, height) {
    if (typeof OffscreenCanvas !== "undefined") return new OffscreenCanvas(width, height);
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    return canvas;
  }

  /** Decodes pictures given as [path, bytes] pairs. */
  async decodeImages(files) {
    for (const [path, bitmap] of await LumoDraw.decode(files)) this.images.set(path, bitmap);
  }

  /** The pictures of [path, bytes] pairs as a map of path to ImageBitmap; `options` are createImageBitmap's. */
  static async decode(files, options = {}) {
    const decoded = new Map();
    await Promise.all(files.map(async ([path, bytes]) => {
      // The web build's art is WebP under the game's .png names: the bytes tell.
      const riff = bytes[0] === 0x52 && bytes[1] === 0x49 && bytes[2] === 0x46 && bytes[3] === 0x46;
      const type = riff ? "image/webp" : /\.png$/i.test(path) ? "image/png" : "image/jpeg";
      try {
        decoded.set(path, await createImageBitmap(new Blob([bytes], { type }), options));
      } catch (e) {
        console.warn("lumo: cannot decode " + path);
      }
    }));
    return decoded;
  }

  /**
   * Draws a frame. The frame's first commands are mostly those of the frame before (the
   * backdrop, the board, the cells that stay): the canvas as it was after the longest such
   * run is kept in a snapshot, and a frame that begins with that run starts from one copy
   * of it instead of drawing those commands again, most of them scaled. A frame that shares
   * less with the one before (a clear's first) starts from the backdrop's snapshot, kept
   * as long as frames begin with it, drawn after a screen's first frame (prepare). Both are
   * drawn on canvases of their own: a copy taken from the frame's canvas halfway through
   * would make the browser rasterise it there and copy it once more before the next
   * command could draw. A frame in heavy motion is drawn at fewer pixels (scaleFor).
   */
  draw(heap, start, count) {
    const g = this.context;
    const H = LUMO_FRAME;
    const width = heap[start + H.canvasWidth], height = heap[start + H.canvasHeight];
    const end = start + LumoDraw.HEADER + count * LumoDraw.STRIDE;
    const same = this.samePrefix(heap, start, count);
    const scale = this.scaleFor(heap, start, count, same);
    let resized = scale !== this.scale;
    if (resized) this.rescale(scale);
    const canvasWidth = Math.round(width * scale), canvasHeight = Math.round(height * scale);
    if (this.canvas.width !== canvasWidth || this.canvas.height !== canvasHeight) {
      this.canvas.width = canvasWidth;
      this.canvas.height = canvasHeight;
      resized = true;
    }
    // Back to the device's pixels once the motion stops, should no lighter frame come first.
    clearTimeout(this.settleTimer);
    if (scale < 1) this.settleTimer = setTimeout(() => this.settle(), LumoDraw.SETTLE_MS);
    const damage = resized ? null : this.damage(heap.subarray(start, end), count);
    if (damage) {
      this.drawChanged(heap, start, count, damage, same);
      return;
    }
    if (this.snapshot && this.snapshot.count > same) this.snapshot = null; // its commands changed
    let from = this.startingPoint(heap, start, count);
    this.backdropWanted = from.count === 0 ? Math.max(0, this.backdropEnd(heap, start, count)) : 0;
    // A longer run that stayed is worth a new snapshot; a little longer is not worth the copy.
    // Not in a frame that changes the scale: a snapshot drawn there is rasterised at once
    // for the frame's use, a whole canvas more in a frame that draws every pixel (the first
    // after a clear); the next frame that shares those commands takes it.
    if (!resized && same >= LumoDraw.MIN_SNAPSHOT && same >= from.count + LumoDraw.MIN_SNAPSHOT_GAIN) from = this.keepSnapshot(heap, start, from, same);
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.globalAlpha = 1;
    if (from.canvas) {
      g.drawImage(from.canvas, 0, 0);
    } else {
      g.fillStyle = "#000";
      g.fillRect(0, 0, canvasWidth, canvasHeight);
    }
    this.run(g, heap, start, from.count, count);
    this.previous = heap.slice(start, end);
    ++this.frames;
  }

  /**
   * The scale to draw a frame at: the device's pixels, except while the screen is in heavy
   * motion (a frame that draws hundreds of commands anew after one of the same shape: a
   * clear's flying pieces), when a software canvas pays per pixel for more than a frame's
   * time. Such frames are drawn at MOTION_PIXELS at most and stretched by the browser;
   * a still or lightly moving screen is drawn as ever.
   */
  scaleFor(heap, start, count, same) {
    const before = this.previous;
    if (!before || count - same < LumoDraw.MOTION_COMMANDS) return 1;
    for (let k = 0; k < LumoDraw.HEADER; ++k) if (before[k] !== heap[start + k]) return 1;
    return LumoDraw.motionScale(heap, start);
  }

  /** The scale of a frame in heavy motion: at most MOTION_PIXELS for the frame's canvas size. */
  static motionScale(heap, start) {
    const pixels = heap[start + LUMO_FRAME.canvasWidth] * heap[start + LUMO_FRAME.canvasHeight];
    return Math.min(1, Math.sqrt(LumoDraw.MOTION_PIXELS / pixels));
  }

  /** Switches to `scale`: the kept canvases of the scale left wait for its return; a snapshot goes. */
  rescale(scale) {
    const other = this.otherScale;
    this.otherScale = { backdrop: this.backdrop, spare: this.spare, scale: this.scale };
    const back = other.scale === scale ? other : { backdrop: null, spare: null, scale };
    this.backdrop = back.backdrop;
    this.spare = back.spare;
    this.snapshot = null;
    this.scale = scale;
  }

  /** The last frame drawn again at the device's pixels, when it was drawn smaller (not a frame of the game's). */
  settle() {
    if (this.scale === 1 || !this.previous) return;
    const frames = this.frames, partial = this.partialFrames;
    this.draw(this.previous, 0, (this.previous.length - LumoDraw.HEADER) / LumoDraw.STRIDE);
    this.frames = frames;
    this.partialFrames = partial;
  }

  /** At least this many commands drawn anew make a frame heavy motion. */
  static get MOTION_COMMANDS() { return 300; }
  /** The most pixels a frame in heavy motion is drawn with: a phone's screen at a ratio of 2. */
  static get MOTION_PIXELS() { return 390 * 844 * 4; }
  static get SETTLE_MS() { return 100; }

  /** Draws commands `first` to `last` (not included) of the frame on `g`, under the frame's clip. */
  run(g, heap, start, first, last, scale = this.scale) {
    const H = LUMO_FRAME;
    const own = this.context, ownScale = this.scale;
    this.context = g;
    this.scale = scale;
    g.save();
    g.beginPath();
    g.rect(heap[start + H.clipX] * scale, heap[start + H.clipY] * scale, heap[start + H.clipWidth] * scale, heap[start + H.clipHeight] * scale);
    g.clip();
    for (let i = first, p = start + LumoDraw.HEADER + first * LumoDraw.STRIDE; i < last; ++i, p += LumoDraw.STRIDE) this.command(heap, p);
    g.restore();
    this.context = own;
    this.scale = ownScale;
  }

  /** A kept canvas of the frame's size: `reuse` when it fits, else a new one. */
  layer(reuse, width = this.canvas.width, height = this.canvas.height) {
    if (reuse && reuse.canvas.width === width && reuse.canvas.height === height) return reuse;
    const canvas = LumoDraw.scratch(width, height);
    return { canvas, context: canvas.getContext("2d", { alpha: false }), count: 0 };
  }

  /** `layer` holding `from` with the frame's commands from there up to `count` drawn over it. */
  drawLayer(layer, heap, start, from, count, scale = this.scale) {
    const c = layer.context;
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.globalAlpha = 1;
    if (from.canvas) {
      c.globalCompositeOperation = "copy";
      c.drawImage(from.canvas, 0, 0);
      c.globalCompositeOperation = "source-over";
    } else {
      c.fillStyle = "#000";
      c.fillRect(0, 0, layer.canvas.width, layer.canvas.height);
    }
    this.run(c, heap, start, from.count, count, scale);
    layer.count = count;
    return layer;
  }

  /** The kept canvas this frame can start from (the snapshot, else the backdrop), with how many commands it holds. */
  startingPoint(heap, start, count) {
    if (this.snapshot) return this.snapshot;
    const b = this.backdrop;
    if (b && b.count <= count) {
      const n = LumoDraw.HEADER + b.count * LumoDraw.STRIDE;
      let i = 0;
      while (i < n && b.numbers[i] === heap[start + i]) ++i;
      if (i === n) return b;
    }
    return { canvas: null, count: 0 };
  }

  /**
   * Where the frame's backdrop ends: after the last of its first commands that covers most
   * of the canvas, when at least two do (a fill and a picture over it: each costs a pass over
   * every pixel, where a snapshot costs one copy). -1 when there is none worth keeping.
   */
  backdropEnd(heap, start, count) {
    const area = heap[start + LUMO_FRAME.canvasWidth] * heap[start + LUMO_FRAME.canvasHeight];
    let covering = 0, end = -1;
    const box = [0, 0, 0, 0];
    for (let i = 0, p = start + LumoDraw.HEADER; i < Math.min(count, LumoDraw.BACKDROP_LOOKS); ++i, p += LumoDraw.STRIDE) {
      box.fill(Infinity, 0, 2).fill(-Infinity, 2);
      LumoDraw.cover(box, heap, p);
      if ((box[2] - box[0]) * (box[3] - box[1]) >= 0.5 * area) {
        ++covering;
        end = i + 1;
      }
    }
    return covering >= 2 && end < count ? end : -1;
  }

  static get BACKDROP_LOOKS() { return 8; }

  /** The backdrop: the frame's first `count` commands drawn on a canvas of their own, at `scale`. */
  keepBackdrop(heap, start, count, reuse, scale) {
    const width = Math.round(heap[start + LUMO_FRAME.canvasWidth] * scale);
    const height = Math.round(heap[start + LUMO_FRAME.canvasHeight] * scale);
    const b = this.drawLayer(this.layer(reuse, width, height), heap, start, { canvas: null, count: 0 }, count, scale);
    b.numbers = heap.slice(start, start + LumoDraw.HEADER + count * LumoDraw.STRIDE);
    b.context.getImageData(0, 0, 1, 1); // rasterised now
    return b;
  }

  /** A canvas of `backdrop`'s size with its pixels, for the next snapshot at that scale. */
  spareFor(backdrop, spare) {
    const made = this.layer(spare, backdrop.canvas.width, backdrop.canvas.height);
    if (made !== spare) made.context.drawImage(backdrop.canvas, 0, 0); // its pixels exist from now on
    return made;
  }

  /**
   * Work done ahead, between frames: the backdrop of a new screen and a canvas for its next
   * snapshot, so that the frames after it (a clear's) start from the backdrop at once.
   */
  prepare() {
    const { width, height } = this.canvas;
    const frame = this.previous;
    if (this.backdropWanted && frame) {
      this.backdrop = this.keepBackdrop(frame, 0, this.backdropWanted, this.backdrop, this.scale);
      // The other scale's too, so that a clear's first frame (heavy motion) starts from it at once.
      const other = this.scale === 1 ? LumoDraw.motionScale(frame, 0) : 1;
      if (other !== this.scale) {
        const o = this.otherScale;
        const backdrop = this.keepBackdrop(frame, 0, this.backdropWanted, o.scale === other ? o.backdrop : null, other);
        this.otherScale = { backdrop, spare: this.spareFor(backdrop, o.scale === other ? o.spare : null), scale: other };
      }
      this.backdropWanted = 0;
    }
    const b = this.backdrop;
    if (!b || b.canvas.width !== width || b.canvas.height !== height) return;
    this.spare = this.spareFor(b, this.spare);
  }

  /**
   * Rasterises only `damage`'s rectangles again: every command still runs, in order, under
   * the clip; those the snapshot holds come from it, one copy of each rectangle.
   */
  drawChanged(heap, start, count, damage, same) {
    const g = this.context;
    if (this.snapshot && this.snapshot.count > same) this.snapshot = null; // its commands changed
    this.backdropWanted = 0;
    const snap = this.startingPoint(heap, start, count);
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.globalAlpha = 1;
    g.save();
    g.beginPath();
    // The rectangles on the canvas, grown to whole pixels at its scale.
    const s = this.scale;
    const pixels = s === 1 ? damage : damage.map(([x0, y0, x1, y1]) => [Math.floor(x0 * s), Math.floor(y0 * s),
      Math.min(this.canvas.width, Math.ceil(x1 * s)), Math.min(this.canvas.height, Math.ceil(y1 * s))]);
    for (const [x0, y0, x1, y1] of pixels) g.rect(x0, y0, x1 - x0, y1 - y0);
    g.clip();
    const H = LUMO_FRAME;
    if (snap.canvas) {
      for (const [x0, y0, x1, y1] of pixels) g.drawImage(snap.canvas, x0, y0, x1 - x0, y1 - y0, x0, y0, x1 - x0, y1 - y0);
    } else {
      g.fillStyle = "#000";
      g.fillRect(0, 0, this.canvas.width, this.canvas.height);
    }
    g.beginPath();
    g.rect(heap[start + H.clipX] * s, heap[start + H.clipY] * s, heap[start + H.clipWidth] * s, heap[start + H.clipHeight] * s);
    g.clip();
    const from = snap.count;
    // Commands that fall outside every rectangle are skipped: each sets its own transform and
    // alpha, and a clipped-away draw still costs its call and the canvas's setup.
    const box = [0, 0, 0, 0];
    for (let i = from, p = start + LumoDraw.HEADER + from * LumoDraw.STRIDE; i < count; ++i, p += LumoDraw.STRIDE) {
      box[0] = Infinity; box[1] = Infinity; box[2] = -Infinity; box[3] = -Infinity;
      LumoDraw.cover(box, heap, p);
      if (LumoDraw.meets(box, damage)) this.command(heap, p);
    }
    g.restore();
    this.previous = heap.slice(start, start + LumoDraw.HEADER + count * LumoDraw.STRIDE);
    ++this.frames;
    ++this.partialFrames;
  }

  /**
   * The canvas rectangles [x0, y0, x1, y1], apart from each other, that cover every command
   * that differs from the last frame's, as it was and as it is: one band of rows for each
   * group of such commands close together (a clear changes the score at the top, the board
   * and the tray, and little between them). Null for a whole redraw (a new shape of frame,
   * a frame sent again unchanged, which means its pictures changed, or most of the canvas
   * changed).
   */
  damage(frame, count) {
    const last = this.previous;
    const stride = LumoDraw.STRIDE, header = LumoDraw.HEADER;
    if (!last || last.length !== frame.length) return null;
    for (let i = 0; i < header; ++i) if (last[i] !== frame[i]) return null;
    const width = frame[0], height = frame[1], pad = 2;
    const boxes = [];
    for (let i = 0, p = header; i < count; ++i, p += stride) {
      let same = true;
      for (let k = 0; k < stride && same; ++k) same = last[p + k] === frame[p + k];
      if (same) continue;
      const box = [Infinity, Infinity, -Infinity, -Infinity];
      LumoDraw.cover(box, last, p);
      LumoDraw.cover(box, frame, p);
      const r = [Math.max(0, Math.floor(box[0]) - pad), Math.max(0, Math.floor(box[1]) - pad),
        Math.min(width, Math.ceil(box[2]) + pad), Math.min(height, Math.ceil(box[3]) + pad)];
      if (r[2] > r[0] && r[3] > r[1]) boxes.push(r);
    }
    if (!boxes.length) return null;
    boxes.sort((a, b) => a[1] - b[1]);
    const bands = [];
    for (const r of boxes) {
      const band = bands[bands.length - 1];
      if (band && r[1] <= band[3] + LumoDraw.BAND_GAP) {
        band[0] = Math.min(band[0], r[0]);
        band[2] = Math.max(band[2], r[2]);
        band[3] = Math.max(band[3], r[3]);
      } else {
        bands.push(r.slice());
      }
    }
    const area = bands.reduce((sum, r) => sum + (r[2] - r[0]) * (r[3] - r[1]), 0);
    return area > 0.6 * width * height ? null : bands;
  }

  /** Whether `box` comes within a few pixels of one of `rects` (a turned picture lands on whole pixels). */
  static meets(box, rects) {
    const pad = 4;
    for (const [x0, y0, x1, y1] of rects) {
      if (box[0] - pad < x1 && box[2] + pad > x0 && box[1] - pad < y1 && box[3] + pad > y0) return true;
    }
    return false;
  }

  /** Rows between two groups of changes below which one band covers both (a band costs a copy and a clip). */
  static get BAND_GAP() { return 64; }

  /** Grows `box` by where command `p` of `h` draws; text by a font size around its box. */
  static cover(box, h, p) {
    const F = LUMO_FIELD;
    const margin = h[p + F.kind] === LUMO_KIND.text ? h[p + F.fontSize] : 0;
    const x0 = -margin, y0 = -margin, x1 = h[p + F.boxWidth] + margin, y1 = h[p + F.boxHeight] + margin;
    const a = h[p + F.transformA], b = h[p + F.transformB], c = h[p + F.transformC], d = h[p + F.transformD];
    const e = h[p + F.transformE], f = h[p + F.transformF];
    for (const [x, y] of [[x0, y0], [x1, y0], [x0, y1], [x1, y1]]) {
      const X = a * x + c * y + e, Y = b * x + d * y + f;
      if (X < box[0]) box[0] = X;
      if (Y < box[1]) box[1] = Y;
      if (X > box[2]) box[2] = X;
      if (Y > box[3]) box[3] = Y;
    }
  }

  static get MIN_SNAPSHOT() { return 8; }
  static get MIN_SNAPSHOT_GAIN() { return 16; }

  /** How many of this frame's first commands are those of the frame before (0 when the header differs). */
  samePrefix(heap, start, count) {
    const before = this.previous;
    if (!before) return 0;
    for (let k = 0; k < LumoDraw.HEADER; ++k) if (before[k] !== heap[start + k]) return 0;
    const both = Math.min(count, (before.length - LumoDraw.HEADER) / LumoDraw.STRIDE);
    let i = 0;
    for (let p = LumoDraw.HEADER; i < both; ++i, p += LumoDraw.STRIDE) {
      let k = 0;
      while (k < LumoDraw.STRIDE && before[p + k] === heap[start + p + k]) ++k;
      if (k < LumoDraw.STRIDE) break;
    }
    return i;
  }

  /** A new snapshot: the frame's first `count` commands, drawn over `from`. */
  keepSnapshot(heap, start, from, count) {
    const snap = this.drawLayer(this.layer(this.spare), heap, start, from, count);
    // The snapshot replaced goes spare: its canvas is reused for the next one.
    this.spare = this.snapshot;
    this.snapshot = snap;
    return snap;
  }

  command(h, p) {
    const g = this.context;
    const F = LUMO_FIELD;
    const kind = h[p + F.kind];
    const r = h[p + F.red], gr = h[p + F.green], b = h[p + F.blue];
    const m = this.matrix, s = this.scale;
    for (let k = 0; k < 6; ++k) m[k] = h[p + F.transformA + k] * s;
    g.globalAlpha = h[p + F.alpha] / 255;
    if (kind === LUMO_KIND.image) {
      this.image(h, p, r, gr, b);
    } else if (kind === LUMO_KIND.fill) {
      g.setTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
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
    const white = r === 255 && gr === 255 && b === 255;
    if (this.turned(h, p, bitmap, sx, sy, sw, sh, white, r, gr, b)) return;
    const m = this.matrix;
    g.setTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
    if (white) {
      g.drawImage(bitmap, sx, sy, sw, sh, 0, 0, h[p + F.boxWidth], h[p + F.boxHeight]);
      return;
    }
    const copy = this.tint(h[p + F.string], bitmap, sx, sy, sw, sh, r, gr, b);
    g.drawImage(copy, 0, 0, copy.width, copy.height, 0, 0, h[p + F.boxWidth], h[p + F.boxHeight]);
  }

  static get MAX_TURNED_PIXELS() { return 128; }
  static get TURN_STEPS() { return 64; }
  static get MAX_TURNED() { return 512; }

  /**
   * A small picture turned by an angle or drawn smaller than it is (a clear's flying pieces
   * and glows, hundreds a frame): drawn from a copy already turned to the nearest of
   * TURN_STEPS angles and scaled, at a whole pixel, which a software canvas draws many times
   * faster than a turned or shrunk part of a large picture. False for what does not fit
   * that (large, stretched, mirrored, or upright at its size or larger): it is drawn as it stands.
   */
  turned(h, p, bitmap, sx, sy, sw, sh, white, r, gr, b) {
    const F = LUMO_FIELD;
    const m = this.matrix;
    const a = m[0], bb = m[1], c = m[2], d = m[3];
    const k = Math.hypot(a, bb);
    if (Math.abs(a - d) > 1e-3 * k || Math.abs(bb + c) > 1e-3 * k) return false;
    const w = Math.round(h[p + F.boxWidth] * k), ht = Math.round(h[p + F.boxHeight] * k);
    if (!(w > 0 && ht > 0) || w > LumoDraw.MAX_TURNED_PIXELS || ht > LumoDraw.MAX_TURNED_PIXELS) return false;
    if (bb === 0 && c === 0 && (w >= sw || ht >= sh)) return false;
    const step = (2 * Math.PI) / LumoDraw.TURN_STEPS;
    const turn = ((Math.round(Math.atan2(bb, a) / step) % LumoDraw.TURN_STEPS) + LumoDraw.TURN_STEPS) % LumoDraw.TURN_STEPS;
    const key = h[p + F.string] + "|" + sx + "," + sy + "," + sw + "," + sh + "|" + r + "," + gr + "," + b + "|" + w + "x" + ht + "|" + turn;
    let copy = this.turnedCopies.get(key);
    if (copy) {
      this.turnedCopies.delete(key);
    } else {
      const side = Math.ceil(Math.hypot(w, ht)) + 2;
      copy = LumoDraw.scratch(side, side);
      const t = copy.getContext("2d");
      t.translate(side / 2, side / 2);
      t.rotate(turn * step);
      if (white) {
        t.drawImage(bitmap, sx, sy, sw, sh, -w / 2, -ht / 2, w, ht);
      } else {
        const tinted = this.tint(h[p + F.string], bitmap, sx, sy, sw, sh, r, gr, b);
        t.drawImage(tinted, 0, 0, tinted.width, tinted.height, -w / 2, -ht / 2, w, ht);
      }
      if (this.turnedCopies.size >= LumoDraw.MAX_TURNED) this.turnedCopies.delete(this.turnedCopies.keys().next().value);
    }
    this.turnedCopies.set(key, copy);
    // The box's centre on the canvas.
    const half = [h[p + F.boxWidth] / 2, h[p + F.boxHeight] / 2];
    const x = a * half[0] + c * half[1] + m[4];
    const y = bb * half[0] + d * half[1] + m[5];
    const g = this.context;
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.drawImage(copy, Math.round(x - copy.width / 2), Math.round(y - copy.height / 2));
    return true;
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
    copy = LumoDraw.scratch(Math.max(1, Math.round(sw)), Math.max(1, Math.round(sh)));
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
    const m = this.matrix;
    const a = m[0], bb = m[1], c = m[2], d = m[3];
    // Glyphs at the size they cover on the screen, so they stay sharp under any scale.
    const k = Math.sqrt(Math.abs(a * d - bb * c));
    const pixels = h[p + F.fontSize] * k;
    if (!(pixels >= 0.5)) return;
    g.setTransform(a / k, bb / k, c / k, d / k, m[4], m[5]);
    g.font = pixels.toFixed(2) + "px " + this.fontFamily;
    g.textBaseline = "alphabetic";
    g.textAlign = "left";
    g.fillStyle = "rgb(" + r + "," + gr + "," + b + ")";
    g.fillText(this.strings[h[p + F.string]], 0, h[p + F.boxHeight] * k);
  }
}
