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
const zlib = require('node:zlib');
const tools = require('./page_tools');
const { ModeGame, inMenu } = tools;

const site = path.resolve(process.argv[2] || 'build-web/site');
const ImgOwnPick = 10;  // the first deck of your own's thumbnail in the deck box

let browser, server, baseUrl;
const problems = [];

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'ascii');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

// A PNG on the magenta ground that no built-in deck has a pixel of, with a
// block of its own colour and place, so that no two are the same picture.
function picture(width, height, seed) {
  const rgb = [[40, 200, 60], [250, 210, 40], [30, 120, 240]][seed % 3];
  const rows = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; ++y) {
    const row = y * (width * 3 + 1);
    for (let x = 0; x < width; ++x) {
      const inBlock = x > width * (0.2 + 0.1 * seed) && x < width * (0.5 + 0.1 * seed) &&
        y > height * 0.3 && y < height * 0.6;
      rows.set(inBlock ? rgb : [255, 0, 255], row + 1 + 3 * x);
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);  // 8-bit RGB
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(rows)), chunk('IEND', Buffer.alloc(0))]);
}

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
  assert.match(s.notice, /^New deck "My pictures 1" with 3 of your pictures\./);
  assert.match(s.notice, /"notes\.txt" is not a picture this browser can open\./);
  assert.equal(s.ownChosen, -1);
  await tools.screenshot(p, 'own-deck-made');

  // Pictures dropped on the page make a second deck; the browser does not
  // open them in place of the game.
  const kept = await p.evaluate((pngs) => {
    const files = new DataTransfer();
    pngs.forEach((b64, i) => files.items.add(new File([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))],
      `dropped ${i}.png`, { type: 'image/png' })));
    const over = new DragEvent('dragover', { dataTransfer: files, bubbles: true, cancelable: true });
    const drop = new DragEvent('drop', { dataTransfer: files, bubbles: true, cancelable: true });
    document.getElementById('canvas').dispatchEvent(over);
    document.getElementById('canvas').dispatchEvent(drop);
    return over.defaultPrevented && drop.defaultPrevented;
  }, [picture(200, 260, 1).toString('base64'), picture(260, 200, 2).toString('base64')]);
  assert.ok(kept, 'the page let the browser take the drop');
  s = await tools.waitFor(p, 'the dropped deck', (t) => t.ownDecks === 2);
  assert.match(s.notice, /^New deck "My pictures 2" with 2 of your pictures\./);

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

test('the console shows no errors', () => {
  assert.deepEqual(problems, []);
});
