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

  function truthy(v) {
    return v !== null && !/^(0|false|no|off)$/i.test(v);
  }

  function say(text) {
    messageBox.textContent = text;
  }

  // The program's own output (its messages, ?help): kept line by line.
  function programSays(line) {
    messageBox.textContent += (messageBox.textContent ? '\n' : '') + line;
  }

  // ---- options: ?name=value is --name=value, ?name alone is --name

  function programArguments() {
    const args = [];
    for (const [name, value] of params) args.push(value === '' ? `--${name}` : `--${name}=${value}`);
    return args;
  }

  // ---- the hooks the program calls (src/web/web_backend.cpp)

  const web = {
    wait(wakeUp, timeoutMs) {
      wakeProgram = wakeUp;
      waitDue = performance.now() + timeoutMs;
      armWait();
      probe()?.onWait?.(timeoutMs);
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
    programEvent(name, number) {
      if (name === 'menu') showDigits(number);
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
    ended(code) {
      phase = 'ended';
      closeAudio();
      showDigits(0);
      $('end').hidden = false;
      probe()?.onEnd?.(code);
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

  // ---- loading: the program, then the bundled files into its folder /data

  const loaded = (async () => {
    // The files come while the program compiles.
    const files = fetch('files.json').then((r) => r.json()).then((list) => Promise.all(
      list.data.map(async (name) => {
        const r = await fetch('data/' + encodeURIComponent(name));
        return [name, r.ok ? new Uint8Array(await r.arrayBuffer()) : null];
      })));
    const m = await createMilim({
      web,
      print: programSays,
      printErr: programSays,
    });
    m.FS.mkdir('/data');
    for (const [name, bytes] of await files) {
      // A file the site lacks is missing for the program too, which handles that as usual.
      if (bytes) m.FS.writeFile('/data/' + name, bytes);
    }
    program = m;
    if (phase === 'loading') phase = 'ready';
    probe()?.onReady?.();
  })();
  loaded.catch((e) => say('milim: the program did not load: ' + e));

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

  let starting = false;
  async function start() {
    if (starting) return;
    starting = true;
    if (truthy(params.get('fullscreen'))) toggleFullscreen();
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
    program.callMain(programArguments());
  }

  // ---- keys: as the window sends them; Alt+Enter or F11 fullscreen, F12 mute, F10 high contrast

  const NAMED_KEYS = {
    Enter: 'Enter', Escape: 'Esc', Backspace: 'Backspace', Tab: 'Tab',
    ArrowUp: 'Up', ArrowDown: 'Down', ArrowLeft: 'Left', ArrowRight: 'Right',
    PageUp: 'PgUp', PageDown: 'PgDn', Home: 'Home', End: 'End', Insert: 'Ins', Delete: 'Del',
    F1: 'F1', F2: 'F2', F3: 'F3', F4: 'F4', F5: 'F5', F6: 'F6', F7: 'F7', F8: 'F8', F9: 'F9',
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
    if (fullscreenKey || e.key === 'F12' || e.key === 'F10') {
      e.preventDefault();
      if (e.repeat) return;
      if (fullscreenKey) toggleFullscreen();
      else if (e.key === 'F10') toggleContrast();
      else toggleMute();
      return;
    }
    if (phase === 'ready' || phase === 'loading') {
      if (!e.repeat && !['Shift', 'Control', 'Alt', 'Meta', 'Tab'].includes(e.key)) {
        e.preventDefault();
        start();
      }
      return;
    }
    if (phase === 'ended') {
      e.preventDefault();
      location.reload();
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

  const BUTTONS = [0, 2, 1]; // the page's left, middle, right: the driver's 0, 2, 1
  canvas.addEventListener('pointerdown', (e) => {
    if (phase !== 'running') return;
    e.preventDefault();
    if (e.pointerType === 'mouse') {
      if (e.button >= 0 && e.button <= 2) button(BUTTONS[e.button], true);
    } else {
      touches.set(e.pointerId, { x: e.clientX, y: e.clientY, moved: 0 });
    }
  });
  canvas.addEventListener('pointermove', (e) => {
    if (e.pointerType === 'mouse') {
      motion(e.movementX, e.movementY);
      return;
    }
    const t = touches.get(e.pointerId);
    if (!t) return;
    const dx = e.clientX - t.x;
    const dy = e.clientY - t.y;
    t.x = e.clientX;
    t.y = e.clientY;
    t.moved += Math.abs(dx) + Math.abs(dy);
    motion(dx, dy);
  });
  const release = (e) => {
    if (e.pointerType === 'mouse') {
      if (e.button >= 0 && e.button <= 2) button(BUTTONS[e.button], false);
      return;
    }
    const t = touches.get(e.pointerId);
    touches.delete(e.pointerId);
    if (!t || e.type === 'pointercancel' || t.moved >= TAP_SLOP_PX) return;
    button(0, true);
    setTimeout(() => button(0, false), TAP_RELEASE_MS);
  };
  canvas.addEventListener('pointerup', release);
  canvas.addEventListener('pointercancel', release);
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  // Clicking (or touching) the start or end screen.
  $('start').addEventListener('pointerdown', (e) => {
    e.preventDefault();
    start();
  });
  $('end').addEventListener('pointerdown', () => location.reload());

  // ---- touch buttons under the picture, shown on a touch screen

  const touchRow = $('touch');
  const digitsRow = $('digits');

  function showTouchRow() {
    touchRow.hidden = false;
    layout();
  }
  if (matchMedia('(any-pointer: coarse)').matches) showTouchRow();
  window.addEventListener('touchstart', showTouchRow, { once: true, passive: true });

  function pressButton(e) {
    const b = e.target.closest('button[data-key]');
    if (!b) return;
    e.preventDefault();
    if (phase === 'ready' || phase === 'loading') start();
    else sendKey(b.dataset.key);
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

  // ---- the teacher's own files: dropped on the page or chosen; for this visit they replace
  // the bundled file of the same name, whatever its letter case

  async function takeFiles(files) {
    await loaded;
    const names = [];
    for (const f of files) {
      const name = f.name.split(/[\\/]/).pop();
      if (!name || name === '.' || name === '..') continue;
      const bytes = new Uint8Array(await f.arrayBuffer());
      for (const old of program.FS.readdir('/data')) {
        if (old.toLowerCase() === name.toLowerCase()) program.FS.unlink('/data/' + old);
      }
      program.FS.writeFile('/data/' + name, bytes);
      names.push(name);
    }
    if (names.length) say('קבצים משלכם · Your files: ' + names.join(', '));
  }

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

  loaded.then(() => window.dispatchEvent(new Event('milim-loaded'))).catch(() => {});
})();
