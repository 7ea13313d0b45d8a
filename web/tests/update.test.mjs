// A school's updates in Debian's chromium, each on a copy of the site served on a port of its
// own: a new build and a data file replaced on the server by hand reach a machine that visited
// before at its next online start; a captive portal's page is never kept; the page opened from
// a folder says how to serve it.
//   node --test web/tests/update.test.mjs   (after make build and make web)
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  DATA, SITE, buildSite, canvasPixels, desktopShots, pageIn, pixelDifference, press, replaceSite,
  servedCopy, startGame, startSite, workerInControl,
} from './harness.mjs';

const SEED = 7;
const QUERY = `?seed=${SEED}`;
const TO_PAIRS = ['Space', 'Space', '1', '1'];
const TO_PAIRS_SCRIPT = 'key Space\nkey Space\nkey 1\nkey 1\nshot pairs.png\n';
// The hard word pairs in place of the easy ones: another first screen.
const HARD_PAIRS = readFileSync(join(DATA, 'TowW1.Txt'));
const PORTAL = '<!doctype html><html><head><title>Wi-Fi</title></head>'
  + '<body>Log in to the school network to go on</body></html>\n';

let site;
let bundled;
let replaced;
const scratch = mkdtempSync(join(tmpdir(), 'milim-update-test-'));

before(async () => {
  site = await startSite();
  bundled = desktopShots(TO_PAIRS_SCRIPT, { seed: SEED }).pairs;
  replaced = desktopShots(TO_PAIRS_SCRIPT, { seed: SEED, data: { 'TowW3.Txt': HARD_PAIRS } }).pairs;
  assert.notEqual(pixelDifference(bundled, replaced).count, 0, 'the two files differ on screen');
});
after(async () => {
  await site?.close();
  rmSync(scratch, { recursive: true, force: true });
});

// A browser of its own for `use`, which keeps the site's worker and caches from one start to
// the next; `copy` is the site's copy it visits.
async function withMachine(use) {
  const copy = await servedCopy(site);
  const ctx = await site.browser.newContext({ viewport: { width: 960, height: 800 } });
  try {
    return await use(ctx, copy);
  } finally {
    await ctx.close();
    await copy.close();
  }
}

// A start of the page in `ctx`: { page, problems }.
function start(ctx, copy) {
  return pageIn(ctx, copy.url + QUERY);
}

// The first visit: until the worker keeps the site and the visit's own check has ended, so that
// what the test changes on the server next is found by the next start.
async function firstVisit(ctx, copy) {
  const { page } = await start(ctx, copy);
  await workerInControl(page);
  await checked(page);
  return page;
}

async function assertPairs(page, expected, what) {
  await startGame(page);
  await press(page, ...TO_PAIRS);
  const d = pixelDifference(await canvasPixels(page), expected);
  assert.equal(d.count, 0, `${what}: ${d.count} pixels differ, the first at ${JSON.stringify(d.first)}`);
}

// The version of the site the page runs, as its manifest says.
function runningVersion(page) {
  return page.evaluate(async () => (await (await fetch('files.json')).json()).version);
}

// Until the start's check has answered: { online, build, data }.
async function checked(page) {
  await page.waitForFunction(() => window.milimProbe.checked !== null);
  return page.evaluate(() => window.milimProbe.checked);
}

// Every copy the page's caches hold: { cache: { address: sha256 } }, and the addresses whose
// copy holds `marker`.
function cachedCopies(page, marker) {
  return page.evaluate(async (text) => {
    const copies = {};
    const holding = [];
    for (const name of await caches.keys()) {
      copies[name] = {};
      const cache = await caches.open(name);
      for (const request of await cache.keys()) {
        const bytes = await (await cache.match(request)).arrayBuffer();
        const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
        const address = new URL(request.url).pathname;
        copies[name][address] = Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
        if (new TextDecoder().decode(bytes).includes(text)) holding.push(address);
      }
    }
    return { copies, holding };
  }, marker);
}

const sha256 = (path) => createHash('sha256').update(readFileSync(path)).digest('hex');

