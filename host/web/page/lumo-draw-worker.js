// The drawing worker: it holds the page's canvas and draws the frames the page posts, so
// the rasterising happens off the page's main thread (where the game runs). It answers
// each frame once drawn; the page sends the next one only then.
"use strict";
importScripts("lumo-draw.js");

let drawer = null;
// Asked for with the pictures, once the page has the font: then it comes from the HTTP cache.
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

self.onmessage = async ({ data }) => {
  if (data.canvas) {
    drawer = new LumoDraw(data.canvas);
    if (!drawer.context) self.postMessage({ failed: "no 2D context" });
    return;
  }
  if (!drawer.context) return;
  if (data.images) {
    await Promise.all([drawer.decodeImages(data.images), loadFont()]);
    self.postMessage({ imagesReady: true });
    return;
  }
  for (const [id, text] of data.strings) drawer.strings[id] = text;
  drawer.draw(data.frame, 0, data.count);
  // Answered at once: the canvas rasterises after this task, on this thread, so the next
  // frame's message waits for that anyway. (Waiting for the worker's own animation frame
  // as well drew fewer frames of a clear at a phone's ratio of 3: 29 of 43, not 31 of 44.)
  self.postMessage({ drawn: drawer.frames, seq: data.seq });
};
