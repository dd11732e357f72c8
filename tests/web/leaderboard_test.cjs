// The online leaderboards end to end: the page served by lumo-server starts Classic from
// the menu with a tap and plays it by touch (touch events on the canvas, as a phone sends
// them), each move chosen by a small planner that reads the board and the tray and clears
// as little as it can, so the game fills up and ends within a bounded number of moves.
// Then it opens the leaderboards from the menu, and its Java side sends the best game's
// journal; the board the server answers with, after replaying it, ranks that game at the
// page's best score.
//   node leaderboard_test.cjs LUMO_SERVER
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { spawn } = require("child_process");
const h = require("./harness.cjs");

function startServer(binary, data) {
  const args = ["--data", data, "--web", h.webDir, "--port", "0"];
  if (process.getuid && process.getuid() === 0) args.push("--user", "nobody");
  const child = spawn(binary, args, { stdio: ["ignore", "pipe", "inherit"] });
  return new Promise((resolve, reject) => {
    let out = "";
    child.on("exit", (code) => reject(new Error("lumo-server ended with " + code)));
    child.stdout.on("data", (chunk) => {
      out += chunk;
      const m = out.match(/listening on (http:\/\/[^ ]+\/)/);
      if (m) resolve({ url: m[1], stop: () => { child.removeAllListeners("exit"); child.kill("SIGTERM"); } });
    });
  });
}

// The game's shapes by group and shape index, as pieces/PendingTileManager.cpp lists them:
// five rows of five, row 0 on top; "1" is a tile.
const shapes = [
  [["00000", "00100"]],
  [["00000", "01100"], ["00100", "00100"]],
  [["00000", "01110"], ["00100", "00100", "00100"]],
  [["00100", "00100", "00100", "00100"], ["00000", "01111"]],
  [["00100", "00100", "00100", "00100", "00100"], ["00000", "11111"]],
  [["01100", "01000"], ["01100", "00100"], ["00100", "01100"], ["01000", "01100"]],
  [["01100", "01100"]],
  [["01000", "01000", "01110"], ["01110", "00010", "00010"], ["00010", "00010", "01110"], ["01110", "01000", "01000"]],
  [["01110", "01110", "01110"]],
  [["01000", "01100", "01000"], ["01110", "00100"]],
  [["01100", "00100", "01100"], ["01010", "01110"]],
  [["00100", "01110", "00100"]],
];
const cell = 66; // design units, y up
const slots = [[122.4, 233.2], [360, 233.2], [597.6, 233.2]]; // the tray slots' centres
const cellZero = [64, 1015.8]; // the centre of board cell (0, 0)

/** A shape's tiles as [row, col] offsets from its anchor (its first tile), and where a finger
 * holds it so that the anchor tile sits on cell (0, 0): the game draws a lifted piece at the
 * finger plus an offset that depends on the piece's size. */
function footprint(rows) {
  const tiles = [];
  rows.forEach((digits, r) => [...digits].forEach((d, c) => { if (d === "1") tiles.push([r, c]); }));
  const [anchorRow, anchorCol] = tiles[0];
  const cols = tiles.map(([, c]) => c);
  const colSpan = Math.max(...cols) - Math.min(...cols);
  const rowSpan = tiles[tiles.length - 1][0] - anchorRow;
  const width = colSpan * cell;
  const height = rowSpan < 2 ? 99 : rowSpan * cell;
  const offset = [colSpan === 1 ? 0.3 * width : -0.1 * width, 1.04 * height];
  const anchorInPiece = [anchorCol * cell - 132, 99 - anchorRow * cell];
  return {
    tiles: tiles.map(([r, c]) => [r - anchorRow, c - anchorCol]),
    finger: [cellZero[0] - offset[0] - anchorInPiece[0], cellZero[1] - offset[1] - anchorInPiece[1]],
  };
}

/** The move that fits and completes the fewest lines: { slot, row, col, shape }, or null. */
function planMove(dump) {
  const full = dump.board.map((row) => row.map((c) => !c || c.occupied));
  let best = null;
  dump.tray.forEach((piece, slot) => {
    if (!piece) return;
    const shape = footprint(shapes[piece.group][piece.shapeIndex]);
    for (let row = 0; row < full.length; ++row) {
      for (let col = 0; col < full[row].length; ++col) {
        const cells = shape.tiles.map(([r, c]) => [row + r, col + c]);
        if (!cells.every(([r, c]) => full[r] && full[r][c] === false)) continue;
        const after = full.map((line) => line.slice());
        for (const [r, c] of cells) after[r][c] = true;
        const lines = after.filter((line) => line.every(Boolean)).length +
          after[0].filter((_, c) => after.every((line) => line[c])).length;
        if (!best || lines < best.lines) best = { slot, row, col, shape, lines };
      }
    }
  });
  return best;
}

