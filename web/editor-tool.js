// The editor page's use of milim-author's code (milim-author.js, built from tools/author): its
// builds and checks, its extract, and whether bytes are a source. Shared by the page and the
// tests that compare it with the desktop's milim-author.
'use strict';

(function (root) {
  // `author` is the module createMilimAuthor({ bidi }) made.
  function toolOf(author) {
    // Bytes into the module's memory for the length of one call.
    function withBytes(bytes, use) {
      const at = author._malloc(bytes.length || 1);
      author.HEAPU8.set(bytes, at);
      try {
        return use(at, bytes.length);
      } finally {
        author._free(at);
      }
    }
    return {
      // { size, diagnostics, bytes (the game file, null on errors) }
      build(source, name, strict) {
        const answer = JSON.parse(author.ccall('milim_author_build', 'string',
          ['string', 'string', 'number'], [source, name, strict ? 1 : 0]));
        const at = author._milim_author_file();
        answer.bytes = answer.size >= 0 ? author.HEAPU8.slice(at, at + answer.size) : null;
        return answer;
      },
      // The list of the lines that may keep their give-away (allowed-giveaways.txt, as text).
      allowGiveaways(list) {
        return JSON.parse(author.ccall('milim_author_allow_giveaways', 'string', ['string'], [list]));
      },
      isSource(bytes) {
        return withBytes(bytes, (at, n) => author._milim_author_is_source(at, n) !== 0);
      },
      // { source, diagnostics }
      extract(bytes, keyword, name) {
        return withBytes(bytes, (at, n) => JSON.parse(author.ccall('milim_author_extract',
          'string', ['number', 'number', 'string', 'string'], [at, n, keyword, name])));
      },
    };
  }
  root.MilimTool = { toolOf };
  if (typeof module === 'object' && module.exports) module.exports = root.MilimTool;
})(typeof globalThis !== 'undefined' ? globalThis : this);
