// The editor of decks of pairs in the browser, in headless Chromium: a
// deck of pictures with words (Arabic and Japanese among them) made in the
// page's dialog, one picture's crop moved by keys, is played, is still there
// after an offline reload, and opens again to change a word and take the
// old deck's place. The form refuses what cannot be a pair, and a .csv of
// words fills the pairs.
//
// Usage: node editor_test.js SITE_DIR   (the folder tools/build-web.sh made)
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

before(async () => {
  assert.ok(fs.existsSync(path.join(site, 'deck_editor.js')), `no web build with the editor in ${site}`);
  server = tools.serve(site);
  baseUrl = await tools.listen(server);
  browser = await tools.launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

const openPage = (context) => tools.openWithDecks(context, baseUrl, problems);

// The page's parts of the editor, found as a screen reader finds them.
function editor(p) {
  const side = (name) => p.getByRole('group', { name, exact: true });
  return {
    dialog: p.locator('#pair-editor'),
    opener: p.getByRole('button', { name: 'Make a deck of pairs' }),
    status: p.locator('#pair-editor [role="status"]'),
    items: p.locator('#pair-editor ol.pairs li'),
    first: side('First card'),
    second: side('Second card'),
    words: (which) => p.getByLabel(`Words on the ${which} card`),
    add: p.getByRole('button', { name: 'Add the pair' }),
    // A side as words, or as a picture from the picker; waits for its crop.
    async fill(group, face) {
      if (typeof face === 'string') {
        await group.getByRole('radio', { name: 'Words' }).check();
        await group.getByRole('textbox').fill(face);
      } else {
        await group.getByRole('radio', { name: 'A picture' }).check();
        await group.locator('input.file-choose').setInputFiles(face);
        await group.getByRole('application').waitFor({ state: 'visible' });
      }
    },
  };
}

// The colour at a share of a frame's photo window in the deck's largest
// sheet ('Deck' faces A, 'DeckB' faces B), and how much of the window
// is the words' dark ink.
function lookAtSheet(p, deck, base, frame, at) {
  return p.evaluate(async ({ deck, base, frame, at }) => {
    const way = Module.velkinDecks;
    const size = way.size();
    const bitmap = await createImageBitmap(new Blob([way.read(deck, `${base}-hd2.png`)], { type: 'image/png' }));
    const c = new OffscreenCanvas(size.width, size.height);
    const g = c.getContext('2d');
    // The window of frame v at the largest cards (decklib/card_art.cpp).
    g.drawImage(bitmap, (frame % 5) * 192 + 18, Math.floor(frame / 5) * 256 + 22, size.width, size.height,
      0, 0, size.width, size.height);
    const d = g.getImageData(0, 0, size.width, size.height).data;
    let ink = 0;
    for (let i = 0; i < d.length; i += 4) if (d[i] < 90 && d[i + 1] < 90 && d[i + 2] < 110) ++ink;
    const i = 4 * (Math.round(at[1] * size.height) * size.width + Math.round(at[0] * size.width));
    return { rgb: [d[i], d[i + 1], d[i + 2]], ink: ink / (d.length / 4) };
  }, { deck, base, frame, at });
}

const pairsOf = (p, deck) => p.evaluate((f) => JSON.parse(new TextDecoder().decode(Module.velkinDecks.read(f, 'pairs.json'))), deck);
const isGreen = ([r, g, b]) => r < 90 && g > 160 && b < 110;

// The share of the page in the test pictures' magenta.
async function magentaShare(p) {
  const shot = await tools.screenshot(p, 'editor-board');
  return p.evaluate(async (b64) => {
    const img = new Image();
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    let magenta = 0;
    for (let i = 0; i < d.length; i += 4) if (d[i] > 220 && d[i + 1] < 40 && d[i + 2] > 220) ++magenta;
    return magenta / (d.length / 4);
  }, shot.toString('base64'));
}

async function click(p, s, x, y) {
  const at = await tools.cssPoint(p, s, x, y);
  await p.mouse.click(at.x, at.y);
  await tools.settle(p);
}

test('a deck of pictures and words made in the editor is played, kept offline, and edited later', async () => {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
  const p = await openPage(context);
  await p.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60000 });
  const e = editor(p);

  const box = await e.opener.boundingBox();
  assert.ok(box.width >= 44 && box.height >= 44, `the button is ${box.width} x ${box.height}`);
  await e.opener.click();
  await e.dialog.waitFor({ state: 'visible' });
  assert.equal(await p.evaluate(() => document.activeElement.id), 'pe-which', 'the first control has the focus');
  await p.getByLabel('Deck name').fill('Animals');

  // A goldfish whose green block the centred crop cuts: the frame goes left
  // by keys, a sixteenth of itself a press, until the block is in the card.
  await e.fill(e.first, { name: 'goldfish.png', mimeType: 'image/png', buffer: picture(800, 600, 0) });
  const crop = e.first.getByRole('application');
  await crop.focus();
  for (let k = 0; k < 8; ++k) await crop.press('ArrowLeft');
  await e.fill(e.second, 'chat');
  await e.add.click();
  await e.fill(e.first, { name: 'dog.png', mimeType: 'image/png', buffer: picture(300, 400, 1) });
  await e.fill(e.second, 'كلب');
  await e.add.click();
  await e.fill(e.first, { name: 'fish.png', mimeType: 'image/png', buffer: picture(300, 400, 2) });
  await e.fill(e.second, '金魚');
  await e.words('second').press('Enter');  // Enter in a field adds the pair too
  assert.equal(await e.items.count(), 3);
  await p.getByRole('button', { name: 'Make the deck' }).click();
  let s = await tools.waitFor(p, 'the deck', (t) => t.ownDecks === 1 && /^New deck/.test(t.notice));
  assert.match(s.notice, /^New deck "Animals" with 3 pairs\./);
  assert.equal(await e.dialog.isVisible(), false);

  const first = await p.evaluate(() => Module.velkinDecks.decks()[0]);
  const deck = first.id;
  assert.deepEqual(await pairsOf(p, deck), { pairs: [
    { a: { picture: 'goldfish.png', photo: 'Photo-01a.png' }, b: { words: 'chat' } },
    { a: { picture: 'dog.png', photo: 'Photo-02a.png' }, b: { words: 'كلب' } },
    { a: { picture: 'fish.png', photo: 'Photo-03a.png' }, b: { words: '金魚' } },
  ] });
  const photosOf = (f) => p.evaluate((deck) => [1, 2, 3].map((v) =>
    Array.from(Module.velkinDecks.read(deck, `Photo-0${v}a.png`) || [])), f);
  const photosBefore = await photosOf(deck);
  // Where the centred crop had magenta, the moved one has the block.
  const spot = [0.75, 0.45];
  assert.ok(isGreen((await lookAtSheet(p, deck, 'Deck', 0, spot)).rgb), 'the crop was not moved');
  for (const frame of [0, 1, 2]) {
    const { ink } = await lookAtSheet(p, deck, 'DeckB', frame, spot);
    assert.ok(ink > 0.02, `words of pair ${frame + 1}: ink ${ink}`);
  }

  // Chosen in the deck box, and played: the pictures show on the board.
  await click(p, s, s.screenW - 38, 38);
  s = await tools.waitFor(p, 'the deck box', (t) => t.deckOpen === 1 && t.images.some(([slot]) => slot === ImgOwnPick));
  const [, , x, y] = s.images.find(([slot]) => slot === ImgOwnPick);
  await click(p, s, x, y);
  s = await tools.waitFor(p, 'the deck chosen', (t) => t.ownChosen === 0 && t.deckOpen === 0);
  await p.waitForFunction(() => Module.velkinDecks.saved());
  const easy = await tools.easyButton(p, s);
  await p.mouse.click(easy.x, easy.y);
  await tools.waitFor(p, 'a game', (t) => t.mode === ModeGame);
  let share = 0;
  for (let k = 0; k < 40 && share <= 0.004; ++k) {
    share = await magentaShare(p);
    if (share <= 0.004) await new Promise((r) => setTimeout(r, 200));
  }
  assert.ok(share > 0.004, `none of the pictures on the board (magenta share ${share})`);

  // Offline, the deck and the editor are there.
  await context.setOffline(true);
  await p.reload();
  await tools.waitFor(p, 'the deck after an offline reload', (t) => inMenu(t) && t.ownDecks === 1 && t.ownChosen === 0);
  await p.waitForFunction(() => Module.velkinDecks && Module.velkinDecks.ready);

  // Opened again, a word changed: the new deck takes the old one's name and
  // its place in play, and the pictures keep their crops.
  await e.opener.click();
  await p.getByLabel('Deck', { exact: true }).selectOption({ label: 'Animals' });
  await p.waitForFunction(() => document.querySelectorAll('#pair-editor ol.pairs li').length === 3);
  assert.equal(await p.getByLabel('Deck name').inputValue(), 'Animals');
  await p.getByRole('button', { name: 'Change pair 1' }).click();
  assert.equal(await e.words('second').inputValue(), 'chat');
  await e.words('second').fill('chaton');
  await p.getByRole('button', { name: 'Update pair 1' }).click();
  await p.getByRole('button', { name: 'Save the deck' }).click();
  s = await tools.waitFor(p, 'the deck replaced', (t) => /named "Animals" now/.test(t.notice));
  assert.equal(s.ownDecks, 1);
  assert.equal(s.ownChosen, 0, 'the edited deck is no longer the one in play');
  const after = await p.evaluate(() => Module.velkinDecks.decks());
  assert.deepEqual(after.map((d) => d.name), ['Animals']);
  // A deck in its own place, under the identity it replaced.
  assert.notEqual(after[0].folder, first.folder);
  assert.equal(after[0].id, deck);
  const edited = await pairsOf(p, deck);
  assert.deepEqual(edited.pairs.map((pair) => pair.b.words), ['chaton', 'كلب', '金魚']);
  assert.deepEqual(edited.pairs.map((pair) => pair.a.picture), ['goldfish.png', 'dog.png', 'fish.png']);
  assert.ok(isGreen((await lookAtSheet(p, deck, 'Deck', 0, spot)).rgb), 'the crop was lost');
  // The pictures were opened from the crops the deck kept, not cut from its
  // framed cards: saved again untouched, they are the same pixels.
  assert.deepEqual(await photosOf(deck), photosBefore);
  await context.close();
});

