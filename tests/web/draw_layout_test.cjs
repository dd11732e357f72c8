// The packed frame's layout is written twice, in host/web/draw_layout.h (the packer) and in
// page/lumo-draw.js (the reader), and its kinds are engine::DrawKind's: every name must sit
// at the same offset in all of them. No browser needed.
"use strict";
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const vm = require("node:vm");

const root = path.resolve(__dirname, "..", "..");
const read = (file) => fs.readFileSync(path.join(root, file), "utf8");

/** The enumerators of `enum [class] NAME ... { ... }` in order, as camelCase names. */
function enumerators(source, name) {
  const match = new RegExp(`enum\\s+(?:class\\s+)?${name}\\b[^{]*\\{([^}]*)\\}`).exec(source);
  assert.ok(match, `no enum ${name}`);
  return match[1]
    .replace(/\/\/\/?[^\n]*/g, "")
    .split(",")
    .map((s) => s.trim())
    .filter((s) => s.length > 0)
    .map((s) => {
      assert.match(s, /^k?[A-Z]\w*$/, `${name}: '${s}' is no plain enumerator`);
      const bare = s.replace(/^k(?=[A-Z])/, "");
      return bare.charAt(0).toLowerCase() + bare.slice(1);
    });
}

function asOffsets(names) {
  return Object.fromEntries(names.map((n, i) => [n, i]));
}

const layout = read("host/web/draw_layout.h");
const context = {};
vm.createContext(context);
vm.runInContext(read("host/web/page/lumo-draw.js") + "\nthis.LumoDraw = LumoDraw;", context);
const { LumoDraw } = context;

const cases = [
  ["the frame's header", asOffsets(enumerators(layout, "FrameField")), LumoDraw.FRAME],
  ["a command's fields", asOffsets(enumerators(layout, "CommandField")), LumoDraw.FIELD],
  ["the kinds", asOffsets(enumerators(read("engine/include/engine/draw_list.h"), "DrawKind")), LumoDraw.KIND],
];
for (const [what, packer, reader] of cases) {
  assert.deepEqual({ ...reader }, packer, `${what}: lumo-draw.js differs from the C++ side`);
}
assert.equal(LumoDraw.STRIDE, LumoDraw.FIELD.stride);
assert.equal(LumoDraw.HEADER, LumoDraw.FRAME.headerSize);
console.log("the draw layout agrees: " + cases.map(([what]) => what).join(", "));
