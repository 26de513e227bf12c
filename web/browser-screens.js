// The loader's screens (shell.html) as phones show them: the loading bar, a failed download, a
// browser without WebAssembly or WebGL, a crash, and Swatfall open in another tab. Each message
// fits a tall, a common and a sideways phone with its button in reach, and each button leads on.
'use strict';
const { PHONE, START_MS, step, sleep, expect, pageState, waitFor, touchElement, firstFrame, phonePage } = require('./browser-page');

const SHAPES = [
  [412, 915],
  [390, 844],
  [844, 390],
].map(([width, height]) => ({ width, height, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: width > height }));

// What does not fit the screen on top: anything outside the window or its card, or a button a
// touch on its centre would miss.
const misfits = (page) =>
  page.evaluate(() => {
    const shown = [...document.querySelectorAll('.screen.shown')];
    const top = shown[shown.length - 1];
    if (!top) return ['no screen shown'];
    const out = [];
    const inside = (r, box) => r.left >= box.left - 0.5 && r.top >= box.top - 0.5 && r.right <= box.right + 0.5 && r.bottom <= box.bottom + 0.5;
    const view = { left: 0, top: 0, right: innerWidth, bottom: innerHeight };
    for (const e of top.querySelectorAll('*')) {
      const r = e.getBoundingClientRect();
      if (r.width === 0 || e.closest('svg') !== null) continue;
      if (!inside(r, view)) out.push(`#${top.id} ${e.tagName.toLowerCase()}${e.id ? '#' + e.id : ''} reaches outside the window`);
      const card = e.parentElement.closest('.card');
      if (card && !inside(r, card.getBoundingClientRect())) out.push(`#${e.id || e.tagName} spills out of its card`);
      if (e.scrollWidth > e.clientWidth + 1 && e.tagName !== 'DIV') out.push(`the text of ${e.id || e.tagName} is cut`);
    }
    const button = top.querySelector('button');
    if (button) {
      const r = button.getBoundingClientRect();
      if (document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2) !== button) out.push(`#${top.id}'s button is covered`);
    }
    return out.map((m) => `${m} (${top.id}${top.dataset.kind ? ' ' + top.dataset.kind : ''})`);
  });

async function fitsEveryPhone(page, what) {
  for (const shape of SHAPES) {
    await page.setViewport(shape);
    await sleep(50);
    const wrong = await misfits(page);
    expect(wrong.length === 0, `${what} at ${shape.width}x${shape.height}: ${wrong.join('; ')}`);
  }
  await page.setViewport(PHONE);
}

// A download cut off, refused or failing on the server shows Retry; Retry, once the network
// answers, starts the game without a reload.
async function failedDownloads(context, url) {
  const cases = [
    { file: /\.wasm$/, fail: (r) => r.abort('connectionreset') },
    { file: /\.data$/, fail: (r) => r.respond({ status: 404, body: 'not found' }) },
    { file: /index\.[0-9a-f]+\.js$/, fail: (r) => r.respond({ status: 500, body: 'server error' }) },
  ];
  for (const c of cases) {
    const page = await phonePage(context);
    // The first case's service worker would answer the others from its cache.
    await page.setBypassServiceWorker(true);
    await page.setRequestInterception(true);
    let failing = true;
    page.on('request', (r) => (failing && c.file.test(r.url()) ? c.fail(r) : r.continue()));
    await page.goto(url, { waitUntil: 'load' });
    const s = await waitFor(page, `the download error for ${c.file}`, (st) => st.kind === 'download', 20000);
    const button = await page.$eval('#problem-button', (b) => b.textContent);
    expect(button === 'Retry', `the download error offers "${button}", not Retry`);
    failing = false;
    await touchElement(page, '#problem-button');
    await waitFor(page, `the game after Retry (${c.file})`, (st) => st.frames > 0, START_MS);
    await page.close();
    step(`a failed download of ${c.file} says "${s.text}"; Retry downloaded it and the game started`);
  }
}

// A browser that lacks what the game needs says so; its Retry looks again.
async function missingFeatures(context, url) {
  const lacks = [
    { kind: 'no-wasm', remove: () => delete window.WebAssembly },
    { kind: 'no-webgl', remove: () => (HTMLCanvasElement.prototype.getContext = () => null) },
  ];
  for (const l of lacks) {
    const page = await phonePage(context);
    await page.evaluateOnNewDocument(l.remove);
    await page.goto(url, { waitUntil: 'load' });
    await waitFor(page, `the ${l.kind} message`, (st) => st.kind === l.kind, 20000);
    await fitsEveryPhone(page, `the ${l.kind} message`);
    await page.evaluate(() => (window.beforeRetry = true));
    await touchElement(page, '#problem-button');
    await waitFor(page, `the ${l.kind} message after Retry`, (st) => st.kind === l.kind, 20000);
    expect(await page.evaluate(() => window.beforeRetry === undefined), `Retry on ${l.kind} did not look again`);
    await page.close();
  }
}

async function screens(context, url) {
  // The loading screen while a slow line downloads the game.
  const a = await phonePage(context);
  const cdp = await a.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 40, downloadThroughput: 250000, uploadThroughput: 250000 });
  await a.goto(url, { waitUntil: 'load' });
  await a.waitForFunction(() => /Downloading/.test(document.getElementById('loading-text').textContent), { timeout: 20000 });
  await fitsEveryPhone(a, 'the loading screen');
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await waitFor(a, 'the first frame', (st) => st.frames > 0, START_MS);

  await missingFeatures(context, url);

  // Open in another tab, then moved to it.
  const b = await phonePage(context);
  await b.goto(url, { waitUntil: 'load' });
  await waitFor(b, 'the second tab to wait', (st) => st.kind === 'elsewhere', START_MS);
  await fitsEveryPhone(b, 'the "open in another tab" message');
  await touchElement(b, '#problem-button');
  await waitFor(b, 'the second tab to play', (st) => st.frames > 0 && st.store === 'owner', START_MS);
  await a.bringToFront();
  await waitFor(a, 'the first tab to say the game moved', (st) => st.store === 'yielded' && st.kind === 'elsewhere', 10000);
  await fitsEveryPhone(a, 'the "moved to another tab" message');
  await a.close();

  // A fault that escapes a frame stops the game: the player is told, and Start again plays.
  await b.bringToFront();
  b.allowedError = /a test fault in a frame/;
  await b.evaluate(() => {
    Module.swatfallPage.frameDone = () => {
      throw new Error('a test fault in a frame');
    };
  });
  await waitFor(b, 'the crash message', (st) => st.kind === 'crash', 10000);
  await fitsEveryPhone(b, 'the crash message');
  await touchElement(b, '#problem-button');
  await waitFor(b, 'the game after Start again', (st) => st.frames > 30 && st.store === 'owner', START_MS);
  await b.close();
  step('loading, missing WebAssembly or WebGL, another tab and a crash: each message fits 412x915, 390x844 and 844x390 and leads on');
}

module.exports = { failedDownloads, screens, fitsEveryPhone };
