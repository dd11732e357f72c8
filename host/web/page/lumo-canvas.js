// The page's side of the drawing: the game's frames go to the drawing worker, which owns
// the canvas (lumo-draw-worker.js). A browser that cannot hand a canvas to a worker draws
// on the main thread with the same code (lumo-draw.js). All three are ES modules; the worker
// is a module worker that imports its drawings.
//
// The worker is handed one frame at a time. While it draws, only the newest frame waits:
// a newer one replaces it, so the screen is never more than that one frame behind the game.
//
// The worker draws with WebGL2 where a GPU runs it, with the 2D canvas otherwise
// ("?renderer=2d" or "?renderer=webgl2" asks for one). When its WebGL context is lost for
// good it asks for another canvas: one laid over the page's, which touches pass through.
import { LumoDraw } from "./lumo-draw.js";

export class LumoCanvas {
  constructor(canvas, early = null) {
    this.frames = 0; // frames drawn so far
    this.handedOver = 0; // frames given to the drawing
    this.replaced = 0; // frames that a newer one replaced before they were drawn
    this.drawnSeq = 0; // the number (1, 2, …, as handed over) of the last frame drawn
    this.onFrameDrawn = () => {};
    this.onFailed = () => {}; // (why): no drawing is possible
    this.strings = []; // [id, text] not yet sent
    this.drawing = false; // the worker has a frame
    this.waiting = null; // { frame, count }: the next frame for the worker
    this.canvas = canvas;
    this.renderer = ""; // "webgl2" or "2d", once the drawing has started
    this.contextsLost = 0; // WebGL contexts the worker lost
    this.drawingLost = false; // true from a lost context until the drawing goes on
    // index.html may have started the worker, handed it the canvas and sent it the pictures.
    this.early = early;
    this.worker = early && early.worker ? early.worker : LumoCanvas.canHandOver(canvas) ? LumoCanvas.startWorker() : null;
    if (this.worker) {
      if (!(early && early.worker)) {
        const offscreen = canvas.transferControlToOffscreen();
        this.worker.postMessage({ canvas: offscreen, renderer: LumoCanvas.askedRenderer() }, [offscreen]);
      }
      this.worker.onmessage = ({ data }) => this.fromWorker(data);
      if (early && early.heard) for (const data of early.heard.splice(0)) this.fromWorker(data);
    } else {
      this.local = new LumoDraw(canvas);
      this.renderer = "2d";
    }
  }

  /** A canvas over the page's own, in its place, for the worker's 2D drawing. */
  coverCanvas() {
    const cover = document.createElement("canvas");
    cover.setAttribute("aria-hidden", "true");
    cover.style.cssText = "position:fixed;margin:0;pointer-events:none";
    const place = () => {
      const r = this.canvas.getBoundingClientRect();
      Object.assign(cover.style, { left: r.left + "px", top: r.top + "px", width: r.width + "px", height: r.height + "px" });
    };
    place();
    new ResizeObserver(place).observe(this.canvas);
    window.addEventListener("resize", place);
    this.canvas.after(cover);
    const offscreen = cover.transferControlToOffscreen();
    this.worker.postMessage({ canvas: offscreen, renderer: "2d" }, [offscreen]);
  }

  /** The drawing worker, or null where module workers are refused (the page then draws itself). */
  static startWorker() {
    try {
      return new Worker("lumo-draw-worker.js", { type: "module" });
    } catch (e) {
      console.warn("lumo: no module worker (" + e + "); drawing on the page's thread");
      return null;
    }
  }

  /** The renderer "?renderer=" asks for ("2d" or "webgl2"), or "" for the worker's choice. */
  static askedRenderer() {
    const asked = new URLSearchParams(location.search).get("renderer");
    return ["2d", "webgl2"].includes(asked) ? asked : "";
  }

  static canHandOver(canvas) {
    return typeof canvas.transferControlToOffscreen === "function" && typeof Worker !== "undefined" &&
      typeof OffscreenCanvas !== "undefined";
  }

  /** True when there is something to draw on (a 2D context here or in the worker). */
  get usable() { return this.worker ? true : this.local.context !== null; }

  fromWorker(data) {
    if (data.failed) {
      this.onFailed(data.failed);
    } else if (data.renderer) {
      this.renderer = data.renderer;
      this.frames = data.drawn;
      this.drawingLost = false;
    } else if (data.contextLost) {
      ++this.contextsLost;
      this.drawingLost = true;
      console.warn("lumo: the drawing's WebGL context was lost");
    } else if (data.lost) {
      this.coverCanvas();
    } else {
      this.frames = data.drawn;
      this.drawnSeq = data.seq;
      this.drawing = false;
      this.onFrameDrawn();
      if (this.waiting) this.handOver();
    }
  }

  defineString(id, text) {
    if (this.local) this.local.strings[id] = text;
    else this.strings.push([id, text]);
  }

  /**
   * Hands every picture under `folder` of the module's file system to the drawing; resolves
   * once they are decoded where the page draws itself. The worker holds a frame until the
   * pictures it shows are decoded, so there nothing waits here.
   */
  loadImages(fs, folder) {
    if (this.early && this.early.picturesSent && !this.local) return Promise.resolve();
    const files = [];
    const walk = (dir) => {
      for (const name of fs.readdir(dir)) {
        if (name === "." || name === "..") continue;
        const path = dir + "/" + name;
        if (fs.isDir(fs.stat(path).mode)) walk(path);
        else if (/\.(png|jpe?g)$/i.test(name)) files.push([path, fs.readFile(path)]);
      }
    };
    walk(folder);
    if (this.local) return this.local.decodeImages(files);
    this.worker.postMessage({ images: files }, files.map(([, bytes]) => bytes.buffer));
    return Promise.resolve();
  }

  /** The drawing worker loads the font too, now that the page has it in the HTTP cache. */
  fontArrived() {
    if (this.worker) this.worker.postMessage({ font: true });
  }

  /** One packed frame of `count` commands at `start` of the module's memory. */
  draw(heap, start, count) {
    const seq = ++this.handedOver;
    if (this.local) {
      this.local.draw(heap, start, count);
      setTimeout(() => this.local.prepare(), 0);
      this.frames = this.local.frames;
      this.drawnSeq = seq;
      this.onFrameDrawn();
      return;
    }
    if (this.waiting) ++this.replaced;
    this.waiting = { frame: heap.slice(start, start + LumoDraw.HEADER + count * LumoDraw.STRIDE), count, seq };
    if (!this.drawing) this.handOver();
  }

  handOver() {
    const { frame, count, seq } = this.waiting;
    this.waiting = null;
    this.drawing = true;
    // The strings go with the first frame sent after them, replaced frames or not.
    this.worker.postMessage({ strings: this.strings, frame, count, seq }, [frame.buffer]);
    this.strings = [];
  }
}