test('a new build on the server reaches a machine that visited before: offered at its next online start, taken at the one after', async () => {
  await withMachine(async (ctx, copy) => {
    let page = await firstVisit(ctx, copy);
    const first = await runningVersion(page);
    await page.close();
    // The new build: the school's own easy word pairs, named in another letter case.
    const school = mkdtempSync(join(scratch, 'school-'));
    writeFileSync(join(school, 'towW3.txt'), HARD_PAIRS);
    const build = join(scratch, 'new-build');
    buildSite(build, { data: [school] });
    replaceSite(copy.root, build);

    ({ page } = await start(ctx, copy));
    await page.waitForFunction(() => window.milimProbe.offered);
    assert.ok(await page.isVisible('#update'), 'the offer shows');
    assert.match(await page.textContent('#update'), /A new version of the game is ready/);
    assert.match(await page.textContent('#update'), /גרסה חדשה של המשחק מוכנה/);
    assert.equal((await checked(page)).build, true, 'the check found the new build');
    assert.equal(await runningVersion(page), first, 'this start plays what it has');
    await page.close();

    let problems;
    ({ page, problems } = await start(ctx, copy));
    const taken = JSON.parse(readFileSync(join(build, 'files.json'), 'utf8')).version;
    assert.equal(await runningVersion(page), taken, 'the next start runs the new build');
    await assertPairs(page, replaced, 'the school\'s word pairs');
    assert.deepEqual(problems, [], 'console errors or warnings');
  });
});

test('a data file replaced on the server by hand reaches a machine that visited before: offered at its next online start, loaded by the button, kept for offline use', async () => {
  await withMachine(async (ctx, copy) => {
    let page = await firstVisit(ctx, copy);
    await page.close();
    writeFileSync(join(copy.root, 'data', 'TowW3.Txt'), HARD_PAIRS);

    let problems;
    ({ page, problems } = await start(ctx, copy));
    assert.deepEqual(await checked(page), { online: true, build: false, data: true });
    await page.waitForFunction(() => window.milimProbe.offered);
    await Promise.all([page.waitForEvent('load'), page.click('#update button')]);
    await assertPairs(page, replaced, 'the replaced file, after the button');

    await ctx.setOffline(true);
    await page.reload();
    await assertPairs(page, replaced, 'the replaced file, offline');
    assert.deepEqual(problems, [], 'console errors or warnings');
  });
});

test('a captive portal\'s page answered for a file is never kept, during the install or a start\'s check', async () => {
  const cases = [
    ['a file of the page, during the install', 'icons/milim-512.png', 'install'],
    ['a data file, during the install', 'data/TowW3.Txt', 'install'],
    ['a data file, during a later start\'s check', 'data/TowW3.Txt', 'check'],
  ];
  for (const [what, file, when] of cases) {
    await withMachine(async (ctx, copy) => {
      const path = join(copy.root, file);
      const genuine = readFileSync(path);
      let page;
      if (when === 'check') {
        page = await firstVisit(ctx, copy);
        await page.close();
      }
      writeFileSync(path, PORTAL);
      ({ page } = await start(ctx, copy));
      if (when === 'install') {
        const state = await page.evaluate(async () => {
          const registration = await navigator.serviceWorker.register('sw.js');
          const worker = registration.installing || registration.waiting || registration.active;
          while (worker.state === 'installing') {
            await new Promise((r) => worker.addEventListener('statechange', r, { once: true }));
          }
          return worker.state;
        });
        assert.equal(state, 'redundant', `${what}: the install fails`);
      } else {
        assert.deepEqual(await checked(page), { online: true, build: false, data: false }, what);
        assert.equal(await page.evaluate(() => window.milimProbe.offered), false, `${what}: nothing offered`);
      }
      assert.deepEqual((await cachedCopies(page, 'Log in to the school network')).holding, [],
        `${what}: no cache holds the portal's page`);
      await page.close();

      // The server right again: the next start keeps the site's own files, each as it is.
      writeFileSync(path, genuine);
      ({ page } = await start(ctx, copy));
      await workerInControl(page);
      const { copies } = await cachedCopies(page, 'Log in to the school network');
      const live = Object.entries(copies).find(([name]) => /^milim-[0-9a-f]+$/.test(name));
      assert.ok(live, `${what}: the site's cache`);
      for (const [address, hash] of Object.entries(live[1])) {
        const onDisk = address === '/' ? 'index.html' : decodeURIComponent(address.slice(1));
        assert.equal(hash, sha256(join(copy.root, onDisk)), `${what}: the copy of ${address}`);
      }
      assert.ok(`/${file}` in live[1], `${what}: ${file} is kept`);
    });
  }
});

test('the page opened from a folder says, in Hebrew and English, that the site must be served and how', async () => {
  const ctx = await site.browser.newContext();
  try {
    const page = await ctx.newPage();
    await page.goto(`file://${SITE}/index.html`);
    await page.waitForSelector('#not-served');
    const says = await page.textContent('#not-served');
    for (const words of [/must be opened from a web server/, /צריך לפתוח דרך שרת אינטרנט/,
      /make web-serve/, /http:\/\/127\.0\.0\.1:8000\//, /Putting it on a school's server/,
      /העלאה לשרת של בית הספר/]) {
      assert.match(says, words);
    }
    assert.equal(await page.isVisible('#start'), false, 'no start screen that cannot start');
  } finally {
    await ctx.close();
  }
});
