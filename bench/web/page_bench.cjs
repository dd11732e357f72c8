// The web page's figures, in headless Chromium on this machine (tools/web.sh --bench), each
// beside its reference measured in the same run: what a first visit transfers (against the
// build's size), the whole browser's CPU on a still menu (against a minimal Emscripten page
// left idle, bench/web/minimal_page.c) and during the score's count-up (against a still
// board, and against a minimal page that shows a new number every frame,
// bench/web/counting_page.html), the main thread's time per frame while six lines clear with the CPU throttled 6x,
// and the first drawn menu against the minimal page's first drawing, at full speed and
// throttled 4x; and at a phone's and a tablet's size, the drawing worker's WebGL2 beside its
// 2D canvas: frames drawn per second while a lifted piece follows the finger, the time from a
// touch to the frame that shows it after 8 s of that, and the frames of a six-line clear drawn
// or skipped. Prints one line per figure. `--only=sizes` measures only the sizes, `--runs=N`
// runs each renderer N times there and the clear N times (5), `--renderer=2d` (or webgl2) runs
// only that one there; `--only=clear` measures only the clear's frames, `--only=start` only the
// first drawn menu, `--visits=N` visits each page N times for it (5), `--against=DIR` measures
// the build in DIR beside it.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { execFileSync } = require("child_process");
const h = require("../../tests/web/harness.cjs");

const median = (values) => {
  const v = [...values].sort((a, b) => a - b);
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};
const kb = (n) => (n / 1024).toFixed(0) + " KB";
const ratio = (a, b) => (b > 0 ? (a / b).toFixed(2) + "x" : "n/a");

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

/** The reference page, built once with Emscripten into build/web-bench. */
function minimalPage() {
  const dir = path.join(h.root, "build/web-bench");
  const source = path.join(__dirname, "minimal_page.c");
  const picture = path.join(h.root, "res/gameui/title_logo.png");
  fs.mkdirSync(dir, { recursive: true });
  const js = path.join(dir, "minimal.js");
  if (!fs.existsSync(js) || fs.statSync(js).mtimeMs < fs.statSync(source).mtimeMs) {
    execFileSync("emcc", ["-Os", source, "-o", js, "-sENVIRONMENT=web", "--preload-file", picture + "@/picture.png"],
      { cwd: dir, stdio: "inherit" });
  }
  fs.copyFileSync(path.join(__dirname, "minimal_page.html"), path.join(dir, "index.html"));
  for (const name of ["counting_page.html", "counting_worker.js"]) fs.copyFileSync(path.join(__dirname, name), path.join(dir, name));
  return dir;
}

/** The browser's processes (the launched one and all its descendants), with their CPU ticks. */
function browserProcs(userData) {
  const procs = [];
  for (const pid of fs.readdirSync("/proc").filter((d) => /^\d+$/.test(d))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
      const f = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      procs.push({ pid: Number(pid), ppid: Number(f[1]), ticks: Number(f[11]) + Number(f[12]),
        root: fs.readFileSync(`/proc/${pid}/cmdline`, "utf8").includes("--user-data-dir=" + userData) });
    } catch (e) { /* the process ended meanwhile */ }
  }
  const mine = new Set(procs.filter((p) => p.root).map((p) => p.pid));
  for (let grown = true; grown;) {
    grown = false;
    for (const p of procs) if (!mine.has(p.pid) && mine.has(p.ppid)) { mine.add(p.pid); grown = true; }
  }
  return procs.filter((p) => mine.has(p.pid));
}

/** CPU seconds of the browser's processes. */
function browserCpu(userData) {
  return browserProcs(userData).reduce((sum, p) => sum + p.ticks, 0) / clockTicks;
}

/** CPU seconds of each thread of the browser's processes, by process type and thread name. */
function browserThreads(userData) {
  const byName = new Map();
  for (const { pid } of browserProcs(userData)) {
    try {
      const cmdline = fs.readFileSync(`/proc/${pid}/cmdline`, "utf8");
      const type = (cmdline.match(/--type=([a-z-]+)/) || [, "browser"])[1];
      for (const tid of fs.readdirSync(`/proc/${pid}/task`)) {
        const stat = fs.readFileSync(`/proc/${pid}/task/${tid}/stat`, "utf8");
        const name = stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")")).replace(/\d+$/, "");
        const f = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
        const key = `${type}/${name}`;
        byName.set(key, (byName.get(key) || 0) + (Number(f[11]) + Number(f[12])) / clockTicks);
      }
    } catch (e) { /* the process or thread ended meanwhile */ }
  }
  return byName;
}

