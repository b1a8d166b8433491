// The browser build played in headless Chromium: the page loads with its
// loading line, fits the window at the screen's pixel density, shows the
// menu, a click starts a game, keys pause it, hiding the page pauses and
// saves, a round is played and won, a finished game's score survives a
// reload, a round is played with a scripted gamepad alone, a blur of the page
// pauses without saving, and the console stays free of errors throughout.
//
// Usage: node browser_test.js SITE_DIR   (the folder tools/build-web.sh made)
// Needs playwright-core (tests/web/package.json) and /usr/bin/chromium. With
// VELKIN_WEB_SHOTS=DIR the screenshots are kept there to look at.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const tools = require('./page_tools');
const { ModeMenu, ModeGame, PhasePick, ImgButtons, Plane, kFaceDown, kGrid, inMenu, cellCentre, cells, resting,
  readyToPick, screenshot, pictureStats } = tools;

const site = path.resolve(process.argv[2] || 'build-web/site');

let server, baseUrl, browser, page;
const problems = [];  // console errors, page errors and failed requests

const watch = (p) => tools.watch(p, problems);
const probe = (p = page) => tools.probe(p);
const waitFor = (what, done, { p = page, timeout } = {}) => tools.waitFor(p, what, done, { timeout });
const settle = (n) => tools.settle(page, n);
const cssPoint = (s, x, y, p = page) => tools.cssPoint(p, s, x, y);

async function press(key) {
  await page.keyboard.press(key);
  await settle();
}

async function click(at) {
  await page.mouse.click(at.x, at.y);
  await settle();
}

