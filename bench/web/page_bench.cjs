// The web page's figures, in headless Chromium on this machine (tools/web.sh --bench):
// what a first visit transfers, the time from navigation to the first drawn menu, the
// main thread's time per frame while a six-line clearing plays, whether a still screen is
// drawn again, and at a phone's and a tablet's size: frames drawn per second while a
// lifted piece follows the finger, the time from a touch to the frame that shows it after
// 8 s of that, and the frames of a six-line clear drawn or skipped. Prints one line per figure.
"use strict";
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const h = require("../../tests/web/harness.cjs");

const median = (values) => {
  const v = [...values].sort((a, b) => a - b);
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};

/** A saved Classic game where a lying bar of five at (0, 0) completes row 0 and columns 0 to 4. */
function sixLineGame() {
  const words = [];
  for (let row = 0; row < 10; ++row)
    for (let col = 0; col < 10; ++col) words.push((row === 0 ? col >= 5 : col <= 4) ? 3 : -1);
  words.push(0, 4, 1, 0, 0, 0, 0); // score, then the tray's (group, shape) pairs
  const bytes = Buffer.alloc(words.length * 4);
  words.forEach((w, i) => bytes.writeInt32LE(w, i * 4));
  return "store-hex matrixdata " + bytes.toString("hex");
}

