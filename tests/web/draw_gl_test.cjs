// The WebGL2 drawing against the 2D one: frames the game made (the menu, a game, six lines
// clearing with their flying pieces, a dialog over the board) are drawn both ways on fresh
// canvases of a phone's ratio of 3, and every 24-pixel tile of the one must be within a small
// difference of the other's: rounding and edge coverage make up to 5, a missing tint, text or
// alpha, or a shift by a pixel, 22 or more. (The 2D drawing's copies of small turned or shrunk
// pictures are left out there, and compared with its exact pictures in a case of their own.)
// Then the drawing worker's lost context: given back, the frame is drawn again; never given
// back, the page lays a 2D canvas over its own, and a real tap still reaches the game.
"use strict";
const fs = require("fs");
const h = require("./harness.cjs");

// The 2D drawing's copies against its exact pictures in the clear's frame: 13.4 measured; every
// copy drawn one pixel off its place makes 28.
const COPIES_LIMIT = 16;
const glScript = fs.readdirSync(h.webDir).find((f) => /^lumo-draw-gl\.[0-9a-f]+\.js$/.test(f));
const drawScript = fs.readdirSync(h.webDir).find((f) => /^lumo-draw\.[0-9a-f]+\.js$/.test(f));

/** A saved Classic game where a lying bar of five at (0, 0) clears row 0 and columns 0 to 4. */
function sixLineGame() {
  const words = [];
  for (let row = 0; row < 10; ++row)
    for (let col = 0; col < 10; ++col) words.push((row === 0 ? col >= 5 : col <= 4) ? 3 : -1);
  words.push(0, 4, 1, 0, 0, 0, 0);
  const bytes = Buffer.alloc(words.length * 4);
  words.forEach((w, i) => bytes.writeInt32LE(w, i * 4));
  return "store-hex matrixdata " + bytes.toString("hex");
}

/** In the page: every frame handed to the drawing from now on, with the strings it names. */
function startCapture() {
  const c = lumoPage.canvas;
  window.captured = { strings: [], frames: [] };
  const define = c.defineString.bind(c);
  c.defineString = (id, text) => { window.captured.strings[id] = text; define(id, text); };
  const draw = c.draw.bind(c);
  c.draw = (heap, start, count) => {
    window.captured.frames.push({ count, numbers: heap.slice(start, start + LumoDraw.HEADER + count * LumoDraw.STRIDE) });
    draw(heap, start, count);
  };
}

/**
 * In the page: draws frame `index` of the capture with each drawing on a fresh canvas and
 * returns the worst tile's mean difference (0-255 per channel), and the share of pixels that
 * differ by more than 48 in a channel.
 */
async function compare([index, against]) {
  const { strings, frames } = window.captured;
  const frame = frames[index < 0 ? frames.length + index : index];
  const width = frame.numbers[0], height = frame.numbers[1];
  if (!window.pictureFiles) {
    const files = [];
    const walk = (dir) => {
      for (const name of Module.FS.readdir(dir)) {
        if (name === "." || name === "..") continue;
        const p = dir + "/" + name;
        if (Module.FS.isDir(Module.FS.stat(p).mode)) walk(p);
        else if (/\.(png|jpe?g)$/i.test(name)) files.push([p, Module.FS.readFile(p)]);
      }
    };
    walk("/res");
    window.pictureFiles = files;
  }
  // The 2D drawing's small turned or shrunk pictures exactly as they stand, or (`against`
  // "copies") from its copies turned to the nearest of 64 angles and scaled, at a whole pixel.
  const copies = (on) => Object.defineProperty(LumoDraw, "MAX_TURNED_PIXELS", { value: on ? 128 : 0, configurable: true });
  const drawn = async (d) => {
    await d.decodeImages(window.pictureFiles);
    d.strings = strings.slice();
    d.draw(frame.numbers, 0, frame.count);
    return d;
  };
  copies(false);
  const flat = await drawn(new LumoDraw(new OffscreenCanvas(width, height)));
  const a = flat.context.getImageData(0, 0, width, height).data;
  let b, flipped = false;
  if (against === "copies") {
    copies(true);
    b = (await drawn(new LumoDraw(new OffscreenCanvas(width, height)))).context.getImageData(0, 0, width, height).data;
    copies(false);
  } else {
    const gl = LumoGlDraw.create(new OffscreenCanvas(width, height), {}, true);
    if (!gl) return { error: "no WebGL2 here" };
    await drawn(gl);
    b = new Uint8Array(width * height * 4);
    gl.gl.readPixels(0, 0, width, height, gl.gl.RGBA, gl.gl.UNSIGNED_BYTE, b); // bottom row first
    flipped = true;
  }
  const tile = 24;
  let worst = 0, far = 0;
  for (let ty = 0; ty < height; ty += tile) {
    for (let tx = 0; tx < width; tx += tile) {
      let sum = 0, n = 0;
      for (let y = ty; y < Math.min(height, ty + tile); ++y) {
        for (let x = tx; x < Math.min(width, tx + tile); ++x) {
          const p = (y * width + x) * 4, q = ((flipped ? height - 1 - y : y) * width + x) * 4;
          let most = 0;
          for (let k = 0; k < 3; ++k) most = Math.max(most, Math.abs(a[p + k] - b[q + k]));
          sum += most;
          ++n;
          if (most > 48) ++far;
        }
      }
      worst = Math.max(worst, sum / n);
    }
  }
  return { worst, far: far / (width * height), commands: frame.count };
}

