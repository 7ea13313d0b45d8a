// The game in Debian's chromium, on the site served from 127.0.0.1: the same pictures as the
// headless desktop run of the same keys and seed, touch, the teacher's files, the sound, offline
// use, and a console without errors or warnings.
//   node --test web/tests/   (after make build and make web)
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { closeSync, ftruncateSync, mkdtempSync, openSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  DATA, ROOT, afterInput, assertShownLeftToRight, assertShownRightToLeft, canvasBecomes, canvasPixels,
  desktopShots, exerciseMenuLines, pixelDifference, press, runAuthor, settled, startGame, startSite, pitchHz,
  withPage,
} from './harness.mjs';

const SEED = 7;
let site;

before(async () => {
  site = await startSite();
});
after(async () => {
  await site?.close();
});

function assertSamePicture(page, expected, what) {
  return canvasPixels(page).then((actual) => {
    const d = pixelDifference(actual, expected);
    assert.equal(d.count, 0, `${what}: ${d.count} pixels differ, the first at ${JSON.stringify(d.first)}`);
  });
}

function assertQuietConsole(problems, allowed = []) {
  const left = problems.filter((p) => !allowed.some((a) => a.test(p)));
  assert.deepEqual(left, [], 'console errors or warnings');
}

// The keys of the first screens: the title, the instructions, the games menu, the level menu,
// the word pairs at the easy level.
const TO_PAIRS = ['Space', 'Space', '1', '1'];
const TO_PAIRS_SCRIPT = `shot title\nkey Space\nshot instructions\nkey Space\nshot menu
key 1\nshot level\nkey 1\nshot pairs\n`.replace(/shot (\w+)/g, 'shot $1.png');

test('a pupil\'s keys give the headless desktop run\'s pictures, pixel for pixel', async () => {
  const shots = desktopShots(`${TO_PAIRS_SCRIPT}key Down\nkey Left\nshot moved.png
key Enter\nshot answered.png\nkey PgDn\nshot next.png\n`, { seed: SEED });
  await withPage(site, { query: `?seed=${SEED}` }, async ({ page, problems }) => {
    await startGame(page);
    await assertSamePicture(page, shots.title, 'title');
    const steps = [['Space', 'instructions'], ['Space', 'menu'], ['1', 'level'], ['1', 'pairs'],
      ['ArrowDown', null], ['ArrowLeft', 'moved'], ['Enter', 'answered'], ['PageDown', 'next']];
    for (const [key, shot] of steps) {
      await press(page, key);
      if (shot) await assertSamePicture(page, shots[shot], shot);
    }
    assertQuietConsole(problems);
  });
});

test('?shuffle with ?seed shows the screens in the desktop\'s shuffled order', async () => {
  const script = `${TO_PAIRS_SCRIPT}key PgDn\nshot next.png\n`;
  const shuffled = desktopShots(script, { seed: SEED, args: ['--shuffle'] });
  const inOrder = desktopShots(script, { seed: SEED });
  assert.notEqual(pixelDifference(shuffled.pairs, inOrder.pairs).count, 0,
    'shuffled, the exercise starts on another screen');
  await withPage(site, { query: `?seed=${SEED}&shuffle` }, async ({ page, problems }) => {
    await startGame(page);
    await press(page, ...TO_PAIRS);
    await assertSamePicture(page, shuffled.pairs, 'the first screen shuffled');
    await press(page, 'PageDown');
    await assertSamePicture(page, shuffled.next, 'the next screen shuffled');
    assertQuietConsole(problems);
  });
});

test('a whole run: an answer, Esc, the intermission and the results', async () => {
  const shots = desktopShots(`${TO_PAIRS_SCRIPT}key Down\nkey Left\nkey Enter\nkey Esc
key Space\nshot results.png\n`, { seed: SEED });
  await withPage(site, { query: `?seed=${SEED}` }, async ({ page, problems }) => {
    await startGame(page);
    await press(page, ...TO_PAIRS, 'ArrowDown', 'ArrowLeft', 'Enter', 'Escape');
    // The intermissions' figures move with time: only the results are compared.
    await press(page, 'Space');
    await assertSamePicture(page, shots.results, 'results');
    assertQuietConsole(problems);
  });
});

