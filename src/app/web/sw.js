// The page's service worker: after the first visit the game starts and plays with no network. The game's
// files are kept in a cache named after this build (the build writes its fingerprint below), answered
// from there first; a new build is a new worker, which fills a cache of its own and drops the old ones.
// Anything else of this folder (an input script) comes from the network, and from the cache when offline.
"use strict";
const BUILD = "@WAYMARK_BUILD@";
const CACHE = "waymark-" + BUILD;
const FILES = ["./", "index.html", "waymark.js", "waymark.wasm", "waymark.data", "manifest.webmanifest",
               "icon-256.png"];

self.addEventListener("install", (event) => {
  // "no-cache" asks the server again, so that no stale copy of the last build goes into this one's cache.
  event.waitUntil(caches.open(CACHE)
                      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, {cache: "no-cache"}))))
                      .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
                      .then((names) => Promise.all(names.filter((n) => n.startsWith("waymark-") && n !== CACHE)
                                                       .map((n) => caches.delete(n))))
                      .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  // The page comes from one cached copy whatever flags its address carries.
  const options = request.mode === "navigate" ? {ignoreSearch: true} : {};
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(request, options).then((hit) => {
    if (hit) return hit;
    return fetch(request).then((response) => {
      if (response.ok && request.mode !== "navigate") cache.put(request, response.clone());
      return response;
    }).catch((fault) => cache.match(request, {ignoreSearch: true}).then((kept) => {
      if (kept) return kept;
      throw fault;
    }));
  })));
});
