// The saved game in the browser: a reload or a tab closed and opened again resumes the
// same board, score and tray, also when the tab goes during a save; the sound switch
// survives a reload, and so do the best scores, kept in the store; two tabs at once leave the record of the last one to save, whole;
// and a saved game this build must not write over is kept as it is, and the page says why;
// and the page notices every change to the folder that the module's file system makes.
"use strict";
const fs = require("fs");
const path = require("path");
const h = require("./harness.cjs");

const savedGame = fs.readFileSync(path.join(h.root, "tests/scenarios/classic_line_clear.lumo"), "utf8")
  .split("\n").find((line) => line.startsWith("store-hex matrixdata "));
const resume = ["launch", "tap-widget btnplay", "wait 0.5"].join("\n");

/** The saved record, and the board, score and tray pieces the game resumed from it. */
const game = (d) => JSON.stringify({
  record: d.records.matrixdata, score: d.score, tray: d.tray.map((t) => [t.group, t.shapeIndex]),
  board: d.board.map((row) => row.map((cell) => (cell.occupied ? cell.colour : "."))),
});

/** A settings file as a build of format `version` writes it, its checksum intact. */
function settingsFile(version, lines) {
  const text = ["lumo-settings " + version, ...lines].join("\n") + "\n";
  let crc = 0xffffffff;
  for (const byte of Buffer.from(text)) {
    crc ^= byte;
    for (let k = 0; k < 8; ++k) crc = crc & 1 ? 0xedb88320 ^ (crc >>> 1) : crc >>> 1;
  }
  return Buffer.from(text + "checksum " + ((crc ^ 0xffffffff) >>> 0).toString(16).padStart(8, "0") + "\n");
}

/** The settings file's record in IndexedDB, as the page keeps it: written, or read back (null when absent). */
async function settingsRecord(context, url, bytes) {
  const page = await context.newPage();
  await page.goto(url + "manifest.webmanifest");
  const stored = await page.evaluate((put) => new Promise((resolve, reject) => {
    const request = indexedDB.open("/save", 21);
    request.onupgradeneeded = () => request.result.createObjectStore("FILE_DATA").createIndex("timestamp", "timestamp");
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const t = request.result.transaction(["FILE_DATA"], "readwrite");
      const records = t.objectStore("FILE_DATA");
      let found = null;
      if (put) records.put({ timestamp: new Date(), mode: 0o100666, contents: new Uint8Array(put) }, "/save/settings.lumo");
      else records.get("/save/settings.lumo").onsuccess = (e) => { found = e.target.result ? Array.from(e.target.result.contents) : null; };
      t.oncomplete = () => { request.result.close(); resolve(found); };
      t.onerror = t.onabort = () => reject(t.error);
    };
  }), bytes ? Array.from(bytes) : null);
  await page.close();
  return stored;
}

async function playOneMove(page, row, col) {
  await page.evaluate((text) => window.lumo.run(text), [savedGame, "seed 5", resume, `drag 1 ${row} ${col}`, "wait 1"].join("\n"));
  return page.evaluate(() => window.lumo.dump());
}

