// The page's other browser engines behind one small interface, for the tests that run in
// each: Debian's firefox-esr driven by npm's puppeteer-core over WebDriver BiDi, and
// Debian's WebKit (WebKitWebDriver with the MiniBrowser of libwebkit2gtk-4.1) under Xvfb,
// driven by npm's selenium-webdriver. Neither downloads a browser.
//
// A tab: goto(url), reload(), evaluate(fn, arg) (fn may return a promise), waitFor(fn),
// drag(a, b) with the engine's own pointer input (CSS pixels), screenshot() (PNG bytes).
"use strict";
const fs = require("fs");
const net = require("net");
const path = require("path");
const url = require("url");
const { spawn, execFileSync } = require("child_process");
const { root } = require("./harness.cjs");

const npm = (name) => require(path.join(root, "build/npm/node_modules", name));
// An ES-module-only package, which Debian's Node 18 cannot require(): imported by the entry
// its package.json names.
async function npmModule(name) {
  const dir = path.join(root, "build/npm/node_modules", name);
  const manifest = JSON.parse(fs.readFileSync(path.join(dir, "package.json"), "utf8"));
  const entry = manifest.exports?.["."]?.import ?? manifest.main ?? "index.js";
  const loaded = await import(url.pathToFileURL(path.join(dir, entry)).href);
  return loaded.default ?? loaded;
}
const onPath = (name) => {
  try {
    return execFileSync("sh", ["-c", "command -v " + name], { encoding: "utf8" }).trim();
  } catch (e) {
    return "";
  }
};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function poll(check, timeout, what) {
  const end = Date.now() + timeout;
  for (;;) {
    if (await check()) return;
    if (Date.now() > end) throw new Error("timed out waiting for " + what);
    await sleep(100);
  }
}

async function firefox({ width, height }) {
  const executablePath = onPath("firefox-esr") || onPath("firefox");
  if (!executablePath) throw new Error("no firefox-esr on PATH (tools/setup.sh installs Debian's)");
  const puppeteer = await npmModule("puppeteer-core");
  const browser = await puppeteer.launch({ browser: "firefox", executablePath, headless: true });
  const page = await browser.newPage();
  try {
    await page.setViewport({ width, height });
  } catch (e) {
    // Firefox ESR 140 sets the viewport but knows no command for the screen orientation that
    // puppeteer sends beside it.
    if (!/unknown command/.test(e.message)) throw e;
    await page.waitForFunction((w, h) => innerWidth === w && innerHeight === h, { timeout: 5000 }, width, height);
  }
  const tab = {
    goto: (url) => page.goto(url),
    reload: () => page.reload(),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    waitFor: (fn, timeout = 20000) => page.waitForFunction(fn, { timeout }),
    async drag([ax, ay], [bx, by]) {
      await page.mouse.move(ax, ay);
      await page.mouse.down();
      for (let i = 1; i <= 12; ++i) {
        await sleep(16);
        await page.mouse.move(ax + ((bx - ax) * i) / 12, ay + ((by - ay) * i) / 12);
      }
      await sleep(50);
      await page.mouse.up();
    },
    screenshot: () => page.screenshot(),
  };
  return { tab, close: () => browser.close() };
}

const freePort = () => new Promise((resolve) => {
  const s = net.createServer();
  s.listen(0, "127.0.0.1", () => {
    const { port } = s.address();
    s.close(() => resolve(port));
  });
});

async function webkit({ width, height }) {
  const driverPath = onPath("WebKitWebDriver");
  const miniBrowser = ["/usr/lib/x86_64-linux-gnu", "/usr/lib/aarch64-linux-gnu", "/usr/lib"]
    .map((d) => d + "/webkit2gtk-4.1/MiniBrowser").find((p) => fs.existsSync(p));
  if (!driverPath || !miniBrowser) throw new Error("no WebKitWebDriver or MiniBrowser (tools/setup.sh installs Debian's)");
  if (!onPath("Xvfb")) throw new Error("no Xvfb on PATH (tools/setup.sh installs it)");
  // A display of its own: the first free number from 90.
  let display = 90;
  while (fs.existsSync("/tmp/.X11-unix/X" + display) || fs.existsSync("/tmp/.X" + display + "-lock")) ++display;
  const xvfb = spawn("Xvfb", [":" + display, "-screen", "0", "1280x1400x24", "-nolisten", "tcp"], { stdio: "ignore" });
  const port = await freePort();
  const env = { ...process.env, DISPLAY: ":" + display };
  const driver = spawn(driverPath, ["--port=" + port], { stdio: "ignore", env });
  const stop = () => {
    driver.kill();
    xvfb.kill();
  };
  try {
    const { Builder } = npm("selenium-webdriver");
    let session = null;
    await poll(async () => {
      try {
        session = await new Builder().usingServer("http://127.0.0.1:" + port).withCapabilities({
          browserName: "MiniBrowser",
          "webkitgtk:browserOptions": { binary: miniBrowser, args: ["--automation"] },
        }).build();
        return true;
      } catch (e) {
        return false;
      }
    }, 15000, "WebKitWebDriver");
    await session.manage().window().setRect({ width, height });
    // The window's outside is not the page's inside: grow the window by the difference.
    const inner = await session.executeScript("return [innerWidth, innerHeight]");
    await session.manage().window().setRect({ width: 2 * width - inner[0], height: 2 * height - inner[1] });
    const call = (fn, arg) => session.executeAsyncScript(
      "const done = arguments[arguments.length - 1];" +
      "Promise.resolve().then(() => (" + fn.toString() + ")(arguments[0]))" +
      ".then((v) => done({ v }), (e) => done({ e: String(e && e.message || e) }));", arg === undefined ? null : arg);
    const tab = {
      goto: (url) => session.get(url),
      reload: () => session.navigate().refresh(),
      async evaluate(fn, arg) {
        const answer = await call(fn, arg);
        if (answer && "e" in answer) throw new Error(answer.e);
        return answer ? answer.v : undefined;
      },
      waitFor: (fn, timeout = 20000) => poll(async () => {
        try {
          return (await call(fn)).v;
        } catch (e) {
          return false; // a page between two documents
        }
      }, timeout, fn.toString()),
      async drag([ax, ay], [bx, by]) {
        const actions = session.actions({ async: true });
        const { Origin } = npm("selenium-webdriver");
        let a = actions.move({ x: Math.round(ax), y: Math.round(ay), origin: Origin.VIEWPORT }).press();
        for (let i = 1; i <= 12; ++i) {
          a = a.move({ x: Math.round(ax + ((bx - ax) * i) / 12), y: Math.round(ay + ((by - ay) * i) / 12),
            origin: Origin.VIEWPORT, duration: 16 });
        }
        await a.pause(50).release().perform();
      },
      screenshot: async () => Buffer.from(await session.takeScreenshot(), "base64"),
    };
    return { tab, close: async () => { await session.quit().catch(() => {}); stop(); } };
  } catch (e) {
    stop();
    throw e;
  }
}

module.exports = { firefox, webkit };
