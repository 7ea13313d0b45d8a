// The pupils' records in Debian's chromium: a pupil chosen on the start screen plays and her run
// is on the teacher's page as the desktop records the same keys (a guest's is not), the CSV
// export holds the records, an export imported into another browser profile merges without
// duplicates, deleting asks first, the teacher's page works offline, and milim-report's page
// opens with one plot point for each run.
//   node --test web/tests/   (after make build and make web)
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import {
  DATA, MILIM, ROOT, assertShownRightToLeft, canvasBecomes, desktopShots, press, pageIn, settled, startSite,
} from './harness.mjs';

const SEED = 7;
const REPORT = process.env.MILIM_REPORT_BINARY || join(dirname(MILIM), '..', '..', 'tools', 'report', 'milim-report');
const FIXTURE = join(ROOT, 'tests', 'report', 'fixtures', 'class.jsonl');
let site;

before(async () => {
  site = await startSite();
});
after(async () => {
  await site?.close();
});

// The fixture's whole records (its damaged lines left out).
function fixtureRecords() {
  return readFileSync(FIXTURE, 'utf8').split('\n').flatMap((line) => {
    try {
      const r = JSON.parse(line);
      return typeof r.id === 'string' ? [r] : [];
    } catch (e) {
      return [];
    }
  });
}

function assertQuietConsole(problems) {
  assert.deepEqual(problems, [], 'console errors or warnings');
}

// The teacher's page of a browser profile, drawn.
async function teachersPage(ctx) {
  const page = await ctx.newPage();
  await page.goto(site.url + 'results.html');
  await page.evaluate(() => window.milimResults.ready);
  return page;
}

const stored = (page) => page.evaluate(() => window.milimRecords.all());

// The keys of one run of word pairs at the easy level: an answer, Esc, the intermission; the
// results screen then waits.
const RUN_KEYS = ['Space', 'Space', '1', '1', 'ArrowDown', 'ArrowLeft', 'Enter', 'Escape', 'Space'];
const RUN_SCRIPT = 'key Space\nkey Space\nkey 1\nkey 1\nkey Down\nkey Left\nkey Enter\nkey Esc\nkey Space\n' +
  'key Space\nkey Space\nkey 6\n';

