// The page in another browser engine than Chromium (tests/web/engines.cjs): the menu is
// drawn, a drag with the engine's own pointer places a piece, a reload resumes that game,
// and every scenario of tests/scenarios prints what lumo-script prints.
//   node engines_test.cjs firefox|webkit LUMO_SCRIPT
"use strict";
const fs = require("fs");
const path = require("path");
const { execFileSync } = require("child_process");
const h = require("./harness.cjs");
const engines = require("./engines.cjs");

const [engine, runner] = process.argv.slice(2);
const folder = path.join(h.root, "tests/scenarios");
const savedGame = fs.readFileSync(path.join(folder, "classic_line_clear.lumo"), "utf8")
  .split("\n").find((line) => line.startsWith("store-hex matrixdata "));
const resume = "launch\ntap-widget btnplay\nwait 0.5";

/** Ready, with a clean store: the IndexedDB records and localStorage of the origin gone. */
async function openClean(tab, url) {
  await tab.goto(url + "lumo-256.png"); // a page of the origin that holds no store
  // Its records cleared rather than the database deleted: WebKit holds a deletion back
  // while a page it keeps for going back had the database open.
  await tab.evaluate(() => new Promise((resolve) => {
    localStorage.clear();
    const open = indexedDB.open("/save");
    open.onerror = resolve;
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains("FILE_DATA")) {
        db.close();
        resolve();
        return;
      }
      const t = db.transaction(["FILE_DATA"], "readwrite");
      t.objectStore("FILE_DATA").clear();
      t.oncomplete = t.onerror = t.onabort = () => {
        db.close();
        resolve();
      };
    };
  }));
  await tab.goto(url + "?test=1");
  await tab.waitFor(() => document.documentElement.dataset.lumo === "ready");
}

const run = (tab, text) => tab.evaluate((t) => window.lumo.run(t), text);
const dump = (tab) => tab.evaluate(() => window.lumo.dump());
/** A printed line without the wall-clock figures of a self-play summary. */
function withoutWallClock(line) {
  const value = JSON.parse(line);
  if (value.autoplay) {
    delete value.autoplay.seconds;
    delete value.autoplay.movesPerSecond;
  }
  return JSON.stringify(value);
}

(async () => {
  if (!engines[engine]) throw new Error("usage: engines_test.cjs firefox|webkit LUMO_SCRIPT");
  const server = await h.serve(h.webDir);
  // A phone-shaped page (9:16) as the scenarios expect; WebKit's window is no narrower than its toolbar.
  // A case after one that failed gets a new browser, so that a page that crashed takes no
  // other case with it. WebKit gets one for every case: after a dozen pages in one
  // MiniBrowser, a page now and then did not start within 20 s (a new one starts in 0.6 s).
  let browser = null;
  let tab = null;
  let failed = true;
  const fresh = async () => {
    if (!failed) return;
    if (browser) await browser.close().catch(() => {});
    browser = await engines[engine]({ width: 450, height: 800 });
    tab = browser.tab;
  };
  const inBrowser = (fn) => async () => {
    await fresh();
    failed = true;
    await fn();
    failed = engine === "webkit";
  };
  const names = fs.readdirSync(folder).filter((f) => f.endsWith(".lumo")).sort();
  await h.runCases(engine, [
    // The engine's own choice of drawing, and WebGL2 asked for even in software: drawn with it,
    // or with the 2D canvas where the engine has none.
    ...[["the menu is drawn", ""], ["the menu is drawn, WebGL2 asked for", "?renderer=webgl2"]].map(([name, query]) =>
      [name, inBrowser(async () => {
        await tab.goto(server.url + query);
        await tab.waitFor(() => typeof lumoPage === "object" && lumoPage.canvas.frames > 0);
        await new Promise((r) => setTimeout(r, 500));
        const shot = h.decodePng(await tab.screenshot());
        let lit = 0, all = 0;
        for (let y = 5; y < shot.height; y += 23) {
          for (let x = 5; x < shot.width; x += 17, ++all) if (shot.pixel(x, y).some((c) => c > 24)) ++lit;
        }
        const { renderer, inWorker, canHandOver } = await tab.evaluate(() => ({
          renderer: lumoPage.canvas.renderer, inWorker: !!lumoPage.canvas.worker,
          canHandOver: lumoPage.canvas.constructor.canHandOver(document.createElement("canvas")),
        }));
        console.log("    drawn with " + renderer + (inWorker ? " in the module worker" : " on the page's thread"));
        h.check(["2d", "webgl2"].includes(renderer), "drawn with " + JSON.stringify(renderer));
        // An engine that can hand the canvas over runs the drawing's module worker.
        h.check(inWorker === canHandOver, canHandOver ? "the module worker did not start" : "a worker without OffscreenCanvas");
        h.check(lit / all > 0.9, "only " + Math.round((100 * lit) / all) + "% of the screen is drawn");
      })]),
    ["a drag places a piece and a reload resumes the game", inBrowser(async () => {
      await openClean(tab, server.url);
      await run(tab, [savedGame, "seed 5", resume].join("\n"));
      const [from, to] = await tab.evaluate(() => {
        const slot = window.lumo.dump().tray[1]; // where the tray is on this frame
        const right = slot.x - 360, up = slot.y - 233.2;
        return [window.lumo.designToPage(360 + right, 233.2 + up), window.lumo.designToPage(64 + right, 879.84 + up)];
      });
      await tab.drag(from, to);
      await tab.waitFor(() => window.lumo.dump().board[0][0].occupied, 5000);
      h.check((await dump(tab)).score === 60, "the drop did not score");
      await tab.evaluate(() => window.lumo.settled());
      await tab.reload();
      await tab.waitFor(() => document.documentElement.dataset.lumo === "ready");
      await run(tab, resume);
      const resumed = await dump(tab);
      h.check(resumed.score === 60 && resumed.board[0][0].occupied, "the reload lost the move: score " + resumed.score);
    })],
    ...names.map((name) => ["scenario " + name, inBrowser(async () => {
      const file = path.join(folder, name);
      const expected = execFileSync(runner, [file], { encoding: "utf8", stdio: ["ignore", "pipe", "pipe"] })
        .split("\n").filter((l) => l);
      await openClean(tab, server.url);
      const printed = await run(tab, fs.readFileSync(file, "utf8"));
      h.check(printed.length === expected.length, printed.length + " lines printed, lumo-script prints " + expected.length);
      printed.forEach((line, i) => {
        h.check(withoutWallClock(line) === withoutWallClock(expected[i]), "line " + (i + 1) + " differs:\n" + line + "\n" + expected[i]);
      });
    })]),
  ]);
  await browser.close().catch(() => {});
  await server.close();
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
