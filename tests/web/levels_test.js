// The pictures' resolution levels in the browser, in headless Chromium: a
// first visit downloads the sounds and its own level only, and a deck
// chosen before the level's other decks are there shows once they are; a
// window that grows past a level boundary fetches the new level and the
// menu shows its pictures; after the service
// worker's background fill every level and deck works offline, and before it
// an offline page shows the nearest level it has, with no picture or sound
// missing. Also the page's own loading picture before the game's.
//
// Usage: node levels_test.js SITE_DIR   (the folder tools/build-web.sh made)
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const tools = require('./page_tools');
const { inMenu } = tools;

const site = path.resolve(process.argv[2] || 'build-web/site');
const LEVEL_PACKS = [1, 2, 4].flatMap((l) => [`/velkin-${l}.data`, `/velkin-decks-${l}.data`]);
const SUFFIX = { 1: '', 2: '-hd', 4: '-hd2' };
// What the loader fills (image slots, sound numbers): none may stay empty.
const IMAGE_SLOTS = [1, 2, 5, 6, 80, 90, 92, 93, 94, 95, 96, 97, 98, 99];
const SOUND_SLOTS = [1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16, 17, 95, 98, 99];

let browser, server, baseUrl;
const contexts = [];

before(async () => {
  assert.ok(fs.existsSync(path.join(site, 'velkin-common.data')), `no web build in ${site}`);
  server = tools.serve(site);
  baseUrl = await tools.listen(server);
  browser = await tools.launch();
});

after(async () => {
  for (const context of contexts) await context.close().catch(() => {});
  if (browser) await browser.close();
  if (server) server.close();
});

async function openPage(options = {}) {
  const context = await browser.newContext({ viewport: { width: 640, height: 480 }, ...options });
  contexts.push(context);
  const p = await context.newPage();
  await tools.holdAudio(p);
  return p;
}

// A press on a point of the virtual screen: the deck box's opener, or the
// fifth deck's preview in it (first of the second row).
async function click(p, s, [x, y]) {
  const at = await tools.cssPoint(p, s, x, y);
  await p.mouse.click(at.x, at.y);
  await tools.settle(p);
}
const deckBoxOpener = (s) => [s.screenW - 38, 38];
const fifthDeck = (s) => [s.screenW - 224, 36 + 72];

const menuAt = (level, width) => (s) => inMenu(s) && s.hdLevel === level && s.deviceW === width;

function expectNothingEmpty(s, where) {
  assert.deepEqual(IMAGE_SLOTS.filter((slot) => !s.imageSlots.includes(slot)), [], `empty image slots ${where}`);
  assert.deepEqual(SOUND_SLOTS.filter((n) => !s.soundSlots.includes(n)), [], `empty sound slots ${where}`);
}

// Pixels that differ between two screenshots of the same size, leaving out
// the bottom-left corner (the frame-rate counter and the fullscreen mark).
async function differingPixels(p, a, b) {
  return p.evaluate(async ([pa, pb]) => {
    const pixels = async (b64) => {
      const img = new Image();
      img.src = `data:image/png;base64,${b64}`;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return { w: c.width, h: c.height, d: g.getImageData(0, 0, c.width, c.height).data };
    };
    const x = await pixels(pa), y = await pixels(pb);
    if (x.w !== y.w || x.h !== y.h) return -1;
    let n = 0;
    for (let row = 0; row < x.h; ++row) {
      for (let col = 0; col < x.w; ++col) {
        if (col < 100 && row > x.h - 60) continue;
        const i = 4 * (row * x.w + col);
        if (x.d[i] !== y.d[i] || x.d[i + 1] !== y.d[i + 1] || x.d[i + 2] !== y.d[i + 2]) ++n;
      }
    }
    return n;
  }, [a.toString('base64'), b.toString('base64')]);
}

// The menu of a fresh visit at 1280 by 800, level 4: what the others are
// held against.
let level4Menu;
async function freshLevel4Menu() {
  if (!level4Menu) {
    const p = await openPage({ viewport: { width: 1280, height: 800 }, serviceWorkers: 'block' });
    await p.goto(baseUrl);
    await tools.waitFor(p, 'the menu at level 4', menuAt(4, 1280));
    level4Menu = await tools.screenshot(p, 'levels-fresh-4');
    await p.context().close();
  }
  return level4Menu;
}

test('a first visit downloads the sounds and its own level only', async () => {
  const cases = [
    { viewport: { width: 400, height: 300 }, level: 1 },
    { viewport: { width: 640, height: 480 }, level: 2 },
    { viewport: { width: 1280, height: 800 }, level: 4 },
    { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true, level: 4 },
  ];
  for (const { level, ...options } of cases) {
    const what = `${options.viewport.width}x${options.viewport.height}`;
    server.sent.clear();
    const p = await openPage({ ...options, serviceWorkers: 'block' });
    await p.goto(baseUrl);
    const s = await tools.waitFor(p, `the menu at ${what}`, (t) => inMenu(t) && t.hdLevel === level);
    expectNothingEmpty(s, what);
    await tools.settle(p, 30);
    const packs = [...server.sent.keys()].filter((name) => name.endsWith('.data')).sort();
    assert.deepEqual(packs, [`/velkin-${level}.data`, '/velkin-common.data'], `downloaded at ${what}`);
    await p.context().close();
  }
});

