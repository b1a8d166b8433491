// The browser game as an app, in headless Chromium: its manifest and icons,
// the service worker that keeps it for offline play, a new build taking over
// as a whole (and a half-uploaded one not at all), touch, and the fullscreen
// mark. Prints what a first visit downloads and the time to the menu on
// a first visit and on a cached visit offline.
//
// Usage: node app_test.js SITE_DIR   (the folder tools/build-web.sh made)
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const tools = require('./page_tools');
const { ModeMenu, ModeGame, PhasePick, inMenu, readyToPick } = tools;

const site = path.resolve(process.argv[2] || 'build-web/site');
const webSource = path.resolve(__dirname, '../../web');

let browser, server, baseUrl;
const problems = [];
const contexts = [];

// A page of its own browser profile, audio held until the player acts.
async function openPage(options = {}) {
  const context = await browser.newContext({ viewport: { width: 640, height: 480 }, ...options });
  contexts.push(context);
  const p = await context.newPage();
  tools.watch(p, problems);
  await tools.holdAudio(p);
  return p;
}

// Loads `url` (or reloads) and times it until the menu is in place.
async function toMenu(p, url) {
  const start = Date.now();
  if (url) await p.goto(url);
  else await p.reload();
  await tools.waitFor(p, 'the menu', inMenu);
  return Date.now() - start;
}

