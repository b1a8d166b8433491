// The desktop's story of decks told through the page, in headless
// Chromium: pictures, pairs and deck files added, a deck renamed, one
// removed, one replaced by a later deck file of it, one chosen and one
// sent on, each the way the page does it. After every step the page's
// decks folder holds what the desktop's deck box left: the same folders,
// the same files, the same bytes, but where the page's way of writing
// them must differ (said below, where it is compared).
//
// The story, its files and the desktop's decks after each step come from
// the unit test DeckWays.TheDesktopsStoryForThePage, written where
// VELKIN_DECK_WAYS says (ctest -R web_deck_ways_table).
//
// Usage: node deck_ways_test.js SITE_DIR   (the folder tools/build-web.sh made)
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const crypto = require('node:crypto');
const zlib = require('node:zlib');
const tools = require('./page_tools');

const site = path.resolve(process.argv[2] || 'build-web/site');
const ways = process.env.VELKIN_DECK_WAYS;
const ImgOwnPick = 10;  // the first deck of your own's thumbnail in the deck box
const ImgIcons = 97;
const kIconCross = 1;   // its frame: a deck's remove mark
const kType = 'application/x-velkin-deck';

let fflate;  // the site's own zip library
let browser, server, baseUrl;
const problems = [];

before(async () => {
  assert.ok(fs.existsSync(path.join(site, 'fflate.js')), `no web build with its zip library in ${site}`);
  assert.ok(ways && fs.existsSync(path.join(ways, 'steps.json')),
    'no story of the desktop\'s (ctest -R web_deck_ways_table writes it)');
  fflate = require(path.join(site, 'fflate.js'));
  // The site, and the story's files under /ways/ for a deck link.
  const siteHandler = tools.serve(site).listeners('request')[0];
  server = http.createServer((req, res) => {
    const m = /^\/ways\/([^/?#]+)$/.exec(req.url);
    if (!m) return siteHandler(req, res);
    const file = path.join(ways, decodeURIComponent(m[1]));
    if (!fs.existsSync(file)) return res.writeHead(404).end();
    return res.writeHead(200, { 'Content-Type': kType }).end(fs.readFileSync(file));
  });
  baseUrl = await tools.listen(server);
  browser = await tools.launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

// ---- what is compared ----

// Every file under `root`, hidden ones too: relative path -> bytes.
function folderTree(root) {
  const tree = new Map();
  (function walk(dir) {
    for (const e of fs.readdirSync(path.join(root, dir), { withFileTypes: true })) {
      const rel = dir ? `${dir}/${e.name}` : e.name;
      if (e.isDirectory()) walk(rel);
      else tree.set(rel, fs.readFileSync(path.join(root, rel)));
    }
  })('');
  return tree;
}

// The page's decks folder, read from the game's own file system: each
// file's path there and the SHA-256 of its bytes. Its bytes are fetched
// only where they are to be looked at.
async function pageDigests(p) {
  return new Map(Object.entries(await p.evaluate(async () => {
    const out = {};
    const hex = (b) => Array.from(new Uint8Array(b), (x) => x.toString(16).padStart(2, '0')).join('');
    const walk = async (dir) => {
      for (const name of FS.readdir(dir)) {
        if (name === '.' || name === '..') continue;
        const full = `${dir}/${name}`;
        if (FS.isDir(FS.stat(full).mode)) await walk(full);
        else out[full.slice('/decks/'.length)] = hex(await crypto.subtle.digest('SHA-256', FS.readFile(full)));
      }
    };
    await walk('/decks');
    return out;
  })));
}
async function pageFile(p, name) {
  return Buffer.from(await p.evaluate((full) => {
    const bytes = FS.readFile(full);
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }, `/decks/${name}`), 'base64');
}
const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

// A PNG's chunks but its IDAT, and its pixels, unfiltered. Only what the
// game writes: 8 bits a sample, not interlaced.
function readPng(bytes, name) {
  assert.equal(bytes.subarray(0, 8).toString('hex'), '89504e470d0a1a0a', `${name} is no PNG`);
  const chunks = [];
  const idat = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const data = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IDAT') idat.push(data);
    else chunks.push(`${type} ${data.toString('hex')}`);
    at += 12 + length;
  }
  const ihdr = Buffer.from(chunks[0].split(' ')[1], 'hex');
  const width = ihdr.readUInt32BE(0), height = ihdr.readUInt32BE(4);
  const channels = { 0: 1, 2: 3, 4: 2, 6: 4 }[ihdr[9]];
  assert.ok(ihdr[8] === 8 && ihdr[12] === 0 && channels, `${name}: a PNG the game does not write`);
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const from = y * (stride + 1) + 1, row = y * stride, up = row - stride;
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? pixels[row + x - channels] : 0;
      const b = y > 0 ? pixels[up + x] : 0;
      const c = y > 0 && x >= channels ? pixels[up + x - channels] : 0;
      const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
      const predicted = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      pixels[row + x] = (raw[from + x] + predicted) & 0xff;
    }
  }
  return { chunks, width, height, channels, pixels };
}

// Two PNGs show the same: the same chunks but their IDAT, the same
// pixels. The page's PNGs are deflated by the browser's own compressor,
// the desktop's by the game's, so their IDAT bytes differ by design.
// `leftOut`: the cards of a sheet (five rows of five) not compared.
function samePicture(got, want, name, leftOut = new Set()) {
  const g = readPng(got, `the page's ${name}`), w = readPng(want, `the desktop's ${name}`);
  assert.deepEqual(g.chunks, w.chunks, `${name}: its chunks differ`);
  if (!leftOut.size && g.pixels.equals(w.pixels)) return;
  const cardW = w.width / 5, cardH = w.height / 5;
  let differ = 0, first = null;
  for (let y = 0; y < w.height; ++y) {
    for (let x = 0; x < w.width; ++x) {
      if (leftOut.has(Math.floor(y / cardH) * 5 + Math.floor(x / cardW))) continue;
      const at = (y * w.width + x) * w.channels;
      if (!g.pixels.subarray(at, at + w.channels).equals(w.pixels.subarray(at, at + w.channels))) {
        ++differ;
        first = first || [x, y];
      }
    }
  }
  assert.equal(differ, 0, `${name}: ${differ} pixels differ, the first at ${first}`);
}

// Words on a card are set by the page with the browser's fonts and by the
// desktop with its own: those cards of a deck of pairs show the same words
// in other letters. Left out of the sheets' comparison (in the order of
// pairs.json, whose words are compared byte for byte): the cards of words
// in the sheet `file` of the deck in `folder`.
function wordCards(folder, file, tree) {
  const side = /^DeckB[-.]/.test(file) ? 'b' : /^Deck[-.]/.test(file) ? 'a' : null;
  const listed = tree.get(`${folder}/pairs.json`);
  const cards = new Set();
  if (side && listed) {
    JSON.parse(listed).pairs.forEach((pair, v) => { if (typeof pair[side].words === 'string') cards.add(v); });
  }
  return cards;
}

const kId = /[0-9a-f]{32}/;

// The page's decks folder against the desktop's after a step. `ids`
// follows the identities of the decks made here, by folder, from step to
// step: worked out from the deck's own PNG bytes (decklib's MadeHereId),
// they differ from the desktop's as those bytes do, and must stay put.
// `shown`: the PNGs found to show the same after an earlier step.
async function compareTrees(p, want, step, ids, shown) {
  const got = await pageDigests(p);
  assert.deepEqual([...got.keys()].sort(), [...want.keys()].sort(), `${step.what}: the files differ`);
  const madeHere = new Set(step.madeHere);
  for (const [name, bytes] of want) {
    const folder = name.includes('/') ? name.slice(0, name.indexOf('/')) : '';
    const file = folder ? name.slice(folder.length + 1) : name;
    const pair = `${name} ${got.get(name)} ${sha256(bytes)}`;
    if (madeHere.has(folder) && file === 'deck.id') {
      // An identity in the same form as the desktop's.
      const page = await pageFile(p, name);
      const form = (b) => b.toString().replace(kId, 'ID');
      assert.equal(form(page), form(bytes), `${step.what}: ${name}`);
      const id = page.toString().match(kId)[0];
      if (ids.has(folder)) assert.equal(id, ids.get(folder), `${step.what}: ${name} changed`);
      ids.set(folder, id);
    } else if (got.get(name) === sha256(bytes) || shown.has(pair)) {
      continue;
    } else if (file.endsWith('.png')) {
      samePicture(await pageFile(p, name), bytes, `${step.what}: ${name}`, wordCards(folder, file, want));
      shown.add(pair);
    } else {
      assert.fail(`${step.what}: ${name} differs:\n${await pageFile(p, name)}\nthe desktop's:\n${bytes}`);
    }
  }
  for (const folder of [...ids.keys()]) if (!madeHere.has(folder)) ids.delete(folder);
  const made = [...ids.values()];
  assert.equal(new Set(made).size, made.length, `${step.what}: two decks made here have one identity`);
}

// A deck file the page sent on against the desktop's: the same entries in
// the same order, each the same bytes (a PNG: the same picture); the zips
// around them are each platform's own.
function compareDeckFiles(got, want) {
  const g = fflate.unzipSync(new Uint8Array(got)), w = fflate.unzipSync(new Uint8Array(want));
  assert.deepEqual(Object.keys(g), Object.keys(w), 'the deck files\' entries differ');
  for (const [name, bytes] of Object.entries(w)) {
    if (name.endsWith('.png')) samePicture(Buffer.from(g[name]), Buffer.from(bytes), `the deck file's ${name}`);
    else assert.ok(Buffer.from(g[name]).equals(Buffer.from(bytes)), `the deck file's ${name} differs`);
  }
}

// ---- the page's ways ----

async function click(p, s, x, y) {
  const at = await tools.cssPoint(p, s, x, y);
  await p.mouse.click(at.x, at.y);
  await tools.settle(p);
}

async function press(p, key) {
  await p.keyboard.press(key);
  await tools.settle(p);
}

const pageDecks = (p) => p.evaluate(() => Module.velkinDecks.decks());
async function deckAt(p, name) {
  const at = (await pageDecks(p)).findIndex((d) => d.name === name);
  assert.ok(at >= 0, `no deck "${name}" on the page`);
  return at;
}

async function openDeckBox(p) {
  const s = await tools.probe(p);
  if (s.deckOpen !== 1) await click(p, s, s.screenW - 38, 38);
  return tools.waitFor(p, 'the deck box', (t) => t.deckOpen === 1 && t.images.some(([slot]) => slot === ImgOwnPick));
}

// A step's outcome: the game has said something new and is making nothing.
async function said(p, before, what) {
  const s = await tools.waitFor(p, what, (t) => t.notice !== before.notice && !/^Making a deck/.test(t.notice));
  await p.waitForFunction(() => Module.velkinDecks.room());
  return s.notice;
}

// A folder dropped from a file manager (tests/web/own_decks_test.js); its
// name is kept in the page's question for the deck's name.
async function addFolder(p, folder) {
  const children = fs.readdirSync(folder).map((name) => [name, fs.readFileSync(path.join(folder, name))]);
  const before = await tools.probe(p);
  assert.ok(await tools.dropFolder(p, path.basename(folder), children), 'the page let the browser take the drop');
  await tools.answerName(p);
  return said(p, before, 'the deck of the folder');
}

// A folder of pictures with pairs.csv is a deck of pairs: on the page it
// is made in the editor of decks of pairs, which hands it over as here.
// A cell names a picture of the folder, or is words (decklib/pairs_file.h).
// The editor crops each picture to the card's window; here each goes as
// its decoder gave it, as the desktop takes the pictures of the folder.
async function addPairs(p, folder) {
  const pictures = Object.fromEntries(fs.readdirSync(folder).filter((name) => name.endsWith('.png'))
    .map((name) => [name, fs.readFileSync(path.join(folder, name)).toString('base64')]));
  const pairs = fs.readFileSync(path.join(folder, 'pairs.csv'), 'utf8').trim().split('\n').map((line) => line.split(';'));
  const before = await tools.probe(p);
  await p.evaluate(() => Module.velkinSetWords('x'));  // the editor's code, fetched at its first use
  await p.evaluate(async ({ pairs, pictures, name }) => {
    const editor = window.velkinEditor;
    const way = Module.velkinDecks;
    const size = way.size();
    const side = async (cell) => {
      if (!pictures[cell]) {
        const words = editor.setWords(cell, size);
        if (!words.canvas) throw new Error(`${cell}: ${words.problem}`);
        return { kind: 'words', words: cell, label: cell, face: words.canvas };
      }
      const file = new File([Uint8Array.from(atob(pictures[cell]), (c) => c.charCodeAt(0))], cell, { type: 'image/png' });
      const picture = await editor.decodeFile(file, size);
      if (!picture.source) throw new Error(`${cell}: ${picture.problem}`);
      return { kind: 'picture', label: cell, face: picture.source };
    };
    const handed = await Promise.all(pairs.map(async ([a, b]) => ({ a: await side(a), b: await side(b) })));
    if (!way.begin()) throw new Error('the game makes no deck now');
    await editor.handDeck(way, handed, name, '');
  }, { pairs, pictures, name: path.basename(folder) });
  return said(p, before, 'the deck of pairs');
}

// A deck file as the picture picker or a drop gives it.
async function addDeckFile(p, file) {
  const before = await tools.probe(p);
  await p.evaluate(({ b64, name }) => new Promise((resolve) => {
    Module.velkinOpenDeckFiles([new File([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))], name)], resolve);
  }), { b64: fs.readFileSync(file).toString('base64'), name: path.basename(file) });
  return said(p, before, 'the deck of the deck file');
}

