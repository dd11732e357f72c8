// The page as phones meet it, in Chromium with its default autoplay policy: sound after
// one real tap, a phone's ratio of 3 and a tablet's size, a screen that keeps up with the
// game, the main thread's drawing where OffscreenCanvas is missing, storage that fails
// (a real quota, no IndexedDB, a record that cannot be read), a message for every start
// that cannot go on, Escape over an overlay, and quit.
"use strict";
const fs = require("fs");
const path = require("path");
const { execFileSync } = require("child_process");
const h = require("./harness.cjs");

const savedGame = fs.readFileSync(path.join(h.root, "tests/scenarios/classic_line_clear.lumo"), "utf8")
  .split("\n").find((line) => line.startsWith("store-hex matrixdata "));
const setUp = [savedGame, "seed 5", "launch", "tap-widget btnplay", "wait 0.5"].join("\n");
const resume = "launch\ntap-widget btnplay\nwait 0.5";

/** A finger put down at `at` (CSS pixels) and lifted, as the browser's own touch input. */
async function tap(page, [x, y]) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y, id: 1 }] });
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await cdp.detach();
}

/**
 * In the page: writes records to a database of its own until IndexedDB refuses, first of
 * 1 MB, then ever smaller down to 256 bytes, so that no write as small as a saved game
 * still fits. Resolves to the records written.
 */
async function fillStorage() {
  const db = await new Promise((resolve) => {
    const open = indexedDB.open("filler", 1);
    open.onupgradeneeded = () => open.result.createObjectStore("junk");
    open.onsuccess = () => resolve(open.result);
  });
  const put = (bytes, key) => new Promise((resolve) => {
    const t = db.transaction(["junk"], "readwrite");
    t.objectStore("junk").put(bytes, key);
    t.oncomplete = () => resolve(true);
    t.onabort = t.onerror = () => resolve(false);
  });
  let written = 0;
  for (let size = 1 << 20; size >= 256; size >>= 2) {
    const chunk = new Uint8Array(size).map((_, i) => (i * 2654435761) >>> 24); // nothing to compress
    for (let refused = 0; refused < 2 && written < 4096;) {
      if (await put(chunk.slice(), written)) ++written;
      else ++refused;
    }
  }
  db.close();
  return written;
}

/** Opens the page with `init` run before its scripts; resolves once it is ready or failed. */
async function openWith(context, url, init, { test = false } = {}) {
  const page = await context.newPage();
  page.errors = [];
  page.on("pageerror", (e) => page.errors.push(String(e)));
  if (init) await page.addInitScript(init);
  await page.goto(url + (test ? "?test=1" : ""));
  await page.waitForFunction(() => ["ready", "failed", "quit"].includes(document.documentElement.dataset.lumo),
    null, { timeout: 20000 });
  return page;
}

const messageShown = (page) => page.evaluate(() => {
  const m = document.getElementById("message");
  return m.hidden ? "" : m.innerText;
});
const waitForMenu = async (page) => {
  await page.waitForFunction(() => lumoPage.firstFrameAt > 0, null, { timeout: 10000 });
  await page.waitForTimeout(300);
};

