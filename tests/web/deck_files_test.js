// Deck files (.velkdeck) in the browser, in headless Chromium: one chosen in
// the picture picker becomes a deck that is played and kept offline, a
// hostile one is refused whole; a link, #deck=URL, shows the deck before
// it is added and asks before it replaces the same deck; a link that cannot
// bring a deck says why; a deck sent on is the deck file it came from; a
// deck file shared to the installed app opens.
//
// fixtures/garden.velkdeck is a deck the desktop game made of three
// pictures (velkin --add-deck FOLDER, then velkin --export-deck NAME FILE).
//
// Usage: node deck_files_test.js SITE_DIR   (the folder tools/build-web.sh made)
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const tools = require('./page_tools');
const { inMenu } = tools;

const site = path.resolve(process.argv[2] || 'build-web/site');
const fixture = fs.readFileSync(path.join(__dirname, 'fixtures', 'garden.velkdeck'));
const kType = 'application/x-velkin-deck';
const ImgOwnPick = 10;  // the first deck of your own's thumbnail in the deck box

let fflate;  // the site's own zip library
let browser, server, baseUrl, other, otherUrl;
const problems = [];
// Deck files the test server holds under /fixtures/.
const served = new Map([['garden.velkdeck', fixture]]);

// The fixture's deck.json and entries, or a copy of it with deck.json
// changed by `change` and `extra` entries added.
const unzip = (bytes) => fflate.unzipSync(new Uint8Array(bytes));
const manifestOf = (entries) => JSON.parse(fflate.strFromU8(entries['deck.json']));
function variant(change, extra = {}) {
  const entries = unzip(fixture);
  const manifest = manifestOf(entries);
  change(manifest);
  const { 'deck.json': _, ...rest } = entries;
  return Buffer.from(fflate.zipSync({ 'deck.json': fflate.strToU8(JSON.stringify(manifest)), ...rest, ...extra }));
}

before(async () => {
  assert.ok(fs.existsSync(path.join(site, 'fflate.js')), `no web build with its zip library in ${site}`);
  fflate = require(path.join(site, 'fflate.js'));
  const site_ = tools.serve(site);
  const siteHandler = site_.listeners('request')[0];
  server = http.createServer((req, res) => {
    const m = /^\/fixtures\/([^/?#]+)/.exec(req.url);
    if (!m) return siteHandler(req, res);
    const bytes = served.get(decodeURIComponent(m[1]));
    if (!bytes) return res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not here');
    return res.writeHead(200, { 'Content-Type': kType, 'Content-Length': bytes.length }).end(bytes);
  });
  baseUrl = await tools.listen(server);
  // Another origin of this machine that sends no CORS headers.
  // It also serves a page of its own, to post forms from.
  other = http.createServer((req, res) => {
    if (req.url === '/post.html') return res.writeHead(200, { 'Content-Type': 'text/html' }).end('<!doctype html><title>x</title>');
    return res.writeHead(200, { 'Content-Type': kType }).end(fixture);
  });
  otherUrl = await tools.listen(other);
  browser = await tools.launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (other) other.close();
});

async function openPage(url = baseUrl, options = {}) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, ...options });
  const p = await context.newPage();
  tools.watch(p, problems);
  await tools.holdAudio(p);
  p.on('filechooser', () => {});
  await p.goto(url);
  await tools.waitFor(p, 'the menu', inMenu);
  await p.waitForFunction(() => Module.velkinDecks && Module.velkinDecks.ready);
  return p;
}

async function choose(p, files) {
  const [chooser] = await Promise.all([p.waitForEvent('filechooser'), p.locator('#own-deck').click()]);
  await chooser.setFiles(files);
  return chooser;
}

const deckFile = (buffer, name = 'garden.velkdeck') => ({ name, mimeType: kType, buffer });

// A file dropped on the game; true when the page kept the browser from it.
function drop(p, bytes, name) {
  return p.evaluate(({ b64, name }) => {
    const files = new DataTransfer();
    files.items.add(new File([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))], name));
    const e = new DragEvent('drop', { dataTransfer: files, bubbles: true, cancelable: true });
    document.getElementById('canvas').dispatchEvent(e);
    return e.defaultPrevented;
  }, { b64: bytes.toString('base64'), name });
}

