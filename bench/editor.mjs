#!/usr/bin/env node
// The exercise editor (web/editor.html) in Debian's headless chromium, on the site served from
// 127.0.0.1 with gzip (docs/performance.md), in one run:
//   - keystroke to updated preview: from the input event of a key in a field of a whole screen (a letter
//     typed, then taken back, in turn) to the preview drawn with it, and to the next display
//     frame after it (when the browser shows it); beside it, in the same run, the game page's
//     own key to canvas at its menu;
//   - the editor's load to ready: from the navigation's start to the programs loaded, the
//     bundled files in the preview's folder and the first picture drawn; the first visit and a
//     visit with the service worker's copy;
//   - the size the editor adds to the site, each file compressed as the server sends it (gzip),
//     beside the game's own files.
//
//   node bench/editor.mjs [--keys 200] [--runs 5] [--quick]
//
// Needs make build and make web. --quick checks only that the machinery works (CTest).
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { loadavg } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const here = dirname(fileURLToPath(import.meta.url));
const { ROOT, SITE, pageIn, startSite } = await import(join(here, '..', 'web', 'tests', 'harness.mjs'));
const { keyToCanvas, ms, numberOption: option, pct } = await import(join(here, 'page-bench.mjs'));

const args = process.argv.slice(2);
const quick = args.includes('--quick');
const keys = quick ? 6 : option('--keys', 200);
const runs = quick ? 1 : option('--runs', 5);

const kb = (v) => (v / 1024).toFixed(1).padStart(7);

// Runs in the page before its script: the editor's probe, with the time each picture is drawn.
function installEditorProbe() {
  window.milimEditorProbe = {
    isReady: false, waiters: [], drawnAt: [],
    onReady() {
      this.readyAt = performance.now();
      this.isReady = true;
      for (const w of this.waiters.splice(0)) w();
    },
    ready() { return this.isReady ? Promise.resolve() : new Promise((r) => this.waiters.push(r)); },
    onPreview() { this.drawnAt.push(performance.now()); },
  };
}

async function editorPage(site, context = {}) {
  const ctx = await site.browser.newContext({ viewport: { width: 1366, height: 768 }, ...context });
  const { page } = await pageIn(ctx, site.url + 'editor.html', { probes: [installEditorProbe] });
  await page.evaluate(() => window.milimEditorProbe.ready());
  return { ctx, page };
}

// Keystroke to preview, on a whole screen of word pairs (the bundled easy file's source).
async function keystrokes(site) {
  const { ctx, page } = await editorPage(site);
  await page.setInputFiles('#open-file', { name: 'TowW3.txt', mimeType: 'text/plain',
    buffer: readFileSync(join(ROOT, 'content', 'exercises', 'TowW3.txt')) });
  await page.waitForFunction(() => document.getElementById('status').textContent.includes('TowW3'));
  await page.evaluate(() => {
    const p = window.milimEditorProbe;
    p.keyAt = [];
    p.frameAt = [];
    p.drawnAt = [];
    // A Hebrew letter comes as typed text, with no key event of its own: timed from its input.
    window.addEventListener('input', (e) => p.keyAt.push(e.timeStamp), true);
    const drawn = p.onPreview.bind(p);
    p.onPreview = () => {
      drawn();
      requestAnimationFrame(() => p.frameAt.push(performance.now()));
    };
  });
  const field = '#fields .row[data-part="extra"][data-index="3"] input';
  await page.click(field);
  await page.keyboard.press('End');
  for (let i = 0; i < keys; i++) {
    if (i % 2 === 0) await page.keyboard.type('ק');
    else await page.keyboard.press('Backspace');
    await page.waitForFunction((n) => window.milimEditorProbe.frameAt.length >= n, i + 1);
  }
  const { keyAt, drawnAt, frameAt } = await page.evaluate(() => {
    const p = window.milimEditorProbe;
    return { keyAt: p.keyAt, drawnAt: p.drawnAt, frameAt: p.frameAt };
  });
  await ctx.close();
  const after = (times, k) => times.find((t) => t >= k);
  return {
    drawn: keyAt.map((k) => after(drawnAt, k) - k),
    shown: keyAt.map((k) => after(frameAt, k) - k),
  };
}

