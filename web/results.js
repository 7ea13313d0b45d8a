// The teacher's page: the pupils' run records at a glance, each pupil's runs and scores over
// time, the words the class misses most; export to CSV, import and merge, the class list and
// deleting. In the site it reads the browser's storage (milim-records.js); in the desktop's
// report (milim-report) the records are written into the page itself and the page only shows
// and exports them.
//
// A test may read `window.milimResults`: { ready (a promise, resolved once the page is drawn),
// records, charts: [{ pupil, exercise, chart }] (chart: the uPlot instance) }.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const embedded = JSON.parse($('embedded-records').textContent);
  const inReport = embedded !== null;
  const store = window.milimRecords;

  // The kinds' keywords in the menu's order, from the game's table as the link code holds it.
  const KINDS = MilimLink.KINDS.map((k) => k.keyword);
  const WEEK_MS = 7 * 24 * 3600 * 1000;
  const MISSED_ROWS = 30;
  const collator = new Intl.Collator('he');
  const dayText = new Intl.DateTimeFormat('he-IL', { day: 'numeric', month: 'numeric', year: 'numeric' });
  const shortDayText = new Intl.DateTimeFormat('he-IL', { day: 'numeric', month: 'numeric' });
  const timeText = new Intl.DateTimeFormat('he-IL', { hour: '2-digit', minute: '2-digit' });

  let records = [];
  let classList = [];
  const charts = [];
  window.milimResults = { records, charts, ready: null };

  // ---- small helpers

  function el(tag, props = {}, ...children) {
    const e = document.createElement(tag);
    for (const [k, v] of Object.entries(props)) {
      if (k === 'className') e.className = v;
      else if (k === 'text') e.textContent = v;
      else e.setAttribute(k, v);
    }
    e.append(...children);
    return e;
  }

  function english(text) {
    return el('span', { lang: 'en', dir: 'ltr' }, text);
  }

  // A cell of text in either language: a name keeps its own direction.
  function named(tag, text) {
    return el(tag, { dir: 'auto' }, text);
  }

  function say(he, en) {
    $('message').replaceChildren(he, en ? english(en) : '');
  }

  // A count of records in words that agree with it: "רשומה אחת", "5 רשומות"; "1 record".
  const recordsHe = (n) => (n === 1 ? 'רשומה אחת' : `${n} רשומות`);
  const recordsEn = (n) => (n === 1 ? '1 record' : `${n} records`);

  const when = (r) => Date.parse(r.time);
  const byTime = (a, b) => when(a) - when(b);

  // An exercise and level as the menus name them, and their place in the menus' order.
  const combo = (r) => `${r.kind}|${r.level_number}`;
  const comboName = (r) => `${r.exercise}, ${r.level}`;
  function comboOrder(a, b) {
    const ka = KINDS.indexOf(a.kind), kb = KINDS.indexOf(b.kind);
    if (ka !== kb) return (ka < 0 ? 99 : ka) - (kb < 0 ? 99 : kb);
    return a.level_number - b.level_number || collator.compare(comboName(a), comboName(b));
  }
  // One record for each exercise and level among `list`, in the menus' order.
  function combos(list) {
    const seen = new Map();
    for (const r of list) if (!seen.has(combo(r))) seen.set(combo(r), r);
    return [...seen.values()].sort(comboOrder);
  }

  // The pupils: the class list's first, in its order, then any other with records.
  function pupils() {
    const others = [...new Set(records.map((r) => r.pupil))]
      .filter((p) => !classList.includes(p)).sort(collator.compare);
    return [...classList, ...others];
  }

  function scoreClass(score) {
    return score >= 80 ? 'good' : score >= 50 ? 'fair' : 'low';
  }

  function duration(seconds) {
    const m = Math.floor(seconds / 60);
    const s = String(seconds % 60).padStart(2, '0');
    return `${m}:${s}`;
  }

  // ---- the class at a glance

  function drawClass() {
    const table = $('class-table');
    const columns = combos(records);
    const head = el('tr', {}, el('th', {}, 'ילד ', english('Pupil')));
    for (const c of columns) head.append(el('th', { scope: 'col' }, comboName(c)));
    head.append(el('th', {}, 'המשחק האחרון ', english('Last played')));
    const body = el('tbody');
    const now = Date.now();
    const idle = [];
    for (const pupil of pupils()) {
      const own = records.filter((r) => r.pupil === pupil).sort(byTime);
      const row = el('tr', {}, named('th', pupil));
      for (const c of columns) {
        const scored = own.filter((r) => combo(r) === combo(c) && r.score !== null);
        if (scored.length === 0) {
          row.append(el('td', { className: 'none' }, '–'));
          continue;
        }
        const latest = scored.at(-1).score;
        const best = Math.max(...scored.map((r) => r.score));
        row.append(el('td', {
          className: scoreClass(latest),
          title: `מספר הפעמים: ${scored.length} · runs: ${scored.length}`,
          'data-latest': latest,
          'data-best': best,
        }, el('span', { dir: 'ltr' }, `${latest} / ${best}`)));
      }
      const last = own.at(-1);
      row.append(el('td', {}, last ? dayText.format(when(last)) : '—'));
      if (!last || now - when(last) > WEEK_MS) idle.push(pupil);
      body.append(row);
    }
    table.replaceChildren(el('thead', {}, head), body);
    $('idle').replaceChildren(idle.length === 0 ? 'כולם שיחקו בשבוע האחרון. ' : 'לא שיחקו בשבוע האחרון: ',
      ...idle.flatMap((p, i) => [i ? ', ' : '', named('bdi', p)]), idle.length === 0 ? '' : '. ',
      english(idle.length === 0 ? 'Everyone played in the last seven days.' : ' Not played in the last seven days.'));
  }

  // ---- one pupil: the runs, and the score over time for each exercise and level

  function drawPupils() {
    const choice = $('pupil-choice');
    const chosen = choice.value;
    const sections = $('pupil-sections');
    sections.replaceChildren();
    choice.replaceChildren();
    for (const c of charts.splice(0)) c.chart.destroy();
    for (const pupil of pupils()) {
      const own = records.filter((r) => r.pupil === pupil).sort(byTime);
      choice.append(el('option', { value: pupil }, pupil));
      const section = el('section', { className: 'pupil', 'data-pupil': pupil }, named('h3', pupil));
      sections.append(section);
      if (own.length === 0) {
        section.append(el('p', {}, 'אין עדיין תוצאות. ', english('No runs yet.')));
        continue;
      }
      const head = el('tr', {});
      for (const [he, en] of [['תאריך', 'Date'], ['תרגיל', 'Exercise'], ['רמה', 'Level'],
        ['ציון', 'Score'], ['תשובות', 'Answers'], ['זמן', 'Time'], ['', '']]) {
        head.append(el('th', {}, he, en ? english(en) : ''));
      }
      const body = el('tbody');
      for (const r of own) {
        body.append(el('tr', { 'data-id': r.id },
          el('td', {}, `${dayText.format(when(r))} ${timeText.format(when(r))}`),
          el('td', {}, r.exercise), el('td', {}, r.level),
          el('td', { className: r.score === null ? 'none' : scoreClass(r.score) }, r.score === null ? '–' : `${r.score}`),
          el('td', {}, el('span', { dir: 'ltr' }, `${r.right_answers}/${r.answers}`)),
          el('td', {}, el('span', { dir: 'ltr' }, duration(r.seconds))),
          el('td', {}, r.left_early ? el('span', {}, 'יציאה באמצע ', english('left early')) : '')));
      }
      section.append(el('table', { className: 'runs' }, el('thead', {}, head), body));
      const plots = el('div', { className: 'plots' });
      section.append(plots);
      for (const c of combos(own)) {
        const scored = own.filter((r) => combo(r) === combo(c) && r.score !== null);
        if (scored.length === 0) continue;
        const box = el('figure', { className: 'plot' }, el('figcaption', {}, comboName(c)));
        plots.append(box);
        charts.push({ pupil, exercise: comboName(c), chart: plot(box, scored, comboName(c)) });
      }
    }
    if (pupils().includes(chosen)) choice.value = chosen;
    showChosen();
  }

  function plot(box, scored, label) {
    const xs = scored.map((r) => when(r) / 1000);
    const ys = scored.map((r) => r.score);
    const DAY = 24 * 3600;
    return new uPlot({
      // Two side by side within an A4 page's width.
      width: 330,
      height: 180,
      legend: { show: false },
      scales: {
        x: { time: true, range: (u, min, max) => [min - 2 * DAY, max + 2 * DAY] },
        y: { range: [0, 100] },
      },
      axes: [
        // Whole days apart, whatever the span: a label for each day shown at most.
        { incrs: [1, 2, 7, 14, 28, 91, 182, 364].map((d) => d * DAY),
          values: (u, splits) => splits.map((s) => shortDayText.format(s * 1000)), space: 60 },
        // The scores on the right, where a right-to-left reader starts.
        { side: 1, values: (u, splits) => splits.map((s) => `${s}`), size: 44 },
      ],
      series: [
        {},
        { label, stroke: '#1f5fa8', width: 2, points: { show: true, size: 9, fill: '#1f5fa8' } },
      ],
    }, [xs, ys], box);
  }

  function showChosen() {
    const chosen = $('pupil-choice').value;
    for (const s of document.querySelectorAll('.pupil')) s.classList.toggle('chosen', s.dataset.pupil === chosen);
  }
  $('pupil-choice').addEventListener('change', showChosen);

  // ---- the words the class misses most

  function drawMissed() {
    const items = new Map();
    for (const r of records) {
      for (const i of r.items) {
        if (i.wrong_tries === 0 && !i.answer_shown) continue;
        const key = [r.kind, r.level_number, i.shown, i.answer].join('|');
        const m = items.get(key) || { r, i, wrong: 0, shown: 0, pupils: new Set() };
        m.wrong += i.wrong_tries;
        m.shown += i.answer_shown ? 1 : 0;
        m.pupils.add(r.pupil);
        items.set(key, m);
      }
    }
    const rows = [...items.values()]
      .sort((a, b) => b.wrong + b.shown - (a.wrong + a.shown) || b.shown - a.shown ||
        collator.compare(a.i.shown, b.i.shown))
      .slice(0, MISSED_ROWS);
    const head = el('tr', {});
    for (const [he, en] of [['המילה או המשפט', 'Word or sentence'], ['התשובה', 'Answer'],
      ['תרגיל', 'Exercise'], ['ניסיונות שגויים', 'Wrong tries'], ['התשובה הוצגה', 'Shown'], ['ילדים', 'Pupils']]) {
      head.append(el('th', {}, he, english(en)));
    }
    const body = el('tbody');
    for (const m of rows) {
      body.append(el('tr', {}, el('td', {}, m.i.shown), el('td', {}, m.i.answer),
        el('td', {}, comboName(m.r)), el('td', {}, `${m.wrong}`), el('td', {}, `${m.shown}`),
        el('td', {}, `${m.pupils.size}`)));
    }
    if (rows.length === 0) {
      body.append(el('tr', {}, el('td', { colspan: 6 }, 'אין עדיין מילים שהכיתה טעתה בהן. ', english('No missed words yet.'))));
    }
    $('missed-table').replaceChildren(el('thead', {}, head), body);
  }

  // ---- CSV: one row a record, the items as JSON in the last column; UTF-8 with a byte-order
  // mark, so that a spreadsheet shows the Hebrew

  const COLUMNS = ['id', 'time', 'pupil', 'exercise', 'level', 'kind', 'level_number', 'file', 'file_hash',
    'answers', 'right_answers', 'score', 'seconds', 'left_early', 'screens', 'screens_paged', 'items'];
  const NUMBER_COLUMNS = new Set(store.NUMBERS);

  function csvField(v) {
    const text = v === null ? '' : typeof v === 'object' ? JSON.stringify(v) : String(v);
    return /[",\r\n]|^\s|\s$/.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
  }

  function toCsv(list) {
    const lines = [COLUMNS.join(',')];
    for (const r of [...list].sort(byTime)) lines.push(COLUMNS.map((c) => csvField(r[c])).join(','));
    return '\uFEFF' + lines.join('\r\n') + '\r\n';
  }

  // RFC 4180 rows: quoted fields may hold commas, quotes (doubled) and line ends.
  function csvRows(text) {
    const rows = [];
    let row = [];
    let field = '';
    let quoted = false;
    for (let i = 0; i < text.length; i++) {
      const ch = text[i];
      if (quoted) {
        if (ch === '"' && text[i + 1] === '"') {
          field += '"';
          i++;
        } else if (ch === '"') {
          quoted = false;
        } else {
          field += ch;
        }
      } else if (ch === '"') {
        quoted = true;
      } else if (ch === ',') {
        row.push(field);
        field = '';
      } else if (ch === '\n' || ch === '\r') {
        if (ch === '\r' && text[i + 1] === '\n') i++;
        row.push(field);
        rows.push(row);
        row = [];
        field = '';
      } else {
        field += ch;
      }
    }
    if (field !== '' || row.length) rows.push([...row, field]);
    return rows;
  }

  function fromCsvRow(header, row) {
    const r = {};
    header.forEach((name, k) => {
      const v = row[k] ?? '';
      if (name === 'items') r.items = v === '' ? [] : JSON.parse(v);
      else if (name === 'score') r.score = v === '' ? null : Number(v);
      else if (name === 'left_early') r.left_early = v === 'true';
      else if (NUMBER_COLUMNS.has(name)) r[name] = Number(v);
      else r[name] = v;
    });
    return r;
  }

  // The records of an export or a results file: [records, skipped lines ("name:line")].
  function readExport(name, text) {
    text = text.replace(/^\uFEFF/, '');
    const found = [];
    const skipped = [];
    if (text.trimStart().startsWith('{')) {
      text.split(/\r?\n/).forEach((line, k) => {
        if (line.trim() === '') return;
        let r = null;
        try {
          r = store.checked(JSON.parse(line));
        } catch (e) {
          r = null;
        }
        if (r) found.push(r);
        else skipped.push(`${name}:${k + 1}`);
      });
      return [found, skipped];
    }
    const rows = csvRows(text);
    const header = rows.shift() || [];
    if (!header.includes('id') || !header.includes('pupil')) return [[], [`${name}:1`]];
    rows.forEach((row, k) => {
      if (row.length === 1 && row[0] === '') return;
      let r = null;
      try {
        r = store.checked(fromCsvRow(header, row));
      } catch (e) {
        r = null;
      }
      if (r) found.push(r);
      else skipped.push(`${name}:${k + 2}`);
    });
    return [found, skipped];
  }

  function download(name, text) {
    const url = URL.createObjectURL(new Blob([text], { type: 'text/csv;charset=utf-8' }));
    const a = el('a', { href: url, download: name });
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }

  $('export').addEventListener('click', () => {
    const day = new Date().toISOString().slice(0, 10);
    download(`milim-results-${day}.csv`, toCsv(records));
    const n = records.length;
    say(`${n === 1 ? 'יוצאה' : 'יוצאו'} ${recordsHe(n)}. `, `${recordsEn(n)} exported.`);
  });

  $('import').addEventListener('change', async (e) => {
    const files = [...e.target.files];
    e.target.value = '';
    let found = [];
    let skipped = [];
    for (const f of files) {
      const [got, bad] = readExport(f.name, await f.text());
      found = found.concat(got);
      skipped = skipped.concat(bad);
    }
    try {
      const added = await store.merge(found);
      await reload();
      const known = found.length - added;
      const he = `${added === 1 ? 'נוספה' : 'נוספו'} ${recordsHe(added)}, ` +
        `${known === 1 ? 'אחת כבר הייתה כאן' : `${known} כבר היו כאן`}.` +
        (skipped.length ? ` שורות פגומות שדולגו: ${skipped.join(', ')}. ` : ' ');
      const en = `${recordsEn(added)} added, ${known} ${known === 1 ? 'was' : 'were'} here already.` +
        (skipped.length ? ` Damaged lines skipped: ${skipped.join(', ')}.` : '');
      say(he, en);
    } catch (err) {
      say(`הייבוא נכשל: ${err.message}. `, `The import failed: ${err.message}`);
    }
  });

  $('print').addEventListener('click', () => window.print());

  // ---- the class list and deleting (the browser's storage only)

  $('save-class').addEventListener('click', async () => {
    const names = [];
    const wrong = [];
    for (const line of $('class-list').value.split('\n')) {
      const name = line.trim();
      if (name === '') continue;
      const problem = store.nameProblem(name);
      if (problem) wrong.push([name, problem]);
      else if (!names.includes(name)) names.push(name);
    }
    if (wrong.length) {
      const said = (k) => wrong.map(([name, problem]) => `${name}: ${problem[k]}`).join('; ');
      say(`הרשימה לא נשמרה: ${said(0)}. `, `The list was not saved: ${said(1)}.`);
      return;
    }
    try {
      await store.setClassList(names);
      await reload();
      const n = names.length;
      say(n === 0 ? 'רשימת הכיתה נמחקה. ' : `נשמרה רשימה של ${n === 1 ? 'ילד אחד' : `${n} ילדים`}. `,
        n === 0 ? 'The class list was cleared.' : `A list of ${n === 1 ? '1 pupil' : `${n} pupils`} was saved.`);
    } catch (err) {
      say(`הרשימה לא נשמרה: ${err.message}. `, `The list was not saved: ${err.message}`);
    }
  });

  async function remove(pupil) {
    const question = pupil === null
      ? 'למחוק את כל התוצאות של כל הילדים? אי אפשר לבטל זאת.\nDelete every record of every pupil? This cannot be undone.'
      : `למחוק את כל התוצאות של ${pupil}? אי אפשר לבטל זאת.\nDelete all of ${pupil}'s records? This cannot be undone.`;
    if (!window.confirm(question)) return;
    try {
      const removed = await store.remove(pupil);
      await reload();
      say(`${removed === 1 ? 'נמחקה' : 'נמחקו'} ${recordsHe(removed)}. `, `${recordsEn(removed)} deleted.`);
    } catch (err) {
      say(`המחיקה נכשלה: ${err.message}. `, `Deleting failed: ${err.message}`);
    }
  }
  $('delete-pupil').addEventListener('click', () => {
    const pupil = $('delete-choice').value;
    if (pupil) remove(pupil);
  });
  $('delete-all').addEventListener('click', () => remove(null));

  // ---- loading

  function draw() {
    window.milimResults.records = records;
    drawClass();
    drawPupils();
    drawMissed();
    const choice = $('delete-choice');
    choice.replaceChildren(...[...new Set(records.map((r) => r.pupil))].sort(collator.compare)
      .map((p) => el('option', { value: p }, p)));
  }

  async function reload() {
    if (inReport) {
      records = embedded.records.map(store.checked).filter(Boolean);
      classList = [];
    } else {
      [records, classList] = await Promise.all([store.all(), store.classList()]);
      $('class-list').value = classList.join('\n');
    }
    draw();
  }

  if (inReport) {
    $('store-only').hidden = true;
    $('import').closest('label').hidden = true;
    const source = $('source');
    const file = () => el('code', { dir: 'ltr' }, embedded.file);
    source.replaceChildren('דוח מקובץ התוצאות ', file(), `, שהוכן ב-${embedded.made}. `,
      english(`A report of the results file above, made ${embedded.made}.`));
    if (embedded.skipped.length) {
      const lines = () => el('code', { dir: 'ltr' }, embedded.skipped.map((s) => s.split(':').pop()).join(', '));
      // The English with its own list, so that the list follows it in its direction.
      const en = english('Damaged lines skipped: ');
      en.append(lines());
      source.append(el('br'), 'שורות פגומות שדולגו: ', lines(), '. ', en);
    }
    source.hidden = false;
  }
  window.milimResults.ready = reload().catch((err) => {
    say(`אי אפשר לקרוא את התוצאות: ${err.message}. `, `The records cannot be read: ${err.message}`);
  });
  window.milimResults.toCsv = toCsv;
  window.milimResults.readExport = readExport;

  // Offline, as the game's page.
  if (!inReport && 'serviceWorker' in navigator && location.protocol !== 'file:') {
    window.milimResults.ready.then(() => navigator.serviceWorker.register('sw.js')).catch(() => {});
  }
})();
