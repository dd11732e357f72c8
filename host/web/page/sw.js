// Keeps a copy of the whole build, so the page starts with no network after a first visit,
// without fetching anything twice: it keeps what the page fetched through it, and when the
// page has drawn its first frame it takes the rest from the browser's HTTP cache. The build
// (tools/web_pack.cjs) writes its fingerprint and its file list below: a new build replaces
// the old copy.
"use strict";
const CACHE = "lumo-@BUILD@";
const FILES = ["@FILES@"];

self.addEventListener("install", () => self.skipWaiting());

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("lumo-") && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

const fileOf = (url) => {
  const u = new URL(url);
  if (u.origin !== self.location.origin) return null;
  const scope = new URL(self.registration.scope).pathname;
  if (!u.pathname.startsWith(scope)) return null;
  const path = u.pathname.slice(scope.length);
  const name = path === "" || path === "index.html" ? "./" : path;
  return FILES.includes(name) ? name : null;
};

// The page says when it has drawn: the files it did not fetch through here come from the
// HTTP cache (the fingerprinted ones are kept there for good), or the network as a last resort.
const fill = async () => {
  const cache = await caches.open(CACHE);
  await Promise.all(FILES.map(async (file) => {
    if (await cache.match(file)) return;
    const response = await fetch(file, { cache: "force-cache" });
    if (response.ok) await cache.put(file, response);
  }));
};

self.addEventListener("message", (event) => {
  if (event.data !== "fill") return;
  event.waitUntil(fill().then(() => event.source && event.source.postMessage("filled"),
    (e) => event.source && event.source.postMessage("not filled: " + e)));
});

// The copy first (the page's own query, such as ?test=1, does not matter), the network after.
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  const file = fileOf(event.request.url);
  if (!file) return;
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    const found = await cache.match(file);
    if (found) return found;
    const response = await fetch(event.request);
    if (response.ok && response.status === 200) await cache.put(file, response.clone());
    return response;
  }));
});
