// What the browser tests share: the phone shapes, the page's own state through the hooks of
// page.js and app/WebHooks.cpp, bounded waits, touches where the game shows an object, and the
// page server counting the bytes it sends.
'use strict';
const fs = require('fs');
const path = require('path');
const { serve } = require('./serve');

const PHONE = { width: 540, height: 960, deviceScaleFactor: 1, isMobile: true, hasTouch: true };
// Every wait is bounded; the whole test stays within a few minutes.
const START_MS = 60000;

const step = (text) => console.log(`browser-test: ${text}`);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
function expect(ok, what) {
  if (!ok) throw new Error(what);
}

const pageState = (page) =>
  page.evaluate(() => {
    const screen = window.swatfallScreens ? swatfallScreens.current() : null;
    const kind = screen === 'problem' ? document.getElementById('problem').dataset.kind : '';
    const text = screen === 'problem' ? document.getElementById('problem-title').textContent : '';
    const visible = document.visibilityState;
    if (typeof Module === 'undefined' || !Module.swatfallPage) return { frames: 0, scene: '', screen, kind, text, visible };
    const p = Module.swatfallPage;
    const live = Module.calledRun && p.storeState !== 'yielded';
    return {
      frames: p.frames,
      running: !!Module.calledRun,
      scene: live ? Module.ccall('swatfall_page_scene', 'string', [], []) : '',
      audio: p.audioState(),
      saves: p.saves,
      saveErrors: p.saveErrors,
      persisting: p.persisting,
      store: p.storeState,
      bot: p.botReport,
      screen,
      kind,
      text,
      visible,
    };
  });

// Page errors end the test at once instead of at the next timeout.
const pageErrors = [];
const consoleLines = [];

async function waitFor(page, what, test, timeoutMs) {
  const end = Date.now() + timeoutMs;
  let last;
  while (Date.now() < end) {
    if (pageErrors.length) throw new Error(pageErrors.join('\n'));
    try {
      last = await pageState(page);
      if (test(last)) return last;
    } catch (e) {
      // A navigation in progress destroys the context; ask again.
      if (!/context|navigat|Target closed/i.test(e.message)) throw e;
    }
    await sleep(100);
  }
  throw new Error(`timed out after ${timeoutMs / 1000} s waiting for ${what}; page: ${JSON.stringify(last)}`);
}

async function waitForDialog(page, name, shown, timeoutMs) {
  const end = Date.now() + timeoutMs;
  let state;
  while (Date.now() < end) {
    state = await page.evaluate((n) => Module.ccall('swatfall_page_dialog', 'number', ['string'], [n]), name);
    if ((state === 1) === shown) return;
    await sleep(100);
  }
  throw new Error(`dialog "${name}" was ${shown ? 'not shown' : 'still shown'} after ${timeoutMs / 1000} s`);
}

const stars = (page, level) => page.evaluate((l) => Module.ccall('swatfall_page_stars', 'number', ['number'], [l]), level);
const vibration = (page, set) => page.evaluate((s) => Module.ccall('swatfall_page_vibration', 'number', ['number'], [s]), set);
const locate = (page, name) =>
  page.evaluate((n) => JSON.parse(Module.ccall('swatfall_page_locate', 'string', ['string'], [n])), name);

// Waits until the game shows the object called `name` (dialogs without a Dialog part, too).
async function shows(page, name, timeoutMs) {
  const end = Date.now() + timeoutMs;
  while (!(await locate(page, name))) {
    expect(Date.now() < end, `"${name}" did not show within ${timeoutMs / 1000} s`);
    await sleep(100);
  }
}

// A touch (not a mouse click) on the centre of a named object of the game, where the page shows it.
async function touch(page, name) {
  const point = await page.evaluate((n) => {
    const at = JSON.parse(Module.ccall('swatfall_page_locate', 'string', ['string'], [n]));
    if (!at) return null;
    const r = Module.canvas.getBoundingClientRect();
    return { x: r.left + at.x * r.width, y: r.top + at.y * r.height };
  }, name);
  if (!point) throw new Error(`no "${name}" on screen to touch`);
  await page.touchscreen.tap(point.x, point.y);
}

// A touch on a button of the loader's screens (shell.html), as a player's finger would.
async function touchElement(page, selector) {
  const box = await (await page.$(selector)).boundingBox();
  expect(box && box.width > 0, `"${selector}" is not on screen to touch`);
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

async function firstFrame(page, url) {
  await page.goto(url, { waitUntil: 'load' });
  await waitFor(page, 'the first frame', (s) => s.frames > 0, START_MS);
  return page.evaluate(() => Module.swatfallPage.firstFrameAt);
}

async function screenshot(page, docs, name) {
  if (!docs) return;
  fs.mkdirSync(docs, { recursive: true });
  await page.screenshot({ path: path.join(docs, name) });
  step(`screenshot ${path.join(docs, name)}`);
}

function watch(page) {
  // A part that breaks the page on purpose names the error it expects (page.allowedError).
  page.on('pageerror', (e) => {
    if (!(page.allowedError && page.allowedError.test(e.message))) pageErrors.push(`page error: ${e.stack || e.message}`);
  });
  page.on('console', (m) => consoleLines.push(`${m.type()}: ${m.text()}`));
  return page;
}

async function phonePage(context, viewport = PHONE) {
  const page = watch(await context.newPage());
  await page.setViewport(viewport);
  return page;
}

// The server, counting every byte it sends (headers included), service worker fetches too.
async function startServer(folder, port = 0) {
  const server = await serve(folder, { port });
  const sockets = new Set();
  let closedBytes = 0;
  server.on('connection', (s) => {
    sockets.add(s);
    s.on('close', () => {
      closedBytes += s.bytesWritten;
      sockets.delete(s);
    });
  });
  server.bytesSent = () => closedBytes + [...sockets].reduce((n, s) => n + s.bytesWritten, 0);
  server.stop = () =>
    new Promise((r) => {
      server.closeAllConnections();
      server.close(r);
    });
  return server;
}

// Waits until the service worker is active and has kept every file of this version.
async function offlineReady(page) {
  await page.waitForFunction(
    async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      if (!reg || !reg.active || reg.installing || reg.waiting) return false;
      const keys = await caches.keys();
      const build = swatfallBuild.files;
      for (const k of keys) {
        const c = await caches.open(k);
        if ((await c.match(build.wasm.name)) && (await c.match(build.data.name)) && (await c.match('index.html'))) return true;
      }
      return false;
    },
    { timeout: 30000, polling: 200 },
  );
}

// Main takes touches once its opening has settled.
const settle = () => sleep(1500);

module.exports = {
  PHONE, START_MS, step, sleep, expect, pageState, pageErrors, consoleLines, waitFor, waitForDialog, stars, vibration,
  locate, shows, touch, touchElement, firstFrame, screenshot, watch, phonePage, startServer, offlineReady, settle,
};
