// The exercise editor (editor.html) in Debian's chromium, on the site served from 127.0.0.1: a
// teacher's path with keys and taps only, the checks at their fields, Play, the share link on
// the game page, drafts over a reload, the editor offline, and pages that fit their screens.
//   node --test web/tests/editor.test.mjs   (after make build and make web)
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  ROOT, canvasBecomes, desktopShots, pageIn, pixelDifference, press, printedDiagnostics, runAuthor,
  scriptToScreen, startGame, startSite, workerInControl,
} from './harness.mjs';

let site;
let dir;
before(async () => {
  site = await startSite();
  dir = mkdtempSync(join(tmpdir(), 'milim-editor-test-'));
  // milim-author finds the game's list of allowed give-aways beside the files it checks, as it
  // finds the installed one; the page takes the site's.
  writeFileSync(join(dir, 'allowed-giveaways.txt'), readFileSync(join(ROOT, 'data', 'allowed-giveaways.txt')));
  // The share link's format, for the tests that make links of their own.
  globalThis.pako = (await import('node:module')).createRequire(import.meta.url)(join(ROOT, 'web', 'node_modules', 'pako'));
  await import(join(ROOT, 'web', 'milim-link.js'));
});
after(async () => {
  await site?.close();
  rmSync(dir, { recursive: true, force: true });
});

// Runs in the page before its own script: what the editor tells (editor.js).
function installEditorProbe() {
  const p = {
    isReady: false, waiters: [], previews: [], checked: null,
    onReady() {
      this.isReady = true;
      for (const w of this.waiters.splice(0)) w();
    },
    ready() {
      return this.isReady ? Promise.resolve() : new Promise((r) => this.waiters.push(r));
    },
    onPreview(ms) { this.previews.push(ms); },
    onChecked(diagnostics) { this.checked = diagnostics; },
  };
  window.milimEditorProbe = p;
}

async function openEditor(ctx) {
  const opened = await pageIn(ctx, site.url + 'editor.html', { probes: [installEditorProbe] });
  await opened.page.evaluate(() => window.milimEditorProbe.ready());
  return opened;
}

async function withEditor(options, use) {
  const ctx = await site.browser.newContext({ viewport: { width: 1366, height: 768 }, acceptDownloads: true, ...options });
  try {
    return await use({ ctx, ...(await openEditor(ctx)) });
  } finally {
    await ctx.close();
  }
}

function assertQuietConsole(problems) {
  assert.deepEqual(problems.filter((p) => !/Service Worker registration blocked/.test(p)), [], 'console errors or warnings');
}

// A download the tap gives, as bytes.
async function downloaded(page, act) {
  const [download] = await Promise.all([page.waitForEvent('download'), act()]);
  return readFileSync(await download.path());
}

// A canvas of the page as RGBA bytes, read through a canvas of its own (the page's is never
// read back).
async function pixelsOf(page, id) {
  return Uint8Array.from(await page.evaluate((canvasId) => {
    const copy = document.createElement('canvas');
    copy.width = 320;
    copy.height = 200;
    const c = copy.getContext('2d', { willReadFrequently: true });
    c.drawImage(document.getElementById(canvasId), 0, 0);
    return Array.from(c.getImageData(0, 0, 320, 200).data);
  }, id));
}

function assertSame(actual, expected, what) {
  const d = pixelDifference(actual, expected);
  assert.equal(d.count, 0, `${what}: ${d.count} pixels differ, the first at ${JSON.stringify(d.first)}`);
}

const row = (part, index) => `#fields .row[data-part="${part}"][data-index="${index}"]`;

// Chooses an option of a select with a tap and keys: the arrows, then Enter.
async function chooseWithKeys(page, selector, value) {
  const [options, now] = await page.$eval(selector, (s) => [[...s.options].map((o) => o.value), s.selectedIndex]);
  await page.tap(selector);
  const steps = options.indexOf(value) - now;
  for (let i = 0; i < Math.abs(steps); i++) await page.keyboard.press(steps > 0 ? 'ArrowDown' : 'ArrowUp');
  await page.keyboard.press('Enter');
  assert.equal(await page.$eval(selector, (s) => s.value), value);
}

