#!/usr/bin/env node
// The pictures of the exercise editor in the teacher's guides (docs/images/editor-*.png), taken
// of the site that `make web` built, in Debian's headless chromium:
//   node scripts/editor-pictures.mjs
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const { pageIn, startSite } = await import(join(root, 'web', 'tests', 'harness.mjs'));
const out = join(root, 'docs', 'images');

function probe() {
  window.milimEditorProbe = {
    isReady: false, waiters: [],
    onReady() { this.isReady = true; for (const w of this.waiters.splice(0)) w(); },
    ready() { return this.isReady ? Promise.resolve() : new Promise((r) => this.waiters.push(r)); },
  };
}

async function open(page, name, text) {
  await page.setInputFiles('#open-file', { name, mimeType: 'text/plain', buffer: Buffer.from(text) });
  await page.waitForFunction((n) => document.getElementById('status').textContent.includes(n), name);
}

const site = await startSite();
try {
  const ctx = await site.browser.newContext({ viewport: { width: 1024, height: 768 }, serviceWorkers: 'block' });
  const { page } = await pageIn(ctx, site.url + 'editor.html', { probes: [probe] });
  await page.evaluate(() => window.milimEditorProbe.ready());

  // A screen of word pairs, its preview beside it.
  await open(page, 'TowW3.txt', readFileSync(join(root, 'content', 'exercises', 'TowW3.txt')));
  await page.screenshot({ path: join(out, 'editor-pairs.png') });

  // A sentence screen: a word tapped becomes the blank; a blank one underscore too long is
  // flagged at its sentence.
  const sentences = 'kind: sentences\nscreen\n' + 'הַכֶּלֶב ___ עֶצֶם = אָכַל\n'.repeat(4) +
    'הַיֶּלֶד שָׁתָה מַיִם = \nקָטָן\nשׁוֹתָה\nשְׂמִיכָה\nמְכוֹנִית\n';
  await open(page, 'CompS3.txt', sentences);
  await page.click('#fields .row[data-part="item"][data-index="4"] .chips button[data-word="1"]');
  await page.fill('#fields .row[data-part="item"][data-index="1"] [data-field="text"]', 'הַכֶּלֶב ____ עֶצֶם');
  await page.locator('#form').screenshot({ path: join(out, 'editor-sentences.png') });

  // The link for the class, with its QR code.
  await page.fill('#fields .row[data-part="item"][data-index="1"] [data-field="text"]', 'הַכֶּלֶב ___ עֶצֶם');
  await page.fill('#fields .row[data-part="item"][data-index="4"] [data-field="answer"]', 'אָכַל');
  await page.fill('#fields .row[data-part="item"][data-index="4"] [data-field="text"]', 'הַיֶּלֶד ___ מַיִם');
  await page.click('#share');
  await page.locator('#side').screenshot({ path: join(out, 'editor-share.png') });
  await ctx.close();
  console.log(`pictures in ${out}`);
} finally {
  await site.close();
}
