// The game's offline copy: every file of the site, kept under a cache named for this build, served
// from there before the network, so that the game starts without one after a single visit.
// The build writes the version (a hash of the site's files) and the file list in below.
'use strict';

const version = '@DUSTFRONT_SITE_VERSION@';
const siteFiles = [@DUSTFRONT_SITE_FILES@];
const cachePrefix = 'dustfront-';
const cacheName = cachePrefix + version;

self.addEventListener('install', (event) => {
  // Straight from the server: a copy the browser's HTTP cache still holds may be older than the
  // build this worker belongs to.
  event.waitUntil(caches.open(cacheName).then((cache) =>
    cache.addAll(siteFiles.map((file) => new Request(file, {cache: 'reload'})))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(cachePrefix) && name !== cacheName) await caches.delete(name);
    }
    // The page that installed the worker plays offline from now on, not only after a reload.
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(cacheName);
    // The page under either of its addresses (./ and ./index.html); the options in an address
    // (?autoplay&scene=1) are the page's business, not the cache's.
    const path = new URL(request.url).pathname;
    const scope = new URL(self.registration.scope).pathname;
    const isPage = request.mode === 'navigate' && (path === scope || path === scope + 'index.html');
    const cached = await cache.match(isPage ? 'index.html' : request, {ignoreSearch: true});
    return cached || fetch(request);
  })());
});