async function pageSize(server) {
  const browser = await h.launchBrowser();
  const page = await browser.context.newPage();
  const files = new Set();
  page.on("response", (r) => files.add(new URL(r.url()).pathname.replace(/^\//, "") || "index.html"));
  await page.goto(server.url);
  await page.waitForFunction(() => lumoPage.firstFrameAt > 0);
  await page.waitForTimeout(500); // the offline worker fetches its copy of the same files
  await browser.close();
  let raw = 0;
  let gzipped = 0;
  for (const f of files) {
    const bytes = fs.readFileSync(path.join(h.webDir, f));
    raw += bytes.length;
    gzipped += zlib.gzipSync(bytes, { level: 9 }).length;
  }
  return { files: files.size, raw, gzipped };
}

async function firstMenu(server, visits) {
  const times = [];
  for (let i = 0; i < visits; ++i) {
    const browser = await h.launchBrowser(); // a fresh profile: a first visit each time
    const page = await browser.context.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => lumoPage.firstFrameAt > 0);
    times.push(await page.evaluate(() => lumoPage.firstFrameAt));
    await browser.close();
  }
  return times;
}

async function clearingFrames(server) {
  const browser = await h.launchBrowser();
  await h.clearStorage(browser.context, server.url);
  const page = await browser.context.newPage();
  // Times every animation frame's callback on the main thread, and notes whether it drew.
  await page.addInitScript(() => {
    const original = window.requestAnimationFrame.bind(window);
    window.lumoFrames = [];
    // Frames the game handed to the drawing (the worker draws them a moment later).
    const drawnSoFar = () => (window.Module && window.Module._lumo_drawn_frames ? window.Module._lumo_drawn_frames() : 0);
    window.requestAnimationFrame = (callback) => original((t) => {
      const drawn = drawnSoFar();
      const start = performance.now();
      callback(t);
      window.lumoFrames.push({ ms: performance.now() - start, drew: drawnSoFar() > drawn });
    });
  });
  await page.goto(server.url + "?test=1");
  await page.waitForFunction(() => document.documentElement.dataset.lumo === "ready");
  await page.evaluate((text) => window.lumo.run(text), [sixLineGame(), "seed 1", "launch", "tap-widget btnplay", "wait 1.5"].join("\n"));
  const cdp = await browser.context.newCDPSession(page);
  await cdp.send("Performance.enable");
  const busy = async () => (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
  // The drop ends the scenario; the clearing then plays live.
  const before = await busy();
  const result = await page.evaluate(async () => {
    window.lumoFrames = [];
    const printed = await window.lumo.run("drag 0 0 0\nexpect /board/0/0/occupied false");
    await new Promise((r) => setTimeout(r, 600)); // the explosions last 0.5 s
    return { printed, frames: window.lumoFrames.slice() };
  });
  const taskSeconds = (await busy()) - before;
  await browser.close();
  const drawn = result.frames.filter((f) => f.drew);
  return { drawn: drawn.map((f) => f.ms), taskMsPerFrame: (taskSeconds * 1000) / Math.max(1, drawn.length) };
}

async function stillScreen(server) {
  const browser = await h.launchBrowser();
  const page = await browser.context.newPage();
  await page.goto(server.url);
  await page.waitForFunction(() => lumoPage.firstFrameAt > 0);
  await page.waitForTimeout(1000); // the menu's entrance has played
  const before = await page.evaluate(() => lumoPage.canvas.frames);
  await page.waitForTimeout(2000);
  const after = await page.evaluate(() => lumoPage.canvas.frames);
  await browser.close();
  return after - before;
}

/** A finger that lifts the middle tray piece of the six-line game and keeps moving it. */
async function keepingUp(server, width, height, ratio) {
  const browser = await h.launchBrowser({ viewport: { width, height }, ratio });
  await h.clearStorage(browser.context, server.url);
  const page = await browser.context.newPage();
  await page.goto(server.url + "?test=1");
  await page.waitForFunction(() => document.documentElement.dataset.lumo === "ready");
  await page.evaluate((text) => window.lumo.run(text), [sixLineGame(), "seed 1", "launch", "tap-widget btnplay", "wait 1.5"].join("\n"));
  const [slot, board] = await page.evaluate(() => {
    const t = window.lumo.dump().tray[1];
    return [window.lumo.designToPage(t.x, t.y), window.lumo.designToPage(360, 700)];
  });
  // Each move's time and the number of the last frame handed over when it arrived.
  await page.evaluate(() => {
    window.lumoMoves = [];
    document.getElementById("game").addEventListener("touchmove", (e) => {
      window.lumoMoves.push({ at: e.timeStamp, after: lumoPage.canvas.handedOver, shownAt: 0 });
    }, true);
    const drawn = lumoPage.canvas.onFrameDrawn;
    lumoPage.canvas.onFrameDrawn = () => {
      drawn();
      const now = performance.now();
      for (const m of window.lumoMoves) if (!m.shownAt && lumoPage.canvas.drawnSeq > m.after) m.shownAt = now;
    };
  });
  const cdp = await browser.context.newCDPSession(page);
  const touch = (type, [x, y]) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: type === "touchEnd" ? [] : [{ x, y, id: 1 }] });
  await touch("touchStart", slot);
  const counts = () => page.evaluate(() => ({ drawn: lumoPage.canvas.frames, handed: lumoPage.canvas.handedOver }));
  const start = await counts();
  const began = Date.now();
  for (let i = 0; Date.now() - began < 8000; ++i) {
    const a = (i / 30) * Math.PI;
    await touch("touchMove", [board[0] + Math.cos(a) * width * 0.25, board[1] + Math.sin(a) * height * 0.15]);
    await page.waitForTimeout(16);
  }
  const end = await counts();
  const seconds = (Date.now() - began) / 1000;
  await page.evaluate(() => { window.lumoMoves = []; });
  for (let i = 0; i < 20; ++i) {
    await touch("touchMove", [board[0] + (i % 2 ? 20 : -20), board[1]]);
    await page.waitForTimeout(120);
  }
  const lags = await page.evaluate(() => window.lumoMoves.filter((m) => m.shownAt).map((m) => m.shownAt - m.at));
  await touch("touchEnd", board);
  await browser.close();
  return { drawnPerSecond: (end.drawn - start.drawn) / seconds, handedPerSecond: (end.handed - start.handed) / seconds, lags };
}

/** The frames of a six-line clear, at a size: handed to the drawing, and replaced before they were drawn. */
async function clearAtSize(server, width, height, ratio) {
  const browser = await h.launchBrowser({ viewport: { width, height }, ratio });
  await h.clearStorage(browser.context, server.url);
  const page = await browser.context.newPage();
  await page.goto(server.url + "?test=1");
  await page.waitForFunction(() => document.documentElement.dataset.lumo === "ready");
  await page.evaluate((text) => window.lumo.run(text), [sixLineGame(), "seed 1", "launch", "tap-widget btnplay", "wait 1.5"].join("\n"));
  const result = await page.evaluate(async () => {
    const c = lumoPage.canvas;
    const before = { handed: c.handedOver, replaced: c.replaced };
    await window.lumo.run("drag 0 0 0");
    await new Promise((r) => setTimeout(r, 700)); // the explosions last 0.5 s
    return { handed: c.handedOver - before.handed, replaced: c.replaced - before.replaced };
  });
  await browser.close();
  return result;
}

(async () => {
  const server = await h.serve(h.webDir);
  for (const [name, width, height, ratio] of [["phone", 390, 844, 3], ["tablet", 820, 1180, 2]]) {
    const k = await keepingUp(server, width, height, ratio);
    console.log(`${name} ${width}x${height} at ratio ${ratio}: a lifted piece following the finger: ` +
      `${k.drawnPerSecond.toFixed(1)} frames drawn per second of ${k.handedPerSecond.toFixed(1)} made; touch to pixels after 8 s: ` +
      `median ${median(k.lags).toFixed(1)} ms, worst ${Math.max(...k.lags).toFixed(1)} ms over ${k.lags.length} moves`);
    const c = await clearAtSize(server, width, height, ratio);
    console.log(`${name} ${width}x${height} at ratio ${ratio}: a six-line clear: ${c.handed - c.replaced} of ${c.handed} frames drawn, ` +
      `${c.replaced} replaced by a newer one before drawing`);
  }
  const kb = (n) => (n / 1024).toFixed(0) + " KB";
  const size = await pageSize(server);
  console.log(`page transferred: ${size.files} files, ${kb(size.raw)}, ${kb(size.gzipped)} gzipped`);
  const menus = await firstMenu(server, 5);
  console.log(`navigation to the first drawn menu: median ${median(menus).toFixed(0)} ms (${menus.map((t) => t.toFixed(0)).join(", ")})`);
  const clearing = await clearingFrames(server);
  console.log(`frame during a six-line clear: median ${median(clearing.drawn).toFixed(2)} ms of script and canvas calls ` +
    `over ${clearing.drawn.length} drawn frames; main-thread tasks ${clearing.taskMsPerFrame.toFixed(2)} ms per drawn frame`);
  const redrawn = await stillScreen(server);
  console.log(`a still menu: ${redrawn} frames drawn in 2 s`);
  await server.close();
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