test('the form refuses what cannot be a pair, and a deck of fewer than 2', async () => {
  const context = await browser.newContext({ viewport: { width: 640, height: 480 } });
  const p = await openPage(context);
  const e = editor(p);
  await e.opener.click();
  const save = p.getByRole('button', { name: 'Make the deck' });
  assert.ok(await save.isDisabled());
  assert.match(await save.evaluate((b) => document.getElementById(b.getAttribute('aria-describedby')).textContent),
    /at least 2 pairs \(none so far\)/);
  const long = 'a word much too long for any card '.repeat(5);
  const cases = [
    ['cat', 'chat', null],
    [long, 'chat', /is too long to fit on a card: shorten it\./],
    ['dog', '  ', /The second card is empty/],
    ['cat', 'chat', /This pair is in the deck already: it is pair 1\./],
    ['chat', 'cat', /This pair is in the deck already: it is pair 1\./],
    ['cat', 'Katze', /Pair 1 shows the words “cat” already/],
    ['dog', 'dog', /Both cards of the pair are the same/],
  ];
  for (const [a, b, refused] of cases) {
    await e.fill(e.first, a);
    await e.fill(e.second, b);
    await e.add.click();
    if (refused) {
      await p.waitForFunction((source) => new RegExp(source).test(document.querySelector('#pair-editor [role="status"]').textContent),
        refused.source, { timeout: 5000 });
      assert.equal(await e.items.count(), 1, `${a} / ${b} was added`);
    } else {
      await p.waitForFunction(() => document.querySelectorAll('#pair-editor ol.pairs li').length === 1);
    }
  }
  // The side that is too long says so itself, for the field it is.
  await e.fill(e.first, long);
  assert.equal(await e.words('first').getAttribute('aria-invalid'), 'true');
  assert.match(await e.first.locator('.problem').textContent(), /too long to fit on a card: shorten it/);
  assert.ok(await save.isDisabled());
  assert.match(await p.locator('#pe-save-why').textContent(), /only 1 so far/);

  // Escape closes the dialog; what was done is there at the next opening.
  await p.keyboard.press('Escape');
  await e.dialog.waitFor({ state: 'hidden' });
  await e.opener.click();
  assert.equal(await e.items.count(), 1);
  await context.close();
});

