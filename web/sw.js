// Offline play: the page and the game's files come from this cache, kept
// fresh from the network whenever it answers; downloads the game makes
// (the cross-promotion list, remote settings, images) are fetched from the
// network first and served from the cache while offline.
"use strict";
const version = "@VERSION@";
const shellCache = "tarnel-shell-" + version;
const downloadCache = "tarnel-downloads";
const shell = ["./", "tarnel.html", "tarnel.js", "tarnel.wasm", "tarnel.data", "manifest.webmanifest",
               "icon-192.png", "icon-512.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(shellCache).then((cache) => cache.addAll(shell)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((name) => name.startsWith("tarnel-shell-") && name !== shellCache)
                                        .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

function isShell(url) {
  if (url.origin !== self.location.origin) return false;
  const scope = new URL(self.registration.scope);
  const path = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : url.pathname;
  return shell.includes(path) || path === "";
}

async function fromShell(request) {
  const cached = await caches.match(request, { cacheName: shellCache, ignoreSearch: true });
  return cached || fetch(request);
}

async function networkFirst(request) {
  try {
    const response = await fetch(request);
    if (response.ok) {
      const cache = await caches.open(downloadCache);
      await cache.put(request, response.clone());
    }
    return response;
  } catch (error) {
    const cached = await caches.match(request, { cacheName: downloadCache });
    if (cached) return cached;
    throw error;
  }
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.protocol !== "http:" && url.protocol !== "https:") return;
  event.respondWith(isShell(url) ? fromShell(request) : networkFirst(request));
});
