// Writes the static site: the pages, the programs, the data and the service worker. files.json,
// the site's manifest, lists the data files for the page and holds each file's SHA-256 and the
// build's version (a hash of them all); the service worker gets the same hashes and version
// written in, so that it keeps only this build's files and knows a new build when one comes.
//   node web/build-site.mjs PROGRAM_DIR ICONS_DIR DATA_DIR SITE_DIR [--data DIR]...
// Each --data folder's files (a school's own exercises) replace the files of the same name,
// whatever their letter case, or add to them; a later folder wins.
import { createHash } from 'node:crypto';
import {
  copyFileSync, existsSync, mkdirSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync,
} from 'node:fs';
import { basename, dirname, join, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { resultsPage } from './bundle-results.mjs';

const USAGE = 'usage: build-site.mjs PROGRAM_DIR ICONS_DIR DATA_DIR SITE_DIR [--data DIR]...';

function fail(message) {
  console.error(`build-site.mjs: ${message}`);
  process.exit(2);
}

const here = dirname(fileURLToPath(import.meta.url));
const positional = [];
const extraData = [];
const args = process.argv.slice(2);
for (let i = 0; i < args.length; i++) {
  if (args[i] === '--data') {
    if (args[i + 1] === undefined) fail(`--data needs a folder (${USAGE})`);
    extraData.push(args[++i]);
  } else if (args[i].startsWith('--')) {
    fail(`unknown option ${args[i]} (${USAGE})`);
  } else {
    positional.push(args[i]);
  }
}
if (positional.length !== 4) fail(USAGE);
const [programDir, iconsDir, dataDir, site] = positional;
for (const dir of [programDir, iconsDir, dataDir, ...extraData]) {
  if (!existsSync(dir) || !statSync(dir).isDirectory()) fail(`no folder ${dir}`);
  // The site's folder is emptied first: it may not hold what it is made from.
  const input = resolve(dir);
  const out = resolve(site);
  if (input === out || input.startsWith(out + sep)) {
    fail(`${site} holds ${dir}: write the site elsewhere`);
  }
}

rmSync(site, { recursive: true, force: true });
mkdirSync(join(site, 'data'), { recursive: true });
mkdirSync(join(site, 'icons'), { recursive: true });

// The game's page, the teacher's results page and the exercise editor's (editor.html), the
// programs (the game, and the editor's milim-author and milim-preview), and the npm libraries
// the pages load as they are shipped (pinned in package-lock.json).
const pageFiles = ['index.html', 'milim.css', 'milim-page.js', 'milim-update.js',
  'milim-records.js', 'milim-pupils.js', 'milim-link.js', 'milim-store.js', 'manifest.webmanifest',
  'editor.html', 'editor.css', 'editor.js', 'editor-tool.js'];
for (const f of pageFiles) copyFileSync(join(here, f), join(site, f));
// The teacher's page, whole (its charting library written in).
writeFileSync(join(site, 'results.html'), resultsPage());
pageFiles.push('results.html');
const programFiles = ['milim.js', 'milim.wasm', 'milim-author.js', 'milim-author.wasm',
  'milim-preview.js', 'milim-preview.wasm'];
for (const f of programFiles) copyFileSync(join(programDir, f), join(site, f));
const libraries = {
  'pako.min.js': 'pako/dist/pako.min.js',
  'bidi.min.js': 'bidi-js/dist/bidi.min.js',
  'qrcode.js': 'qrcode-generator/dist/qrcode.js',
};
for (const [f, from] of Object.entries(libraries)) {
  const path = join(here, 'node_modules', from);
  if (!existsSync(path)) fail(`no ${path}: run npm ci in web/`);
  copyFileSync(path, join(site, f));
}
const icons = readdirSync(iconsDir).filter((f) => f.endsWith('.png')).sort();
for (const f of icons) copyFileSync(join(iconsDir, f), join(site, 'icons', f));

// The data files by name in lower case, as the game finds them: the bundled ones, then each
// --data folder's.
const chosen = new Map();
for (const dir of [dataDir, ...extraData]) {
  for (const f of readdirSync(dir)) {
    const path = join(dir, f);
    if (!f.startsWith('.') && statSync(path).isFile()) chosen.set(f.toLowerCase(), path);
  }
}
const data = [...chosen.values()].map((path) => basename(path)).sort();
for (const path of chosen.values()) copyFileSync(path, join(site, 'data', basename(path)));

// Each file by the address the page and the worker ask for it by.
const sha256 = (path) => createHash('sha256').update(readFileSync(join(site, path))).digest('hex');
const siteHashes = {};
for (const f of [...pageFiles, ...programFiles, ...Object.keys(libraries),
  ...icons.map((i) => 'icons/' + i)]) {
  siteHashes[f] = sha256(f);
}
const dataHashes = {};
for (const f of data) dataHashes['data/' + encodeURIComponent(f)] = sha256('data/' + f);
const everything = createHash('sha256');
for (const [address, hash] of Object.entries({ ...siteHashes, ...dataHashes })) {
  everything.update(`${address} ${hash}\n`);
}
const version = everything.digest('hex').slice(0, 16);

writeFileSync(join(site, 'files.json'),
  JSON.stringify({ version, data, hashes: { ...siteHashes, ...dataHashes } }, null, 1) + '\n');
// The worker asks for the page by the site's own address as well.
const workerSite = {
  './': siteHashes['index.html'], ...siteHashes, 'files.json': sha256('files.json'),
};
const worker = readFileSync(join(here, 'sw.js'), 'utf8')
  .replace('@VERSION@', version)
  .replace('@SITE_FILES@', JSON.stringify(workerSite, null, 1))
  .replace('@DATA_FILES@', JSON.stringify(dataHashes, null, 1));
writeFileSync(join(site, 'sw.js'), worker);
const count = Object.keys(workerSite).length + data.length;
console.log(`site: ${site}, version ${version} (${count} files)`);
