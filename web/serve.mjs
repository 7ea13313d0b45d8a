// A static server for the site, as a school's web server serves it: the regular files under the
// site's folder and nothing else, each compressed once (gzip, to a browser that accepts it) and
// kept until the file changes, with the validators (ETag, Last-Modified) that a browser's
// conditional request is answered from.
//   node web/serve.mjs SITE_DIR [--host 127.0.0.1] [--port 8000]
import { createHash } from 'node:crypto';
import { open, readdir, realpath, stat } from 'node:fs/promises';
import { existsSync, realpathSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { networkInterfaces } from 'node:os';
import { extname, join, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { gzip } from 'node:zlib';

const gzipAsync = promisify(gzip);

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};

// What the server cannot start with: said in one line, the command line's exit code 2; `usage`
// when the command line itself is wrong.
export class ServeError extends Error {
  constructor(message, { usage = false } = {}) {
    super(message);
    this.usage = usage;
  }
}

// The path a request asks for, decoded, or null for a request no file answers (a malformed
// escape, a NUL, a target that is not a path).
export function requestPath(target) {
  let path = target;
  if (/^[a-z][a-z0-9+.-]*:\/\//i.test(path)) {
    try {
      path = new URL(path).pathname;
    } catch {
      return null;
    }
  }
  if (!path.startsWith('/')) return null;
  path = path.replace(/[?#].*$/s, '');
  try {
    path = decodeURIComponent(path);
  } catch {
    return null;
  }
  if (path.includes('\0')) return null;
  return path.endsWith('/') ? path + 'index.html' : path;
}

// Whether an Accept-Encoding header takes gzip (and not with q=0).
function acceptsGzip(header = '') {
  return header.split(',').some((part) => {
    const [name, ...params] = part.split(';').map((s) => s.trim().toLowerCase());
    if (name !== 'gzip') return false;
    const q = params.find((p) => p.startsWith('q='));
    return q === undefined || Number(q.slice(2)) > 0;
  });
}

// Whether the request's validators name the file as the browser already has it.
function notModified(req, entry) {
  const tags = req.headers['if-none-match'];
  if (tags !== undefined) {
    const weak = (t) => t.trim().replace(/^W\//, '');
    return tags.trim() === '*' || tags.split(',').some((t) => weak(t) === weak(entry.etag));
  }
  const since = Date.parse(req.headers['if-modified-since'] || '');
  return !Number.isNaN(since) && since >= Date.parse(entry.modified);
}

export async function serve(root, { port = 0, host = '127.0.0.1' } = {}) {
  const base = siteFolder(root);
  const inside = base.endsWith(sep) ? base : base + sep;
  // Real path -> { key, entry }: each file's bytes, its compressed copy and its validators,
  // made once for the file as it is (its inode, size and times).
  const store = new Map();

  function stored(file, handle, stats) {
    const key = `${stats.ino}:${stats.size}:${stats.mtimeMs}:${stats.ctimeMs}`;
    const known = store.get(file);
    if (known?.key === key) return known.entry;
    const entry = (async () => {
      const body = await handle.readFile();
      // Compressed on the thread pool, off the loop that answers the requests.
      const packed = await gzipAsync(body, { level: 9 });
      const hash = createHash('sha256').update(body).digest('hex').slice(0, 32);
      return {
        body,
        gz: packed.length < body.length ? packed : null,
        etag: `W/"${hash}"`,
        modified: stats.mtime.toUTCString(),
        type: TYPES[extname(file).toLowerCase()] || 'application/octet-stream',
      };
    })();
    store.set(file, { key, entry });
    entry.catch(() => store.get(file)?.entry === entry && store.delete(file));
    return entry;
  }

  // The file a path names, when it is a regular file whose real path lies under the root.
  async function lookUp(path) {
    let file;
    try {
      file = await realpath(resolve(base, '.' + path));
    } catch {
      return null;
    }
    if (!file.startsWith(inside)) return null;
    let handle;
    try {
      // Looked at before it is opened: opening a FIFO would wait for a writer.
      if (!(await stat(file)).isFile()) return null;
      handle = await open(file, 'r');
      const stats = await handle.stat();
      if (!stats.isFile()) return null;
      return await stored(file, handle, stats);
    } catch {
      return null;
    } finally {
      await handle?.close();
    }
  }

  async function answer(req, res) {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD', 'Content-Type': 'text/plain' });
      res.end('method not allowed');
      return;
    }
    const path = requestPath(req.url);
    if (path === null) {
      res.writeHead(400, { 'Content-Type': 'text/plain' }).end('bad request');
      return;
    }
    const entry = await lookUp(path);
    if (!entry) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
      return;
    }
    const headers = {
      'Cache-Control': 'no-cache',
      ETag: entry.etag,
      'Last-Modified': entry.modified,
    };
    if (entry.gz) headers.Vary = 'Accept-Encoding';
    if (notModified(req, entry)) {
      res.writeHead(304, headers).end();
      return;
    }
    let body = entry.body;
    if (entry.gz && acceptsGzip(req.headers['accept-encoding'])) {
      body = entry.gz;
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Type'] = entry.type;
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  }

  const server = createServer((req, res) => {
    answer(req, res).catch(() => {
      if (res.headersSent) res.destroy();
      else res.writeHead(500, { 'Content-Type': 'text/plain' }).end('server error');
    });
  });
  await new Promise((done, fail) => {
    server.once('error', (e) => fail(new ServeError(listenProblem(e, host, port))));
    server.listen(port, host, done);
  });
  // Once listening, a failure to take a connection (too many open files) ends only that one.
  server.on('error', (e) => console.error(`serve.mjs: ${e.message}`));
  // Every file compressed now, so that the first requests find their copies made.
  warm(base).catch(() => {});
  async function warm(dir) {
    for (const d of await readdir(dir, { withFileTypes: true })) {
      const path = join(dir, d.name);
      if (d.isDirectory()) await warm(path);
      else await lookUp('/' + path.slice(inside.length));
    }
  }
  const shown = host.includes(':') ? `[${host}]` : host;
  return { server, url: `http://${shown}:${server.address().port}/` };
}

// The root as a real path, or a ServeError that says what is wrong with it.
function siteFolder(root) {
  if (!existsSync(root)) throw new ServeError(`no folder ${root} (make web builds the site)`);
  const base = realpathSync(resolve(root));
  if (!statSync(base).isDirectory()) throw new ServeError(`${root} is not a folder`);
  if (!existsSync(join(base, 'index.html'))) {
    throw new ServeError(
      `${root} holds no index.html: the site is the folder make web writes (build-web/site)`);
  }
  return base;
}

function listenProblem(e, host, port) {
  switch (e.code) {
    case 'EADDRINUSE':
      return `port ${port} on ${host} is in use already (choose another with --port)`;
    case 'EACCES': return `port ${port} needs rights this user lacks (choose one above 1023)`;
    case 'EADDRNOTAVAIL': return `${host} is not an address of this machine`;
    case 'ENOTFOUND':
    case 'EAI_AGAIN': return `${host} is not a known host name`;
    default: return `cannot listen on ${host} port ${port}: ${e.message}`;
  }
}

// Who can open the site, by the address it listens on.
function audience(host, url) {
  if (['127.0.0.1', 'localhost', '::1'].includes(host)) {
    return 'Only this computer can open it; --host 0.0.0.0 (make web-serve HOST=0.0.0.0) lets '
      + 'the other machines of its network in.';
  }
  if (host === '0.0.0.0' || host === '::') {
    const port = new URL(url).port;
    const addresses = Object.values(networkInterfaces()).flat()
      .filter((a) => a && !a.internal && a.family === 'IPv4')
      .map((a) => `http://${a.address}:${port}/`);
    const at = addresses.length ? `: ${addresses.join(' ')}` : '';
    return `Every machine that reaches this one can open it${at}`;
  }
  return `The machines that reach ${host} can open it.`;
}

const USAGE = 'usage: serve.mjs SITE_DIR [--host 127.0.0.1] [--port 8000]';

// The command line: the site's folder and the options in any order, --name value or --name=value.
export function parseCommandLine(args) {
  const options = { host: '127.0.0.1', port: '8000' };
  let root;
  for (let i = 0; i < args.length; i++) {
    const a = args[i];
    const named = /^--(host|port)(?:=(.*))?$/s.exec(a);
    if (named) {
      const value = named[2] ?? args[++i];
      if (value === undefined || value === '') {
        throw new ServeError(`--${named[1]} needs a value`, { usage: true });
      }
      options[named[1]] = value;
    } else if (a === '--help' || a === '-h') {
      return { help: true };
    } else if (a.startsWith('-')) {
      throw new ServeError(`unknown option ${a}`, { usage: true });
    } else if (root !== undefined) {
      throw new ServeError(`one site folder only, not ${root} and ${a}`, { usage: true });
    } else {
      root = a;
    }
  }
  if (root === undefined) throw new ServeError('the site folder is missing', { usage: true });
  const port = /^\d{1,5}$/.test(options.port) ? Number(options.port) : NaN;
  if (!(port >= 0 && port <= 65535)) {
    throw new ServeError(`--port takes 0 to 65535, not ${options.port}`, { usage: true });
  }
  return { root, host: options.host, port };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  try {
    const line = parseCommandLine(process.argv.slice(2));
    if (line.help) {
      console.log(USAGE);
    } else {
      const { url } = await serve(line.root, line);
      console.log(`milim: serving ${line.root} at ${url} (Ctrl+C stops)`);
      console.log(audience(line.host, url));
    }
  } catch (e) {
    if (!(e instanceof ServeError)) throw e;
    console.error(`serve.mjs: ${e.message}${e.usage ? ` (${USAGE})` : ''}`);
    process.exit(2);
  }
}