test('touch: the buttons under the picture drive the menus, with the digits in a menu', async () => {
  const shots = desktopShots(`shot title.png\nkey Space\nkey Space\nkey Down\nkey Down
shot cursor.png\nkey 2\nshot level.png\nclick\nshot chosen.png\n`, { seed: SEED });
  await withPage(site, {
    query: `?seed=${SEED}`,
    context: { hasTouch: true, isMobile: true, viewport: { width: 800, height: 600 } },
  }, async ({ page, problems }) => {
    assert.ok(await page.isVisible('#touch'), 'the touch buttons show on a touch screen');
    await page.tap('#start');
    await settled(page);
    await assertSamePicture(page, shots.title, 'title');
    const tap = (key) => afterInput(page, () => page.tap(`#touch button[data-key="${key}"]`));
    assert.equal(await page.isVisible('#digits'), false, 'no digits outside a menu');
    await tap('Enter');
    await tap('Enter');
    const menuDigits = Array.from({ length: exerciseMenuLines() }, (_, i) => String(i + 1));
    assert.deepEqual(await page.$$eval('#digits button', (b) => b.map((x) => x.textContent)),
      menuDigits, 'the games menu\'s digits, one for each line');
    await tap('Down');
    await tap('Down');
    await assertSamePicture(page, shots.cursor, 'cursor two lines down');
    await tap('2');
    await assertSamePicture(page, shots.level, 'the level menu');
    assert.equal(await page.$$eval('#digits button', (b) => b.length), 3, 'the level menu\'s digits');
    // A tap on the picture is the mouse's click: the line under the arrow.
    await afterInput(page, () => page.tap('#canvas'));
    await settled(page);
    await assertSamePicture(page, shots.chosen, 'the level chosen by a tap');
    assertQuietConsole(problems);
  });
});

test('the mouse moves the menu\'s arrow by its motion and chooses with its button', async () => {
  const shots = desktopShots(`shot title.png\nkey Space\nkey Space\nmouse 0 40\nshot moved.png
click\nshot level.png\n`, { seed: SEED });
  await withPage(site, { query: `?seed=${SEED}` }, async ({ page, problems }) => {
    await startGame(page);
    await press(page, 'Space', 'Space');
    const box = await page.locator('#canvas').boundingBox();
    const x = box.x + box.width / 2;
    const y = box.y + box.height / 2;
    await page.mouse.move(x, y);
    // 40 mickeys down: a fifth of the picture's height is 80 mickeys.
    await afterInput(page, () => page.mouse.move(x, y + box.height / 10));
    await assertSamePicture(page, shots.moved, 'the arrow one line down');
    await afterInput(page, () => page.mouse.down());
    await page.mouse.up();
    await settled(page);
    await assertSamePicture(page, shots.level, 'the line chosen');
    assertQuietConsole(problems);
  });
});

test('the window\'s keys: F12 and the button mute, F11 and Alt+Enter go fullscreen', async () => {
  await withPage(site, { keepAudio: true }, async ({ page, problems }) => {
    await startGame(page);
    const before = await canvasPixels(page);
    await page.keyboard.press('F12');
    assert.equal(await page.getAttribute('#mute', 'aria-pressed'), 'true');
    await page.evaluate(() => { window.milimProbe.audio = []; });
    await page.waitForFunction(() => window.milimProbe.audio.length >= 8);
    const muted = await page.evaluate(() => window.milimProbe.audio.every((b) => b.every((v) => v === 0)));
    assert.ok(muted, 'muted, the output is silent');
    await page.click('#mute');
    assert.equal(await page.getAttribute('#mute', 'aria-pressed'), 'false');
    for (const key of ['F11', 'Alt+Enter']) {
      const was = await page.evaluate(() => document.fullscreenElement !== null);
      await page.keyboard.press(key);
      await page.waitForFunction((w) => (document.fullscreenElement !== null) !== w, was);
    }
    await settled(page);
    assert.equal(pixelDifference(await canvasPixels(page), before).count, 0,
      'the program saw none of these keys');
    assertQuietConsole(problems);
  });
});

test('?contrast=high shows the desktop\'s high-contrast picture, and F10 turns it off and on', async () => {
  const high = desktopShots('shot title.png\n', { seed: SEED, args: ['--contrast', 'high'] });
  const normal = desktopShots('shot title.png\n', { seed: SEED });
  await withPage(site, { query: `?seed=${SEED}&contrast=high` }, async ({ page, problems }) => {
    await startGame(page);
    await assertSamePicture(page, high.title, 'the title in high contrast');
    await afterInput(page, () => page.keyboard.press('F10'));
    await assertSamePicture(page, normal.title, 'F10: the colours as they are');
    await afterInput(page, () => page.keyboard.press('F10'));
    await assertSamePicture(page, high.title, 'F10 again: high contrast');
    assertQuietConsole(problems);
  });
});

// How many pixels of the items of a word-pairs screen differ (the bank below them follows the
// intermission's figure, which moves with time).
function itemsDifference(a, b) {
  let count = 0;
  for (let y = 20; y < 115; y++) {
    for (let x = 160; x < 320; x++) {
      const i = 4 * (320 * y + x);
      if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) count++;
    }
  }
  return count;
}