test('a deck chosen before its level\'s other decks are there shows once they are', async () => {
  const p = await openPage({ serviceWorkers: 'block' });
  let release;
  const held = new Promise((r) => { release = r; });
  await p.route('**/velkin-decks-2.data', async (route) => {
    await held;
    await route.continue();
  });
  await p.goto(baseUrl);
  let s = await tools.waitFor(p, 'the menu at level 2', menuAt(2, 640));
  assert.equal(s.deckSheet, 'Deck_01-hd.png');
  await click(p, s, deckBoxOpener(s));
  s = await tools.waitFor(p, 'the deck box', (t) => t.deckOpen === 1);
  await click(p, s, fifthDeck(s));
  s = await tools.waitFor(p, 'the fifth deck chosen', (t) => t.deck === 5 && t.deckOpen === 0);
  await tools.settle(p, 20);
  s = await tools.probe(p);
  assert.equal(s.deckSheet, 'Deck_01-hd.png', 'the cards shown changed before their sheet came');
  release();
  s = await tools.waitFor(p, 'the fifth deck\'s cards', (t) => t.deckSheet === 'Deck_05-hd.png');
  expectNothingEmpty(s, 'after the deck came');
  await p.unroute('**/velkin-decks-2.data');
  await p.context().close();
});

test('a short deck of your own fills from a deck that is there when the saved deck\'s sheet never came', async () => {
  const p = await openPage({ serviceWorkers: 'block' });
  const never = new Promise(() => {});
  await p.route('**/velkin-decks-2.data', async () => { await never; });  // the other decks never come
  await p.goto(baseUrl);
  let s = await tools.waitFor(p, 'the menu at level 2', menuAt(2, 640));
  await p.waitForFunction(() => Module.velkinDecks && Module.velkinDecks.ready);
  await click(p, s, deckBoxOpener(s));
  s = await tools.waitFor(p, 'the deck box', (t) => t.deckOpen === 1);
  await click(p, s, fifthDeck(s));
  s = await tools.waitFor(p, 'the fifth deck chosen', (t) => t.deck === 5 && t.deckOpen === 0);
  // The first deck of your own while the fifth's sheet is due, the second
  // while the first of your own is in play: both fill from a deck that is there.
  for (const [k, name] of [[1, 'First'], [2, 'Second']]) {
    assert.ok(await tools.dropPictures(p, [tools.picture(200, 260, k), tools.picture(260, 200, k + 10)]));
    await tools.answerName(p, name);
    s = await tools.waitFor(p, `the deck "${name}"`, (t) => t.ownDecks === k);
    assert.match(s.notice, new RegExp(`^New deck "${name}" with 2 of your pictures\\.`));
    assert.doesNotMatch(s.notice, /data|\.png/);
    if (k === 1) {
      await click(p, s, deckBoxOpener(s));
      s = await tools.waitFor(p, 'your deck in the box', (t) => t.deckOpen === 1 && t.images.some(([slot]) => slot === 10));
      const [, , x, y] = s.images.find(([slot]) => slot === 10);
      await click(p, s, [x, y]);
      await tools.waitFor(p, 'your deck chosen', (t) => t.ownChosen === 0 && t.deckOpen === 0);
    }
  }
  await p.context().close();
});

test('the page shows the loading colour and a spinner until the game draws', async () => {
  const p = await openPage({ serviceWorkers: 'block' });
  let release;
  const held = new Promise((r) => { release = r; });
  await p.route('**/velkin.wasm', async (route) => {
    await held;
    await route.continue();
  });
  await p.goto(baseUrl);
  const spinner = p.locator('#spinner');
  await spinner.waitFor({ state: 'visible', timeout: 10000 });
  const colour = await p.evaluate(() => getComputedStyle(document.body).backgroundColor);
  assert.equal(colour, 'rgb(40, 40, 80)', 'the loading screen\'s colour');
  assert.ok(await p.evaluate(() => performance.getEntriesByName('velkin-first-frame').length === 1));
  release();
  await tools.waitFor(p, 'the menu', inMenu);
  await p.unroute('**/velkin.wasm');
  assert.equal(await spinner.isVisible(), false);
  await p.context().close();
});