/** The busiest threads over `seconds`, as shares of a core. */
async function threadShares(browser, seconds) {
  const before = browserThreads(browser.userData);
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const after = browserThreads(browser.userData);
  return [...after].map(([k, v]) => [k, (v - (before.get(k) || 0)) / seconds])
    .filter(([, v]) => v >= 0.0003).sort((a, b) => b[1] - a[1]);
}
const clockTicks = Number(execFileSync("getconf", ["CLK_TCK"], { encoding: "utf8" }).trim()) || 100;

/** The share of one core the whole browser uses over `seconds`. */
async function cpuShare(browser, seconds) {
  const before = browserCpu(browser.userData);
  await new Promise((r) => setTimeout(r, seconds * 1000));
  return (browserCpu(browser.userData) - before) / seconds;
}

const gameDrawn = () => typeof lumoPage !== "undefined" && lumoPage.firstFrameAt > 0;
const minimalDrawn = () => window.drawnAt > 0;

/** What a first visit sends, file by file as served, once the offline copy is complete. */
async function firstVisit(server) {
  const browser = await h.launchBrowser();
  const page = await browser.context.newPage();
  server.requests.length = 0;
  await page.goto(server.url);
  await page.waitForFunction(gameDrawn);
  await page.waitForFunction(() => document.documentElement.dataset.offline === "ready", null, { timeout: 20000 });
  await browser.close();
  const sent = server.requests.filter((r) => r.status === 200);
  const times = new Map();
  for (const r of sent) times.set(r.name, (times.get(r.name) || 0) + 1);
  const build = fs.readdirSync(h.webDir).filter((f) => !/\.(br|gz)$/.test(f) && f !== "build.txt")
    .reduce((sum, f) => sum + fs.statSync(path.join(h.webDir, f)).size, 0);
  return { requests: sent.length, bytes: sent.reduce((sum, r) => sum + r.bytes, 0), build,
    twice: [...times].filter(([, n]) => n > 1).map(([f]) => f) };
}

/**
 * Polls `expression` in the page through the DevTools protocol until it is truthy, and answers
 * its value. Unlike waitForFunction this puts no helper script into the page, whose compiling
 * would land in the middle of the start being measured.
 */
async function whenTruthy(cdp, expression, timeout = 60000) {
  const until = Date.now() + timeout;
  for (;;) {
    const { result } = await cdp.send("Runtime.evaluate", { expression, returnByValue: true });
    if (result.value) return result.value;
    if (Date.now() > until) throw new Error("timed out waiting for " + expression);
    await new Promise((r) => setTimeout(r, 10));
  }
}

const START_MARKS = ["lumo-module", "lumo-main", "lumo-launched", "lumo-frame", "lumo-drawn"];

/**
 * Navigation to the first drawing, alternating the game and the reference in fresh profiles;
 * for the game also the median time of each of its start's marks (lumo-page.js).
 */
