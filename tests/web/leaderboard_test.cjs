// The online leaderboards end to end: the page served by lumo-server plays Classic games
// with the game's own touches (the runner's self-play, through the stage), opens the
// leaderboards from the menu, and its Java side sends the best game's journal; the board
// the server answers with, after replaying it, ranks that game at the page's best score.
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

(async () => {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), "lumo-board-"));
  fs.chmodSync(data, 0o755);
  const server = await startServer(process.argv[2], data);
  const browser = await h.launchBrowser();
  await h.runCases("leaderboard", [["a finished game reaches the global board at its replayed score", async () => {
    await h.clearStorage(browser.context, server.url);
    const page = await h.openPage(browser.context, server.url + "?test=1&online=1", { test: false });
    await page.evaluate((text) => window.lumo.run(text),
      ["seed 3", "launch", "autoplay 80 classic", "tap-widget btnprev", "wait 1",
        "tap-widget btnpaihang", "wait 0.2"].join("\n"));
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