// Navigation start to the editor ready (its first picture drawn): a first visit in a browser
// of its own each time (no cache, no worker), or a later visit with the worker's copy.
async function loadToReady(site, withWorker) {
  const newContext = () => site.browser.newContext({ viewport: { width: 1366, height: 768 },
    serviceWorkers: withWorker ? 'allow' : 'block' });
  const visit = async (ctx) => {
    const { page } = await pageIn(ctx, site.url + 'editor.html', { probes: [installEditorProbe] });
    const at = await page.evaluate(async (worker) => {
      await window.milimEditorProbe.ready();
      if (worker) {
        await navigator.serviceWorker.ready;
        if (!navigator.serviceWorker.controller) {
          await new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r));
        }
      }
      return window.milimEditorProbe.readyAt;
    }, withWorker);
    await page.close();
    return at;
  };
  const times = [];
  const kept = withWorker ? await newContext() : null;
  if (kept) await visit(kept);
  for (let i = 0; i < runs; i++) {
    const ctx = kept || await newContext();
    times.push(await visit(ctx));
    if (!kept) await ctx.close();
  }
  await kept?.close();
  return times;
}

// The site's files compressed, the editor's apart from the game's.
function sizes() {
  const editor = ['editor.html', 'editor.css', 'editor.js', 'editor-tool.js', 'milim-author.js',
    'milim-author.wasm', 'milim-preview.js', 'milim-preview.wasm', 'bidi.min.js', 'qrcode.js'];
  // Loaded by both pages: the share link's format, the storage and the compression.
  const shared = ['milim-link.js', 'milim-store.js', 'pako.min.js'];
  const gz = (f) => gzipSync(readFileSync(join(SITE, f)), { level: 6 }).length;
  const all = [];
  const walk = (d) => {
    for (const f of readdirSync(join(SITE, d))) {
      const path = d ? `${d}/${f}` : f;
      if (statSync(join(SITE, path)).isDirectory()) walk(path);
      else all.push(path);
    }
  };
  walk('');
  const sum = (list) => list.reduce((n, f) => n + gz(f), 0);
  const game = all.filter((f) => !editor.includes(f) && !shared.includes(f));
  return { editor: editor.map((f) => [f, gz(f)]), shared: sum(shared), game: sum(game), total: sum(all) };
}

async function main() {
  const site = await startSite();
  try {
    console.log(`bench/editor.mjs, ${new Date().toISOString()}, load ${loadavg().map((l) => l.toFixed(1)).join(' ')}`);
    const k = await keystrokes(site);
    const game = await keyToCanvas(site, Math.min(keys, 100));
    console.log(`\nkeystroke to updated preview, ${k.drawn.length} keys (ms):`);
    console.log(`  preview drawn:        median ${ms(pct(k.drawn, 50))}  99th ${ms(pct(k.drawn, 99))}  max ${ms(Math.max(...k.drawn))}   target < 100  ${pct(k.drawn, 99) < 100 ? 'ok' : 'OVER'}`);
    console.log(`  next frame shown:     median ${ms(pct(k.shown, 50))}  99th ${ms(pct(k.shown, 99))}  max ${ms(Math.max(...k.shown))}   target < 100  ${pct(k.shown, 99) < 100 ? 'ok' : 'OVER'}`);
    console.log(`  the game, key to canvas at its menu, ${game.drawn.length} keys: median ${ms(pct(game.drawn, 50))}  99th ${ms(pct(game.drawn, 99))}`);
    console.log(`  ratio of the medians, preview drawn / game's key to canvas: ${(pct(k.drawn, 50) / pct(game.drawn, 50)).toFixed(2)}`);
    if (k.drawn.length !== keys || k.drawn.some((v) => !(v >= 0))) throw new Error('a keystroke drew no preview');

    console.log(`\nthe editor's load to ready, ${runs} loads each (ms):`);
    for (const withWorker of [false, true]) {
      const t = await loadToReady(site, withWorker);
      console.log(`  ${withWorker ? 'service worker copy' : 'first visit        '}: median ${ms(pct(t, 50))}  max ${ms(Math.max(...t))}`);
    }

    const s = sizes();
    console.log('\nthe size the editor adds to the site, gzip (KiB):');
    for (const [f, n] of s.editor) console.log(`  ${f.padEnd(20)} ${kb(n)}`);
    const added = s.editor.reduce((n, [, b]) => n + b, 0);
    console.log(`  the editor's own      ${kb(added)}`);
    console.log(`  shared with the game  ${kb(s.shared)}  (milim-link.js, milim-store.js, pako.min.js)`);
    console.log(`  the game's files      ${kb(s.game)}`);
    console.log(`  the whole site        ${kb(s.total)}  (the editor and what it brings: ${((100 * (added + s.shared)) / s.total).toFixed(0)} %)`);
  } finally {
    await site.close();
  }
}

await main();
