// Tabs of one browser profile opened, reloaded, closed and taken over in the orders a player
// makes them. Only one tab writes the player's progress at a time; whichever tab plays must
// hold every win and setting made before, and the progress left at the end holds them all.
'use strict';
const { START_MS, step, sleep, expect, pageState, waitFor, shows, stars, vibration, touchElement, firstFrame, phonePage } =
  require('./browser-page');

const playing = (st) => st.frames > 0 && st.store === 'owner' && st.screen === null;
const waiting = (st) => st.kind === 'elsewhere' && st.store === 'waiting' && st.frames === 0;

// Holds this tab's writes to the browser storage until `releaseWrites()`, as slow phone storage
// would, so that a takeover meets a save still on its way; `writesHeld` counts them.
const holdWrites = (page) =>
  page.evaluate(() => {
    const sync = FS.syncfs.bind(FS);
    const held = [];
    window.writesHeld = 0;
    FS.syncfs = (populate, done) => {
      if (populate) return sync(populate, done);
      window.writesHeld++;
      held.push(() => sync(populate, done));
    };
    window.releaseWrites = () => {
      FS.syncfs = sync;
      held.splice(0).forEach((write) => write());
    };
  });

// The player brings the tab to the front and touches its "Play here".
async function takeOver(page, what) {
  await page.bringToFront();
  await touchElement(page, '#problem-button');
  return waitFor(page, what, playing, START_MS);
}

async function holds(page, who, want) {
  const got = { stars: await stars(page, 1), vibration: await vibration(page, -1) };
  expect(got.stars === want.stars && got.vibration === want.vibration,
    `${who} holds level 1 with ${got.stars} stars and vibration ${got.vibration}, not ${want.stars} and ${want.vibration}`);
}

async function stillWaits(page, who, how = waiting) {
  const s = await pageState(page);
  expect(how(s), `${who} should still wait, but is ${JSON.stringify(s)}`);
}

