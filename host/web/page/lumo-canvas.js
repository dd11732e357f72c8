// The page's side of the drawing: the game's frames go to the drawing worker, which owns
// the canvas (lumo-draw-worker.js). A browser that cannot hand a canvas to a worker draws
// on the main thread with the same code (lumo-draw.js).
"use strict";

class LumoCanvas {
  constructor(canvas) {
    this.frames = 0; // frames drawn so far
    this.onFrameDrawn = () => {};
    this.strings = []; // [id, text] not yet sent
    if (canvas.transferControlToOffscreen && typeof Worker !== "undefined" && typeof OffscreenCanvas !== "undefined") {
      const offscreen = canvas.transferControlToOffscreen();
      this.worker = new Worker("lumo-draw-worker.js");
      this.worker.postMessage({ canvas: offscreen }, [offscreen]);
      this.worker.onmessage = ({ data }) => {
        if (data.imagesReady) {
          this.imagesReady();
        } else {
          this.frames = data.drawn;
          this.onFrameDrawn();
        }
      };
    } else {
      this.local = new LumoDraw(canvas);
    }
  }

  defineString(id, text) {
    if (this.local) this.local.strings[id] = text;
    else this.strings.push([id, text]);
  }

  /** Decodes every picture under `folder` of the module's file system. */
  loadImages(fs, folder) {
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
    return new Promise((resolve) => {
      this.imagesReady = resolve;
      this.worker.postMessage({ images: files }, files.map(([, bytes]) => bytes.buffer));
    });
  }

  /** One packed frame of `count` commands at `start` of the module's memory. */
  draw(heap, start, count) {
    if (this.local) {
      this.local.draw(heap, start, count);
      this.frames = this.local.frames;
      this.onFrameDrawn();
      return;
    }
    const frame = heap.slice(start, start + LumoDraw.HEADER + count * LumoDraw.STRIDE);
    this.worker.postMessage({ strings: this.strings, frame, count }, [frame.buffer]);
    this.strings = [];
  }
}
