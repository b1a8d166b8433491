// Decks of your own in two tabs of one browser, in headless Chromium: each
// tab stores only what it changed, so a deck made in one tab is never erased
// by the other tab's next save (a deck chosen is enough to save), the other
// tab takes it up at once, and both decks are there after a reload; a deck
// removed in one tab leaves the other and stays removed; two
// decks made at the same moment under one name are both kept. Decks that
// earlier versions of the page stored (through emscripten's IDBFS) are read,
// and a change made while a tab stores is not taken as stored.
//
// Usage: node tabs_test.js SITE_DIR   (the folder tools/build-web.sh made)
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const tools = require('./page_tools');
const { inMenu, picture } = tools;

const site = path.resolve(process.argv[2] || 'build-web/site');
const ImgOwnPick = 10;  // the first deck of your own's thumbnail in the deck box

let browser, server, baseUrl;
const problems = [];

before(async () => {
  assert.ok(fs.existsSync(path.join(site, 'own_decks.js')), `no web build in ${site}`);
  server = tools.serve(site);
  baseUrl = await tools.listen(server);
  browser = await tools.launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

// Two tabs of one fresh profile, in the menu with their stored decks read.
async function twoTabs() {
  const context = await browser.newContext({ viewport: { width: 640, height: 480 } });
  const tabs = [];
  for (let k = 0; k < 2; ++k) {
    tabs.push(await tools.openWithDecks(context, baseUrl, problems));
  }
  return { context, tabs };
}

const saved = (p) => p.waitForFunction(() => Module.velkinDecks.saved());

async function makeDeck(p, seed) {
  const before = (await tools.probe(p)).updates;
  assert.ok(await tools.dropPictures(p, [picture(200, 260, seed), picture(260, 200, seed + 1)]));
  await tools.answerName(p);
  const s = await tools.waitFor(p, 'a new deck', (t) => t.updates > before && /^New deck/.test(t.notice));
  return s.notice;
}

async function click(p, s, x, y) {
  const at = await tools.cssPoint(p, s, x, y);
  await p.mouse.click(at.x, at.y);
  await tools.settle(p);
}

async function chooseFirstOwnDeck(p) {
  let s = await tools.probe(p);
  await click(p, s, s.screenW - 38, 38);
  s = await tools.waitFor(p, 'the deck box', (t) => t.deckOpen === 1 && t.images.some(([slot]) => slot === ImgOwnPick));
  const [, , x, y] = s.images.find(([slot]) => slot === ImgOwnPick);
  await click(p, s, x, y);
  await tools.waitFor(p, 'the deck chosen', (t) => t.ownChosen === 0 && t.deckOpen === 0);
}

const decksIn = (p, n, what) => tools.waitFor(p, what, (t) => inMenu(t) && t.ownDecks === n, { timeout: 15000 });

test('a deck made in each of two tabs is kept in both, and after a reload', async () => {
  const { context, tabs: [a, b] } = await twoTabs();
  await makeDeck(a, 0);
  await saved(a);
  await makeDeck(b, 1);
  await saved(b);
  // Choosing a deck saves the choice: it must not take the other tab's deck.
  await chooseFirstOwnDeck(a);
  await saved(a);
  await decksIn(a, 2, 'the other tab\'s deck in the first');
  await decksIn(b, 2, 'both decks in the second');
  for (const p of [a, b]) {
    await p.reload();
    await decksIn(p, 2, 'both decks after a reload');
  }
  assert.equal((await tools.probe(a)).ownChosen, 0);
  await context.close();
});

test('a deck removed in one tab leaves the other too, and does not come back', async () => {
  const { context, tabs: [a, b] } = await twoTabs();
  await makeDeck(a, 0);
  await saved(a);
  await makeDeck(b, 1);
  await saved(b);
  await decksIn(a, 2, 'both decks in the first tab');
  // Removed as the game removes a deck: out of the store by a rename, then
  // deleted, then stored.
  await a.evaluate(() => {
    const gone = '/decks/.gone-0123abcd';
    FS.rename('/decks/My pictures 1', gone);
    for (const f of FS.readdir(gone)) if (f[0] !== '.') FS.unlink(`${gone}/${f}`);
    FS.rmdir(gone);
    Module.velkinDecks.save();
  });
  await saved(a);
  await decksIn(b, 1, 'the deck gone from the second tab');
  // The second tab's next save stores what it has, not the deck again.
  await chooseFirstOwnDeck(b);
  await saved(b);
  await a.reload();
  await decksIn(a, 1, 'one deck after a reload');
  await context.close();
});

test('decks made at the same moment in two tabs under one name are both kept', async () => {
  const { context, tabs: [a, b] } = await twoTabs();
  // While another tab stores its decks, none can: both decks are made
  // meanwhile, each tab knowing nothing of the other's.
  await a.evaluate(() => new Promise((held) => {
    navigator.locks.request('velkin-decks', () => new Promise((release) => {
      window.releaseDecks = release;
      held();
    }));
  }));
  assert.match(await makeDeck(a, 0), /^New deck "My pictures 1"/);
  assert.match(await makeDeck(b, 1), /^New deck "My pictures 1"/);
  await a.evaluate(() => window.releaseDecks());
  await saved(a);
  await saved(b);
  await decksIn(a, 2, 'both decks in the first tab');
  await decksIn(b, 2, 'both decks in the second tab');
  await b.reload();
  await decksIn(b, 2, 'both decks after a reload');
  await context.close();
});

test('decks stored in the layout of earlier versions are read, their leftovers dropped', async () => {
  const { context, tabs: [a, b] } = await twoTabs();
  await makeDeck(a, 0);
  await saved(a);
  await b.close();
  // What IDBFS wrote: a record per folder and per file, keyed by path, with
  // a Date timestamp; a deck half written and one half removed were kept
  // too, and the choice lived in "chosen".
  const left = await a.evaluate(() => new Promise((resolve, reject) => {
    const files = FS.readdir('/decks/My pictures 1').filter((n) => n[0] !== '.');
    const contents = files.map((n) => FS.readFile(`/decks/My pictures 1/${n}`));
    const req = indexedDB.open('/decks', 21);
    req.onerror = () => reject(req.error);
    req.onsuccess = () => {
      const tx = req.result.transaction(['FILE_DATA'], 'readwrite');
      const store = tx.objectStore('FILE_DATA');
      store.clear();
      const when = new Date(1700000000000);
      for (const folder of ['/decks/Summer', '/decks/.new-0123abcd', '/decks/.gone-4567ef01']) {
        store.put({ timestamp: when, mode: 16877 }, folder);
        files.forEach((n, i) => store.put({ timestamp: when, mode: 33188, contents: contents[i] }, `${folder}/${n}`));
      }
      store.put({ timestamp: when, mode: 33188, contents: new TextEncoder().encode('Summer\n') }, '/decks/chosen');
      tx.oncomplete = () => resolve(files.length);
      tx.onerror = () => reject(tx.error);
    };
  }));
  assert.ok(left >= 7);
  await a.reload();
  await tools.waitFor(a, 'the old deck', (t) => inMenu(t) && t.ownDecks === 1);
  await saved(a);
  const keys = await a.evaluate(() => new Promise((resolve) => {
    indexedDB.open('/decks', 21).onsuccess = (e) => {
      const req = e.target.result.transaction(['FILE_DATA']).objectStore('FILE_DATA').getAllKeys();
      req.onsuccess = () => resolve(req.result);
    };
  }));
  assert.deepEqual(keys.filter((k) => /\/\.(new|gone)-/.test(k)), []);
  assert.ok(keys.includes('/decks/Summer/deck.txt'));
  await context.close();
});

test('a change the game makes while a tab stores is stored after it', async () => {
  const { context, tabs: [a] } = await twoTabs();
  await makeDeck(a, 0);
  await saved(a);
  // The game remembers a choice while the records are being written.
  // It names the deck by its identity.
  const chosen = await a.evaluate(() => Module.velkinDecks.decks()[0].id + '\n');
  await a.evaluate((chosen) => {
    const way = Module.velkinDecks;
    const real = way.exchange;
    way.exchange = function (...args) {
      way.exchange = real;
      const writing = real.apply(this, args);
      FS.writeFile('/decks/.chosen', chosen);
      way.save();
      return writing;
    };
    FS.writeFile('/decks/.chosen', '\n');
    way.save();
  }, chosen);
  await saved(a);
  const stored = await a.evaluate(() => new Promise((resolve) => {
    indexedDB.open('/decks', 21).onsuccess = (e) => {
      const req = e.target.result.transaction(['FILE_DATA']).objectStore('FILE_DATA').get('/decks/.chosen');
      req.onsuccess = () => resolve(req.result && new TextDecoder().decode(req.result.contents));
    };
  }));
  assert.equal(stored, chosen);
  await context.close();
});

test('the console shows no errors', () => {
  assert.deepEqual(problems, []);
});
