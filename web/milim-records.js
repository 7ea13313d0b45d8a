// The pupils' run records and the class list in this browser's storage (IndexedDB, the database
// "milim-results"), and what both pages read and write them with: the game's page keeps a record
// at the end of each run, the teacher's page (results.html) shows, exports, imports and deletes
// them. Nothing here leaves the machine.
'use strict';

window.milimRecords = (() => {
  const DB = 'milim-results';
  const MAX_NAME_CHARS = 40; // as the desktop's --pupil
  let opened = null;

  function open() {
    opened ??= new Promise((resolve, reject) => {
      const request = indexedDB.open(DB, 1);
      request.onupgradeneeded = () => {
        request.result.createObjectStore('records', { keyPath: 'id' });
        request.result.createObjectStore('settings', { keyPath: 'key' });
      };
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    opened.catch(() => { opened = null; });
    return opened;
  }

  // One transaction on `store`; resolves with what `act` asked for once it is committed.
  function run(store, mode, act) {
    return open().then((db) => new Promise((resolve, reject) => {
      const t = db.transaction(store, mode);
      let answer;
      act(t.objectStore(store), (value) => { answer = value; });
      t.oncomplete = () => resolve(answer);
      t.onerror = () => reject(t.error);
      t.onabort = () => reject(t.error || new Error('the storage refused the change'));
    }));
  }

  function request(r, give) {
    r.onsuccess = () => give(r.result);
  }

  // What is wrong with a pupil's name, or null: any text up to 40 characters, not blank.
  function nameProblem(name) {
    if (typeof name !== 'string' || name.trim() === '') return ['השם ריק', 'the name is empty'];
    if (/[\u0000-\u001f\u007f-\u009f]/.test(name)) return ['יש בשם תו בקרה', 'the name holds a control character'];
    if ([...name].length > MAX_NAME_CHARS) {
      return [`השם ארוך מ-${MAX_NAME_CHARS} תווים`, `the name is longer than ${MAX_NAME_CHARS} characters`];
    }
    return null;
  }

  // A record as the game makes it: null when `r` is not one (a damaged or foreign entry).
  const NUMBERS = ['level_number', 'answers', 'right_answers', 'seconds', 'screens', 'screens_paged'];
  const TEXTS = ['id', 'time', 'pupil', 'exercise', 'level', 'kind', 'file', 'file_hash'];
  function checked(r) {
    if (!r || typeof r !== 'object' || Array.isArray(r)) return null;
    if (TEXTS.some((k) => typeof r[k] !== 'string') || r.id === '' || nameProblem(r.pupil)) return null;
    if (NUMBERS.some((k) => !Number.isInteger(r[k]))) return null;
    if (!(r.score === null || Number.isInteger(r.score)) || typeof r.left_early !== 'boolean') return null;
    if (Number.isNaN(Date.parse(r.time)) || !Array.isArray(r.items)) return null;
    for (const i of r.items) {
      if (!i || typeof i.shown !== 'string' || typeof i.answer !== 'string' ||
          !Number.isInteger(i.wrong_tries) || !Number.isInteger(i.screen) ||
          typeof i.answer_shown !== 'boolean' || typeof i.solved !== 'boolean') return null;
    }
    return r;
  }

  return {
    MAX_NAME_CHARS,
    NUMBERS,
    nameProblem,
    checked,
    // Keeps one record (the same id twice is kept once).
    add(record) {
      return run('records', 'readwrite', (s) => s.put(record));
    },
    all() {
      return run('records', 'readonly', (s, give) => request(s.getAll(), give));
    },
    // Adds the records whose ids are not kept yet; resolves with how many were new.
    merge(records) {
      return run('records', 'readwrite', (s, give) => {
        request(s.getAllKeys(), (keys) => {
          const known = new Set(keys);
          let added = 0;
          for (const r of records) {
            if (known.has(r.id)) continue;
            known.add(r.id);
            s.put(r);
            added++;
          }
          give(added);
        });
      });
    },
    // Deletes one pupil's records (every record when `pupil` is null); resolves with how many.
    remove(pupil) {
      return run('records', 'readwrite', (s, give) => {
        let removed = 0;
        const cursor = s.openCursor();
        cursor.onsuccess = () => {
          const c = cursor.result;
          if (!c) {
            give(removed);
            return;
          }
          if (pupil === null || c.value.pupil === pupil) {
            c.delete();
            removed++;
          }
          c.continue();
        };
      });
    },
    // The class list: the pupils' names in the teacher's order ([] when there is none).
    classList() {
      return run('settings', 'readonly', (s, give) => request(s.get('class'), (v) => give(v?.names || [])));
    },
    setClassList(names) {
      return run('settings', 'readwrite', (s) => s.put({ key: 'class', names }));
    },
  };
})();
