// Writes the static site: the page, the program, the bundled data and the service worker with
// the list of every file and a version that changes with any of them.
//   node web/build-site.mjs PROGRAM_DIR ICONS_DIR DATA_DIR SITE_DIR
import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { resultsPage } from './bundle-results.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const [programDir, iconsDir, dataDir, site] = process.argv.slice(2);
if (!site) {
  console.error('usage: build-site.mjs PROGRAM_DIR ICONS_DIR DATA_DIR SITE_DIR');
  process.exit(2);
}

rmSync(site, { recursive: true, force: true });
mkdirSync(join(site, 'data'), { recursive: true });
mkdirSync(join(site, 'icons'), { recursive: true });

const pageFiles = ['index.html', 'milim.css', 'milim-page.js', 'milim-records.js', 'milim-pupils.js',
  'manifest.webmanifest'];
for (const f of pageFiles) copyFileSync(join(here, f), join(site, f));
// The teacher's page, whole (its charting library written in).
writeFileSync(join(site, 'results.html'), resultsPage());
pageFiles.push('results.html');
for (const f of ['milim.js', 'milim.wasm']) copyFileSync(join(programDir, f), join(site, f));
const icons = readdirSync(iconsDir).filter((f) => f.endsWith('.png')).sort();
for (const f of icons) copyFileSync(join(iconsDir, f), join(site, 'icons', f));
const data = readdirSync(dataDir).filter((f) => statSync(join(dataDir, f)).isFile()).sort();
for (const f of data) copyFileSync(join(dataDir, f), join(site, 'data', f));
writeFileSync(join(site, 'files.json'), JSON.stringify({ data }) + '\n');

const siteFiles = ['./', ...pageFiles, 'milim.js', 'milim.wasm', 'files.json',
  ...icons.map((f) => 'icons/' + f)];
const dataFiles = data.map((f) => 'data/' + encodeURIComponent(f));
const hash = createHash('sha256');
for (const f of [...siteFiles.slice(1), ...data.map((f) => 'data/' + f)]) {
  hash.update(f);
  hash.update(readFileSync(join(site, f)));
}
const worker = readFileSync(join(here, 'sw.js'), 'utf8')
  .replace('@VERSION@', hash.digest('hex').slice(0, 16))
  .replace('@SITE_FILES@', JSON.stringify(siteFiles))
  .replace('@DATA_FILES@', JSON.stringify(dataFiles));
writeFileSync(join(site, 'sw.js'), worker);
console.log(`site: ${site} (${siteFiles.length + dataFiles.length + 1} files)`);
