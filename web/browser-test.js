#!/usr/bin/env node
// Plays the web build in headless Chromium as a phone player would: waits for the first frame,
// touches PLAY, sees the level list, lets the built-in bot play level 1, reloads the page and
// checks that the stars were kept. Then measures level 30 and the page's size and memory.
//
// Usage: node web/browser-test.js BUILD-FOLDER [--docs FOLDER] [--figures FILE]
// Screenshots of Main, the level list and a level in play go to --docs; the figures, as JSON,
// to --figures. CHROMIUM names the browser (default /usr/bin/chromium). Exit status 0 on pass.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');
const { serve } = require('./serve');

const PHONE = { width: 540, height: 960, deviceScaleFactor: 1, isMobile: true, hasTouch: true };
const TALL_PHONE = { width: 412, height: 892, deviceScaleFactor: 1, isMobile: true, hasTouch: true };
const DESKTOP = { width: 1280, height: 800, deviceScaleFactor: 1, isMobile: false, hasTouch: false };

function parseArgs(argv) {
  const out = { build: null, docs: null, figures: null };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--docs') out.docs = argv[++i];
    else if (argv[i] === '--figures') out.figures = argv[++i];
    else out.build = argv[i];
  }
  if (!out.build || !fs.existsSync(path.join(out.build, 'index.html'))) {
    console.error('usage: node web/browser-test.js BUILD-FOLDER [--docs FOLDER] [--figures FILE]');
    process.exit(2);
  }
  return out;
}

function step(text) {
  console.log(`browser-test: ${text}`);
}

