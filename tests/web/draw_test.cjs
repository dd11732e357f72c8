// Drawing only what changed: after a frame, the next one that differs in a few commands is
// rasterised under a clip around them, as they were and as they are. Each case draws frame
// A then B on one canvas and B alone on a fresh one: the pixels must be the same, and the
// partial path taken only where it should be. A may be a run of frames: one that leaves a
// snapshot behind, from which B's damaged area is copied.
"use strict";
const fs = require("fs");
const path = require("path");
const h = require("./harness.cjs");

const drawScript = fs.readdirSync(h.webDir).find((f) => /^lumo-draw\.[0-9a-f]+\.js$/.test(f));

// A fill command: kind 1, the box's top left at (x, y), w x h, a colour, opaque unless told.
const fill = (x, y, w, hh, [r, g, b], alpha = 255) => [1, 0, 0, 0, 0, 0, 1, 0, 0, 1, x, y, w, hh, r, g, b, alpha, 0, 0];
// A text command (string 0) of a font size, its box's top left at (x, y).
const text = (x, y, size, [r, g, b]) => [2, 0, 0, 0, 0, 0, 1, 0, 0, 1, x, y, size * 4, size, r, g, b, 255, size, 0];
const background = fill(0, 0, 200, 300, [30, 40, 90]);
const frame = (...commands) => [200, 300, 0, 0, 200, 300, ...commands.flat()];
// Twenty small fills of several colours: enough commands that stay for a snapshot of them.
const tiles = Array.from({ length: 20 }, (_, i) => fill((i % 5) * 40 + 4, Math.floor(i / 5) * 40 + 150, 30, 30,
  [40 + i * 10, 200 - i * 8, (i * 37) % 256])).flat();

const cases = [
  ["a fill that moved leaves nothing where it was", frame(background, fill(10, 10, 20, 20, [200, 0, 0])),
    frame(background, fill(60, 10, 20, 20, [200, 0, 0])), true],
  ["a label whose text changed, over a picture of fills", frame(background, fill(0, 100, 200, 50, [0, 160, 0]),
    text(20, 110, 20, [255, 255, 255])), frame(background, fill(0, 100, 200, 50, [0, 160, 0]),
    text(20, 110, 20, [255, 220, 0])), true],
  // Two bands, the tiles unchanged between them: a band left out keeps the old fill's pixels.
  ["changes at the top and the bottom, over and under fills", frame(background, fill(10, 10, 20, 20, [200, 0, 0]), tiles,
    fill(150, 280, 20, 15, [0, 0, 200])), frame(background, fill(40, 10, 20, 20, [200, 0, 0]), tiles,
    fill(150, 280, 20, 15, [0, 200, 0])), true],
  ["a frame sent again unchanged is drawn whole (its pictures may have come)", frame(background),
    frame(background), false],
  ["most of the canvas changed: drawn whole", frame(background), frame(fill(0, 0, 200, 300, [90, 0, 0])), false],
  ["another number of commands: drawn whole", frame(background), frame(background, fill(5, 5, 5, 5, [9, 9, 9])), false],
  // The tiles show through the veil, under the label: a copy from the wrong place would show.
  ["a label changed over a snapshot of the commands before it", [frame(background, tiles, fill(0, 20, 40, 40, [0, 0, 200]),
    text(20, 160, 20, [255, 255, 255])), frame(background, tiles, fill(0, 0, 200, 300, [0, 90, 0], 100), text(20, 160, 20,
    [255, 255, 255]))], frame(background, tiles, fill(0, 0, 200, 300, [0, 90, 0], 100), text(20, 160, 20, [255, 220, 0])), true],
  // Only commands near the changed rectangles run again: a veil drawn later over part of the
  // label must still be, the tiles away from it need not.
  ["a label changed under a later veil over part of it, tiles away from it",
    frame(background, text(20, 20, 20, [255, 255, 255]), tiles, fill(60, 25, 100, 12, [200, 0, 0], 128)),
    frame(background, text(20, 20, 20, [255, 220, 0]), tiles, fill(60, 25, 100, 12, [200, 0, 0], 128)), true],
];

(async () => {
  const server = await h.serve(h.webDir);
  const browser = await h.launchBrowser();
  const page = await browser.context.newPage();
  await page.goto(server.url + "manifest.webmanifest");
  await page.evaluate(async (url) => { window.LumoDraw = (await import(url)).LumoDraw; }, server.url + drawScript);
  await h.runCases("draw", cases.map(([name, a, b, partial]) => [name, async () => {
    const result = await page.evaluate(([a, b]) => {
      const make = () => {
        const canvas = document.createElement("canvas");
        const drawer = new LumoDraw(canvas);
        drawer.strings[0] = "Score 120";
        return drawer;
      };
      const draw = (drawer, numbers) => drawer.draw(Float32Array.from(numbers), 0, (numbers.length - 6) / 20);
      const twice = make();
      // As the drawing worker does: what a frame asks for is made before the next one.
      for (const earlier of Array.isArray(a[0]) ? a : [a]) {
        draw(twice, earlier);
        twice.prepare();
      }
      const partialBefore = twice.partialFrames;
      draw(twice, b);
      const once = make();
      draw(once, b);
      const pixels = (d) => d.context.getImageData(0, 0, 200, 300).data;
      const p = pixels(twice), q = pixels(once);
      let differ = 0;
      for (let i = 0; i < p.length; ++i) if (p[i] !== q[i]) ++differ;
      return { differ, partial: twice.partialFrames - partialBefore, snapshot: twice.snapshot ? twice.snapshot.count : 0 };
    }, [a, b]);
    h.check(result.differ === 0, result.differ + " channel values differ from a whole drawing of the frame");
    h.check(result.partial === (partial ? 1 : 0), "partial drawings: " + result.partial + ", expected " + (partial ? 1 : 0));
    if (Array.isArray(a[0])) h.check(result.snapshot > 0, "no snapshot to start from");
  }]));
  await browser.close();
  await server.close();
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