before(async () => {
  assert.ok(fs.existsSync(path.join(site, 'velkin.wasm')), `no web build in ${site}`);
  server = tools.serve(site);
  baseUrl = await tools.listen(server);
  browser = await tools.launch();
  // 640 by 480: the smallest picture files, the cheapest frames for a
  // software renderer.
  const context = await browser.newContext({ viewport: { width: 640, height: 480 } });
  page = await context.newPage();
  watch(page);
  await tools.holdAudio(page);
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

test('the loading line shows until the game runs, then the menu', async () => {
  // Hold the wasm back a moment so the loading line can be seen.
  let release;
  const held = new Promise((r) => { release = r; });
  await page.route('**/velkin.wasm', async (route) => {
    await held;
    await route.continue();
  });
  await page.goto(baseUrl);
  const line = page.locator('#status');
  assert.match(await line.textContent(), /^Loading/);
  assert.ok(await line.isVisible());
  release();
  await waitFor('the menu', inMenu);
  await page.unroute('**/velkin.wasm');
  assert.equal(await line.isVisible(), false);

  const s = await probe();
  assert.equal(s.audio, 'suspended', 'no sound may start before the player does anything');
  // The menu needs none of the wasm's deck code, which comes after it.
  assert.equal(await page.evaluate(() => Module.velkinLaterBlocking()), 0, 'the start waited for the deck code');
  const stats = await pictureStats(page, await screenshot(page, 'menu'));
  assert.equal(stats.width, 640);
  // The menu's pictures, not a blank or one-colour screen.
  assert.ok(stats.colours > 300, `only ${stats.colours} colours on screen`);
  assert.ok(stats.darkShare < 0.5, `${Math.round(stats.darkShare * 100)}% of the screen is black`);
});

test('the canvas fills the window at the screen\'s pixel density', async () => {
  const context = await browser.newContext({ viewport: { width: 500, height: 300 }, deviceScaleFactor: 2 });
  const p = await context.newPage();
  watch(p);
  await p.goto(baseUrl);
  let s = await waitFor('the menu at double density', inMenu, { p });
  const size = () => p.evaluate(() => {
    const c = document.getElementById('canvas');
    return { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight };
  });
  assert.deepEqual(await size(), { w: 1000, h: 600, cssW: 500, cssH: 300 });
  assert.equal(s.deviceW, 1000);
  assert.equal(s.deviceH, 600);
  // 1000 pixels wide: the middle resolution of the pictures, and a virtual
  // screen of the window's shape.
  assert.equal(s.hdLevel, 2);
  assert.equal(s.screenW, 640);
  assert.equal(s.screenH, 384);
  await screenshot(p, 'menu-double-density');

  // A new window size reaches the game, which reloads to suit it.
  await p.setViewportSize({ width: 300, height: 400 });
  s = await waitFor('the menu after a resize', (t) => inMenu(t) && t.deviceW === 600, { p });
  assert.deepEqual(await size(), { w: 600, h: 800, cssW: 300, cssH: 400 });
  assert.equal(s.screenW, 360);
  assert.equal(s.screenH, 480);
  await screenshot(p, 'menu-resized');
  await context.close();
});

test('a browser without WebGL 2 is told so', async () => {
  const context = await browser.newContext({ viewport: { width: 320, height: 240 } });
  const p = await context.newPage();
  const errors = [];
  p.on('pageerror', (e) => errors.push(e.message));
  await p.addInitScript(() => {
    const real = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === 'webgl2' ? null : real.call(this, kind, ...rest);
    };
  });
  await p.goto(baseUrl);
  await p.locator('#status', { hasText: 'WebGL 2' }).waitFor({ timeout: 30000 });
  assert.deepEqual(errors, []);
  await context.close();
});

test('a click on a difficulty button starts a game and the sound', async () => {
  const s = await waitFor('the menu', inMenu);
  const easy = s.images.find(([slot, frame]) => slot === ImgButtons && frame === 0);
  assert.ok(easy, 'no difficulty button drawn');
  const at = await cssPoint(s, easy[2], easy[3]);
  await click(at);
  const g = await waitFor('a game', (t) => t.mode === ModeGame);
  assert.equal(g.difficulty, 1);
  assert.ok(g.boardW > 0 && g.boardH > 0);
  await waitFor('the sound to start', (t) => t.audio === 'running', { timeout: 10000 });
});

test('keys pause the game and resume it', async () => {
  await press('Escape');
  await waitFor('the pause panel', (t) => t.paused === 1);
  const shot = await screenshot(page, 'paused');
  // The game stands still while paused.
  const before = await probe();
  await settle(10);
  const later = await probe();
  assert.equal(later.paused, 1);
  assert.deepEqual(later.board, before.board);
  assert.ok((await pictureStats(page, shot)).colours > 100);
  await press('Enter');  // the selection starts on resume
  await waitFor('the game to go on', (t) => t.paused === 0 && t.mode === ModeGame);
});

test('hiding the page pauses the game and saves', async () => {
  await page.evaluate(() => localStorage.removeItem('velkin.state'));
  const setHidden = (hidden) => page.evaluate((h) => {
    if (h) {
      Object.defineProperty(document, 'hidden', { value: true, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    } else {
      delete document.hidden;
      delete document.visibilityState;
    }
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  let saved, s;
  try {
    saved = await page.evaluate(() => localStorage.getItem('velkin.state'));
    s = await probe();
  } finally {
    await setHidden(false);
  }
  assert.ok(saved && saved.split('|').length === 99, `saved: ${saved}`);
  assert.equal(s.paused, 1);
  // Back with the pause panel open; a key resumes.
  await settle();
  assert.equal((await probe()).paused, 1);
  await press('Enter');
  await waitFor('the game to go on', (t) => t.paused === 0 && t.mode === ModeGame);
});

let finalScore = 0;

test('a round is played and won', async () => {
  const start = await waitFor('the cards to be picked', readyToPick, { timeout: 90000 });
  const lives = start.lives;
  for (let k = start.pickCount + 1; k <= start.shownCount; ++k) {
    const s = await probe();
    const value = s.sequence[k];
    const c = cells(s).find((i) => s.board[Plane.value + i] === value &&
      s.board[Plane.flip + i] === kFaceDown && resting(s, i));
    assert.notEqual(c, undefined, `no face-down card of value ${value}`);
    const centre = cellCentre(s, c);
    const at = await cssPoint(s, centre.x, centre.y);
    await click(at);
    await waitFor(`pick ${k}`, (t) => t.pickCount >= k || t.phase !== PhasePick);
  }
  const judged = await waitFor('the round to be judged', (t) => t.phase !== PhasePick);
  assert.equal(judged.lives, lives, 'a round of right picks cost a heart');
  assert.ok(judged.score > start.score, 'right picks scored nothing');
  finalScore = judged.score;
  await screenshot(page, 'round-won');
});

test('a finished game\'s score survives a reload', async () => {
  assert.ok(finalScore > 0, 'needs the round above');
  // Quit from the pause panel: the game ends and its score is entered.
  await press('Escape');
  await waitFor('the pause panel', (t) => t.paused === 1);
  await press('ArrowLeft');
  assert.equal((await probe()).pauseSel, -1, 'the quit entry is selected');
  await press('Enter');
  const menu = await waitFor('the menu after the game', (t) => t.mode === ModeMenu, { timeout: 30000 });
  assert.equal(menu.scores[0], finalScore, 'best score of the easy table');
  assert.equal(menu.scores[30], finalScore, 'last score of the easy table');

  await page.reload();
  const again = await waitFor('the menu after the reload', inMenu);
  await screenshot(page, 'menu-after-reload');
  assert.equal(again.scores[0], finalScore);
  assert.equal(again.scores[30], finalScore);
});

// A gamepad in the standard layout whose buttons and stick the test sets:
// navigator.getGamepads is replaced in the page.
const Pad = { a: 0, rightShoulder: 5, start: 9, up: 12, down: 13, left: 14, right: 15 };

async function plugPad() {
  await page.evaluate(() => {
    const pad = {
      id: 'Scripted pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
      axes: [0, 0, 0, 0],
      buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
    };
    window.scriptedPad = pad;
    Object.defineProperty(navigator, 'getGamepads', { value: () => [pad, null, null, null], configurable: true });
  });
}

async function padButton(index, down) {
  await page.evaluate(([i, d]) => {
    const b = window.scriptedPad.buttons[i];
    b.pressed = d;
    b.touched = d;
    b.value = d ? 1 : 0;
    window.scriptedPad.timestamp = performance.now();
  }, [index, down]);
  await settle();
}

async function padPress(index) {
  await padButton(index, true);
  await padButton(index, false);
}

async function padStick(x, y) {
  await page.evaluate(([px, py]) => {
    window.scriptedPad.axes[0] = px;
    window.scriptedPad.axes[1] = py;
    window.scriptedPad.timestamp = performance.now();
  }, [x, y]);
  await settle();
}

test('a round is played with a gamepad alone', async () => {
  await waitFor('the menu', inMenu);
  await plugPad();
  // A starts a game at the selected difficulty.
  await padPress(Pad.a);
  const start = await waitFor('the cards to be picked', readyToPick, { timeout: 90000 });
  const lives = start.lives;
  // The stick shows the card cursor; it does not move on the first push.
  await padStick(1, 0);
  await padStick(0, 0);
  let s = await waitFor('the card cursor', (t) => t.cursorOn === 1);
  await screenshot(page, 'pad-cursor');
  for (let k = start.pickCount + 1; k <= start.shownCount; ++k) {
    s = await probe();
    const value = s.sequence[k];
    const c = cells(s).find((i) => s.board[Plane.value + i] === value &&
      s.board[Plane.flip + i] === kFaceDown && resting(s, i));
    assert.notEqual(c, undefined, `no face-down card of value ${value}`);
    const tx = c % kGrid, ty = Math.floor(c / kGrid);
    for (let moves = 0; moves < 20 && (s.cursorX !== tx || s.cursorY !== ty); ++moves) {
      const button = s.cursorX < tx ? Pad.right : s.cursorX > tx ? Pad.left : s.cursorY < ty ? Pad.down : Pad.up;
      await padPress(button);
      s = await probe();
    }
    assert.deepEqual([s.cursorX, s.cursorY], [tx, ty], 'the d-pad did not bring the cursor to the card');
    await padPress(Pad.a);
    await waitFor(`pick ${k}`, (t) => t.pickCount >= k || t.phase !== PhasePick);
  }
  const judged = await waitFor('the round to be judged', (t) => t.phase !== PhasePick);
  assert.equal(judged.lives, lives, 'a round of right picks cost a heart');
  assert.ok(judged.score > start.score, 'right picks scored nothing');

  // Start pauses; the shoulder steps the selection from resume to sound.
  await padPress(Pad.start);
  await waitFor('the pause panel', (t) => t.paused === 1);
  await padPress(Pad.rightShoulder);
  assert.equal((await probe()).pauseSel, 1);
  await padPress(Pad.start);
  await waitFor('the game to go on', (t) => t.paused === 0 && t.mode === ModeGame);
});

test('a blur of the page pauses the game without saving', async () => {
  const running = await waitFor('a running game', (t) => t.mode === ModeGame && t.paused === 0);
  await page.evaluate(() => localStorage.removeItem('velkin.state'));
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
  const s = await waitFor('the pause panel', (t) => t.paused === 1);
  // As after minimising: the panel keeps the entry last selected.
  assert.equal(s.pauseSel, running.pauseSel);
  assert.equal(await page.evaluate(() => localStorage.getItem('velkin.state')), null,
    'a blur saved the state');
  await screenshot(page, 'blurred');
  await press('Escape');
  await waitFor('the game to go on', (t) => t.paused === 0 && t.mode === ModeGame);
});

test('the console shows no errors', () => {
  assert.deepEqual(problems, []);
});