async function firstDrawings(games, reference, visits, throttle) {
  const times = { reference: [] };
  const marks = games.map(() => Object.fromEntries(START_MARKS.map((m) => [m, []])));
  games.forEach((_, i) => { times[i] = []; });
  const gameAt = `typeof lumoPage !== "undefined" && lumoPage.firstFrameAt > 0 &&
    Object.fromEntries(performance.getEntriesByType("mark").map((m) => [m.name, m.startTime]))`;
  for (let visit = 0; visit < visits; ++visit) {
    const pages = [...games.map((url, i) => [i, url, gameAt]), ["reference", reference, "window.drawnAt > 0 && window.drawnAt"]];
    // Each page takes each place in turn: the visit right after a browser closed is slower.
    const order = pages.map((_, i) => pages[(i + visit) % pages.length]);
    for (const [key, url, at] of order) {
      const browser = await h.launchBrowser();
      const page = await browser.context.newPage();
      const cdp = await browser.context.newCDPSession(page);
      await cdp.send("Emulation.setCPUThrottlingRate", { rate: throttle });
      await page.goto(url);
      const value = await whenTruthy(cdp, at);
      if (key === "reference") {
        times.reference.push(value);
      } else {
        // A build without the marks (an older one) still has its first frame's time.
        times[key].push(value["lumo-drawn"] || (await whenTruthy(cdp, "lumoPage.firstFrameAt")));
        for (const m of START_MARKS) if (value[m] !== undefined) marks[key][m].push(value[m]);
      }
      await browser.close();
    }
  }
  return { games: games.map((_, i) => ({ at: median(times[i]), marks: START_MARKS.filter((m) => marks[i][m].length)
    .map((m) => m.slice(5) + " " + median(marks[i][m]).toFixed(0)).join(", ") })), reference: median(times.reference) };
}

async function stillCpu(gameUrl, referenceUrl, byThread = false) {
  const shares = {};
  for (const [name, url, drawn] of [["menu", gameUrl, gameDrawn], ["reference", referenceUrl, minimalDrawn]]) {
    const browser = await h.launchBrowser();
    const page = await browser.context.newPage();
    await page.goto(url);
    await page.waitForFunction(drawn, null, { timeout: 60000 });
    // The start's tail (the sounds decoding, the offline copy filling) is over by then; the
    // clock ticks at 100 Hz: over 30 s a tick is 0.03 % of a core, fine enough for pages this still.
    await page.waitForTimeout(8000);
    shares[name] = await cpuShare(browser, 30);
    if (byThread) {
      const list = await threadShares(browser, 30);
      console.log(`  ${name} still, by thread (% of a core): ${list.map(([k, v]) => `${k} ${(v * 100).toFixed(2)}`).join(", ")}`);
    }
    await browser.close();
  }
  return shares;
}

/** A Classic game about to clear six lines, in a fresh browser; `throttle` slows its CPU. */
async function sixLineBoard(server, throttle) {
  const browser = await h.launchBrowser();
  await h.clearStorage(browser.context, server.url);
  const page = await browser.context.newPage();
  await page.addInitScript(() => {
    const original = window.requestAnimationFrame.bind(window);
    window.lumoFrames = [];
    // The module's functions exist once the game started.
    const drawnSoFar = () => (typeof lumoPage !== "undefined" && lumoPage.started ? window.Module._lumo_drawn_frames() : 0);
    window.requestAnimationFrame = (callback) => original((t) => {
      const drawn = drawnSoFar();
      const start = performance.now();
      callback(t);
      window.lumoFrames.push({ ms: performance.now() - start, drew: drawnSoFar() > drawn });
    });
  });
  const said = [];
  page.on("console", (m) => said.push(m.text()));
  page.on("pageerror", (e) => said.push(String(e)));
  await page.goto(server.url + "?test=1");
  await page.waitForFunction(() => document.documentElement.dataset.lumo === "ready").catch((e) => {
    throw new Error("the page did not get ready: " + said.join(" | "));
  });
  await page.evaluate((text) => window.lumo.run(text), [sixLineGame(), "seed 1", "launch", "tap-widget btnplay", "wait 1.5"].join("\n"));
  // The start's tail (the animations parsed and the sounds decoded after the first frame) is
  // over before anything is measured; the scenario's wait is the game's time, not the page's.
  await page.waitForFunction(() => lumoPage.firstFrameAt > 0);
  await page.waitForTimeout(1000);
  const cdp = await browser.context.newCDPSession(page);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: throttle });
  return { browser, page, cdp };
}