test('a window grown past a level boundary fetches that level and shows it', async () => {
  server.sent.clear();
  const p = await openPage({ serviceWorkers: 'block' });
  await p.goto(baseUrl);
  await tools.waitFor(p, 'the menu at level 2', menuAt(2, 640));
  assert.equal(server.sent.has('/velkin-4.data'), false);
  await p.setViewportSize({ width: 1280, height: 800 });
  const s = await tools.waitFor(p, 'the menu at level 4', menuAt(4, 1280));
  expectNothingEmpty(s, 'after the resize');
  assert.ok(server.sent.has('/velkin-4.data'), 'level 4 was not fetched');
  // The same picture as a first visit at this size: level 4's pictures.
  const shot = await tools.screenshot(p, 'levels-resized-4');
  assert.equal(await differingPixels(p, shot, await freshLevel4Menu()), 0);
  await p.context().close();
});

// The files the worker keeps, as the page sees its cache.
const cachedFiles = (p) => p.evaluate(async () => {
  const names = await caches.keys();
  if (names.length !== 1) return [];
  const cache = await caches.open(names[0]);
  return (await cache.keys()).map((r) => new URL(r.url).pathname);
});

test('offline after the background fill, every level works', async () => {
  const p = await openPage();
  await p.goto(baseUrl);
  await tools.waitFor(p, 'the menu', inMenu);
  await p.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60000 });
  const end = Date.now() + 60000;
  for (;;) {
    const kept = await cachedFiles(p);
    if (LEVEL_PACKS.every((name) => kept.includes(name))) break;
    assert.ok(Date.now() < end, `the fill did not come; the cache holds ${kept.join(' ')}`);
    await new Promise((r) => setTimeout(r, 200));
  }
  await p.context().setOffline(true);
  // Another deck than the first, chosen offline: its cards at every level.
  let s = await tools.probe(p);
  await click(p, s, deckBoxOpener(s));
  await click(p, s, fifthDeck(s));
  await tools.waitFor(p, 'the fifth deck chosen offline', (t) => t.deck === 5 && t.deckOpen === 0);
  for (const { width, height, level } of [
    { width: 400, height: 300, level: 1 }, { width: 1280, height: 800, level: 4 },
    { width: 640, height: 480, level: 2 }]) {
    await p.setViewportSize({ width, height });
    s = await tools.waitFor(p, `the menu at level ${level}, offline`,
      (t) => menuAt(level, width)(t) && t.deckSheet === `Deck_05${SUFFIX[level]}.png`);
    expectNothingEmpty(s, `at level ${level}`);
  }
  // A start offline at another level than the first visit's.
  await p.setViewportSize({ width: 1280, height: 800 });
  await p.reload();
  s = await tools.waitFor(p, 'the menu at level 4 after a reload offline',
    (t) => menuAt(4, 1280)(t) && t.deckSheet === 'Deck_05-hd2.png');
  expectNothingEmpty(s, 'after a reload offline');
  await p.context().close();
});

test('offline before the fill, the game shows the nearest level it has, nothing missing', async () => {
  // A server that has no level but 2 yet: the fill cannot bring the others.
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'velkin-levels-'));
  const partial = path.join(tmp, 'site');
  fs.cpSync(site, partial, { recursive: true });
  fs.rmSync(path.join(partial, 'velkin-1.data'));
  fs.rmSync(path.join(partial, 'velkin-4.data'));
  const own = tools.serve(partial);
  const url = await tools.listen(own);
  try {
    const p = await openPage();
    await p.goto(url);
    await tools.waitFor(p, 'the menu', menuAt(2, 640));
    await p.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60000 });
    await p.waitForFunction(async () => {
      const names = await caches.keys();
      return names.length === 1 && (await (await caches.open(names[0])).match('velkin-2.data')) !== undefined;
    }, null, { timeout: 60000 });
    await p.context().setOffline(true);

    // Level 4 wanted, level 2 at hand: its pictures, every slot filled.
    await p.setViewportSize({ width: 1280, height: 800 });
    let s = await tools.waitFor(p, 'the menu at 1280 wide with level 2', menuAt(2, 1280));
    expectNothingEmpty(s, 'with the nearest level');
    const shot = await tools.screenshot(p, 'levels-nearest-2');
    const stats = await tools.pictureStats(p, shot);
    assert.ok(stats.colours > 300 && stats.darkShare < 0.5, `a blank menu: ${JSON.stringify(stats)}`);
    assert.ok(await differingPixels(p, shot, await freshLevel4Menu()) > 10000,
      'the menu looks as with level 4\'s pictures');

    // So it does for level 1's window, and when the page starts offline.
    await p.setViewportSize({ width: 400, height: 300 });
    s = await tools.waitFor(p, 'the menu at 400 wide with level 2', menuAt(2, 400));
    expectNothingEmpty(s, 'with the nearest level for level 1');
    await p.setViewportSize({ width: 1280, height: 800 });
    await p.reload();
    s = await tools.waitFor(p, 'the menu after a reload offline', menuAt(2, 1280));
    expectNothingEmpty(s, 'after a reload offline');
    await p.context().close();
  } finally {
    own.close();
    fs.rmSync(tmp, { recursive: true, force: true });
  }
});