test('a .csv file from a spreadsheet fills the pairs with words, to be changed, and 20 at most', async () => {
  const context = await browser.newContext({ viewport: { width: 640, height: 480 } });
  const p = await openPage(context);
  const e = editor(p);
  await e.opener.click();
  const csv = '\ufeffword;translation\r\n"chat; le";cat\r\nchien;dog\r\n"say ""hi""";bonjour\r\n\r\nalone\r\n';
  await p.locator('#pair-editor input.file-csv').setInputFiles({ name: 'French.csv', mimeType: 'text/csv', buffer: Buffer.from(csv) });
  await p.waitForFunction(() => document.querySelectorAll('#pair-editor ol.pairs li').length === 3);
  assert.deepEqual(await e.items.locator('.unseen').allTextContents(), [
    'Pair 1: the words “chat; le” with the words “cat”.',
    'Pair 2: the words “chien” with the words “dog”.',
    'Pair 3: the words “say "hi"” with the words “bonjour”.',
  ]);
  assert.match(await e.status.textContent(), /^3 pairs of words from “French\.csv”\.\nLine 6 has 1 cell: a pair needs two\./);
  assert.equal(await p.getByLabel('Deck name').inputValue(), 'French');

  // Each pair can be changed, moved and deleted.
  await p.getByRole('button', { name: 'Change pair 2' }).click();
  await e.words('first').fill('chiot');
  await p.getByRole('button', { name: 'Update pair 2' }).click();
  await p.getByRole('button', { name: 'Move pair 2 up' }).click();
  await p.getByRole('button', { name: 'Delete pair 3' }).click();
  assert.deepEqual(await e.items.locator('.unseen').allTextContents(), [
    'Pair 1: the words “chiot” with the words “dog”.',
    'Pair 2: the words “chat; le” with the words “cat”.',
  ]);

  // A longer file fills the deck up and says what was left out.
  const many = Array.from({ length: 25 }, (_, i) => `word ${i},mot ${i}`).join('\n');
  await p.locator('#pair-editor input.file-csv').setInputFiles({ name: 'many.csv', mimeType: 'text/csv', buffer: Buffer.from(many) });
  await p.waitForFunction(() => document.querySelectorAll('#pair-editor ol.pairs li').length === 20);
  assert.match(await e.status.textContent(), /7 more pairs were left out: a deck holds 20 pairs\./);
  assert.ok(await e.add.isDisabled());
  assert.match(await p.locator('#pe-form-why').textContent(), /at most 20 pairs/);
  await context.close();
});