/** Touches on the canvas through the browser's own input pipeline, at design points. */
async function touchInput(page) {
  const cdp = await page.context().newCDPSession(page);
  const toPage = (at) => page.evaluate(([x, y]) => window.lumo.designToPage(x, y), at);
  const send = async (type, at) => cdp.send("Input.dispatchTouchEvent", {
    type, touchPoints: at ? [{ x: at[0], y: at[1], id: 1, radiusX: 4, radiusY: 4, force: 1 }] : [],
  });
  return {
    async tap(at) {
      const point = await toPage(at);
      await send("touchStart", point);
      await page.waitForTimeout(50);
      await send("touchEnd");
    },
    async drag(from, to) {
      await h.dragTouch(page, await toPage(from), await toPage(to));
    },
  };
}

const occupiedCells = (dump) => dump.board.flat().filter((c) => c && c.occupied).length;
const settled = (page) => page.waitForFunction(() => {
  const d = window.lumo.dump();
  return d.dialogs.length > 0 || (d.isBusy === false && d.tray.length === 3);
}, null, { timeout: 5000 });
const maxMoves = 60;

(async () => {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), "lumo-board-"));
  fs.chmodSync(data, 0o755);
  const server = await startServer(process.argv[2], data);
  const browser = await h.launchBrowser();
  await h.runCases("leaderboard", [["a finished game reaches the global board at its replayed score", async () => {
    await h.clearStorage(browser.context, server.url);
    const page = await h.openPage(browser.context, server.url + "?test=1&online=1", { test: false });
    await page.evaluate((text) => window.lumo.run(text), "seed 3\nlaunch");
    const input = await touchInput(page);
    const classic = await page.evaluate(() => window.lumo.widgetCentre("btnplay"));
    h.check(classic, "the menu shows no Classic button");
    await input.tap(classic);
    await page.waitForFunction(() => window.lumo.dump().scene === "classic", null, { timeout: 5000 });
    let moves = 0;
    for (;;) {
      await settled(page);
      const dump = await page.evaluate(() => window.lumo.dump());
      if (dump.dialogs.length > 0) break;
      const move = planMove(dump);
      if (!move) { // the game sees that nothing fits and ends
        await page.waitForFunction(() => window.lumo.dump().dialogs.length > 0, null, { timeout: 5000 });
        break;
      }
      h.check(moves < maxMoves, "the game did not end within " + maxMoves + " moves");
      const to = [move.shape.finger[0] + move.col * cell, move.shape.finger[1] - move.row * cell];
      await input.drag(slots[move.slot], to);
      ++moves;
      await page.waitForFunction((before) => window.lumo.dump().score > before, dump.score, { timeout: 3000 })
        .catch(() => { throw new Error("move " + moves + " (slot " + move.slot + " to " + move.row + ", " + move.col + ") placed nothing"); });
    }
    h.check(moves > 0 && occupiedCells(await page.evaluate(() => window.lumo.dump())) > 0, "no move was made by touch");
    console.log("leaderboard: " + moves + " moves by touch");
    // The offers and dialogs of the end are no moves: the runner answers them.
    const end = [];
    if ((await page.evaluate(() => window.lumo.dump().dialogs)).includes("ShipinLayer")) end.push("tap-widget Button_close", "wait 0.5");
    end.push("wait 4", "tap-widget btnreplay", "wait 0.5", "tap-widget btnprev", "wait 1", "tap-widget btnpaihang", "wait 0.2");
    await page.evaluate((text) => window.lumo.run(text), end.join("\n"));
    const overlay = page.locator("#overlay");
    const said = [];
    page.on("console", (m) => said.push(m.text()));
    try {
      await page.waitForFunction(() => /worldwide|Offline/.test(document.getElementById("overlay").textContent), null,
        { timeout: 10000 });
    } catch (e) {
      throw new Error("no global board; the overlay shows: " + (await overlay.textContent()) + "; dump: " +
        JSON.stringify(await page.evaluate(() => window.lumo.dump().scene)) + "; console: " + said.join(" | "));
    }
    const text = await overlay.textContent();
    const local = text.match(/Classic\s*(\d+)/); // this device's row: the mode, its best
    h.check(local && Number(local[1]) > 0, "no local best in: " + text);
    h.check(text.includes("(you): " + local[1]), "the global board does not rank the game at " + local[1] + ": " + text);
    const board = await (await fetch(server.url + "api/v1/leaderboards/classic")).json();
    h.check(board.top.length === 1 && board.top[0].score === Number(local[1]), "the server's board: " + JSON.stringify(board));
    h.check(page.problems.length === 0, "console errors: " + page.problems.join(" | "));
    await page.close();
  }]], browser);
  await browser.close();
  server.stop();
  fs.rmSync(data, { recursive: true, force: true });
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
