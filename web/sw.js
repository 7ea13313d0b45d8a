// The service worker: keeps every file of the site, so that the game starts without a network
// after the first visit, and brings in what a school changes on its server. The site's build
// writes in its version and the SHA-256 of each file (web/build-site.mjs).
//
// A file is kept only as the server should send it, so that a captive portal's page answered in
// its place is never kept: a file of the page or the program only with this build's hash; a
// data file with its hash, or, when a teacher replaced it on the server by hand, as an answer
// that can be a data file (below). At each start the page asks for a check ('check'): the
// manifest (files.json) tells whether the server holds a new build, which the browser then
// installs as a new worker that waits beside this one; the data files are asked for again with
// the validators of the copies kept, and a changed one waits in a cache of its own until the
// next start. The page offers either as a new version (web/milim-update.js); 'take-update'
// makes a waiting worker take over at once.
const VERSION = '@VERSION@';
const SITE = @SITE_FILES@;
const DATA = @DATA_FILES@;
const LIVE = `milim-${VERSION}`;
const NEXT = `milim-${VERSION}-next`; // changed data files, for the next start
const HASH = 'X-Milim-Sha256'; // the hash of a kept copy, for this worker and later ones

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

// A copy to keep: the bytes with their type, validators and hash.
function copyOf(response, bytes, hash) {
  const headers = new Headers({ [HASH]: hash });
  for (const name of ['Content-Type', 'ETag', 'Last-Modified']) {
    const value = response.headers.get(name);
    if (value) headers.set(name, value);
  }
  return new Response(bytes, { status: 200, statusText: 'OK', headers });
}

// Whether an answer with no hash of the build's can be a data file: the game's files are
// binary and never begin with '<', while a portal's login page is HTML, often reached by a
// redirect.
function canBeDataFile(response, bytes) {
  if (response.status !== 200 || response.redirected || bytes.byteLength === 0) return false;
  if (/html|xml/i.test(response.headers.get('Content-Type') || '')) return false;
  const head = new Uint8Array(bytes, 0, Math.min(bytes.byteLength, 64));
  const start = new TextDecoder('latin1').decode(head);
  return !/^(\u00ef\u00bb\u00bf)?\s*</.test(start);
}

// A copy with the hash `hash` that an earlier version keeps, so that only what changed is
// fetched again.
async function keptCopy(address, hash) {
  for (const key of await caches.keys()) {
    if (!key.startsWith('milim-')) continue;
    const hit = await (await caches.open(key)).match(address);
    if (hit && hit.headers.get(HASH) === hash) return hit;
  }
  return null;
}

// The file at `address` for this build: a data file the server lacks is left out (null), as
// the page leaves it out; anything else that is not the file fails the install.
async function fetchForInstall(address, hash, isData) {
  const kept = await keptCopy(address, hash);
  if (kept) return kept;
  const response = await fetch(address, { cache: 'no-cache' });
  if (isData && response.status === 404) return null;
  const bytes = await response.arrayBuffer();
  const found = await sha256(bytes);
  if (response.status === 200 && (found === hash || (isData && canBeDataFile(response, bytes)))) {
    return copyOf(response, bytes, found);
  }
  throw new Error(`${address}: not this build's file (status ${response.status})`);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const files = [...Object.entries(SITE).map(([a, h]) => [a, h, false]),
      ...Object.entries(DATA).map(([a, h]) => [a, h, true])];
    const copies = await Promise.all(files.map(([a, h, isData]) => fetchForInstall(a, h, isData)));
    const cache = await caches.open(LIVE);
    await Promise.all(files.map(([a], i) => copies[i] && cache.put(a, copies[i])));
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) {
      if (key.startsWith('milim-') && key !== LIVE && key !== NEXT) await caches.delete(key);
    }
    await self.clients.claim();
  })());
});

// A start takes the data files that changed since the last one.
async function takeChangedData() {
  const next = await caches.open(NEXT);
  const changed = await next.keys();
  if (!changed.length) return;
  const live = await caches.open(LIVE);
  for (const request of changed) {
    await live.put(request, await next.match(request));
    await next.delete(request);
  }
}

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith((async () => {
    if (event.request.mode === 'navigate') await takeChangedData();
    const cache = await caches.open(LIVE);
    // The options in the address do not change the page.
    const hit = await cache.match(event.request, { ignoreSearch: true });
    return hit || fetch(event.request);
  })());
});

// Asks the server for a data file again, with the validators of the copy kept. Whether it
// changed: a changed file that can be a data file waits for the next start.
async function recheck(address) {
  const live = await caches.open(LIVE);
  const next = await caches.open(NEXT);
  const waiting = await next.match(address);
  const kept = waiting || (await live.match(address));
  const headers = {};
  const etag = kept?.headers.get('ETag');
  const modified = kept?.headers.get('Last-Modified');
  if (etag) headers['If-None-Match'] = etag;
  if (modified) headers['If-Modified-Since'] = modified;
  const response = await fetch(address, { cache: 'no-store', headers });
  if (response.status !== 200) return false; // 304: as kept; a file gone is kept as it was
  const bytes = await response.arrayBuffer();
  const hash = await sha256(bytes);
  if (kept && hash === kept.headers.get(HASH)) {
    // The same bytes with new validators: kept with these, so that the next check gets a 304.
    await (waiting ? next : live).put(address, copyOf(response, bytes, hash));
    return false;
  }
  if (hash !== DATA[address] && !canBeDataFile(response, bytes)) return false;
  await next.put(address, copyOf(response, bytes, hash));
  return true;
}

// The start's check: { online, build: a new build is on the server, data: a data file changed }.
async function check() {
  let manifest;
  try {
    const response = await fetch('files.json', { cache: 'no-store' });
    manifest = response.ok ? await response.json() : null;
  } catch {
    return { online: false, build: false, data: false };
  }
  const build = Boolean(manifest && manifest.version !== VERSION);
  // The browser installs the new build's worker, which fetches what changed.
  if (build) await self.registration.update().catch(() => {});
  const changed = await Promise.all(Object.keys(DATA).map((a) => recheck(a).catch(() => false)));
  return { online: true, build, data: changed.includes(true) };
}

let checking = null;

self.addEventListener('message', (event) => {
  if (event.data === 'take-update') {
    event.waitUntil(self.skipWaiting());
  } else if (event.data === 'check' && event.ports[0]) {
    checking ||= check().finally(() => { checking = null; });
    event.waitUntil(checking.then((result) => event.ports[0].postMessage(result)));
  }
});