test('?points=full and the start screen\'s switch, remembered over a reload, show the desktop\'s full pointing; F9 turns it over from the next screen', async () => {
  const script = `${TO_PAIRS_SCRIPT}key PgDn\nkey Space\nshot next.png\n`;
  const full = desktopShots(script, { seed: SEED, args: ['--points', 'full'] });
  const plain = desktopShots(script, { seed: SEED });
  assert.notEqual(pixelDifference(full.pairs, plain.pairs).count, 0, 'the views differ');
  assert.notEqual(itemsDifference(full.next, plain.next), 0, 'on the next screen\'s items too');
  await withPage(site, { query: `?seed=${SEED}&points=full` }, async ({ page, problems }) => {
    assert.equal(await page.isChecked('#points-full'), true, 'the switch shows the address\'s view');
    await startGame(page);
    await press(page, ...TO_PAIRS);
    await assertSamePicture(page, full.pairs, '?points=full');
    assertQuietConsole(problems);
  });
  await withPage(site, { query: `?seed=${SEED}` }, async ({ page, problems }) => {
    await page.evaluate(() => window.milimProbe.ready());
    assert.equal(await page.isChecked('#points-full'), false, 'off at the first visit');
    await page.check('#points-full');
    await page.reload();
    await page.evaluate(() => window.milimProbe.ready());
    assert.equal(await page.isChecked('#points-full'), true, 'remembered over the reload');
    await startGame(page);
    await assertSamePicture(page, plain.title, 'the title');
    // F9 never reaches the program: the title, which any key ends, stays.
    await afterInput(page, () => page.keyboard.press('F9'));
    await assertSamePicture(page, plain.title, 'F9 on the title');
    await afterInput(page, () => page.keyboard.press('F9'));
    await press(page, ...TO_PAIRS);
    await assertSamePicture(page, full.pairs, 'the switch, after a reload');
    await afterInput(page, () => page.keyboard.press('F9'));
    await assertSamePicture(page, full.pairs, 'F9: the screen shown keeps its points');
    assert.equal(await page.isChecked('#points-full'), false, 'the switch follows F9');
    await press(page, 'PageDown', 'Space');
    assert.equal(itemsDifference(await canvasPixels(page), plain.next), 0,
      'the next screen in the default view');
    assertQuietConsole(problems);
  });
});

// Drops `files` on the page as a user drags them from a folder: {name: Buffer}, or {name: N}
// for N zero bytes, made of one MiB repeated (a file of gigabytes that costs a megabyte). Waits
// until the page's message matches `said`.
async function dropFiles(page, files, said = /Your files/) {
  const transfer = await page.evaluateHandle((list) => {
    const mib = new Blob([new Uint8Array(2 ** 20)]);
    const dt = new DataTransfer();
    for (const [name, content] of list) {
      const parts = typeof content === 'number'
        ? [...Array(Math.floor(content / 2 ** 20)).fill(mib), new Uint8Array(content % 2 ** 20)]
        : [new Uint8Array(content)];
      dt.items.add(new File(parts, name));
    }
    return dt;
  }, Object.entries(files).map(([name, c]) => [name, typeof c === 'number' ? c : [...c]]));
  await page.dispatchEvent('#screen', 'drop', { dataTransfer: transfer });
  await page.waitForFunction((re) => new RegExp(re).test(document.getElementById('message').textContent),
    said.source);
}

const HARD_PAIRS = readFileSync(join(DATA, 'TowW1.Txt'));

test('a dropped exercise file replaces the bundled one of the same name, whatever its case', async () => {
  const shots = desktopShots(TO_PAIRS_SCRIPT, { seed: SEED, data: { 'TowW3.Txt': HARD_PAIRS } });
  const bundled = desktopShots(TO_PAIRS_SCRIPT, { seed: SEED });
  assert.notEqual(pixelDifference(shots.pairs, bundled.pairs).count, 0, 'the files differ on screen');
  await withPage(site, { query: `?seed=${SEED}` }, async ({ page, problems }) => {
    await dropFiles(page, { 'towW3.txt': HARD_PAIRS });
    await startGame(page);
    await press(page, ...TO_PAIRS);
    await assertSamePicture(page, shots.pairs, 'the dropped file\'s first screen');
    assertQuietConsole(problems);
  });
});

