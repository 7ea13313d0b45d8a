// What the browser tests and the browser measurements share: the site served on 127.0.0.1,
// Debian's chromium driven by playwright-core, the page's probe, the headless desktop run, and
// the pictures and sounds they give.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import pngjs from 'pngjs';
import { createRequire } from 'node:module';
import { serve } from '../serve.mjs';

export const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const SITE = process.env.MILIM_WEB_SITE || join(ROOT, 'build-web', 'site');
export const MILIM = process.env.MILIM_BINARY || join(ROOT, 'build', 'src', 'app', 'milim');
export const AUTHOR = process.env.MILIM_AUTHOR || join(ROOT, 'build', 'tools', 'author', 'milim-author');
export const DATA = join(ROOT, 'data');

// The exercise menu's lines as the game's table of kinds makes them: a line for each kind of
// src/kinds/exercise_kinds.h, then the exit line.
export function exerciseMenuLines() {
  const table = readFileSync(join(ROOT, 'src', 'kinds', 'exercise_kinds.h'), 'utf8');
  const kinds = table.match(/\{Kind::k\w+,\s*'\d',/g) || [];
  if (kinds.length === 0) throw new Error('no kinds found in src/kinds/exercise_kinds.h');
  return kinds.length + 1;
}

// The browser: a setting, else chromium on PATH (never a browser of the test tool's own).
export function chromiumPath() {
  if (process.env.MILIM_CHROMIUM) return process.env.MILIM_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      if (dir && existsSync(join(dir, name))) return join(dir, name);
    }
  }
  throw new Error('no chromium on PATH (set MILIM_CHROMIUM)');
}