// Taps a field and types into it; `parts` are text, or [point] for a point button.
async function typeInto(page, selector, parts) {
  await page.tap(selector);
  await page.keyboard.press('End');
  for (const part of [].concat(parts)) {
    if (Array.isArray(part)) {
      for (const point of part) await page.tap(`#points button[data-point="${point}"]`);
    } else {
      await page.keyboard.type(part);
    }
  }
}

const DAGESH = '\u05BC';
const SEGOL = '\u05B6';
const TSERE = '\u05B5';

// The saved source built by milim-author build --strict is the saved game file; the preview is
// a headless run's shot of that file at its first screen.
async function assertSavedAsTheToolBuilds(page, name) {
  const source = await downloaded(page, () => page.tap('#save-source'));
  const game = await downloaded(page, () => page.tap('#save-game'));
  const sourcePath = join(dir, name.replace(/\.Txt$/, '.txt'));
  writeFileSync(sourcePath, source);
  const built = join(dir, `built-${name}`);
  const run = runAuthor(['build', '--strict', sourcePath, built]);
  assert.equal(run.code, 0, `${name}: ${run.err}`);
  assert.deepEqual(game, readFileSync(built), `${name}: the saved game file is milim-author's`);
  const shots = desktopShots(scriptToScreen(name, 1, 'screen'), { seed: 1, args: ['--sound', 'off'], data: { [name]: game } });
  assertSame(await pixelsOf(page, 'preview'), shots.screen, `${name}: the preview`);
  return { source: source.toString(), game };
}

