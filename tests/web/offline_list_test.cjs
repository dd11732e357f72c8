// The offline worker keeps exactly the files the build put beside the page: one left out
// would be missing offline, one listed that the build no longer makes would fail the whole
// copy. No browser needed.
"use strict";
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");

const out = path.resolve(__dirname, "..", "..", "build", "web");
const worker = fs.readFileSync(path.join(out, "sw.js"), "utf8");
const listed = JSON.parse(/const FILES = (\[[^\]]*\]);/.exec(worker)[1]);
assert.ok(!/@[A-Z_]+@/.test(worker), "sw.js still has a placeholder");
const built = fs.readdirSync(out).filter((f) => f !== "sw.js");
assert.deepEqual([...listed].sort(), ["./", ...built].sort());
console.log(`the offline copy lists the ${built.length} files of the build and the page itself`);
