// The editor page's programs in node, against the desktop's: milim-author's code built for the
// page builds, checks and extracts as milim-author does, its share link is milim-author link's,
// its preview is a headless run's shot, and the page's kinds are the game's table.
//   node --test web/tests/editor-tool.test.mjs   (after make build and make web)
import { before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  DATA, ROOT, desktopShots, editorPrograms, pixelDifference, previewPixels, printedDiagnostics,
  runAuthor, scriptToScreen,
} from './harness.mjs';

let tool;
let preview;
let link;
before(async () => {
  ({ tool, preview, link } = await editorPrograms());
});

const SOURCES = join(ROOT, 'content', 'exercises');
const sources = readdirSync(SOURCES).filter((f) => /\d\.txt$/.test(f)).sort();
const gameName = (source) => source.replace(/\.txt$/, '.Txt');

function inFolder(use) {
  const dir = mkdtempSync(join(tmpdir(), 'milim-editor-tool-'));
  try {
    return use(dir);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

test('the page builds every bundled source into what milim-author build --strict writes, byte for byte', () => {
  assert.equal(sources.length, 15);
  inFolder((dir) => {
    for (const f of sources) {
      const out = join(dir, gameName(f));
      assert.equal(runAuthor(['build', '--strict', join(SOURCES, f), out]).code, 0, f);
      const built = tool.build(readFileSync(join(SOURCES, f), 'utf8'), gameName(f), true);
      assert.ok(built.bytes, `${f}: ${JSON.stringify(built.diagnostics[0])}`);
      assert.deepEqual(Buffer.from(built.bytes), readFileSync(out), f);
    }
  });
});

// Sources with a fault each (the faults the editor's test makes at its fields, and more): the
// page's messages are milim-author check --strict's, line for line, beside an identifier and a
// Hebrew text. hspell's are the desktop's alone.
const BANK = 'קָטָן\nשׁוֹתָה\nשְׂמִיכָה\nמְכוֹנִית\n';
const SENTENCE = 'הַכֶּלֶב ___ עֶצֶם = אָכַל\n';
const ROW = 'אָדֹם כָּחֹל יָרֹק צָהוֹב כִּסֵּא = כִּסֵּא';
const FAULTY = [
  ['TowW3.txt', 'a word too long for its place', 'kind: pairs\nscreen\nאבגדהוזחטיכלמנס = עֶצֶם\n' +
    'כֶּלֶב = עֶצֶם\n'.repeat(4) + 'סֵפֶר\nעֵץ\nסֵפֶר\nעֵץ\n', 'item-word-too-long'],
  ['CompS3.txt', 'a blank that is not its answer\'s length', 'kind: sentences\nscreen\n' +
    'הַכֶּלֶב ____ עֶצֶם = אָכַל\n' + SENTENCE.repeat(4) + BANK, 'blank-longer-than-answer'],
  ['CompS2.txt', 'an answer whose length no other bank word shares', 'kind: sentences\nscreen\n' +
    SENTENCE.repeat(4) + 'הַיֶּלֶד ___ בַּגַּן = רָץ\n' + BANK, 'answer-length-unique'],
  ['OutW3.txt', 'an odd word too often in one place', `kind: odd-word-out\nscreen\n${`${ROW}\n`.repeat(9)}`,
    'odd-word-place'],
  ['TowW2.txt', 'a wrongly placed point', 'kind: pairs\nscreen\n\u05B8כֶּלֶב = עֶצֶם\nשֻלְחָן = הַחָתוּל\n' +
    'כֶּלֶב = עֶצֶם\n'.repeat(3) + 'סֵפֶר\nעֵץ\nסֵפֶר\nעֵץ\n', 'point-on-no-letter'],
  ['SameW1.txt', 'a screen cut short and a kind of another file', 'kind: pairs\nscreen\nא = ב\n', 'kind-mismatch'],
];
// A line of the game's list of allowed give-aways keeps its give-away on the page as beside the
// list on the desktop.
const ALLOWED = readFileSync(join(DATA, 'allowed-giveaways.txt'), 'utf8').split('\n')
  .find((l) => l.trim() && !l.startsWith('#')).split('\t')[0];

test('the page\'s checks give milim-author check --strict\'s messages, each with its identifier and Hebrew text', () => {
  inFolder((dir) => {
    writeFileSync(join(dir, 'allowed-giveaways.txt'), readFileSync(join(DATA, 'allowed-giveaways.txt')));
    const listed = ['TowW1.txt', 'a give-away the list allows', `kind: pairs\nscreen\n${ALLOWED}\n` +
      'כֶּלֶב = עֶצֶם\n'.repeat(4) + 'סֵפֶר\nעֵץ\nסֵפֶר\nעֵץ\n', null];
    for (const [name, what, source, id] of [...FAULTY, listed]) {
      writeFileSync(join(dir, name), source);
      const desktop = printedDiagnostics(runAuthor(['check', '--strict', join(dir, name)]).out)
        .filter((d) => !d.message.startsWith('hspell does not know'));
      const page = tool.build(source, name, true).diagnostics;
      assert.deepEqual(page.map(({ line, severity, message }) => ({ line, severity, message })), desktop, what);
      if (id) assert.ok(page.some((d) => d.id === id), `${what}: ${id}`);
      else assert.ok(!page.some((d) => d.id.startsWith('giveaway')), `${what}: ${JSON.stringify(page)}`);
      for (const d of page) {
        assert.notEqual(d.id, '', `${what}: an identifier for ${d.message}`);
        assert.match(d.hebrew, /[א-ת]/, `${what}: Hebrew for ${d.message}`);
        assert.notEqual(d.hebrew, d.message, what);
      }
    }
  });
});

test('the page reads a game file back as milim-author extract does, and tells a source from a game file', () => {
  inFolder((dir) => {
    for (const name of ['TowW1.Txt', 'OutW2.Txt', 'CompS3.Txt']) {
      const out = join(dir, name.replace(/\.Txt$/, '.txt'));
      const keyword = link.exerciseOf(name).kind.keyword;
      assert.equal(runAuthor(['extract', join(DATA, name), out]).code, 0, name);
      const page = tool.extract(readFileSync(join(DATA, name)), keyword, name);
      assert.equal(page.source, readFileSync(out, 'utf8'), name);
      assert.equal(tool.isSource(readFileSync(join(DATA, name))), false, name);
      assert.equal(tool.isSource(readFileSync(out)), true, name);
    }
    const damaged = tool.extract(readFileSync(join(DATA, 'TowW1.Txt')).subarray(0, 150), 'pairs', 'TowW1.Txt');
    assert.ok(damaged.diagnostics.some((d) => d.severity === 'error' && d.id === 'last-screen-short'));
  });
});

test('milim-author link and the page make the same link, and the page reads it back; a damaged, cut or oversize one is refused', () => {
  const site = 'https://school.example/milim/index.html';
  for (const name of readdirSync(DATA).filter((f) => link.exerciseOf(f))) {
    const bytes = readFileSync(join(DATA, name));
    const desktop = runAuthor(['link', join(DATA, name), '--site', site]);
    assert.equal(desktop.code, 0, `${name}: ${desktop.err}`);
    const made = link.make(site, link.exerciseOf(name).name, bytes);
    assert.equal(made, desktop.out.trim(), name);
    const back = link.read(new URL(made).hash);
    assert.deepEqual(Buffer.from(back.file.bytes), bytes, name);
    assert.equal(back.exercise.name, name);
  }
  const good = new URL(link.make(site, 'TowW3.Txt', readFileSync(join(DATA, 'TowW3.Txt')))).hash;
  const z = new URLSearchParams(good.slice(1)).get('z');
  const changed = z.slice(0, 40) + (z[40] === 'A' ? 'B' : 'A') + z.slice(41);
  const big = link.base64Url(globalThis.pako.deflate(new Uint8Array(link.MAX_BYTES + 1), { level: 9 }));
  const refused = [
    ['a character changed', `#file=TowW3.Txt&z=${changed}`],
    ['cut short', `#file=TowW3.Txt&z=${z.slice(0, z.length - 9)}`],
    ['not base64url', `#file=TowW3.Txt&z=${z.slice(0, 20)}+/=${z.slice(23)}`],
    ['over the limit once inflated', `#file=TowW3.Txt&z=${big}`],
    ['a name the game has no file of', `#file=TowW4.Txt&z=${z}`],
    ['no data', '#file=TowW3.Txt'],
  ];
  for (const [what, hash] of refused) assert.ok(link.read(hash)?.error, what);
  assert.equal(link.read('#'), null);
  assert.equal(link.read(''), null);
  assert.deepEqual(link.read('#go=outw2.txt').go.name, 'OutW2.Txt');
});

test('the page\'s kinds and levels are the game\'s table of kinds', () => {
  const table = readFileSync(join(ROOT, 'src', 'kinds', 'exercise_kinds.h'), 'utf8');
  const kinds = [...table.matchAll(/\{Kind::k\w+, '(\d)', "(\w+)", "([\w-]+)"/g)].map((m) => [m[1], m[2], m[3]]);
  assert.equal(kinds.length, 5);
  assert.deepEqual(link.KINDS.map((k) => [k.digit, k.prefix, k.keyword]), kinds);
  assert.deepEqual(link.LEVELS.map((l) => [l.menu, l.file]), [['1', '3'], ['2', '2'], ['3', '1']]);
});

test('the preview draws a screen of every kind as a headless run of the same file shows it, also in high contrast and with every point', () => {
  const cases = [['TowW3.Txt', 2, false, false], ['NegaW2.Txt', 1, false, false],
    ['SameW1.Txt', 3, false, false], ['OutW3.Txt', 2, false, false], ['CompS1.Txt', 2, false, false],
    ['CompS3.Txt', 1, true, false], ['TowW3.Txt', 1, false, true], ['OutW1.Txt', 2, true, true]];
  for (const [name, screen, contrast, points] of cases) {
    const shots = desktopShots(scriptToScreen(name, screen, 'screen'), {
      seed: 1,
      args: ['--sound', 'off', ...(contrast ? ['--contrast', 'high'] : []),
        ...(points ? ['--points', 'full'] : [])],
    });
    const pixels = previewPixels(preview, {
      name, bytes: readFileSync(join(DATA, name)), screen, contrast, points,
    });
    const d = pixelDifference(pixels, shots.screen);
    assert.equal(d.count, 0, `${name} screen ${screen}: ${d.count} pixels differ, the first at ${JSON.stringify(d.first)}`);
  }
  // Another file of the same name is drawn, not the bundled one.
  const other = readFileSync(join(DATA, 'TowW1.Txt'));
  const shots = desktopShots(scriptToScreen('TowW3.Txt', 1, 'screen'), { seed: 1, data: { 'TowW3.Txt': other } });
  assert.equal(pixelDifference(previewPixels(preview, { name: 'TowW3.Txt', bytes: other }), shots.screen).count, 0);
});
