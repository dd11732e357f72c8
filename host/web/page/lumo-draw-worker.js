// The drawing worker: it holds the page's canvas and draws the frames the page posts, so
// the rasterising happens off the page's main thread (where the game runs). It answers
// each frame once drawn; the page sends the next one only then.
"use strict";
importScripts("lumo-draw.js");

let drawer = null;
const fontReady = (async () => {
  if (!self.fonts || typeof FontFace === "undefined") return;
  try {
    const face = new FontFace("LumoSans", "url(lumo-sans.woff2)");
    self.fonts.add(face);
    await face.load();
  } catch (e) {
    console.warn("lumo: the web font did not load; text uses the system's sans");
  }
})();

self.onmessage = async ({ data }) => {
  if (data.canvas) {
    drawer = new LumoDraw(data.canvas);
    if (!drawer.context) self.postMessage({ failed: "no 2D context" });
    return;
  }
  if (!drawer.context) return;
  if (data.images) {
    await Promise.all([drawer.decodeImages(data.images), fontReady]);
    self.postMessage({ imagesReady: true });
    return;
  }
  for (const [id, text] of data.strings) drawer.strings[id] = text;
  drawer.draw(data.frame, 0, data.count);
  // Answered once the frame has reached the screen, where the worker can tell.
  if (self.requestAnimationFrame) self.requestAnimationFrame(() => self.postMessage({ drawn: drawer.frames }));
  else self.postMessage({ drawn: drawer.frames });
};
