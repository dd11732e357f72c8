// Draws the frames the game packs (lumo-draw.js reads the same layout) with WebGL2, in the
// drawing worker. Every picture is one texture; text is rasterised once by a 2D canvas into
// a texture of its own and kept by its content; a frame goes out as instanced quads, one draw
// per run of commands on one texture (fills join any run). A software 2D canvas pays for each
// scaled or turned picture on its own, and a clear's frame has a thousand of them.
import { LUMO_FIELD, LUMO_FRAME, LUMO_KIND, LumoDraw } from "./lumo-draw.js";

const LUMO_GL_VERTEX = `#version 300 es
uniform vec2 canvasSize;
uniform vec2 texel;
layout(location = 0) in vec4 matrix;   // the transform's a b c d
layout(location = 1) in vec4 placed;   // its e f, then the box's width and height
layout(location = 2) in vec4 source;   // the texture rectangle: u0 v0 u1 v1
layout(location = 3) in vec4 colour;   // tint or fill, and alpha
layout(location = 4) in vec2 mode;     // textured, smooth edges
out vec2 uv;
out vec2 local;
flat out vec2 boxPixels;
flat out vec4 bounds;
flat out vec4 tint;
flat out vec2 how;
void main() {
  vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1);
  vec2 box = placed.zw;
  vec2 perUnit = vec2(length(matrix.xy), length(matrix.zw));
  // Smooth edges need the pixel beyond each edge, where coverage falls to nothing.
  vec2 grow = mode.y > 0.5 ? (corner * 2.0 - 1.0) / max(perUnit, vec2(1e-6)) : vec2(0.0);
  vec2 at = corner * box + grow;
  vec2 screen = mat2(matrix.xy, matrix.zw) * at + placed.xy;
  gl_Position = vec4(screen.x / canvasSize.x * 2.0 - 1.0, 1.0 - screen.y / canvasSize.y * 2.0, 0.0, 1.0);
  uv = mix(source.xy, source.zw, at / max(box, vec2(1e-6)));
  local = at * perUnit;
  boxPixels = box * perUnit;
  // Samples stay inside the source rectangle, as a 2D canvas keeps them, half a texel in.
  vec2 lo = min(source.xy, source.zw) + 0.5 * texel, hi = max(source.xy, source.zw) - 0.5 * texel;
  vec2 mid = (lo + hi) * 0.5;
  bounds = vec4(min(lo, mid), max(hi, mid));
  tint = colour;
  how = mode;
}`;

const LUMO_GL_FRAGMENT = `#version 300 es
precision highp float;
uniform sampler2D picture;
in vec2 uv;
in vec2 local;
flat in vec2 boxPixels;
flat in vec4 bounds;
flat in vec4 tint;
flat in vec2 how;
out vec4 result;
void main() {
  float cover = 1.0;
  if (how.y > 0.5) {
    vec2 inside = clamp(min(local, boxPixels - local) + 0.5, 0.0, 1.0);
    cover = inside.x * inside.y;
  }
  vec4 texel = how.x > 0.5 ? texture(picture, clamp(uv, bounds.xy, bounds.zw)) : vec4(1.0);
  result = texel * vec4(tint.rgb, 1.0) * (tint.a * cover);
}`;

/** One quad's numbers: 12 floats, then 4 colour bytes and 4 mode bytes. */
const LUMO_GL_QUAD_BYTES = 56;

export class LumoGlDraw {
  /**
   * A WebGL2 drawing on `canvas`, or null where there is no WebGL2 (the canvas is then free
   * for a 2D context). Unless `evenInSoftware`, a WebGL2 without a GPU counts as none: its
   * software rasteriser draws the game's frames several times slower than a 2D canvas does.
   * `events.lost(drawing)` and `events.restored(drawing)` follow the context.
   */
  static create(canvas, events = {}, evenInSoftware = false) {
    // Asked on a canvas of its own first: a canvas that once had a WebGL context has no 2D one.
    if (!evenInSoftware && !LumoGlDraw.onGpu()) return null;
    const gl = LumoGlDraw.context(canvas, evenInSoftware);
    return gl ? new LumoGlDraw(canvas, gl, events) : null;
  }

  static context(canvas, evenInSoftware) {
    try {
      return canvas.getContext("webgl2", { alpha: false, antialias: false, depth: false, stencil: false,
        premultipliedAlpha: true, preserveDrawingBuffer: false, powerPreference: "low-power",
        failIfMajorPerformanceCaveat: !evenInSoftware });
    } catch (e) {
      return null;
    }
  }

