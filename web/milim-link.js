// The exercise files by kind and level, and the share link that carries one to a class: the
// game page's address with the file in its fragment, "#file=NAME&z=DATA", DATA the file in the
// zlib format at level 9 (pako, byte for byte what `milim-author link` writes with zlib) in
// base64url without padding. The fragment never reaches a server. "#go=NAME" opens the game
// on the exercise of NAME, with the file the page keeps under that name (the editor's Play).
// Shared by the game page, the editor page and the tests; pako must be loaded before.
'use strict';

(function (root) {
  // The kinds as the game's table (src/kinds/exercise_kinds.h) has them: the menu digit, the
  // files' prefix and the sources' keyword; the tests hold this list against the table.
  const KINDS = [
    { keyword: 'pairs', prefix: 'TowW', digit: '1', layout: 'matching', he: 'צמדי מילים', en: 'word pairs' },
    { keyword: 'opposites', prefix: 'NegaW', digit: '2', layout: 'matching', he: 'מילים והפוכן', en: 'opposites' },
    { keyword: 'synonyms', prefix: 'SameW', digit: '3', layout: 'matching', he: 'מילים נרדפות', en: 'synonyms' },
    { keyword: 'odd-word-out', prefix: 'OutW', digit: '4', layout: 'odd', he: 'מילים יוצאות דופן', en: 'the odd word out' },
    { keyword: 'sentences', prefix: 'CompS', digit: '5', layout: 'sentences', he: 'השלמת משפטים', en: 'sentence completion' },
  ];
  // The levels as the level menu names them, with their digit there and in the files' names.
  const LEVELS = [
    { file: '3', menu: '1', he: 'קלה', en: 'easy' },
    { file: '2', menu: '2', he: 'בינונית', en: 'medium' },
    { file: '1', menu: '3', he: 'קשה', en: 'hard' },
  ];
  // A link carries at most what the page takes as a file.
  const MAX_BYTES = 1024 * 1024;
  const ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_';

  function fileName(kind, level) {
    return `${kind.prefix}${level.file}.Txt`;
  }

  // { kind, level, name } of a game file's name in any letter case; null for another name.
  function exerciseOf(name) {
    const m = /^([a-z]+)([123])\.txt$/i.exec(name || '');
    const kind = m && KINDS.find((k) => k.prefix.toLowerCase() === m[1].toLowerCase());
    if (!kind) return null;
    const level = LEVELS.find((l) => l.file === m[2]);
    return { kind, level, name: fileName(kind, level) };
  }

  function base64Url(bytes) {
    let out = '';
    let i = 0;
    for (; i + 3 <= bytes.length; i += 3) {
      const v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
      out += ALPHABET[(v >> 18) & 63] + ALPHABET[(v >> 12) & 63] + ALPHABET[(v >> 6) & 63] + ALPHABET[v & 63];
    }
    const rest = bytes.length - i;
    if (rest > 0) {
      const v = (bytes[i] << 16) | (rest > 1 ? bytes[i + 1] << 8 : 0);
      out += ALPHABET[(v >> 18) & 63] + ALPHABET[(v >> 12) & 63] + (rest > 1 ? ALPHABET[(v >> 6) & 63] : '');
    }
    return out;
  }

  function fromBase64Url(text) {
    if (text.length % 4 === 1) return null;
    const out = new Uint8Array(Math.floor((text.length * 6) / 8));
    let v = 0;
    let bits = 0;
    let n = 0;
    for (const c of text) {
      const d = ALPHABET.indexOf(c);
      if (d < 0) return null;
      v = ((v << 6) | d) & 0xffffff;
      bits += 6;
      if (bits >= 8) {
        bits -= 8;
        out[n++] = (v >> bits) & 0xff;
      }
    }
    return out;
  }

  function fragment(name, bytes) {
    return `file=${name}&z=${base64Url(root.pako.deflate(bytes, { level: 9 }))}`;
  }

  // The link to the game page `site` (an address of the site: its fragment is replaced).
  function make(site, name, bytes) {
    return `${String(site).split('#')[0]}#${fragment(name, bytes)}`;
  }

  // The file inflated, or null when the stream is damaged, cut short or holds more than a link
  // may carry (checked as it is inflated, so that a small link never makes a large file).
  function inflate(packed) {
    const inflater = new root.pako.Inflate();
    let size = 0;
    const parts = [];
    inflater.onData = (chunk) => {
      size += chunk.length;
      if (size > MAX_BYTES) throw new Error('oversize');
      parts.push(chunk);
    };
    try {
      inflater.push(packed, true);
    } catch (e) {
      return null;
    }
    if (!inflater.ended || inflater.err) return null;
    const out = new Uint8Array(size);
    let at = 0;
    for (const p of parts) {
      out.set(p, at);
      at += p.length;
    }
    return out;
  }

  const DAMAGED = ['הקישור לתרגיל פגום או קטוע, ולכן המשחק משתמש בתרגיל שלו',
    'The exercise link is damaged or cut short: the game plays its own exercise'];

  // What the address's fragment asks for: null for nothing; { go } to open the exercise of a
  // kept file; { file: { name, bytes }, exercise } from a share link; { error: [he, en] } for a
  // link that cannot be read.
  function read(hash) {
    const params = new URLSearchParams(String(hash || '').replace(/^#/, ''));
    if (params.has('go')) {
      const exercise = exerciseOf(params.get('go'));
      return exercise ? { go: exercise } : null;
    }
    if (!params.has('file') && !params.has('z')) return null;
    const exercise = exerciseOf(params.get('file'));
    const packed = fromBase64Url(params.get('z') || '');
    const bytes = exercise && packed && packed.length ? inflate(packed) : null;
    if (!bytes) return { error: DAMAGED };
    return { file: { name: exercise.name, bytes }, exercise };
  }

  root.MilimLink = { KINDS, LEVELS, MAX_BYTES, fileName, exerciseOf, base64Url, fromBase64Url, fragment, make, read };
  if (typeof module === 'object' && module.exports) module.exports = root.MilimLink;
})(typeof globalThis !== 'undefined' ? globalThis : this);
