// The pictures of the teacher's guides (docs/pictures/*.png): the game's start screen with a
// class list, and the teacher's page of the results, each taken in Debian's chromium from the
// site that `make web` built, with the records of tests/report/fixtures/class.jsonl.
//   node scripts/results-pictures.mjs [SITE]   (default build-web/site)
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startSite } from '../web/tests/harness.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const out = join(root, 'docs', 'pictures');
if (process.argv[2]) process.env.MILIM_WEB_SITE = process.argv[2];
const records = readFileSync(join(root, 'tests', 'report', 'fixtures', 'class.jsonl'), 'utf8')
  .split('\n').flatMap((line) => {
    try {
      const r = JSON.parse(line);
      return typeof r.id === 'string' ? [r] : [];
    } catch (e) {
      return [];
    }
  });

const site = await startSite();
try {
  const ctx = await site.browser.newContext({ viewport: { width: 1000, height: 760 } });
  const teacher = await ctx.newPage();
  await teacher.goto(site.url + 'results.html');
  await teacher.evaluate(() => window.milimResults.ready);
  await teacher.evaluate((rs) => window.milimRecords.merge(rs), records);
  await teacher.evaluate(() => window.milimRecords.setClassList(['נועה', 'איתי', 'מאיה', 'Daniel']));
  await teacher.reload();
  await teacher.evaluate(() => window.milimResults.ready);
  await teacher.locator('header').screenshot({ path: join(out, 'results-header.png') });
  await teacher.locator('#class').screenshot({ path: join(out, 'results-class.png') });
  await teacher.selectOption('#pupil-choice', 'איתי');
  await teacher.locator('#pupils').screenshot({ path: join(out, 'results-pupil.png') });
  await teacher.locator('#missed').screenshot({ path: join(out, 'results-missed.png') });
  await teacher.locator('#manage').screenshot({ path: join(out, 'results-manage.png') });

  const game = await ctx.newPage();
  await game.goto(site.url);
  await game.waitForFunction(() => document.querySelectorAll('#pupil-buttons button').length > 0);
  await game.screenshot({ path: join(out, 'start-class-list.png') });
  await ctx.close();
} finally {
  await site.close();
}
console.log(`pictures in ${out}`);
