// The page for assistive technology and the keyboard: no axe-core violation (loading, menu,
// a dialog open), the live region saying what changed, the page's dialogs as modal dialogs
// that Escape closes topmost first, the play keys placing a piece, reduced motion, and a
// still page that asks for no frames.
"use strict";
const fs = require("fs");
const path = require("path");
const h = require("./harness.cjs");

const axeSource = path.join(h.root, "build/npm/node_modules/axe-core/axe.min.js");

// The resumed game of the line-clear scenario: three single tiles in the tray, score 50.
const savedGame = fs.readFileSync(path.join(h.root, "tests/scenarios/classic_line_clear.lumo"), "utf8")
  .split("\n").find((line) => line.startsWith("store-hex matrixdata "));
const resumeClassic = [savedGame, "seed 5", "launch", "tap-widget btnplay", "wait 0.5"].join("\n");

async function axeViolations(page) {
  await page.addScriptTag({ path: axeSource });
  const found = await page.evaluate(async () => (await window.axe.run(document)).violations
    .map((v) => v.id + ": " + v.nodes.map((n) => n.target.join(" ")).join(", ")));
  return found;
}

const said = (page) => page.evaluate(() => document.getElementById("said").textContent);
const waitToSay = (page, pattern) => page.waitForFunction((source) =>
  new RegExp(source).test(document.getElementById("said").textContent), pattern.source, { timeout: 5000 })
  .catch(async () => { throw new Error("the live region never said /" + pattern.source + "/; it says: " + await said(page)); });

const openBoard = (page) => page.evaluate(() => lumoPage.java.call("showLeaderboards", [], false));
const openVideo = (page) => page.evaluate(async () => {
  lumoPage.java.loadVideo();
  await new Promise((r) => setTimeout(r, lumoPage.java.loadMillis + 50));
  lumoPage.java.call("showRewardAd", [], false);
});
const dialogs = (page) => page.evaluate(() => [...document.querySelectorAll("#overlay [role=dialog]")]
  .filter((d) => !d.hidden).map((d) => ({
    modal: d.getAttribute("aria-modal"),
    label: (document.getElementById(d.getAttribute("aria-labelledby")) || {}).textContent,
    focused: d.contains(document.activeElement),
  })));

