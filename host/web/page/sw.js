// Keeps a copy of the whole build, so the page starts with no network after a first visit.
// tools/web.sh stamps the build's fingerprint below: a new build replaces the old copy.
"use strict";
const CACHE = "lumo-@BUILD@";
const FILES = ["./", "index.html", "lumo.js", "lumo.wasm", "lumo.data", "lumo-draw.js", "lumo-draw-worker.js",
  "lumo-canvas.js", "lumo-audio.js", "lumo-messages.js", "lumo-store.js",
  "panel_leaders.png", "leaders_row.png", "pill_green.png", "pill_grey.png", "lumo_bg.jpg",
  "lumo-java.js", "lumo-online.js", "lumo-page.js", "lumo-sans.woff2", "manifest.webmanifest", "lumo-256.png", "lumo-512.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: "reload" }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("lumo-") && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The copy first (the page's own query, such as ?test=1, does not matter), the network after.
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((found) => found || fetch(event.request)));
});
