#!/usr/bin/env node
// The site's server under load (docs/performance.md): how long a small request (the page,
// index.html) takes while LOAD requests for the program (milim.wasm, gzip accepted) are in
// flight, against the same request on the idle server in the same run. The server runs in a
// process of its own, as `make web-serve` runs it; --server names another server script that
// takes the same command line, to compare with.
//
//   node bench/serve.mjs [--runs 20] [--load 100] [--server web/serve.mjs] [--quick]
//
// Needs make web. --quick checks only that the machinery works (CTest).
import { spawn } from 'node:child_process';
import { request } from 'node:http';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const option = (name, value) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : value;
};
const quick = args.includes('--quick');
const runs = quick ? 2 : Number(option('--runs', 20));
const load = quick ? 5 : Number(option('--load', 100));
const script = option('--server', join(here, '..', 'web', 'serve.mjs'));
const site = process.env.MILIM_WEB_SITE || join(here, '..', 'build-web', 'site');

// The whole answer to one GET: resolves with the time it took (ms) and its size.
function timedGet(base, path) {
  const t0 = performance.now();
  return new Promise((resolve, reject) => {
    const { hostname, port } = new URL(base);
    const req = request({ hostname, port, path, agent: false, headers: { 'Accept-Encoding': 'gzip' } }, (res) => {
      let bytes = 0;
      res.on('data', (c) => { bytes += c.length; });
      res.on('end', () => (res.statusCode === 200
        ? resolve({ ms: performance.now() - t0, bytes })
        : reject(new Error(`${path}: ${res.statusCode}`))));
    });
    req.on('error', reject);
    req.end();
  });
}

function median(values) {
  const v = [...values].sort((a, b) => a - b);
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
}

const server = spawn(process.execPath, [script, site, '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const url = await new Promise((resolve, reject) => {
  let out = '';
  server.stdout.on('data', (d) => {
    out += d;
    const m = /(http:\/\/\S+\/)/.exec(out);
    if (m) resolve(m[1]);
  });
  server.on('exit', (code) => reject(new Error(`the server ended with ${code}`)));
});

try {
  // Both files once, so that neither run pays for a first read.
  await timedGet(url, '/index.html');
  const wasm = await timedGet(url, '/milim.wasm');
  const alone = [];
  const loaded = [];
  const wasmTimes = [];
  for (let i = 0; i < runs; i++) {
    alone.push((await timedGet(url, '/index.html')).ms);
    const burst = Array.from({ length: load }, () => timedGet(url, '/milim.wasm'));
    loaded.push((await timedGet(url, '/index.html')).ms);
    for (const r of await Promise.all(burst)) wasmTimes.push(r.ms);
  }
  const a = median(alone);
  const b = median(loaded);
  const line = (what, text) => console.log(`${what.padEnd(40)}${text}`);
  const spread = (v) => `median ${median(v).toFixed(2)} ms, max ${Math.max(...v).toFixed(2)} ms`;
  line('server', script);
  line('index.html alone', spread(alone));
  line(`index.html beside ${load} milim.wasm`, spread(loaded));
  line('ratio (beside / alone)', (b / a).toFixed(1));
  line(`each milim.wasm (${(wasm.bytes / 1000).toFixed(0)} kB sent)`, spread(wasmTimes));
} finally {
  server.kill();
}
