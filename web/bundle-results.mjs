// The teacher's page (results.html) as one self-contained file: its style sheets and scripts,
// the charting library's among them (uPlot, from node_modules), written into it, so that it
// needs nothing else to load: the site serves it, and milim-report puts the records into a copy.
//   node web/bundle-results.mjs OUT.html        the page
//   node web/bundle-results.mjs --cpp OUT.cpp   the page as a C++ string (milim-report's)
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const LIBRARY = join(here, 'node_modules', 'uplot', 'dist');

function source(name) {
  const file = name.startsWith('uPlot.') ? join(LIBRARY, name) : join(here, name);
  return readFileSync(file, 'utf8');
}

export function resultsPage() {
  const page = readFileSync(join(here, 'results.html'), 'utf8')
    .replace(/<link rel="stylesheet" href="([^"]+)">/g, (_, name) => `<style>\n${source(name)}</style>`)
    .replace(/<script src="([^"]+)"><\/script>/g, (_, name) => {
      const text = source(name);
      if (/<\/script/i.test(text)) throw new Error(`${name} holds </script`);
      return `<script>\n${text}</script>`;
    });
  if (/<(link|script) [^>]*(href|src)=/.test(page)) throw new Error('results.html still loads a file');
  return page;
}

const isMain = process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1];
if (isMain) {
  const args = process.argv.slice(2);
  const cpp = args[0] === '--cpp';
  const out = cpp ? args[1] : args[0];
  if (!out) {
    console.error('usage: bundle-results.mjs [--cpp] OUT');
    process.exit(2);
  }
  const page = resultsPage();
  if (!cpp) {
    writeFileSync(out, page);
  } else {
    const delimiter = 'MILIMPAGE';
    if (page.includes(`)${delimiter}"`)) throw new Error('the page holds the literal\'s delimiter');
    // Split into pieces: a compiler may limit the length of one literal.
    const pieces = [];
    for (let at = 0; at < page.length; at += 8000) {
      pieces.push(`R"${delimiter}(${page.slice(at, at + 8000)})${delimiter}"`);
    }
    writeFileSync(out, `// Made by web/bundle-results.mjs from web/results.html: do not edit.
#include "results_page.h"

namespace milim::report {

const char* const kResultsPage =
${pieces.join('\n')};

}  // namespace milim::report
`);
  }
}