/**
 * In the page: frames `first` onwards drawn in turn by one 2D drawing (prepared between them),
 * and those it drew at full size after one drawn smaller compared with a fresh drawing of
 * theirs; then frames up to `heavy` again, left alone until the drawing settles.
 */
async function inTurn([first, heavy]) {
  const { strings, frames } = window.captured;
  if (!window.pictureFiles) return { error: "no pictures: the comparisons before this one read them" };
  const width = frames[first].numbers[0], height = frames[first].numbers[1];
  const fresh = async () => {
    const d = new LumoDraw(new OffscreenCanvas(width, height));
    await d.decodeImages(window.pictureFiles);
    d.strings = strings.slice();
    return d;
  };
  const pixels = (d) => d.context.getImageData(0, 0, width, height).data;
  const differs = async (d, frame) => {
    const alone = await fresh();
    alone.draw(frame.numbers, 0, frame.count);
    const a = pixels(d), b = pixels(alone);
    return a.length !== b.length || a.some((v, i) => v !== b[i]);
  };
  const result = { frames: 0, smaller: 0, smallest: "", mismatches: [] };
  const kept = await fresh();
  let wasSmaller = false;
  for (let i = first; i < frames.length; ++i) {
    kept.draw(frames[i].numbers, 0, frames[i].count);
    kept.prepare();
    ++result.frames;
    const small = kept.canvas.width < width;
    if (small) {
      ++result.smaller;
      result.smallest = kept.canvas.width + "x" + kept.canvas.height;
    } else if (wasSmaller && (await differs(kept, frames[i]))) {
      result.mismatches.push("frame " + (i - first));
    }
    wasSmaller = small;
  }
  const again = await fresh();
  for (let i = first; i <= heavy; ++i) {
    again.draw(frames[i].numbers, 0, frames[i].count);
    again.prepare();
  }
  if (again.canvas.width === width) {
    result.mismatches.push("the clear's frame was drawn at full size");
  } else {
    await new Promise((r) => setTimeout(r, LumoDraw.SETTLE_MS + 100));
    if (again.canvas.width !== width || (await differs(again, frames[heavy]))) result.mismatches.push("the settled frame");
  }
  return result;
}