function median(list) {
  if (list.length === 0) return 0;
  const s = [...list].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

const round = (v, digits = 2) => Number(v.toFixed(digits));

// The page's own state, through the hooks of page.js and app/WebHooks.cpp.
const pageState = (page) =>
  page.evaluate(() => {
    // Between loads (a viewport change of touch or mobile reloads the page) there is no game.
    if (typeof Module === 'undefined' || !Module.swatfallPage) return { frames: 0, scene: '' };
    const p = Module.swatfallPage;
    return {
      frames: p.frames,
      scene: Module.calledRun ? Module.ccall('swatfall_page_scene', 'string', [], []) : '',
      audio: p.audioState(),
      saves: p.saves,
      saveErrors: p.saveErrors,
      persisting: p.persisting,
      bot: p.botReport,
    };
  });

// Page errors end the test at once instead of at the next timeout.
const pageErrors = [];

async function waitFor(page, what, test, timeoutMs) {
  const end = Date.now() + timeoutMs;
  let last;
  while (Date.now() < end) {
    if (pageErrors.length) throw new Error(pageErrors.join('\n'));
    last = await pageState(page);
    if (test(last)) return last;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`timed out after ${timeoutMs / 1000} s waiting for ${what}; page: ${JSON.stringify(last)}`);
}

async function waitForDialog(page, name, shown, timeoutMs) {
  const end = Date.now() + timeoutMs;
  let state;
  while (Date.now() < end) {
    state = await page.evaluate((n) => Module.ccall('swatfall_page_dialog', 'number', ['string'], [n]), name);
    // An inactive dialog (not found among active objects) is not shown either.
    if ((state === 1) === shown) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`dialog "${name}" was ${shown ? 'not shown' : 'still shown'} after ${timeoutMs / 1000} s`);
}

// The canvas takes the size the page gives it (CSS pixels), and the engine follows.
async function waitForCanvas(page, width, height) {
  const end = Date.now() + 10000;
  let size;
  while (Date.now() < end) {
    size = await page.evaluate(() => {
      const r = Module.canvas.getBoundingClientRect();
      return { w: Math.round(r.width), h: Math.round(r.height), pw: Module.canvas.width, ph: Module.canvas.height };
    });
    if (Math.abs(size.w - width) <= 1 && Math.abs(size.h - height) <= 1 && size.pw === size.w && size.ph === size.h) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`the canvas is ${JSON.stringify(size)}, not ${width}x${height}`);
}

// A touch (not a mouse click) on the centre of a named object of the game, found through the
// page hook, at the place the page shows it.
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

async function firstFrame(page, url) {
  await page.goto(url, { waitUntil: 'load' });
  await waitFor(page, 'the first frame', (s) => s.frames > 0, 60000);
  return page.evaluate(() => Module.swatfallPage.firstFrameAt);
}

async function screenshot(page, docs, name) {
  if (!docs) return;
  fs.mkdirSync(docs, { recursive: true });
  await page.screenshot({ path: path.join(docs, name) });
  step(`screenshot ${path.join(docs, name)}`);
}

function downloadSize(build) {
  const files = ['index.wasm', 'index.js', 'index.data', 'index.html'];
  let raw = 0;
  let gzip = 0;
  for (const f of files) {
    const bytes = fs.readFileSync(path.join(build, f));
    raw += bytes.length;
    gzip += zlib.gzipSync(bytes, { level: 9 }).length;
  }
  return { rawMB: round(raw / 1e6), gzipMB: round(gzip / 1e6) };
}

async function main() {
  const args = parseArgs(process.argv.slice(2));
  const server = await serve(args.build, { port: 0 });
  const url = `http://127.0.0.1:${server.address().port}/`;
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
  });
  const errors = [];
  const consoleLines = [];
  const figures = {};
  try {
    const page = await browser.newPage();
    page.on('pageerror', (e) => pageErrors.push(`page error: ${e.stack || e.message}`));
    page.on('console', (m) => {
      consoleLines.push(`${m.type()}: ${m.text()}`);
      if (m.type() === 'error') errors.push(`console error: ${m.text()}`);
    });
    await page.setViewport(PHONE);

    figures.firstFrameMs = round(await firstFrame(page, url), 0);
    step(`first frame ${figures.firstFrameMs} ms after navigation`);
    let s = await pageState(page);
    if (s.scene !== 'Main') throw new Error(`the page opened on "${s.scene}", not Main`);
    await new Promise((r) => setTimeout(r, 1500));
    await screenshot(page, args.docs, 'web_main.png');

    await touch(page, 'PlayButton');
    s = await waitFor(page, 'the level list after touching PLAY', (st) => st.scene === 'Levels', 20000);
    // Sound may only start on a touch; the touch on PLAY was one.
    if (s.audio !== 'running') throw new Error(`sound is "${s.audio}" after the first touch, not running`);
    await new Promise((r) => setTimeout(r, 1500));
    await screenshot(page, args.docs, 'web_levels.png');

    const started = await page.evaluate(() => Module.swatfallPage.bot(1, 0));
    if (!started) throw new Error(`the bot did not start: ${JSON.stringify((await pageState(page)).bot)}`);
    await waitFor(page, 'level 1 in play', (st) => st.scene === 'Game' || st.bot, 30000);
    // The first creatures are on their way by then.
    await new Promise((r) => setTimeout(r, 4500));
    await screenshot(page, args.docs, 'web_play.png');
    s = await waitFor(page, 'the bot to finish level 1', (st) => st.bot, 240000);
    if (s.bot.error || s.bot.result !== 'won' || !(s.bot.stars >= 1))
      throw new Error(`the bot did not win level 1: ${JSON.stringify(s.bot)}`);
    const stars = s.bot.stars;
    step(`level 1 won with ${stars} stars`);
    s = await waitFor(page, 'the save to reach the browser storage', (st) => st.saves > 0 && !st.persisting, 10000);
    if (s.saveErrors > 0) throw new Error(`${s.saveErrors} saves failed to reach the browser storage`);

    await firstFrame(page, url);
    const kept = await page.evaluate(() => Module.ccall('swatfall_page_stars', 'number', ['number'], [1]));
    if (kept !== stars) throw new Error(`after a reload level 1 has ${kept} stars, not the ${stars} won`);
    step(`after a reload level 1 still has ${kept} stars`);

    // The browser's back navigation is the back key: on Main it asks whether to leave. (The
    // page may only hold the back navigation once it has been touched.)
    await page.touchscreen.tap(PHONE.width / 2, PHONE.height * 0.45);
    await waitForDialog(page, 'ExitConfirmDialog', false, 10000);
    await page.evaluate(() => history.back());
    await waitForDialog(page, 'ExitConfirmDialog', true, 10000);
    await new Promise((r) => setTimeout(r, 1000));
    await touch(page, 'ExitConfirmDialog/NoButton');
    await waitForDialog(page, 'ExitConfirmDialog', false, 10000);
    s = await pageState(page);
    if (s.scene !== 'Main') throw new Error(`back and No left Main for "${s.scene}"`);
    step('browser back opened the exit dialog, No closed it');

    // A tall phone is filled edge to edge and touches land where they are shown; a desktop
    // window gets a 9:16 picture in its middle.
    await page.setViewport(TALL_PHONE);
    await waitForCanvas(page, TALL_PHONE.width, TALL_PHONE.height);
    await touch(page, 'PlayButton');
    await waitFor(page, 'the level list after PLAY on a tall phone', (st) => st.scene === 'Levels', 20000);
    // Touch and mobile emulation changes reload the page.
    await page.setViewport(DESKTOP);
    await waitFor(page, 'the page on a desktop', (st) => st.frames > 0, 60000);
    await waitForCanvas(page, Math.floor((DESKTOP.height * 9) / 16), DESKTOP.height);
    await page.setViewport(PHONE);
    await waitFor(page, 'the page on a phone again', (st) => st.frames > 0, 60000);
    step('a tall phone is filled and its touches land; a desktop window is letterboxed 9:16');

    // Level 30, played by the bot for 20 s of game time: the engine's work a frame and the
    // gaps between frames.
    await page.evaluate(() => Module.swatfallPage.bot(30, 20));
    await waitFor(page, 'level 30 in play', (st) => st.scene === 'Game' || st.bot, 30000);
    await new Promise((r) => setTimeout(r, 1000));
    await page.evaluate(() => Module.swatfallPage.resetFigures());
    s = await waitFor(page, 'the bot to end level 30', (st) => st.bot, 120000);
    if (s.bot.error) throw new Error(`the bot could not play level 30: ${s.bot.error}`);
    const frames = await page.evaluate(() => ({ work: Module.swatfallPage.frameWork, gaps: Module.swatfallPage.frameGaps }));
    figures.level30 = {
      frames: frames.work.length,
      workMedianMs: round(median(frames.work)),
      workWorstMs: round(Math.max(...frames.work)),
      gapMedianMs: round(median(frames.gaps)),
      gapWorstMs: round(Math.max(...frames.gaps)),
    };
    const metrics = await page.metrics();
    const heap = await page.evaluate(() => (typeof HEAP8 !== 'undefined' ? HEAP8.length : Module.HEAP8 ? Module.HEAP8.length : 0));
    figures.memory = { jsHeapMB: round(metrics.JSHeapTotalSize / 1e6), wasmMemoryMB: round(heap / 1e6) };
    figures.download = downloadSize(args.build);

    if (errors.length || pageErrors.length) throw new Error([...pageErrors, ...errors].join('\n'));
    console.log(JSON.stringify(figures));
    if (args.figures) fs.writeFileSync(args.figures, JSON.stringify(figures, null, 2) + '\n');
    step('passed');
  } catch (e) {
    // What the page said last is usually why.
    for (const line of consoleLines.slice(-80)) console.error(`  page ${line}`);
    throw e;
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(`browser-test: FAILED: ${e.message}`);
  if (process.env.SWATFALL_TEST_STACK) console.error(e.stack);
  process.exit(1);
});
