// What the browser tests share: a static server for a built site, the
// browser, and the game seen through its velkin_probe (app/main_web.cpp).
// Needs playwright-core (tests/web/package.json) and /usr/bin/chromium.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const zlib = require('node:zlib');
const { chromium } = require('playwright-core');

const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';
const shotsDir = process.env.VELKIN_WEB_SHOTS;

// Game constants the tests steer by.
const ModeMenu = 1;
const ModeGame = 10;
const PhasePick = 2;
const ImgButtons = 95;      // the three difficulty buttons are its frames 0 to 2
const kFaceDown = -20;
const Plane = { value: 0, flip: 250, flipStep: 500, offsetY: 750, offsetX: 1000 };
const kGrid = 15, kCellW = 50, kCellH = 66;

const mimeTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

// Serves the folder `root()` names at the time of each request, so a test
// can put a new build in place. Like most static hosts it sends validators
// and answers a revalidation with 304. `sent` counts the bytes of each path.
function serve(root) {
  const rootOf = typeof root === 'function' ? root : () => root;
  const sent = new Map();
  const server = http.createServer((req, res) => {
    const base = path.resolve(rootOf());
    let name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    if (name === '/') name = '/index.html';
    const file = path.join(base, path.normalize(name));
    if (!file.startsWith(base + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.stat(file, (statErr, stat) => {
      if (statErr || !stat.isFile()) {
        res.writeHead(404).end();
        return;
      }
      const headers = {
        'Content-Type': mimeTypes[path.extname(file)] || 'application/octet-stream',
        'ETag': `"${stat.size}-${stat.mtimeMs}"`,
        'Last-Modified': stat.mtime.toUTCString(),
      };
      if (req.headers['if-none-match'] === headers.ETag) {
        res.writeHead(304, headers).end();
        return;
      }
      fs.readFile(file, (err, data) => {
        if (err) {
          res.writeHead(404).end();
          return;
        }
        sent.set(name, (sent.get(name) || 0) + data.length);
        res.writeHead(200, headers);
        res.end(data);
      });
    });
  });
  server.sent = sent;
  return server;
}

// Starts `server` on 127.0.0.1, which browsers count as a secure origin
// (service workers work there over plain http); returns its address.
async function listen(server) {
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  return `http://127.0.0.1:${server.address().port}/`;
}

// Playwright starts the browser on a fresh profile of its own, removed when
// it closes.
function launch() {
  return chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
}

// Whether a browser lets a page start sound before any input varies (and
// does under automation): hold every audio context suspended at first, as
// a browser that waits for the player does.
function holdAudio(p) {
  return p.addInitScript(() => {
    const Real = window.AudioContext;
    window.AudioContext = class extends Real {
      constructor(...args) {
        super(...args);
        this.suspend();
      }
    };
    window.webkitAudioContext = window.AudioContext;
  });
}

// Console errors, page errors and failed requests go to `problems`.
function watch(p, problems) {
  p.on('console', (m) => { if (m.type() === 'error') problems.push(`console: ${m.text()}`); });
  p.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  p.on('requestfailed', (r) => {
    // The wasm's later part is fetched as the menu stands: a reload then
    // cuts its fetch short, which the next start makes again.
    if (/\/velkin\.deferred\.wasm$/.test(r.url()) && r.failure()?.errorText === 'net::ERR_ABORTED') return;
    problems.push(`request failed: ${r.url()}`);
  });
}

async function probe(p) {
  return JSON.parse(await p.evaluate(() => Module.ccall('velkin_probe', 'string')));
}

// Polls the game until `done(state)` holds; fails with the last state.
async function waitFor(p, what, done, { timeout = 60000 } = {}) {
  const end = Date.now() + timeout;
  let state;
  for (;;) {
    try {
      state = await probe(p);
      if (done(state)) return state;
    } catch (e) {
      state = e.message;  // the script is not there yet
    }
    if (Date.now() > end) {
      if (state && state.board) delete state.board;
      assert.fail(`timed out waiting for ${what}; last state: ${JSON.stringify(state).slice(0, 600)}`);
    }
    await new Promise((r) => setTimeout(r, 50));
  }
}

// The game reads input once per update, and takes one action per press only
// once an update has seen every key up: give it a few updates after each.
async function settle(p, n = 3) {
  const from = (await probe(p)).updates;
  await waitFor(p, `${n} updates`, (t) => t.updates >= from + n);
}

// The menu, loaded and slid into place.
const inMenu = (s) => s.mode === ModeMenu && s.loading === 0 && s.menuSlide === 0;

// A point of the virtual screen in CSS pixels of the page.
async function cssPoint(p, s, x, y) {
  const ratio = await p.evaluate(() => window.devicePixelRatio);
  return { x: (x * s.scale) / ratio, y: (y * s.scale) / ratio };
}

function cellCentre(s, c) {
  const x0 = Math.trunc(s.screenW * 0.5 - (kCellW / 2) * (s.boardW - 1));
  const y0 = Math.trunc(s.screenH * 0.5 - (kCellH / 2) * (s.boardH - 1));
  return { x: x0 + kCellW * (c % kGrid), y: y0 + kCellH * Math.floor(c / kGrid) };
}

const cells = (s) => [...Array(kGrid * kGrid).keys()].filter((c) => s.board[Plane.value + c] !== 0);
const resting = (s, c) => s.board[Plane.flipStep + c] === 0 && s.board[Plane.offsetX + c] === 0 &&
  s.board[Plane.offsetY + c] === 0;
const readyToPick = (s) => s.phase === PhasePick && !s.paused && cells(s).every((c) => resting(s, c));

// The centre of the Easy button in the menu, in CSS pixels.
async function easyButton(p, s) {
  const easy = s.images.find(([slot, frame]) => slot === ImgButtons && frame === 0);
  assert.ok(easy, 'no difficulty button drawn');
  return cssPoint(p, s, easy[2], easy[3]);
}

// The face-down card the game wants next, in CSS pixels.
async function nextCard(p, s) {
  const value = s.sequence[s.pickCount + 1];
  const c = cells(s).find((i) => s.board[Plane.value + i] === value &&
    s.board[Plane.flip + i] === kFaceDown && resting(s, i));
  assert.notEqual(c, undefined, `no face-down card of value ${value}`);
  const centre = cellCentre(s, c);
  return cssPoint(p, s, centre.x, centre.y);
}

async function screenshot(p, name) {
  const shot = await p.screenshot();
  if (shotsDir) {
    fs.mkdirSync(shotsDir, { recursive: true });
    fs.writeFileSync(path.join(shotsDir, `${name}.png`), shot);
  }
  return shot;
}

// What the page shows, measured in the page itself from a screenshot.
async function pictureStats(p, shot) {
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
    const colours = new Set();
    let dark = 0;
    for (let i = 0; i < d.length; i += 4) {
      colours.add((d[i] >> 3) << 10 | (d[i + 1] >> 3) << 5 | (d[i + 2] >> 3));
      if (d[i] + d[i + 1] + d[i + 2] < 30) ++dark;
    }
    return { width: c.width, height: c.height, colours: colours.size, darkShare: dark / (d.length / 4) };
  }, shot.toString('base64'));
}

