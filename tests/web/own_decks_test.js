// Decks of your own in the browser, in headless Chromium: pictures chosen
// through the page's picker become a deck (a file that is no picture is
// skipped, and said so), pictures dropped on the page another, the first
// is chosen in the deck box, a game shows its pictures on the board, and
// after an offline reload both decks are still there, the first still
// chosen and played again. A dropped folder is read as on the desktop, and
// each deck takes the name typed in the page's dialog.
//
// Usage: node own_decks_test.js SITE_DIR   (the folder tools/build-web.sh made)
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

async function click(p, s, x, y) {
  const at = await tools.cssPoint(p, s, x, y);
  await p.mouse.click(at.x, at.y);
  await tools.settle(p);
}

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

test('pictures chosen on the page become a deck that is played, and kept offline', async () => {
  const context = await browser.newContext({ viewport: { width: 640, height: 480 } });
  const p = await context.newPage();
  tools.watch(p, problems);
  await tools.holdAudio(p);
  // Playwright catches the page's file choosers once it listens for them,
  // which takes a moment to reach the browser: listen from the start.
  p.on('filechooser', () => {});
  await p.goto(baseUrl);
  let s = await tools.waitFor(p, 'the menu', inMenu);
  assert.equal(s.ownDecks, 0);
  assert.equal(s.ownChosen, -1);
  assert.equal(s.notice, '');
  // Offline play needs the worker in control.
  await p.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60000 });

  // A button of the page's own, large enough for a finger, named for
  // those who hear the page.
  const mark = p.getByRole('button', { name: 'Make a deck of your pictures' });
  await mark.waitFor({ state: 'visible', timeout: 30000 });
  const box = await mark.boundingBox();
  assert.ok(box.width >= 44 && box.height >= 44, `the button is ${box.width} x ${box.height}`);
  const [chooser] = await Promise.all([
    p.waitForEvent('filechooser'),
    p.mouse.click(box.x + box.width / 2, box.y + box.height / 2),
  ]);
  assert.ok(chooser.isMultiple());
  // Pictures, and deck files (deck_files_test.js).
  assert.equal(await chooser.element().getAttribute('accept'), 'image/*,.velkdeck,application/x-velkin-deck');
  // The last is a large landscape photo, which the page shrinks first.
  await chooser.setFiles([
    { name: 'first.png', mimeType: 'image/png', buffer: picture(300, 400, 0) },
    { name: 'notes.txt', mimeType: 'text/plain', buffer: Buffer.from('not a picture\n') },
    { name: 'second.png', mimeType: 'image/png', buffer: picture(300, 400, 1) },
    { name: 'third.png', mimeType: 'image/png', buffer: picture(2400, 1800, 2) },
  ]);
  assert.equal(await tools.answerName(p), 'My pictures 1');
  s = await tools.waitFor(p, 'the new deck', (t) => t.ownDecks === 1);
  assert.match(s.notice, /^New deck "My pictures 1" with 3 of your pictures\./);
  assert.match(s.notice, /"notes\.txt" is not a picture this browser can open\./);
  assert.equal(s.ownChosen, -1);
  // The keys are the game's again: Tab puts the ring on the menu's buttons.
  assert.equal(s.menuFocus, 0);
  await p.keyboard.press('Tab');
  s = await tools.waitFor(p, 'the ring', (t) => t.menuFocus !== 0, { timeout: 5000 });
  await p.keyboard.press('Escape');
  await tools.waitFor(p, 'no ring', (t) => t.menuFocus === 0, { timeout: 5000 });
  await tools.screenshot(p, 'own-deck-made');

  // Pictures dropped on the page make a second deck; the browser does not
  // open them in place of the game.
  const kept = await tools.dropPictures(p, [picture(200, 260, 1), picture(260, 200, 2)]);
  assert.ok(kept, 'the page let the browser take the drop');
  assert.equal(await tools.answerName(p), 'My pictures 2');
  s = await tools.waitFor(p, 'the dropped deck', (t) => t.ownDecks === 2);
  assert.match(s.notice, /^New deck "My pictures 2" with 2 of your pictures\./);

  // Chosen by pointer in the deck box, in the row under the eight.
  await click(p, s, s.screenW - 38, 38);
  s = await tools.waitFor(p, 'the deck box', (t) => t.deckOpen === 1 && t.images.some(([slot]) => slot === ImgOwnPick));
  await tools.screenshot(p, 'own-deck-box');
  // The add tile after your decks opens the picture picker.
  const [tileChooser] = await Promise.all([p.waitForEvent('filechooser'), click(p, s, s.addTileX, s.addTileY)]);
  assert.ok(tileChooser.isMultiple(), 'the add tile\'s picker takes several pictures');
  s = await tools.probe(p);
  assert.equal(s.deckOpen, 1);
  const [, , x, y] = s.images.find(([slot]) => slot === ImgOwnPick);
  await click(p, s, x, y);
  s = await tools.waitFor(p, 'the deck chosen', (t) => t.ownChosen === 0 && t.deckOpen === 0);
  await p.waitForFunction(() => Module.velkinDecks.saved());
  await tools.expectOwnFaces(p, 'own-deck-board');

  await context.setOffline(true);
  await p.reload();
  s = await tools.waitFor(p, 'the deck after an offline reload',
    (t) => inMenu(t) && t.ownDecks === 2 && t.ownChosen === 0);
  assert.equal(s.notice, '');
  await tools.expectOwnFaces(p, 'own-deck-offline');
  // The stored decks came in with the wasm's deck code in place, kept offline.
  assert.equal(await p.evaluate(() => Module.velkinLaterBlocking()), 0, 'the game waited for the deck code');
  await context.close();
});