test('the editor comes at the first press of its button, not before the menu, and reads a .csv as the game does', async () => {
  const context = await browser.newContext({ viewport: { width: 640, height: 480 } });
  const p = await context.newPage();
  tools.watch(p, problems);
  await tools.holdAudio(p);
  const fetched = [];
  p.on('request', (r) => fetched.push(new URL(r.url()).pathname.split('/').pop()));
  await p.goto(baseUrl);
  await tools.waitFor(p, 'the menu', inMenu);
  await p.waitForFunction(() => Module.velkinDecks && Module.velkinDecks.ready);
  const deckCode = ['own_decks.js', 'editor_words.js', 'editor_crop.js', 'editor_csv.js', 'editor_decks.js',
    'deck_editor.js', 'deck_files.js', 'fflate.js'];
  assert.deepEqual(fetched.filter((name) => deckCode.includes(name)), [], 'deck code before the menu');
  const e = editor(p);
  await e.opener.click();
  await e.dialog.waitFor({ state: 'visible' });
  // The zip library waits for a deck file to be written.
  assert.deepEqual(deckCode.filter((name) => !fetched.includes(name)), ['fflate.js']);
  assert.equal(await p.getByLabel('Deck name').inputValue(), 'My pairs 1');

  // [file, its bytes, what the editor says, the pairs after it]
  const cases = [
    ['Latin-1.csv', Buffer.from('chat,cat\ncaf\xe9,coffee\n', 'latin1'),
      /^“Latin-1\.csv”: The file is not UTF-8 text \(line 2\): save it from the spreadsheet as "CSV UTF-8"\.$/, []],
    // Every cell a word: a name like a picture file's is a word too.
    ['photos.csv', Buffer.from('apple.jpg;apple\n"a ""b""";c\n'), /^2 pairs of words from “photos\.csv”\.$/, [
      'Pair 1: the words “apple.jpg” with the words “apple”.',
      'Pair 2: the words “a "b"” with the words “c”.',
    ]],
  ];
  for (const [name, buffer, said, pairs] of cases) {
    await p.locator('#pair-editor input.file-csv').setInputFiles({ name, mimeType: 'text/csv', buffer });
    await p.waitForFunction((file) => document.querySelector('#pair-editor [role="status"]').textContent.includes(file), name);
    assert.match(await e.status.textContent(), said, name);
    assert.deepEqual(await e.items.locator('.unseen').allTextContents(), pairs, name);
  }
  await context.close();
});

