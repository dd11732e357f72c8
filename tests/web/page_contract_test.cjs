// What the page and the module must agree on, written on both sides: the packed frame's
// layout (host/web/draw_layout.h and page/lumo-draw.js; its kinds are engine::DrawKind's),
// and the touch phases and key codes the page sends (engine/input.h and page/lumo-page.js).
// Every name must stand for the same number on both sides. No browser needed.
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
// The module's exports as a script's declarations: it imports nothing.
vm.runInContext(read("host/web/page/lumo-draw.js").replace(/^export /gm, "") + "\nthis.LumoDraw = LumoDraw;", context);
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

// The page's input constants sit at its top, before anything that needs a document.
const input = read("engine/include/engine/input.h");
const pageScript = read("host/web/page/lumo-page.js");
const constant = (name) => {
  const match = new RegExp(`const ${name} = (Object\\.freeze\\(\\{[^}]*\\}\\));`).exec(pageScript);
  assert.ok(match, `lumo-page.js declares no ${name}`);
  return { ...vm.runInNewContext(match[1]) };
};
assert.deepEqual(constant("LUMO_TOUCH_PHASE"), asOffsets(enumerators(input, "TouchPhase")), "touch phases");
const keyMatch = /enum\s+KeyCode\b[^{]*\{([^}]*)\}/.exec(input);
assert.ok(keyMatch, "no enum KeyCode");
const engineKeys = Object.fromEntries(
  [...keyMatch[1].matchAll(/(\w+)\s*=\s*(\d+)/g)].map(([, name, value]) => [name, Number(value)]));
const keysByBrowserName = { Escape: "KeyBack", Backspace: "KeyBackspace", Enter: "KeyEnter" };
const pageKeys = constant("LUMO_KEY_CODE");
assert.deepEqual(Object.keys(pageKeys).sort(), Object.keys(keysByBrowserName).sort(), "the keys the page sends");
for (const [browser, engineName] of Object.entries(keysByBrowserName)) {
  assert.equal(pageKeys[browser], engineKeys[engineName], `${browser} is ${engineName}`);
}
console.log("the page and the module agree: " + cases.map(([what]) => what).join(", ") + ", touch phases, keys");