test('a dropped folder or chosen pictures make a deck under the name typed; Cancel makes none', async () => {
  const context = await browser.newContext({ viewport: { width: 640, height: 480 } });
  const p = await context.newPage();
  tools.watch(p, problems);
  p.on('filechooser', () => {});
  await p.goto(baseUrl);
  await tools.waitFor(p, 'the menu', inMenu);
  await p.waitForFunction(() => Module.velkinDecks && Module.velkinDecks.ready);

  // Read in name order, numbers as numbers; hidden files left out; a folder
  // in it passed over. The folder's name is proposed.
  const text = Buffer.from('not a picture\n');
  assert.ok(await tools.dropFolder(p, 'Summer trip', [
    ['10.png', text], ['3.png', picture(300, 400, 1)], ['2.png', text], ['1.png', picture(300, 400, 0)],
    ['.hidden.png', picture(300, 400, 2)], ['sub'],
  ]));
  assert.equal(await tools.answerName(p, 'Été 2024'), 'Summer trip');
  let s = await tools.waitFor(p, 'the folder\'s deck', (t) => t.ownDecks === 1);
  assert.match(s.notice, /^New deck "Été 2024" with 2 of your pictures\./);
  assert.match(s.notice, /"2\.png" is not a picture.*"10\.png" is not a picture.*"sub" is a folder inside the folder/);

  const choose = async (files) => {
    const [chooser] = await Promise.all([p.waitForEvent('filechooser'), p.locator('#own-deck').click()]);
    await chooser.setFiles(files);
  };
  // A header that claims more pixels than a picture may have is refused
  // without decoding.
  const huge = picture(60, 50, 0);
  huge.writeUInt32BE(6000, 16);
  huge.writeUInt32BE(5000, 20);
  const files = [
    { name: 'huge.png', mimeType: 'image/png', buffer: huge },
    { name: 'a.png', mimeType: 'image/png', buffer: picture(200, 260, 1) },
    { name: 'b.png', mimeType: 'image/png', buffer: picture(260, 200, 2) },
  ];
  await choose(files);
  assert.equal(await tools.answerName(p, false), 'My pictures 1');
  await tools.settle(p, 10);
  s = await tools.probe(p);
  assert.equal(s.ownDecks, 1, 'Cancel made a deck');

  await choose(files);
  await tools.answerName(p, 'Cats');
  s = await tools.waitFor(p, 'the named deck', (t) => t.ownDecks === 2);
  assert.match(s.notice, /^New deck "Cats" with 2 of your pictures\./);
  assert.match(s.notice, /"huge\.png" is too large: 6000 x 5000 pixels \(at most 25 megapixels\)/);

  // The first deck is renamed from the deck box, in the page's dialog, and
  // keeps its folder.
  await click(p, s, s.screenW - 38, 38);
  s = await tools.waitFor(p, 'the deck box', (t) => t.deckOpen === 1 && t.nameTagX !== undefined);
  await click(p, s, s.nameTagX, s.nameTagY);
  assert.equal(await tools.answerName(p, 'Grand-mère おばあちゃん'), 'Cats');
  s = await tools.waitFor(p, 'the new name', (t) => /is named/.test(t.notice));
  assert.equal(s.notice, 'The deck "Cats" is named "Grand-mère おばあちゃん" now.');
  await p.waitForFunction(() => Module.velkinDecks.saved());
  await p.reload();
  await p.waitForFunction(() => Module.velkinDecks && Module.velkinDecks.ready);
  const names = await p.evaluate(() => Module.velkinDecks.decks().map((d) => d.folder + ': ' + d.name).sort());
  assert.deepEqual(names, ['Cats: Grand-mère おばあちゃん', 'Été 2024: Été 2024']);
  await context.close();
});

