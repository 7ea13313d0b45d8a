// The site's build (web/build-site.mjs) on a program and data folders of its own: a school's data
// folder replaces the bundled files of the same name, whatever their case, and adds its others;
// the manifest's hashes and the version the worker gets; what it refuses.
//   node --test web/tests/build-site.test.mjs
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const BUILD = join(dirname(fileURLToPath(import.meta.url)), '..', 'build-site.mjs');
let top;

before(() => {
  top = mkdtempSync(join(tmpdir(), 'milim-build-site-test-'));
  const files = {
    'program/milim.js': 'createMilim',
    'program/milim.wasm': 'wasm',
    'program/milim-author.js': 'createMilimAuthor',
    'program/milim-author.wasm': 'author wasm',
    'program/milim-preview.js': 'createMilimPreview',
    'program/milim-preview.wasm': 'preview wasm',
    'icons/milim-192.png': 'icon',
    'data/TowW3.Txt': 'bundled easy pairs',
    'data/TowW1.Txt': 'bundled hard pairs',
    'data/Tavit.scr': 'title',
    'school/towW3.txt': 'the school\'s easy pairs',
    'school/Tavit.scr': 'the school\'s title',
    'school/.DS_Store': 'a desktop\'s own file',
    'later/TAVIT.SCR': 'the later folder\'s title',
    'later/OutW3.Txt': 'odd word out, added',
  };
  for (const [path, text] of Object.entries(files)) {
    mkdirSync(dirname(join(top, path)), { recursive: true });
    writeFileSync(join(top, path), text);
  }
});
after(() => rmSync(top, { recursive: true, force: true }));

function build(site, ...extra) {
  return spawnSync(process.execPath, [BUILD, join(top, 'program'), join(top, 'icons'),
    join(top, 'data'), site, ...extra], { encoding: 'utf8' });
}

const manifest = (site) => JSON.parse(readFileSync(join(site, 'files.json'), 'utf8'));
const sha256 = (path) => createHash('sha256').update(readFileSync(path)).digest('hex');

test('--data folders replace the bundled files of the same name whatever their case and add the others, a later folder winning', () => {
  const site = join(top, 'site');
  const r = build(site, '--data', join(top, 'school'), '--data', join(top, 'later'));
  assert.equal(r.status, 0, r.stderr);
  const { data, hashes } = manifest(site);
  assert.deepEqual(data, ['OutW3.Txt', 'TAVIT.SCR', 'TowW1.Txt', 'towW3.txt']);
  const expected = {
    'OutW3.Txt': 'odd word out, added',
    'TAVIT.SCR': 'the later folder\'s title',
    'TowW1.Txt': 'bundled hard pairs',
    'towW3.txt': 'the school\'s easy pairs',
  };
  for (const [name, text] of Object.entries(expected)) {
    assert.equal(readFileSync(join(site, 'data', name), 'utf8'), text, name);
    assert.equal(hashes[`data/${name}`], sha256(join(site, 'data', name)), `the hash of ${name}`);
  }
  assert.equal(hashes['milim.wasm'], sha256(join(site, 'milim.wasm')));
});

test('the worker gets the version and every file\'s hash, and the version changes with a data file and only then', () => {
  const versionOf = (site) => {
    const worker = readFileSync(join(site, 'sw.js'), 'utf8');
    assert.doesNotMatch(worker, /@[A-Z_]+@/, 'nothing left to write in');
    const version = /const VERSION = '([0-9a-f]{16})'/.exec(worker)[1];
    assert.equal(version, manifest(site).version);
    assert.ok(worker.includes(`"files.json": "${sha256(join(site, 'files.json'))}"`), 'the manifest\'s hash');
    assert.ok(worker.includes(`"./": "${sha256(join(site, 'index.html'))}"`), 'the page by the site\'s address');
    return version;
  };
  assert.equal(build(join(top, 'a')).status, 0);
  assert.equal(build(join(top, 'b')).status, 0);
  assert.equal(build(join(top, 'c'), '--data', join(top, 'school')).status, 0);
  assert.equal(versionOf(join(top, 'a')), versionOf(join(top, 'b')), 'the same files, the same version');
  assert.notEqual(versionOf(join(top, 'a')), versionOf(join(top, 'c')), 'a data file changed');
});

test('a wrong command line: one line, exit code 2, and a site folder holding an input is not emptied', () => {
  const cases = [
    [['--data'], /--data needs a folder/],
    [['--data', join(top, 'no-such-folder')], /no folder .*no-such-folder/],
    [['--colour'], /unknown option --colour/],
  ];
  for (const [extra, says] of cases) {
    const r = build(join(top, 'site-x'), ...extra);
    assert.equal(r.status, 2, extra.join(' '));
    assert.match(r.stderr, says);
    assert.equal(r.stderr.trimEnd().split('\n').length, 1);
  }
  const r = spawnSync(process.execPath, [BUILD, join(top, 'program'), join(top, 'icons'),
    join(top, 'data'), top], { encoding: 'utf8' });
  assert.equal(r.status, 2);
  assert.match(r.stderr, /holds .*: write the site elsewhere/);
  assert.equal(readFileSync(join(top, 'data', 'TowW3.Txt'), 'utf8'), 'bundled easy pairs', 'the data is still there');
});
