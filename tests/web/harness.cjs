// What the browser tests share: a static server for build/web on 127.0.0.1, Debian's
// Chromium driven by npm's playwright-core (no browser of its own), and a small table
// runner that prints one line per case and a "N passed, N failed" summary.
"use strict";
const fs = require("fs");
const http = require("http");
const path = require("path");
const { execFileSync } = require("child_process");

const root = path.resolve(__dirname, "../..");
const { chromium } = require(path.join(root, "build/npm/node_modules/playwright-core"));

const types = {
  ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream",
  ".png": "image/png", ".jpg": "image/jpeg", ".woff2": "font/woff2", ".webmanifest": "application/manifest+json",
};
/** A name that carries its content's hash (tools/web_pack.cjs): it never changes. */
const fingerprinted = (name) => /\.[0-9a-f]{10}\.[a-z0-9]+$/.test(name);

/**
 * Serves `dir` on 127.0.0.1 at a free port as the game's server does: a `.br` or `.gz` sibling
 * when the browser takes it, fingerprinted files kept for a year and immutable, the rest
 * revalidated (ETag). `offline()` makes every request fail; `requests` lists what was sent.
 */
function serve(dir) {
  let offline = false;
  const requests = []; // { name, bytes, status }
  const server = http.createServer((req, res) => {
    if (offline) {
      req.socket.destroy();
      return;
    }
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname).replace(/^\/+/, "") || "index.html";
    const file = path.join(dir, path.normalize(name));
    if (!file.startsWith(dir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      requests.push({ name, bytes: 0, status: 404 });
      res.writeHead(404).end();
      return;
    }
    const stat = fs.statSync(file);
    const tag = '"' + stat.size.toString(16) + "-" + Math.floor(stat.mtimeMs).toString(16) + '"';
    const headers = {
      "Content-Type": types[path.extname(file)] || "application/octet-stream",
      "Cache-Control": fingerprinted(name) ? "public, max-age=31536000, immutable" : "no-cache",
      ETag: tag,
      Vary: "Accept-Encoding",
    };
    if (req.headers["if-none-match"] === tag) {
      requests.push({ name, bytes: 0, status: 304 });
      res.writeHead(304, headers).end();
      return;
    }
    const accepts = String(req.headers["accept-encoding"] || "");
    let body = file;
    for (const [encoding, suffix] of [["br", ".br"], ["gzip", ".gz"]]) {
      if (new RegExp("\\b" + encoding + "\\b").test(accepts) && fs.existsSync(file + suffix)) {
        body = file + suffix;
        headers["Content-Encoding"] = encoding;
        break;
      }
    }
    const bytes = fs.statSync(body).size;
    headers["Content-Length"] = bytes;
    requests.push({ name, bytes, status: 200 });
    res.writeHead(200, headers);
    if (req.method === "HEAD") res.end();
    else fs.createReadStream(body).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve({
    url: "http://127.0.0.1:" + server.address().port + "/",
    requests,
    setOffline(value) { offline = value; },
    close: () => new Promise((r) => { server.closeAllConnections && server.closeAllConnections(); server.close(r); }),
  })));
}

function chromiumPath() {
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", "command -v " + name], { encoding: "utf8" }).trim();
    } catch (e) { /* try the next name */ }
  }
  throw new Error("no chromium on PATH (tools/setup.sh installs Debian's)");
}

/**
 * Chromium with a phone's touch screen: 360x640 at ratio 2 unless told otherwise, its
 * profile in a new folder under `under`; `serviceWorkers: "block"` keeps the offline copy
 * from answering for files a test breaks.
 */
async function launchBrowser({ viewport = { width: 360, height: 640 }, ratio = 2, under = require("os").tmpdir(),
  serviceWorkers = "allow" } = {}) {
  const userData = fs.mkdtempSync(path.join(under, "lumo-chromium-"));
  const context = await chromium.launchPersistentContext(userData, {
    executablePath: chromiumPath(),
    headless: true,
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync"],
    viewport,
    deviceScaleFactor: ratio,
    serviceWorkers,
    hasTouch: true,
    isMobile: false,
  });
  // Headless Chromium ends when its last tab closes: one blank tab stays for the whole run.
  if (context.pages().length === 0) await context.newPage();
  return { context, userData, close: async () => { await context.close(); fs.rmSync(userData, { recursive: true, force: true }); } };
}