test('words are set large, wrapped between words, broken inside one only when no size keeps it whole, in either direction', async () => {
  const context = await browser.newContext({ viewport: { width: 640, height: 480 } });
  const p = await openPage(context);
  // [text, direction, how its lines join back into it, or null where it is refused]
  const cases = [
    ['chat', 'ltr', ' '],
    ['ice cream sundae', 'ltr', ' '],
    ['नमस्ते दुनिया', 'ltr', ' '],
    ['Hello שלום', 'ltr', ' '],
    ['שלום עולם', 'rtl', ' '],
    ['123 مرحبا بكم', 'rtl', ' '],
    ['金魚が好きです。とても', 'ltr', ''],
    ['Supercalifragilisticexpialidocious', 'ltr', ''],
    ['the quick brown fox jumps over the lazy dog again', null],
  ];
  for (const [text, direction, joiner] of cases) {
    const set = await p.evaluate((t) => Module.velkinSetWords(t), text);
    if (!direction) {
      assert.equal(set.problem, 'too long to fit on a card: shorten it', text);
      continue;
    }
    assert.equal(set.direction, direction, text);
    assert.equal(set.lines.join(joiner), text, `${text}: ${JSON.stringify(set.lines)}`);
    assert.ok(set.pixels >= 28 && set.pixels <= 88 && set.pixels % 2 === 0, `${text}: ${set.pixels} px`);
    assert.ok(set.lines.every((line) => !/^[。、]/.test(line)), `${text}: a line starts with a stop`);
    // A word too long for a line at every size is broken, as large as that fits.
    if (joiner === '' && /^[a-z]+$/i.test(text)) assert.ok(set.lines.length > 1 && set.pixels > 28, `${text}: ${set.pixels} px`);
  }
  await context.close();
});

test('the console shows no errors', () => {
  assert.deepEqual(problems, []);
});
