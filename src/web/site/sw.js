// The page's service worker: the page, its script, the wasm and the data set in one cache named
// after this build, so that a second visit plays with no network. A new build has a new name:
// its files replace the old ones, and the old cache is dropped. The page registers it once it
// has fetched its files, so that storing them asks the server only whether they are unchanged
// (a 304 from the browser's cache) and no file crosses the wire twice.
'use strict';

const cacheName = 'kestrum-@CACHE_VERSION@';
const files = ['./', 'page.js', 'page.css', 'kestrum.js', 'kestrum.wasm',
  'manifest.webmanifest', 'icon-32.png',
  'data/da1.dat', 'data/da2.dat', 'data/da3.dat', 'data/da4.dat', 'data/da5.dat', 'data/da6.dat'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('kestrum-') && name !== cacheName)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// From the network when there is one, so that a new build shows at once (an unchanged file
// costs a 304); from the cache when there is none. Only the page's own files are cached: the
// query (keys, stops) is not part of the file.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).catch(() =>
    caches.open(cacheName).then((cache) => cache.match(request, { ignoreSearch: true }))
      .then((found) => found || Response.error())));
});
