#!/usr/bin/env node
// The browser build beside the window build, in one run (docs/performance.md): the desktop's
// own measuring scripts first (idle.py, start.py, latency.py), then the same figures for the
// page in Debian's headless chromium, on the site served from 127.0.0.1 with gzip:
//   - CPU (utime+stime from /proc, all threads) of the page's renderer process (the renderer
//     with the page's audio output thread), of all renderers (headless chromium keeps one
//     for its own UI and one spare) and of all the browser's processes, at the title with the
//     melody and at the waiting menu; and the same for a page that only keeps an audio output
//     running, with the page's latency hint and with 'interactive', and for a page that feeds
//     its output as the game's page does (4096-sample buffers queued 0.2 s ahead, topped up
//     every 100 ms) with a sine in place of the program;
//   - page open to the title: from the navigation's start to the title shown, the start key
//     pressed as soon as the start screen takes it; the first visit and a visit with the
//     service worker's copy;
//   - the bytes transferred (compressed) by a first visit, as the page's resource timing counts
//     them;
//   - key to canvas: from the key event to the canvas drawn with its effect (the browser paints
//     it in its next display frame), at the menu with Down and Up in turn.
//
//   - with --profile, where the page's own thread spends its time at the title and at the
//     menu: a CPU profile of the page (DevTools' sampling profiler) summed by kind.
//
//   node bench/web.mjs [--seconds 10] [--keys 100] [--runs 5] [--no-desktop] [--profile] [--quick]
//
// Needs make build and make web. --quick checks only that the machinery works (CTest).
import { spawnSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const here = dirname(fileURLToPath(import.meta.url));
const harness = await import(join(here, '..', 'web', 'tests', 'harness.mjs'));
const { SITE, afterInput, openPage, settled, startSite } = harness;
const { keyToCanvas, ms, numberOption: option, pct, sleep } = await import(join(here, 'page-bench.mjs'));

const args = process.argv.slice(2);
const quick = args.includes('--quick');
const seconds = quick ? 1 : option('--seconds', 10);
const keys = quick ? 4 : option('--keys', 100);
const runs = quick ? 1 : option('--runs', 5);
const TICK = 100; // clock ticks a second in /proc (USER_HZ)
// The latency hint the page gives its audio output (web/milim-page.js).
const PAGE_LATENCY_HINT = /latencyHint: '(\w+)'/.exec(readFileSync(join(SITE, 'milim-page.js'), 'utf8'))[1];


// ---- the desktop's figures, by its own scripts

function desktop() {
  const scripts = [['idle.py', '--seconds', String(seconds)], ['start.py', '--runs', String(runs)],
    ['latency.py', '--program', 'game', '--keys', String(keys)]];
  for (const [script, ...rest] of scripts) {
    console.log(`\n== desktop: bench/${script} ${rest.join(' ')}`);
    const r = spawnSync('python3', [join(here, script), ...rest, ...(quick ? ['--quick'] : [])],
      { encoding: 'utf8' });
    process.stdout.write(r.stdout || '');
    if (r.status !== 0 && r.status !== 77) console.log(`(exit ${r.status}) ${r.stderr}`);
  }
}

// ---- the browser's processes

function processes() {
  const out = [];
  for (const d of readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = readFileSync(`/proc/${d}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      // Chromium writes each process's arguments into one string.
      const cmd = readFileSync(`/proc/${d}/cmdline`, 'utf8').split(/[\0 ]/);
      out.push({ pid: Number(d), ppid: Number(f[1]), cpu: (Number(f[11]) + Number(f[12])) / TICK, cmd });
    } catch {
      // gone meanwhile
    }
  }
  return out;
}

// The chromium processes started for this run: those below this node process.
function browserProcesses() {
  const all = processes();
  const mine = new Set([process.pid]);
  let grew = true;
  while (grew) {
    grew = false;
    for (const p of all) {
      if (!mine.has(p.pid) && mine.has(p.ppid)) {
        mine.add(p.pid);
        grew = true;
      }
    }
  }
  mine.delete(process.pid);
  return all.filter((p) => mine.has(p.pid) && /chrom/.test(p.cmd[0] || ''));
}

// The renderer that runs a page's audio output (its thread AudioOutputDevice), once it runs.
function audioRenderer() {
  for (const p of browserProcesses().filter((x) => x.cmd.includes('--type=renderer'))) {
    try {
      for (const t of readdirSync(`/proc/${p.pid}/task`)) {
        if (readFileSync(`/proc/${p.pid}/task/${t}/comm`, 'utf8').startsWith('AudioOutputDevi')) return p.pid;
      }
    } catch {
      // gone meanwhile
    }
  }
  return null;
}

async function cpuOver(s, pagePid) {
  const before = browserProcesses();
  const t0 = performance.now();
  await sleep(s * 1000);
  const after = browserProcesses();
  const elapsed = (performance.now() - t0) / 1000;
  const used = (filter) => {
    let total = 0;
    for (const a of after.filter(filter)) {
      const b = before.find((x) => x.pid === a.pid);
      total += a.cpu - (b ? b.cpu : 0);
    }
    return (100 * total) / elapsed;
  };
  return {
    page: pagePid ? used((p) => p.pid === pagePid) : NaN, // no audio output found
    renderer: used((p) => p.cmd.includes('--type=renderer')),
    all: used(() => true),
    elapsed,
  };
}

// Self time of a CPU profile, summed by kind: the program (WebAssembly), the page's script,
// the audio nodes' calls, the timers, the browser's own work, the collector.
function profileByKind(profile) {
  const kinds = new Map();
  const nodes = new Map(profile.nodes.map((n) => [n.id, n.callFrame]));
  const functions = new Map();
  let total = 0;
  profile.samples.forEach((id, i) => {
    const f = nodes.get(id);
    const dt = profile.timeDeltas[i] || 0;
    total += dt;
    let kind = 'the browser\'s own work';
    if (f.functionName === '(idle)') kind = 'idle';
    else if (f.functionName === '(garbage collector)') kind = 'the collector';
    else if (f.url.endsWith('.wasm') || f.functionName.startsWith('js-to-wasm')) {
      kind = 'the program (WebAssembly)';
      functions.set(f.functionName, (functions.get(f.functionName) || 0) + dt);
    }
    else if (f.url.endsWith('milim.js')) kind = 'the program\'s glue (milim.js)';
    else if (f.url.endsWith('milim-page.js')) kind = 'the page\'s script';
    else if (/^(createBuffer|createBufferSource|getChannelData|connect|start|stop|resume|suspend)$/.test(f.functionName)) kind = 'audio nodes';
    else if (/^(setTimeout|clearTimeout|now)$/.test(f.functionName)) kind = 'timers and clock';
    else if (f.functionName !== '(program)' && f.url) kind = 'other script';
    kinds.set(kind, (kinds.get(kind) || 0) + dt);
  });
  const share = (v) => `${((100 * v) / total).toFixed(2)} %`;
  const summary = [...kinds.entries()].filter(([k]) => k !== 'idle').sort((a, b) => b[1] - a[1])
    .map(([k, v]) => `${k} ${share(v)}`).join(', ');
  // The busiest WebAssembly functions (named in a site built with MILIM_WEB_PROFILING).
  const busiest = [...functions.entries()].sort((a, b) => b[1] - a[1]).slice(0, 5)
    .map(([name, v]) => `${share(v)} ${name.length > 90 ? `${name.slice(0, 87)}...` : name}`);
  return `${summary}\n    busiest WebAssembly functions: ${busiest.join('; ') || 'none'}`;
}

async function profileOver(page, s) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.start');
  await sleep(s * 1000);
  const { profile } = await cdp.send('Profiler.stop');
  await cdp.detach();
  return profileByKind(profile);
}

async function browserCpu(site) {
  const profiles = {};
  const { ctx, page, problems } = await openPage(site);
  await page.evaluate(() => window.milimProbe.ready());
  await page.keyboard.press('Space');
  await settled(page);
  await sleep(quick ? 300 : 3000);
  const pagePid = audioRenderer();
  const title = await cpuOver(seconds, pagePid);
  if (args.includes('--profile')) profiles.title = await profileOver(page, seconds);
  await afterInput(page, () => page.keyboard.press('Space'));
  await afterInput(page, () => page.keyboard.press('Space'));
  await sleep(quick ? 300 : 8000); // past the melody's last notes
  const menu = await cpuOver(seconds, pagePid);
  if (args.includes('--profile')) profiles.menu = await profileOver(page, seconds);
  await ctx.close();
  // The same browser with a page that does nothing but keep an audio output running.
  const output = {};
  for (const hint of [PAGE_LATENCY_HINT, 'interactive']) {
    const bare = await site.browser.newPage();
    await bare.setContent('<button id="b">start</button>');
    await bare.evaluate((latencyHint) => {
      document.getElementById('b').onclick = () => {
        window.out = new AudioContext({ sampleRate: 44100, latencyHint });
      };
    }, hint);
    await bare.click('#b');
    await sleep(quick ? 300 : 2000);
    output[hint] = await cpuOver(seconds, audioRenderer());
    await bare.close();
  }
  // A page that feeds its output as the game's page does, with a sine instead of the program:
  // what the browser's own audio path costs for such a pump.
  const fed = await site.browser.newPage();
  await fed.setContent('<button id="b">start</button>');
  await fed.evaluate((latencyHint) => {
    document.getElementById('b').onclick = () => {
      const ctx = new AudioContext({ sampleRate: 44100, latencyHint });
      const block = new Float32Array(4096);
      const spare = [];
      let queued = [];
      let next = 0;
      let phase = 0;
      const pump = () => {
        const now = ctx.currentTime;
        queued = queued.filter((q) => q.end > now || (spare.push(q.buffer), false));
        if (next < now + 0.005) next = now + 0.02;
        while (next < now + 0.2) {
          for (let i = 0; i < block.length; i++) block[i] = 0.2 * Math.sin((phase += 0.1117));
          const buffer = spare.pop() || ctx.createBuffer(1, block.length, 44100);
          buffer.copyToChannel(block, 0);
          const source = ctx.createBufferSource();
          source.buffer = buffer;
          source.connect(ctx.destination);
          source.start(next);
          next += block.length / 44100;
          queued.push({ buffer, end: next });
        }
        setTimeout(pump, 100);
      };
      pump();
    };
  }, PAGE_LATENCY_HINT);
  await fed.click('#b');
  await sleep(quick ? 300 : 2000);
  const pumped = await cpuOver(seconds, audioRenderer());
  await fed.close();
  return { title, menu, output, pumped, profiles, problems };
}

// ---- page open to the title

async function openToTitle(site) {
  const results = { first: [], again: [] };
  for (let i = 0; i < runs; i++) {
    const { ctx, page } = await openPage(site, { query: '' });
    for (const visit of ['first', 'again']) {
      if (visit === 'again') {
        await page.evaluate(async () => {
          await navigator.serviceWorker.ready;
          if (!navigator.serviceWorker.controller) {
            await new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r));
          }
        });
        // The first visit's own check of the server (web/milim-update.js) ended, as it has by
        // the time a machine starts again.
        await page.waitForFunction(() => window.milimProbe.checked !== null);
        await page.reload();
      }
      await page.evaluate(() => window.milimProbe.ready());
      const readyAt = await page.evaluate(() => performance.now());
      await page.evaluate(() => { window.milimProbe.look(false); });
      await page.keyboard.press('Space');
      await page.evaluate(() => window.milimProbe.looked);
      const titleAt = await page.evaluate(() => performance.now());
      results[visit].push({ ready: readyAt, title: titleAt });
    }
    await ctx.close();
  }
  return results;
}

// ---- the bytes a first visit transfers

async function transfer(site) {
  const { ctx, page } = await openPage(site, { context: { serviceWorkers: 'block' } });
  await page.evaluate(() => window.milimProbe.ready());
  const entries = await page.evaluate(() => [...performance.getEntriesByType('navigation'),
    ...performance.getEntriesByType('resource')].map((e) => ({ name: e.name, size: e.transferSize,
    body: e.encodedBodySize, raw: e.decodedBodySize })));
  await ctx.close();
  return entries;
}

// ---- the report

async function main() {
  console.log(`load average at the start: ${loadavg().map((v) => v.toFixed(1)).join(' ')} (${cpus().length} cores)`);
  if (!args.includes('--no-desktop')) desktop();
  console.log('\n== browser: the site in headless chromium');
  const site = await startSite();
  try {
    const sizes = await transfer(site);
    const total = sizes.reduce((a, e) => a + e.size, 0);
    console.log('\ntransferred by a first visit (gzip, as resource timing counts it):');
    for (const e of sizes.filter((x) => x.size > 20000)) {
      console.log(`  ${new URL(e.name).pathname.padEnd(24)} ${String(e.size).padStart(8)} bytes (${e.raw} unpacked)`);
    }
    const gz = ['milim.wasm', 'milim.js'].map((f) => gzipSync(readFileSync(join(SITE, f)), { level: 9 }).length);
    console.log(`  all ${sizes.length} requests: ${(total / 1e6).toFixed(3)} MB   target < 1.5 MB  ${total < 1.5e6 ? 'ok' : 'OVER'}`);
    console.log(`  (milim.wasm ${gz[0]} and milim.js ${gz[1]} bytes gzipped at level 9)`);

    const open = await openToTitle(site);
    console.log('\npage open to the title (ms from the navigation\'s start; the key pressed at once):');
    for (const visit of ['first', 'again']) {
      const r = open[visit];
      const title = r.map((x) => x.title);
      console.log(`  ${visit === 'first' ? 'first visit       ' : 'service worker copy'}: start screen ready median ${ms(pct(r.map((x) => x.ready), 50))}, title median ${ms(pct(title, 50))}, max ${ms(Math.max(...title))}   target < 1000  ${Math.max(...title) < 1000 ? 'ok' : 'OVER'}`);
    }

    const cpu = await browserCpu(site);
    const row = (r) => `page's renderer ${r.page.toFixed(2).padStart(6)}   all renderers ${r.renderer.toFixed(2).padStart(6)}   all chromium ${r.all.toFixed(2).padStart(6)}`;
    console.log(`\nCPU over ${cpu.menu.elapsed.toFixed(1)} s (% of one core):`);
    console.log(`  title, melody playing:   ${row(cpu.title)}   target < 3  ${cpu.title.page < 3 ? 'ok' : 'OVER'}`);
    console.log(`  exercise menu, waiting:  ${row(cpu.menu)}   target < 1  ${cpu.menu.page < 1 ? 'ok' : 'OVER'}`);
    for (const [hint, r] of Object.entries(cpu.output)) {
      console.log(`  (a page with only a running audio output, latency hint '${hint}': ${row(r)})`);
    }
    console.log(`  (a page that feeds its output the game's way with a sine, '${PAGE_LATENCY_HINT}': ${row(cpu.pumped)})`);
    for (const [where, summary] of Object.entries(cpu.profiles)) {
      console.log(`  the page's thread at the ${where}, profiled: ${summary}`);
    }
    if (cpu.problems.length) console.log('  console: ' + cpu.problems.join('; '));

    const lat = await keyToCanvas(site, keys);
    console.log(`\nkey to canvas, ${lat.drawn.length} keys at the menu (ms):`);
    console.log(`  to the canvas drawn: median ${ms(pct(lat.drawn, 50))}  99th ${ms(pct(lat.drawn, 99))}  max ${ms(Math.max(...lat.drawn))}   target within one frame (16.7)  ${pct(lat.drawn, 99) <= 16.7 ? 'ok' : 'OVER'}`);
    if (!lat.drawn.length) throw new Error('no key reached the canvas');
  } finally {
    await site.close();
  }
  console.log(`\nload average at the end: ${loadavg().map((v) => v.toFixed(1)).join(' ')}`);
}

await main();
