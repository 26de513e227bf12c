// The page server on a loopback port, tried as browsers and broken clients use it.
// Run: node --test web/
'use strict';
const assert = require('node:assert');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const test = require('node:test');
const zlib = require('node:zlib');
const { serve } = require('./serve');

// A server that stalls fails its test instead of holding the run.
const BOUNDED = { timeout: 20000 };
const PAGE = '<!doctype html><title>Swatfall</title>'.repeat(50);
const WASM = Buffer.alloc(300000, 7);

function request(port, { method = 'GET', url = '/', headers = {} } = {}) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, method, path: url, headers, agent: false }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
      res.on('error', reject);
    });
    req.on('error', reject);
    req.end();
  });
}

const openHandles = () => fs.readdirSync('/proc/self/fd').length;
// Files close just after their response ends: give them a moment, then count.
async function handlesBack(before) {
  const end = Date.now() + 5000;
  while (openHandles() > before && Date.now() < end) await new Promise((r) => setTimeout(r, 50));
  return openHandles() - before;
}

async function withServer(fn) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'swatfall-serve-'));
  fs.writeFileSync(path.join(folder, 'index.html'), PAGE);
  fs.writeFileSync(path.join(folder, 'index.html.br'), zlib.brotliCompressSync(PAGE));
  fs.writeFileSync(path.join(folder, 'index.html.gz'), zlib.gzipSync(PAGE));
  fs.writeFileSync(path.join(folder, 'index.0123456789.wasm'), WASM);
  fs.writeFileSync(path.join(folder, 'notes.txt'), 'not a page file');
  const server = await serve(folder, { port: 0 });
  try {
    await fn(server.address().port, folder);
  } finally {
    server.closeAllConnections();
    await new Promise((r) => server.close(r));
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

test('page files: type, compression, validators and cache rules', BOUNDED, () =>
  withServer(async (port) => {
    const cases = [
      { accept: 'gzip, deflate, br', encoding: 'br', decode: zlib.brotliDecompressSync },
      { accept: 'gzip;q=1, br;q=0', encoding: 'gzip', decode: zlib.gunzipSync },
      { accept: 'identity', encoding: undefined, decode: (b) => b },
      { accept: undefined, encoding: undefined, decode: (b) => b },
    ];
    for (const c of cases) {
      const res = await request(port, { headers: c.accept ? { 'Accept-Encoding': c.accept } : {} });
      assert.strictEqual(res.status, 200, c.accept);
      assert.strictEqual(res.headers['content-encoding'], c.encoding, c.accept);
      assert.strictEqual(res.headers['content-type'], 'text/html; charset=utf-8');
      assert.strictEqual(res.headers['x-content-type-options'], 'nosniff');
      assert.strictEqual(res.headers['cache-control'], 'no-cache');
      assert.strictEqual(Number(res.headers['content-length']), res.body.length);
      assert.strictEqual(c.decode(res.body).toString(), PAGE, c.accept);
      // A repeat visit with the validator moves no body.
      const again = await request(port, { headers: { 'Accept-Encoding': c.accept || '', 'If-None-Match': res.headers.etag } });
      assert.strictEqual(again.status, 304, c.accept);
      assert.strictEqual(again.body.length, 0);
    }
    const br = await request(port, { headers: { 'Accept-Encoding': 'br' } });
    const raw = await request(port);
    assert.notStrictEqual(br.headers.etag, raw.headers.etag, 'each encoding has its own ETag');

    const wasm = await request(port, { url: '/index.0123456789.wasm' });
    assert.strictEqual(wasm.status, 200);
    assert.strictEqual(wasm.headers['content-type'], 'application/wasm');
    assert.match(wasm.headers['cache-control'], /immutable/);
    assert.ok(wasm.body.equals(WASM));
    const head = await request(port, { method: 'HEAD', url: '/index.0123456789.wasm' });
    assert.strictEqual(head.status, 200);
    assert.strictEqual(Number(head.headers['content-length']), WASM.length);
    assert.strictEqual(head.body.length, 0);
  }));

test('other methods get 405 with Allow; nothing but page files is served', BOUNDED, () =>
  withServer(async (port, folder) => {
    for (const method of ['POST', 'PUT', 'DELETE', 'OPTIONS']) {
      const res = await request(port, { method });
      assert.strictEqual(res.status, 405, method);
      assert.strictEqual(res.headers.allow, 'GET, HEAD');
      assert.strictEqual(res.headers['x-content-type-options'], 'nosniff');
    }
    fs.symlinkSync(path.join(folder, 'index.html'), path.join(folder, 'link.html'));
    for (const url of ['/notes.txt', '/index.html.br', '/../index.html', '/%2e%2e/etc/passwd.html', '/%E0', '/missing.js', '/link.html', '/sub/index.html'])
      assert.strictEqual((await request(port, { url })).status, 404, url);
  }));

test('a folder, a FIFO or an unreadable file named like a page file answers and the server goes on', BOUNDED, () =>
  withServer(async (port, folder) => {
    fs.mkdirSync(path.join(folder, 'index.data'));
    execFileSync('mkfifo', [path.join(folder, 'sound.data')]);
    fs.writeFileSync(path.join(folder, 'secret.js'), 'x');
    fs.chmodSync(path.join(folder, 'secret.js'), 0);
    const before = openHandles();
    assert.strictEqual((await request(port, { url: '/index.data' })).status, 404);
    // Several at once: a blocking open would hold every file thread and stall the server.
    const fifos = await Promise.all([1, 2, 3, 4, 5].map(() => request(port, { url: '/sound.data' })));
    for (const r of fifos) assert.strictEqual(r.status, 404);
    // root reads anything, so the refusal is only seen as another user.
    const secret = await request(port, { url: '/secret.js' });
    assert.strictEqual(secret.status, process.getuid() === 0 ? 200 : 403);
    assert.strictEqual((await request(port)).status, 200);
    assert.ok((await handlesBack(before)) <= 0, 'a refused file kept its handle');
  }));

test('aborted downloads close their files', BOUNDED, () =>
  withServer(async (port, folder) => {
    // Big enough that the download is still running when the client leaves.
    fs.writeFileSync(path.join(folder, 'index.data'), Buffer.alloc(32 << 20, 1));
    const before = openHandles();
    for (let i = 0; i < 40; i++) {
      await new Promise((resolve) => {
        const socket = net.connect(port, '127.0.0.1', () => {
          socket.write('GET /index.data HTTP/1.1\r\nHost: x\r\n\r\n');
        });
        socket.once('data', () => {
          socket.destroy();
          resolve();
        });
      });
    }
    const left = await handlesBack(before);
    assert.ok(left <= 0, `${left} handles stayed open after 40 aborted downloads`);
    assert.strictEqual((await request(port)).status, 200);
  }));

test('a read error mid-file ends that response only', BOUNDED, () =>
  withServer(async (port) => {
    const original = fs.createReadStream;
    fs.createReadStream = (file, options) => {
      const stream = original(file, options);
      stream.once('data', () => stream.destroy(Object.assign(new Error('EIO: i/o error, read'), { code: 'EIO' })));
      return stream;
    };
    const quiet = console.error;
    console.error = () => {};
    try {
      await assert.rejects(request(port, { url: '/index.0123456789.wasm' }));
    } finally {
      fs.createReadStream = original;
      console.error = quiet;
    }
    assert.strictEqual((await request(port)).status, 200);
  }));