// Polls `fn` in the page (it may be async) until it returns true.
async function until(p, what, fn, arg, timeout = 60000) {
  const end = Date.now() + timeout;
  while (!(await p.evaluate(fn, arg))) {
    assert.ok(Date.now() < end, `timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

const cacheNames = (p) => p.evaluate(() => caches.keys());

async function controlled(p) {
  await p.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60000 });
}

// The files the site's worker keeps, with their SHA-256, and its build.
function workerList(dir) {
  const text = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
  const build = /const BUILD = '([0-9a-f]+)'/.exec(text)[1];
  const files = JSON.parse(/new Map\(Object\.entries\((\{[^}]*\})\)\)/.exec(text)[1]);
  return { build, files };
}

// SHA-256 of each of `names` as the page gets it now.
function pageHashes(p, names) {
  return p.evaluate(async (list) => {
    const out = {};
    for (const name of list) {
      const data = await (await fetch(name)).arrayBuffer();
      const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', data));
      out[name] = Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
    }
    return out;
  }, names);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function tap(p, at) {
  await p.touchscreen.tap(at.x, at.y);
  await tools.settle(p);
}

async function press(p, key) {
  await p.keyboard.press(key);
  await tools.settle(p);
}

// Picks the cards of the round in order with the mouse; returns the state
// once the round is judged.
async function playRound(p) {
  const start = await tools.waitFor(p, 'the cards to be picked', readyToPick, { timeout: 90000 });
  for (let k = start.pickCount + 1; k <= start.shownCount; ++k) {
    const at = await tools.nextCard(p, await tools.probe(p));
    await p.mouse.click(at.x, at.y);
    await tools.settle(p);
    await tools.waitFor(p, `pick ${k}`, (t) => t.pickCount >= k || t.phase !== PhasePick);
  }
  return tools.waitFor(p, 'the round to be judged', (t) => t.phase !== PhasePick);
}

before(async () => {
  assert.ok(fs.existsSync(path.join(site, 'sw.js')), `no web build in ${site}`);
  server = tools.serve(site);
  baseUrl = await tools.listen(server);
  browser = await tools.launch();
});

after(async () => {
  for (const context of contexts) await context.close().catch(() => {});
  if (browser) await browser.close();
  if (server) server.close();
});

test('the manifest parses and its icons load at their stated sizes', async () => {
  const p = await openPage();
  await toMenu(p, baseUrl);
  const cdp = await p.context().newCDPSession(p);
  const { errors, data } = await cdp.send('Page.getAppManifest');
  assert.deepEqual(errors, [], 'the browser finds fault with the manifest');
  const manifest = JSON.parse(data);
  assert.ok(manifest.name && manifest.short_name);
  // Relative, so that the site works from any folder of any server.
  for (const key of ['start_url', 'scope']) assert.match(manifest[key], /^\.\//, key);
  assert.ok(['fullscreen', 'standalone'].includes(manifest.display));
  for (const key of ['background_color', 'theme_color']) assert.match(manifest[key], /^#[0-9a-f]{6}$/, key);
  const themeMeta = await p.locator('meta[name=theme-color]').getAttribute('content');
  assert.equal(themeMeta, manifest.theme_color);

  const sizes = await p.evaluate(async (icons) => Promise.all(icons.map(async (icon) => {
    const img = new Image();
    img.src = new URL(icon.src, new URL('manifest.webmanifest', location.href)).href;
    await img.decode();
    return `${img.naturalWidth}x${img.naturalHeight}`;
  })), manifest.icons);
  assert.deepEqual(sizes, manifest.icons.map((icon) => icon.sizes));
  const has = (size, purpose) => manifest.icons.some((i) => i.sizes === size && (i.purpose || 'any')
    .split(' ').includes(purpose));
  assert.ok(has('192x192', 'any') && has('512x512', 'any'), 'icons of 192 and 512 pixels');
  assert.ok(manifest.icons.some((i) => (i.purpose || '').includes('maskable')), 'a maskable icon');

  // With its worker in control, the browser would offer to install it.
  await controlled(p);
  // (A test profile is an incognito one, where browsers install nothing.)
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors.filter((e) => e.errorId !== 'in-incognito'), []);
  await p.context().close();
});

test('after the first visit the game starts, plays and keeps its scores offline', async () => {
  // First visits, each on a fresh profile; the last one goes on offline.
  const firstVisits = [];
  let p;
  for (let run = 0; run < 3; ++run) {
    if (p) await p.context().close();
    server.sent.clear();
    p = await openPage();
    firstVisits.push(await toMenu(p, baseUrl));
    await controlled(p);
  }
  // What the last first visit downloaded, the worker's copies included.
  const { files } = workerList(site);
  await until(p, 'the files in the cache', async (count) => {
    const names = await caches.keys();
    return names.length === 1 && (await (await caches.open(names[0])).keys()).length === count;
  }, Object.keys(files).length);
  let total = 0, gzipped = 0;
  const lines = [];
  for (const [name, bytes] of [...server.sent].sort((a, b) => b[1] - a[1])) {
    const file = path.join(site, name === '/index.html' ? 'index.html' : name);
    const packed = zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
    const copies = bytes / fs.statSync(file).size;
    total += bytes;
    gzipped += packed * copies;
    lines.push(`  ${name}: ${bytes} bytes (${copies} x), gzip ${packed}`);
  }
  console.log(`first visit downloads ${total} bytes, gzip ${gzipped}:\n${lines.join('\n')}`);

  // Everything the worker keeps was fetched; nothing else is in its cache.
  const kept = await p.evaluate(async () => {
    const cache = await caches.open((await caches.keys())[0]);
    return (await cache.keys()).map((r) => new URL(r.url).pathname.slice(1)).sort();
  });
  assert.deepEqual(kept, Object.keys(files).sort());

  await p.addInitScript(() => {
    window.persistAsked = 0;
    const real = navigator.storage.persist.bind(navigator.storage);
    navigator.storage.persist = () => { window.persistAsked += 1; return real(); };
  });
  await p.context().setOffline(true);
  const offline = [];
  for (let run = 0; run < 3; ++run) offline.push(await toMenu(p));
  console.log(`time to the menu: first visit ${firstVisits.join(', ')} ms (median ${median(firstVisits)}); ` +
    `cached, offline ${offline.join(', ')} ms (median ${median(offline)})`);
  assert.equal(await p.evaluate(() => navigator.onLine), false);

  // A game, offline: start, win a round, quit; the score goes in the table.
  let s = await tools.probe(p);
  const easy = await tools.easyButton(p, s);
  await p.mouse.click(easy.x, easy.y);
  await tools.waitFor(p, 'a game', (t) => t.mode === ModeGame);
  const judged = await playRound(p);
  assert.ok(judged.score > 0, 'right picks scored nothing');
  await press(p, 'Escape');
  await tools.waitFor(p, 'the pause panel', (t) => t.paused === 1);
  await press(p, 'ArrowLeft');
  await press(p, 'Enter');
  s = await tools.waitFor(p, 'the menu after the game', (t) => t.mode === ModeMenu, { timeout: 30000 });
  assert.equal(s.scores[0], judged.score);
  assert.ok(await p.evaluate(() => window.persistAsked) >= 1, 'persistent storage was not asked for');
  const saved = await p.evaluate(() => localStorage.getItem('velkin.state'));
  assert.equal(saved.split('|').length, 99, 'the saved string keeps its format');

  await toMenu(p);
  s = await tools.probe(p);
  assert.equal(s.scores[0], judged.score);
  assert.equal(s.scores[30], judged.score);
  await p.context().close();
});

// A copy of `from` with a changed page, script and wasm, and its own worker.
function newBuild(from, to) {
  fs.cpSync(from, to, { recursive: true });
  const page = path.join(to, 'index.html');
  fs.writeFileSync(page, fs.readFileSync(page, 'utf8').replace('<head>',
    '<head>\n<meta name="velkin-build" content="new">'));
  fs.appendFileSync(path.join(to, 'velkin.js'), '\n// the new build\n');
  // A custom section at the end leaves the wasm valid.
  const name = Buffer.from('velkin.new');
  const section = Buffer.concat([Buffer.from([0, name.length + 1, name.length]), name]);
  fs.appendFileSync(path.join(to, 'velkin.wasm'), section);
  const { files } = workerList(from);
  execFileSync('cmake', [`-DSITE=${to}`, `-DTEMPLATE=${path.join(webSource, 'sw.js')}`,
    `-DFILES=${Object.keys(files).join(';')}`, '-P', path.join(webSource, 'stamp-sw.cmake')]);
}

test('a new build replaces the old one as a whole; a half-uploaded one never gets in', async () => {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'velkin-sites-'));
  const next = path.join(tmp, 'next');
  const half = path.join(tmp, 'half');
  newBuild(site, next);
  // The new build's worker and page, but the old wasm still in place.
  fs.cpSync(next, half, { recursive: true });
  fs.copyFileSync(path.join(site, 'velkin.wasm'), path.join(half, 'velkin.wasm'));

  let root = site;
  const own = tools.serve(() => root);
  const url = await tools.listen(own);
  try {
    const old = workerList(site);
    const fresh = workerList(next);
    assert.notEqual(fresh.build, old.build);
    const names = Object.keys(old.files);
    const p = await openPage();
    await toMenu(p, url);
    await controlled(p);
    // Asks the server for a new worker and waits for its fate.
    const tryUpdate = () => p.evaluate(async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      await reg.update().catch(() => {});
      const worker = reg.installing || reg.waiting;
      if (!worker) return 'none';
      return new Promise((resolve) => {
        const check = () => {
          if (['activated', 'redundant'].includes(worker.state)) resolve(worker.state);
        };
        worker.addEventListener('statechange', check);
        check();
      });
    });
    const onlyCache = (build) => until(p, `only the cache of build ${build}`, async (b) => {
      const names = await caches.keys();
      return names.length === 1 && names[0].endsWith(` ${b}`);
    }, build);

    root = half;
    await toMenu(p);
    assert.equal(await tryUpdate(), 'redundant', 'a worker with the wrong wasm was installed');
    await onlyCache(old.build);
    await toMenu(p);
    assert.deepEqual(await pageHashes(p, names), old.files);

    // With a second page of the game open, which may be loading, the new
    // build comes in but waits.
    const other = await p.context().newPage();
    await toMenu(other, url);
    root = next;
    await toMenu(p);  // still the old build, from its cache
    assert.equal(await p.locator('meta[name=velkin-build]').count(), 0);
    await until(p, 'the new build to be ready', async () =>
      (await navigator.serviceWorker.getRegistration()).waiting !== null);
    await tools.settle(p, 30);
    assert.equal((await cacheNames(p)).length, 2, 'the new build took over beside another page');
    assert.deepEqual(await pageHashes(other, names), old.files);

    // The page left alone takes the new build in for its next start.
    await other.close();
    await toMenu(p);
    assert.equal(await p.locator('meta[name=velkin-build]').count(), 0);
    await onlyCache(fresh.build);
    await toMenu(p);
    assert.equal(await p.locator('meta[name=velkin-build]').count(), 1);
    assert.deepEqual(await pageHashes(p, names), fresh.files);
    await p.context().close();
  } finally {
    own.close();
    fs.rmSync(tmp, { recursive: true, force: true });
  }
});

test('without a service worker the game is the same, only not offline', async () => {
  const p = await openPage({ serviceWorkers: 'block' });
  await toMenu(p, baseUrl);
  const s = await tools.probe(p);
  await p.mouse.click(...Object.values(await tools.easyButton(p, s)));
  await tools.waitFor(p, 'a game', (t) => t.mode === ModeGame);
  assert.equal(await p.evaluate(() => navigator.serviceWorker.controller), null);
  await p.context().close();
});

test('on a touch screen a tap acts once, starts the sound, and the page stays put', async () => {
  const p = await openPage({ viewport: { width: 360, height: 640 }, hasTouch: true, isMobile: true,
    deviceScaleFactor: 1 });
  await p.addInitScript(() => {
    window.seen = { mouse: 0, menusLeft: 0 };
    for (const name of ['mousedown', 'mouseup', 'click']) {
      window.addEventListener(name, () => { window.seen.mouse += 1; }, true);
    }
    window.addEventListener('contextmenu', (e) => {
      if (!e.defaultPrevented) window.seen.menusLeft += 1;
    });
  });
  // Swipes, a pinch, a double tap and a long press, as raw touches (the
  // browser's own gestures come from these).
  const cdp = await p.context().newCDPSession(p);
  const touches = (type, points = []) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
  const pause = (ms) => new Promise((r) => setTimeout(r, ms));
  const stroke = async (from, to, steps = 10) => {
    await touches('touchStart', from);
    for (let i = 1; i <= steps; ++i) {
      await touches('touchMove', from.map(([x, y], k) => [x + (to[k][0] - x) * i / steps,
        y + (to[k][1] - y) * i / steps]));
      await pause(16);
    }
    await touches('touchEnd');
  };
  const gestures = async (x, y) => {
    await stroke([[x, y + 100]], [[x - 60, y - 200]]);
    await stroke([[x, y - 100]], [[x, y + 200]]);
    await stroke([[x - 10, y - 20], [x + 10, y + 20]], [[x - 100, y - 200], [x + 100, y + 200]]);
    for (let k = 0; k < 2; ++k) {
      await touches('touchStart', [[x, y]]);
      await touches('touchEnd');
      await pause(60);
    }
    await touches('touchStart', [[x, y]]);
    await pause(1500);
    await touches('touchEnd');
    await pause(300);
    return p.evaluate(() => ({
      scroll: [window.scrollX, window.scrollY, document.scrollingElement.scrollTop],
      scale: window.visualViewport.scale,
      offset: [window.visualViewport.offsetLeft, window.visualViewport.offsetTop],
      selected: String(window.getSelection()),
      menusLeft: window.seen.menusLeft,
    }));
  };
  const still = { scroll: [0, 0, 0], scale: 1, offset: [0, 0], selected: '', menusLeft: 0 };

  // The page alone, while the game still loads: its loading line.
  let release;
  const held = new Promise((r) => { release = r; });
  await p.route('**/velkin.wasm', async (route) => {
    await held;
    await route.continue();
  });
  await p.goto(baseUrl);
  const line = await p.locator('#status').boundingBox();
  assert.deepEqual(await gestures(line.x + line.width / 2, line.y + line.height / 2), still,
    'over the loading line');
  release();
  await tools.waitFor(p, 'the menu', inMenu);
  await p.unroute('**/velkin.wasm');

  // The game's taps, from here on.
  await p.evaluate(() => { window.seen.mouse = 0; });
  let s = await tools.probe(p);
  await tap(p, await tools.easyButton(p, s));
  s = await tools.waitFor(p, 'a game', (t) => t.mode === ModeGame);
  assert.equal(s.difficulty, 1);
  await tools.waitFor(p, 'the sound to start', (t) => t.audio === 'running', { timeout: 10000 });

  s = await tools.waitFor(p, 'the cards to be picked', readyToPick, { timeout: 90000 });
  const picked = s.pickCount;
  await tap(p, await tools.nextCard(p, s));
  await tools.waitFor(p, 'the pick', (t) => t.pickCount === picked + 1);
  await tools.settle(p, 10);
  assert.equal((await tools.probe(p)).pickCount, picked + 1, 'one tap picked more than once');
  assert.equal(await p.evaluate(() => window.seen.mouse), 0, 'taps also came as mouse events');

  assert.deepEqual(await gestures(180, 320), still, 'over the game');

  // Turning the phone resizes the game as a window resize does.
  await p.setViewportSize({ width: 640, height: 360 });
  s = await tools.waitFor(p, 'the game turned', (t) => t.deviceW === 640 && t.deviceH === 360);
  assert.ok(s.screenW > s.screenH);
  await p.context().close();
});

test('the fullscreen mark is the page\'s, not the game\'s', async () => {
  const p = await openPage();
  await p.addInitScript(() => {
    window.canvasPresses = 0;
    document.addEventListener('DOMContentLoaded', () => {
      document.getElementById('canvas').addEventListener('mousedown', () => { window.canvasPresses += 1; });
    });
  });
  await toMenu(p, baseUrl);
  const mark = p.locator('#fullscreen');
  assert.ok(await mark.isVisible());
  const box = await mark.boundingBox();
  const at = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  // Over the game's picture, but the game gets every press there as before.
  assert.equal(await p.evaluate(({ x, y }) => document.elementFromPoint(x, y).id, at), 'canvas');
  // What the menu draws, but the frame-rate counter in the bottom-left corner.
  const slots = (t) => t.images.filter(([, , x, y]) => x > 60 || y < t.screenH - 30)
    .map(([slot]) => slot).sort();
  const before = await tools.probe(p);
  await p.mouse.click(at.x, at.y);
  await p.waitForFunction(() => document.fullscreenElement === document.documentElement);
  await mark.waitFor({ state: 'hidden', timeout: 5000 });  // not over the game in full screen
  // Full screen may be a new window size, to which the game reloads.
  await tools.settle(p, 10);
  const after = await tools.waitFor(p, 'the menu in full screen', inMenu);
  assert.equal(await p.evaluate(() => window.canvasPresses), 1);
  // The corner has nothing of the game's to press: the menu draws what it did.
  assert.equal(after.mode, ModeMenu);
  assert.deepEqual(slots(after), slots(before));
  await p.evaluate(() => document.exitFullscreen());
  await p.waitForFunction(() => !document.fullscreenElement);
  await mark.waitFor({ state: 'visible', timeout: 5000 });
  await p.context().close();
});

test('the console shows no errors', () => {
  assert.deepEqual(problems, []);
});