// A deck file of a deck that is here, from a deck link: "Replace".
async function replaceByLink(p, file) {
  const before = await tools.probe(p);
  const dialog = p.locator('#deck-file[open]');
  await p.evaluate((hash) => { location.hash = hash; }, `#deck=/ways/${encodeURIComponent(path.basename(file))}`);
  await dialog.getByRole('button', { name: 'Replace', exact: true }).click();
  return said(p, before, 'the deck replaced');
}

// Renamed as the page's dialog for a deck's new name renames it.
async function rename(p, name, to) {
  const before = await tools.probe(p);
  const deck = (await pageDecks(p))[await deckAt(p, name)];
  await p.evaluate(({ id, to }) => Module.velkinDecks.rename(id, to), { id: deck.id, to });
  return said(p, before, 'the new name');
}

// Removed from the deck box: its remove mark, then the question answered
// by keys as on the desktop.
async function remove(p, name) {
  const at = await deckAt(p, name);
  const s = await openDeckBox(p);
  const thumb = s.images.find(([slot]) => slot === ImgOwnPick + at);
  const near = ([, , x, y]) => Math.hypot(x - thumb[2], y - thumb[3]);
  const mark = s.images.filter(([slot, frame]) => slot === ImgIcons && frame === kIconCross).sort((m, n) => near(m) - near(n))[0];
  await click(p, s, mark[2], mark[3]);
  await press(p, 'ArrowLeft');
  await press(p, 'Space');
  await tools.waitFor(p, 'the deck removed', (t) => t.ownDecks === s.ownDecks - 1);
  await press(p, 'Escape');
}

