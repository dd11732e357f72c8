// The page hidden and shown again (visibilitychange): the game goes to the background
// (its music pauses, in the game and in Web Audio) and comes back.
"use strict";
const h = require("./harness.cjs");

/** Makes the page report `state` and tells it, as a browser does when the tab is switched. */
const setVisibility = (page, state) => page.evaluate((s) => {
  Object.defineProperty(document, "visibilityState", { configurable: true, get: () => s });
  Object.defineProperty(document, "hidden", { configurable: true, get: () => s === "hidden" });
  document.dispatchEvent(new Event("visibilitychange"));
}, state);

const look = (page) => page.evaluate(() => ({ music: window.lumo.dump().music, audio: window.lumo.audio() }));

(async () => {
  const server = await h.serve(h.webDir);
  const browser = await h.launchBrowser();
  await h.runCases("lifecycle", [
    ["a hidden page pauses the music and a shown one resumes it", async () => {
      await h.clearStorage(browser.context, server.url);
      const page = await h.openPage(browser.context, server.url);
      await page.evaluate(() => window.lumo.run("launch\nwait 0.5"));
      h.check((await page.evaluate(() => window.lumo.audio())).music !== "playing", "music before any gesture");
      await page.keyboard.press("Shift"); // the gesture that lets sound start
      await page.waitForFunction(() => window.lumo.audio().music === "playing");
      await setVisibility(page, "hidden");
      const hidden = await look(page);
      h.check(hidden.music.paused && hidden.audio.music === "paused", "hidden: " + JSON.stringify(hidden));
      await setVisibility(page, "visible");
      const shown = await look(page);
      h.check(!shown.music.paused && shown.audio.music === "playing", "shown: " + JSON.stringify(shown));
    }],
  ], browser);
  await browser.close();
  await server.close();
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
