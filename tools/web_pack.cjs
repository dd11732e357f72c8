// Turns the web build's staging folder into the folder that is served (tools/web.sh runs it):
// the page's scripts minified and marked to be compiled while they download, every file but
// index.html, sw.js and the manifest named after its content (so a server may keep it forever),
// the names rewritten where the files refer to each other, brotli and gzip siblings where they
// pay, the offline worker's file list and fingerprint, and in index.html where the pictures lie
// in the data package.
//   node tools/web_pack.cjs STAGE OUT
"use strict";
const crypto = require("crypto");
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");

const [stage, out] = process.argv.slice(2);
if (!stage || !out) {
  console.error("usage: web_pack.cjs STAGE OUT");
  process.exit(2);
}
const terser = require(path.resolve(__dirname, "../build/npm/node_modules/terser"));

/** Files that keep their names: the address, the offline worker and the manifest are revalidated. */
const FIXED = new Set(["index.html", "sw.js", "manifest.webmanifest"]);
const TEXT = /\.(html|js|webmanifest|json|css)$/;
/**
 * Chromium's hint to compile every function of a script while it streams in, off the page's
 * thread, instead of each at its first call on it: nearly all of the page's run during the
 * start. Not the drawing's: the worker compiles them on its own thread before it can decode
 * the menu's pictures, and the 2D canvas uses little of them.
 */
const EAGER = "//# allFunctionsCalledOnLoad\n";
const compiledAtOnce = (name) => !/^lumo-draw/.test(name);
/** A sibling is written when it saves at least this share of the file. */
const WORTH = 0.05;

const hash = (bytes) => crypto.createHash("sha256").update(bytes).digest("hex").slice(0, 10);
const hashedName = (name, bytes) => {
  const dot = name.indexOf(".");
  return name.slice(0, dot) + "." + hash(bytes) + name.slice(dot);
};
const escape = (s) => s.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
/**
 * `name` as a whole file name in text, alone or as a module's "./name": not part of a longer
 * one, nor a path's last part (the module's own files, such as /res/gameui/lumo_bg.jpg, keep
 * their names).
 */
const mention = (name) => new RegExp("(^|[^A-Za-z0-9_./-])(\\./)?" + escape(name) + "(?![A-Za-z0-9_-])", "g");
/** An ES module of the page's (it imports or exports): minified as one, its top-level names too. */
const isModule = (code) => /^\s*(import|export)\b/m.test(code);

/**
 * The pictures of the module's data package as [path, start, end], from the package's list in
 * lumo.js: the page hands them to its drawing worker straight from the downloaded bytes.
 */
function packagedPictures(loader) {
  const at = loader.indexOf('loadPackage({"files":');
  if (at < 0) throw new Error("lumo.js holds no data package list");
  const start = at + "loadPackage(".length;
  let depth = 0;
  let end = start;
  for (; end < loader.length; ++end) {
    if (loader[end] === "{") ++depth;
    else if (loader[end] === "}" && --depth === 0) break;
  }
  return JSON.parse(loader.slice(start, end + 1)).files.filter((f) => /\.(png|jpe?g)$/i.test(f.filename))
    .map((f) => [f.filename, f.start, f.end]);
}

async function main() {
  const files = new Map(); // name -> bytes (text as Buffer too)
  for (const name of fs.readdirSync(stage).sort()) {
    if (name === "sw.js" || fs.statSync(path.join(stage, name)).isDirectory()) continue;
    files.set(name, fs.readFileSync(path.join(stage, name)));
  }
  if (files.has("lumo.js") && files.has("index.html")) {
    files.set("index.html", Buffer.from(files.get("index.html").toString("utf8")
      .replace('"@PICTURES@"', JSON.stringify(packagedPictures(files.get("lumo.js").toString("utf8")))), "utf8"));
  }
  for (const [name, bytes] of files) {
    if (!/^lumo(-.*)?\.js$/.test(name)) continue;
    let code = bytes.toString("utf8");
    // lumo.js comes minified from Emscripten.
    if (name !== "lumo.js") code = (await terser.minify(code, { compress: true, mangle: true, ecma: 2020, module: isModule(code) })).code;
    files.set(name, Buffer.from((compiledAtOnce(name) ? EAGER : "") + code, "utf8"));
  }

  // Leaves first: a file's name is fixed once every file it mentions has its final name.
  const renamed = new Map();
  const mentions = (name) => (TEXT.test(name) ? [...files.keys()].filter((other) => other !== name &&
    !FIXED.has(other) && mention(other).test(files.get(name).toString("utf8"))) : []);
  const pending = new Set([...files.keys()].filter((n) => !FIXED.has(n)));
  const rewrite = (name) => {
    let text = files.get(name).toString("utf8");
    for (const [from, to] of renamed) text = text.replace(mention(from), (m, lead, dot) => lead + (dot || "") + to);
    files.set(name, Buffer.from(text, "utf8"));
  };
  while (pending.size) {
    const ready = [...pending].filter((n) => mentions(n).every((m) => renamed.has(m)));
    if (!ready.length) throw new Error("files that mention each other: " + [...pending].join(", "));
    for (const name of ready) {
      if (TEXT.test(name)) rewrite(name);
      renamed.set(name, hashedName(name, files.get(name)));
      pending.delete(name);
    }
  }
  for (const name of FIXED) if (files.has(name)) rewrite(name);

  const served = new Map();
  for (const [name, bytes] of files) served.set(renamed.get(name) || name, bytes);
  // What the browser fetches only to install the page stays out of the offline copy.
  // index.html is kept as "./", the address the page is opened at.
  const installOnly = (name) => /^(screenshot-|lumo-maskable-|lumo-512\.|lumo-180\.)/.test(name) || name === "index.html";
  const list = ["./", ...[...served.keys()].filter((n) => !installOnly(n)).sort()];
  // Every file's content counts: a page or manifest that changed keeps its name, not its stamp.
  const template = fs.readFileSync(path.join(stage, "sw.js"));
  const stamp = hash(Buffer.concat([template, ...[...served].sort(([a], [b]) => (a < b ? -1 : 1))
    .flatMap(([name, bytes]) => [Buffer.from(name + "\n"), bytes])]));
  const worker = template.toString("utf8")
    .replace("@BUILD@", stamp).replace('"@FILES@"', list.map((f) => JSON.stringify(f)).join(", "));
  served.set("sw.js", Buffer.from((await terser.minify(worker, { ecma: 2020 })).code, "utf8"));

  fs.rmSync(out, { recursive: true, force: true });
  fs.mkdirSync(out, { recursive: true });
  const table = [];
  for (const [name, bytes] of served) {
    fs.writeFileSync(path.join(out, name), bytes);
    const br = zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } });
    const gz = zlib.gzipSync(bytes, { level: 9 });
    const pays = (packed) => packed.length <= bytes.length * (1 - WORTH);
    if (pays(br)) fs.writeFileSync(path.join(out, name + ".br"), br);
    if (pays(gz)) fs.writeFileSync(path.join(out, name + ".gz"), gz);
    table.push([name, bytes.length, pays(br) ? br.length : bytes.length]);
  }
  fs.writeFileSync(path.join(out, "build.txt"), stamp + "\n");
  const total = table.reduce((sum, [, , wire]) => sum + wire, 0);
  console.log("web: " + served.size + " files, " + Math.round(total / 1024) + " KB on the wire (brotli), build " + stamp);
}

main().catch((e) => {
  console.error("web_pack: " + (e && e.stack ? e.stack : e));
  process.exit(1);
});