// Chosen in the deck box by its thumbnail.
async function choose(p, name) {
  const at = await deckAt(p, name);
  const s = await openDeckBox(p);
  const [, , x, y] = s.images.find(([slot]) => slot === ImgOwnPick + at);
  await click(p, s, x, y);
  await tools.waitFor(p, 'the deck chosen', (t) => t.ownChosen === at && t.deckOpen === 0);
}

// Sent on by the share mark, to a share sheet stood in for here. The
// probe shows where the first deck's mark stands.
async function sendOn(p, name) {
  assert.equal(await deckAt(p, name), 0, `"${name}" is not the first deck`);
  await p.evaluate(() => {
    navigator.canShare = () => true;
    navigator.share = async (data) => {
      window.shared = Array.from(new Uint8Array(await data.files[0].arrayBuffer()));
    };
  });
  const s = await openDeckBox(p);
  assert.notEqual(s.shareMarkX, undefined, 'no share mark');
  await click(p, s, s.shareMarkX, s.shareMarkY);
  await p.waitForFunction(() => window.shared);
  const bytes = Buffer.from(await p.evaluate(() => window.shared));
  await press(p, 'Escape');
  return bytes;
}

test('the page\'s decks are the desktop\'s after every step of the same story', async () => {
  const steps = JSON.parse(fs.readFileSync(path.join(ways, 'steps.json'), 'utf8'));
  const context = await browser.newContext({ viewport: { width: 640, height: 480 } });
  const p = await tools.openWithDecks(context, baseUrl, problems);
  // The page fetches a level's pictures once its screen needs them, and a
  // deck made before fills its built-in cards at a level not here from the
  // nearest one that is (decklib/deck_maker.cpp). The desktop has every
  // level: so has the page here, fetched as a window that changes size
  // fetches them.
  await p.evaluate(() => [1, 2, 4].forEach((level) => velkinData.requestLevel(level)));
  await p.waitForFunction(() => velkinData.held() === 7, null, { timeout: 60000 });

  const ids = new Map();
  const shown = new Set();
  let sent = null;
  for (const step of steps) {
    const input = path.join(ways, step.input);
    let notice = '';
    if (step.op === 'add' && step.input.endsWith('.velkdeck')) notice = await addDeckFile(p, input);
    else if (step.op === 'add' && fs.existsSync(path.join(input, 'pairs.csv'))) notice = await addPairs(p, input);
    else if (step.op === 'add') notice = await addFolder(p, input);
    else if (step.op === 'replace') notice = await replaceByLink(p, input);
    else if (step.op === 'rename') notice = await rename(p, step.deck, step.to);
    else if (step.op === 'remove') await remove(p, step.deck);
    else if (step.op === 'choose') await choose(p, step.deck);
    else if (step.op === 'export') sent = await sendOn(p, step.deck);
    else assert.fail(`a step the page has no way to take: ${step.op}`);
    if (step.said) assert.ok(notice.includes(step.said), `${step.what}: the game said ${JSON.stringify(notice)}`);
    await compareTrees(p, folderTree(path.join(ways, step.after)), step, ids, shown);
  }
  assert.ok(sent, 'no deck was sent on');
  compareDeckFiles(sent, fs.readFileSync(path.join(ways, 'export.velkdeck')));
  await context.close();
});

test('the console shows no errors', () => {
  assert.deepEqual(problems, []);
});
