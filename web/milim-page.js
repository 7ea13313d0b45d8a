// The page around the program: the start screen, the picture, keys, mouse and touch, the
// audio output, the teacher's own files, and the options in the address.
//
// A test or a measurement may set `window.milimProbe` before the page loads; the page then
// tells it what happens: onReady() (the program and its files are loaded, the start screen
// waits), onWait(ms) (the program waits for input), onPresent() (a new
// picture), onAudio(Int16Array) (each block of samples the program made, valid during the
// call), onOutput(state) (the audio context's state once the program opened or closed its
// output: 'running' or 'suspended'), onEnd(code); with `wantLook` set, onLook() at the
// program's next look for input that finds none, with the screen as the program left it on the
// canvas; with `lookAfterInput` set, the same at the first such look after the next key or
// button.
'use strict';

(() => {
  const AUDIO_RATE = 44100; // the program's audio engine
  const TAP_SLOP_PX = 12; // a touch that moves less than this is a tap
  const TAP_RELEASE_MS = 80; // a tap's button is released after the program has seen it

  const params = new URLSearchParams(location.search);
  const probe = () => window.milimProbe || null;
  const $ = (id) => document.getElementById(id);
  const stage = $('stage');
  const screenBox = $('screen');
  const canvas = $('canvas');
  const context2d = canvas.getContext('2d', { alpha: false });
  const image = context2d.createImageData(320, 200);
  const messageBox = $('message');

  let program = null; // the module, once loaded
  let phase = 'loading'; // loading, ready (start screen), running, ended
  let wakeProgram = null;
  let waitTimer = 0;
  let waitDue = 0;
  let audio = null; // { ctx, open, next, timer, due, queued, spare }: the audio output, below
  let integerLayout = false; // --integer-scaling, as the program tells it
  // What the address's fragment brings (web/milim-link.js): a share link's exercise, played in
  // place of the bundled file of its name for this visit, or the editor's Play; the first start
  // goes to that exercise and level with the keys a pupil would press, one at each wait.
  const linked = MilimLink.read(location.hash);
  const pendingKeys = [];

  function say(text) {
    messageBox.textContent = text;
  }

  // The message box runs left to right, as the program's own lines do: a Hebrew part that holds
  // a name, a number or a Latin word is isolated right to left, so that it reads in its order.
  const rtl = (text) => `\u2067${text}\u2069`;

  // The program's own output (its messages, ?help): kept line by line.
  function programSays(line) {
    messageBox.textContent += (messageBox.textContent ? '\n' : '') + line;
  }

  // ---- options: ?name=value is --name=value, ?name alone is --name. Only the options that act
  // in a browser are passed on, and only with a value the program takes: the start screen says
  // what was left out. ?help is the page's own: the start screen lists this table. A parameter
  // of a start screen's switch sets the switch, which gives the program its option.

  const PARAMETERS = [
    { name: 'sound', values: ['fm', 'speaker', 'off'],
      he: 'המנגינה: בכרטיס הקול (fm, ברירת המחדל), ברמקול של המחשב (speaker) או בלי קול (off)',
      en: 'The melody on the FM sound card (fm, the default), on the PC speaker, or no sound (off)' },
    { name: 'voice', flag: true,
      he: 'קטעים מוקלטים אחרי תשובות, וגם צלילי הפרסים',
      en: 'Voice clips after answers, and the prize tones' },
    { name: 'volume', range: [0, 100],
      he: 'עוצמת הקול באחוזים (ברירת המחדל: 100)',
      en: 'Volume in per cent (default 100)' },
    { name: 'seed',
      he: 'מספר קבוע להגרלות, כך שמשחק חוזר בדיוק כמו שהיה',
      en: 'A fixed random seed, so that a game repeats exactly' },
    { name: 'shuffle', flag: true,
      he: 'המסכים של כל תרגיל בסדר אקראי',
      en: 'Each exercise\'s screens in a random order' },
    { name: 'contrast', values: ['normal', 'high'],
      he: 'ניגודיות גבוהה בצבעים בהירים שקל לקרוא (high) או הצבעים הרגילים (normal)',
      en: 'Brightened colours that are easy to read (high), or the usual ones (normal)' },
    { name: 'points', values: ['default', 'full'], switched: true,
      he: 'ניקוד מלא (full): דגש בכל אות שיש בה, והנקודה של שׁ ושל שׂ; או הניקוד הרגיל (default). גם המתג במסך הפתיחה',
      en: 'Full pointing (full): every dagesh, and the dots of shin and sin; or the usual points (default). The start screen\'s switch too' },
    { name: 'integer-scaling', flag: true,
      he: 'הגדלה בכפולות שלמות בלבד (פיקסלים חדים, שוליים רחבים יותר)',
      en: 'Scale by whole multiples only (sharp pixels, wider borders)' },
    { name: 'fullscreen', flag: true,
      he: 'התחלה במסך מלא',
      en: 'Start in fullscreen' },
    { name: 'classroom', flag: true, page: true,
      he: 'מצב כיתה: נגיעות במסך, תגובה קולית לכל תשובה, ואי אפשר לצאת מהמשחק בלחיצה אחת (\u2066=0\u2069: המשחק הרגיל)',
      en: 'Classroom mode: taps, a voice after every answer, no way out of the game by one key (=0: the classic game)' },
    { name: 'pupil', text: true,
      he: 'שם הילד שמשחק (עד 40 תווים): התוצאות שלו נשמרות בדפדפן הזה, ודף התוצאות מראה אותן',
      en: 'The pupil who plays (up to 40 characters): the runs are kept in this browser, and the results page shows them' },
    { name: 'help', flag: true, page: true,
      he: 'העזרה הזאת, במסך הפתיחה',
      en: 'This help, on the start screen' },
  ];
  // The command line's options that have nothing to act on in a browser.
  const DESKTOP_ONLY = ['data-dir', 'scale', 'headless', 'script', 'record-audio', 'version', 'results'];

  // A list in words: "a, b or c", "א, ב או ג".
  function oneOf(values, or) {
    return values.length < 2 ? values.join('') : `${values.slice(0, -1).join(', ')} ${or} ${values.at(-1)}`;
  }

  // What a parameter's value may be, in Hebrew and English; null when `value` is one of them.
  function wrongValue(p, value) {
    if (p.text) return window.milimRecords.nameProblem(value);
    if (p.flag) {
      if (/^(|1|true|yes|on|0|false|no|off)$/i.test(value)) return null;
      return ['הערך צריך להיות 1 או 0, או בלי ערך', 'the value must be 1 or 0, or none'];
    }
    if (p.values) {
      if (p.values.includes(value.toLowerCase())) return null;
      return [`הערך צריך להיות ${oneOf(p.values, 'או')}`, `the value must be ${oneOf(p.values, 'or')}`];
    }
    // A whole number in its range, or any the program's 32 bits hold.
    const [lo, hi] = p.range || [-(2 ** 31), 2 ** 31 - 1];
    if (/^[+-]?\d+$/.test(value) && Number(value) >= lo && Number(value) <= hi) return null;
    if (!p.range) return ['הערך צריך להיות מספר שלם', 'the value must be a whole number'];
    return [`הערך צריך להיות מספר שלם מ-${lo} עד ${hi}`,
      `the value must be a whole number from ${lo} to ${hi}`];
  }

  // The address's parameters checked: the program's arguments, the flags that are on, the
  // values of the switches' parameters, and what was left out and why ([parameter, Hebrew,
  // English]). A parameter given twice counts once, the last time.
  function checkParameters() {
    const given = new Map();
    for (const [name, value] of params) given.set(name.toLowerCase(), [name, value]);
    const args = [];
    const on = new Set();
    const off = new Set();
    const switches = new Map();
    const wrong = [];
    let pupil = null;
    for (const [name, [shownName, value]] of given) {
      const shown = value === '' ? `?${shownName}` : `?${shownName}=${value}`;
      const p = PARAMETERS.find((q) => q.name === name);
      if (!p) {
        wrong.push(DESKTOP_ONLY.includes(name)
          ? [shown, 'פועל רק במשחק המותקן במחשב, לא בדפדפן', 'works only in the program on a computer, not in a browser']
          : [shown, 'אין פרמטר כזה', 'there is no such parameter']);
        continue;
      }
      const why = wrongValue(p, value);
      if (why) {
        wrong.push([shown, ...why]);
      } else if (p.text) {
        pupil = value;
      } else if (p.flag) {
        if (/^(0|false|no|off)$/i.test(value)) {
          off.add(name);
          continue;
        }
        on.add(name);
        if (!p.page) args.push(`--${name}`);
      } else if (p.switched) {
        switches.set(name, value.toLowerCase());
      } else {
        args.push(`--${name}=${p.values ? value.toLowerCase() : Number(value)}`);
      }
    }
    return { args, on, off, wrong, pupil, switches };
  }

  const options = checkParameters();

  // ---- the classic game or the classroom mode: chosen on the start screen and kept in the
  // browser (a teacher sets it once on a machine); ?classroom or ?classroom=0 in the address
  // chooses for the visit, and a choice made on the start screen goes into the address, so that
  // a link copied from it carries the mode.

  const MODE_KEY = 'milim-mode';
  let classroom = options.on.has('classroom') ? true : options.off.has('classroom') ? false
    : storedMode() === 'classroom';

  function storedMode() {
    try {
      return localStorage.getItem(MODE_KEY);
    } catch (e) {
      return null;
    }
  }

  function showMode() {
    for (const b of document.querySelectorAll('#mode button[data-mode]')) {
      b.setAttribute('aria-pressed', String((b.dataset.mode === 'classroom') === classroom));
    }
    document.body.classList.toggle('classroom', classroom);
  }

  function chooseMode(mode) {
    classroom = mode === 'classroom';
    try {
      localStorage.setItem(MODE_KEY, mode);
    } catch (e) {
      // Without storage the choice holds for this visit.
    }
    // Only the query changes: a share link's exercise, in the fragment, stays in the address.
    const query = new URLSearchParams(location.search);
    if (classroom) query.set('classroom', '');
    else query.delete('classroom');
    const search = query.toString().replace(/(^|&)classroom=(?=&|$)/, '$1classroom');
    history.replaceState(null, '', `${location.pathname}${search && `?${search}`}${location.hash}`);
    showMode();
  }

  // The start screen: what was left out of the address, and with ?help the parameters.
  function showParameters() {
    const notes = $('notes');
    if (options.wrong.length) {
      const list = document.createElement('ul');
      for (const [shown, he, en] of options.wrong) {
        const li = document.createElement('li');
        li.append(code(shown), ` ${he}`, english(en));
        list.append(li);
      }
      notes.replaceChildren(
        paragraph(['המשחק מתחיל בלי הפרמטרים השגויים שבכתובת:'], ['The game starts without what is wrong in the address:']),
        list,
        paragraph([code('?help'), ' מראה את כל הפרמטרים'], [code('?help'), ' lists them all']));
      notes.hidden = false;
    }
    if (!options.on.has('help')) return;
    const help = $('help');
    const title = document.createElement('h2');
    title.append('פרמטרים בכתובת · ', english('Parameters in the address'));
    const list = document.createElement('dl');
    for (const p of PARAMETERS) {
      const form = p.flag ? `?${p.name}` : p.text ? `?${p.name}=NAME` : p.values ? `?${p.name}=${p.values.join('|')}`
        : p.range ? `?${p.name}=${p.range.join('..')}` : `?${p.name}=N`;
      const term = document.createElement('dt');
      term.append(code(form));
      const he = document.createElement('dd');
      he.textContent = p.he;
      const en = document.createElement('dd');
      en.lang = 'en';
      en.dir = 'ltr';
      en.textContent = p.en;
      list.append(term, he, en);
    }
    help.replaceChildren(title,
      paragraph(['מוסיפים אותם אחרי כתובת הדף, למשל ', code('?sound=speaker&seed=7'),
        '. פרמטר בלי ערך מפעיל את ההגדרה שלו, ועם ', code('=0'), ' הוא מכבה אותה.'],
      ['Add them after the page\'s address, for example ', code('?sound=speaker&seed=7'),
        '. A parameter without a value turns its setting on, with ', code('=0'), ' off.']),
      list,
      paragraph(['מקשים: F11 או Alt+Enter למסך מלא, F12 להשתקה, F10 לניגודיות גבוהה, F9 לניקוד מלא (מהמסך הבא).'],
        ['Keys: F11 or Alt+Enter fullscreen, F12 mute, F10 high contrast, F9 full pointing (from the next screen).']));
    help.hidden = false;
  }

  function code(text) {
    const c = document.createElement('code');
    c.dir = 'ltr';
    c.textContent = text;
    return c;
  }

  function english(text) {
    const e = document.createElement('span');
    e.lang = 'en';
    e.dir = 'ltr';
    e.textContent = text;
    return e;
  }

  // A paragraph in Hebrew, then in English under it: each a list of texts and elements.
  function paragraph(he, en) {
    const p = document.createElement('p');
    const e = english('');
    e.append(...en);
    p.append(...he, e);
    return p;
  }

  // ---- the hooks the program calls (src/web/web_backend.cpp)

  const web = {
    wait(wakeUp, timeoutMs) {
      wakeProgram = wakeUp;
      waitDue = performance.now() + timeoutMs;
      armWait();
      probe()?.onWait?.(timeoutMs);
      if (pendingKeys.length) setTimeout(() => sendKey(pendingKeys.shift()));
    },
    // Rows [y0, y1) of the picture changed: `rgba` holds them.
    present(rgba, y0, y1) {
      image.data.set(rgba, y0 * 320 * 4);
      context2d.putImageData(image, 0, 0, 0, y0, 320, y1 - y0);
      probe()?.onPresent?.();
    },
    audioOpen,
    audioClose,
    audioWake() {
      scheduleService(0);
    },
    // A menu of `lines` lines waits for its choice (0: it is left).
    menu(lines) {
      showDigits(lines);
    },
    setIntegerScaling(on) {
      integerLayout = on;
      layout();
    },
    lookWanted() {
      return probe()?.wantLook === true;
    },
    looked() {
      const p = probe();
      p.wantLook = false;
      p.onLook?.();
    },
    // A named pupil's record of a run (one line of JSON), into the browser's storage; a failure
    // is said on the page.
    keepRecord(line) {
      let record;
      try {
        record = JSON.parse(line);
      } catch (e) {
        return false;
      }
      window.milimRecords.add(record).then(() => probe()?.onRecord?.(record), (e) => {
        say(`${rtl(`התוצאות של ${record.pupil} לא נשמרו`)} · The results of ${record.pupil} were not saved: ${e?.message || e}`);
      });
      return true;
    },
    ended(code) {
      phase = 'ended';
      closeAudio();
      showDigits(0);
      probe()?.onEnd?.(code);
      // Once the program has returned.
      setTimeout(backToStart);
    },
  };

  // The program's wait ends at its time, or on input. While the page calls the program of its
  // own accord (the audio pump, the tick's calls: below), it ends instead at the last of those
  // calls before its time, so that the page wakes once for both.
  function armWait() {
    clearTimeout(waitTimer);
    waitTimer = 0;
    if (!wakeProgram || nextCallDue() <= waitDue) return;
    waitTimer = setTimeout(wake, Math.max(0, waitDue - performance.now()));
  }

  // After such a call: the wait ends now when the next call comes after its time.
  function afterCall() {
    const next = nextCallDue();
    if (wakeProgram && next !== Infinity && next > waitDue) wake();
    else armWait();
  }

  // When the page next calls the program of its own accord; Infinity when it will not.
  function nextCallDue() {
    let due = serviceTimer ? serviceDue : Infinity;
    if (audio?.timer) due = Math.min(due, audio.due);
    return due;
  }

  function wake() {
    if (!wakeProgram) return;
    clearTimeout(waitTimer);
    waitTimer = 0;
    const w = wakeProgram;
    wakeProgram = null;
    w();
  }

  // ---- loading: the program, then the bundled files into its folder /data, then the teacher's
  // own over them (below). At the game's end a new program is loaded the same way, for the
  // next start.

  // The bundled files (each name in lower case to its name and bytes, null where the site
  // lacks it), fetched once, while the first program compiles.
  const bundle = fetch('files.json').then((r) => r.json()).then((list) => Promise.all(
    list.data.map(async (name) => {
      const r = await fetch('data/' + encodeURIComponent(name));
      return [name.toLowerCase(), { name, bytes: r.ok ? new Uint8Array(await r.arrayBuffer()) : null }];
    }))).then((entries) => new Map(entries));

  async function loadProgram() {
    const m = await createMilim({
      web,
      print: programSays,
      printErr: programSays,
    });
    m.FS.mkdir('/data');
    for (const { name, bytes } of (await bundle).values()) {
      // A file the site lacks is missing for the program too, which handles that as usual.
      if (bytes) m.FS.writeFile('/data/' + name, bytes);
    }
    await keptFilesRead;
    for (const { name, bytes } of ownFiles.values()) putFile(m, name, bytes);
    if (linked?.file) putFile(m, linked.file.name, linked.file.bytes);
    program = m;
    if (phase === 'loading') phase = 'ready';
    probe()?.onReady?.();
  }

  let loaded = null;
  function load() {
    loaded = loadProgram();
    loaded.catch((e) => say('המשחק לא נטען · milim: the program did not load: ' + e));
  }

  // The game has ended: back to the start screen, where the next start runs a new program.
  function backToStart() {
    program = null;
    wakeProgram = null;
    clearTimeout(waitTimer);
    touches.clear();
    clearTimeout(tapRelease);
    tapRelease = 0;
    starting = false;
    phase = 'loading';
    $('start').hidden = false;
    showClassList();
    load();
  }

  // ---- start, on the first key or click (browsers start sound only after one)

  // The audio output: blocks of samples rendered a little ahead of the output's clock and
  // queued back to back as buffers, so that between blocks no script runs for the sound. The
  // program opens and closes it (src/web/web_backend.cpp): closed while all is quiet, the
  // context is suspended and its output runs no more; the program's tick then runs by the
  // service calls below.
  const BLOCK = 4096; // samples a block (93 ms)
  const AHEAD_S = 0.2; // how far ahead of the output blocks are queued
  const PUMP_MS = 100; // how often the queue is topped up

  function makeAudioContext() {
    try {
      const ctx = new AudioContext({ sampleRate: AUDIO_RATE, latencyHint: 'playback' });
      return ctx.resume()
        .then(() => (ctx.state === 'running' ? ctx : Promise.reject(new Error(ctx.state))))
        .catch(() => {
          ctx.close();
          return null;
        });
    } catch (e) {
      return Promise.resolve(null);
    }
  }

  function audioOpen() {
    if (!audio) return false;
    audio.open = true;
    const { ctx } = audio;
    ctx.resume().then(() => {
      probe()?.onOutput?.(ctx.state);
      pumpAudio();
    }, () => {});
    return true;
  }

  function audioClose() {
    if (!audio) return;
    audio.open = false;
    clearTimeout(audio.timer);
    audio.timer = 0;
    for (const q of audio.queued) {
      q.source.stop();
      audio.spare.push(q.buffer);
    }
    audio.queued = [];
    audio.next = 0;
    const { ctx } = audio;
    ctx.suspend().then(() => probe()?.onOutput?.(ctx.state), () => {});
  }

  function pumpAudio() {
    if (!audio) return;
    clearTimeout(audio.timer);
    audio.timer = 0;
    if (!audio.open || phase !== 'running') return;
    const { ctx } = audio;
    const now = ctx.currentTime;
    // A block that has played gives its buffer back for a later block.
    audio.queued = audio.queued.filter((q) => q.end > now || (audio.spare.push(q.buffer), false));
    // After a stall (a busy page, a hidden tab) the queue starts again just ahead of the output.
    if (audio.next < now + 0.005) audio.next = now + 0.02;
    while (audio.open && audio.next < now + AHEAD_S) {
      const at = program._milim_web_audio_render(BLOCK);
      if (!at) break;
      // The same samples as floats, made by the program beside them.
      const floats = program._milim_web_audio_floats();
      const buffer = audio.spare.pop() || ctx.createBuffer(1, BLOCK, AUDIO_RATE);
      buffer.copyToChannel(program.HEAPF32.subarray(floats >> 2, (floats >> 2) + BLOCK), 0);
      const source = ctx.createBufferSource();
      source.buffer = buffer;
      source.connect(ctx.destination);
      source.start(audio.next);
      audio.next += BLOCK / AUDIO_RATE;
      audio.queued.push({ source, buffer, end: audio.next });
      probe()?.onAudio?.(program.HEAP16.subarray(at >> 1, (at >> 1) + BLOCK));
    }
    if (audio.open) {
      audio.timer = setTimeout(pumpAudio, PUMP_MS);
      audio.due = performance.now() + PUMP_MS;
    }
    afterCall();
  }

  // The program's audio tick while no output runs it: each service call says when the next is
  // due; the program's wake asks for one at once. The earliest time asked for stands.
  let serviceTimer = 0;
  let serviceDue = 0;

  function scheduleService(ms) {
    const due = performance.now() + ms;
    if (serviceTimer && serviceDue <= due) return;
    clearTimeout(serviceTimer);
    serviceDue = due;
    // Whole milliseconds, rounded up: a call that comes early finds its tick not yet due.
    serviceTimer = setTimeout(serviceAudio, Math.ceil(ms));
  }

  function serviceAudio() {
    serviceTimer = 0;
    if (phase !== 'running') return;
    const ms = program._milim_web_audio_service();
    if (ms >= 0) scheduleService(ms);
    afterCall();
  }

  function closeAudio() {
    clearTimeout(serviceTimer);
    serviceTimer = 0;
    if (!audio) return;
    clearTimeout(audio.timer);
    audio.ctx.close();
    audio = null;
  }

  // The start screen waits for a pupil's button (a class list is shown, and no ?pupil).
  let choosing = false;
  function showClassList() {
    if (options.pupil !== null) return;
    window.milimPupils.show($('pupils'), (pupil) => start(pupil, true)).then((shown) => { choosing = shown; });
  }

  let starting = false;
  let linkOpened = false;
  async function start(chosen = null, fromList = false) {
    if (starting || (choosing && !fromList)) return;
    starting = true;
    const pupil = fromList ? chosen : options.pupil;
    if (options.on.has('fullscreen') && !document.fullscreenElement) toggleFullscreen();
    const opening = makeAudioContext(); // inside the gesture
    $('start').hidden = true;
    try {
      await loaded;
    } catch (e) {
      return;
    }
    const ctx = await opening;
    // Without one, the program says that it runs silent.
    if (ctx) audio = { ctx, open: false, next: 0, timer: 0, due: 0, queued: [], spare: [] };
    phase = 'running';
    const exercise = linked?.exercise || linked?.go;
    if (exercise && !linkOpened) {
      linkOpened = true;
      pendingKeys.push('Space', 'Space', exercise.kind.digit, exercise.level.menu);
    }
    const args = [...options.args];
    if (classroom) args.push('--classroom');
    if (pupil !== null) args.push(`--pupil=${pupil}`);
    args.push(`--points=${pointsSwitch.checked ? 'full' : 'default'}`);
    program.callMain(args);
  }

  // ---- the full-pointing view: the start screen's switch, which the browser remembers, set by
  // ?points for the visit; F9 turns the view over, from the program's next screen, as in the
  // window, and the switch with it.

  const POINTS_STORE = 'milim-points';
  const pointsSwitch = $('points-full');

  function rememberPoints() {
    try {
      localStorage.setItem(POINTS_STORE, pointsSwitch.checked ? 'full' : 'default');
    } catch (e) {
      // A browser that keeps nothing for the site: the switch holds for this visit.
    }
  }

  function rememberedPoints() {
    try {
      return localStorage.getItem(POINTS_STORE) === 'full';
    } catch (e) {
      return false;
    }
  }

  pointsSwitch.checked = options.switches.has('points')
    ? options.switches.get('points') === 'full' : rememberedPoints();
  pointsSwitch.addEventListener('change', rememberPoints);

  function togglePoints() {
    pointsSwitch.checked = !pointsSwitch.checked;
    rememberPoints();
    if (phase !== 'running') return;
    program._milim_web_toggle_points();
    inputGiven();
  }

  // ---- keys: as the window sends them; Alt+Enter or F11 fullscreen, F12 mute, F10 high
  // contrast, F9 full pointing

  const NAMED_KEYS = {
    Enter: 'Enter', Escape: 'Esc', Backspace: 'Backspace', Tab: 'Tab',
    ArrowUp: 'Up', ArrowDown: 'Down', ArrowLeft: 'Left', ArrowRight: 'Right',
    PageUp: 'PgUp', PageDown: 'PgDn', Home: 'Home', End: 'End', Insert: 'Ins', Delete: 'Del',
    F1: 'F1', F2: 'F2', F3: 'F3', F4: 'F4', F5: 'F5', F6: 'F6', F7: 'F7', F8: 'F8',
  };

  // The program's name for a key press, or null for keys the program does not take.
  function keyName(e) {
    if (e.ctrlKey && (e.key === 'Pause' || e.key === 'Cancel' || e.key === 'ScrollLock')) {
      return 'CtrlBreak';
    }
    if (e.ctrlKey || e.altKey || e.metaKey) return null; // the browser's own shortcuts
    if (NAMED_KEYS[e.key]) return NAMED_KEYS[e.key];
    if ([...e.key].length === 1) return e.key; // a character, in the machine's own layout
    return null;
  }

  // A test that asked for the look after its next input (a key, a motion, a button) gets the
  // first look that follows it.
  function inputGiven() {
    const p = probe();
    if (p?.lookAfterInput) {
      p.lookAfterInput = false;
      p.wantLook = true;
    }
    wake();
  }

  function sendKey(name) {
    if (phase !== 'running') return false;
    const sent = program.ccall('milim_web_key', 'number', ['string'], [name]) !== 0;
    inputGiven();
    return sent;
  }

  function onKeyDown(e) {
    if (document.querySelector('dialog[open]')) return;
    const fullscreenKey = e.key === 'F11' || (e.altKey && e.key === 'Enter');
    if (fullscreenKey || e.key === 'F12' || e.key === 'F10' || e.key === 'F9') {
      e.preventDefault();
      if (e.repeat) return;
      if (fullscreenKey) toggleFullscreen();
      else if (e.key === 'F10') toggleContrast();
      else if (e.key === 'F9') togglePoints();
      else toggleMute();
      return;
    }
    if (phase === 'ready' || phase === 'loading') {
      // Esc, which ends the game, starts none; nor does a key meant for a button of the start
      // screen.
      if (e.target.closest?.('.panel')) return;
      if (!e.repeat && !['Shift', 'Control', 'Alt', 'Meta', 'Tab', 'Escape'].includes(e.key)) {
        e.preventDefault();
        start();
      }
      return;
    }
    if (phase === 'ended') {
      e.preventDefault();
      return;
    }
    const name = keyName(e);
    if (name === null) return;
    e.preventDefault();
    sendKey(name);
  }
  window.addEventListener('keydown', onKeyDown);

  // ---- the mouse, and touch on the picture as the mouse: a drag moves, a tap clicks

  const touches = new Map(); // pointer id -> { x, y, moved }
  let tapRelease = 0; // the timer of the last tap's release, until it comes

  function motion(dx, dy) {
    if (phase !== 'running' || (dx === 0 && dy === 0)) return;
    const r = canvas.getBoundingClientRect();
    program._milim_web_mouse_motion(dx, dy, r.width, r.height);
    inputGiven();
  }

  function button(b, down) {
    if (phase !== 'running') return;
    program._milim_web_mouse_button(b, down ? 1 : 0);
    inputGiven();
  }

  // In the classroom mode the program takes the pointer's place on the picture, a finger's as
  // the mouse's: a tap clicks where it touched. placePointer puts it there before a button,
  // which the program then takes with it; pointAt is a motion of its own.
  function placePointer(e) {
    if (phase !== 'running' || !classroom) return false;
    const r = canvas.getBoundingClientRect();
    program._milim_web_mouse_position(e.clientX - r.left, e.clientY - r.top, r.width, r.height);
    return true;
  }

  function pointAt(e) {
    if (placePointer(e)) inputGiven();
  }

  const BUTTONS = [0, 2, 1]; // the page's left, middle, right: the driver's 0, 2, 1
  canvas.addEventListener('pointerdown', (e) => {
    if (phase !== 'running') return;
    e.preventDefault();
    if (e.pointerType === 'mouse') {
      placePointer(e);
      if (e.button >= 0 && e.button <= 2) button(BUTTONS[e.button], true);
    } else {
      pointAt(e); // the menu's arrow follows the finger
      touches.set(e.pointerId, { x: e.clientX, y: e.clientY, moved: 0 });
    }
  });
  canvas.addEventListener('pointermove', (e) => {
    if (classroom) {
      if (e.pointerType === 'mouse' || touches.has(e.pointerId)) pointAt(e);
    }
    if (e.pointerType === 'mouse') {
      if (!classroom) motion(e.movementX, e.movementY);
      return;
    }
    const t = touches.get(e.pointerId);
    if (!t) return;
    const dx = e.clientX - t.x;
    const dy = e.clientY - t.y;
    t.x = e.clientX;
    t.y = e.clientY;
    t.moved += Math.abs(dx) + Math.abs(dy);
    if (!classroom) motion(dx, dy);
  });
  const release = (e) => {
    if (e.pointerType === 'mouse') {
      if (e.button >= 0 && e.button <= 2) button(BUTTONS[e.button], false);
      return;
    }
    const t = touches.get(e.pointerId);
    touches.delete(e.pointerId);
    if (!t || e.type === 'pointercancel' || t.moved >= TAP_SLOP_PX) return;
    // A tap that comes before the last one's release lets that go first, with the press that
    // follows: two taps are two clicks, however quick.
    if (tapRelease) {
      clearTimeout(tapRelease);
      tapRelease = 0;
      program._milim_web_mouse_button(0, 0);
    }
    placePointer(e); // the tap clicks where the finger left the picture
    button(0, true);
    tapRelease = setTimeout(() => {
      tapRelease = 0;
      button(0, false);
    }, TAP_RELEASE_MS);
  };
  canvas.addEventListener('pointerup', release);
  canvas.addEventListener('pointercancel', release);
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  // Clicking (or touching) the start screen, elsewhere than on what it shows besides.
  $('start').addEventListener('pointerdown', (e) => {
    if (e.target.closest('.panel')) return;
    e.preventDefault();
    start();
  });

  $('mode').addEventListener('click', (e) => {
    const b = e.target.closest('button[data-mode]');
    if (b) chooseMode(b.dataset.mode);
  });
  showMode();

  // ---- touch buttons under the picture, shown on a touch screen

  const touchRow = $('touch');
  const digitsRow = $('digits');

  function showTouchRow() {
    touchRow.hidden = false;
    document.body.classList.add('touch'); // the start screen says "tap"
    layout();
  }
  if (matchMedia('(any-pointer: coarse)').matches) showTouchRow();
  window.addEventListener('touchstart', showTouchRow, { once: true, passive: true });

  function pressButton(e) {
    const b = e.target.closest('button[data-key]');
    if (!b) return;
    e.preventDefault();
    if (phase === 'ready' || phase === 'loading') {
      if (b.dataset.key !== 'Esc') start();
    } else {
      sendKey(b.dataset.key);
    }
  }
  touchRow.addEventListener('click', pressButton);

  // While a menu waits for its choice, the digits of its lines.
  function showDigits(lines) {
    digitsRow.replaceChildren();
    for (let i = 1; i <= lines; i++) {
      const b = document.createElement('button');
      b.type = 'button';
      b.dataset.key = String(i);
      b.textContent = String(i);
      digitsRow.append(b);
    }
    digitsRow.hidden = lines <= 0;
    layout();
  }

  // ---- the picture's size: 4:3 in the space there is, letterboxed; whole multiples only
  // with ?integer-scaling

  function layout() {
    const w = screenBox.clientWidth;
    const h = screenBox.clientHeight;
    if (w <= 0 || h <= 0) return;
    let cw;
    let ch;
    if (integerLayout) {
      const dpr = window.devicePixelRatio || 1;
      const k = Math.max(1, Math.floor(Math.min((w * dpr) / 320, (h * dpr) / 240)));
      cw = (320 * k) / dpr;
      ch = (240 * k) / dpr;
    } else if (w * 240 > h * 320) {
      ch = h;
      cw = (h * 320) / 240;
    } else {
      cw = w;
      ch = (w * 240) / 320;
    }
    // Set only when it changes: a change resizes the box, whose observer calls this again.
    const width = Math.floor(cw) + 'px';
    const height = Math.floor(ch) + 'px';
    if (canvas.style.width !== width) canvas.style.width = width;
    if (canvas.style.height !== height) canvas.style.height = height;
  }
  new ResizeObserver(layout).observe(screenBox);
  layout();

  // ---- the bar: fullscreen, mute, files, about

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
  }

  function toggleMute() {
    if (phase !== 'running') return;
    const muted = program._milim_web_toggle_mute() !== 0;
    $('mute').setAttribute('aria-pressed', String(muted));
  }

  // The program's next look for input shows the frame in the other palette.
  function toggleContrast() {
    if (phase !== 'running') return;
    program._milim_web_toggle_contrast();
    inputGiven();
  }

  $('fullscreen').addEventListener('click', toggleFullscreen);
  $('mute').addEventListener('click', toggleMute);
  $('about-button').addEventListener('click', () => $('about').showModal());
  for (const b of document.querySelectorAll('#bar button, #bar label')) b.tabIndex = -1;

  // ---- the teacher's own files: dropped on the page or chosen. Each replaces the game's file of
  // the same name, whatever its letter case, and stays in the browser's storage (IndexedDB)
  // until its button on the start screen removes it.

  // The game's files are small (the largest, the title picture, is 64,002 bytes): a file over
  // this is refused before it is read.
  const MAX_FILE_BYTES = MilimLink.MAX_BYTES;
  const MAX_FILE_TEXT = '1 MB';

  // What a file of the game is, in Hebrew and English.
  function whatFileIs(name) {
    const exercise = MilimLink.exerciseOf(name);
    if (exercise) {
      const { kind, level } = exercise;
      return [`${kind.he}, רמה ${level.he}`, `${kind.en}, ${level.en}`];
    }
    if (/^tavit\.scr$/i.test(name)) return ['תמונת הפתיחה', 'the title picture'];
    if (/\.(scr|vie|pic)$/i.test(name)) return ['תמונה במשחק', 'a picture of the game'];
    if (/\.dts$/i.test(name)) return ['קטע מוקלט', 'a voice clip'];
    return ['קובץ של המשחק', 'a file of the game'];
  }

  function sizeText(bytes) {
    const units = [['GB', 2 ** 30], ['MB', 2 ** 20], ['KB', 2 ** 10]];
    for (const [unit, size] of units) if (bytes >= size) return `${(bytes / size).toFixed(1)} ${unit}`;
    return `${bytes} bytes`;
  }

  // The teacher's files: each name in lower case to its name as given and its bytes.
  const ownFiles = new Map();

  // Into the program's folder, in place of any file of the same name in another letter case.
  function putFile(m, name, bytes) {
    removeFile(m, name);
    m.FS.writeFile('/data/' + name, bytes);
  }

  function removeFile(m, name) {
    for (const old of m.FS.readdir('/data')) {
      if (old.toLowerCase() === name.toLowerCase()) m.FS.unlink('/data/' + old);
    }
  }

  // The browser's storage: one record a file, { key: the name in lower case, name, bytes }
  // (web/milim-store.js).
  const store = MilimStore.keptFiles();

  // The files kept from earlier visits; a file given meanwhile stays as given.
  const keptFilesRead = store('readonly', (s) => s.getAll()).then((records) => {
    for (const { key, name, bytes } of records) if (!ownFiles.has(key)) ownFiles.set(key, { name, bytes });
    showOwnFiles();
  }, () => {});

  // The list on the start screen: each file, what it replaces, and its button.
  function showOwnFiles() {
    const list = $('own-files-list');
    list.replaceChildren();
    const files = [...ownFiles].sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));
    for (const [key, { name }] of files) {
      const [he, en] = whatFileIs(name);
      const li = document.createElement('li');
      const what = document.createElement('span');
      what.className = 'what';
      what.append(`במקום ${he}`, english(`replaces ${en}`));
      const remove = document.createElement('button');
      remove.type = 'button';
      remove.dataset.remove = key;
      remove.append('הסרה · ', english('Remove'));
      li.append(code(name), what, remove);
      list.append(li);
    }
    $('own-files').hidden = files.length === 0;
  }

  async function takeFiles(files) {
    const known = await bundle.catch(() => null); // without it, the page has said so
    if (!known) return;
    const taken = [];
    const refused = [];
    let unkept = false;
    for (const f of files) {
      const name = f.name.split(/[\\/]/).pop();
      if (!name || name === '.' || name === '..') continue;
      const key = name.toLowerCase();
      if (!known.has(key)) {
        refused.push(`${name}: אין למשחק קובץ בשם הזה · the game has no file of this name`);
        continue;
      }
      if (f.size > MAX_FILE_BYTES) {
        refused.push(`${name}: ${rtl(`גדול מדי (${sizeText(f.size)}): קובץ של המשחק אינו גדול מ-${MAX_FILE_TEXT}`)} · ` +
          `too large (${sizeText(f.size)}): a file of the game is at most ${MAX_FILE_TEXT}`);
        continue;
      }
      let bytes;
      try {
        bytes = new Uint8Array(await f.arrayBuffer());
      } catch (e) {
        refused.push(`${name}: אי אפשר לקרוא אותו · it cannot be read`);
        continue;
      }
      ownFiles.set(key, { name, bytes });
      if (program) putFile(program, name, bytes);
      const [he, en] = whatFileIs(name);
      taken.push(`${name} (במקום ${he} · replaces ${en})`);
      await store('readwrite', (s) => s.put({ key, name, bytes })).catch(() => { unkept = true; });
    }
    showOwnFiles();
    const lines = [];
    if (taken.length) lines.push('קבצים משלכם · Your files: ' + taken.join(', '));
    if (unkept) {
      lines.push('הדפדפן לא שומר אותם: הם יישארו רק עד שתסגרו את הדף · ' +
        'The browser does not keep them: they stay only until the page is closed');
    }
    if (refused.length) lines.push('לא נלקחו · Not taken:', ...refused);
    if (lines.length) say(lines.join('\n'));
  }

  // Back to the game's own file.
  function removeOwnFile(key) {
    const f = ownFiles.get(key);
    if (!f) return;
    ownFiles.delete(key);
    store('readwrite', (s) => s.delete(key)).catch(() => {});
    if (program) {
      removeFile(program, f.name);
      bundle.then((known) => {
        const own = known.get(key);
        if (own?.bytes && program && !ownFiles.has(key)) putFile(program, own.name, own.bytes);
      });
    }
    showOwnFiles();
    say(`${f.name}: הוסר, וחזר הקובץ של המשחק · removed: the game's own file is back`);
  }

  $('own-files-list').addEventListener('click', (e) => {
    const b = e.target.closest('button[data-remove]');
    if (b) removeOwnFile(b.dataset.remove);
  });

  $('file-input').addEventListener('change', (e) => {
    takeFiles([...e.target.files]);
    e.target.value = '';
  });
  window.addEventListener('dragover', (e) => {
    e.preventDefault();
    stage.classList.add('dropping');
  });
  window.addEventListener('dragleave', () => stage.classList.remove('dropping'));
  window.addEventListener('drop', (e) => {
    e.preventDefault();
    stage.classList.remove('dropping');
    if (e.dataTransfer && e.dataTransfer.files.length) takeFiles([...e.dataTransfer.files]);
  });

  // ---- offline and updates (web/milim-update.js): told once the page has what it needs, so
  // that the service worker's copying and checking do not slow the start

  showParameters();
  if (linked?.error) say(linked.error.join(' · '));
  const opened = linked?.exercise || linked?.go;
  if (opened) {
    say(`${linked.go ? 'התרגיל מהעורך' : 'תרגיל מקישור'}: ${opened.kind.he}, רמה ${opened.level.he} · ` +
      `${linked.go ? 'The exercise from the editor' : 'An exercise from a link'}: ${opened.kind.en}, ${opened.level.en}`);
  }
  showClassList();
  load();
  loaded.then(() => window.dispatchEvent(new Event('milim-loaded'))).catch(() => {});
})();
