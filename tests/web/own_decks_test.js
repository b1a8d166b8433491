// Decks of your own in the browser, in headless Chromium: pictures chosen
// through the page's picker become a deck (a file that is no picture is
// skipped, and said so), pictures dropped on the page another, the first
// is chosen in the deck box, a game shows its pictures on the board, and
// after an offline reload both decks are still there, the first still
// chosen and played again.
//
// Usage: node own_decks_test.js SITE_DIR   (the folder tools/build-web.sh made)
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const tools = require('./page_tools');
const { ModeGame, inMenu, picture } = tools;

const site = path.resolve(process.argv[2] || 'build-web/site');
const ImgOwnPick = 10;  // the first deck of your own's thumbnail in the deck box

let browser, server, baseUrl;
const problems = [];

// The share of the page in that magenta.
async function magentaShare(p, shot) {
  return p.evaluate(async (b64) => {
    const img = new Image();
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    let magenta = 0;
    for (let i = 0; i < d.length; i += 4) {
      if (d[i] > 220 && d[i + 1] < 40 && d[i + 2] > 220) ++magenta;
    }
    return magenta / (d.length / 4);
  }, shot.toString('base64'));
}

async function click(p, s, x, y) {
  const at = await tools.cssPoint(p, s, x, y);
  await p.mouse.click(at.x, at.y);
  await tools.settle(p);
}

// A game from the menu; the board is shown face up first.
async function expectOwnFaces(p, name) {
  const s = await tools.probe(p);
  const easy = await tools.easyButton(p, s);
  await p.mouse.click(easy.x, easy.y);
  await tools.waitFor(p, 'a game', (t) => t.mode === ModeGame);
  let share = 0;
  for (let k = 0; k < 40 && share <= 0.004; ++k) {
    share = await magentaShare(p, await tools.screenshot(p, name));
    if (share <= 0.004) await new Promise((r) => setTimeout(r, 200));
  }
  assert.ok(share > 0.004, `${name}: none of the pictures on the board (magenta share ${share})`);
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

  const mark = p.locator('#own-deck');
  await mark.waitFor({ state: 'visible', timeout: 30000 });
  const box = await mark.boundingBox();
  const [chooser] = await Promise.all([
    p.waitForEvent('filechooser'),
    p.mouse.click(box.x + box.width / 2, box.y + box.height / 2),
  ]);
  assert.ok(chooser.isMultiple());
  assert.equal(await chooser.element().getAttribute('accept'), 'image/*');
  // The last is a large landscape photo, which the page shrinks first.
  await chooser.setFiles([
    { name: 'first.png', mimeType: 'image/png', buffer: picture(300, 400, 0) },
    { name: 'notes.txt', mimeType: 'text/plain', buffer: Buffer.from('not a picture\n') },
    { name: 'second.png', mimeType: 'image/png', buffer: picture(300, 400, 1) },
    { name: 'third.png', mimeType: 'image/png', buffer: picture(2400, 1800, 2) },
  ]);
  s = await tools.waitFor(p, 'the new deck', (t) => t.ownDecks === 1);
  assert.match(s.notice, /^New deck "My pictures 1": 3 pictures/);
  assert.match(s.notice, /"notes\.txt": not a picture this browser can open/);
  assert.equal(s.ownChosen, -1);
  await tools.screenshot(p, 'own-deck-made');

  // Pictures dropped on the page make a second deck; the browser does not
  // open them in place of the game.
  const kept = await tools.dropPictures(p, [picture(200, 260, 1), picture(260, 200, 2)]);
  assert.ok(kept, 'the page let the browser take the drop');
  s = await tools.waitFor(p, 'the dropped deck', (t) => t.ownDecks === 2);
  assert.match(s.notice, /^New deck "My pictures 2": 2 pictures/);

  // Chosen by pointer in the deck box, in the row under the eight.
  await click(p, s, s.screenW - 38, 38);
  s = await tools.waitFor(p, 'the deck box', (t) => t.deckOpen === 1 && t.images.some(([slot]) => slot === ImgOwnPick));
  await tools.screenshot(p, 'own-deck-box');
  const [, , x, y] = s.images.find(([slot]) => slot === ImgOwnPick);
  await click(p, s, x, y);
  s = await tools.waitFor(p, 'the deck chosen', (t) => t.ownChosen === 0 && t.deckOpen === 0);
  await p.waitForFunction(() => Module.velkinDecks.saved());
  await expectOwnFaces(p, 'own-deck-board');

  await context.setOffline(true);
  await p.reload();
  s = await tools.waitFor(p, 'the deck after an offline reload',
    (t) => inMenu(t) && t.ownDecks === 2 && t.ownChosen === 0);
  assert.equal(s.notice, '');
  await expectOwnFaces(p, 'own-deck-offline');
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
  assert.match(s.notice, /^New deck "My pictures 1": 2 pictures/);
  assert.match(s.notice, /"short\.png": no picture/);
  await context.close();
});

test('the console shows no errors', () => {
  assert.deepEqual(problems, []);
});
