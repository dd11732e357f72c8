// The page as a player opens it: the menu drawn with no console error, the test hook
// absent, the canvas keeping the browser's gestures to itself, another frame shape
// letterboxed, and a start with no network after a first visit.
"use strict";
const h = require("./harness.cjs");

/** The menu's look at a few points of a screenshot: the two mode buttons and the frame's bars. */
async function expectMenuDrawn(page) {
  await page.waitForFunction(() => lumoPage.firstFrameAt > 0);
  const shot = h.decodePng(await page.screenshot());
  const at = (fx, fy) => shot.pixel(Math.round(fx * shot.width), Math.round(fy * shot.height));
  const [gr, gg, gb] = at(0.74, 0.506); // the Classic button, right of its caption
  h.check(gg > 140 && gg > gr + 40 && gg > gb + 40, "the Classic button is not green: " + [gr, gg, gb]);
  const [or, og, ob] = at(0.74, 0.617); // the Bomb button, right of its caption
  h.check(or > 180 && or > og + 30 && or > ob + 80, "the Bomb button is not orange: " + [or, og, ob]);
  const [br, bg, bb] = at(0.05, 0.3); // the background: dark blue
  h.check(bb > br && bb > bg && br < 90, "the background is not the menu's: " + [br, bg, bb]);
}

(async () => {
  const server = await h.serve(h.webDir);
  const browser = await h.launchBrowser();
  await h.runCases("page", [
    ["the menu is drawn with no console error and no test hook", async () => {
      const page = await h.openPage(browser.context, server.url, { test: false });
      await expectMenuDrawn(page);
      h.check(page.problems.length === 0, "console errors: " + page.problems.join(" | "));
      h.check(await page.evaluate(() => typeof window.lumo) === "undefined", "window.lumo is exposed without ?test=1");
      await page.close();
    }],
    ["the canvas takes the touch gestures (no scrolling or long-press menu there); the page can still be zoomed", async () => {
      const page = await h.openPage(browser.context, server.url, { test: false });
      const look = await page.evaluate(() => {
        const c = document.getElementById("game");
        const menu = new MouseEvent("contextmenu", { bubbles: true, cancelable: true });
        c.dispatchEvent(menu);
        return {
          touchAction: getComputedStyle(c).touchAction,
          viewport: document.querySelector("meta[name=viewport]").content,
          menuPrevented: menu.defaultPrevented,
          sharp: lumoPage.canvasWidth() === Math.round(c.clientWidth * devicePixelRatio),
        };
      });
      h.check(look.touchAction === "none", "touch-action is " + look.touchAction);
      h.check(!/user-scalable=no|maximum-scale/.test(look.viewport), "the viewport turns zoom off: " + look.viewport);
      h.check(look.menuPrevented, "the long-press menu is not prevented");
      h.check(look.sharp, "the canvas is not at device pixels");
      await page.close();
    }],
    ["a scenario's frame is letterboxed in the page, with black bars", async () => {
      const page = await h.openPage(browser.context, server.url);
      await page.evaluate(() => window.lumo.run("frame 1536 2048\nlaunch\nwait 1"));
      await page.waitForFunction(() => lumoPage.firstFrameAt > 0);
      await page.waitForTimeout(200);
      const shot = h.decodePng(await page.screenshot());
      // A 3:4 frame across a 9:16 page: an eighth of the height above and below stays black.
      const at = (fy) => shot.pixel(shot.width >> 1, Math.round(fy * shot.height));
      for (const fy of [0.03, 0.97]) h.check(at(fy).every((c) => c === 0), "no black bar at " + fy + ": " + at(fy));
      h.check(at(0.2).some((c) => c > 20) && at(0.8).some((c) => c > 20), "the frame is not drawn inside the bars");
    }],
    ["a wide page shows a phone-shaped frame between black bars", async () => {
      const page = await h.openPage(browser.context, server.url, { test: false, viewport: { width: 800, height: 450 } });
      await page.waitForFunction(() => lumoPage.firstFrameAt > 0);
      const shot = h.decodePng(await page.screenshot());
      const at = (fx) => shot.pixel(Math.round(fx * shot.width), shot.height >> 1);
      // A 9:16 frame of the page's height covers the middle 32 % of its width.
      for (const fx of [0.1, 0.9]) h.check(at(fx).every((c) => c === 0), "no black bar at " + fx + ": " + at(fx));
      h.check(at(0.4).some((c) => c > 20), "the frame is not drawn in the middle");
      // The game's own first picture is the page's largest content: the menu's backdrop, shown
      // in the frame before the game draws (a canvas the worker owns never counts).
      const largest = await page.evaluate(() => new Promise((resolve) => new PerformanceObserver((list) => {
        const last = list.getEntries().pop();
        resolve(last && last.element ? last.element.id || last.element.tagName : null);
      }).observe({ type: "largest-contentful-paint", buffered: true })));
      h.check(largest === "backdrop", "the largest contentful paint is " + largest + ", not the menu's backdrop");
    }],
    ["a page opened offline after a first visit still starts", async () => {
      const first = await h.openPage(browser.context, server.url, { test: false });
      await first.waitForFunction(() => document.documentElement.dataset.offline === "ready", null, { timeout: 20000 });
      await first.close();
      server.setOffline(true);
      await browser.context.setOffline(true);
      try {
        const page = await h.openPage(browser.context, server.url, { test: false });
        await expectMenuDrawn(page);
        h.check(page.problems.length === 0, "console errors offline: " + page.problems.join(" | "));
        await page.close();
      } finally {
        await browser.context.setOffline(false);
        server.setOffline(false);
      }
    }],
  ], browser);
  await browser.close();
  await server.close();
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