// The desktop's record of the same keys, with `args` (in the classroom mode the exit asks, and
// Enter answers yes).
function desktopRecord(pupil, args = []) {
  const dir = mkdtempSync(join(tmpdir(), 'milim-records-test-'));
  try {
    writeFileSync(join(dir, 'run.script'), args.includes('--classroom') ? `${RUN_SCRIPT}key Enter\n` : RUN_SCRIPT);
    execFileSync(MILIM, ['--headless', '--script', 'run.script', '--data-dir', DATA, '--seed', String(SEED),
      '--sound', 'off', '--pupil', pupil, '--results', 'r.jsonl', ...args], { cwd: dir, stdio: 'ignore' });
    return JSON.parse(readFileSync(join(dir, 'r.jsonl'), 'utf8'));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// What a run did, without what differs from machine to machine (its id, time and length).
function played(r) {
  const { id, time, seconds, ...rest } = r;
  return rest;
}

test('a pupil chosen on the start screen plays, and her run is on the teacher\'s page as the desktop records it; a guest\'s is not', async () => {
  const ctx = await site.browser.newContext({ viewport: { width: 960, height: 800 } });
  try {
    const teacher = await teachersPage(ctx);
    await teacher.fill('#class-list', 'נועה\nDan\n');
    await teacher.click('#save-class');
    await teacher.waitForFunction(() => document.querySelectorAll('#class-table tbody tr').length === 2);

    // The game in the same browser profile as the teacher's page.
    const { page: child, problems: childProblems } = await pageIn(ctx, site.url + `?seed=${SEED}`);
    await child.evaluate(() => window.milimProbe.ready());
    const names = await child.locator('#pupil-buttons button').allTextContents();
    assert.deepEqual(names, ['נועה', 'Dan', 'אורח · Guest']);
    // A key does not start the game while the list waits for a name.
    await child.keyboard.press('Space');
    assert.equal(await child.locator('#start').isVisible(), true);
    const box = await child.locator('#pupil-buttons button').first().boundingBox();
    assert.ok(box.width >= 44 && box.height >= 44, 'a touch-sized button');

    await child.click('#pupil-buttons button >> text=נועה');
    await settled(child);
    await press(child, ...RUN_KEYS);
    await child.waitForFunction(() => window.milimProbe.records.length === 1);
    const kept = (await child.evaluate(() => window.milimProbe.records))[0];
    assert.deepEqual(played(kept), played(desktopRecord('נועה')));
    // On through the results to the menu's exit: the start screen is back.
    await child.keyboard.press('Space');
    await child.keyboard.press('Space');
    await child.keyboard.press('6');
    await child.waitForFunction(() => !document.getElementById('start').hidden &&
      document.querySelectorAll('#pupil-buttons button').length === 3);

    // A guest's run is not recorded.
    await child.evaluate(() => window.milimProbe.ready());
    await child.click('#pupil-buttons button.guest');
    await settled(child);
    await press(child, ...RUN_KEYS, 'Space');
    assert.equal((await child.evaluate(() => window.milimProbe.records)).length, 1);

    await teacher.reload();
    await teacher.evaluate(() => window.milimResults.ready);
    const records = await stored(teacher);
    assert.equal(records.length, 1);
    assert.equal(records[0].id, kept.id);
    const cell = teacher.locator('#class-table tbody tr', { hasText: 'נועה' }).locator('td[data-latest]');
    assert.equal(await cell.getAttribute('data-latest'), String(kept.score));
    assertQuietConsole(childProblems);
  } finally {
    await ctx.close();
  }
});

// The class list beside the choice of the game and the way to the editor: on a phone and a
// tablet, either way up, the start screen's parts lie apart and each button is what a tap at its
// middle reaches (scrolled to, where the start screen is taller than the page). A name tapped in the classroom
// mode plays in that mode, recorded as the desktop's --classroom records the same keys.
test('with a class list the start screen\'s parts lie apart and each button takes its own tap; a name tapped in the classroom mode plays and records that mode', async () => {
  const viewports = [['phone', 360, 740], ['phone on its side', 740, 360], ['tablet', 1024, 768],
    ['tablet upright', 768, 1024]];
  for (const [what, width, height] of viewports) {
    const ctx = await site.browser.newContext({ hasTouch: true, isMobile: true, viewport: { width, height } });
    try {
      const teacher = await teachersPage(ctx);
      await teacher.evaluate(() => window.milimRecords.setClassList(['נועה', 'איתי', 'מאיה', 'Daniel']));
      const { page, problems } = await pageIn(ctx, site.url + `?seed=${SEED}`);
      await page.evaluate(() => window.milimProbe.ready());
      await page.waitForFunction(() => document.querySelectorAll('#pupil-buttons button').length === 5);
      // What the start screen shows lies apart, the whole of it (scrolled) as well as its view.
      const parts = await page.$$eval('#start > *', (all) => all.filter((e) => e.getClientRects().length)
        .map((e) => {
          const r = e.getBoundingClientRect();
          const top = r.y + e.parentElement.scrollTop;
          return { name: e.id || e.className, x: r.x, y: top, right: r.right, bottom: top + r.height };
        }));
      for (const a of parts) {
        for (const b of parts) {
          const apart = a === b || a.x >= b.right || b.x >= a.right || a.y >= b.bottom || b.y >= a.bottom;
          assert.ok(apart, `${what}: ${a.name} and ${b.name} apart`);
        }
      }
      const controls = page.locator('#mode button, #pupil-buttons button, #start .editor-link a');
      assert.equal(await controls.count(), 8);
      for (let i = 0; i < 8; i++) {
        const control = controls.nth(i);
        await control.scrollIntoViewIfNeeded();
        // The middle of its first box (a link that wraps has one a line).
        const reached = await control.evaluate((c) => {
          const r = c.getClientRects()[0];
          return c.contains(document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2));
        });
        assert.ok(reached, `${what}: "${(await control.innerText()).trim()}" takes its tap`);
      }
      if (what !== 'tablet') continue;
      await page.tap('#mode button[data-mode="classroom"]');
      await page.tap('#pupil-buttons button >> text=נועה');
      await settled(page);
      await press(page, ...RUN_KEYS.slice(0, 4));
      const { pairs } = desktopShots('key Space\nkey Space\nkey 1\nkey 1\nshot pairs.png\n', { seed: SEED, args: ['--classroom'] });
      await canvasBecomes(page, pairs, `${what}: the classroom mode's word pairs`);
      await press(page, ...RUN_KEYS.slice(4));
      await page.waitForFunction(() => window.milimProbe.records.length === 1);
      const kept = (await page.evaluate(() => window.milimProbe.records))[0];
      assert.deepEqual(played(kept), played(desktopRecord('נועה', ['--classroom'])));
      assertQuietConsole(problems);
    } finally {
      await ctx.close();
    }
  }
});

test('?pupil=NAME records that pupil\'s run; a name over 40 characters is said on the start screen and the game starts unrecorded', async () => {
  const ctx = await site.browser.newContext();
  try {
    const long = 'א'.repeat(41);
    const { page } = await pageIn(ctx, site.url + `?seed=${SEED}&pupil=${encodeURIComponent(long)}`);
    await page.evaluate(() => window.milimProbe.ready());
    assert.match(await page.textContent('#notes'), /40/);
    await page.goto(site.url + `?seed=${SEED}&pupil=${encodeURIComponent('דן')}`);
    await page.evaluate(() => window.milimProbe.ready());
    await page.keyboard.press('Space');
    await settled(page);
    await press(page, ...RUN_KEYS);
    await page.waitForFunction(() => window.milimProbe.records.length === 1);
    assert.deepEqual(played((await page.evaluate(() => window.milimProbe.records))[0]), played(desktopRecord('דן')));
  } finally {
    await ctx.close();
  }
});

test('a record the browser\'s storage refuses is said on the page', async () => {
  const ctx = await site.browser.newContext();
  try {
    const { page } = await pageIn(ctx, site.url + `?seed=${SEED}&pupil=Dan`);
    await page.evaluate(() => window.milimProbe.ready());
    await page.evaluate(() => {
      window.milimRecords.add = () => Promise.reject(new Error('QuotaExceededError'));
    });
    await page.keyboard.press('Space');
    await settled(page);
    await press(page, ...RUN_KEYS);
    await page.waitForFunction(() => /were not saved/.test(document.getElementById('message').textContent));
    assert.match(await page.textContent('#message'), /Dan.*QuotaExceededError/);
    // In Hebrew too, the Latin name in its place within the sentence.
    await assertShownRightToLeft(page, '#message', 'התוצאות של Dan לא נשמרו');
  } finally {
    await ctx.close();
  }
});

// CSV rows as RFC 4180 writes them.
function parseCsv(text) {
  const rows = [];
  let row = [];
  let field = '';
  let quoted = false;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') { field += '"'; i++; } else if (c === '"') quoted = false; else field += c;
    } else if (c === '"') quoted = true;
    else if (c === ',') { row.push(field); field = ''; } else if (c === '\r' && text[i + 1] === '\n') {
      row.push(field); rows.push(row); row = []; field = ''; i++;
    } else field += c;
  }
  return rows;
}