async function click(p, s, x, y) {
  const at = await tools.cssPoint(p, s, x, y);
  await p.mouse.click(at.x, at.y);
  await tools.settle(p);
}

async function openDeckBox(p) {
  const s = await tools.probe(p);
  await click(p, s, s.screenW - 38, 38);
  return tools.waitFor(p, 'the deck box', (t) => t.deckOpen === 1 && t.images.some(([slot]) => slot === ImgOwnPick));
}

// The files of every deck of your own, as the page keeps them.
const deckFiles = (p) => p.evaluate(() => Module.velkinDecks.decks().map((d) => {
  const manifest = Module.velkinDecks.read(d.id, 'deck.txt');
  return `${d.folder}: ${manifest ? new TextDecoder().decode(manifest) : '?'}`;
}));

test('a deck file chosen in the picker becomes a deck that plays offline; a hostile one is refused whole', async () => {
  const p = await openPage(baseUrl, { viewport: { width: 640, height: 480 } });
  await p.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60000 });
  const chooser = await choose(p, [deckFile(fixture)]);
  assert.match(await chooser.element().getAttribute('accept'), /\.velkdeck/);
  let s = await tools.waitFor(p, 'the deck', (t) => t.ownDecks === 1);
  assert.match(s.notice, /^New deck "Garden 庭" with 3 /);
  await p.waitForFunction(() => Module.velkinDecks.saved());
  const kept = await deckFiles(p);

  // Entries that leave the deck, a zip cut short, a newer kind of deck:
  // chosen or dropped, the game says why, and the deck here stays as it was.
  const png = unzip(fixture)['thumbnail.png'];
  const cases = [
    [variant(() => {}, { '../evil.png': png }), /it names a file outside the deck \("\.\.\/evil\.png"\)/, 'picker'],
    [Buffer.from(fixture).fill(0, fixture.length - 22), /it is not a zip, or it is cut short/, 'drop'],
    [variant((m) => { m.version = 2; }), /newer/, 'drop'],
  ];
  for (const [bytes, why, way] of cases) {
    if (way === 'picker') await choose(p, [deckFile(bytes, 'hostile.velkdeck')]);
    else assert.ok(await drop(p, bytes, 'hostile.velkdeck'), 'the page let the browser take the drop');
    s = await tools.waitFor(p, `the word on ${why}`, (t) => why.test(t.notice));
    assert.ok(s.notice.startsWith('The deck file cannot be opened: '), s.notice);
    assert.equal(s.ownDecks, 1);
    await tools.settle(p, 5);
    await p.waitForFunction(() => Module.velkinDecks.saved());
    assert.deepEqual(await deckFiles(p), kept);
  }

  s = await openDeckBox(p);
  const [, , x, y] = s.images.find(([slot]) => slot === ImgOwnPick);
  await click(p, s, x, y);
  await tools.waitFor(p, 'the deck chosen', (t) => t.ownChosen === 0 && t.deckOpen === 0);
  await p.waitForFunction(() => Module.velkinDecks.saved());
  await tools.expectOwnFaces(p, 'deck-file-board');

  await p.context().setOffline(true);
  await p.reload();
  s = await tools.waitFor(p, 'the deck after an offline reload', (t) => inMenu(t) && t.ownDecks === 1 && t.ownChosen === 0);
  // The zip library came from the worker's cache too: decks can be sent on.
  assert.notEqual(s.shareMarkX, undefined, 'no share mark offline');
  await tools.expectOwnFaces(p, 'deck-file-offline');
  await p.context().close();
});

test('every hostile deck file of the desktop\'s table is refused with the desktop\'s word', async () => {
  const folder = process.env.VELKIN_HOSTILE_DECKS;
  const tablePath = folder && path.join(folder, 'table.json');
  assert.ok(tablePath && fs.existsSync(tablePath), 'no hostile table (ctest -R web_hostile_table writes it)');
  const table = JSON.parse(fs.readFileSync(tablePath, 'utf8'));
  const p = await openPage();
  let slowest = 0;
  for (const c of table) {
    const bytes = fs.readFileSync(path.join(folder, c.file));
    const took = await p.evaluate(async ({ b64, name }) => {
      const file = new File([Uint8Array.from(atob(b64), (ch) => ch.charCodeAt(0))], name);
      const start = performance.now();
      await new Promise((resolve) => Module.velkinOpenDeckFiles([file], resolve));
      return performance.now() - start;
    }, { b64: bytes.toString('base64'), name: c.file });
    slowest = Math.max(slowest, took);
    const s = await tools.probe(p);
    assert.equal(s.notice, `The deck file cannot be opened: ${c.problem}.`, c.what);
    assert.equal(s.ownDecks, 0, c.what);
  }
  console.log(`${table.length} hostile deck files refused, the slowest in ${Math.round(slowest)} ms`);
  await p.context().close();
});