test('a damaged, missing or source file shows the screen the desktop shows', async () => {
  const damaged = HARD_PAIRS.subarray(0, 150);
  const source = readFileSync(join(ROOT, 'content', 'exercises', 'TowW3.txt'));
  const cases = [
    ['damaged (cut short), chosen with the file button', { 'TowW3.Txt': damaged }, async (page) => {
      await page.setInputFiles('#file-input', { name: 'TowW3.Txt', mimeType: 'text/plain', buffer: damaged });
      await page.waitForFunction(() => /Your files/.test(document.getElementById('message').textContent));
    }],
    ['missing from the site', { 'TowW3.Txt': null }, async (page) => {
      await page.route('**/data/TowW3.Txt', (r) => r.fulfill({ status: 404, body: '' }));
      await page.reload();
    }],
    // The teacher's source dropped in place of the file built from it: refused, with the
    // command that builds it, on the game's screen and in the page's message.
    ['an exercise source, dropped', { 'TowW3.txt': source }, (page) => dropFiles(page, { 'TowW3.txt': source }),
      /TowW3\.txt is an exercise source .* milim-author build SOURCE GAMEFILE/],
  ];
  for (const [what, data, give, said] of cases) {
    const shots = desktopShots(TO_PAIRS_SCRIPT, { seed: SEED, data });
    // With the service worker out of the way, the test's route answers for the server.
    await withPage(site, {
      query: `?seed=${SEED}`,
      context: { serviceWorkers: 'block' },
    }, async ({ page, problems }) => {
      await give(page);
      await startGame(page);
      await press(page, ...TO_PAIRS);
      await assertSamePicture(page, shots.pairs, what);
      if (said) {
        await page.waitForFunction((re) => new RegExp(re).test(document.getElementById('message').textContent),
          said.source);
      }
      // The missing file's 404, and the test tool's note that it kept the service worker out.
      assertQuietConsole(problems, [/404/, /Service Worker registration blocked by Playwright/]);
    });
  }
});

// The teacher's files as the start screen lists them: [name, what it replaces (Hebrew), (English)].
function ownFilesListed(page) {
  return page.$$eval('#own-files li', (items) => items.map((li) => {
    const en = li.querySelector('.what [lang="en"]').textContent;
    return [li.querySelector('code').textContent, li.querySelector('.what').textContent.replace(en, ''), en];
  }));
}

// Esc in the games menu ends the game; the start screen comes back, a new program behind it.
async function endGame(page) {
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.milimProbe.ended !== null
    && !document.getElementById('start').hidden);
  await page.evaluate(() => { window.milimProbe.ended = null; });
}

test('the teacher\'s files stay over the game\'s end and a reload, listed with what they replace, until their button removes them', async () => {
  const own = desktopShots(TO_PAIRS_SCRIPT, { seed: SEED, data: { 'TowW3.Txt': HARD_PAIRS } });
  const bundled = desktopShots(TO_PAIRS_SCRIPT, { seed: SEED });
  await withPage(site, { query: `?seed=${SEED}` }, async ({ page, problems }) => {
    const toPairs = async (shot, what) => {
      await startGame(page);
      await press(page, ...TO_PAIRS);
      await assertSamePicture(page, shot.pairs, what);
    };
    const reload = async () => {
      await page.reload();
      await page.evaluate(() => window.milimProbe.ready());
    };
    await dropFiles(page, { 'towW3.txt': HARD_PAIRS, 'outw1.txt': readFileSync(join(DATA, 'OutW3.Txt')) });
    const both = [
      ['outw1.txt', 'במקום מילים יוצאות דופן, רמה קשה', 'replaces the odd word out, hard'],
      ['towW3.txt', 'במקום צמדי מילים, רמה קלה', 'replaces word pairs, easy'],
    ];
    assert.deepEqual(await ownFilesListed(page), both);
    await startGame(page);
    await press(page, 'Space', 'Space');
    await endGame(page);
    assert.deepEqual(await ownFilesListed(page), both, 'listed after the game\'s end');
    await toPairs(own, 'the next start of the program plays the teacher\'s file');

    await reload();
    assert.deepEqual(await ownFilesListed(page), both, 'listed after a reload');
    await toPairs(own, 'after a reload, the teacher\'s file');

    await reload();
    await page.click('#own-files li:has(code:text-is("towW3.txt")) button');
    assert.deepEqual(await ownFilesListed(page), [both[0]], 'removed from the list');
    await toPairs(bundled, 'removed: the bundled file again');
    await reload();
    assert.deepEqual(await ownFilesListed(page), [both[0]], 'and from the browser\'s storage');
    assertQuietConsole(problems);
  });
});

