// The page as the web's own judges score it: Lighthouse (mobile, its default throttling) on
// the page as served, with the goals below per category, in Debian's Chromium. A shared
// machine's load moves the performance score by several points from run to run, so each
// category counts with its median over five runs (as Lighthouse's own guidance does).
"use strict";
const path = require("path");
const h = require("./harness.cjs");

const GOALS = { performance: 95, accessibility: 100, "best-practices": 100, seo: 100 };
const RUNS = 5;
const median = (values) => [...values].sort((a, b) => a - b)[(values.length - 1) >> 1];

/** One Lighthouse run of `url`: each category's score (0..100) and the audits that failed. */
async function judge(url) {
  const modules = path.join(h.root, "build/npm/node_modules");
  const lighthouse = (await import(path.join(modules, "lighthouse/core/index.js"))).default;
  const chromeLauncher = await import(path.join(modules, "chrome-launcher/dist/index.js"));
  const chrome = await chromeLauncher.launch({
    chromePath: h.chromiumPath(),
    // Chromium's sandbox does not start as root (CI runs as root), as for playwright's launch.
    chromeFlags: ["--headless=new", "--disable-gpu", "--no-first-run", "--disable-background-networking",
      ...(process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [])],
  });
  try {
    const result = await lighthouse(url, {
      port: chrome.port, output: "json", logLevel: "error", onlyCategories: Object.keys(GOALS),
    });
    const lhr = result.lhr;
    const scores = {};
    for (const [id, category] of Object.entries(lhr.categories)) scores[id] = Math.round(category.score * 100);
    const failed = Object.values(lhr.audits)
      .filter((a) => a.score !== null && a.score < 0.9 && a.scoreDisplayMode !== "informative" && a.scoreDisplayMode !== "manual")
      .map((a) => a.id + " (" + (a.displayValue || a.score) + ")");
    const metrics = {};
    for (const id of ["first-contentful-paint", "largest-contentful-paint", "total-blocking-time", "speed-index", "cumulative-layout-shift"])
      if (lhr.audits[id]) metrics[id] = lhr.audits[id].displayValue;
    return { scores, failed, metrics, runtimeError: lhr.runtimeError };
  } finally {
    await chrome.kill();
  }
}

module.exports = { judge, GOALS };

if (require.main === module) {
  (async () => {
    const server = await h.serve(h.webDir);
    await h.runCases("lighthouse", [
      ["mobile: every category meets its goal (the median of " + RUNS + " runs)", async () => {
        const runs = [];
        for (let i = 0; i < RUNS; ++i) {
          const run = await judge(server.url);
          h.check(!run.runtimeError, "Lighthouse could not score the page: " + JSON.stringify(run.runtimeError));
          console.log("     run " + (i + 1) + ": " + JSON.stringify(run.scores) + " " + JSON.stringify(run.metrics));
          runs.push(run);
        }
        const scores = {};
        for (const id of Object.keys(GOALS)) scores[id] = median(runs.map((r) => r.scores[id]));
        const low = Object.entries(GOALS).filter(([id, goal]) => !(scores[id] >= goal));
        const failed = [...new Set(runs.flatMap((r) => r.failed))];
        h.check(low.length === 0, "below the goal: " + low.map(([id, goal]) => id + " " + scores[id] + " < " + goal).join(", ") +
          "; audits that failed in a run: " + failed.join(", "));
      }],
    ]);
    await server.close();
  })().catch((e) => {
    console.error(e);
    process.exit(1);
  });
}