const dialog = (p) => p.locator('#deck-file[open]');
const shownButtons = (p) => dialog(p).locator('button:visible').allInnerTexts();

async function answer(p, name) {
  await dialog(p).getByRole('button', { name, exact: true }).click();
  await p.locator('#deck-file:not([open])').waitFor({ state: 'attached' });
}

test('a deck link shows the deck first, and asks before it replaces the same deck', async () => {
  const link = '#deck=/fixtures/garden.velkdeck';
  const p = await openPage(baseUrl + link);
  await dialog(p).waitFor();
  await dialog(p).getByRole('button', { name: 'Add deck' }).waitFor();
  assert.equal(await dialog(p).locator('h2').innerText(), 'Add this deck?');
  assert.equal(await dialog(p).locator('.name').innerText(), 'Garden 庭');
  assert.equal(await dialog(p).locator('.count').innerText(), '3 pairs of cards');
  assert.equal(await dialog(p).locator('.from').innerText(), 'From this site');
  await p.waitForFunction(() => {
    const img = document.querySelector('#deck-file .thumb');
    return img.complete && img.naturalWidth === 96 && img.naturalHeight === 128;
  });
  assert.deepEqual(await shownButtons(p), ['Cancel', 'Add deck']);
  const focused = await p.evaluate(() => document.activeElement.textContent);
  assert.equal(focused, 'Add deck');
  await tools.screenshot(p, 'deck-link-dialog');
  await answer(p, 'Add deck');
  let s = await tools.waitFor(p, 'the deck', (t) => t.ownDecks === 1);
  assert.match(s.notice, /^New deck "Garden 庭" with 3 /);
  assert.equal(await p.evaluate(() => location.hash), '', 'the link is still in the address');

  // The same deck again, whatever its name now: replace it or keep both.
  await p.evaluate(() => Module.velkinDecks.rename(Module.velkinDecks.decks()[0].id, 'Our garden'));
  await tools.waitFor(p, 'the new name', (t) => /is named/.test(t.notice));
  await p.evaluate((hash) => { location.hash = hash; }, link);
  await dialog(p).getByRole('button', { name: 'Replace' }).waitFor();
  assert.equal(await dialog(p).locator('h2').innerText(), 'You have this deck');
  assert.match(await dialog(p).locator('.about').innerText(), /as "Our garden": replace that one, or keep both\?/);
  assert.deepEqual(await shownButtons(p), ['Cancel', 'Replace', 'Keep both']);
  assert.equal(await p.evaluate(() => document.activeElement.textContent), 'Keep both');
  await tools.screenshot(p, 'deck-link-same');
  await answer(p, 'Replace');
  s = await tools.waitFor(p, 'the deck replaced', (t) => /replaced/.test(t.notice));
  assert.match(s.notice, /^The deck "Our garden" is replaced by the one in the deck file\./);
  assert.deepEqual(await p.evaluate(() => Module.velkinDecks.decks().map((d) => d.name)), ['Our garden']);

  // A name from the file is only ever text.
  const name = '<img src=x onerror="window.markup=1"><b>Bold</b> & 名前';
  served.set('markup.velkdeck', variant((m) => { m.name = name; m.id = 'ab'.repeat(16); }));
  await p.evaluate(() => { location.hash = '#deck=fixtures%2Fmarkup.velkdeck'; });
  await dialog(p).getByRole('button', { name: 'Add deck' }).waitFor();
  assert.equal(await dialog(p).locator('.name').innerText(), name);
  assert.equal(await dialog(p).locator('.name *').count(), 0);
  await p.keyboard.press('Escape');
  await p.locator('#deck-file:not([open])').waitFor({ state: 'attached' });
  await tools.settle(p, 10);
  s = await tools.probe(p);
  assert.equal(s.ownDecks, 1, 'Escape added the deck');
  assert.equal(await p.evaluate(() => window.markup), undefined);
  await p.context().close();
});

