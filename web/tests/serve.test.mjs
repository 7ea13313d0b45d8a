// The site's server (web/serve.mjs) on a small site of its own: hostile requests are refused
// and it answers the next; only the regular files under its folder are sent, compressed once;
// conditional requests; its command line, right and wrong.
//   node --test web/tests/serve.test.mjs
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gunzipSync } from 'node:zlib';
import { serve } from '../serve.mjs';

const SERVE = join(dirname(fileURLToPath(import.meta.url)), '..', 'serve.mjs');
const SECRET = 'the secret outside the site';
const INDEX = '<!doctype html><title>milim</title>';
const EXERCISE = Buffer.from([0xff, 0x01, 0x3a, 0x00, 0x23, 0x00, 0x01, 0x01]);
// A megabyte that compresses well, as the program does.
const PROGRAM = Buffer.from(Array.from({ length: 1 << 20 }, (_, i) => (i * 7) % 13 + (i >> 12) % 5));

let top;
let site;
let server;
let url;

before(async () => {
  top = mkdtempSync(join(tmpdir(), 'milim-serve-test-'));
  site = join(top, 'site');
  mkdirSync(join(site, 'data'), { recursive: true });
  mkdirSync(join(top, 'outside'));
  writeFileSync(join(top, 'outside', 'secret.txt'), SECRET);
  writeFileSync(join(site, 'index.html'), INDEX);
  writeFileSync(join(site, 'data', 'TowW3.Txt'), EXERCISE);
  writeFileSync(join(site, 'milim.wasm'), PROGRAM);
  symlinkSync('data/TowW3.Txt', join(site, 'inside-link'));
  symlinkSync('../outside/secret.txt', join(site, 'outside-link'));
  symlinkSync(join(top, 'outside'), join(site, 'outside-folder'));
  execFileSync('mkfifo', [join(site, 'pipe')]);
  ({ server, url } = await serve(site));
});

after(async () => {
  await new Promise((r) => server?.close(r));
  rmSync(top, { recursive: true, force: true });
});