async function clearingFrames(server) {
  const { browser, page, cdp } = await sixLineBoard(server, 6);
  await cdp.send("Performance.enable");
  const busy = async () => (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
  const before = await busy();
  const result = await page.evaluate(async () => {
    window.lumoFrames = [];
    await window.lumo.run("drag 0 0 0\nexpect /board/0/0/occupied false");
    await new Promise((r) => setTimeout(r, 600)); // the explosions last 0.5 s
    return window.lumoFrames.slice();
  });
  const taskSeconds = (await busy()) - before;
  await browser.close();
  const drawn = result.filter((f) => f.drew).map((f) => f.ms);
  return { median: median(drawn), longest: Math.max(...drawn), frames: drawn.length,
    taskMsPerFrame: (taskSeconds * 1000) / Math.max(1, drawn.length) };
}

async function countUpCpu(server, byThread) {
  const { browser, page } = await sixLineBoard(server, 1);
  const still = await cpuShare(browser, 3);
  const stillThreads = byThread ? await threadShares(browser, 3) : null;
  await page.evaluate(() => window.lumo.run("drag 0 0 0"));
  await page.waitForTimeout(1000); // the explosions are over; the score counts up
  const counting = await cpuShare(browser, 3);
  if (byThread) {
    const show = (list) => list.map(([k, v]) => `${k} ${(v * 100).toFixed(1)}`).join(", ");
    console.log(`  still, by thread (% of a core): ${show(stillThreads)}`);
    console.log(`  counting, by thread (% of a core): ${show(await threadShares(browser, 3))}`);
  }
  const dump = await page.evaluate(() => window.lumo.dump());
  await browser.close();
  return { still, counting, stillCounting: dump.shownScore !== dump.score };
}

/** The share of a core the whole browser uses for the counting reference page, at the count-up's size. */
async function countingCpu(reference) {
  const browser = await h.launchBrowser();
  const page = await browser.context.newPage();
  await page.goto(reference.url + "counting_page.html");
  await page.waitForTimeout(2000);
  const share = await cpuShare(browser, 3);
  await browser.close();
  return share;
}

/** The still menu's figure line, beside the minimal page idle. */
function stillLine(idle) {
  return `still menu: the browser uses ${(idle.menu * 100).toFixed(2)} % of a core; the minimal page idle ` +
    `${(idle.reference * 100).toFixed(2)} % (${ratio(idle.menu, idle.reference)}, goal <= 1.2x); load average ${os.loadavg()[0].toFixed(1)}`;
}

/** The count-up's figure line: beside the still board and beside the counting reference page. */
function countUpLine(count, counting) {
  return `score count-up: ${(count.counting * 100).toFixed(1)} % of a core; the same board still ${(count.still * 100).toFixed(1)} % ` +
    `(${ratio(count.counting, count.still)}, goal <= 1.5x); a minimal page showing a new number every frame ` +
    `${(counting * 100).toFixed(1)} % (${ratio(count.counting, counting)})${count.stillCounting ? "" : "; the count-up had ended"}`;
}

/** The test page, its drawing worker told to draw with "webgl2" (even in software) or "2d". */
const testUrl = (server, renderer) => server.url + "?test=1" + (renderer ? "&renderer=" + renderer : "");

/** A finger that lifts the middle tray piece of the six-line game and keeps moving it. */
async function keepingUp(server, width, height, ratio, renderer) {
  const browser = await h.launchBrowser({ viewport: { width, height }, ratio });
  await h.clearStorage(browser.context, server.url);
  const page = await browser.context.newPage();
  await page.goto(testUrl(server, renderer));
  await page.waitForFunction(() => document.documentElement.dataset.lumo === "ready");
  await page.evaluate((text) => window.lumo.run(text), [sixLineGame(), "seed 1", "launch", "tap-widget btnplay", "wait 1.5"].join("\n"));
  // Until its first frame is drawn the page's loading line lies over the canvas and takes the touches.
  await page.waitForFunction(gameDrawn);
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
  const used = await page.evaluate(() => lumoPage.canvas.renderer);
  await touch("touchEnd", board);
  await browser.close();
  return { drawnPerSecond: (end.drawn - start.drawn) / seconds, handedPerSecond: (end.handed - start.handed) / seconds, lags, used };
}

/** The frames of a six-line clear, at a size: handed to the drawing, and replaced before they were drawn. */
async function clearAtSize(server, width, height, ratio, renderer) {
  const browser = await h.launchBrowser({ viewport: { width, height }, ratio });
  await h.clearStorage(browser.context, server.url);
  const page = await browser.context.newPage();
  await page.goto(testUrl(server, renderer));
  await page.waitForFunction(() => document.documentElement.dataset.lumo === "ready");
  await page.evaluate((text) => window.lumo.run(text), [sixLineGame(), "seed 1", "launch", "tap-widget btnplay", "wait 1.5"].join("\n"));
  // A player sees the board before dropping a piece on it: the drop waits until it is drawn.
  await page.waitForFunction(() => lumoPage.canvas.handedOver > 0 && lumoPage.canvas.drawnSeq === lumoPage.canvas.handedOver);
  await page.waitForTimeout(200);
  const result = await page.evaluate(async () => {
    const c = lumoPage.canvas;
    const before = { handed: c.handedOver, replaced: c.replaced };
    await window.lumo.run("drag 0 0 0");
    await new Promise((r) => setTimeout(r, 700)); // the explosions last 0.5 s
    return { handed: c.handedOver - before.handed, replaced: c.replaced - before.replaced, used: c.renderer };
  });
  await browser.close();
  return result;
}

/**
 * At a phone's and a tablet's size, the worker's WebGL2 drawing beside its 2D drawing, runs
 * alternating in fresh browsers; each figure is the median of the runs (the worst lag also
 * as the worst of all), with the load average before and after.
 */
async function keepingUpBothWays(server) {
  const load = () => os.loadavg().map((x) => x.toFixed(1)).join(" ");
  for (const [name, width, height, ratio] of [["phone", 390, 844, 3], ["tablet", 820, 1180, 2]]) {
    const runs = Object.fromEntries(RENDERERS.map((r) => [r, []]));
    const loadBefore = load();
    for (let i = 0; i < RUNS; ++i) {
      for (const renderer of RENDERERS) {
        const k = await keepingUp(server, width, height, ratio, renderer);
        const c = await clearAtSize(server, width, height, ratio, renderer);
        if (k.used !== renderer || c.used !== renderer) throw new Error(`asked for ${renderer}, drew with ${k.used} / ${c.used}`);
        // A run where no move reached the screen in time counts as endlessly late.
        const lags = k.lags.length ? k.lags : [Infinity];
        runs[renderer].push({ perSecond: k.drawnPerSecond, made: k.handedPerSecond, lagMedian: median(lags),
          lagWorst: Math.max(...lags), moves: k.lags.length, cleared: c.handed - c.replaced, clearFrames: c.handed });
      }
    }
    for (const [renderer, r] of Object.entries(runs)) {
      const m = (key) => median(r.map((x) => x[key]));
      console.log(`${name} ${width}x${height} at ratio ${ratio}, ${renderer}, median of ${r.length} runs: ` +
        `${m("perSecond").toFixed(1)} frames drawn per second of ${m("made").toFixed(1)} made while a lifted piece follows the finger; ` +
        `touch to pixels after 8 s: median ${m("lagMedian").toFixed(1)} ms, worst ${m("lagWorst").toFixed(1)} ms ` +
        `(worst of all ${Math.max(...r.map((x) => x.lagWorst)).toFixed(1)} ms; moves shown per run: ${r.map((x) => x.moves).join(", ")} of 20); a six-line clear: ` +
        `${m("cleared")} of ${m("clearFrames")} frames drawn (per run: ${r.map((x) => x.cleared + "/" + x.clearFrames).join(", ")})`);
    }
    console.log(`${name}: load average ${loadBefore} before, ${load()} after`);
  }
}

/** The main thread's time per frame while six lines clear, throttled 6x: the median of RUNS runs. */
async function clearingFigure(server) {
  const loadBefore = os.loadavg()[0].toFixed(1);
  const runs = [];
  for (let i = 0; i < RUNS; ++i) runs.push(await clearingFrames(server));
  const m = (key) => median(runs.map((r) => r[key]));
  console.log(`frame while six lines clear, CPU throttled 6x, median of ${runs.length} runs: median ${m("median").toFixed(2)} ms, ` +
    `longest ${m("longest").toFixed(2)} ms of main thread over ${m("frames")} drawn frames (goal <= 8 ms; medians per run: ` +
    `${runs.map((r) => r.median.toFixed(2)).join(", ")}); all main-thread tasks ${m("taskMsPerFrame").toFixed(2)} ms per drawn frame; ` +
    `load average ${loadBefore} before, ${os.loadavg()[0].toFixed(1)} after`);
}

/** The first drawn menu, at full speed and throttled 4x, against the minimal page. */
async function firstMenus(server, reference) {
  const against = AGAINST ? await h.serve(path.resolve(AGAINST)) : null;
  for (const throttle of [1, 4]) {
    const loadBefore = os.loadavg()[0].toFixed(1);
    const first = await firstDrawings([server.url, ...(against ? [against.url] : [])], reference.url, VISITS, throttle);
    first.games.forEach((game, i) => {
      console.log(`first drawn menu${i ? " of " + AGAINST : ""}${throttle > 1 ? ", CPU throttled " + throttle + "x" : ""}: ` +
        `median ${game.at.toFixed(0)} ms of ${VISITS} visits; the minimal page's drawing ${first.reference.toFixed(0)} ms ` +
        `(${ratio(game.at, first.reference)}, goal <= 1.5x)${game.marks ? "; the start's marks at (ms): " + game.marks : ""}; ` +
        `load average ${loadBefore} before, ${os.loadavg()[0].toFixed(1)} after`);
    });
  }
  if (against) await against.close();
}

/** How many runs each side of the renderers' comparison takes (--runs N). */
/** --web=DIR: measures the build in DIR instead of build/web. */
const WEB = (process.argv.find((a) => a.startsWith("--web=")) || "").slice(6);
/** --against=DIR: the first drawn menu of another build (such as main's) too, alternating. */
const AGAINST = (process.argv.find((a) => a.startsWith("--against=")) || "").slice(10);
/** --visits=N: visits of each page for the first drawn menu (5). */
const VISITS = Number((process.argv.find((a) => a.startsWith("--visits=")) || "--visits=5").slice(9));
const RUNS = Number((process.argv.find((a) => a.startsWith("--runs=")) || "--runs=5").slice(7));
/** --renderer=2d or --renderer=webgl2 measures the sizes with that drawing only (both unless told). */
const RENDERERS = (process.argv.find((a) => a.startsWith("--renderer=")) || "--renderer=webgl2,2d").slice(11).split(",");
/** --only=sizes measures only the phone and tablet figures, --only=clear the clear's frames, --only=start the first drawn menu,
 * --only=still the still menu beside the minimal page idle, --only=countup the score's count-up beside the still board and the counting page (with --threads, thread by thread). */
const ONLY = (process.argv.find((a) => a.startsWith("--only=")) || "").slice(7);

(async () => {
  const server = await h.serve(WEB ? path.resolve(WEB) : h.webDir);
  if (ONLY === "sizes") {
    await keepingUpBothWays(server);
    await server.close();
    return;
  }
  if (ONLY === "clear") {
    await clearingFigure(server);
    await server.close();
    return;
  }
  const reference = await h.serve(minimalPage());
  if (ONLY === "still") {
    for (let i = 0; i < RUNS; ++i) {
      const idle = await stillCpu(server.url, reference.url, process.argv.includes("--threads"));
      console.log(stillLine(idle));
    }
    await reference.close();
    await server.close();
    return;
  }
  if (ONLY === "countup") {
    for (let i = 0; i < RUNS; ++i) {
      const count = await countUpCpu(server, process.argv.includes("--threads"));
      console.log(countUpLine(count, await countingCpu(reference)));
    }
    await reference.close();
    await server.close();
    return;
  }
  if (ONLY === "start") {
    await firstMenus(server, reference);
    await reference.close();
    await server.close();
    return;
  }

  const visit = await firstVisit(server);
  console.log(`first visit: ${kb(visit.bytes)} in ${visit.requests} requests (goal <= 1000 KB) for a build of ${kb(visit.build)}; ` +
    `files sent twice: ${visit.twice.length ? visit.twice.join(", ") : "none"}`);

  console.log(stillLine(await stillCpu(server.url, reference.url)));

  const count = await countUpCpu(server);
  console.log(countUpLine(count, await countingCpu(reference)));

  await keepingUpBothWays(server);
  await clearingFigure(server);

  await firstMenus(server, reference);
  await reference.close();
  await server.close();
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