test('a deck link that brings no deck says why', async () => {
  const cases = [
    { what: 'an http address of another site', link: 'http://example.com/garden.velkdeck',
      word: /to this site or to https:\/\/ addresses only, and this one leads to http:\/\/example\.com\./ },
    { what: 'a site that sends no CORS permission', link: `${otherUrl}garden.velkdeck`,
      word: new RegExp(`The site ${new URL(otherUrl).host.replace(/\./g, '\\.')} does not let other sites read the deck file \\(it sends no CORS permission\\)`) },
    { what: 'a file that is not there', link: '/fixtures/gone.velkdeck',
      word: /The deck could not be fetched: this site answered HTTP 404 Not Found\./ },
    { what: 'a device offline', link: '/fixtures/garden.velkdeck', offline: true,
      word: /This device is offline\. A deck link needs the network once, to fetch the deck/ },
    { what: 'a file that is no deck', link: '/index.html', word: /The deck file cannot be opened: it is not a zip/ },
  ];
  const p = await openPage();
  const asked = [];
  p.on('request', (r) => asked.push(r.url()));
  for (const c of cases) {
    await p.context().setOffline(!!c.offline);
    asked.length = 0;
    await p.evaluate((hash) => { location.hash = hash; }, `#deck=${c.link}`);
    await dialog(p).getByRole('button', { name: 'OK' }).waitFor();
    assert.match(await dialog(p).locator('.about').innerText(), c.word, c.what);
    assert.equal(await dialog(p).locator('.deck').isVisible(), false, c.what);
    if (c.link.startsWith('http://example.com')) assert.deepEqual(asked.filter((u) => u.includes('example.com')), []);
    await answer(p, 'OK');
    // The link is let go of once its question is answered.
    await p.waitForFunction(() => location.hash === '', null, { timeout: 5000 });
  }
  assert.equal((await tools.probe(p)).ownDecks, 0);
  // The browser's own console lines for the refused fetches are not the page's errors.
  problems.splice(0, problems.length, ...problems.filter((line) =>
    !/CORS|Failed to load resource|ERR_INTERNET_DISCONNECTED|request failed: .*(gone|garden)\.velkdeck/.test(line)));
  await p.context().close();
});

test('a deck sent on is the deck file it came from', async () => {
  const p = await openPage();
  await choose(p, [deckFile(fixture)]);
  await tools.waitFor(p, 'the deck', (t) => t.ownDecks === 1);
  // Where the browser can share files, the share sheet is asked (here
  // stood in for); else the file is downloaded.
  const sheet = await p.evaluate((type) => {
    const file = new File(['x'], 'x.velkdeck', { type });
    if (!(navigator.share && navigator.canShare && navigator.canShare({ files: [file] }))) return false;
    navigator.share = async (data) => {
      window.shared = { title: data.title, name: data.files[0].name, type: data.files[0].type,
        bytes: Array.from(new Uint8Array(await data.files[0].arrayBuffer())) };
    };
    return true;
  }, kType);
  const s = await openDeckBox(p);
  assert.notEqual(s.shareMarkX, undefined, 'no share mark');
  await tools.screenshot(p, 'deck-file-share-mark');
  let bytes;
  if (sheet) {
    await click(p, s, s.shareMarkX, s.shareMarkY);
    await p.waitForFunction(() => window.shared);
    const shared = await p.evaluate(() => window.shared);
    assert.deepEqual([shared.title, shared.name, shared.type], ['Garden 庭', 'Garden 庭.velkdeck', kType]);
    bytes = Buffer.from(shared.bytes);
  } else {
    const [download] = await Promise.all([p.waitForEvent('download'), click(p, s, s.shareMarkX, s.shareMarkY)]);
    assert.equal(download.suggestedFilename(), 'Garden 庭.velkdeck');
    bytes = fs.readFileSync(await download.path());
    const said = await tools.waitFor(p, 'the notice', (t) => /downloads/.test(t.notice));
    assert.match(said.notice, /^The deck "Garden 庭" is saved as "Garden 庭\.velkdeck" in your downloads/);
  }
  console.log(`the deck was sent on by ${sheet ? 'the share sheet' : 'a download'}`);

  // deck.json first (the file's first bytes tell what it is), then the
  // faces as the deck file gave them, byte for byte, and its identity.
  assert.equal(bytes.readUInt32LE(0), 0x04034b50);
  assert.equal(bytes.subarray(30, 30 + bytes.readUInt16LE(26)).toString(), 'deck.json');
  const given = unzip(fixture), sent = unzip(bytes);
  const before_ = manifestOf(given), after_ = manifestOf(sent);
  assert.equal(after_.id, before_.id);
  assert.equal(after_.name, before_.name);
  const faces = before_.pairs.map((pair) => pair.a.picture);
  assert.deepEqual(after_.pairs.map((pair) => pair.a.picture), faces);
  for (const face of faces) assert.ok(Buffer.from(sent[face]).equals(Buffer.from(given[face])), `${face} changed`);
  await p.context().close();
});