test('the worker turns pictures upright by their EXIF orientation and shrinks them to the size asked', async () => {
  const context = await browser.newContext();
  const p = await context.newPage();
  tools.watch(p, problems);
  await p.goto(baseUrl);
  const results = await p.evaluate(async () => {
    // 800 x 400 as stored: red on the left, blue on the right.
    const c = new OffscreenCanvas(800, 400);
    const g = c.getContext('2d');
    g.fillStyle = '#f00';
    g.fillRect(0, 0, 400, 400);
    g.fillStyle = '#00f';
    g.fillRect(400, 0, 400, 400);
    const jpeg = new Uint8Array(await (await c.convertToBlob({ type: 'image/jpeg', quality: 0.95 })).arrayBuffer());
    const withOrientation = (o) => {
      const tiff = [0x4d, 0x4d, 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, o, 0, 0, 0, 0, 0, 0];
      const app1 = [0xff, 0xe1, 0, 8 + tiff.length, 0x45, 0x78, 0x69, 0x66, 0, 0, ...tiff];
      return new Blob([jpeg.subarray(0, 2), new Uint8Array(app1), jpeg.subarray(2)], { type: 'image/jpeg' });
    };
    const worker = new Worker('picture_worker.js');
    const ask = (message) => new Promise((resolve) => {
      worker.onmessage = (e) => resolve(e.data);
      worker.postMessage(message);
    });
    const colour = (r, x, y) => {
      const i = 4 * (y * r.width + x);
      return r.rgba[i] > 160 && r.rgba[i + 2] < 90 ? 'red' : r.rgba[i + 2] > 160 && r.rgba[i] < 90 ? 'blue' : '?';
    };
    const out = [];
    // The header read as a JPEG's (decoded at a reduced scale where the
    // browser can) and as an unknown kind's (decoded by createImageBitmap).
    for (const kind of ['jpeg', 'other']) {
      for (const o of [1, 3, 6, 8]) {
        const turned = o >= 5;
        const width = turned ? 100 : 200, height = turned ? 200 : 100;
        const r = await ask({ id: o, file: withOrientation(o), head: { kind, rawWidth: 800, rawHeight: 400, orientation: o },
          width, height, limit: 25e6 });
        out.push([kind, o, r.width, r.height, r.rgba ? colour(r, 2, 2) : r.failed, r.rgba ? colour(r, r.width - 3, r.height - 3) : '']);
      }
    }
    worker.terminate();
    return out;
  });
  const expected = { 1: [200, 100, 'red', 'blue'], 3: [200, 100, 'blue', 'red'], 6: [100, 200, 'red', 'blue'], 8: [100, 200, 'blue', 'red'] };
  for (const [kind, o, ...got] of results) assert.deepEqual(got, expected[o], `${kind}, orientation ${o}`);
  await context.close();
});

test('a picture whose bytes are not as many as its size says is refused', async () => {
  const context = await browser.newContext({ viewport: { width: 640, height: 480 } });
  const p = await context.newPage();
  tools.watch(p, problems);
  await p.goto(baseUrl);
  await tools.waitFor(p, 'the menu', inMenu);
  await p.waitForFunction(() => Module.velkinDecks && Module.velkinDecks.ready);
  await p.evaluate(() => {
    const way = Module.velkinDecks;
    const plain = (w, h, r, g, b) => {
      const rgba = new Uint8Array(w * h * 4);
      for (let i = 0; i < rgba.length; i += 4) rgba.set([r, g, b, 255], i);
      return rgba;
    };
    way.begin();
    way.add(plain(300, 399, 10, 200, 30), 300, 400, 'short.png');
    way.add(plain(300, 400, 250, 0, 250), 300, 400, 'first.png');
    way.add(plain(300, 400, 30, 120, 240), 300, 400, 'second.png');
    way.end(0);
  });
  const s = await tools.waitFor(p, 'the deck', (t) => t.ownDecks === 1);
  assert.match(s.notice, /^New deck "My pictures 1" with 2 of your pictures\./);
  assert.match(s.notice, /"short\.png" is not a picture that can be used\./);
  await context.close();
});

test('the console shows no errors', () => {
  assert.deepEqual(problems, []);
});
