// The page's service worker: after one visit the game starts and plays with no network.
//
// Every file of one build is cached together under "nanaclimb-<version>" when this worker
// installs (finish-site writes the version and the list). A new build is a new worker
// (its version differs), which caches the whole new build before it takes over and then
// deletes every older cache: the page never gets a mix of two builds' files. Requests are
// answered from this build's cache first, then from the network.
'use strict';
const VERSION = '@NC_VERSION@';
const CACHE = 'nanaclimb-' + VERSION;
const FILES = @NC_FILES@;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Past the browser's HTTP cache: the files of this build, not an older copy.
    await cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys())
      if (key.startsWith('nanaclimb-') && key !== CACHE) await caches.delete(key);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page, whatever its query (?autoplay&seed=7 ...), is this build's index.html.
    const hit = request.mode === 'navigate'
      ? await cache.match('index.html')
      : await cache.match(request);
    return hit || fetch(request);
  })());
});
