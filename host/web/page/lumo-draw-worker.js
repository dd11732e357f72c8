// The drawing worker: it holds the page's canvas and draws the frames the page posts, so
// the rasterising happens off the page's main thread (where the game runs). It answers
// each frame once drawn; the page sends the next one only then.
//
// It draws with WebGL2 where there is one (lumo-draw-gl.js), otherwise with the 2D canvas
// (lumo-draw.js). A lost WebGL context is waited for a moment; when the browser does not give
// it back, the page hands over a canvas of its own for the 2D drawing, and the last frame is
// drawn there at once.
//
// The pictures arrive as soon as the page has the data (index.html), the menu's first; a frame
// that shows one still being decoded waits for it, so no frame is drawn without its art.
import { LumoDraw } from "./lumo-draw.js";
import { LumoGlDraw } from "./lumo-draw-gl.js";

let drawer = null;
let pictures = null; // the decoded pictures, for a drawing that replaces another
const decoding = new Map(); // path -> the decoding of that picture, until it is done
const PICTURES_PER_BATCH = 6;
let fontLoaded = null; // the font's loading, once the page has it
let lostTimer = 0;
const LOST_WAIT_MS = 1000;

// Asked for once the page has the font: then it comes from the HTTP cache.
const loadFont = async () => {
  if (!self.fonts || typeof FontFace === "undefined") return;
  try {
    const face = new FontFace("LumoSans", "url(lumo-sans.woff2)");
    self.fonts.add(face);
    await face.load();
  } catch (e) {
    console.warn("lumo: the web font did not load; text uses the system's sans");
  }
};

// A drawing already replaced by another says nothing more.
const contextEvents = {
  lost(from) {
    if (from !== drawer) return;
    self.postMessage({ contextLost: true });
    clearTimeout(lostTimer);
    lostTimer = setTimeout(() => self.postMessage({ lost: true }), LOST_WAIT_MS);
  },
  restored(from) {
    if (from !== drawer) return;
    clearTimeout(lostTimer);
    self.postMessage({ renderer: drawer.renderer, drawn: drawer.frames });
  },
};

/**
 * The drawing for `canvas`: WebGL2 where a GPU runs it (or anywhere, told "webgl2"), the 2D
 * canvas where there is none (or told "2d").
 */
function startDrawing(canvas, renderer) {
  const before = drawer;
  clearTimeout(lostTimer);
  drawer = (renderer !== "2d" && LumoGlDraw.create(canvas, contextEvents, renderer === "webgl2")) || new LumoDraw(canvas);
  if (drawer.renderer === "2d" && !drawer.context) {
    self.postMessage({ failed: "no 2D context" });
    return;
  }
  if (before) {
    drawer.strings = before.strings;
    drawer.frames = before.frames;
    if (pictures) {
      for (const [path, bitmap] of pictures) {
        drawer.images.set(path, bitmap);
        if (drawer.upload) drawer.upload(path, bitmap);
      }
    }
    if (before.previous) drawer.draw(before.previous, 0, (before.previous.length - LumoDraw.HEADER) / LumoDraw.STRIDE);
  }
  self.postMessage({ renderer: drawer.renderer, drawn: drawer.frames });
  // A context that cannot draw from the start is lost as far as the page is concerned.
  if (drawer.renderer === "webgl2" && drawer.unusable) contextEvents.lost(drawer);
}

/** Decodes [path, bytes] pairs, those named in `first` before the rest. */
function decodePictures(files, first) {
  const later = files.filter(([path]) => !first.includes(path));
  // The rest goes in small batches, one after another: asking for a picture's decoding takes
  // this thread a moment, and a frame's message may come between two batches.
  const batches = [files.filter(([path]) => first.includes(path))];
  for (let i = 0; i < later.length; i += PICTURES_PER_BATCH) batches.push(later.slice(i, i + PICTURES_PER_BATCH));
  let previous = Promise.resolve();
  for (const batch of batches) {
    const job = previous.then(async () => {
      const target = drawer;
      await target.decodeImages(batch);
      // A drawing that replaced this one meanwhile takes these pictures too.
      if (drawer !== target) {
        for (const [path] of batch) {
          const bitmap = target.images.get(path);
          if (!bitmap) continue;
          drawer.images.set(path, bitmap);
          if (drawer.upload) drawer.upload(path, bitmap);
        }
      }
      for (const [path] of batch) decoding.delete(path);
      pictures = drawer.images;
    });
    for (const [path] of batch) decoding.set(path, job);
    previous = job;
  }
}

/** What a frame must wait for: the font and the pictures it shows that are still being decoded. */
function frameWaitsFor(frame, count) {
  const waits = fontLoaded ? [fontLoaded] : [];
  if (decoding.size === 0) return waits;
  const F = LumoDraw.FIELD;
  for (let i = 0, p = LumoDraw.HEADER; i < count; ++i, p += LumoDraw.STRIDE) {
    if (frame[p + F.kind] !== LumoDraw.KIND.image) continue;
    const path = drawer.strings[frame[p + F.string]];
    const job = path && decoding.get(path.charAt(0) === "/" ? path : "/" + path);
    if (job) waits.push(job);
  }
  return waits;
}

self.onmessage = async ({ data }) => {
  if (data.canvas) {
    startDrawing(data.canvas, data.renderer);
    return;
  }
  if (!drawer || (drawer.renderer === "2d" && !drawer.context)) return;
  if (data.images) {
    decodePictures(data.images, data.first || []);
    return;
  }
  if (data.font) {
    fontLoaded = loadFont().then(() => { fontLoaded = null; });
    return;
  }
  if (data.loseContext) {
    // For the tests: a context lost as a GPU reset loses it, given back or not.
    const ext = drawer.gl && drawer.gl.getExtension("WEBGL_lose_context");
    if (!ext) return;
    ext.loseContext();
    if (data.loseContext === "restore") setTimeout(() => ext.restoreContext(), 50);
    return;
  }
  for (const [id, text] of data.strings) drawer.strings[id] = text;
  const waits = frameWaitsFor(data.frame, data.count);
  if (waits.length) await Promise.all(waits);
  drawer.draw(data.frame, 0, data.count);
  // Answered at once: the canvas rasterises after this task, on this thread, so the next
  // frame's message waits for that anyway. (Waiting for the worker's own animation frame
  // as well drew fewer frames of a clear at a phone's ratio of 3: 29 of 43, not 31 of 44.)
  self.postMessage({ drawn: drawer.frames, seq: data.seq });
  if (drawer.prepare) setTimeout(() => drawer.prepare(), 0);
};