(async () => {
  const server = await h.serve(h.webDir);
  const browser = await h.launchBrowser({ viewport: { width: 390, height: 844 }, ratio: 3 });
  const page = await browser.context.newPage();
  await page.goto(server.url + "?test=1&renderer=2d");
  await page.waitForFunction(() => document.documentElement.dataset.lumo === "ready");
  // The drawings are modules: the compared ones are taken from the page's own files.
  for (const file of [drawScript, glScript]) await page.evaluate(async (url) => Object.assign(window, await import(url)), server.url + file);
  await page.evaluate(startCapture);
  const run = (text) => page.evaluate((t) => window.lumo.run(t), text);
  const frames = {};
  const mark = async (name) => { frames[name] = await page.evaluate(() => window.captured.frames.length - 1); };
  await run([sixLineGame(), "seed 1", "launch", "wait 1"].join("\n"));
  await mark("the menu");
  await run("tap-widget btnplay\nwait 1.5");
  await mark("a game: the board, the tray, the best score's label");
  // Live frames: the clear's flying pieces, tinted and turned, over cells that fade.
  await page.evaluate(async () => {
    await window.lumo.run("drag 0 0 0");
    await new Promise((r) => setTimeout(r, 150));
  });
  await mark("six lines clearing");
  await run("wait 2\ntap-widget btnreplay\nwait 0.5");
  await mark("the pause dialog over the board");

  const cases = Object.entries(frames).map(([name, index]) => [name, async () => {
    const r = await page.evaluate(compare, [index, "webgl2"]);
    h.check(!r.error, r.error);
    console.log(`    ${name}: ${r.commands} commands; worst tile differs by ${r.worst.toFixed(2)}, ` +
      `${(r.far * 100).toFixed(3)} % of pixels by more than 48`);
    h.check(r.worst <= 10, "a tile differs by " + r.worst.toFixed(2) + " on average");
    h.check(r.far <= 0.001, (r.far * 100).toFixed(3) + " % of pixels differ by more than 48");
  }]);

  // The 2D drawing's copies (turned to the nearest of 64 angles, scaled, at a whole pixel)
  // against the same pictures drawn as they stand: a copy at the wrong place, size, angle
  // or colour shows as a tile far off.
  cases.push(["six lines clearing, the 2D drawing's copies against its exact pictures", async () => {
    const r = await page.evaluate(compare, [frames["six lines clearing"], "copies"]);
    console.log(`    worst tile differs by ${r.worst.toFixed(2)}, ${(r.far * 100).toFixed(3)} % of pixels by more than 48`);
    h.check(r.worst <= COPIES_LIMIT, "a tile differs by " + r.worst.toFixed(2) + " on average");
  }]);

  // One 2D drawing given the frames in turn, from the board to the pause dialog, as the worker
  // is: the clear's heavy frames at fewer pixels, and the still frames after them (the first
  // light one, or the last heavy one once the motion stops) exactly as drawn from nothing.
  cases.push(["a clear drawn frame by frame: smaller while its pieces fly, then the device's pixels again", async () => {
    const r = await page.evaluate(inTurn, [frames["a game: the board, the tray, the best score's label"], frames["six lines clearing"]]);
    h.check(!r.error, r.error);
    console.log(`    ${r.smaller} of ${r.frames} frames drawn at ${r.smallest}; ${r.mismatches.length} still frames differ`);
    h.check(r.smaller > 0, "no frame was drawn at fewer pixels");
    h.check(r.mismatches.length === 0, "differs from a frame drawn from nothing: " + r.mismatches.join(", "));
  }]);

  // The worker told to draw with WebGL2 even in software, as it draws on a phone's GPU.
  const lostCases = [
    ["a lost context that comes back: the frame is drawn again with WebGL2", "restore", "webgl2"],
    ["a lost context that never comes back: a 2D canvas over the page's, which a real tap passes", "keep", "2d"],
  ].map(([name, loss, after]) => [name, async () => {
    const live = await browser.context.newPage();
    const errors = [];
    live.on("pageerror", (e) => errors.push(String(e)));
    await live.goto(server.url + "?test=1&renderer=webgl2");
    await live.waitForFunction(() => document.documentElement.dataset.lumo === "ready");
    await live.evaluate((t) => window.lumo.run(t), "seed 1\nlaunch\nwait 1");
    const before = await live.evaluate(() => ({ renderer: lumoPage.canvas.renderer, frames: lumoPage.canvas.frames }));
    h.check(before.renderer === "webgl2", "drawn with " + before.renderer);
    await live.evaluate((how) => lumoPage.canvas.worker.postMessage({ loseContext: how }), loss);
    await live.waitForFunction((renderer) => lumoPage.canvas.contextsLost === 1 && !lumoPage.canvas.drawingLost &&
      lumoPage.canvas.renderer === renderer, after, { timeout: 5000 });
    let lit = 0;
    for (let tries = 0; tries < 20 && lit <= 0.3; ++tries) {
      await live.waitForTimeout(200);
      lit = await h.litShare(live);
    }
    h.check(lit > 0.3, "the page stays dark after the context was lost");
    const [x, y] = await live.evaluate(() => window.lumo.designToPage(...window.lumo.widgetCentre("btnplay")));
    const cdp = await live.context().newCDPSession(live);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y, id: 1 }] });
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await live.waitForFunction(() => window.lumo.dump().scene !== "menu", null, { timeout: 5000 });
    h.check(errors.length === 0, "errors: " + errors.join(" | "));
    await live.close();
  }]);
  await h.runCases("draw-gl", [...cases, ...lostCases]);
  await browser.close();
  await server.close();
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
