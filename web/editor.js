// The exercise editor: a teacher fills the screens of an exercise laid out as the pupil sees
// them; the page writes them as a source of content/exercises' format, and milim-author's own
// code (milim-author.js) checks it with --strict and builds the game's file, whose screen the
// game's own code (milim-preview.js) draws. Drafts stay in the browser's storage (IndexedDB);
// Play hands the file to the game page as the teacher's own file (web/milim-store.js), Share
// makes a link (web/milim-link.js).
//
// A test or a measurement may set `window.milimEditorProbe`: onReady() once the programs are
// loaded, onPreview(ms) after each picture drawn for a change (the time from the input event),
// onChecked(diagnostics) after each check.
'use strict';

(() => {
  const { KINDS, LEVELS } = MilimLink;
  const probe = () => window.milimEditorProbe || null;
  const $ = (id) => document.getElementById(id);

  const ITEMS = 5; // items or sentences of a screen
  const EXTRAS = 4; // extra words of the bank
  const ROWS = 9; // rows of an odd-word-out screen
  const WORDS = 5; // words of a row
  // Screens up to what a game file the page takes holds (1 MB), counting each at its largest:
  // every text at the length its place allows (milim-author's layout rules), each line with its
  // mark line and their line ends.
  const LINE = (chars) => 2 * chars + 5; // a text, its codes and ';', two CR LF
  const LARGEST_SCREEN = {
    matching: ITEMS * (LINE(14) + LINE(11)) + EXTRAS * LINE(11),
    sentences: ITEMS * (LINE(34) + LINE(11)) + EXTRAS * LINE(11),
    odd: ROWS * (LINE(34) + LINE(11)),
  };
  const maxScreens = () => Math.floor(MilimLink.MAX_BYTES / LARGEST_SCREEN[layoutOf(draft.kind)]);
  const SEED = 1; // the preview's fixed seed: the bank's order as a run with --seed 1 shows it
  const BLANK = '___'; // a blank the build makes as long as its answer

  // The points the game draws, with the dagesh and the shin and sin dots (which a source keeps
  // and the game leaves out).
  const POINTS = [
    ['\u05B0', 'שווא'], ['\u05B2', 'חטף פתח'], ['\u05B4', 'חיריק'], ['\u05B5', 'צירה'],
    ['\u05B6', 'סגול'], ['\u05B7', 'פתח'], ['\u05B8', 'קמץ'], ['\u05B9', 'חולם'],
    ['\u05BB', 'קובוץ'], ['\u05BC', 'דגש'], ['\u05C1', 'נקודת שין'], ['\u05C2', 'נקודת שׂין'],
  ];

  let tool = null; // milim-author's code
  let preview = null; // milim-preview
  let draft = null;
  let current = 0; // the screen shown, from 0
  let lastField = null; // the text field a point button puts its point into
  let lineOf = new Map(); // source line -> { screen, part, index }
  let lastBuild = null; // the strict build of the source as it is

  // ---- the exercise as the page holds it

  function layoutOf(keyword) {
    return KINDS.find((k) => k.keyword === keyword).layout;
  }

  function emptyScreen(layout) {
    if (layout === 'odd') {
      return { rows: Array.from({ length: ROWS }, () => ({ words: Array(WORDS).fill(''), odd: -1 })) };
    }
    return { items: Array.from({ length: ITEMS }, () => ({ text: '', answer: '' })), extras: Array(EXTRAS).fill('') };
  }

  function newDraft(keyword = 'pairs', level = '3') {
    return {
      id: `d${Date.now()}${Math.floor(Math.random() * 1e6)}`,
      kind: keyword,
      level,
      heading: [],
      screens: [emptyScreen(layoutOf(keyword))],
      updated: Date.now(),
    };
  }

  function kindOf(d = draft) {
    return KINDS.find((k) => k.keyword === d.kind);
  }
  function levelOf(d = draft) {
    return LEVELS.find((l) => l.file === d.level);
  }
  function gameName(d = draft) {
    return MilimLink.fileName(kindOf(d), levelOf(d));
  }

  const tidy = (s) => s.replace(/\s+/g, ' ').trim();

  // The source, and for each of its lines the field it came from.
  function sourceOf(d, only = null) {
    const lines = [...d.heading, `kind: ${d.kind}`];
    const map = new Map();
    const screens = only === null ? d.screens.map((s, i) => [s, i]) : [[d.screens[only], only]];
    screens.forEach(([s, i], n) => {
      lines.push('', `screen ${n + 1}`);
      map.set(lines.length, { screen: i, part: 'screen', index: 0 });
      const put = (text, part, index) => {
        lines.push(text);
        map.set(lines.length, { screen: i, part, index });
      };
      // A row or item not begun is left out: the screen's line says how many it still needs.
      if (s.rows) {
        s.rows.forEach((r, k) => {
          if (r.words.some(tidy)) put(`${r.words.map(tidy).join(' ')} = ${r.odd >= 0 ? tidy(r.words[r.odd]) : ''}`, 'row', k);
        });
      } else {
        s.items.forEach((it, k) => {
          if (tidy(it.text) || tidy(it.answer)) put(`${tidy(it.text)} = ${tidy(it.answer)}`, 'item', k);
        });
        s.extras.forEach((x, k) => {
          if (tidy(x)) put(tidy(x), 'extra', k);
        });
      }
    });
    return { text: lines.join('\n') + '\n', map };
  }

  // A source (the format of content/exercises) into the page's form of it.
  function draftOf(text, fallbackKind, level) {
    const d = newDraft(fallbackKind, level);
    d.screens = [];
    let screen = null;
    let kindSeen = false;
    const entries = [];
    for (const raw of text.replace(/^\uFEFF/, '').split(/\r?\n/)) {
      const line = tidy(raw);
      if (!kindSeen && line.startsWith('#')) {
        d.heading.push(raw.trim());
        continue;
      }
      if (!line || line.startsWith('#')) continue;
      const kind = /^kind\s*:\s*(.+)$/i.exec(line);
      if (kind && !kindSeen) {
        kindSeen = true;
        if (KINDS.some((k) => k.keyword === kind[1].toLowerCase())) d.kind = kind[1].toLowerCase();
        continue;
      }
      if (/^screen(\s|:|$)/i.test(line)) {
        screen = [];
        entries.push(screen);
        continue;
      }
      if (!screen) {
        screen = [];
        entries.push(screen);
      }
      screen.push(line);
    }
    const layout = layoutOf(d.kind);
    for (const lines of entries) {
      const s = emptyScreen(layout);
      let item = 0;
      let extra = 0;
      for (const line of lines) {
        const eq = line.indexOf('=');
        const left = eq < 0 ? line : tidy(line.slice(0, eq));
        const right = eq < 0 ? '' : tidy(line.slice(eq + 1));
        if (layout === 'odd') {
          if (item >= ROWS) continue;
          const words = left.split(' ');
          s.rows[item] = {
            words: Array.from({ length: WORDS }, (_, k) => (k < WORDS - 1 ? words[k] || '' : words.slice(k).join(' '))),
            odd: words.indexOf(right),
          };
          item++;
        } else if (eq >= 0 && item < ITEMS) {
          s.items[item++] = { text: left, answer: right };
        } else if (eq < 0 && extra < EXTRAS) {
          s.extras[extra++] = left;
        }
      }
      d.screens.push(s);
    }
    if (!d.screens.length) d.screens.push(emptyScreen(layout));
    return d;
  }

  // ---- the checks, the picture and the drafts after every change

  // Each diagnostic with the field it stands beside.
  function placed(diagnostics, map) {
    return diagnostics.map((d) => ({ ...d, at: map.get(d.line) || null }));
  }

  function check() {
    const { text, map } = sourceOf(draft);
    lineOf = map;
    const built = tool.build(text, gameName(), true);
    lastBuild = { ...built, source: text, diagnostics: placed(built.diagnostics, map) };
    showProblems(lastBuild.diagnostics);
    probe()?.onChecked?.(lastBuild.diagnostics);
    return lastBuild;
  }

  // The file the preview shows: the whole exercise's (so that the bank of each screen is in the
  // order a run of the file gives it), else, while another screen has an error, this screen's
  // alone.
  function previewFile(strict) {
    if (strict.bytes) return { bytes: strict.bytes, screen: current + 1, alone: false };
    const whole = tool.build(strict.source, gameName(), false);
    if (whole.bytes) return { bytes: whole.bytes, screen: current + 1, alone: false };
    const only = tool.build(sourceOf(draft, current).text, gameName(), false);
    if (only.bytes) return { bytes: only.bytes, screen: 1, alone: true };
    return { diagnostics: placed(only.diagnostics, sourceOf(draft, current).map) };
  }

  function drawPreview(strict, since) {
    const file = previewFile(strict);
    const note = $('preview-note');
    if (!file.bytes) {
      const first = file.diagnostics.find((d) => d.severity === 'error');
      note.textContent = `התמונה תתעדכן כשהמסך יהיה שלם${first ? `: ${first.hebrew}` : ''}`;
      return;
    }
    for (const old of preview.FS.readdir('/data')) {
      if (old.toLowerCase() === gameName().toLowerCase()) preview.FS.unlink('/data/' + old);
    }
    preview.FS.writeFile('/data/' + gameName(), file.bytes);
    const at = preview._milim_preview_render(Number(kindOf().digit), Number(levelOf().menu),
      file.screen, $('contrast').checked ? 1 : 0, $('full-points').checked ? 1 : 0, SEED);
    if (!at) return;
    const canvas = $('preview');
    const c = canvas.getContext('2d');
    const image = c.createImageData(320, 200);
    image.data.set(preview.HEAPU8.subarray(at, at + 320 * 200 * 4));
    c.putImageData(image, 0, 0);
    note.textContent = file.alone ? 'המסך הזה לבדו: יש שגיאה במסך אחר, ולכן סדר המילים בבנק עשוי להיות שונה מזה שבמשחק' : '';
    const ms = performance.now() - since;
    probe()?.onPreview?.(ms);
  }

  let saveTimer = 0;
  function changed(since = performance.now()) {
    draft.updated = Date.now();
    const strict = check();
    showFieldMessages();
    drawPreview(strict, since);
    updateActions();
    clearTimeout(saveTimer);
    saveTimer = setTimeout(saveDraft, 200);
  }

  // ---- drafts: IndexedDB 'milim-editor', one record a draft

  const draftStore = MilimStore.drafts();

  async function saveDraft() {
    clearTimeout(saveTimer);
    saveTimer = 0;
    localStorage.setItem('milim-editor-current', draft.id);
    await draftStore('readwrite', (s) => s.put(structuredClone(draft))).catch(() => {
      say('הדפדפן לא שומר את הטיוטה: היא תישאר רק עד שתסגרו את הדף');
    });
    showDrafts();
  }

  async function showDrafts() {
    const all = await draftStore('readonly', (s) => s.getAll()).catch(() => []);
    all.sort((a, b) => b.updated - a.updated);
    const list = $('drafts');
    list.replaceChildren();
    for (const d of all) {
      const li = document.createElement('li');
      li.dataset.id = d.id;
      li.classList.toggle('current', d.id === draft.id);
      const what = document.createElement('span');
      what.className = 'what';
      const first = tidy(d.screens[0]?.items?.[0]?.text || d.screens[0]?.rows?.[0]?.words.join(' ') || '');
      const screens = d.screens.length === 1 ? 'מסך אחד' : `${d.screens.length} מסכים`;
      what.textContent = `${kindOf(d).he}, רמה ${levelOf(d).he}: ${screens}` +
        `${first ? ` (${first})` : ''}, ${new Date(d.updated).toLocaleString('he-IL')}`;
      const open = button('פתיחה', () => openDraft(d));
      open.dataset.action = 'open';
      const remove = button('מחיקה', () => removeDraft(d.id));
      remove.dataset.action = 'remove';
      li.append(what, open, remove);
      list.append(li);
    }
  }

  function openDraft(d) {
    draft = d;
    current = 0;
    render();
    changed();
  }

  async function removeDraft(id) {
    await draftStore('readwrite', (s) => s.delete(id)).catch(() => {});
    if (id === draft.id) {
      draft = newDraft(draft.kind, draft.level);
      current = 0;
      render();
      changed();
    }
    showDrafts();
  }

  // ---- the form

  function button(text, act, title = '') {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = text;
    if (title) b.title = title;
    b.addEventListener('click', act);
    return b;
  }

  function textField(value, label, onInput) {
    const f = document.createElement('input');
    f.type = 'text';
    f.value = value;
    f.setAttribute('aria-label', label);
    f.dir = 'rtl';
    f.lang = 'he';
    f.autocomplete = 'off';
    f.spellcheck = false;
    f.addEventListener('focus', () => { lastField = f; });
    f.addEventListener('input', (e) => {
      onInput(f.value);
      changed(e.timeStamp || performance.now());
    });
    return f;
  }

  function numberCell(n) {
    const c = document.createElement('span');
    c.className = 'number';
    c.textContent = String(n);
    return c;
  }

  function messagesList() {
    const ul = document.createElement('ul');
    ul.className = 'messages';
    return ul;
  }

  // The words of a sentence to tap: the one tapped becomes the blank and the answer; the blank
  // tapped gives its word back.
  function chipsOf(item, rowEl) {
    const chips = document.createElement('div');
    chips.className = 'chips';
    chips.setAttribute('aria-label', 'לחצו על המילה שתהיה החסר');
    const words = tidy(item.text) ? tidy(item.text).split(' ') : [];
    words.forEach((w, k) => {
      const blank = /^_+$/.test(w);
      const b = button(blank ? `${'_'.repeat(3)} (${item.answer || '?'})` : w, (e) => {
        const all = tidy(item.text).split(' ');
        const had = all.findIndex((x) => /^_+$/.test(x));
        if (blank) {
          all[k] = item.answer;
          item.answer = '';
        } else {
          if (had >= 0 && item.answer) all[had] = item.answer;
          item.answer = all[k];
          all[k] = BLANK;
        }
        item.text = all.join(' ');
        rowEl.replaceWith(sentenceRow(item, rowEl.dataset.index));
        changed(e.timeStamp || performance.now());
      }, blank ? 'להחזיר את המילה' : 'להפוך את המילה הזאת לחסר');
      b.classList.toggle('blank', blank);
      b.dataset.word = String(k);
      chips.append(b);
    });
    return chips;
  }

  // A row of the form: its fields are added to it, then its messages' list.
  function rowOf(layout, part, index) {
    const row = document.createElement('div');
    row.className = `row ${layout}`;
    row.dataset.part = part;
    row.dataset.index = String(index);
    return row;
  }

  function sentenceRow(item, index) {
    const row = rowOf('sentence', 'item', index);
    // The words to tap follow the sentence as it is typed.
    const text = textField(item.text, `משפט ${Number(index) + 1}`, (v) => {
      item.text = v;
      row.querySelector('.chips').replaceWith(chipsOf(item, row));
    });
    text.dataset.field = 'text';
    const answer = textField(item.answer, `התשובה למשפט ${Number(index) + 1}`, (v) => { item.answer = v; });
    answer.dataset.field = 'answer';
    row.append(numberCell(Number(index) + 1), text, answer, chipsOf(item, row), messagesList());
    return row;
  }

  function matchingRow(item, index) {
    const row = rowOf('matching', 'item', index);
    const text = textField(item.text, `מילה ${index + 1}`, (v) => { item.text = v; });
    text.dataset.field = 'text';
    const arrow = document.createElement('span');
    arrow.textContent = '=';
    const answer = textField(item.answer, `התשובה למילה ${index + 1}`, (v) => { item.answer = v; });
    answer.dataset.field = 'answer';
    row.append(numberCell(index + 1), text, arrow, answer, messagesList());
    return row;
  }

  function extraRow(screen, index) {
    const row = rowOf('extra', 'extra', index);
    const f = textField(screen.extras[index], `מילה נוספת לבנק, מספר ${index + 1}`, (v) => { screen.extras[index] = v; });
    f.dataset.field = 'extra';
    row.append(numberCell(index + 1), f, messagesList());
    return row;
  }

  function oddRow(r, index) {
    const row = rowOf('odd', 'row', index);
    row.append(numberCell(index + 1));
    r.words.forEach((w, k) => {
      const cell = document.createElement('div');
      cell.className = 'odd-word';
      const f = textField(w, `שורה ${index + 1}, מילה ${k + 1}`, (v) => { r.words[k] = v; });
      f.dataset.field = `word${k}`;
      const pick = button(r.odd === k ? 'יוצאת דופן ✓' : 'יוצאת דופן?', (e) => {
        r.odd = r.odd === k ? -1 : k;
        row.replaceWith(oddRow(r, index));
        changed(e.timeStamp || performance.now());
      }, 'המילה שאינה שייכת לשורה');
      pick.setAttribute('aria-pressed', String(r.odd === k));
      pick.dataset.odd = String(k);
      cell.append(f, pick);
      row.append(cell);
    });
    row.append(messagesList());
    return row;
  }

  function partTitle(text) {
    const t = document.createElement('p');
    t.className = 'part-title';
    t.textContent = text;
    return t;
  }

  function renderFields() {
    const screen = draft.screens[current];
    const fields = $('fields');
    fields.replaceChildren();
    const layout = layoutOf(draft.kind);
    if (layout === 'odd') {
      $('how').textContent = 'תשע שורות של חמש מילים. בכל שורה בוחרים את המילה היוצאת דופן.';
      fields.append(partTitle('השורות'), ...screen.rows.map(oddRow));
    } else {
      $('how').textContent = layout === 'sentences'
        ? 'חמישה משפטים: כותבים את כל המשפט ולוחצים על המילה שתהיה החסר (החסר יהיה באורך המילה). אחר כך ארבע מילים נוספות לבנק המילים.'
        : 'חמש מילים, ליד כל אחת התשובה שלה, ואחר כך ארבע מילים נוספות לבנק המילים.';
      fields.append(partTitle(layout === 'sentences' ? 'המשפטים' : 'המילים והתשובות'),
        ...screen.items.map((it, k) => (layout === 'sentences' ? sentenceRow(it, k) : matchingRow(it, k))),
        partTitle('מילים נוספות בבנק המילים'), ...screen.extras.map((_, k) => extraRow(screen, k)));
    }
  }

  function renderScreens() {
    const bar = $('screens');
    bar.replaceChildren();
    draft.screens.forEach((_, i) => {
      const b = button(`מסך ${i + 1}`, () => {
        current = i;
        render();
        changed();
      });
      b.setAttribute('role', 'tab');
      b.setAttribute('aria-selected', String(i === current));
      b.dataset.screen = String(i);
      bar.append(b);
    });
    $('add-screen').disabled = draft.screens.length >= maxScreens();
    $('duplicate-screen').disabled = draft.screens.length >= maxScreens();
    $('remove-screen').disabled = draft.screens.length <= 1;
    $('earlier-screen').disabled = current === 0;
    $('later-screen').disabled = current === draft.screens.length - 1;
  }

  function render() {
    $('kind').value = draft.kind;
    $('level').value = draft.level;
    $('file-name').textContent = gameName();
    renderScreens();
    renderFields();
  }

  // ---- messages: beside their fields, and every one in the list

  // The messages of a point the game cannot draw or a point out of place: the word they quote
  // ({1}) and the letter it stands on ({2} or {3}).
  const POINT_MESSAGES = {
    'point-refused': 2, 'point-dropped': 2, 'two-vowels': 1, 'point-on-non-letter': 1,
    'point-on-no-letter': -1,
  };
  const isPoint = (c) => c >= '\u0591' && c <= '\u05C7' && c !== '\u05BE';

  // The word with the letter that carries the point (with its points) marked, where it stands.
  function markedWord(d) {
    const at = POINT_MESSAGES[d.id];
    const word = /^"(.*?)(\.\.\.)?"$/.exec(d.args?.[0] || '')?.[1];
    if (at === undefined || !word) return null;
    const chars = [...word];
    let start = 0;
    if (at >= 0) {
      start = chars.indexOf(d.args[at]);
      if (start < 0) return null;
    }
    let end = at >= 0 ? start + 1 : 0;
    while (end < chars.length && isPoint(chars[end])) end++;
    const shown = document.createElement('span');
    shown.className = 'flagged';
    const mark = document.createElement('mark');
    mark.textContent = chars.slice(start, end).join('');
    shown.append(chars.slice(0, start).join(''), mark, chars.slice(end).join(''));
    return shown;
  }

  // The tool's English, each quoted Hebrew text in it isolated: without that, a number after the
  // quote would join the Hebrew's right-to-left run and show before it.
  function englishOf(message) {
    const en = document.createElement('span');
    en.lang = 'en';
    en.dir = 'ltr';
    let at = 0;
    for (const m of message.matchAll(/"[^"]*[\u0590-\u05FF][^"]*"/g)) {
      const quoted = document.createElement('bdi');
      quoted.textContent = m[0];
      en.append(message.slice(at, m.index), quoted);
      at = m.index + m[0].length;
    }
    en.append(message.slice(at));
    return en;
  }

  function messageItem(d) {
    const li = document.createElement('li');
    li.className = d.severity;
    li.dataset.id = d.id;
    const flagged = markedWord(d);
    li.append(...(flagged ? [flagged, ' '] : []), d.hebrew, englishOf(d.message));
    return li;
  }

  // The field of a row that a message is about: the one its kind of message names (the
  // sentence for its blank, the answer for its length), else the one whose text it quotes.
  const FIELD_OF = [
    [/^(item-word|sentence|row)-|^(no-blank|blanks-many|blank-longer-than-answer|row-spacing|row-word-count)$/, 'text'],
    [/^answer-/, 'answer'],
  ];

  function fieldOf(row, d) {
    const inputs = [...row.querySelectorAll('input[type="text"]')];
    const named = FIELD_OF.find(([re]) => re.test(d.id));
    if (named) {
      const f = row.querySelector(`[data-field="${named[1]}"]`);
      if (f) return f;
    }
    const quoted = (d.args || []).map((a) => /^"(.*?)(\.\.\.)?"$/.exec(a)?.[1]).filter(Boolean);
    for (const q of quoted) {
      const hit = inputs.find((f) => tidy(f.value) && (tidy(f.value) === q || tidy(f.value).includes(q)));
      if (hit) return hit;
    }
    return inputs[0] || null;
  }

  function showFieldMessages() {
    for (const f of document.querySelectorAll('#fields input[aria-invalid]')) f.removeAttribute('aria-invalid');
    for (const ul of document.querySelectorAll('#fields .messages, #screen-line')) ul.replaceChildren();
    const here = (lastBuild?.diagnostics || []).filter((d) => d.at && d.at.screen === current);
    for (const d of here) {
      if (d.at.part === 'screen') {
        $('screen-line').append(messageItem(d));
        continue;
      }
      const row = document.querySelector(`#fields .row[data-part="${d.at.part}"][data-index="${d.at.index}"]`);
      if (!row) continue;
      row.querySelector('.messages').append(messageItem(d));
      if (d.severity === 'error') fieldOf(row, d)?.setAttribute('aria-invalid', 'true');
    }
    const withErrors = new Set((lastBuild?.diagnostics || []).filter((d) => d.at && d.severity === 'error').map((d) => d.at.screen));
    for (const b of document.querySelectorAll('#screens button')) b.classList.toggle('has-errors', withErrors.has(Number(b.dataset.screen)));
  }

  function showProblems(diagnostics) {
    const list = $('problems');
    list.replaceChildren();
    for (const d of diagnostics) {
      const li = messageItem(d);
      if (d.at) {
        li.prepend(`מסך ${d.at.screen + 1}: `);
        li.addEventListener('click', () => {
          if (current !== d.at.screen) {
            current = d.at.screen;
            render();
            changed();
          }
          const row = document.querySelector(`#fields .row[data-part="${d.at.part}"][data-index="${d.at.index}"]`);
          row?.querySelector('input')?.focus();
        });
      }
      list.append(li);
    }
    if (!diagnostics.length) {
      const li = document.createElement('li');
      li.textContent = 'אין הערות: הקובץ מוכן';
      list.append(li);
    }
  }

  // ---- the point buttons: the point goes on the letter before the caret

  function putPoint(point) {
    const f = lastField;
    if (!f || !f.isConnected) {
      say('בחרו קודם שדה ואות: הסימן נוסף לאות שלפני הסמן');
      return;
    }
    const at = f.selectionStart ?? f.value.length;
    f.value = f.value.slice(0, at) + point + f.value.slice(f.selectionEnd ?? at);
    f.focus();
    f.setSelectionRange(at + point.length, at + point.length);
    f.dispatchEvent(new InputEvent('input', { bubbles: true }));
  }

  function renderPoints() {
    const bar = $('points');
    for (const [point, name] of POINTS) {
      const b = document.createElement('button');
      b.type = 'button';
      b.dataset.point = point;
      b.title = name;
      b.setAttribute('aria-label', name);
      b.append(`\u25CC${point}`);
      const small = document.createElement('small');
      small.textContent = name;
      b.append(small);
      // Pressed with the mouse or a finger, the field keeps its focus and caret.
      b.addEventListener('pointerdown', (e) => e.preventDefault());
      b.addEventListener('click', () => putPoint(point));
      bar.append(b);
    }
  }

  // ---- the file: save, open, play, share

  function say(text) {
    $('status').textContent = text;
  }

  function download(name, bytes, type) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([bytes], { type }));
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }

  function sourceName() {
    return `${kindOf().prefix}${levelOf().file}.txt`;
  }

  function updateActions() {
    const ready = Boolean(lastBuild?.bytes);
    for (const id of ['save-game', 'share']) $(id).disabled = !ready;
    $('save-game').title = ready ? '' : 'קודם מתקנים את השגיאות';
  }

  // What builds without --strict plays (as `milim-author build` writes it).
  function playableFile() {
    return lastBuild.bytes || tool.build(lastBuild.source, gameName(), false).bytes;
  }

  const keptFiles = MilimStore.keptFiles();

  async function play() {
    const bytes = playableFile();
    if (!bytes) {
      say('אי אפשר לשחק בתרגיל לפני שמתקנים את השגיאות');
      return;
    }
    await saveDraft();
    const name = gameName();
    await keptFiles('readwrite', (s) => s.put({ key: name.toLowerCase(), name, bytes }));
    location.href = `index.html#go=${name}`;
  }

  function share() {
    const bytes = lastBuild.bytes;
    const link = MilimLink.make(new URL('index.html', location.href).href, gameName(), bytes);
    $('share-box').hidden = false;
    $('share-link').value = link;
    const qr = $('qr');
    qr.replaceChildren();
    try {
      const code = qrcode(0, 'L');
      code.addData(link);
      code.make();
      qr.innerHTML = code.createSvgTag({ cellSize: 3, margin: 3 });
      $('share-note').textContent = 'הקישור וקוד ה-QR פותחים את המשחק בתרגיל הזה. התרגיל נמצא בתוך הקישור עצמו, ושום שרת אינו רואה אותו.';
    } catch (e) {
      $('share-note').textContent = 'הקישור ארוך מכדי להיכנס לקוד QR, אבל הוא עדיין קישור שאפשר לשלוח.';
    }
  }

  async function openFile(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    const named = MilimLink.exerciseOf(file.name);
    let text;
    let kind = named?.kind.keyword || draft.kind;
    const level = named?.level.file || draft.level;
    if (tool.isSource(bytes)) {
      text = new TextDecoder().decode(bytes);
    } else {
      const back = tool.extract(bytes, kind, file.name);
      const errors = back.diagnostics.filter((d) => d.severity === 'error');
      if (errors.length) {
        say(`את ${file.name} אי אפשר לקרוא כקובץ של המשחק: ${errors[0].hebrew}`);
        return;
      }
      text = back.source;
    }
    draft = draftOf(text, kind, level);
    current = 0;
    render();
    changed();
    say(`נפתח הקובץ ${file.name}`);
  }

  // ---- the screens' tools, the kind and the level

  function screenTool(id, act) {
    $(id).addEventListener('click', () => {
      act();
      render();
      changed();
    });
  }

  screenTool('add-screen', () => {
    draft.screens.splice(current + 1, 0, emptyScreen(layoutOf(draft.kind)));
    current++;
  });
  screenTool('duplicate-screen', () => {
    draft.screens.splice(current + 1, 0, structuredClone(draft.screens[current]));
    current++;
  });
  screenTool('remove-screen', () => {
    draft.screens.splice(current, 1);
    current = Math.min(current, draft.screens.length - 1);
  });
  screenTool('earlier-screen', () => {
    const [s] = draft.screens.splice(current, 1);
    draft.screens.splice(--current, 0, s);
  });
  screenTool('later-screen', () => {
    const [s] = draft.screens.splice(current, 1);
    draft.screens.splice(++current, 0, s);
  });

  for (const k of KINDS) $('kind').append(new Option(k.he, k.keyword));
  for (const l of LEVELS) $('level').append(new Option(l.he, l.file));
  $('kind').addEventListener('change', () => {
    const was = layoutOf(draft.kind);
    draft.kind = $('kind').value;
    // Another layout of screen: the screens start empty in it.
    if (layoutOf(draft.kind) !== was) {
      draft.screens = [emptyScreen(layoutOf(draft.kind))];
      current = 0;
    }
    render();
    changed();
  });
  $('level').addEventListener('change', () => {
    draft.level = $('level').value;
    render();
    changed();
  });
  $('contrast').addEventListener('change', () => drawPreview(lastBuild, performance.now()));
  $('full-points').addEventListener('change', () => drawPreview(lastBuild, performance.now()));
  $('save-source').addEventListener('click', () => download(sourceName(), lastBuild.source, 'text/plain;charset=utf-8'));
  $('save-game').addEventListener('click', () => {
    if (lastBuild.bytes) download(gameName(), lastBuild.bytes, 'application/octet-stream');
  });
  $('open-file').addEventListener('change', (e) => {
    const [file] = e.target.files;
    if (file) openFile(file);
    e.target.value = '';
  });
  $('play').addEventListener('click', play);
  $('share').addEventListener('click', share);
  $('copy-link').addEventListener('click', () => {
    navigator.clipboard?.writeText($('share-link').value).then(() => say('הקישור הועתק'), () => {
      $('share-link').select();
    });
  });
  $('new-draft').addEventListener('click', () => {
    draft = newDraft(draft.kind, draft.level);
    current = 0;
    render();
    changed();
  });
  window.addEventListener('pagehide', () => { if (saveTimer) saveDraft(); });

  // ---- loading: the two programs, the game's files for the preview, the last draft

  async function load() {
    const bundle = await fetch('files.json').then((r) => r.json());
    const [author, pictures] = await Promise.all([
      createMilimAuthor({ bidi: bidi_js() }),
      createMilimPreview({ print() {}, printErr() {} }),
    ]);
    tool = MilimTool.toolOf(author);
    preview = pictures;
    preview.FS.mkdir('/data');
    await Promise.all(bundle.data.map(async (name) => {
      const r = await fetch('data/' + encodeURIComponent(name));
      if (!r.ok) return;
      const bytes = new Uint8Array(await r.arrayBuffer());
      preview.FS.writeFile('/data/' + name, bytes);
      // The give-aways the game's own lines may keep, as the desktop's check finds them.
      if (name.toLowerCase() === 'allowed-giveaways.txt') tool.allowGiveaways(new TextDecoder().decode(bytes));
    }));
    const id = localStorage.getItem('milim-editor-current');
    const kept = id ? await draftStore('readonly', (s) => s.get(id)).catch(() => null) : null;
    draft = kept || newDraft();
    renderPoints();
    render();
    changed();
    await showDrafts();
    probe()?.onReady?.();
    // Kept for offline use by the site's service worker, as the game page is.
    if ('serviceWorker' in navigator && location.protocol !== 'file:') navigator.serviceWorker.register('sw.js').catch(() => {});
  }

  load().catch((e) => say(`העורך לא נטען · The editor did not load: ${e}`));
})();
