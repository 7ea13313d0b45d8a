// The browser's storage (IndexedDB) as the pages use it: one object store a database, each
// record under its key. The game page keeps the teacher's files in 'milim' ('files', keyed by
// the name in lower case: { key, name, bytes }); the editor puts its file there for Play, and
// keeps its drafts in 'milim-editor'.
'use strict';

(function (root) {
  // A function (mode, act) that runs act(objectStore) in a transaction and gives its result.
  function storeOf(database, store, keyPath) {
    let opened = null;
    return (mode, act) => {
      opened ??= new Promise((resolve, reject) => {
        const open = indexedDB.open(database, 1);
        open.onupgradeneeded = () => open.result.createObjectStore(store, { keyPath });
        open.onsuccess = () => resolve(open.result);
        open.onerror = () => reject(open.error);
      });
      return opened.then((db) => new Promise((resolve, reject) => {
        const t = db.transaction(store, mode);
        const request = act(t.objectStore(store));
        t.oncomplete = () => resolve(request.result);
        t.onerror = () => reject(t.error);
        t.onabort = () => reject(t.error);
      }));
    };
  }

  root.MilimStore = {
    storeOf,
    keptFiles: () => storeOf('milim', 'files', 'key'),
    drafts: () => storeOf('milim-editor', 'drafts', 'id'),
  };
})(typeof globalThis !== 'undefined' ? globalThis : this);
