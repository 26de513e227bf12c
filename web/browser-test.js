#!/usr/bin/env node
// Plays the web page in headless Chromium as a phone player would, and measures it.
//   - a first visit (loading screen, bytes moved), installability, the service worker, a repeat
//     visit and a reload with the server gone;
//   - PLAY by touch, level 1 by the built-in bot, stars kept across a reload;
//   - tabs (browser-tabs.js): waiting, taking over mid-save, three and four tabs, reloads and
//     closes, and no sequence of them loses the win;
//   - storage blocked (the in-game message), a failed download (Retry), every phone shape,
//     the back key and "Yes, leave" after a reload;
//   - level 30's frame work and gaps at pixel ratio 1 and 3, and the start against a floor page
//     that fetches the same files, compiles the wasm and clears a WebGL canvas.
//
// Usage: node web/browser-test.js PAGE-FOLDER [--docs FOLDER] [--figures FILE] [--measure-only]
//        [--only PART,...]
// PAGE-FOLDER is build-web/page. --measure-only takes just the figures of level 30 and the start
// (to compare builds); --only runs just the named parts, each in a fresh profile (see PARTS). Screenshots go to --docs; the figures, as JSON, to --figures.
// CHROMIUM names the browser (default /usr/bin/chromium). Exit status 0 on pass.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const {
  PHONE, START_MS, step, sleep, expect, pageState, pageErrors, consoleLines, waitFor, waitForDialog, stars, locate, touch,
  shows, vibration, touchElement, firstFrame, screenshot, watch, phonePage, startServer, offlineReady, settle,
} = require('./browser-page');
const { tabSequences } = require('./browser-tabs');
const { failedDownloads, screens } = require('./browser-screens');
const { newVersion } = require('./browser-update');

const PHONE_HIGH_DPI = { ...PHONE, width: 360, height: 640, deviceScaleFactor: 3 };
const TALL_PHONE = { width: 412, height: 915, deviceScaleFactor: 1, isMobile: true, hasTouch: true };
const LANDSCAPE_PHONE = { width: 844, height: 390, deviceScaleFactor: 1, isMobile: true, hasTouch: true, isLandscape: true };
const DESKTOP = { width: 1280, height: 800, deviceScaleFactor: 1, isMobile: false, hasTouch: false };
// What a phone's first visit may move, every file and header that play needs included.
const FIRST_VISIT_BUDGET = 1000000;
// What a repeat visit may move once the service worker keeps the page.
const REPEAT_VISIT_BUDGET = 10000;

function parseArgs(argv) {
  const out = { build: null, docs: null, figures: null, measureOnly: false, only: null };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--docs') out.docs = argv[++i];
    else if (argv[i] === '--measure-only') out.measureOnly = true;
    else if (argv[i] === '--figures') out.figures = argv[++i];
    else if (argv[i] === '--only') out.only = String(argv[++i]).split(',');
    else out.build = argv[i];
  }
  if (!out.build || !fs.existsSync(path.join(out.build, 'build.json'))) {
    console.error('usage: node web/browser-test.js PAGE-FOLDER (build-web/page) [--docs FOLDER] [--figures FILE] [--only PART,...]');
    process.exit(2);
  }
  return out;
}