/** Opens the page (with ?test=1 unless told otherwise) and waits for the module to be ready. */
async function openPage(context, url, { test = true, viewport = null } = {}) {
  const page = await context.newPage();
  if (viewport) await page.setViewportSize(viewport);
  const problems = []; // console errors and uncaught exceptions
  const exceptions = [];
  page.on("console", (m) => { if (m.type() === "error") problems.push(m.text()); });
  page.on("pageerror", (e) => {
    problems.push(String(e));
    exceptions.push(String(e));
  });
  const said = [];
  page.on("console", (m) => said.push(m.type() + ": " + m.text()));
  await page.goto(url + (test ? "?test=1" : ""));
  try {
    await page.waitForFunction(() => document.documentElement.dataset.lumo === "ready", null, { timeout: 20000 });
  } catch (e) {
    throw new Error("the page did not get ready; its console said:\n" + said.join("\n").slice(0, 2000));
  }
  page.problems = problems;
  page.exceptions = exceptions;
  return page;
}

/** Forgets the origin's saved game and leaderboards (from a page of the origin that holds no store). */
async function clearStorage(context, url) {
  const page = await context.newPage();
  await page.goto(url + "manifest.webmanifest");
  await page.evaluate(() => new Promise((resolve) => {
    localStorage.clear();
    const request = indexedDB.deleteDatabase("/save");
    request.onsuccess = request.onerror = request.onblocked = resolve;
  }));
  await page.close();
}

/** A PNG screenshot as { width, height, pixel(x, y) -> [r, g, b] } (8-bit, not interlaced). */
function decodePng(buffer) {
  const zlib = require("zlib");
  let width = 0, height = 0, channels = 0;
  const data = [];
  for (let at = 8; at < buffer.length;) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString("ascii", at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error("only 8-bit, non-interlaced PNGs");
      channels = { 2: 3, 6: 4 }[body[9]];
      if (!channels) throw new Error("only RGB and RGBA PNGs");
    } else if (type === "IDAT") {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= channels ? out[y * stride + x - channels] : 0;
      const up = y > 0 ? out[(y - 1) * stride + x] : 0;
      const corner = x >= channels && y > 0 ? out[(y - 1) * stride + x - channels] : 0;
      let value = line[x];
      if (filter === 1) value += left;
      else if (filter === 2) value += up;
      else if (filter === 3) value += (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - corner, pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - corner);
        value += pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
      }
      out[y * stride + x] = value & 255;
    }
  }
  return { width, height, pixel: (x, y) => [...out.subarray(y * stride + x * channels, y * stride + x * channels + 3)] };
}

/** A finger drag from `a` to `b` (CSS pixels), as the browser's own touch input, over about 0.25 s. */
async function dragTouch(page, a, b) {
  const cdp = await page.context().newCDPSession(page);
  const point = ([x, y]) => [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point(a) });
  for (let i = 1; i <= 12; ++i) {
    await page.waitForTimeout(16);
    const t = i / 12;
    await cdp.send("Input.dispatchTouchEvent", {
      type: "touchMove", touchPoints: point([a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t]),
    });
  }
  await page.waitForTimeout(50);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}

function check(condition, message) {
  if (!condition) throw new Error(message);
}

/**
 * Runs named cases in order; prints a line each and the summary; exits 1 on a failure.
 * After each case the tabs it left open in `browser` are closed, so a failed case cannot
 * hold the store open for the next.
 */
async function runCases(title, cases, browser) {
  let passed = 0;
  let failed = 0;
  for (const [name, fn] of cases) {
    try {
      await fn();
      ++passed;
      console.log("ok   " + title + ": " + name);
    } catch (e) {
      ++failed;
      console.log("FAIL " + title + ": " + name + "\n" + (e && e.stack ? e.stack : e));
    }
    if (browser) for (const page of browser.context.pages().slice(1)) await page.close();
  }
  console.log(passed + " passed, " + failed + " failed");
  process.exitCode = failed ? 1 : 0;
}

/** Share of sampled screenshot pixels that are not black: a drawn menu has many. */
async function litShare(page) {
  const shot = decodePng(await page.screenshot());
  let lit = 0, all = 0;
  for (let y = 5; y < shot.height; y += 23) {
    for (let x = 5; x < shot.width; x += 17) {
      ++all;
      if (shot.pixel(x, y).some((c) => c > 24)) ++lit;
    }
  }
  return lit / all;
}

module.exports = {
  root, serve, chromiumPath, launchBrowser, dragTouch, openPage, clearStorage, decodePng, litShare, check, runCases, webDir: path.join(root, "build/web"),
};