// `context` is a fresh profile: level 1 starts without stars.
async function tabSequences(context, url) {
  const a = await phonePage(context);
  await firstFrame(a, url);
  expect((await pageState(a)).store === 'owner', 'the first tab does not own the store');
  const want = { stars: await stars(a, 1), vibration: await vibration(a, -1) };
  expect(want.stars === 0, `a fresh profile starts with ${want.stars} stars on level 1`);

  // B opens while A plays: it says so and waits, in front, without starting.
  const b = await phonePage(context);
  await b.goto(url, { waitUntil: 'load' });
  let s = await waitFor(b, 'tab B to say Swatfall is open elsewhere', (st) => st.kind === 'elsewhere', START_MS);
  step(`a second tab says "${s.text}"`);
  await sleep(1500);
  await stillWaits(b, 'tab B, in front, with A open');

  // A wins level 1 with its writes held back; B is asked to play while A shows the win dialog
  // and the win is still on its way to storage. B starts only once it has landed.
  await a.bringToFront();
  await holdWrites(a);
  await a.evaluate(() => Module.swatfallPage.bot(1, 0));
  s = await waitFor(a, 'tab A to win level 1', (st) => st.bot, 240000);
  expect(s.bot.result === 'won' && s.bot.stars >= 1, `tab A did not win level 1: ${JSON.stringify(s.bot)}`);
  want.stars = s.bot.stars;
  await shows(a, 'WinDialog', 10000);
  expect((await a.evaluate(() => window.writesHeld)) > 0, 'tab A saved nothing when it won');
  await b.bringToFront();
  await touchElement(b, '#problem-button');
  await sleep(2000);
  s = await pageState(b);
  expect(s.frames === 0 && s.store !== 'owner', `tab B started before tab A's save had landed: ${JSON.stringify(s)}`);
  await a.evaluate(() => window.releaseWrites());
  await waitFor(b, 'tab B to take over once A saved', playing, START_MS);
  await waitFor(a, 'tab A to hand over', (st) => st.store === 'yielded' && st.kind === 'elsewhere', 10000);
  await holds(b, 'tab B, taking over while A saved its win', want);

  // B changes a setting; C opens and waits; A, handed over, is reloaded and waits too. Then A
  // asks to play: A plays, not C, who asked nothing.
  want.vibration = 1 - want.vibration;
  await vibration(b, want.vibration);
  await waitFor(b, 'tab B to save', (st) => st.saves > 0 && !st.persisting, 10000);
  const c = await phonePage(context);
  await c.goto(url, { waitUntil: 'load' });
  await waitFor(c, 'tab C to wait', waiting, START_MS);
  await a.bringToFront();
  await a.reload({ waitUntil: 'load' });
  await waitFor(a, 'tab A, reloaded, to wait', waiting, START_MS);
  await takeOver(a, 'tab A to take over from B while C waits');
  await waitFor(b, 'tab B to hand over', (st) => st.store === 'yielded', 10000);
  await stillWaits(c, 'tab C, which did not ask');
  await holds(a, 'tab A, taking over with three tabs open', want);

  // A reloads in the middle of level 2, and its new page is slow to start, while C waits in the
  // background: A plays on, C waits.
  await a.evaluate(() => Module.swatfallPage.bot(2, 0));
  await waitFor(a, 'level 2 in play in tab A', (st) => st.scene === 'Game', 30000);
  await sleep(1500);
  const slowStart = await a.evaluateOnNewDocument(() => {
    const end = Date.now() + 2500;
    while (Date.now() < end);
  });
  await a.reload({ waitUntil: 'load' });
  await waitFor(a, 'tab A to play after its reload', playing, START_MS);
  await a.removeScriptToEvaluateOnNewDocument(slowStart.identifier);
  await stillWaits(c, 'tab C, while A reloaded');
  await holds(a, 'tab A, reloaded mid-level', want);

  // A closes while C waits: C, now in front, starts by itself.
  await a.close();
  await c.bringToFront();
  await waitFor(c, 'tab C to start once A closed', playing, START_MS);
  await holds(c, 'tab C, started when A closed', want);

  // Two tabs ask while C still saves a setting: B, handed over long ago, then a new tab D. The
  // last asked plays; B, which got the lock first, passes it on before its game begins.
  await c.bringToFront();
  await holdWrites(c);
  want.vibration = 1 - want.vibration;
  await vibration(c, want.vibration);
  await b.bringToFront();
  await touchElement(b, '#problem-button');
  await waitFor(b, 'tab B to ask', (st) => st.screen === 'loading' && st.store === 'waiting', START_MS);
  const d = await phonePage(context);
  await d.goto(url, { waitUntil: 'load' });
  await waitFor(d, 'tab D to wait', waiting, START_MS);
  await touchElement(d, '#problem-button');
  await sleep(1500);
  await stillWaits(b, 'tab B, while C saves', (st) => st.screen === 'loading' && st.store === 'waiting');
  await c.evaluate(() => window.releaseWrites());
  await waitFor(d, 'tab D, asked last, to play', playing, START_MS);
  await waitFor(c, 'tab C to hand over', (st) => st.store === 'yielded', 10000);
  await waitFor(b, 'tab B to pass the store on', (st) => st.store === 'yielded', 10000);
  await sleep(1500);
  s = await pageState(b);
  expect(!s.running && s.kind === 'elsewhere', `tab B started its game though it passed the store on: ${JSON.stringify(s)}`);
  await holds(d, 'tab D, asked last', want);
  for (const tab of [b, c, d]) await tab.close();

  // With every tab closed, a new one reads the win and the setting.
  const e = await phonePage(context);
  await firstFrame(e, url);
  await holds(e, 'a new tab after all closed', want);
  await e.close();
  step(`tabs: takeovers mid-save and in the win dialog, three and four tabs, a slow reload mid-level, closes: level 1 keeps its ${want.stars} stars`);
}

module.exports = { tabSequences };