  /** True when this browser's WebGL2 runs on a GPU, not on a software rasteriser. */
  static onGpu() {
    if (typeof OffscreenCanvas === "undefined") return false;
    const gl = LumoGlDraw.context(new OffscreenCanvas(1, 1), false);
    if (!gl) return false;
    const info = gl.getExtension("WEBGL_debug_renderer_info");
    const name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
    const lose = gl.getExtension("WEBGL_lose_context");
    if (lose) lose.loseContext(); // frees it now rather than at the next collection
    return !/swiftshader|llvmpipe|softpipe|software|basic render/i.test(name);
  }

  constructor(canvas, gl, events) {
    this.canvas = canvas;
    this.gl = gl;
    this.renderer = "webgl2";
    this.strings = [];
    this.images = new Map(); // path -> ImageBitmap, kept to build the textures again
    this.frames = 0;
    this.partialFrames = 0; // every frame is drawn whole
    this.fontFamily = "LumoSans, 'DejaVu Sans', sans-serif";
    this.events = events;
    this.previous = null; // the last frame, drawn again when the context comes back
    this.quads = new ArrayBuffer(LUMO_GL_QUAD_BYTES * 1024);
    this.lost = false;
    this.broken = ""; // why this context cannot draw, for good
    canvas.addEventListener("webglcontextlost", (e) => {
      e.preventDefault(); // asks the browser to give the context back
      this.lost = true;
      if (this.events.lost) this.events.lost(this);
    });
    canvas.addEventListener("webglcontextrestored", () => {
      this.lost = false;
      this.build();
      if (this.broken) return;
      if (this.previous) this.draw(this.previous, 0, (this.previous.length - LumoDraw.HEADER) / LumoDraw.STRIDE);
      if (this.events.restored) this.events.restored(this);
    });
    this.build();
  }

  /** True when nothing can be drawn: the context is lost, or the program would not build. */
  get unusable() { return this.lost || this.broken !== "" || this.gl.isContextLost(); }