// The share of a screenshot in the magenta of picture() below.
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

// A game from the menu shows the pictures of picture() on its board (face up
// first).
async function expectOwnFaces(p, name) {
  const s = await probe(p);
  const easy = await easyButton(p, s);
  await p.mouse.click(easy.x, easy.y);
  await waitFor(p, 'a game', (t) => t.mode === ModeGame);
  let share = 0;
  for (let k = 0; k < 40 && share <= 0.004; ++k) {
    share = await magentaShare(p, await screenshot(p, name));
    if (share <= 0.004) await new Promise((r) => setTimeout(r, 200));
  }
  assert.ok(share > 0.004, `${name}: none of the pictures on the board (magenta share ${share})`);
}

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

// PNG files (Buffers) dropped on the game's canvas as files named
// "dropped N.png"; true when the page kept the browser from taking them.
function dropPictures(p, pngs) {
  return p.evaluate((all) => {
    const files = new DataTransfer();
    all.forEach((b64, i) => files.items.add(new File([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))],
      `dropped ${i}.png`, { type: 'image/png' })));
    const over = new DragEvent('dragover', { dataTransfer: files, bubbles: true, cancelable: true });
    const drop = new DragEvent('drop', { dataTransfer: files, bubbles: true, cancelable: true });
    document.getElementById('canvas').dispatchEvent(over);
    document.getElementById('canvas').dispatchEvent(drop);
    return over.defaultPrevented && drop.defaultPrevented;
  }, pngs.map((b) => b.toString('base64')));
}

