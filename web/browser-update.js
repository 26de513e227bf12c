// A new version of the page, put on the server while a player has the old one installed: the
// old one plays on (offline too) while the new one downloads in the background, and the next
// start takes the new one whole. Never a new script with an old wasm, or the reverse: each
// version's script and wasm carry a mark here, read back from what the page really runs.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const crypto = require('crypto');
const { START_MS, step, expect, waitFor, vibration, firstFrame, phonePage, startServer, offlineReady } = require('./browser-page');

const MARK = 'swatfall-test-version';
const hash = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 12);

// A wasm custom section (ignored when the module runs) naming the version.
function markedWasm(bytes, version) {
  const name = Buffer.from(MARK);
  const payload = Buffer.from(version);
  const body = Buffer.concat([Buffer.from([name.length]), name, payload]);
  return Buffer.concat([bytes, Buffer.from([0, body.length]), body]);
}

// `version` of the built page, in `folder`: its script and wasm marked (so, new names), the
// data left as it was (a new version that did not touch it keeps its name), the loader and the
// service worker listing the new names. Without compressed twins: the server sends them plain.
function makeVersion(build, folder, version) {
  fs.rmSync(folder, { recursive: true, force: true });
  fs.mkdirSync(folder);
  const info = JSON.parse(fs.readFileSync(path.join(build, 'build.json')));
  const renamed = {};
  const files = JSON.parse(JSON.stringify(info.files));
  const marked = {
    js: (b) => Buffer.concat([b, Buffer.from(`\nvar swatfallTestVersion = '${version}';\n`)]),
    wasm: (b) => markedWasm(b, version),
  };
  for (const [key, mark] of Object.entries(marked)) {
    const f = files[key];
    const bytes = mark(fs.readFileSync(path.join(build, f.name)));
    const name = f.name.replace(/\.[0-9a-f]{12}\./, `.${hash(bytes)}.`);
    fs.writeFileSync(path.join(folder, name), bytes);
    renamed[f.name] = name;
    Object.assign(f, { name, size: bytes.length, br: bytes.length, gz: bytes.length });
  }
  const rename = (text) => Object.entries(renamed).reduce((t, [from, to]) => t.split(from).join(to), text);
  for (const name of fs.readdirSync(build)) {
    if (renamed[name.replace(/\.(br|gz)$/, '')] || /^(index\.html|sw\.js)(\.br|\.gz)?$/.test(name)) continue;
    fs.linkSync(path.join(build, name), path.join(folder, name));
  }
  let html = fs.readFileSync(path.join(build, 'index.html'), 'utf8');
  html = html.replace(/var swatfallBuild = \{.*?\};\n/, `var swatfallBuild = ${JSON.stringify({ files })};\n`);
  fs.writeFileSync(path.join(folder, 'index.html'), html);
  const sw = fs.readFileSync(path.join(build, 'sw.js'), 'utf8').replace(/"version":"[0-9a-f]+"/, `"version":"${version}"`);
  fs.writeFileSync(path.join(folder, 'sw.js'), rename(sw));
  return files;
}

// Puts `from`'s files in `live` as a build does: a fresh folder, the old files gone.
function deploy(from, live) {
  fs.rmSync(live, { recursive: true, force: true });
  fs.mkdirSync(live);
  for (const name of fs.readdirSync(from)) fs.linkSync(path.join(from, name), path.join(live, name));
}

// What the page runs: the loader's file names, and the marks of the script and the wasm it ran.
const running = (page) =>
  page.evaluate((mark) => {
    const module = window.testWasmModule;
    const section = module ? WebAssembly.Module.customSections(module, mark)[0] : null;
    return {
      js: swatfallBuild.files.js.name,
      wasm: swatfallBuild.files.wasm.name,
      script: typeof swatfallTestVersion === 'string' ? swatfallTestVersion : 'v1',
      module: module ? (section ? new TextDecoder().decode(section) : 'v1') : 'none',
    };
  }, MARK);

async function runs(page, files, version, what) {
  const r = await running(page);
  expect(r.js === files.js.name && r.wasm === files.wasm.name && r.script === version && r.module === version,
    `${what}: the page runs ${JSON.stringify(r)}, not all of ${version} (${files.js.name}, ${files.wasm.name})`);
}

async function newVersion(context, build) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'swatfall-update-'));
  const live = path.join(work, 'live');
  const v1 = JSON.parse(fs.readFileSync(path.join(build, 'build.json'))).files;
  const v2 = makeVersion(build, path.join(work, 'v2'), 'v2');
  deploy(build, live);
  let server = await startServer(live);
  const port = server.address().port;
  const url = `http://127.0.0.1:${port}/`;
  try {
    const page = await phonePage(context);
    // The compiled wasm the loader starts, kept where the test can read its mark.
    await page.evaluateOnNewDocument(() => {
      const instantiate = WebAssembly.instantiate;
      WebAssembly.instantiate = function (module) {
        if (module instanceof WebAssembly.Module) window.testWasmModule = module;
        return instantiate.apply(this, arguments);
      };
    });
    await firstFrame(page, url);
    await offlineReady(page);
    await runs(page, v1, 'v1', 'the first visit');
    const vib = 1 - (await vibration(page, -1));
    await vibration(page, vib);
    await waitFor(page, 'the setting to be saved', (st) => st.saves > 0 && !st.persisting, 10000);

    // The new version goes up; the old files are gone from the server.
    deploy(path.join(work, 'v2'), live);
    await firstFrame(page, url);
    await runs(page, v1, 'v1', 'the start that finds a new version');
    await page.waitForFunction(
      async (wasm) => {
        const reg = await navigator.serviceWorker.getRegistration();
        if (!reg) return false;
        if (!reg.waiting) await reg.update().catch(() => {});
        return !!reg.waiting && (await caches.keys()).length === 2 && !!(await caches.match(wasm));
      },
      { timeout: 30000, polling: 500 },
      v2.wasm.name,
    );

    // The next start takes it whole, keeps the progress and drops the old version's files.
    await firstFrame(page, url);
    await waitFor(page, 'the new version to start', (st) => st.frames > 0, START_MS);
    await runs(page, v2, 'v2', 'the start after the new version downloaded');
    expect((await vibration(page, -1)) === vib, 'the new version lost a setting');
    const kept = await page.evaluate(async () => (await caches.keys()).length);
    expect(kept === 1, `${kept} versions of the page's files are kept, not 1`);

    // And plays without the server.
    await server.stop();
    server = null;
    await firstFrame(page, url);
    await runs(page, v2, 'v2', 'a start without the network after the update');
    await page.close();
    step('a new version downloads in the background and the next start takes it whole (script and wasm), offline too');
  } finally {
    if (server) await server.stop();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

module.exports = { newVersion };
