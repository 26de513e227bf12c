#!/usr/bin/env node
// Serves the built page (the folder web/make-page.js writes, build-web/page) over HTTP.
// Usage: node web/serve.js FOLDER [--port N] [--lan]
// Binds 127.0.0.1; with --lan every interface, and prints the addresses a phone on the same
// network can open. Only regular files directly in the folder with a page file's extension are
// served. Each has a precompressed twin (NAME.br, NAME.gz) sent to a browser that accepts it,
// an ETag, and a cache rule: content-hashed names (index.<hash>.wasm) never change, so they are
// kept for a year; the rest (index.html, sw.js, the manifest) are checked on every visit.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { pipeline } = require('stream');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.png': 'image/png',
};
const HASHED = /\.[0-9a-f]{10,}\.(js|wasm|data)$/;
const NAME = /^[A-Za-z0-9_-][A-Za-z0-9._-]*$/;
const ALLOW = 'GET, HEAD';
// A FIFO or device named like a page file must not block the open (and with it the server).
const OPEN_FLAGS = fs.constants.O_RDONLY | (fs.constants.O_NONBLOCK || 0) | (fs.constants.O_NOFOLLOW || 0);

function plain(res, status, text, headers = {}) {
  res.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', 'X-Content-Type-Options': 'nosniff', ...headers });
  res.end(text + '\n');
}

// The encodings the client takes (q above 0), best first, of those we have twins for.
function encodings(req) {
  const takes = new Set();
  for (const part of String(req.headers['accept-encoding'] || '').split(',')) {
    const [token, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (token && !(q && Number(q.slice(2)) <= 0)) takes.add(token);
  }
  const out = [];
  if (takes.has('br')) out.push(['br', '.br']);
  if (takes.has('gzip')) out.push(['gzip', '.gz']);
  out.push([null, '']);
  return out;
}

// Opens `file` if it is a regular file; calls back (null) otherwise, never leaving a handle open.
function openRegular(file, done) {
  fs.open(file, OPEN_FLAGS, (err, fd) => {
    if (err) return done(err);
    fs.fstat(fd, (err2, st) => {
      if (err2 || !st.isFile()) {
        fs.close(fd, () => done(err2 || Object.assign(new Error('not a regular file'), { code: 'ENOTFILE' })));
        return;
      }
      done(null, fd, st);
    });
  });
}

function sendFile(req, res, folder, name) {
  const choices = encodings(req);
  const tryNext = (i) => {
    const [encoding, suffix] = choices[i];
    openRegular(path.join(folder, name + suffix), (err, fd, st) => {
      if (err) {
        if (i + 1 < choices.length) return tryNext(i + 1);
        if (err.code === 'EACCES' || err.code === 'EPERM') return plain(res, 403, 'cannot read: ' + name);
        if (err.code === 'ENOENT' || err.code === 'ENOTFILE' || err.code === 'ELOOP' || err.code === 'ENOTDIR' || err.code === 'EISDIR')
          return plain(res, 404, 'not found: ' + name);
        return plain(res, 500, 'cannot serve ' + name + ': ' + err.code);
      }
      const etag = `"${st.size.toString(16)}-${Math.floor(st.mtimeMs).toString(16)}${encoding ? '-' + encoding : ''}"`;
      const headers = {
        'Content-Type': TYPES[path.extname(name)],
        'X-Content-Type-Options': 'nosniff',
        'Cache-Control': HASHED.test(name) ? 'public, max-age=31536000, immutable' : 'no-cache',
        ETag: etag,
        Vary: 'Accept-Encoding',
      };
      if (encoding) headers['Content-Encoding'] = encoding;
      const match = String(req.headers['if-none-match'] || '');
      if (match.split(',').some((t) => t.trim() === etag || t.trim() === '*')) {
        fs.close(fd, () => {});
        res.writeHead(304, headers);
        return res.end();
      }
      headers['Content-Length'] = st.size;
      if (req.method === 'HEAD') {
        fs.close(fd, () => {});
        res.writeHead(200, headers);
        return res.end();
      }
      res.writeHead(200, headers);
      // pipeline closes the file when the client goes away and ends the response on a read error.
      const stream = fs.createReadStream(null, { fd, autoClose: true, end: st.size > 0 ? st.size - 1 : undefined, start: 0 });
      if (st.size === 0) {
        stream.destroy();
        return res.end();
      }
      pipeline(stream, res, (e) => {
        if (e && e.code !== 'ERR_STREAM_PREMATURE_CLOSE') console.error(`serve: reading ${name} failed: ${e.message}`);
      });
    });
  };
  tryNext(0);
}

function handler(folder) {
  return (req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') return plain(res, 405, 'only GET and HEAD', { Allow: ALLOW });
    let name;
    try {
      name = decodeURIComponent((req.url || '/').split('?')[0]).replace(/^\/+/, '');
    } catch {
      name = null; // a malformed escape (e.g. "/%E0") names no file; it must not stop the server
    }
    if (name === '') name = 'index.html';
    // One folder, no paths, no twins asked for by name, only page file types.
    if (!name || !NAME.test(name) || !TYPES[path.extname(name)]) return plain(res, 404, 'not found');
    sendFile(req, res, folder, name);
  };
}

function serve(folder, { port = 8080, lan = false } = {}) {
  const server = http.createServer(handler(folder));
  // A client that vanishes mid-request must not take the server with it.
  server.on('clientError', (err, socket) => socket.destroy());
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, lan ? '0.0.0.0' : '127.0.0.1', () => resolve(server));
  });
}

function lanAddresses(port) {
  const out = [];
  for (const list of Object.values(os.networkInterfaces()))
    for (const a of list || []) if (a.family === 'IPv4' && !a.internal) out.push(`http://${a.address}:${port}/`);
  return out;
}

module.exports = { serve };

if (require.main === module) {
  const args = process.argv.slice(2);
  const folder = args.find((a, i) => !a.startsWith('--') && args[i - 1] !== '--port');
  const portAt = args.indexOf('--port');
  const port = portAt >= 0 ? Number(args[portAt + 1]) : 8080;
  const lan = args.includes('--lan');
  if (!folder || !fs.existsSync(path.join(folder, 'index.html')) || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('usage: node web/serve.js FOLDER-WITH-index.html [--port N] [--lan]');
    process.exit(2);
  }
  serve(folder, { port, lan }).then(
    (server) => {
      const actual = server.address().port;
      console.log(`Swatfall is served at http://127.0.0.1:${actual}/ (Ctrl+C stops)`);
      if (lan) {
        const addresses = lanAddresses(actual);
        if (addresses.length === 0) console.log('No network address found for a phone to open.');
        for (const a of addresses) console.log(`On a phone on the same network open ${a}`);
        console.log('Over plain http a phone gets no install, offline play or tab lock (browsers allow them on https or this machine only).');
      }
    },
    (err) => {
      console.error(`swatfall: cannot serve on port ${port}: ${err.message}`);
      process.exit(1);
    },
  );
}
