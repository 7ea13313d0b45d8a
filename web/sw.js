// The service worker: keeps every file of the site, so that the game starts without a network
// after the first visit. The site's build writes the file list and the version in.
const CACHE = 'milim-@VERSION@';
const SITE = @SITE_FILES@;
const DATA = @DATA_FILES@;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await cache.addAll(SITE);
    // A data file the server lacks is left out, as the page leaves it out.
    await Promise.all(DATA.map((f) => cache.add(f).catch(() => {})));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) {
      if (key.startsWith('milim-') && key !== CACHE) await caches.delete(key);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The options in the address do not change the page.
    const hit = await cache.match(event.request, { ignoreSearch: true });
    return hit || fetch(event.request);
  })());
});