test('a teacher makes a sentence screen and an odd-word-out screen with keys and taps alone, and saves the files milim-author makes', async () => {
  await withEditor({ hasTouch: true }, async ({ page, problems }) => {
    // Sentence completion, easy: each sentence typed whole, its answer tapped.
    await chooseWithKeys(page, '#kind', 'sentences');
    const sentences = [['הילד אכל תפוח', 1], ['אבא קנה לחם', 2], ['הכלב רץ בגן', 2], ['דני שתה מים', 2], ['השמש חמה היום', 1]];
    for (const [k, [sentence, blank]] of sentences.entries()) {
      await typeInto(page, `${row('item', k)} [data-field="text"]`, sentence);
      await page.tap(`${row('item', k)} .chips button[data-word="${blank}"]`);
    }
    // The first extra word pointed with the buttons: כֶּלֶב.
    await typeInto(page, `${row('extra', 0)} input`, ['כ', [DAGESH, SEGOL], 'ל', [SEGOL], 'ב']);
    for (const [k, w] of ['ספר', 'עוף', 'ילד'].entries()) await typeInto(page, `${row('extra', k + 1)} input`, w);
    assert.equal(await page.inputValue(`${row('extra', 0)} input`), `כ${DAGESH}${SEGOL}ל${SEGOL}ב`);
    assert.equal(await page.inputValue(`${row('item', 0)} [data-field="text"]`), 'הילד ___ תפוח');
    assert.equal(await page.inputValue(`${row('item', 0)} [data-field="answer"]`), 'אכל');
    assert.deepEqual(await page.$$eval('#problems li.error', (l) => l.map((x) => x.textContent)), []);
    const sentencesFile = await assertSavedAsTheToolBuilds(page, 'CompS3.Txt');
    assert.match(sentencesFile.source, /^kind: sentences$/m);

    // A new exercise: the odd word out, hard, its odd words spread over the rows' places.
    await page.tap('#new-draft');
    await chooseWithKeys(page, '#kind', 'odd-word-out');
    await chooseWithKeys(page, '#level', '1');
    // Its draft, still empty, is listed by its game, level and one screen, with no words.
    const drafts = () => page.$$eval('#drafts li .what', (l) => l.map((x) => x.textContent));
    await page.waitForFunction(() => [...document.querySelectorAll('#drafts li .what')]
      .some((x) => x.textContent.startsWith('מילים יוצאות דופן, רמה קשה: ')));
    assert.match((await drafts())[0], /^מילים יוצאות דופן, רמה קשה: מסך אחד, [^(]*$/);
    const words = ['אדום', 'כחול', 'ירוק', 'לבן'];
    for (let r = 0; r < 9; r++) {
      const place = r % 5;
      const rowWords = [...words.slice(0, place), null, ...words.slice(place)];
      for (const [k, w] of rowWords.entries()) {
        const field = `${row('row', r)} [data-field="word${k}"]`;
        // The odd word of the first row pointed with the buttons: סֵפֶר.
        if (w === null) await typeInto(page, field, r === 0 ? ['ס', [TSERE], 'פ', [SEGOL], 'ר'] : 'ספר');
        else await typeInto(page, field, w);
      }
      await page.tap(`${row('row', r)} button[data-odd="${place}"]`);
    }
    assert.deepEqual(await page.$$eval('#problems li.error', (l) => l.map((x) => x.textContent)), []);
    const odd = await assertSavedAsTheToolBuilds(page, 'OutW1.Txt');
    const pointed = `ס${TSERE}פ${SEGOL}ר`;
    assert.ok(odd.source.includes(`\n${pointed} אדום כחול ירוק לבן = ${pointed}\n`), odd.source);
    // Both stay as drafts, each listed with its first words.
    await page.waitForFunction(() => document.querySelectorAll('#drafts li').length === 2);
    await page.waitForFunction(() => document.querySelector('#drafts li .what').textContent.includes('('));
    const [oddDraft, sentencesDraft] = await drafts();
    assert.ok(oddDraft.startsWith(`מילים יוצאות דופן, רמה קשה: מסך אחד (${pointed} אדום כחול ירוק לבן), `), oddDraft);
    assert.ok(sentencesDraft.startsWith('השלמת משפטים, רמה קלה: מסך אחד (הילד ___ תפוח), '), sentencesDraft);
    assertQuietConsole(problems);
  });
});

// The sources the checks start from: whole screens without a fault.
const BANK = 'קָטָן\nשׁוֹתָה\nשְׂמִיכָה\nמְכוֹנִית\n';
const SENTENCES = `kind: sentences\nscreen\n${'הַכֶּלֶב ___ עֶצֶם = אָכַל\n'.repeat(5)}${BANK}`;
const PAIRS = readFileSync(join(ROOT, 'content', 'exercises', 'TowW3.txt'));
const ODD_ROW = (place) => {
  const w = ['אדום', 'כחול', 'ירוק', 'לבן'];
  return [...w.slice(0, place), 'כסא', ...w.slice(place)].join(' ') + ' = כסא';
};
const ODD = `kind: odd-word-out\nscreen\n${Array.from({ length: 9 }, (_, r) => ODD_ROW(r % 5)).join('\n')}\n`;

async function openSource(page, name, bytes) {
  await page.setInputFiles('#open-file', { name, mimeType: 'text/plain', buffer: Buffer.from(bytes) });
  await page.waitForFunction((n) => document.getElementById('status').textContent.includes(n), name);
}

// The messages at a row, by identifier.
function messagesAt(page, selector) {
  return page.$$eval(`${selector} .messages li`, (l) => l.map((x) => x.dataset.id));
}

// Asserts that the tool's English at `selector` reads in its order where a quoted Hebrew text
// stands between `before` and `after`: on one line, every character of the quote right of
// `before` and left of `after`.
async function assertQuoteInItsPlace(page, selector, before, after) {
  const shown = await page.$eval(selector, (en, [before, after]) => {
    const places = [];
    const walk = document.createTreeWalker(en, NodeFilter.SHOW_TEXT);
    for (let node = walk.nextNode(); node; node = walk.nextNode()) {
      for (let i = 0; i < node.data.length; i++) {
        const range = document.createRange();
        range.setStart(node, i);
        range.setEnd(node, i + 1);
        const r = range.getBoundingClientRect();
        places.push([r.x + r.width / 2, Math.round(r.y)]);
      }
    }
    const text = en.textContent;
    const from = text.indexOf(before) + before.length; // the space before the quote
    const to = text.indexOf(after, from); // after the space after it
    return { text, before: places[from - 1], quote: places.slice(from + 1, to - 1), after: places[to] };
  }, [before, after]);
  for (const [x, y] of shown.quote) {
    assert.ok(y === shown.before[1] && y === shown.after[1], `"${shown.text}": on one line`);
    assert.ok(shown.before[0] < x && x < shown.after[0], `"${shown.text}" as shown: ${JSON.stringify(shown)}`);
  }
}

test('each fault shows the tool\'s message at its field and in the list, the same as milim-author check --strict, and goes once mended', async () => {
  // [what, file, its source, break it, mend it, the row, the message, the field marked]
  const cases = [
    ['a word too long for its place', 'TowW3.txt', PAIRS,
      (p) => p.fill(`${row('item', 2)} [data-field="text"]`, 'אבגדהוזחטיכלמנס'),
      (p) => p.fill(`${row('item', 2)} [data-field="text"]`, 'מַפְתֵּחַ'),
      row('item', 2), 'item-word-too-long', 'text'],
    ['a blank that is not the answer\'s length', 'CompS3.txt', SENTENCES,
      (p) => p.fill(`${row('item', 1)} [data-field="text"]`, 'הַכֶּלֶב ____ עֶצֶם'),
      (p) => p.fill(`${row('item', 1)} [data-field="text"]`, 'הַכֶּלֶב ___ עֶצֶם'),
      row('item', 1), 'blank-longer-than-answer', 'text'],
    ['an answer whose length no other bank word shares', 'CompS3.txt', SENTENCES,
      (p) => p.fill(`${row('item', 4)} [data-field="answer"]`, 'רָץ'),
      (p) => p.fill(`${row('item', 4)} [data-field="answer"]`, 'אָכַל'),
      row('item', 4), 'answer-length-unique', 'answer'],
    ['an odd word too often in one place', 'OutW3.txt', ODD,
      async (p) => { for (const r of [1, 2, 3]) await p.click(`${row('row', r)} button[data-odd="0"]`); },
      async (p) => { for (const r of [1, 2, 3]) await p.click(`${row('row', r)} button[data-odd="${r}"]`); },
      row('row', 3), 'odd-word-place', null],
    ['a wrongly placed point', 'TowW3.txt', PAIRS,
      async (p) => {
        await p.click(`${row('item', 1)} [data-field="text"]`);
        await p.keyboard.press('Home');
        await p.click('#points button[data-point="\u05B8"]');
      },
      (p) => p.fill(`${row('item', 1)} [data-field="text"]`, 'דְּבוֹרָה'),
      row('item', 1), 'point-on-no-letter', 'text'],
  ];
  await withEditor({}, async ({ page, problems }) => {
    for (const [what, name, source, breakIt, mend, at, id, field] of cases) {
      await openSource(page, name, source);
      assert.deepEqual(await page.$$eval('#problems li.error', (l) => l.length), 0, `${what}: no error at first`);
      await breakIt(page);
      assert.ok((await messagesAt(page, at)).includes(id), `${what}: ${id} at its row`);
      if (field) {
        assert.equal(await page.getAttribute(`${at} [data-field="${field}"]`, 'aria-invalid'), 'true', `${what}: its field marked`);
      }
      const hebrew = await page.$eval(`${at} .messages li[data-id="${id}"]`, (li) => [...li.childNodes].find((n) => n.nodeType === 3 && n.textContent.trim()).textContent);
      assert.match(hebrew, /[א-ת]/, `${what}: in Hebrew`);
      if (id === 'blank-longer-than-answer') {
        // A number right after the quoted answer stays after it in the English.
        await assertQuoteInItsPlace(page, `${at} .messages li[data-id="${id}"] [lang="en"]`, 'but the answer', '3 characters');
      }
      if (id === 'point-on-no-letter') {
        assert.equal(await page.$eval(`${at} .messages li[data-id="${id}"] mark`, (m) => m.textContent), '\u05B8',
          `${what}: the point marked where it stands`);
      }
      // The list holds the tool's messages for the source as the page has it.
      const saved = join(dir, name);
      writeFileSync(saved, await downloaded(page, () => page.click('#save-source')));
      const desktop = printedDiagnostics(runAuthor(['check', '--strict', saved]).out)
        .filter((d) => !d.message.startsWith('hspell does not know')).map((d) => d.message);
      const listed = await page.$$eval('#problems li[data-id] [lang="en"]', (l) => l.map((x) => x.textContent));
      assert.deepEqual(listed, desktop, `${what}: the list is milim-author's`);
      await mend(page);
      assert.deepEqual(await messagesAt(page, at), [], `${what}: gone once mended`);
      assert.equal(await page.$$eval('#problems li.error', (l) => l.length), 0, `${what}: the list has no error`);
    }
    assertQuietConsole(problems);
  });
});

test('Play opens the game on the exercise with the teacher\'s file in place of the bundled one', async () => {
  await withEditor({}, async ({ page, problems }) => {
    await openSource(page, 'TowW2.txt', PAIRS);
    const game = await downloaded(page, () => page.click('#save-game'));
    await Promise.all([page.waitForURL(/index\.html#go=TowW2\.Txt$/), page.click('#play')]);
    await page.evaluate(() => window.milimProbe.ready());
    assert.match(await page.textContent('#message'), /The exercise from the editor: word pairs, medium/);
    // The same address with a seed, so that the bank's order is the headless run's: the file
    // Play kept is played, at once on its exercise and level.
    const shots = desktopShots(scriptToScreen('TowW2.Txt', 1, 'screen'), { seed: 7, data: { 'TowW2.Txt': game } });
    await page.goto(`${site.url}index.html?seed=7#go=TowW2.Txt`);
    await page.evaluate(() => window.milimProbe.ready());
    await page.keyboard.press('Space');
    await canvasBecomes(page, shots.screen, 'the teacher\'s file on its exercise and level');
    assertQuietConsole(problems);
  });
});

test('a share link opens the game on its exercise; milim-author link makes the same link; a damaged one says so and plays the bundled file', async () => {
  await withEditor({}, async ({ ctx, page, problems }) => {
    await openSource(page, 'CompS3.txt', SENTENCES);
    const game = await downloaded(page, () => page.click('#save-game'));
    await page.click('#share');
    const link = await page.inputValue('#share-link');
    assert.ok(await page.isVisible('#qr svg'), 'a QR code of the link');
    writeFileSync(join(dir, 'CompS3.Txt'), game);
    const desktop = runAuthor(['link', join(dir, 'CompS3.Txt'), '--site', `${site.url}index.html`]);
    assert.equal(link, desktop.out.trim(), 'the same link as milim-author link');

    const shots = desktopShots(scriptToScreen('CompS3.Txt', 1, 'screen'), { seed: 7, data: { 'CompS3.Txt': game } });
    const { page: pupil, problems: pupilProblems } = await pageIn(ctx, link.replace('index.html#', 'index.html?seed=7#'));
    await pupil.evaluate(() => window.milimProbe.ready());
    assert.match(await pupil.textContent('#message'), /An exercise from a link: sentence completion, easy/);
    await pupil.keyboard.press('Space');
    await canvasBecomes(pupil, shots.screen, 'the linked exercise at once');

    const bundled = desktopShots(scriptToScreen('CompS3.Txt', 1, 'screen'), { seed: 7 });
    const hash = new URL(link).hash;
    const { page: damaged, problems: damagedProblems } = await pageIn(ctx, `${site.url}index.html?seed=7${hash.slice(0, hash.length - 12)}`);
    await damaged.evaluate(() => window.milimProbe.ready());
    const note = await damaged.textContent('#message');
    assert.equal(note.split('\n').length, 1, 'one line');
    assert.match(note, /damaged or cut short/);
    await startGame(damaged);
    await press(damaged, 'Space', 'Space', '5', '1');
    await canvasBecomes(damaged, bundled.screen, 'the bundled file plays');
    assertQuietConsole([...problems, ...pupilProblems, ...damagedProblems]);
  });
});

test('screens are added, duplicated, moved and removed; a game file opens back as extract reads it; the preview follows the screen and the high contrast', async () => {
  await withEditor({}, async ({ page, problems }) => {
    const tabs = async () => page.$$eval('#screens button', (b) => b.length);
    await openSource(page, 'TowW3.txt', PAIRS);
    // The saved source's screens, each as its items' words.
    const savedScreens = () => downloaded(page, () => page.click('#save-source')).then((b) => {
      const screens = [];
      for (const line of b.toString().split('\n')) {
        if (/^screen/.test(line)) screens.push([]);
        else if (line.includes(' = ')) screens.at(-1).push(line.split(' = ')[0]);
      }
      return screens;
    });
    const before = await savedScreens();
    const n = before.length;
    assert.ok(n >= 2);
    assert.equal(await tabs(), n);
    // The second screen duplicated, the copy moved first, the second screen then removed.
    await page.click('#screens button[data-screen="1"]');
    await page.click('#duplicate-screen');
    assert.equal(await tabs(), n + 1);
    await page.click('#earlier-screen');
    await page.click('#earlier-screen');
    assert.equal(await page.getAttribute('#screens button[data-screen="0"]', 'aria-selected'), 'true');
    assert.deepEqual(await savedScreens(), [before[1], ...before]);
    await page.click('#screens button[data-screen="1"]');
    await page.click('#remove-screen');
    assert.deepEqual(await savedScreens(), [before[1], ...before.slice(1)]);
    await page.click('#add-screen');
    assert.equal(await tabs(), n + 1);
    // After the removal the screen that followed is shown; the new one comes after it.
    assert.equal(await page.getAttribute('#screens button[data-screen="2"]', 'aria-selected'), 'true', 'the new screen after the one shown');
    assert.ok((await page.$$eval('#screen-line li', (l) => l.map((x) => x.dataset.id))).includes('screen-items'),
      'a new screen says what it still needs');

    // A game file, read back as milim-author extract reads it, builds into itself again (its
    // points block too); the preview shows the screen chosen, in high contrast, and with every
    // point.
    const game = readFileSync(join(ROOT, 'data', 'OutW2.Txt'));
    await page.setInputFiles('#open-file', { name: 'OutW2.Txt', mimeType: 'application/octet-stream', buffer: game });
    await page.waitForFunction(() => document.getElementById('status').textContent.includes('OutW2.Txt'));
    assert.equal(await page.$eval('#kind', (k) => k.value), 'odd-word-out');
    assert.equal(await page.$eval('#level', (k) => k.value), '2');
    assert.deepEqual(await downloaded(page, () => page.click('#save-game')), game);
    await page.click('#screens button[data-screen="2"]');
    await page.check('#contrast');
    const shots = desktopShots(scriptToScreen('OutW2.Txt', 3, 'screen'), { seed: 1, args: ['--sound', 'off', '--contrast', 'high'] });
    assertSame(await pixelsOf(page, 'preview'), shots.screen, 'the third screen in high contrast');
    await page.check('#full-points');
    const full = desktopShots(scriptToScreen('OutW2.Txt', 3, 'screen'),
      { seed: 1, args: ['--sound', 'off', '--contrast', 'high', '--points', 'full'] });
    assert.notDeepEqual(full.screen, shots.screen, 'the screen has points the full view adds');
    assertSame(await pixelsOf(page, 'preview'), full.screen, 'the third screen with every point');
    assertQuietConsole(problems);
  });
});

// Word pairs of random words (a fixed seed), whose file compresses too little for a QR code:
// items of some letters, answers and extra words of others, so that no answer shares a root with
// its item, and no letter that has a final form.
function longPairs(screens) {
  let seed = 12345;
  const random = (n) => {
    seed = (seed * 1103515245 + 12345) % 2 ** 31;
    return seed % n;
  };
  const word = (letters) => Array.from({ length: 8 }, () => letters[random(letters.length)]).join('');
  const items = 'אבגדהוזחטי';
  const answers = 'לסעקרשת';
  let text = 'kind: pairs\n';
  for (let n = 0; n < screens; n++) {
    text += '\nscreen\n';
    for (let i = 0; i < 5; i++) text += `${word(items)} = ${word(answers)}\n`;
    for (let i = 0; i < 4; i++) text += `${word(answers)}\n`;
  }
  return text;
}

test('a link too long for a QR code is still a link, the same as milim-author link\'s', async () => {
  await withEditor({}, async ({ page, problems }) => {
    await openSource(page, 'TowW1.txt', longPairs(40));
    const game = await downloaded(page, () => page.click('#save-game'));
    await page.click('#share');
    const link = await page.inputValue('#share-link');
    assert.ok(link.length > 2953, `${link.length} characters: more than a QR code holds`);
    assert.equal(await page.$$eval('#qr svg', (q) => q.length), 0, 'no QR code');
    assert.match(await page.textContent('#share-note'), /QR/);
    writeFileSync(join(dir, 'TowW1.Txt'), game);
    assert.equal(link, runAuthor(['link', join(dir, 'TowW1.Txt'), '--site', `${site.url}index.html`]).out.trim());
    assertQuietConsole(problems);
  });
});

test('a draft survives a reload, and the editor opens offline after a first visit', async () => {
  await withEditor({}, async ({ ctx, page, problems }) => {
    await page.fill(`${row('item', 0)} [data-field="text"]`, 'כֶּלֶב');
    await page.fill(`${row('item', 0)} [data-field="answer"]`, 'עֶצֶם');
    await page.waitForFunction(() => document.querySelectorAll('#drafts li.current').length === 1);
    await workerInControl(page);
    await ctx.setOffline(true);
    await page.reload();
    await page.evaluate(() => window.milimEditorProbe.ready());
    assert.equal(await page.inputValue(`${row('item', 0)} [data-field="text"]`), 'כֶּלֶב');
    assert.equal(await page.inputValue(`${row('item', 0)} [data-field="answer"]`), 'עֶצֶם');
    // Offline, the checks and the preview still run.
    await page.fill(`${row('item', 1)} [data-field="text"]`, 'אבגדהוזחטיכלמנס');
    assert.ok((await messagesAt(page, row('item', 1))).includes('item-word-too-long'));
    assertQuietConsole(problems);
  });
});

test('the editor fits a laptop\'s and a tablet\'s screen without scrolling sideways, and the game page leads to it', async () => {
  for (const [width, height] of [[1366, 768], [1024, 768]]) {
    await withEditor({ viewport: { width, height } }, async ({ page, problems }) => {
      for (const kind of ['pairs', 'sentences', 'odd-word-out']) {
        await page.selectOption('#kind', kind);
        const [scroll, client] = await page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.clientWidth]);
        assert.ok(scroll <= client, `${width}x${height}, ${kind}: ${scroll} px wide in ${client}`);
        const boxes = await page.$$eval('#points button, #screens button', (b) => b.map((x) => x.getBoundingClientRect()));
        for (const b of boxes) assert.ok(b.width >= 44 && b.height >= 44 && b.right <= width, `${width}: a button of ${b.width}x${b.height}`);
      }
      assertQuietConsole(problems);
    });
  }
  const ctx = await site.browser.newContext();
  const page = await ctx.newPage();
  await page.goto(site.url);
  assert.equal(await page.$$eval('#start a[href="editor.html"], #about a[href="editor.html"]', (a) => a.length), 3);
  await ctx.close();
});