test('a file over the game\'s limit, or of a name the game has no file of, is refused before it is read; the game plays on', async () => {
  const LIMIT = 2 ** 20; // 1 MB, as the page and the guides say
  const title = desktopShots('shot title.png\n', { seed: SEED }).title;
  const dir = mkdtempSync(join(tmpdir(), 'milim-web-sparse-'));
  try {
    // 3 GB on disk that take no room, chosen with the file button.
    const sparse = join(dir, 'SameW2.Txt');
    const fd = openSync(sparse, 'w');
    ftruncateSync(fd, 3 * 2 ** 30);
    closeSync(fd);
    // Each case's Hebrew, with its sizes, reads in its own order within the left-to-right line.
    const cases = [
      ['2.5 GB dropped', 'CompS1.Txt', (page) => dropFiles(page, { 'CompS1.Txt': 2.5 * 2 ** 30 }, /CompS1/), /2\.5 GB.*at most 1 MB/,
        'גדול מדי (2.5 GB): קובץ של המשחק אינו גדול מ-1 MB'],
      ['3 GB chosen', 'SameW2.Txt', (page) => page.setInputFiles('#file-input', sparse), /3\.0 GB.*at most 1 MB/,
        'גדול מדי (3.0 GB): קובץ של המשחק אינו גדול מ-1 MB'],
      ['one byte over the limit', 'TowW3.Txt', (page) => dropFiles(page, { 'TowW3.Txt': LIMIT + 1 }, /TowW3/), /at most 1 MB/,
        'גדול מדי (1.0 MB): קובץ של המשחק אינו גדול מ-1 MB'],
      ['no file of the game has the name', 'TowW4.Txt', (page) => dropFiles(page, { 'TowW4.Txt': HARD_PAIRS }, /TowW4/), /no file of this name/,
        'אין למשחק קובץ בשם הזה'],
    ];
    await withPage(site, { query: `?seed=${SEED}` }, async ({ page, problems }) => {
      for (const [what, name, give, why, hebrew] of cases) {
        await give(page);
        await page.waitForFunction((n) => document.getElementById('message').textContent.includes(n), name);
        const message = await page.textContent('#message');
        assert.match(message, /Not taken/, what);
        assert.match(message.split('\n').find((l) => l.startsWith(name)), why, what);
        await assertShownRightToLeft(page, '#message', hebrew);
        assert.deepEqual(await ownFilesListed(page), [], `${what}: nothing kept`);
      }
      await dropFiles(page, { 'TowW2.Txt': LIMIT }, /TowW2/);
      assert.deepEqual((await ownFilesListed(page)).map(([name]) => name), ['TowW2.Txt'],
        'a file of exactly the limit is taken');
      await startGame(page);
      await assertSamePicture(page, title, 'the title');
      assertQuietConsole(problems);
    });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('?help shows the page\'s own help; a wrong parameter is said on the start screen and the game starts without it', async () => {
  const normal = desktopShots('shot title.png\n', { seed: SEED }).title;
  const high = desktopShots('shot title.png\n', { seed: SEED, args: ['--contrast', 'high'] }).title;
  // The address, the parameters the start screen says are wrong, the title it then shows.
  const cases = [
    [`?seed=${SEED}&help`, [], normal],
    [`?seed=${SEED}&bogus=1`, ['?bogus=1'], normal],
    [`?seed=${SEED}&sound=loud&points=all`, ['?sound=loud', '?points=all'], normal],
    // The title is the same with any seed.
    ['?seed=x&contrast=high&volume=150&voice=maybe&data-dir=/data', ['?seed=x', '?volume=150', '?voice=maybe', '?data-dir=/data'], high],
  ];
  for (const [query, wrong, title] of cases) {
    await withPage(site, { query }, async ({ page, problems }) => {
      await page.evaluate(() => window.milimProbe.ready());
      assert.deepEqual(await page.$$eval('#notes li code', (c) => c.map((x) => x.textContent)), wrong, query);
      assert.equal(await page.isVisible('#help'), query.includes('help'), query);
      if (query.includes('help')) {
        const help = await page.$$eval('#help dt', (d) => d.map((x) => x.textContent));
        for (const name of ['sound', 'voice', 'volume', 'seed', 'shuffle', 'contrast', 'points', 'integer-scaling', 'fullscreen']) {
          assert.ok(help.some((h) => h.startsWith(`?${name}`)), `the help names ?${name}`);
        }
        assert.ok(!help.some((h) => /headless|script|data-dir|record-audio|scale=/.test(h)), 'nor the desktop\'s options');
        const said = await page.$$eval('#help dd', (d) => d.map((x) => [x.lang || 'he', x.textContent]));
        assert.equal(said.filter(([lang, t]) => lang === 'he' && /[א-ת]/.test(t)).length, help.length, 'each in Hebrew');
        assert.equal(said.filter(([lang]) => lang === 'en').length, help.length, 'and in English');
        // A value inside a Hebrew line reads as it is typed.
        await assertShownLeftToRight(page, '#help dd:has-text("מצב כיתה")', '=0');
      }
      await startGame(page);
      await assertSamePicture(page, title, `${query}: the title`);
      assert.equal(await page.evaluate(() => window.milimProbe.ended), null, `${query}: the game runs`);
      assert.doesNotMatch(await page.textContent('#message'), /--|try|usage/i, `${query}: nothing from the command line`);
      assertQuietConsole(problems);
    });
  }
});

// The start screen's switch of the full-pointing view, in Hebrew and English.
const POINTS_SWITCH = ['ניקוד מלא (F9)', 'Full pointing (F9)'];

// Under the start screen's words: the choice of the classic game or the classroom mode, the
// switch of the full pointing, and the way to the exercise editor.
const START_CHOICES = ['המשחק הרגיל', 'The classic game', 'מצב כיתה', 'Classroom mode',
  ...POINTS_SWITCH, 'עורך התרגילים: כתבו תרגיל משלכם · The exercise editor: write your own'];

// The lines of text shown in `selector`.
async function shownLines(page, selector) {
  return (await page.innerText(selector)).split('\n').map((l) => l.trim()).filter((l) => l);
}

// Every button a finger meets inside the viewport, 44 px each way at the least, none over another;
// the picture as wide as it can be on an upright screen.
test('on a phone and a tablet, either way up, every touch button is on the screen and big enough for a finger', async () => {
  const viewports = [['phone', 360, 740], ['phone on its side', 740, 360], ['tablet', 1024, 768],
    ['tablet upright', 768, 1024]];
  for (const [what, width, height] of viewports) {
    await withPage(site, {
      query: `?seed=${SEED}`,
      context: { hasTouch: true, isMobile: true, viewport: { width, height } },
    }, async ({ page, problems }) => {
      assert.deepEqual(await shownLines(page, '#start'), ['געו במסך כדי להתחיל', 'Tap to start', ...START_CHOICES], what);
      const points = await page.locator('#points').boundingBox();
      assert.ok(points.width >= 44 && points.height >= 44, `${what}: the points switch at least 44 px`);
      await page.tap('#start');
      await settled(page);
      for (let i = 0; i < 2; i++) await afterInput(page, () => page.tap('#touch button[data-key="Enter"]'));
      assert.ok(await page.isVisible('#digits'), `${what}: the games menu, with its digits`);
      const boxes = await page.$$eval('#touch button, #bar button, #bar label', (buttons) => buttons.map((b) => {
        const r = b.getBoundingClientRect();
        return { name: b.dataset.key || b.id, x: r.x, y: r.y, right: r.right, bottom: r.bottom };
      }));
      for (const b of boxes) {
        assert.ok(b.x >= 0 && b.y >= 0 && b.right <= width && b.bottom <= height, `${what}: ${b.name} on the screen`);
        assert.ok(b.right - b.x >= 44 && b.bottom - b.y >= 44, `${what}: ${b.name} at least 44 px`);
        for (const o of boxes) {
          const apart = o === b || o.x >= b.right || b.x >= o.right || o.y >= b.bottom || b.y >= o.bottom;
          assert.ok(apart, `${what}: ${b.name} and ${o.name} apart`);
        }
      }
      const labels = await page.$$eval('#keys button', (b) => b.map((x) => [x.dataset.key,
        x.querySelector('.word').textContent, x.querySelector('.key').textContent]));
      for (const [key, word, name] of labels) {
        assert.match(word, /^[א-ת ]+$/, `${key}: a Hebrew word`);
        assert.ok(name.startsWith(key) || /^[◀▲▼▶]$/.test(name), `${key}: the key's name`);
      }
      const canvas = await page.locator('#canvas').boundingBox();
      if (height > width) assert.equal(canvas.width, width, `${what}: the picture as wide as the screen`);
      assertQuietConsole(problems);
    });
  }
  await withPage(site, {}, async ({ page }) => {
    assert.deepEqual(await shownLines(page, '#start'),
      ['הקישו על מקש או לחצו כדי להתחיל', 'Press a key or click to start', ...START_CHOICES], 'without a touch screen, a key or a click');
  });
});

// The first note's pitch in what the page renders: 30 ms of onset skipped, 4096 samples read.
async function firstNoteHz(query) {
  return withPage(site, { query, keepAudio: true }, async ({ page, problems }) => {
    await startGame(page);
    await page.waitForFunction(() => window.milimProbe.audio.reduce((n, b) => n + b.length, 0) > 44100 * 1.5);
    const blocks = await page.evaluate(() => window.milimProbe.audio.map((b) => Array.from(b)));
    const samples = blocks.flat();
    const onset = samples.findIndex((v) => Math.abs(v) > 300);
    assert.ok(onset >= 0, 'the melody sounds');
    assertQuietConsole(problems);
    return pitchHz(samples.slice(onset + 1323, onset + 1323 + 4096), 44100);
  });
}

test('the sound: the melody\'s first note at 784 Hz on the FM chip, at 1567 Hz on the speaker', async () => {
  const cases = [['', 784], ['?sound=speaker', 1567]];
  for (const [query, hz] of cases) {
    const found = await firstNoteHz(query);
    assert.ok(Math.abs(found - hz) < hz * 0.005, `${query || 'fm'}: ${found} Hz, not ${hz} Hz`);
  }
});

test('while all is quiet the output stops, its context is suspended and the program waits a second at a time; an answer\'s sound starts it again', async () => {
  // With the voice on, the answer is heard.
  await withPage(site, { query: `?seed=${SEED}&voice=1`, keepAudio: true }, async ({ page, problems }) => {
    await startGame(page);
    await press(page, 'Space', 'Space', '1', '1');
    // The title's melody ends, then half a second of quiet closes the output.
    await page.waitForFunction(() => window.milimProbe.output === 'suspended', null, { timeout: 60000 });
    // With nothing to hear and the tick doing nothing, the program's waits last a second (a
    // tenth while sound plays).
    await page.waitForFunction(() => window.milimProbe.waits.slice(-3).join() === '1000,1000,1000',
      null, { timeout: 10000 });
    const blocks = await page.evaluate(() => window.milimProbe.audio.length);
    await press(page, 'ArrowDown');
    assert.equal(await page.evaluate(() => window.milimProbe.audio.length), blocks,
      'no blocks are made while the output is closed');
    await page.evaluate(() => { window.milimProbe.audio = []; });
    await press(page, 'ArrowLeft', 'Enter');
    await page.waitForFunction(() => window.milimProbe.audio.some((b) => b.some((v) => Math.abs(v) > 300)),
      null, { timeout: 30000 });
    assert.equal(await page.evaluate(() => window.milimProbe.output), 'running');
    assertQuietConsole(problems);
  });
});

test('after the first visit the game starts with the network cut', async () => {
  const shots = desktopShots('shot title.png\n', { seed: SEED });
  await withPage(site, { query: `?seed=${SEED}` }, async ({ ctx, page, problems }) => {
    await page.evaluate(async () => {
      const reg = await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller) {
        await new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r));
      }
      return reg.active.state;
  });
  await ctx.setOffline(true);
  await page.reload();
  await startGame(page);
  await assertSamePicture(page, shots.title, 'the title, offline');
  assertQuietConsole(problems);
  });
});