(async () => {
  const server = await h.serve(h.webDir);
  const browser = await h.launchBrowser();
  await h.runCases("access", [
    ["axe-core finds no violation while loading, on the menu, and with a dialog open", async () => {
      const page = await browser.context.newPage();
      await page.route(/lumo\..*\.wasm$/, () => {}); // the module never comes: the loading screen stays
      await page.goto(server.url);
      await page.waitForSelector("#loading h1");
      const loading = await axeViolations(page);
      h.check(loading.length === 0, "while loading: " + loading.join(" | "));
      await page.close();
      const menu = await h.openPage(browser.context, server.url, { test: false });
      await menu.waitForFunction(() => lumoPage.firstFrameAt > 0);
      h.check(await menu.evaluate(() => document.getElementById("loading").hidden), "the loading line stays over the game");
      const onMenu = await axeViolations(menu);
      h.check(onMenu.length === 0, "on the menu: " + onMenu.join(" | "));
      await openBoard(menu);
      const withDialog = await axeViolations(menu);
      h.check(withDialog.length === 0, "with a dialog open: " + withDialog.join(" | "));
    }],
    ["the page's dialogs are modal, take the focus, and Escape closes the topmost only", async () => {
      const page = await h.openPage(browser.context, server.url);
      await page.evaluate(() => window.lumo.run("launch\nwait 1"));
      await page.focus("#game");
      await openBoard(page);
      await openVideo(page);
      const open = await dialogs(page);
      h.check(open.length === 1 && open[0].modal === "true" && open[0].label === "Rewarded video" && open[0].focused,
        "the video's dialog is not the one modal, labelled, focused dialog shown: " + JSON.stringify(open));
      await page.keyboard.press("Escape");
      const under = await dialogs(page);
      h.check(under.length === 1 && under[0].label === "Leaderboards" && under[0].focused,
        "Escape did not go back to the leaderboards: " + JSON.stringify(under));
      await page.keyboard.press("Escape");
      h.check((await dialogs(page)).length === 0, "the second Escape left a dialog open");
      h.check(await page.evaluate(() => document.activeElement.id) === "game", "the focus did not go back to the game");
      await page.waitForTimeout(100);
      h.check((await page.evaluate(() => window.lumo.dump())).dialogs.length === 0, "an Escape a dialog took reached the game");
      // With no dialog of the page's open, Escape is the game's back key: the menu asks its question.
      await page.keyboard.press("Escape");
      await page.waitForFunction(() => window.lumo.dump().dialogs.length > 0, null, { timeout: 5000 });
      await waitToSay(page, /Question\. /);
    }],
    ["the live region names the screen, then the score and the lines of a move", async () => {
      await h.clearStorage(browser.context, server.url);
      const page = await h.openPage(browser.context, server.url);
      await page.evaluate((saved) => window.lumo.run(saved + "\nseed 5\nlaunch\nwait 1"), savedGame);
      await waitToSay(page, /^Menu$/);
      await page.evaluate(() => window.lumo.run("tap-widget btnplay\nwait 0.5"));
      await waitToSay(page, /^Classic game\. Score 50$/);
      // The saved row 9 lacks column 0: a tile there clears it (10 + 100 points).
      await page.evaluate(() => window.lumo.run("drag 0 9 0\nwait 0.2"));
      await waitToSay(page, /^Score 160, 1 line cleared$/);
    }],
    ["1, 2, 3, the arrows, Space and Escape play as on the desktop", async () => {
      await h.clearStorage(browser.context, server.url);
      const page = await h.openPage(browser.context, server.url);
      await page.evaluate((text) => window.lumo.run(text), resumeClassic);
      const occupied = (dump) => dump.board.flat().filter((c) => c.occupied).length;
      const before = await page.evaluate(() => window.lumo.dump());
      await page.focus("#game");
      await page.keyboard.press("2");
      for (const key of ["ArrowUp", "ArrowUp", "ArrowLeft"]) await page.keyboard.press(key);
      await page.waitForTimeout(150); // the lift
      await page.keyboard.press("Space");
      await page.waitForFunction((n) => window.lumo.dump().score > n, before.score, { timeout: 5000 });
      const after = await page.evaluate(() => window.lumo.dump());
      h.check(after.score === before.score + 10 && occupied(after) === occupied(before) + 1,
        "the keys did not place one tile: score " + before.score + " -> " + after.score);
      // Escape as at a desktop: with nothing held it opens Pause, which the live region names.
      await page.keyboard.press("Escape");
      await page.waitForFunction(() => window.lumo.dump().dialogs.includes("LumoPauseSence"), null, { timeout: 5000 });
      await waitToSay(page, /Paused/);
      h.check(page.problems.length === 0, "console errors: " + page.problems.join(" | "));
    }],
    ["a still menu asks for no frames; a touch wakes it and it goes still again", async () => {
      const page = await h.openPage(browser.context, server.url);
      await page.evaluate(() => window.lumo.run("launch\nwait 1"));
      await page.waitForTimeout(1500); // the menu's own motion, if any, is over
      const frames = () => page.evaluate(() => window.lumo.frames());
      const still = await frames();
      await page.waitForTimeout(1000);
      h.check(await frames() === still, "a still menu ran " + ((await frames()) - still) + " frames in a second");
      const [x, y] = await page.evaluate(() => window.lumo.designToPage(360, 200));
      await page.mouse.click(x, y);
      await page.waitForTimeout(300);
      const woken = await frames();
      h.check(woken > still, "the touch ran no frame");
      await page.waitForTimeout(1500);
      const settled = await frames();
      await page.waitForTimeout(1000);
      h.check(await frames() === settled, "the menu did not go still again after the touch");
    }],
    ["reduced motion stops the page's decorative motion", async () => {
      const page = await browser.context.newPage();
      await page.emulateMedia({ reducedMotion: "reduce" });
      await page.route(/lumo\..*\.wasm$/, () => {});
      await page.goto(server.url);
      const animation = await page.evaluate(() => getComputedStyle(document.querySelector("#loading p")).animationName);
      h.check(animation === "none", "the loading line still pulses: " + animation);
    }],
  ], browser);
  await browser.close();
  await server.close();
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