(async () => {
  const server = await h.serve(h.webDir);
  const browser = await h.launchBrowser();
  const { context } = browser;
  const bare = await h.launchBrowser({ serviceWorkers: "block" });

  // Each way the game cannot start here ends in a message that says what to do.
  const cannotStart = [
    ["no WebAssembly", () => { delete window.WebAssembly; }, null, /WebAssembly/],
    ["a wasm that does not compile", null, ["lumo.wasm", "not a module"], /could not be loaded/],
    ["a game file that does not download", null, ["lumo.data", null], /could not be loaded/],
    ["the module's script that does not download", null, ["lumo.js", null], /could not be downloaded/],
    ["no 2D context", () => {
      delete HTMLCanvasElement.prototype.transferControlToOffscreen;
      HTMLCanvasElement.prototype.getContext = () => null;
    }, null, /can't draw/],
  ].map(([name, init, broken, said]) => ["a start with " + name + " shows a message", async () => {
    const { context } = bare;
    if (broken) {
      // The build names its files after their content: lumo.wasm is served as lumo.<hash>.wasm.
      const [stem, ext] = [broken[0].slice(0, broken[0].indexOf(".")), broken[0].slice(broken[0].indexOf("."))];
      await context.route(new RegExp("/" + stem + "(\\.[0-9a-f]{10})?" + ext.replace(".", "\\.") + "$"), (route) =>
        broken[1] === null ? route.fulfill({ status: 404, body: "" }) : route.fulfill({ status: 200, body: broken[1],
          contentType: "application/wasm" }));
    }
    try {
      const page = await openWith(context, server.url, init);
      const text = await messageShown(page);
      h.check(said.test(text), "the message says: " + JSON.stringify(text));
      h.check(/try again|browser|setting/i.test(text), "no advice in: " + JSON.stringify(text));
      await page.close();
    } finally {
      await context.unrouteAll();
    }
  }]);

  const sizes = [["a phone at ratio 3", 390, 844, 3], ["a tablet", 820, 1180, 2]].map(([name, width, height, ratio]) =>
    ["the menu fills " + name, async () => {
      const other = await h.launchBrowser({ viewport: { width, height }, ratio });
      try {
        const page = await openWith(other.context, server.url);
        await waitForMenu(page);
        const canvas = await page.evaluate(() => [lumoPage.canvasWidth(), lumoPage.canvasHeight()]);
        h.check(canvas[0] === width * ratio && canvas[1] === height * ratio, "the canvas is " + canvas);
        const share = await h.litShare(page);
        h.check(share > 0.9, "only " + Math.round(share * 100) + "% of the screen is drawn");
      } finally {
        await other.close();
      }
    }]);

  await h.runCases("phone", [
    ["one tap on an empty spot starts the sound", async () => {
      await h.clearStorage(context, server.url);
      const page = await context.newPage();
      // Playwright's own evaluations count as gestures: the page is read through CDP, which grants none.
      const cdp = await context.newCDPSession(page);
      const read = async (expression) => (await cdp.send("Runtime.evaluate", { expression, returnByValue: true })).result.value;
      const until = async (expression) => {
        for (let i = 0; i < 100 && !(await read(expression)); ++i) await new Promise((r) => setTimeout(r, 100));
        return read(expression);
      };
      await page.goto(server.url);
      // The game asks for its music at once; it sounds from the first gesture, which makes the audio.
      h.check(await until("typeof lumoPage === 'object' && lumoPage.firstFrameAt > 0 && lumoPage.audio.state().music !== 'none'"),
        "the menu and its music did not start");
      h.check(!(await read("navigator.userActivation.hasBeenActive")), "the page had a gesture before the tap");
      h.check(await read("lumoPage.audio.state().context") === "suspended", "sound ran before any gesture");
      await tap(page, [20, 320]);
      h.check(await until("lumoPage.audio.state().context === 'running' && lumoPage.audio.state().music === 'playing'"),
        "the sound is " + await read("JSON.stringify(lumoPage.audio.state())") + " after one tap");
      await page.close();
    }],
    ...sizes,
    ["the screen stays within a frame of the game through a clear at ratio 3", async () => {
      const other = await h.launchBrowser({ viewport: { width: 390, height: 844 }, ratio: 3 });
      try {
        await h.clearStorage(other.context, server.url);
        const page = await openWith(other.context, server.url, null, { test: true });
        await page.evaluate((text) => window.lumo.run(text), setUp);
        // Until the first frame is drawn the loading line lies over the canvas and takes the touches.
        await page.waitForFunction(() => lumoPage.firstFrameAt > 0);
        // The tile that completes the row, carried by a real finger; the clear plays live.
        // (The finger's points of the input test, moved with the tray on a frame this tall.)
        const [from, to] = await page.evaluate(() => {
          const slot = window.lumo.dump().tray[1];
          const right = slot.x - 360, up = slot.y - 233.2;
          return [window.lumo.designToPage(360 + right, 233.2 + up), window.lumo.designToPage(64 + right, 879.84 + up)];
        });
        await h.dragTouch(page, from, to);
        await page.waitForTimeout(1500);
        const c = await page.evaluate(() => lumoPage.canvas);
        h.check(c.handedOver > 10, "only " + c.handedOver + " frames drawn: no animation to measure");
        const behind = c.handedOver - c.replaced - c.frames;
        h.check(behind <= 2, behind + " frames wait for the drawing");
      } finally {
        await other.close();
      }
    }],
    ["a frame drawn from the kept snapshots has the pixels of the same frame drawn from nothing", async () => {
      const page = await openWith(context, server.url, null, { test: true });
      const drawScript = fs.readdirSync(h.webDir).find((f) => /^lumo-draw\.[0-9a-f]+\.js$/.test(f));
      const mismatches = await page.evaluate(async (url) => {
        const { LumoDraw } = await import(url);
        // 40 filled boxes, the first two over the whole canvas (a backdrop, the second half
        // seen through); each frame changes the box at `at` (and none when at < 0).
        const frame = (at, shade) => {
          const f = new Float32Array(LumoDraw.HEADER + 40 * LumoDraw.STRIDE);
          f.set([64, 64, 0, 0, 64, 64]);
          for (let i = 0; i < 40; ++i) {
            const p = LumoDraw.HEADER + i * LumoDraw.STRIDE;
            const side = i < 2 ? 64 : 8, at0 = i < 2 ? 0 : (i * 7) % 56, at1 = i < 2 ? 0 : (i * 3) % 56;
            f.set([1, 0, 0, 0, 0, 0, 1, 0, 0, 1, at0, at1, side, side, (i * 6) % 256, i === at ? shade : 90, 40, i === 1 ? 128 : 255], p);
          }
          return f;
        };
        const canvas = () => Object.assign(document.createElement("canvas"), { width: 64, height: 64 });
        const kept = new LumoDraw(canvas());
        const found = [];
        // Runs that grow, break early, break late, grow back, a backdrop that changes: every
        // way a snapshot or the backdrop is kept, used or dropped.
        [[-1, 0], [-1, 0], [30, 200], [30, 200], [12, 10], [35, 60], [5, 250], [-1, 0], [20, 20], [-1, 0], [1, 20],
          [1, 20], [3, 70], [-1, 0]].forEach(([at, shade], n) => {
          const f = frame(at, shade);
          kept.draw(f, 0, 40);
          kept.prepare(); // between frames, as the drawing worker does
          const fresh = new LumoDraw(canvas());
          fresh.draw(f, 0, 40);
          const a = kept.context.getImageData(0, 0, 64, 64).data, b = fresh.context.getImageData(0, 0, 64, 64).data;
          if (a.some((v, i) => v !== b[i])) found.push("frame " + n);
        });
        return found;
      }, server.url + drawScript);
      h.check(mismatches.length === 0, "stale pixels in " + mismatches.join(", "));
      await page.close();
    }],
    ["without OffscreenCanvas the page draws on its own thread and plays", async () => {
      await h.clearStorage(context, server.url);
      const page = await openWith(context, server.url, () => { delete window.OffscreenCanvas; }, { test: true });
      await page.evaluate((text) => window.lumo.run(text), setUp + "\ndrag 1 0 0\nwait 1");
      const d = await page.evaluate(() => window.lumo.dump());
      h.check(d.score === 60 && d.board[0][0].occupied, "the move was not made");
      h.check(await page.evaluate(() => !lumoPage.canvas.worker), "a worker draws");
      h.check(await h.litShare(page) > 0.5, "the game is not drawn");
      h.check(page.errors.length === 0, "errors: " + page.errors.join(" | "));
    }],
    ["a full disk: the game plays on, says so, and saves once there is room", async () => {
      // The profile on a small file system of its own, filled by the page's origin until
      // IndexedDB refuses: the game's next copy meets a real QuotaExceededError.
      const small = fs.mkdtempSync(path.join(require("os").tmpdir(), "lumo-small-disk-"));
      execFileSync("mount", ["-t", "tmpfs", "-o", "size=64m", "tmpfs", small]);
      const full = await h.launchBrowser({ under: small });
      try {
        const page = await openWith(full.context, server.url, null, { test: true });
        await page.evaluate((text) => window.lumo.run(text), setUp);
        const filled = await page.evaluate(fillStorage);
        h.check(filled > 0, "nothing filled the disk");
        await page.evaluate(() => window.lumo.run("drag 1 0 0\nwait 1"));
        const d = await page.evaluate(() => window.lumo.dump());
        h.check(d.score === 60, "the game did not go on: score " + d.score);
        h.check(/Saving failed/.test(await page.evaluate(() => lumoPage.messages.noticeShown())), "no notice");
        await page.evaluate(() => new Promise((resolve) => { indexedDB.deleteDatabase("filler").onsuccess = resolve; }));
        await page.waitForFunction(() => lumoPage.messages.noticeShown() === "", null, { timeout: 20000 });
        await page.reload();
        await page.waitForFunction(() => document.documentElement.dataset.lumo === "ready");
        await page.evaluate((text) => window.lumo.run(text), resume);
        const resumed = await page.evaluate(() => window.lumo.dump());
        h.check(resumed.score === 60 && resumed.board[0][0].occupied, "the retried copy did not land");
      } finally {
        await full.close();
        execFileSync("umount", [small]);
        fs.rmdirSync(small);
      }
    }],
    ["no indexedDB: the game plays without saving and says so", async () => {
      const page = await openWith(context, server.url, () => { delete window.indexedDB; }, { test: true });
      await page.evaluate((text) => window.lumo.run(text), setUp + "\ndrag 1 0 0\nwait 1");
      const d = await page.evaluate(() => window.lumo.dump());
      h.check(d.score === 60, "the move was not made");
      h.check(/without saving/.test(await page.evaluate(() => lumoPage.messages.noticeShown())), "no notice");
      h.check(page.errors.length === 0, "errors: " + page.errors.join(" | "));
    }],
    ["a saved record that cannot be read is kept aside, not overwritten", async () => {
      await h.clearStorage(context, server.url);
      const seed = await context.newPage();
      await seed.goto(server.url + "manifest.webmanifest");
      await seed.evaluate(() => new Promise((resolve, reject) => {
        const open = indexedDB.open("/save", 21);
        open.onupgradeneeded = () => open.result.createObjectStore("FILE_DATA").createIndex("timestamp", "timestamp");
        open.onsuccess = () => {
          const t = open.result.transaction(["FILE_DATA"], "readwrite");
          t.objectStore("FILE_DATA").put({ timestamp: new Date(), mode: 33206, contents: "garbled" }, "/save/settings.lumo");
          t.oncomplete = () => { open.result.close(); resolve(); };
          t.onerror = reject;
        };
      }));
      await seed.close();
      const page = await openWith(context, server.url, null, { test: true });
      await page.evaluate((text) => window.lumo.run(text), setUp + "\ndrag 1 0 0\nwait 1");
      const kept = await page.evaluate(() => new Promise((resolve) => {
        const open = indexedDB.open("/save", 21);
        open.onsuccess = () => {
          const r = open.result.transaction(["FILE_DATA"]).objectStore("FILE_DATA").getAll(IDBKeyRange.bound("/kept/", "/kept/\uffff"));
          r.onsuccess = () => { open.result.close(); resolve(r.result.map((v) => v.contents)); };
        };
      }));
      h.check(kept.length === 1 && kept[0] === "garbled", "kept: " + JSON.stringify(kept));
    }],
    ["Escape over the leaderboard closes it and nothing else", async () => {
      await h.clearStorage(context, server.url);
      const page = await openWith(context, server.url, null, { test: true });
      await page.evaluate(() => window.lumo.run("launch"));
      await page.evaluate(() => lumoPage.java.call("showLeaderboards", [{ "lumo.leaderboard.bomb": 120 }], false));
      const board = await page.evaluate(() => document.getElementById("overlay").innerText);
      h.check(/Bomb\s*120/.test(board), "the leaderboard reads " + JSON.stringify(board));
      await page.keyboard.press("Escape");
      await page.evaluate(() => window.lumo.run("step 2"));
      h.check(!(await page.evaluate(() => window.lumo.overlayShown())), "the leaderboard stayed");
      const d = await page.evaluate(() => window.lumo.dump());
      h.check(d.dialogs.length === 0, "beneath it opened " + JSON.stringify(d.dialogs));
    }],
    ["quit says goodbye and offers to play again", async () => {
      await h.clearStorage(context, server.url);
      const page = await openWith(context, server.url, null, { test: true });
      await page.evaluate(() => window.lumo.run("launch\nkey back\ntap-widget btnyes"));
      await page.waitForFunction(() => document.documentElement.dataset.lumo === "quit", null, { timeout: 5000 });
      h.check(/Thanks for playing/.test(await messageShown(page)), "no goodbye");
      await page.getByRole("button", { name: "Play again" }).click();
      await page.waitForFunction(() => document.documentElement.dataset.lumo === "ready");
      h.check(await messageShown(page) === "", "the goodbye stayed after playing again");
    }],
    ...cannotStart,
  ], browser);
  await bare.close();
  await browser.close();
  await server.close();
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
