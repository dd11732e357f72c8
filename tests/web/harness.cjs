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
  ".png": "image/png", ".woff2": "font/woff2", ".webmanifest": "application/manifest+json",
};

/** Serves `dir` on 127.0.0.1 at a free port; `offline()` makes every request fail. */
function serve(dir) {
  let offline = false;
  const server = http.createServer((req, res) => {
    if (offline) {
      req.socket.destroy();
      return;
    }
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname).replace(/^\/+/, "") || "index.html";
    const file = path.join(dir, path.normalize(name));
    if (!file.startsWith(dir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream", "Cache-Control": "no-cache" });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve({
    url: "http://127.0.0.1:" + server.address().port + "/",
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

async function launchBrowser() {
  const userData = fs.mkdtempSync(path.join(require("os").tmpdir(), "lumo-chromium-"));
  const context = await chromium.launchPersistentContext(userData, {
    executablePath: chromiumPath(),
    headless: true,
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", "--autoplay-policy=no-user-gesture-required"],
    viewport: { width: 360, height: 640 },
    deviceScaleFactor: 2,
    hasTouch: true,
    isMobile: false,
  });
  return { context, close: async () => { await context.close(); fs.rmSync(userData, { recursive: true, force: true }); } };
}

/** Opens the page (with ?test=1 unless told otherwise) and waits for the module to be ready. */
async function openPage(context, url, { test = true } = {}) {
  const page = await context.newPage();
  const problems = [];
  page.on("console", (m) => { if (m.type() === "error") problems.push(m.text()); });
  page.on("pageerror", (e) => problems.push(String(e)));
  await page.goto(url + (test ? "?test=1" : ""));
  await page.waitForFunction(() => document.documentElement.dataset.lumo === "ready", null, { timeout: 20000 });
  page.problems = problems;
  return page;
}

/** Runs named cases in order; prints a line each and the summary; exits 1 on a failure. */
async function runCases(title, cases) {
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
  }
  console.log(passed + " passed, " + failed + " failed");
  process.exitCode = failed ? 1 : 0;
}

module.exports = { root, serve, launchBrowser, openPage, runCases, webDir: path.join(root, "build/web") };