// One request, its target sent as it is: { status, headers, body }.
function get(base, target, { method = 'GET', headers = {} } = {}) {
  const { hostname, port } = new URL(base);
  return new Promise((resolve, reject) => {
    const req = request({ hostname, port, path: target, method, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.end();
  });
}

async function assertStillServes(base, after) {
  const r = await get(base, '/');
  assert.equal(r.status, 200, `the server answers after ${after}`);
  assert.equal(r.body.toString(), INDEX);
}

test('hostile requests are refused, nothing outside the site is sent, and the server answers the next', async () => {
  const cases = [
    ['a malformed escape', 'GET', '/%', 400],
    ['a malformed escape in a folder', 'GET', '/data/%E0%A4%A', 400],
    ['an escaped NUL', 'GET', '/index.html%00.png', 400],
    ['a target that is not a path', 'GET', 'index.html', 400],
    ['dot segments out of the root', 'GET', '/../../outside/secret.txt', 404],
    ['escaped dot segments', 'GET', '/%2e%2e/outside/secret.txt', 404],
    ['escaped slashes', 'GET', '/..%2foutside%2fsecret.txt', 404],
    ['a link to a file outside the site', 'GET', '/outside-link', 404],
    ['a link to a folder outside the site', 'GET', '/outside-folder/secret.txt', 404],
    ['a folder', 'GET', '/data', 404],
    ['a folder without index.html', 'GET', '/data/', 404],
    ['a FIFO, which would wait for a writer', 'GET', '/pipe', 404],
    ['a file that is not there', 'GET', '/nothing.js', 404],
    ['another method', 'POST', '/index.html', 405],
    ['another method on a file outside', 'DELETE', '/outside-link', 405],
  ];
  for (const [what, method, target, status] of cases) {
    const r = await get(url, target, { method });
    assert.equal(r.status, status, `${what}: ${method} ${target}`);
    assert.ok(!r.body.includes(SECRET), `${what}: the secret is not sent`);
    await assertStillServes(url, what);
  }
});

test('a file is sent as the browser takes it: compressed or not, HEAD without its body, a link inside the site followed', async () => {
  const cases = [
    ['gzip accepted', '/milim.wasm', 'GET', 'gzip, deflate, br', PROGRAM, 'gzip'],
    ['gzip refused with q=0', '/milim.wasm', 'GET', 'gzip;q=0, deflate', PROGRAM, undefined],
    ['no Accept-Encoding', '/milim.wasm', 'GET', undefined, PROGRAM, undefined],
    ['the index of a folder', '/?seed=7', 'GET', 'gzip', Buffer.from(INDEX), undefined],
    ['a link to a file inside the site', '/inside-link', 'GET', 'gzip', EXERCISE, undefined],
  ];
  for (const [what, target, method, accept, bytes, encoding] of cases) {
    const r = await get(url, target, { method, headers: accept ? { 'Accept-Encoding': accept } : {} });
    assert.equal(r.status, 200, what);
    assert.equal(r.headers['content-encoding'], encoding, what);
    assert.equal(Number(r.headers['content-length']), r.body.length, what);
    assert.deepEqual(encoding ? gunzipSync(r.body) : r.body, bytes, what);
  }
  const head = await get(url, '/milim.wasm', { method: 'HEAD', headers: { 'Accept-Encoding': 'gzip' } });
  const full = await get(url, '/milim.wasm', { headers: { 'Accept-Encoding': 'gzip' } });
  assert.equal(head.body.length, 0, 'HEAD: no body');
  assert.equal(head.headers['content-length'], full.headers['content-length'], 'HEAD: the length of the GET');
  assert.equal((await get(url, '/milim.wasm')).headers['content-type'], 'application/wasm');
});

test('conditional requests: the copy the browser has is not sent again, a file replaced on disk is sent new', async () => {
  const path = join(site, 'data', 'SameW3.Txt');
  writeFileSync(path, EXERCISE);
  const first = await get(url, '/data/SameW3.Txt', { headers: { 'Accept-Encoding': 'gzip' } });
  const validators = [
    ['If-None-Match', first.headers.etag],
    ['If-Modified-Since', first.headers['last-modified']],
  ];
  for (const [name, value] of validators) {
    assert.ok(value, `${name}: the server sends its validator`);
    const r = await get(url, '/data/SameW3.Txt', { headers: { [name]: value } });
    assert.equal(r.status, 304, `${name}: unchanged`);
    assert.equal(r.body.length, 0);
  }
  // Replaced by hand, with no rebuild, as a teacher replaces an exercise file.
  const replaced = Buffer.concat([EXERCISE, Buffer.from('another screen')]);
  writeFileSync(path, replaced);
  const again = await get(url, '/data/SameW3.Txt', { headers: { 'If-None-Match': first.headers.etag } });
  assert.equal(again.status, 200, 'the old validator no longer matches');
  assert.notEqual(again.headers.etag, first.headers.etag);
  assert.deepEqual(again.body, replaced);
  const packed = await get(url, '/data/SameW3.Txt', { headers: { 'Accept-Encoding': 'gzip' } });
  assert.deepEqual(packed.headers['content-encoding'] ? gunzipSync(packed.body) : packed.body, replaced,
    'the compressed copy is of the new file');
});

test('many requests at once for a file being compressed all get the whole file', async () => {
  // A new file, so that its compressed copy is being made while the requests come.
  const changed = Buffer.concat([PROGRAM, Buffer.from('a new build')]);
  writeFileSync(join(site, 'milim.wasm'), changed);
  const answers = await Promise.all(Array.from({ length: 50 }, () =>
    get(url, '/milim.wasm', { headers: { 'Accept-Encoding': 'gzip' } })));
  for (const r of answers) {
    assert.equal(r.status, 200);
    assert.deepEqual(gunzipSync(r.body), changed);
  }
  writeFileSync(join(site, 'milim.wasm'), PROGRAM);
});

// Runs serve.mjs until it exits or has printed its two lines: { code, stdout, stderr, child }.
function runServe(args, { cwd = top } = {}) {
  const child = spawn(process.execPath, [SERVE, ...args], { cwd });
  let stdout = '';
  let stderr = '';
  child.stderr.on('data', (d) => { stderr += d; });
  return new Promise((resolve) => {
    child.stdout.on('data', (d) => {
      stdout += d;
      if (stdout.split('\n').length > 2) resolve({ code: null, stdout, stderr, child });
    });
    child.on('exit', (code) => resolve({ code, stdout, stderr, child }));
  });
}

test('a wrong command line, a bad or busy port: one line that says what is wrong, exit code 2', async () => {
  const busy = createServer();
  await new Promise((r) => busy.listen(0, '127.0.0.1', r));
  const busyPort = String(busy.address().port);
  writeFileSync(join(top, 'a-file'), '');
  const cases = [
    [[], /site folder is missing/],
    [['--port'], /--port needs a value/],
    [['--port', 'abc', 'site'], /--port takes 0 to 65535, not abc/],
    [['--port', '65536', 'site'], /--port takes 0 to 65535, not 65536/],
    [['--colour', 'site'], /unknown option --colour/],
    [['site', 'outside'], /one site folder only/],
    [['no-such-folder'], /no folder no-such-folder/],
    [['a-file'], /a-file is not a folder/],
    [['outside'], /outside holds no index\.html/],
    [['site', '--port', busyPort], new RegExp(`port ${busyPort} on 127\\.0\\.0\\.1 is in use`)],
    // An address of the documentation's range, which no machine has.
    [['site', '--host', '192.0.2.1', '--port', '0'], /192\.0\.2\.1 is not an address of this machine/],
  ];
  try {
    for (const [args, says] of cases) {
      const r = await runServe(args);
      const what = `serve.mjs ${args.join(' ')}`;
      assert.equal(r.code, 2, `${what}: exit code`);
      assert.equal(r.stdout, '', `${what}: nothing on stdout`);
      assert.equal(r.stderr.trimEnd().split('\n').length, 1, `${what}: one line, no stack: ${r.stderr}`);
      assert.match(r.stderr, says, what);
    }
  } finally {
    busy.close();
  }
});

test('the site folder however given, the options in any order: the server serves the site at the address it prints', async () => {
  const cases = [
    ['a trailing slash', ['site/', '--port', '0'], top, /Only this computer/],
    ['"." in the site folder', ['.', '--port=0'], site, /Only this computer/],
    ['the options first', ['--port', '0', '--host', '127.0.0.1', 'site'], top, /Only this computer/],
    ['every address', ['--host', '0.0.0.0', '--port', '0', 'site'], top, /Every machine that reaches this one/],
  ];
  for (const [what, args, cwd, audience] of cases) {
    const r = await runServe(args, { cwd });
    try {
      assert.equal(r.code, null, `${what}: still running (${r.stderr})`);
      const [serving, who] = r.stdout.split('\n');
      const address = /at (http:\/\/\S+) /.exec(serving)?.[1];
      assert.ok(address, `${what}: the address in ${serving}`);
      assert.match(who, audience, what);
      const index = await get(address, '/');
      assert.equal(index.status, 200, `${what}: the index`);
      assert.equal(index.body.toString(), INDEX, what);
      assert.deepEqual((await get(address, '/data/TowW3.Txt')).body, EXERCISE, `${what}: a file in a folder`);
    } finally {
      r.child.kill();
    }
  }
});
