// Every scenario of tests/scenarios run in the page (window.lumo.run) prints what
// lumo-script prints for it, but for the figures of the wall clock.
//   node scenarios_test.cjs LUMO_SCRIPT
"use strict";
const fs = require("fs");
const path = require("path");
const { execFileSync } = require("child_process");
const h = require("./harness.cjs");

const runner = process.argv[2];
const folder = path.join(h.root, "tests/scenarios");

/** A printed line with the wall-clock figures of a self-play summary taken out. */
function withoutWallClock(line) {
  const value = JSON.parse(line);
  if (value.autoplay) {
    delete value.autoplay.seconds;
    delete value.autoplay.movesPerSecond;
  }
  return JSON.stringify(value);
}

/** The first place where two printed lines differ, for the failure message. */
function firstDifference(a, b) {
  let i = 0;
  while (i < a.length && a[i] === b[i]) ++i;
  return "at character " + i + ": page …" + a.slice(Math.max(0, i - 60), i + 80) + "… runner …" +
    b.slice(Math.max(0, i - 60), i + 80) + "…";
}

(async () => {
  const server = await h.serve(h.webDir);
  const browser = await h.launchBrowser();
  const names = fs.readdirSync(folder).filter((f) => f.endsWith(".lumo")).sort();
  await h.runCases("scenario", names.map((name) => [name, async () => {
    const file = path.join(folder, name);
    const expected = execFileSync(runner, [file], { encoding: "utf8", stdio: ["ignore", "pipe", "pipe"] })
      .split("\n").filter((l) => l);
    await h.clearStorage(browser.context, server.url);
    const page = await h.openPage(browser.context, server.url);
    const printed = await page.evaluate((text) => window.lumo.run(text), fs.readFileSync(file, "utf8"));
    h.check(printed.length === expected.length, printed.length + " lines printed, lumo-script prints " + expected.length);
    printed.forEach((line, i) => {
      const a = withoutWallClock(line);
      const b = withoutWallClock(expected[i]);
      h.check(a === b, "line " + (i + 1) + " differs " + firstDifference(a, b));
    });
    // A scenario may log errors on purpose (lumo-script writes them to standard error).
    h.check(page.exceptions.length === 0, "uncaught exceptions: " + page.exceptions.join(" | "));
  }]), browser);
  await browser.close();
  await server.close();
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