test('deck files shared to the installed app are shown, and added only on a yes, whoever posts them', async () => {
  const p = await openPage();
  await p.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60000 });
  const manifest = JSON.parse(fs.readFileSync(path.join(site, 'manifest.webmanifest'), 'utf8'));
  assert.deepEqual(manifest.file_handlers[0].accept, { [kType]: ['.velkdeck'] });
  const target = manifest.share_target;
  assert.equal(target.method, 'POST');
  assert.equal(target.enctype, 'multipart/form-data');
  const field = target.params.files[0];
  assert.ok(field.accept.includes(kType) && field.accept.includes('.velkdeck'));
  // The form the share sheet posts, here posted by a page of another site,
  // with no action of the player's: twelve copies of the deck.
  await p.goto(`${otherUrl}post.html`);
  await p.evaluate(({ action, name, b64, type }) => {
    const form = document.createElement('form');
    form.method = 'post';
    form.enctype = 'multipart/form-data';
    form.action = action;
    const input = document.createElement('input');
    input.type = 'file';
    input.name = name;
    const files = new DataTransfer();
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    for (let i = 0; i < 12; ++i) files.items.add(new File([bytes], `garden-${i}.velkdeck`, { type }));
    input.files = files.files;
    form.append(input);
    document.body.append(form);
    form.submit();
  }, { action: new URL(target.action, baseUrl).href, name: field.name, b64: fixture.toString('base64'), type: kType });
  await dialog(p).getByRole('button', { name: 'Add deck' }).waitFor({ timeout: 90000 });
  assert.equal(await dialog(p).locator('h2').innerText(), 'Add this deck?');
  assert.equal(await dialog(p).locator('.name').innerText(), 'Garden 庭');
  assert.equal(await dialog(p).locator('.from').innerText(), 'Shared with the game');
  await tools.settle(p, 10);
  assert.equal((await tools.probe(p)).ownDecks, 0, 'the deck was added before the question');
  await answer(p, 'Add deck');
  let s = await tools.waitFor(p, 'the shared deck', (t) => t.ownDecks === 1);
  assert.match(s.notice, /^New deck "Garden 庭" with 3 /);
  assert.equal(await p.evaluate(() => location.hash), '');
  // The rest are the same deck: each asked about, at most ten in all. The
  // next question may open in the moment the last one closes: its closes
  // are counted.
  await p.evaluate(() => {
    window.closes = 0;
    document.getElementById('deck-file').addEventListener('close', () => { window.closes += 1; });
  });
  let asked = 1;
  for (;;) {
    try {
      await dialog(p).waitFor({ timeout: 5000 });
    } catch (e) {
      break;
    }
    assert.equal(await dialog(p).locator('h2').innerText(), 'You have this deck');
    const closed = await p.evaluate(() => window.closes);
    await p.keyboard.press('Escape');
    await p.waitForFunction((n) => window.closes > n, closed);
    ++asked;
  }
  assert.equal(asked, 10);
  await p.waitForFunction(async () => (await caches.keys()).every((name) => !name.startsWith('velkin-shared-decks')));
  s = await tools.probe(p);
  assert.equal(s.ownDecks, 1);
  await p.context().close();
});

test('the console shows no errors', () => {
  assert.deepEqual(problems, []);
});
