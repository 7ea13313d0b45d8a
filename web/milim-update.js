// The site's updates, and the page opened from a folder.
//
// Opened from a folder (file://, a USB stick) the page cannot load the program: it says so, and
// how to serve the site. Served, it registers the service worker (sw.js), which keeps the site
// for offline use; at every start it asks the worker to check the server, and offers the new
// version once a new build or a changed data file is ready: the button loads it now, and the
// next start takes it anyway. The page's probe (milim-page.js) hears onUpdateChecked(result)
// after the start's check and onUpdateOffered() with the offer.
'use strict';

(() => {
  const probe = () => window.milimProbe || null;

  const style = document.createElement('style');
  style.textContent = `
#update {
  position: fixed; top: 0.25rem; left: 0.25rem; z-index: 10; max-width: calc(100vw - 12rem);
  display: flex; align-items: center; gap: 0.6rem; padding: 0.2rem 0.3rem 0.2rem 0.6rem;
  background: #ffd; color: #000; border: 1px solid #a80; border-radius: 0.3rem;
  font-size: 0.85rem; direction: rtl;
}
#update p { margin: 0; }
#update button { font-size: 0.85rem; padding: 0.3rem 0.6rem; cursor: pointer; }
#not-served { cursor: default; }
#not-served code { direction: ltr; unicode-bidi: isolate; }`;
  document.head.append(style);

  function paragraph(html, english) {
    const p = document.createElement('p');
    p.innerHTML = html;
    if (english) {
      p.lang = 'en';
      p.dir = 'ltr';
    }
    return p;
  }

  // ---- opened from a folder: nothing can be fetched, so the program never loads

  if (location.protocol === 'file:') {
    const cover = document.createElement('div');
    cover.id = 'not-served';
    cover.className = 'cover';
    cover.append(
      paragraph('את המשחק צריך לפתוח דרך שרת אינטרנט, לא ישירות מתיקייה (למשל מדיסק־און־קי).'),
      paragraph('בתיקיית המקור מריצים <code>make web-serve</code> ופותחים את הכתובת '
        + '<code>http://127.0.0.1:8000/</code>. ההסבר המלא נמצא בפרק "העלאה לשרת של בית הספר" '
        + 'במדריך למורה (<code>docs/teachers.he.md</code>).'),
      paragraph('The game must be opened from a web server, not from a folder (such as a USB '
        + 'stick).', true),
      paragraph('In the source folder, run <code>make web-serve</code> and open '
        + '<code>http://127.0.0.1:8000/</code>. The section "Putting it on a school\'s server" of '
        + 'README.md and of the teacher\'s guide (<code>docs/teachers.md</code>) tells the rest.', true));
    document.getElementById('start').hidden = true;
    document.getElementById('screen').append(cover);
    return;
  }
  if (!('serviceWorker' in navigator)) return;

  // ---- the offer of a new version

  let offered = false;
  function offer() {
    if (offered) return;
    offered = true;
    const bar = document.createElement('div');
    bar.id = 'update';
    bar.setAttribute('role', 'status');
    const words = document.createElement('div');
    words.append(paragraph('גרסה חדשה של המשחק מוכנה'),
      paragraph('A new version of the game is ready', true));
    const button = document.createElement('button');
    button.type = 'button';
    button.tabIndex = -1; // the game's keys never press it
    button.textContent = 'לטעון עכשיו · Load now';
    button.title = 'המשחק ייטען מחדש ויתחיל מההתחלה; בלי הכפתור, הגרסה החדשה תיטען בפתיחה הבאה · '
      + 'The game loads again and starts from the beginning; without the button, the new version '
      + 'loads at the next start';
    button.addEventListener('click', takeUpdate);
    bar.append(words, button);
    document.body.append(bar);
    probe()?.onUpdateOffered?.();
  }

  // A new build's worker takes over, then the page loads again; a changed data file is taken by
  // the load itself.
  async function takeUpdate() {
    const registration = await navigator.serviceWorker.getRegistration();
    if (registration?.waiting) {
      const reload = () => location.reload();
      navigator.serviceWorker.addEventListener('controllerchange', reload, { once: true });
      registration.waiting.postMessage('take-update');
    } else {
      location.reload();
    }
  }

  // A new build is ready once its worker has installed beside the one that runs this page.
  function watch(registration) {
    const installed = (worker) => {
      if (!worker) return;
      const ready = () => {
        if (worker.state === 'installed' && navigator.serviceWorker.controller) offer();
      };
      ready();
      worker.addEventListener('statechange', ready);
    };
    installed(registration.waiting);
    installed(registration.installing);
    registration.addEventListener('updatefound', () => installed(registration.installing));
  }

  // Once the page has what it needs (milim-page.js), so that neither the first visit's copying
  // nor a later start's check slows the start.
  window.addEventListener('milim-loaded', () => {
    navigator.serviceWorker.register('sw.js').catch(() => {});
    navigator.serviceWorker.ready.then((registration) => {
      watch(registration);
      const channel = new MessageChannel();
      channel.port1.onmessage = (e) => {
        if (e.data.data) offer();
        probe()?.onUpdateChecked?.(e.data);
      };
      registration.active.postMessage('check', [channel.port2]);
    });
  }, { once: true });
})();
