#!/usr/bin/env node
// Serves the built page (index.html, .js, .wasm, .data of one folder) over HTTP.
// Usage: node web/serve.js FOLDER [--port N] [--lan]
// Binds 127.0.0.1; with --lan every interface, and prints the addresses a phone on the same
// network can open. Only the page's own files are served, never anything else of the folder.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
};
const FILES = ['index.html', 'index.js', 'index.wasm', 'index.data'];

function serve(folder, { port = 8080, lan = false } = {}) {
  const server = http.createServer((req, res) => {
    let name;
    try {
      name = decodeURIComponent((req.url || '/').split('?')[0]).replace(/^\/+/, '');
    } catch {
      name = null; // a malformed escape (e.g. "/%E0") names no file; it must not stop the server
    }
    if (name === '') name = 'index.html';
    if (!FILES.includes(name) || (req.method !== 'GET' && req.method !== 'HEAD')) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found\n');
      return;
    }
    const file = path.join(folder, name);
    fs.stat(file, (err, st) => {
      if (err) {
        res.writeHead(404, { 'Content-Type': 'text/plain' });
        res.end('not built: ' + name + '\n');
        return;
      }
      res.writeHead(200, {
        'Content-Type': TYPES[path.extname(name)],
        'Content-Length': st.size,
        'Cache-Control': 'no-cache',
      });
      if (req.method === 'HEAD') return res.end();
      fs.createReadStream(file).pipe(res);
    });
  });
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
      }
    },
    (err) => {
      console.error(`swatfall: cannot serve on port ${port}: ${err.message}`);
      process.exit(1);
    },
  );
}