test('the CSV export is the records, with a byte-order mark; imported into another profile it merges without duplicates', async () => {
  const records = fixtureRecords();
  const a = await site.browser.newContext({ acceptDownloads: true });
  const b = await site.browser.newContext();
  try {
    const pageA = await teachersPage(a);
    await pageA.evaluate((rs) => window.milimRecords.merge(rs), records);
    await pageA.reload();
    await pageA.evaluate(() => window.milimResults.ready);
    const [download] = await Promise.all([pageA.waitForEvent('download'), pageA.click('#export')]);
    const csvFile = await download.path();
    const bytes = readFileSync(csvFile);
    assert.deepEqual([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf], 'UTF-8 with a byte-order mark');
    const [header, ...rows] = parseCsv(bytes.toString('utf8').slice(1));
    assert.equal(rows.length, records.length);
    const byId = new Map(records.map((r) => [r.id, r]));
    for (const row of rows) {
      const r = byId.get(row[header.indexOf('id')]);
      assert.ok(r, `a record of the export: ${row[0]}`);
      for (const [k, name] of header.entries()) {
        const want = r[name] === null ? '' : typeof r[name] === 'object' ? JSON.stringify(r[name]) : String(r[name]);
        assert.equal(row[k], want, `${r.id} ${name}`);
      }
    }

    // Profile B has a run of its own and one that A has too.
    const pageB = await teachersPage(b);
    const own = { ...records[0], id: 'only-in-b', pupil: 'Dan' };
    await pageB.evaluate((rs) => window.milimRecords.merge(rs), [own, records[1]]);
    // What each import says, its words agreeing with one record.
    for (const [en, he] of [
      [/22 records added, 1 was here already/, /נוספו 22 רשומות, אחת כבר הייתה כאן/],
      [/0 records added, 23 were here already/, /נוספו 0 רשומות, 23 כבר היו כאן/],
    ]) {
      await pageB.setInputFiles('#import', csvFile);
      await pageB.waitForFunction((re) => new RegExp(re).test(document.getElementById('message').textContent),
        en.source);
      assert.match(await pageB.textContent('#message'), he);
    }
    const ids = (await stored(pageB)).map((r) => r.id).sort();
    assert.deepEqual(ids, [...records.map((r) => r.id), 'only-in-b'].sort());
    // The desktop's results file imports too; its damaged lines are named.
    await pageB.setInputFiles('#import', FIXTURE);
    await pageB.waitForFunction(() => /Damaged lines skipped/.test(document.getElementById('message').textContent));
    assert.match(await pageB.textContent('#message'), /class\.jsonl:6, class\.jsonl:10/);
    assert.equal((await stored(pageB)).length, records.length + 1);
  } finally {
    await a.close();
    await b.close();
  }
});

