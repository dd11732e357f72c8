// Real input on the page's canvas: a drag made of touch events, and one made with the
// mouse, each carries a piece from the tray onto the board of a resumed game, and the
// move is in the browser's store for the reload that follows at once.
"use strict";
const fs = require("fs");
const path = require("path");
const h = require("./harness.cjs");

// The resumed game of the line-clear scenario: three single tiles in the tray, score 50.
const savedGame = fs.readFileSync(path.join(h.root, "tests/scenarios/classic_line_clear.lumo"), "utf8")
  .split("\n").find((line) => line.startsWith("store-hex matrixdata "));
const setUp = [savedGame, "seed 5", "launch", "tap-widget btnplay", "wait 0.5"].join("\n");

// The middle slot's centre, and where the finger goes so that the tile it lifts (drawn
// 103 + 33 units above the finger) sits on cell (0, 0): design units, y up.
const from = [360, 233.2];
const to = [64, 879.84];

async function dragMouse(page, a, b) {
  await page.mouse.move(a[0], a[1]);
  await page.mouse.down();
  await page.mouse.move(b[0], b[1], { steps: 12 });
  await page.waitForTimeout(50);
  await page.mouse.up();
}

(async () => {
  const server = await h.serve(h.webDir);
  const browser = await h.launchBrowser();
  const cases = [["touch", h.dragTouch], ["mouse", dragMouse]].map(([name, drag]) => [
    "a " + name + " drag places a piece, saved for a reload", async () => {
      await h.clearStorage(browser.context, server.url);
      const page = await h.openPage(browser.context, server.url);
      await page.evaluate((text) => window.lumo.run(text), setUp);
      const before = await page.evaluate(() => window.lumo.dump());
      h.check(before.scene === "classic" && before.score === 50 && !before.board[0][0].occupied, "unexpected start");
      const [a, b] = await page.evaluate(([f, t]) => [window.lumo.designToPage(...f), window.lumo.designToPage(...t)],
        [from, to]);
      await drag(page, a, b);
      await page.waitForFunction(() => window.lumo.dump().board[0][0].occupied, null, { timeout: 5000 });
      const after = await page.evaluate(() => window.lumo.dump());
      h.check(after.score === 60, "score " + after.score + " after the drop, not 60");
      h.check(after.board[0][1].occupied === false, "the piece landed on more than its cell");
      h.check(page.problems.length === 0, "console errors: " + page.problems.join(" | "));
      await page.reload();
      await page.waitForFunction(() => document.documentElement.dataset.lumo === "ready");
      await page.evaluate(() => window.lumo.run("launch\ntap-widget btnplay\nwait 0.5"));
      const resumed = await page.evaluate(() => window.lumo.dump());
      h.check(resumed.score === 60 && resumed.board[0][0].occupied, "the reload lost the move: score " + resumed.score);
      await page.close();
    }]);
  await h.runCases("input", cases, browser);
  await browser.close();
  await server.close();
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