(async () => {
  const server = await h.serve(h.webDir);
  const browser = await h.launchBrowser();
  const reopenings = [
    ["a reload", async (page) => { await page.reload(); return page; }],
    ["the tab closed and opened again", async (page) => {
      await page.close();
      return h.openPage(browser.context, server.url);
    }],
  ];
  await h.runCases("store", [
    ...reopenings.map(([how, reopen]) => [how + " resumes the saved game", async () => {
      await h.clearStorage(browser.context, server.url);
      let page = await h.openPage(browser.context, server.url);
      const played = await playOneMove(page, 0, 0);
      h.check(played.score === 60 && played.board[0][0].occupied, "the move was not made");
      page = await reopen(page);
      await page.waitForFunction(() => document.documentElement.dataset.lumo === "ready");
      await page.evaluate((text) => window.lumo.run(text), resume);
      const resumed = await page.evaluate(() => window.lumo.dump());
      h.check(game(resumed) === game(played), "resumed " + game(resumed) + "\nsaved   " + game(played));
      await page.close();
    }]),
    ["a tab closed while its save is on the way leaves the old game or the new one, whole", async () => {
      await h.clearStorage(browser.context, server.url);
      let page = await h.openPage(browser.context, server.url);
      const before = await playOneMove(page, 0, 0);
      // The next move's copy to IndexedDB has started when the tab goes.
      await page.evaluate(() => { window.lumo.run("drag 0 5 5"); });
      await page.close();
      page = await h.openPage(browser.context, server.url);
      await page.evaluate((text) => window.lumo.run(text), resume);
      const resumed = await page.evaluate(() => window.lumo.dump());
      const board = resumed.board;
      h.check(board[0][0].occupied, "the earlier move is lost");
      h.check(game(resumed) === game(before) || (board[5][5].occupied && resumed.score > before.score),
        "neither the old game nor the new one: " + game(resumed));
    }],
    ["the sound switch stays off across a reload", async () => {
      await h.clearStorage(browser.context, server.url);
      const page = await h.openPage(browser.context, server.url);
      await page.evaluate(() => window.lumo.run("launch"));
      const on = await page.evaluate(() => window.lumo.dump());
      h.check(on.settings.soundeffect !== 0, "the sound starts off");
      await page.evaluate(() => window.lumo.run("tap-widget btnsound\nstep 2"));
      const off = await page.evaluate(() => window.lumo.dump());
      h.check(off.settings.soundeffect === 0, "the switch did not turn the sound off");
      await page.reload();
      await page.waitForFunction(() => document.documentElement.dataset.lumo === "ready");
      await page.evaluate(() => window.lumo.run("launch"));
      const again = await page.evaluate(() => window.lumo.dump());
      h.check(again.settings.soundeffect === 0, "after the reload: " + JSON.stringify(again.settings));
      await page.close();
    }],
    ["the best scores live in the settings store, across a reload, not in localStorage", async () => {
      await h.clearStorage(browser.context, server.url);
      const page = await h.openPage(browser.context, server.url);
      const board = async (lines) => {
        await page.evaluate((text) => window.lumo.run(text), lines.join("\n"));
        return page.evaluate(() => document.getElementById("overlay").textContent);
      };
      const shown = await board(["store-int leaderboard.lumo.leaderboard.classic 5000", "launch",
        "tap-widget btnpaihang", "step 2"]);
      h.check(/Classic\s*5000/.test(shown), "the board shows " + shown);
      h.check(await page.evaluate(() => localStorage.getItem("lumo.leaderboards")) === null, "kept in localStorage");
      await page.reload();
      await page.waitForFunction(() => document.documentElement.dataset.lumo === "ready");
      const again = await board(["launch", "tap-widget btnpaihang", "step 2"]);
      h.check(/Classic\s*5000/.test(again), "after the reload the board shows " + again);
      await page.close();
    }],
    ["a saved game of a newer build: the page says it is not saving, and the record stays as it was", async () => {
      await h.clearStorage(browser.context, server.url);
      const newer = settingsFile(2, ["int soundeffect 0"]);
      await settingsRecord(browser.context, server.url, newer);
      const page = await h.openPage(browser.context, server.url);
      const shown = await page.evaluate(() => lumoPage.messages.noticeShown());
      h.check(shown === "Saved by a newer version: not saving", "the notice reads '" + shown + "'");
      // A game played: its saves must not reach the file.
      await page.evaluate((text) => window.lumo.run(text), ["seed 5", resume, "drag 1 0 0", "wait 1"].join("\n"));
      await page.waitForTimeout(500);
      const kept = await settingsRecord(browser.context, server.url, null);
      h.check(kept && Buffer.from(kept).equals(newer), "the newer build's file was " + (kept ? "overwritten" : "removed"));
      await page.close();
    }],
    ["two tabs: the last one to save wins, whole", async () => {
      await h.clearStorage(browser.context, server.url);
      const first = await h.openPage(browser.context, server.url);
      const second = await h.openPage(browser.context, server.url);
      await playOneMove(first, 0, 0);
      const last = await playOneMove(second, 5, 5);
      const third = await h.openPage(browser.context, server.url);
      await third.evaluate((text) => window.lumo.run(text), resume);
      const resumed = await third.evaluate(() => window.lumo.dump());
      h.check(game(resumed) === game(last), "resumed " + game(resumed) + "\nlast    " + game(last));
      h.check(!resumed.board[0][0].occupied, "the first tab's move leaked into the second's record");
      await Promise.all([first.close(), second.close(), third.close()]);
    }],
    ["every way the file system changes the folder is noticed, and nothing else", async () => {
      await h.clearStorage(browser.context, server.url);
      const page = await h.openPage(browser.context, server.url);
      // Before a scenario launches the game no step asks, so each change is this test's to take.
      const missed = await page.evaluate(() => {
        const FS = lumoPage.fs();
        const changes = [
          ["a file made and written", true, () => FS.writeFile("/save/a", "one")],
          ["a file written again", true, () => FS.writeFile("/save/a", "two")],
          ["a write through an open file", true, () => {
            const s = FS.open("/save/a", "r+");
            FS.write(s, new Uint8Array([1]), 0, 1, 0);
            FS.close(s);
          }],
          ["a file cut short", true, () => FS.truncate("/save/a", 1)],
          ["a file cut short through an open one", true, () => {
            const s = FS.open("/save/a", "r+");
            FS.ftruncate(s.fd, 0);
            FS.close(s);
          }],
          ["a file's time set", true, () => FS.utime("/save/a", 1, 1)],
          ["a file renamed", true, () => FS.rename("/save/a", "/save/b")],
          ["a file moved out", true, () => FS.rename("/save/b", "/c")],
          ["a file moved in", true, () => FS.rename("/c", "/save/d")],
          ["a file removed", true, () => FS.unlink("/save/d")],
          ["a folder made and removed", true, () => { FS.mkdir("/save/e"); FS.rmdir("/save/e"); }],
          ["a file read", false, () => { FS.writeFile("/save/f", "x"); lumoPage.store.takeChanged(); FS.readFile("/save/f"); }],
          ["the folder listed", false, () => FS.readdir("/save")],
          ["a file written elsewhere", false, () => FS.writeFile("/elsewhere", "x")],
          ["a folder whose name begins alike", false, () => { FS.mkdir("/saved"); FS.writeFile("/saved/g", "x"); }],
        ];
        lumoPage.store.takeChanged();
        return changes.filter(([, expected, change]) => {
          change();
          return lumoPage.store.takeChanged() !== expected;
        }).map(([what, expected]) => what + (expected ? " was not noticed" : " was taken for a change"));
      });
      h.check(missed.length === 0, missed.join("; "));
      await page.close();
    }],
  ], browser);
  await browser.close();
  await server.close();
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