const round = (v, digits = 2) => Number(v.toFixed(digits));
const mean = (list) => list.reduce((a, b) => a + b, 0) / Math.max(1, list.length);
function median(list) {
  if (list.length === 0) return 0;
  const s = [...list].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

async function playLevel1(page, docs) {
  await settle(page);
  await touch(page, 'PlayButton');
  let s = await waitFor(page, 'the level list after touching PLAY', (st) => st.scene === 'Levels', 20000);
  // Sound may only start on a touch; the touch on PLAY was one.
  expect(s.audio === 'running', `sound is "${s.audio}" after the first touch, not running`);
  await sleep(1500);
  await screenshot(page, docs, 'web_levels.png');
  const started = await page.evaluate(() => Module.swatfallPage.bot(1, 0));
  expect(started, `the bot did not start: ${JSON.stringify((await pageState(page)).bot)}`);
  await waitFor(page, 'level 1 in play', (st) => st.scene === 'Game' || st.bot, 30000);
  await sleep(4500);
  await screenshot(page, docs, 'web_play.png');
  s = await waitFor(page, 'the bot to finish level 1', (st) => st.bot, 240000);
  expect(!s.bot.error && s.bot.result === 'won' && s.bot.stars >= 1, `the bot did not win level 1: ${JSON.stringify(s.bot)}`);
  s = await waitFor(page, 'the save to reach the browser storage', (st) => st.saves > 0 && !st.persisting, 10000);
  expect(s.saveErrors === 0, `${s.saveErrors} saves failed to reach the browser storage`);
  return s.bot.stars;
}

// The browser keeps nothing for this site (its storage blocked from the start), or stops keeping
// it mid-play (full): the game says so once, in the game, and plays on.
async function storageTrouble(context, url, docs) {
  const blocked = await phonePage(context);
  await blocked.evaluateOnNewDocument(() => {
    IDBFactory.prototype.open = function () {
      throw new DOMException('The user denied permission to access the database.', 'SecurityError');
    };
  });
  await firstFrame(blocked, url);
  await shows(blocked, 'StoreNotice/Strip', 10000);
  await settle();
  await screenshot(blocked, docs, 'web_save_trouble.png');
  await touch(blocked, 'PlayButton');
  await waitFor(blocked, 'the level list with storage blocked', (st) => st.scene === 'Levels', 20000);
  await blocked.close();
  step('storage blocked: the game says progress cannot be kept, and plays on');

  const full = await phonePage(context);
  await firstFrame(full, url);
  await full.evaluate(() => {
    const sync = FS.syncfs.bind(FS);
    FS.syncfs = (populate, done) =>
      populate ? sync(populate, done) : setTimeout(() => done(new DOMException('The quota has been exceeded.', 'QuotaExceededError')));
  });
  await settle();
  expect(!(await locate(full, 'StoreNotice/Strip')), 'the storage message shows before anything failed');
  await vibration(full, 1 - (await vibration(full, -1)));
  await shows(full, 'StoreNotice/Strip', 10000);
  await touch(full, 'StoreNotice/Strip');
  await sleep(500);
  expect(!(await locate(full, 'StoreNotice/Strip')), 'a tap does not put the storage message away');
  await vibration(full, 1 - (await vibration(full, -1)));
  await sleep(1000);
  const s = await pageState(full);
  expect(s.saveErrors >= 2, `${s.saveErrors} failed saves counted, not 2`);
  expect(!(await locate(full, 'StoreNotice/Strip')), 'the storage message came back for a second failed save');
  await touch(full, 'PlayButton');
  await waitFor(full, 'the level list with storage full', (st) => st.scene === 'Levels', 20000);
  await full.close();
  step('storage full mid-play: the game says so once, and plays on');
}

async function shapes(page, url, docs) {
  const viewport = () => page.evaluate(() => JSON.parse(Module.ccall('swatfall_page_viewport', 'string', [], [])));
  // A tall phone is filled edge to edge, and its touches land.
  await page.setViewport(TALL_PHONE);
  await waitFor(page, 'the page on a tall phone', (st) => st.frames > 0 && st.scene === 'Main', START_MS);
  const end = Date.now() + 10000;
  let vp;
  do {
    vp = await viewport();
    if (vp.w === TALL_PHONE.width && vp.h === TALL_PHONE.height && vp.y === 0) break;
    await sleep(100);
  } while (Date.now() < end);
  expect(vp.x === 0 && vp.y === 0 && vp.w === TALL_PHONE.width && vp.h === TALL_PHONE.height,
    `a tall phone draws ${JSON.stringify(vp)}, not all of ${TALL_PHONE.width}x${TALL_PHONE.height}`);
  await settle(page);
  await screenshot(page, docs, 'web_tall_phone.png');
  await touch(page, 'PlayButton');
  await waitFor(page, 'the level list after PLAY on a tall phone', (st) => st.scene === 'Levels', 20000);
  await page.evaluate(() => history.back());
  await waitFor(page, 'Main again', (st) => st.scene === 'Main', 20000);

  // A phone held sideways is asked to turn upright, and the game rests.
  await page.setViewport(LANDSCAPE_PHONE);
  await page.waitForFunction(() => document.getElementById('rotate').classList.contains('shown'), { timeout: 10000 });
  await sleep(800);
  await screenshot(page, docs, 'web_landscape_phone.png');
  await page.setViewport(PHONE);
  await page.waitForFunction(() => !document.getElementById('rotate').classList.contains('shown'), { timeout: 10000 });

  // A desktop window gets a 9:16 picture in its middle (touch emulation changes reload).
  await page.setViewport(DESKTOP);
  await waitFor(page, 'the page on a desktop', (st) => st.frames > 0, START_MS);
  const box = await page.evaluate(() => {
    const r = Module.canvas.getBoundingClientRect();
    return { w: Math.round(r.width), h: Math.round(r.height) };
  });
  expect(box.h === DESKTOP.height && box.w === Math.floor((DESKTOP.height * 9) / 16), `a desktop window shows ${JSON.stringify(box)}`);
  await page.setViewport(PHONE);
  await waitFor(page, 'the page on a phone again', (st) => st.frames > 0, START_MS);
  step('a tall phone is filled and its touches land; a sideways phone is asked to turn; a desktop is 9:16');
}

async function leaveAfterReload(page, url) {
  await page.goto('about:blank');
  await firstFrame(page, url);
  await page.touchscreen.tap(PHONE.width / 2, PHONE.height * 0.45);
  await sleep(300);
  await page.reload({ waitUntil: 'load' });
  await waitFor(page, 'the page after a reload', (st) => st.frames > 0 && st.scene === 'Main', START_MS);
  await settle(page);
  await page.touchscreen.tap(PHONE.width / 2, PHONE.height * 0.45);
  await waitForDialog(page, 'ExitConfirmDialog', false, 10000);
  // Back opens the exit question; No keeps the game; back and Yes leave it.
  await page.evaluate(() => history.back());
  await waitForDialog(page, 'ExitConfirmDialog', true, 10000);
  await sleep(800);
  await touch(page, 'ExitConfirmDialog/NoButton');
  await waitForDialog(page, 'ExitConfirmDialog', false, 10000);
  expect((await pageState(page)).scene === 'Main', 'back and No left Main');
  await page.evaluate(() => history.back());
  await waitForDialog(page, 'ExitConfirmDialog', true, 10000);
  await sleep(800);
  await touch(page, 'ExitConfirmDialog/YesButton');
  const end = Date.now() + 10000;
  while (page.url() !== 'about:blank' && Date.now() < end) await sleep(100);
  expect(page.url() === 'about:blank', `"Yes, leave" after a reload stayed on ${page.url()}`);
  step('after a reload, back and No stay; back and "Yes, leave" go back to the page before');
}

async function level30(page, viewport) {
  await page.setViewport(viewport);
  await waitFor(page, 'the page', (st) => st.frames > 0 && st.scene === 'Main', START_MS);
  await page.evaluate(() => Module.swatfallPage.bot(30, 20));
  await waitFor(page, 'level 30 in play', (st) => st.scene === 'Game' || st.bot, 30000);
  await sleep(1000);
  await page.evaluate(() => Module.swatfallPage.resetFigures());
  const s = await waitFor(page, 'the bot to end level 30', (st) => st.bot, 120000);
  expect(!s.bot.error, `the bot could not play level 30: ${s.bot.error}`);
  const f = await page.evaluate(() => ({ work: Module.swatfallPage.frameWork, gaps: Module.swatfallPage.frameGaps, w: Module.canvas.width, h: Module.canvas.height }));
  return {
    pixelRatio: viewport.deviceScaleFactor,
    drawingBuffer: `${f.w}x${f.h}`,
    frames: f.work.length,
    workMedianMs: round(median(f.work)),
    // The clock is coarse (0.1 ms in an uncontained page): means tell builds apart, the one of
    // the fastest nine frames in ten without the spikes of a busy machine.
    workMeanMs: round(mean(f.work), 3),
    workMean90Ms: round(mean([...f.work].sort((x, y) => x - y).slice(0, Math.ceil(f.work.length * 0.9))), 3),
    workP99Ms: round([...f.work].sort((x, y) => x - y)[Math.floor(f.work.length * 0.99)] || 0),
    workWorstMs: round(Math.max(...f.work)),
    gapMedianMs: round(median(f.gaps)),
    gapWorstMs: round(Math.max(...f.gaps)),
  };
}

// The floor: the same files fetched, the wasm compiled and a WebGL canvas cleared and shown.
const FLOOR_HTML = `<!doctype html><meta charset="utf-8"><canvas id="c" width="540" height="960"></canvas><script>
var b = BUILD;
Promise.all([
  WebAssembly.compileStreaming(fetch(b.files.wasm.name)),
  fetch(b.files.data.name).then(function (r) { return r.arrayBuffer(); }),
  fetch(b.files.js.name).then(function (r) { return r.text(); }),
]).then(function () {
  var gl = document.getElementById('c').getContext('webgl2') || document.getElementById('c').getContext('webgl');
  gl.clearColor(0.2, 0.4, 0.3, 1); gl.clear(gl.COLOR_BUFFER_BIT);
  requestAnimationFrame(function () { window.floorFrameAt = performance.now(); });
});
</script>`;

async function startAgainstFloor(browser, build, runs) {
  // The floor page beside the same files (hard links: the server serves regular files only).
  const folder = fs.mkdtempSync(path.join(path.dirname(path.resolve(build)), '.floor-'));
  const info = JSON.parse(fs.readFileSync(path.join(build, 'build.json')));
  for (const f of fs.readdirSync(build)) fs.linkSync(path.join(build, f), path.join(folder, f));
  fs.writeFileSync(path.join(folder, 'floor.html'), FLOOR_HTML.replace('BUILD', JSON.stringify({ files: info.files })));
  const server = await startServer(folder);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const game = [];
  const floor = [];
  const marks = [];
  try {
    for (let i = 0; i < runs; i++) {
      for (const which of ['floor', 'game']) {
        // A fresh profile each time: nothing cached, no service worker.
        const context = await browser.createBrowserContext();
        const page = watch(await context.newPage());
        await page.setViewport(PHONE);
        if (which === 'floor') {
          await page.goto(base + 'floor.html', { waitUntil: 'load' });
          await page.waitForFunction(() => window.floorFrameAt > 0, { timeout: START_MS });
          floor.push(await page.evaluate(() => window.floorFrameAt));
        } else {
          game.push(await firstFrame(page, base));
          marks.push(await page.evaluate(() => ({ downloaded: window.swatfallDownloadedAt, ...Module.swatfallPage.marks, firstFrame: Module.swatfallPage.firstFrameAt })));
        }
        await context.close();
      }
    }
  } finally {
    await server.stop();
    fs.rmSync(folder, { recursive: true, force: true });
  }
  const g = median(game);
  const f = median(floor);
  // Where the game's start goes (medians, ms after navigation): files downloaded and compiled,
  // the engine's script run, the store read, the engine up with its first scene, the first frame.
  const at = {};
  for (const k of Object.keys(marks[0] || {})) at[k] = round(median(marks.map((m) => m[k] || 0)), 0);
  return { runs, gameMs: round(g, 0), floorMs: round(f, 0), ratio: round(g / f), gameAllMs: game.map((v) => round(v, 0)), floorAllMs: floor.map((v) => round(v, 0)), gameMarksMs: at };
}

// Level 30 at pixel ratio 1 and 3, memory, and the start against the floor.
async function measure(browser, context, url, args, figures) {
  const main = watch(await context.newPage());
  await main.setViewport(PHONE);
  await firstFrame(main, url);
  figures.level30 = [await level30(main, PHONE)];
  await main.setViewport(PHONE_HIGH_DPI);
  await main.reload({ waitUntil: 'load' });
  figures.level30.push(await level30(main, PHONE_HIGH_DPI));
  figures.level30Note = 'bot on level 30, 20 s of game time after 1 s settling, in headless Chromium drawing with ' +
    'SwiftShader (WebGL on the CPU) on the test machine: pixel ratio 1 is a 540x960 page, 3 a 360x640 one (1080x1920 ' +
    'pixels); work = the engine\'s time in a frame, gap = time between animation frames (at ratio 3 mostly the ' +
    'software rasteriser, not the engine)';
  const metrics = await main.metrics();
  const heap = await main.evaluate(() => (typeof HEAP8 !== 'undefined' ? HEAP8.length : 0));
  figures.memory = { jsHeapMB: round(metrics.JSHeapTotalSize / 1e6), wasmMemoryMB: round(heap / 1e6) };
  await main.close();
  figures.start = await startAgainstFloor(browser, args.build, 3);
  step(`navigation to first frame ${figures.start.gameMs} ms, floor ${figures.start.floorMs} ms: ${figures.start.ratio}x`);
}

// Parts that start from a fresh profile (no store, no service worker), so `--only` runs them alone.
const PARTS = {
  tabs: (context, url) => tabSequences(context, url),
  storage: (context, url, args) => storageTrouble(context, url, args.docs),
  download: (context, url) => failedDownloads(context, url),
  screens: (context, url) => screens(context, url),
  update: (context, url, args) => newVersion(context, args.build),
};

async function inFreshProfile(browser, part, url, args) {
  if (!PARTS[part]) throw new Error(`no part "${part}" (parts: ${Object.keys(PARTS).join(', ')})`);
  const context = await browser.createBrowserContext();
  try {
    await PARTS[part](context, url, args);
  } finally {
    await context.close();
  }
}

async function main() {
  const args = parseArgs(process.argv.slice(2));
  const info = JSON.parse(fs.readFileSync(path.join(args.build, 'build.json')));
  let server = await startServer(args.build);
  const port = server.address().port;
  const url = `http://127.0.0.1:${port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'swatfall-chromium-'));
  const flags = [
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--mute-audio',
    '--window-size=540,960',
    // As on a phone: no sound until the player touches the page.
    '--autoplay-policy=user-gesture-required',
  ];
  // Chromium's sandbox cannot start as root; anyone else keeps it.
  if (typeof process.getuid === 'function' && process.getuid() === 0) flags.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: flags,
    protocolTimeout: 120000,
  });
  const figures = { version: info.version };
  try {
    const context = browser.defaultBrowserContext();
    if (args.only) {
      for (const part of args.only) await inFreshProfile(browser, part, url, args);
      step(`passed: ${args.only.join(', ')}`);
      return;
    }
    if (args.measureOnly) {
      await measure(browser, context, url, args, figures);
      console.log(JSON.stringify(figures));
      if (args.figures) fs.writeFileSync(args.figures, JSON.stringify(figures, null, 2) + '\n');
      return;
    }
    const page = watch(await context.newPage());
    await page.setViewport(PHONE);
    const cdp = await page.createCDPSession();

    // First visit, on a slow phone line: the loading screen shows its bar with the bytes.
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 40, downloadThroughput: 500000, uploadThroughput: 250000 });
    let sent = server.bytesSent();
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => /Downloading [0-9.]+ of [0-9.]+ MB/.test(document.getElementById('loading-text').textContent) && parseFloat(document.getElementById('loading-bar').style.width) > 5, { timeout: 20000 });
    await screenshot(page, args.docs, 'web_loading.png');
    const loadingText = await page.$eval('#loading-text', (e) => e.textContent);
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await waitFor(page, 'the first frame', (st) => st.frames > 0, START_MS);
    step(`the loading screen said "${loadingText}"`);
    let s = await pageState(page);
    expect(s.scene === 'Main', `the page opened on "${s.scene}", not Main`);
    await offlineReady(page);
    figures.firstVisitBytes = server.bytesSent() - sent;
    step(`first visit: ${figures.firstVisitBytes} bytes, service worker active with the page's files`);
    // Icons are not part of the install: play needs none of them.
    expect(!(await page.evaluate(async () => Boolean(await caches.match('icon-512.png')))), 'the first visit downloaded icon-512.png');
    const brotli = Object.values(info.files).map((f) => `${f.name} ${f.br}`).join(', ');
    expect(figures.firstVisitBytes <= FIRST_VISIT_BUDGET,
      `a first visit moved ${figures.firstVisitBytes} bytes, more than ${FIRST_VISIT_BUDGET} (brotli: ${brotli})`);
    await sleep(1000);
    await screenshot(page, args.docs, 'web_main.png');

    // Installable: Chromium's own checks pass, the manifest has both icon sizes.
    const install = await cdp.send('Page.getInstallabilityErrors');
    expect(install.installabilityErrors.length === 0, `not installable: ${JSON.stringify(install.installabilityErrors)}`);
    const manifest = await cdp.send('Page.getAppManifest');
    const icons = JSON.parse(manifest.data).icons.map((i) => `${i.sizes} ${i.purpose || 'any'}`);
    for (const want of ['192x192 any', '512x512 any', '512x512 maskable']) expect(icons.includes(want), `the manifest lacks a ${want} icon`);
    // What the browser fetched to check the page as an app (the manifest, an icon) comes after play.
    figures.installCheckBytes = server.bytesSent() - sent - figures.firstVisitBytes;
    step(`installable (icons ${icons.join(', ')}; the check fetched ${figures.installCheckBytes} bytes)`);

    // A repeat visit moves almost nothing: the files come from the service worker's cache. What
    // still goes over the wire is counted: the browser's check for a new service worker (a few
    // seconds after the start) and the revalidation of what the page asks outside it.
    const asked = [];
    const ask = (req) => asked.push(`${req.method} ${req.url}`);
    server.on('request', ask);
    sent = server.bytesSent();
    await firstFrame(page, url);
    for (const end = Date.now() + 10000; !asked.includes('GET /sw.js') && Date.now() < end; ) await sleep(100);
    await sleep(500);
    server.off('request', ask);
    figures.repeatVisitBytes = server.bytesSent() - sent;
    figures.repeatVisitRequests = asked;
    expect((await pageState(page)).scene === 'Main', 'a repeat visit did not reach Main');
    expect(asked.includes('GET /sw.js'), `a repeat visit never checked for a new version (asked: ${asked.join(', ')})`);
    expect(figures.repeatVisitBytes <= REPEAT_VISIT_BUDGET,
      `a repeat visit moved ${figures.repeatVisitBytes} bytes, more than ${REPEAT_VISIT_BUDGET} (asked: ${asked.join(', ')})`);
    step(`repeat visit: ${figures.repeatVisitBytes} bytes (${asked.join(', ')})`);
    // An icon the browser asks for is kept for offline use.
    expect(await page.evaluate(async () => fetch('icon-512.png').then((r) => r.ok, () => false)), 'icon-512.png could not be fetched');
    await server.stop();
    await firstFrame(page, url);
    expect((await pageState(page)).scene === 'Main', 'a reload without the server did not reach Main');
    expect(await page.evaluate(async () => fetch('icon-512.png').then((r) => r.ok, () => false)), 'an icon fetched once is not there offline');
    step('a reload with the server gone reaches Main, and an icon fetched once is still there');
    server = await startServer(args.build, port);

    const won = await playLevel1(page, args.docs);
    step(`level 1 won with ${won} stars`);
    await firstFrame(page, url);
    const kept = await stars(page, 1);
    expect(kept === won, `after a reload level 1 has ${kept} stars, not the ${won} won`);
    step(`after a reload level 1 still has ${kept} stars`);
    figures.storage = await page.evaluate(async () => {
      const e = await navigator.storage.estimate();
      const store = Object.keys(FS.lookupPath('/persist/swatfall').node.contents).map((n) => {
        const node = FS.lookupPath('/persist/swatfall/' + n).node;
        return [n, node.usedBytes || 0];
      });
      return { usageBytes: e.usage, usageDetails: e.usageDetails, persisted: await navigator.storage.persisted(), storeFiles: Object.fromEntries(store) };
    });
    figures.storageNote = 'navigator.storage.estimate() after a first visit and level 1 won: caches is the service ' +
      "worker's copy of this version's files (uncompressed), indexedDB the player's store (storeFiles); persisted " +
      'is whether the browser granted navigator.storage.persist() (headless Chromium grants it only to an installed app)';
    step(`stored after a level: ${JSON.stringify(figures.storage)}`);
    // The lasting storage holds the player's data only: no cache of rasters or sounds.
    const stored = Object.keys(figures.storage.storeFiles).filter((n) => !/^prefs\.(json|lock)$/.test(n));
    expect(stored.length === 0, `the lasting storage holds more than the player's store: ${stored.join(', ')}`);
    expect(figures.storage.usageDetails.indexedDB < 65536, `the player's store takes ${figures.storage.usageDetails.indexedDB} bytes`);
    await page.close();

    for (const part of ['tabs', 'storage', 'download', 'screens', 'update']) await inFreshProfile(browser, part, url, args);

    const main = watch(await context.newPage());
    await main.setViewport(PHONE);
    await firstFrame(main, url);
    await shapes(main, url, args.docs);
    await leaveAfterReload(main, url);
    await main.close();
    await measure(browser, context, url, args, figures);
    figures.files = info.files;

    const errors = consoleLines.filter((l) => l.startsWith('error:') && !/ERR_CONNECTION|ERR_INTERNET|Failed to load resource|SecurityError|connectionreset|ERR_FAILED/.test(l));
    if (pageErrors.length || errors.length) throw new Error([...pageErrors, ...errors].join('\n'));
    console.log(JSON.stringify(figures));
    if (args.figures) fs.writeFileSync(args.figures, JSON.stringify(figures, null, 2) + '\n');
    step('passed');
  } catch (e) {
    for (const line of consoleLines.slice(-60)) console.error(`  page ${line}`);
    throw e;
  } finally {
    await browser.close();
    await server.stop();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(`browser-test: FAILED: ${e.message}`);
  if (process.env.SWATFALL_TEST_STACK) console.error(e.stack);
  process.exit(1);
});