// A folder dropped from a file manager, as the browser hands it over: entries
// of a folder, read in pieces. `children`: [name, bytes] for a file, [name]
// for a folder in it. True when the page kept the browser from the drop.
function dropFolder(p, folder, children) {
  return p.evaluate(({ folder, children }) => {
    const entry = ({ name, b64, inside }) => (inside ? {
      isFile: false, isDirectory: true, name,
      createReader() {
        const pieces = [inside.slice(0, 2).map(entry), inside.slice(2).map(entry), []];
        return { readEntries: (ok) => ok(pieces.shift() || []) };
      },
    } : {
      isFile: true, isDirectory: false, name,
      file: (ok) => ok(new File([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))], name)),
    });
    const drop = new Event('drop', { bubbles: true, cancelable: true });
    drop.dataTransfer = {
      types: ['Files'], files: [],
      items: [{ kind: 'file', webkitGetAsEntry: () => entry({ name: folder, inside: children }) }],
    };
    document.getElementById('canvas').dispatchEvent(drop);
    return drop.defaultPrevented;
  }, { folder, children: children.map(([name, bytes]) => (bytes ? { name, b64: bytes.toString('base64') } : { name, inside: [] })) });
}

// Answers the page's question for a new deck's name: `name` typed over its
// proposal, or the proposal kept (null), or Cancel (false). The proposal.
async function answerName(p, name = null) {
  const dialog = p.locator('#deck-name[open]');
  await dialog.waitFor({ timeout: 30000 });
  const field = p.getByLabel('Name of the deck');
  const proposal = await field.inputValue();
  if (name === false) {
    await p.getByRole('button', { name: 'Cancel' }).click();
  } else {
    if (name !== null) await field.fill(name);
    await field.press('Enter');
  }
  await dialog.waitFor({ state: 'detached', timeout: 5000 }).catch(() => {});
  await p.locator('#deck-name:not([open])').waitFor({ state: 'attached', timeout: 5000 });
  return proposal;
}

// A new page of `context` at `url`, watched into `problems`, once its menu
// stands and the stored decks are in.
async function openWithDecks(context, url, problems) {
  const p = await context.newPage();
  watch(p, problems);
  await holdAudio(p);
  await p.goto(url);
  await waitFor(p, 'the menu', inMenu);
  await p.waitForFunction(() => Module.velkinDecks && Module.velkinDecks.ready);
  return p;
}

module.exports = {
  ModeMenu, ModeGame, PhasePick, ImgButtons, kFaceDown, kGrid, Plane,
  serve, listen, launch, holdAudio, watch, probe, waitFor, settle, inMenu, cssPoint, cellCentre,
  cells, resting, readyToPick, easyButton, nextCard, screenshot, pictureStats, magentaShare, expectOwnFaces, picture, dropPictures,
  dropFolder, answerName, openWithDecks,
};