// Without these, chromium's background connections meet the closed network of a build machine.
const QUIET_FLAGS = ['--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

export async function startSite() {
  if (!existsSync(join(SITE, 'index.html'))) throw new Error(`no site in ${SITE}: run make web`);
  const { server, url } = await serve(SITE);
  const browser = await chromium.launch({ executablePath: chromiumPath(), args: QUIET_FLAGS });
  return {
    url,
    browser,
    async close() {
      await browser.close();
      await new Promise((r) => server.close(r));
    },
  };
}

// A copy of the site served on a port of its own, for a test that changes what the server holds:
// { root, url, browser, close() }.
export async function servedCopy(site) {
  const root = mkdtempSync(join(tmpdir(), 'milim-web-site-'));
  execFileSync('cp', ['-r', SITE + '/.', root]);
  const { server, url } = await serve(root);
  return {
    root,
    url,
    browser: site.browser,
    async close() {
      await new Promise((r) => server.close(r));
      rmSync(root, { recursive: true, force: true });
    },
  };
}

// A build of the site from this one's program and the bundled data, with each folder of `data`
// added (web/build-site.mjs --data), into `out`.
export function buildSite(out, { data = [] } = {}) {
  execFileSync(process.execPath, [join(ROOT, 'web', 'build-site.mjs'), SITE, join(SITE, 'icons'),
    DATA, out, ...data.flatMap((d) => ['--data', d])], { stdio: ['ignore', 'ignore', 'inherit'] });
}

// Puts the site in `from` on the server in place of what it held, as a school copies a new
// build onto its server.
export function replaceSite(root, from) {
  for (const f of readdirSync(root)) rmSync(join(root, f), { recursive: true, force: true });
  execFileSync('cp', ['-r', from + '/.', root]);
}

// Runs in the page before its own script: counts what the page tells (milim-page.js).
function installProbe() {
  const p = {
    presents: 0, ended: null, audio: [], keepAudio: false, wantLook: false, lookers: [],
    isReady: false, readyWaiters: [],
    onReady() {
      this.isReady = true;
      for (const w of this.readyWaiters.splice(0)) w();
    },
    // The program loaded, the start screen waiting for its key.
    ready() {
      return this.isReady ? Promise.resolve() : new Promise((r) => this.readyWaiters.push(r));
    },
    onPresent() { this.presents++; },
    // The timeouts of the program's latest waits for input (ms).
    waits: [],
    onWait(ms) { this.waits.push(ms); if (this.waits.length > 20) this.waits.shift(); },
    onAudio(block) { if (this.keepAudio) this.audio.push(Int16Array.from(block)); },
    output: null,
    onOutput(state) { this.output = state; },
    onEnd(code) { this.ended = code; },
    // The start's check for updates (web/milim-update.js), and its offer of a new version.
    checked: null,
    offered: false,
    onUpdateChecked(result) { this.checked = result; },
    onUpdateOffered() { this.offered = true; },
    // A named pupil's records as the page keeps them.
    records: [],
    onRecord(r) { this.records.push(r); },
    onLook() { for (const w of this.lookers.splice(0)) w(); },
    // The next look for input that finds no key, the screen shown as the program left it;
    // after the next input, when `afterInput`.
    look(afterInput = false) {
      if (afterInput) this.lookAfterInput = true;
      else this.wantLook = true;
      this.looked = new Promise((resolve) => this.lookers.push(resolve));
      return this.looked;
    },
  };
  window.milimProbe = p;
}

// A page with the probe, collecting console errors and warnings and uncaught errors.
export async function openPage(site, { query = '', context = {}, keepAudio = false } = {}) {
  const ctx = await site.browser.newContext({ viewport: { width: 960, height: 800 }, ...context });
  return { ctx, ...(await pageIn(ctx, site.url + query, { keepAudio })) };
}

// The same in a context that exists: a later start of the same browser, which keeps what the
// site's service worker stored.
// `probes` run in the page before its script too (the editor's, say).
export async function pageIn(ctx, address, { keepAudio = false, probes = [] } = {}) {
  const page = await ctx.newPage();
  const problems = [];
  page.on('console', (m) => {
    if (m.type() === 'error' || m.type() === 'warning') problems.push(`${m.type()}: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`uncaught: ${e.message}`));
  await page.addInitScript(installProbe);
  for (const p of probes) await page.addInitScript(p);
  if (keepAudio) await page.addInitScript(() => { window.milimProbe.keepAudio = true; });
  await page.goto(address);
  return { page, problems };
}

// Until the site's service worker is installed and controls the page.
export async function workerInControl(page) {
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r));
    }
  });
}

// Runs `use` with a page (openPage's options), and closes the page's context after it.
export async function withPage(site, options, use) {
  const opened = await openPage(site, options);
  try {
    return await use(opened);
  } finally {
    await opened.ctx.close();
  }
}

// Until the program next looks for a key and finds none, its picture shown: where the headless
// backend takes a shot.
export async function settled(page) {
  await page.evaluate(() => window.milimProbe.look());
}

// The start gesture, then the title.
export async function startGame(page, how = 'key') {
  await page.waitForFunction(() => document.getElementById('start') !== null);
  if (how === 'key') await page.keyboard.press('Space');
  else await page.click('#start');
  await settled(page);
}

// Each key, then the first look for input after it (where the headless backend's shot falls).
export async function press(page, ...keys) {
  for (const key of keys) await afterInput(page, () => page.keyboard.press(key));
}

// Does `act` (a key, a tap), then waits for the program's first look for input after it.
export async function afterInput(page, act) {
  await page.evaluate(() => { window.milimProbe.look(true); });
  await act();
  await page.evaluate(() => window.milimProbe.looked);
}

// The pieces of `part`, a text in one of the text nodes of `selector` (its words, or with
// `characters` its characters), each with the middle of where it is shown (x); null when no text
// node holds it.
function shownPieces(page, selector, part, characters = false) {
  return page.$eval(selector, (box, [part, characters]) => {
    const walk = document.createTreeWalker(box, NodeFilter.SHOW_TEXT);
    for (let node = walk.nextNode(); node; node = walk.nextNode()) {
      const at = node.data.indexOf(part);
      if (at < 0) continue;
      const pieces = [];
      for (const m of part.matchAll(characters ? /./gsu : /\S+/g)) {
        const range = document.createRange();
        range.setStart(node, at + m.index);
        range.setEnd(node, at + m.index + m[0].length);
        const r = range.getBoundingClientRect();
        pieces.push([m[0], r.x + r.width / 2]);
      }
      return pieces;
    }
    return null;
  }, [part, characters]);
}

// Asserts that `part` of `selector`'s text reads right to left as shown: each word left of the
// one before it, whatever the direction of the text around it.
export async function assertShownRightToLeft(page, selector, part) {
  const words = await shownPieces(page, selector, part);
  assert.ok(words, `${selector} holds "${part}"`);
  for (let i = 1; i < words.length; i++) {
    assert.ok(words[i][1] < words[i - 1][1],
      `"${part}": "${words[i][0]}" is shown left of "${words[i - 1][0]}" (${JSON.stringify(words)})`);
  }
}

// Asserts that `part` of `selector`'s text (a value or a name inside a Hebrew line) reads left to
// right as shown: each character right of the one before it.
export async function assertShownLeftToRight(page, selector, part) {
  const characters = await shownPieces(page, selector, part, true);
  assert.ok(characters, `${selector} holds "${part}"`);
  for (let i = 1; i < characters.length; i++) {
    assert.ok(characters[i][1] > characters[i - 1][1],
      `"${part}": "${characters[i][0]}" is shown right of "${characters[i - 1][0]}" (${JSON.stringify(characters)})`);
  }
}

// The canvas as RGBA bytes, 320x200.
export async function canvasPixels(page) {
  const bytes = await page.evaluate(() => {
    // Read through a canvas of its own, so that the page's canvas is never read back.
    const copy = document.createElement('canvas');
    copy.width = 320;
    copy.height = 200;
    const c = copy.getContext('2d', { willReadFrequently: true });
    c.drawImage(document.getElementById('canvas'), 0, 0);
    return Array.from(c.getImageData(0, 0, 320, 200).data);
  });
  return Uint8Array.from(bytes);
}

// Until the canvas shows `expected`, for a picture that the page reaches with no look to wait
// for (a share link's exercise, through the keys the page gives at each wait); 10 s at the most.
export async function canvasBecomes(page, expected, what) {
  let d;
  for (let i = 0; i < 100; i++) {
    d = pixelDifference(await canvasPixels(page), expected);
    if (d.count === 0) return;
    await page.waitForTimeout(100);
  }
  assert.equal(d.count, 0, `${what}: ${d.count} pixels differ, the first at ${JSON.stringify(d.first)}`);
}

// A headless desktop run of `script` in a folder of its own; returns each shot as RGBA bytes.
// `data` maps file names to contents that replace (or, as null, remove) the bundled files.
export function desktopShots(script, { seed = 7, args = [], data = {} } = {}) {
  const dir = mkdtempSync(join(tmpdir(), 'milim-web-test-'));
  try {
    const dataDir = join(dir, 'data');
    execFileSync('cp', ['-r', DATA, dataDir]);
    for (const [name, content] of Object.entries(data)) {
      for (const f of readdirSync(dataDir)) {
        if (f.toLowerCase() === name.toLowerCase()) rmSync(join(dataDir, f));
      }
      if (content !== null) writeFileSync(join(dataDir, name), content);
    }
    writeFileSync(join(dir, 'run.script'), script);
    try {
      execFileSync(MILIM, ['--headless', '--script', 'run.script', '--data-dir', dataDir,
        '--seed', String(seed), ...args], { cwd: dir, stdio: ['ignore', 'ignore', 'pipe'] });
    } catch (e) {
      if (e.status !== 3) throw e; // 3: the script ran out while the program waited, as meant
    }
    const shots = {};
    for (const f of readdirSync(dir).filter((f) => f.endsWith('.png'))) {
      shots[f.replace(/\.png$/, '')] = indexedPngToRgba(readFileSync(join(dir, f)));
    }
    return shots;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

function indexedPngToRgba(bytes) {
  const png = pngjs.PNG.sync.read(bytes);
  if (png.width !== 320 || png.height !== 200) throw new Error('a shot is not 320x200');
  return Uint8Array.from(png.data);
}

// How many pixels differ, and where the first one is.
export function pixelDifference(a, b) {
  let count = 0;
  let first = null;
  for (let i = 0; i < a.length; i += 4) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) {
      count++;
      if (first === null) first = { x: (i / 4) % 320, y: Math.floor(i / 4 / 320) };
    }
  }
  return { count, first };
}

// The fundamental frequency of a steady stretch of samples: the lag (between the periods of
// hi and lo Hz) at which the normalised autocorrelation first comes within 5% of its best,
// refined by parabolic interpolation. Taking the first near-best lag avoids octave errors.
export function pitchHz(samples, rate, lo = 100, hi = 4000) {
  const minLag = Math.floor(rate / hi);
  const maxLag = Math.ceil(rate / lo);
  const n = samples.length - maxLag - 1;
  if (n <= 0) return 0;
  const mean = samples.reduce((a, v) => a + v, 0) / samples.length;
  const x = Float64Array.from(samples, (v) => v - mean);
  const r = new Float64Array(maxLag + 2);
  let best = -1;
  for (let lag = minLag; lag <= maxLag + 1; lag++) {
    let num = 0;
    let e0 = 0;
    let e1 = 0;
    for (let i = 0; i < n; i++) {
      num += x[i] * x[i + lag];
      e0 += x[i] * x[i];
      e1 += x[i + lag] * x[i + lag];
    }
    r[lag] = e0 > 0 && e1 > 0 ? num / Math.sqrt(e0 * e1) : 0;
    if (lag <= maxLag && r[lag] > best) best = r[lag];
  }
  for (let lag = minLag + 1; lag <= maxLag; lag++) {
    if (r[lag] >= best * 0.95 && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
      const den = r[lag - 1] - 2 * r[lag] + r[lag + 1];
      const shift = den !== 0 ? (0.5 * (r[lag - 1] - r[lag + 1])) / den : 0;
      return rate / (lag + shift);
    }
  }
  return 0;
}

// The site's own scripts and programs in node: the editor's use of milim-author's code
// (MilimTool over milim-author.js with bidi-js), its preview (milim-preview.js with the bundled
// data in /data), and the share link (MilimLink with pako).
export async function editorPrograms() {
  const require = createRequire(import.meta.url);
  globalThis.pako = require(join(SITE, 'pako.min.js'));
  await import(join(SITE, 'milim-link.js'));
  await import(join(SITE, 'editor-tool.js'));
  const bidi = require(join(SITE, 'bidi.min.js'))();
  const author = await require(join(SITE, 'milim-author.js'))({
    bidi, wasmBinary: readFileSync(join(SITE, 'milim-author.wasm')),
  });
  const preview = await require(join(SITE, 'milim-preview.js'))({
    wasmBinary: readFileSync(join(SITE, 'milim-preview.wasm')), print() {}, printErr() {},
  });
  preview.FS.mkdir('/data');
  for (const f of readdirSync(DATA)) preview.FS.writeFile('/data/' + f, readFileSync(join(DATA, f)));
  const tool = globalThis.MilimTool.toolOf(author);
  tool.allowGiveaways(readFileSync(join(DATA, 'allowed-giveaways.txt'), 'utf8'));
  return { tool, preview, link: globalThis.MilimLink };
}

// The preview's picture (RGBA) of screen `screen` of the file `name` (its bytes), from the game
// page's kinds and levels, in the high contrast and the full pointing when asked; the bundled
// file comes back after.
export function previewPixels(preview, {
  name, bytes, screen = 1, contrast = false, points = false, seed = 1,
}) {
  const { kind, level } = globalThis.MilimLink.exerciseOf(name);
  const path = '/data/' + name;
  const bundled = preview.FS.analyzePath(path).exists ? preview.FS.readFile(path) : null;
  preview.FS.writeFile(path, bytes);
  try {
    const at = preview._milim_preview_render(Number(kind.digit), Number(level.menu), screen,
      contrast ? 1 : 0, points ? 1 : 0, seed);
    if (!at) throw new Error('the preview did not reach the screen');
    return preview.HEAPU8.slice(at, at + 320 * 200 * 4);
  } finally {
    if (bundled) preview.FS.writeFile(path, bundled);
  }
}

// The keys of a headless script to screen `screen` of the file `name`, then a shot `shot`.
export function scriptToScreen(name, screen, shot) {
  const { kind, level } = globalThis.MilimLink.exerciseOf(name);
  return `key Space\nkey Space\nkey ${kind.digit}\nkey ${level.menu}\n${'key PgDn\n'.repeat(screen - 1)}shot ${shot}.png\n`;
}

// milim-author as a user runs it: { code, out, err }.
export function runAuthor(args, cwd) {
  try {
    const out = execFileSync(AUTHOR, args, { cwd, stdio: ['ignore', 'pipe', 'pipe'] }).toString();
    return { code: 0, out, err: '' };
  } catch (e) {
    return { code: e.status, out: String(e.stdout), err: String(e.stderr) };
  }
}

// Diagnostics as milim-author prints them ("file:line: [warning: ]message") as
// { line, severity, message }.
export function printedDiagnostics(text) {
  return text.split('\n').filter((l) => l).map((l) => {
    const m = /^.*?(?::(\d+))?: (warning: )?(.*)$/.exec(l);
    return { line: Number(m[1] || 0), severity: m[2] ? 'warning' : 'error', message: m[3] };
  });
}