test('deleting a pupil\'s records or all of them asks first', async () => {
  const ctx = await site.browser.newContext();
  try {
    const page = await teachersPage(ctx);
    const records = fixtureRecords();
    await page.evaluate((rs) => window.milimRecords.merge(rs), records);
    await page.reload();
    await page.evaluate(() => window.milimResults.ready);
    const asked = [];
    let answer = false;
    page.on('dialog', (d) => {
      asked.push(d.message());
      if (answer) d.accept(); else d.dismiss();
    });
    await page.selectOption('#delete-choice', 'איתי');
    await page.click('#delete-pupil');
    await page.waitForFunction(() => true);
    assert.equal((await stored(page)).length, records.length, 'refused: nothing deleted');
    answer = true;
    await page.click('#delete-pupil');
    await page.waitForFunction((n) => window.milimResults.records.length === n,
      records.filter((r) => r.pupil !== 'איתי').length);
    assert.ok((await stored(page)).every((r) => r.pupil !== 'איתי'));
    await page.click('#delete-all');
    await page.waitForFunction(() => window.milimResults.records.length === 0);
    assert.equal(asked.length, 3);
    assert.match(asked[1], /איתי/);
  } finally {
    await ctx.close();
  }
});

test('after the first visit the teacher\'s page opens with the network cut', async () => {
  const ctx = await site.browser.newContext();
  try {
    const page = await teachersPage(ctx);
    await page.evaluate((rs) => window.milimRecords.merge(rs), fixtureRecords().slice(0, 3));
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller) {
        await new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r));
      }
    });
    await ctx.setOffline(true);
    await page.reload();
    await page.evaluate(() => window.milimResults.ready);
    assert.equal(await page.evaluate(() => window.milimResults.records.length), 3);
    assert.equal(await page.locator('#pupil-sections .runs tbody tr').count(), 3);
  } finally {
    await ctx.close();
  }
});

test('milim-report\'s page opens with no console errors, its plots one point for each run', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'milim-report-test-'));
  try {
    const out = join(dir, 'report.html');
    execFileSync(REPORT, ['--results', FIXTURE, '--out', out], { stdio: 'ignore' });
    const ctx = await site.browser.newContext();
    try {
      const page = await ctx.newPage();
      const problems = [];
      page.on('console', (m) => { if (m.type() === 'error' || m.type() === 'warning') problems.push(m.text()); });
      page.on('pageerror', (e) => problems.push(`uncaught: ${e.message}`));
      // No network at all: the page must need none.
      await ctx.route('**/*', (route) => (route.request().url().startsWith('file:') ? route.continue() : route.abort()));
      await page.goto('file://' + out);
      await page.evaluate(() => window.milimResults.ready);
      const points = await page.evaluate(() => {
        const byPupil = {};
        for (const c of window.milimResults.charts) {
          const drawn = c.chart.data[1].filter((v) => v !== null).length;
          byPupil[c.pupil] = (byPupil[c.pupil] || 0) + drawn;
        }
        return byPupil;
      });
      const runs = {};
      for (const r of fixtureRecords()) if (r.score !== null) runs[r.pupil] = (runs[r.pupil] || 0) + 1;
      assert.deepEqual(points, runs);
      assert.equal(await page.locator('#class-table tbody tr').count(), Object.keys(runs).length);
      assert.match(await page.textContent('#source'), /6, 10/);
      // On paper: every pupil, each from a new page, and no controls.
      await page.emulateMedia({ media: 'print' });
      const printed = await page.evaluate(() => ({
        pupils: [...document.querySelectorAll('.pupil')].map((s) => {
          const style = getComputedStyle(s);
          return [s.dataset.pupil, style.display, style.breakBefore];
        }),
        manage: getComputedStyle(document.getElementById('manage')).display,
      }));
      assert.deepEqual(printed.pupils.sort(), Object.keys(runs).map((p) => [p, 'block', 'page']).sort(),
        'one pupil a page');
      assert.equal(printed.manage, 'none');
      // On A4 the class and its missed words fill the first page, then a page each pupil.
      const pdf = (await page.pdf({ format: 'A4', printBackground: true })).toString('latin1');
      assert.equal(pdf.match(/\/Type\s*\/Page[^s]/g).length, 1 + Object.keys(runs).length);
      assertQuietConsole(problems);
    } finally {
      await ctx.close();
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