  /** The program, the quads' buffer and the textures, made again after a lost context. */
  build() {
    const gl = this.gl;
    if (gl.isContextLost()) {
      this.lost = true;
      return;
    }
    this.broken = "";
    const shader = (type, text) => {
      const s = gl.createShader(type);
      gl.shaderSource(s, text);
      gl.compileShader(s);
      if (!gl.getShaderParameter(s, gl.COMPILE_STATUS) && !gl.isContextLost()) this.broken = gl.getShaderInfoLog(s) || "a shader";
      return s;
    };
    const program = gl.createProgram();
    gl.attachShader(program, shader(gl.VERTEX_SHADER, LUMO_GL_VERTEX));
    gl.attachShader(program, shader(gl.FRAGMENT_SHADER, LUMO_GL_FRAGMENT));
    gl.linkProgram(program);
    if (!this.broken && !gl.getProgramParameter(program, gl.LINK_STATUS) && !gl.isContextLost()) {
      this.broken = gl.getProgramInfoLog(program) || "the program";
    }
    if (this.broken) {
      console.warn("lumo: WebGL2 cannot draw here: " + this.broken);
      return;
    }
    gl.useProgram(program);
    this.uniforms = {
      canvasSize: gl.getUniformLocation(program, "canvasSize"),
      texel: gl.getUniformLocation(program, "texel"),
    };
    gl.uniform1i(gl.getUniformLocation(program, "picture"), 0);
    this.vertexArray = gl.createVertexArray();
    gl.bindVertexArray(this.vertexArray);
    this.buffer = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, this.buffer);
    for (let i = 0; i < 5; ++i) {
      gl.enableVertexAttribArray(i);
      gl.vertexAttribDivisor(i, 1);
    }
    gl.enable(gl.BLEND);
    gl.blendFunc(gl.ONE, gl.ONE_MINUS_SRC_ALPHA); // pictures and text are premultiplied
    gl.disable(gl.DEPTH_TEST);
    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true);
    this.textures = new Map(); // path -> { texture, width, height }
    for (const [path, bitmap] of this.images) this.upload(path, bitmap);
    this.blank = this.makeTexture(1, 1);
    this.textAtlas = null; // made at the first text
    this.texts = new Map();
  }

  makeTexture(width, height, source = null) {
    const gl = this.gl;
    const texture = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, texture);
    if (source) gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, source);
    else gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    return { texture, width, height };
  }

  upload(path, bitmap) {
    if (this.gl.isContextLost() || this.broken) return;
    this.textures.set(path, this.makeTexture(bitmap.width, bitmap.height, bitmap));
  }

  defineString(id, text) { this.strings[id] = text; }

  /** Decodes pictures given as [path, bytes] pairs, premultiplied as the textures take them. */
  async decodeImages(files) {
    const decoded = await LumoDraw.decode(files, { premultiplyAlpha: "premultiply" });
    for (const [path, bitmap] of decoded) {
      this.images.set(path, bitmap);
      this.upload(path, bitmap);
    }
  }

  /** Draws a frame whole: the black backdrop, then every command under the frame's clip. */
  draw(heap, start, count) {
    const end = start + LumoDraw.HEADER + count * LumoDraw.STRIDE;
    if (heap !== this.previous) this.previous = heap.slice(start, end);
    if (this.unusable) return;
    const gl = this.gl;
    const H = LUMO_FRAME;
    const width = heap[start + H.canvasWidth], height = heap[start + H.canvasHeight];
    if (this.canvas.width !== width || this.canvas.height !== height) {
      this.canvas.width = width;
      this.canvas.height = height;
    }
    gl.viewport(0, 0, width, height);
    gl.uniform2f(this.uniforms.canvasSize, width, height);
    gl.disable(gl.SCISSOR_TEST);
    gl.clearColor(0, 0, 0, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    const cx = Math.round(heap[start + H.clipX]), cy = Math.round(heap[start + H.clipY]);
    const cw = Math.round(heap[start + H.clipX] + heap[start + H.clipWidth]) - cx;
    const ch = Math.round(heap[start + H.clipY] + heap[start + H.clipHeight]) - cy;
    gl.enable(gl.SCISSOR_TEST);
    gl.scissor(cx, height - cy - ch, Math.max(0, cw), Math.max(0, ch));

    this.runs = []; // [texture, first quad, quads]
    this.quadCount = 0;
    this.runStart = 0;
    this.runTexture = null;
    let p = start + LumoDraw.HEADER;
    for (let i = 0; i < count; ++i, p += LumoDraw.STRIDE) this.command(heap, p);
    this.flush();
    ++this.frames;
  }

  /** Sends the quads gathered so far and draws them, one call per run. */
  flush() {
    if (!this.quadCount) return;
    const gl = this.gl;
    this.closeRun();
    gl.bindBuffer(gl.ARRAY_BUFFER, this.buffer);
    gl.bufferData(gl.ARRAY_BUFFER, new Uint8Array(this.quads, 0, this.quadCount * LUMO_GL_QUAD_BYTES), gl.STREAM_DRAW);
    const stride = LUMO_GL_QUAD_BYTES;
    for (const [picture, first, quads] of this.runs) {
      const at = first * stride;
      gl.vertexAttribPointer(0, 4, gl.FLOAT, false, stride, at);
      gl.vertexAttribPointer(1, 4, gl.FLOAT, false, stride, at + 16);
      gl.vertexAttribPointer(2, 4, gl.FLOAT, false, stride, at + 32);
      gl.vertexAttribPointer(3, 4, gl.UNSIGNED_BYTE, true, stride, at + 48);
      gl.vertexAttribPointer(4, 2, gl.UNSIGNED_BYTE, false, stride, at + 52);
      gl.bindTexture(gl.TEXTURE_2D, picture.texture);
      gl.uniform2f(this.uniforms.texel, 1 / picture.width, 1 / picture.height);
      gl.drawArraysInstanced(gl.TRIANGLE_STRIP, 0, 4, quads);
    }
    this.runs = [];
    this.quadCount = 0;
    this.runStart = 0;
    this.runTexture = null;
  }

  closeRun() {
    if (this.quadCount > this.runStart) this.runs.push([this.runTexture || this.blank, this.runStart, this.quadCount - this.runStart]);
    this.runStart = this.quadCount;
  }

  /** Room for one more quad on `picture` (null: any), starting a run when the texture changes. */
  quad(picture) {
    if (picture && this.runTexture && picture !== this.runTexture) this.closeRun();
    if (picture) this.runTexture = picture;
    if ((this.quadCount + 1) * LUMO_GL_QUAD_BYTES > this.quads.byteLength) {
      const grown = new ArrayBuffer(this.quads.byteLength * 2);
      new Uint8Array(grown).set(new Uint8Array(this.quads));
      this.quads = grown;
      this.floats = null;
    }
    if (!this.floats) {
      this.floats = new Float32Array(this.quads);
      this.bytes = new Uint8Array(this.quads);
    }
    return this.quadCount++;
  }

  /** Writes quad `q`: the transform, the box, the texture rectangle, colour and alpha, mode. */
  put(q, a, b, c, d, e, f, w, h, u0, v0, u1, v1, r, g, bl, alpha, textured, smooth) {
    const F = this.floats, B = this.bytes;
    const o = (q * LUMO_GL_QUAD_BYTES) >> 2;
    F[o] = a; F[o + 1] = b; F[o + 2] = c; F[o + 3] = d;
    F[o + 4] = e; F[o + 5] = f; F[o + 6] = w; F[o + 7] = h;
    F[o + 8] = u0; F[o + 9] = v0; F[o + 10] = u1; F[o + 11] = v1;
    const k = q * LUMO_GL_QUAD_BYTES + 48;
    B[k] = r; B[k + 1] = g; B[k + 2] = bl; B[k + 3] = alpha;
    B[k + 4] = textured; B[k + 5] = smooth;
  }

  command(h, p) {
    const F = LUMO_FIELD;
    const kind = h[p + F.kind];
    if (kind === LUMO_KIND.image) this.image(h, p);
    else if (kind === LUMO_KIND.fill) this.fill(h, p);
    else this.text(h, p);
  }

  fill(h, p) {
    const F = LUMO_FIELD;
    const q = this.quad(null);
    this.put(q, h[p + F.transformA], h[p + F.transformB], h[p + F.transformC], h[p + F.transformD],
      h[p + F.transformE], h[p + F.transformF], h[p + F.boxWidth], h[p + F.boxHeight], 0, 0, 0, 0,
      h[p + F.red], h[p + F.green], h[p + F.blue], h[p + F.alpha], 0, 1);
  }

  image(h, p) {
    const F = LUMO_FIELD;
    const path = this.strings[h[p + F.string]];
    if (path === undefined) return;
    const picture = this.textures.get(path.charAt(0) === "/" ? path : "/" + path);
    if (!picture) return;
    let sx = h[p + F.sourceX], sy = h[p + F.sourceY], sw = h[p + F.sourceWidth], sh = h[p + F.sourceHeight];
    if (!(sw > 0 && sh > 0)) {
      sx = 0; sy = 0; sw = picture.width; sh = picture.height;
    }
    const b = h[p + F.transformB], c = h[p + F.transformC];
    // As a 2D canvas draws pictures: smooth edges only when turned or skewed.
    const q = this.quad(picture);
    this.put(q, h[p + F.transformA], b, c, h[p + F.transformD], h[p + F.transformE], h[p + F.transformF],
      h[p + F.boxWidth], h[p + F.boxHeight], sx / picture.width, sy / picture.height,
      (sx + sw) / picture.width, (sy + sh) / picture.height,
      h[p + F.red], h[p + F.green], h[p + F.blue], h[p + F.alpha], 1, b !== 0 || c !== 0 ? 1 : 0);
  }

  static get TEXT_ATLAS_WIDTH() { return 2048; }
  static get TEXT_ATLAS_HEIGHT() { return 1024; }
  static get TEXT_PAD() { return 2; }
  /** Text is placed to a quarter of a pixel: its glyphs rasterised at that offset. */
  static get TEXT_STEPS() { return 4; }

  text(h, p) {
    const F = LUMO_FIELD;
    const a = h[p + F.transformA], b = h[p + F.transformB], c = h[p + F.transformC], d = h[p + F.transformD];
    // Glyphs at the size they cover on the screen, as the 2D drawing makes them.
    const k = Math.sqrt(Math.abs(a * d - b * c));
    const pixels = h[p + F.fontSize] * k;
    const string = this.strings[h[p + F.string]];
    if (!(pixels >= 0.5) || !string) return;
    const ta = a / k, tb = b / k, tc = c / k, td = d / k;
    const baseline = h[p + F.boxHeight] * k;
    const x = h[p + F.transformE] + tc * baseline, y = h[p + F.transformF] + td * baseline;
    const upright = Math.abs(ta - 1) < 1e-4 && Math.abs(td - 1) < 1e-4 && Math.abs(tb) < 1e-4 && Math.abs(tc) < 1e-4;
    const steps = LumoGlDraw.TEXT_STEPS;
    let ix = 0, iy = 0, fx = 0, fy = 0;
    if (upright) {
      ix = Math.floor(x); fx = Math.round((x - ix) * steps);
      iy = Math.floor(y); fy = Math.round((y - iy) * steps);
      if (fx === steps) { ++ix; fx = 0; }
      if (fy === steps) { ++iy; fy = 0; }
    }
    const entry = this.textEntry(string, pixels, fx / steps, fy / steps);
    if (!entry) return;
    const atlas = this.textAtlas;
    const u0 = entry.x / atlas.width, v0 = entry.y / atlas.height;
    const u1 = (entry.x + entry.width) / atlas.width, v1 = (entry.y + entry.height) / atlas.height;
    const q = this.quad(atlas);
    if (upright) {
      this.put(q, 1, 0, 0, 1, ix - entry.left, iy - entry.ascent, entry.width, entry.height, u0, v0, u1, v1,
        h[p + F.red], h[p + F.green], h[p + F.blue], h[p + F.alpha], 1, 0);
    } else {
      // Turned or stretched text: the upright glyphs on a turned quad, its corner from the baseline.
      const ex = x - ta * entry.left - tc * entry.ascent, ey = y - tb * entry.left - td * entry.ascent;
      this.put(q, ta, tb, tc, td, ex, ey, entry.width, entry.height, u0, v0, u1, v1,
        h[p + F.red], h[p + F.green], h[p + F.blue], h[p + F.alpha], 1, 1);
    }
  }

  /**
   * Where `string` at `pixels` px, its origin `fx` `fy` into a pixel, lies in the text atlas,
   * rasterised there in white at its first use; null for text larger than the atlas.
   */
  textEntry(string, pixels, fx, fy) {
    const font = pixels.toFixed(2) + "px " + this.fontFamily;
    const key = font + "|" + fx + "|" + fy + "|" + string;
    const known = this.texts.get(key);
    if (known) return known;
    if (!this.textScratch) {
      this.textScratch = LumoDraw.scratch(64, 64);
      this.textContext = this.textScratch.getContext("2d");
    }
    let g = this.textContext;
    g.font = font;
    const m = g.measureText(string);
    const pad = LumoGlDraw.TEXT_PAD;
    const left = Math.ceil(Math.max(0, m.actualBoundingBoxLeft || 0)) + pad;
    const ascent = Math.ceil(Math.max(0, m.actualBoundingBoxAscent || pixels)) + pad;
    const width = left + Math.ceil(Math.max(m.width, m.actualBoundingBoxRight || 0)) + pad + 1;
    const height = ascent + Math.ceil(Math.max(0, m.actualBoundingBoxDescent || 0)) + pad + 1;
    if (width > LumoGlDraw.TEXT_ATLAS_WIDTH || height > LumoGlDraw.TEXT_ATLAS_HEIGHT) return null;
    const spot = this.placeText(width, height);
    const scratch = this.textScratch;
    if (scratch.width < width || scratch.height < height) {
      scratch.width = Math.max(scratch.width, width);
      scratch.height = Math.max(scratch.height, height);
      g = this.textContext; // a resized canvas forgets its state
    }
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.clearRect(0, 0, width, height);
    g.font = font;
    g.textBaseline = "alphabetic";
    g.textAlign = "left";
    g.fillStyle = "#fff";
    g.fillText(string, left + fx, ascent + fy);
    const gl = this.gl;
    gl.bindTexture(gl.TEXTURE_2D, this.textAtlas.texture);
    const pixelsOut = g.getImageData(0, 0, width, height);
    gl.texSubImage2D(gl.TEXTURE_2D, 0, spot.x, spot.y, gl.RGBA, gl.UNSIGNED_BYTE, pixelsOut);
    const entry = { x: spot.x, y: spot.y, width, height, left, ascent };
    this.texts.set(key, entry);
    return entry;
  }

  /**
   * A free spot in the text atlas, on shelves as high as the text. A full atlas starts again
   * empty: what this frame gathered so far is drawn first, from the texts it had.
   */
  placeText(width, height) {
    if (!this.textAtlas) {
      this.textAtlas = this.makeTexture(LumoGlDraw.TEXT_ATLAS_WIDTH, LumoGlDraw.TEXT_ATLAS_HEIGHT);
      this.shelves = [];
      this.shelfTop = 0;
    }
    for (;;) {
      for (const shelf of this.shelves) {
        if (shelf.height >= height && shelf.height <= height * 1.5 + 4 && shelf.x + width <= this.textAtlas.width) {
          const spot = { x: shelf.x, y: shelf.y };
          shelf.x += width;
          return spot;
        }
      }
      if (this.shelfTop + height <= this.textAtlas.height) {
        const shelf = { x: width, y: this.shelfTop, height };
        this.shelves.push(shelf);
        this.shelfTop += height;
        return { x: 0, y: shelf.y };
      }
      this.flush();
      this.texts.clear();
      this.shelves = [];
      this.shelfTop = 0;
    }
  }
}