// The classroom mode: chosen on the start screen, kept by the browser over a reload and put in
// the address; ?classroom=0 (or ?classroom) chooses for its visit alone. The game played is the
// desktop's --classroom.
test('the start screen chooses the classroom mode, and the browser remembers it', async () => {
  const classroom = desktopShots(TO_PAIRS_SCRIPT, { seed: SEED, args: ['--classroom'] });
  const classic = desktopShots(TO_PAIRS_SCRIPT, { seed: SEED });
  assert.notEqual(pixelDifference(classroom.pairs, classic.pairs).count, 0, 'the modes differ on screen');
  await withPage(site, { query: `?seed=${SEED}` }, async ({ page, problems }) => {
    const chosen = () => page.$eval('#mode button[aria-pressed="true"]', (b) => b.dataset.mode);
    const visit = async (query) => {
      await page.goto(site.url + query);
      await page.evaluate(() => window.milimProbe.ready());
    };
    await page.evaluate(() => window.milimProbe.ready());
    assert.equal(await chosen(), 'classic', 'the classic game at first');
    await page.click('#mode button[data-mode="classroom"]');
    assert.equal(await chosen(), 'classroom');
    assert.match(page.url(), /[?&]classroom(&|$)/, 'the address carries the choice');
    assert.equal(await page.isVisible('#start'), true, 'choosing does not start the game');
    await visit(`?seed=${SEED}&classroom=0`);
    assert.equal(await chosen(), 'classic', 'a link\'s ?classroom=0');
    await visit(`?seed=${SEED}`);
    assert.equal(await chosen(), 'classroom', 'remembered after a reload without the parameter');
    await startGame(page);
    await press(page, ...TO_PAIRS);
    await assertSamePicture(page, classroom.pairs, 'the classroom mode\'s word pairs');

    await visit(`?seed=${SEED}`);
    await page.click('#mode button[data-mode="classic"]');
    assert.doesNotMatch(page.url(), /classroom/, 'the address without it');
    await visit(`?seed=${SEED}`);
    assert.equal(await chosen(), 'classic', 'the classic game remembered');
    await startGame(page);
    await press(page, ...TO_PAIRS);
    await assertSamePicture(page, classic.pairs, 'the classic word pairs');
    assertQuietConsole(problems);
  });
});

// One screen of word pairs whose bank holds one word nine times, so that any of its places
// answers any item: items Ab1..Ab5, each with the answer W.
const ONE_WORD_PAIRS = Buffer.from([1, 2, 3, 4, 5].map((i) => `Ab${i}\r\n;\r\nW\r\n;\r\n`).join('')
  + 'W\r\n;\r\n'.repeat(4), 'latin1');

// A share link in the classroom mode: choosing the mode on the start screen keeps the link's
// exercise in the address (and the mode with it), and the page opened from that address goes
// at once to the linked exercise, drawn as the desktop's --classroom draws it. The link carries
// the easy word pairs as the medium ones, so that its file is not the bundled one.
test('a share link opens its exercise in the classroom mode, and choosing the mode keeps the link in the address', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'milim-link-test-'));
  try {
    const linked = readFileSync(join(DATA, 'TowW3.Txt'));
    writeFileSync(join(dir, 'TowW2.Txt'), linked);
    const { hash } = new URL(runAuthor(['link', join(dir, 'TowW2.Txt'), '--site', `${site.url}index.html`]).out.trim());
    const shots = desktopShots('key Space\nkey Space\nkey 1\nkey 2\nshot screen.png\n',
      { seed: SEED, args: ['--classroom'], data: { 'TowW2.Txt': linked } });
    await withPage(site, { query: `index.html?seed=${SEED}${hash}` }, async ({ page, problems }) => {
      await page.evaluate(() => window.milimProbe.ready());
      await page.click('#mode button[data-mode="classroom"]');
      assert.equal(page.url(), `${site.url}index.html?seed=${SEED}&classroom${hash}`);
      await page.reload();
      await page.evaluate(() => window.milimProbe.ready());
      assert.match(await page.textContent('#message'), /An exercise from a link: word pairs, medium/);
      await startGame(page);
      await canvasBecomes(page, shots.screen, 'the linked exercise in the classroom mode');
      assertQuietConsole(problems);
    });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('on a 1024x768 touch page an exercise is played by taps alone to its results', async () => {
  // The same answers by keys on the desktop: Enter on each item, a key to cut each prize short.
  const answers = [1, 2, 3, 4, 5].map((i) => `${i > 1 ? 'key Down\n' : ''}key Enter\nkey Space\n`).join('');
  const shots = desktopShots(`${TO_PAIRS_SCRIPT}${answers}key Space\nshot results.png\n`,
    { seed: SEED, args: ['--classroom'], data: { 'TowW3.Txt': ONE_WORD_PAIRS } });
  await withPage(site, {
    query: `?seed=${SEED}&classroom`,
    context: { hasTouch: true, isMobile: true, viewport: { width: 1024, height: 768 } },
  }, async ({ page, problems }) => {
    await dropFiles(page, { 'TowW3.Txt': ONE_WORD_PAIRS });
    await page.tap('#start');
    await settled(page);
    // A tap at pixel (x, y) of the 320x200 picture as it lies now (the menus' digits under it
    // make it smaller): the finger down, then up, which clicks; then the program's second look
    // after the click (the first may come before it takes the click, during an animation).
    const touch = await page.context().newCDPSession(page);
    const tap = async (x, y) => {
      // Where the picture lies once the page has laid it out for what the program shows.
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      const box = await page.locator('#canvas').boundingBox();
      const point = { x: box.x + ((x + 0.5) * box.width) / 320, y: box.y + ((y + 0.5) * box.height) / 200 };
      await touch.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
      await afterInput(page, () => touch.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }));
      await settled(page);
    };
    await tap(160, 100); // the title
    await tap(160, 100); // the instructions
    await tap(220, 59); // the games menu's line 1, word pairs
    await tap(200, 84); // the level menu's line 1, easy
    await assertSamePicture(page, desktopShots(TO_PAIRS_SCRIPT,
      { seed: SEED, args: ['--classroom'], data: { 'TowW3.Txt': ONE_WORD_PAIRS } }).pairs, 'the word pairs');
    // Item i's word ends at column 279 of its line, 18 rows apart from row 30; bank word i, in
    // reading order, ends at column 309, 209 or 109 of rows 135, 153, 171.
    for (let i = 1; i <= 5; i++) {
      await tap(268, 18 * i + 16);
      await tap(305 - 100 * ((i - 1) % 3), 139 + 18 * Math.floor((i - 1) / 3));
      await tap(160, 100); // the prize, cut short
    }
    await tap(160, 100); // the intermission
    await assertSamePicture(page, shots.results, 'the results');
    assertQuietConsole(problems);
  });
});
