// Deck files (.velkdeck) on the page: given through the picture picker or
// dropped (web/own_decks.js hands them here), opened by the installed app
// (its file handler and share target), or brought by a link,
// index.html#deck=URL, which shows what the deck is before it is added.
// Fetched with the rest of the deck code at the first use of one of these
// (web/deck_loader.js, which also sends decks on). The game reads and
// checks the zips (web/deck_files_bridge.js); this is the page around it.
(function () {
  'use strict';

  // decklib/deck_file.h
  const kMaxBytes = 64 * 1024 * 1024;
  const kExtension = '.velkdeck';
  // Where the service worker keeps deck files shared to the installed app
  // until the page takes them (web/sw.js names it the same).
  const kSharedCache = `velkin-shared-decks ${new URL('./', location.href).href}`;
  const kSharedHash = '#shared-deck';
  // At most this many shared at once are kept and offered (web/sw.js).
  const kMaxShared = 10;

  const files = () => window.Module && Module.velkinDeckFiles;
  const decksReady = () => !!(window.Module && Module.velkinDecks && Module.velkinDecks.ready);
  const isDeckFile = (name) => typeof name === 'string' && name.toLowerCase().endsWith(kExtension);
  Module.velkinIsDeckFile = isDeckFile;

  // ---- the dialog: what a deck link brings, or why it brings nothing ----

  const style = document.createElement('style');
  // As the page's other dialogs (web/own_decks.js): targets of 44 px, a
  // yellow ring on the focused control.
  style.textContent = `
    #deck-file { box-sizing: border-box; width: min(440px, calc(100vw - 16px)); max-width: none;
                 max-height: calc(100vh - 16px); max-height: calc(100dvh - 16px); overflow: auto;
                 border: 0; border-radius: 10px; padding: 18px 20px; background: #2c2c5c; color: #f0f0ff;
                 font: 16px/1.4 sans-serif; overscroll-behavior: contain; touch-action: pan-y;
                 user-select: text; -webkit-user-select: text; }
    #deck-file::backdrop { background: rgba(0, 0, 20, 0.55); }
    #deck-file h2 { margin: 0 0 12px; font-size: 19px; }
    #deck-file .deck { display: flex; align-items: center; gap: 14px; }
    #deck-file .thumb { flex: none; width: 72px; height: 96px; object-fit: contain; border-radius: 6px;
                        background: #1c1c40; }
    #deck-file .facts { min-width: 0; }
    #deck-file .name { margin: 0; font-size: 18px; font-weight: bold; overflow-wrap: anywhere; }
    #deck-file .count, #deck-file .from { margin: 2px 0 0; color: #c8c8e0; font-size: 15px;
                                           overflow-wrap: anywhere; }
    #deck-file .about { margin: 12px 0 0; overflow-wrap: anywhere; }
    #deck-file .about:empty { display: none; }
    #deck-file .answers { display: flex; flex-wrap: wrap; justify-content: flex-end; gap: 10px; margin-top: 16px; }
    #deck-file button { min-width: 44px; min-height: 44px; padding: 0 16px; font: inherit; border-radius: 6px;
                        border: 1px solid #9090c0; background: #40407a; color: #fff; cursor: pointer;
                        touch-action: manipulation; }
    #deck-file button:hover { background: #52529a; }
    #deck-file button.go { background: #2f7d32; border-color: #80c080; }
    #deck-file button.go:hover { background: #3a9440; }
    #deck-file button:focus-visible { outline: 3px solid #ffff00; outline-offset: 1px; }
    #deck-file [hidden] { display: none !important; }
    @media (max-height: 420px) {
      #deck-file { padding: 12px 16px; }
      #deck-file h2 { margin-bottom: 8px; }
      #deck-file .answers { margin-top: 10px; }
    }`;
  document.head.appendChild(style);

  const dialog = document.createElement('dialog');
  dialog.id = 'deck-file';
  dialog.setAttribute('aria-labelledby', 'deck-file-title');
  dialog.setAttribute('aria-describedby', 'deck-file-about');
  dialog.innerHTML = '<form method="dialog">' +
    '<h2 id="deck-file-title"></h2>' +
    '<div class="deck"><img class="thumb" alt="">' +
    '<div class="facts"><p class="name" dir="auto"></p><p class="count"></p><p class="from"></p></div></div>' +
    '<p id="deck-file-about" class="about" role="status" aria-live="polite"></p>' +
    '<div class="answers">' +
    '<button type="submit" value="cancel">Cancel</button>' +
    '<button type="submit" value="replace">Replace</button>' +
    '<button type="submit" value="both" class="go">Keep both</button>' +
    '<button type="submit" value="add" class="go">Add deck</button>' +
    '<button type="submit" value="ok" class="go">OK</button>' +
    '</div></form>';
  document.body.append(dialog);
  const $ = (selector) => dialog.querySelector(selector);
  const buttons = Array.from(dialog.querySelectorAll('button'));

  let answered = null;  // resolves the question shown
  let thumbUrl = null;
  dialog.addEventListener('close', () => {
    const done = answered;
    answered = null;
    if (thumbUrl) URL.revokeObjectURL(thumbUrl);
    thumbUrl = null;
    $('.thumb').removeAttribute('src');
    if (done) done(dialog.returnValue || 'cancel');
  });

  // Shows the dialog (or changes it where it is open): a title, the deck's
  // facts (or none), a sentence, and the answers offered, the last of them
  // focused: as in the game's own question, the one that loses nothing.
  // Its answer: one of the buttons' values, 'cancel' for Escape.
  function ask({ title, deck = null, about = '', answers }) {
    $('h2').textContent = title;
    $('.deck').hidden = !deck;
    if (deck) {
      // The deck's name comes from the file: text, never markup.
      $('.name').textContent = deck.name;
      $('.count').textContent = deck.pairs === 1 ? '1 pair of cards' : `${deck.pairs} pairs of cards`;
      $('.from').textContent = deck.from;
      const thumb = $('.thumb');
      thumb.hidden = !deck.thumbnail;
      if (deck.thumbnail) {
        thumbUrl = URL.createObjectURL(new Blob([deck.thumbnail], { type: sniffPicture(deck.thumbnail) }));
        thumb.onerror = () => { thumb.hidden = true; };
        thumb.src = thumbUrl;
      }
    }
    $('.about').textContent = about;
    buttons.forEach((b) => { b.hidden = !answers.includes(b.value); });
    const promise = new Promise((resolve) => { answered = resolve; });
    dialog.returnValue = '';
    if (!dialog.open) dialog.showModal();
    const last = answers[answers.length - 1];
    buttons.find((b) => b.value === last).focus();
    return promise;
  }

  const sniffPicture = (b) => (b.length > 2 && b[0] === 0xff && b[1] === 0xd8 ? 'image/jpeg' : 'image/png');

  // A sentence with only OK, once nothing more can be done.
  const tell = (title, about) => ask({ title, about, answers: ['ok'] });
  const cannotOpen = (problem) => tell('The deck cannot be opened', `The deck file cannot be opened: ${problem}.`);

  // Keys meant for the dialog are not the game's; Tab goes round inside it.
  Module.velkinKeyGuard((e, type) => {
    if (!dialog.open) return false;
    if (type === 'keydown' && e.key === 'Tab') {
      const shown = buttons.filter((b) => !b.hidden);
      const at = shown.indexOf(document.activeElement);
      if (e.shiftKey && at <= 0) {
        e.preventDefault();
        shown[shown.length - 1].focus();
      } else if (!e.shiftKey && at === shown.length - 1) {
        e.preventDefault();
        shown[0].focus();
      }
    }
    return true;
  });
  // Files dropped while it asks are nobody's.
  ['dragover', 'drop'].forEach((type) => {
    window.addEventListener(type, (e) => {
      if (!dialog.open) return;
      e.preventDefault();
      e.stopImmediatePropagation();
      if (e.dataTransfer) e.dataTransfer.dropEffect = 'none';
    }, true);
  });

  // ---- unpacking, away from the game's thread ----

  // The game lists and checks a deck file's zip; its entries are unpacked
  // in a worker (web/zip_worker.js), each no further than the game asks, so
  // that a file that unpacks without end keeps nobody waiting.
  let worker = null;
  const unpacking = new Map();
  let nextJob = 0;
  function unpackElsewhere(bytes, plan) {
    return new Promise((resolve) => {
      if (!worker) {
        try {
          worker = new Worker('zip_worker.js');
        } catch (e) {
          resolve([]);  // the game then finds every entry damaged
          return;
        }
        worker.onmessage = (e) => {
          const done = unpacking.get(e.data.id);
          unpacking.delete(e.data.id);
          if (done) done(e.data.entries);
        };
        worker.onerror = (e) => {
          e.preventDefault();
          console.warn(`The zip worker failed: ${e.message}`);
          unpacking.forEach((done) => done([]));
          unpacking.clear();
          worker.terminate();
          worker = null;
        };
      }
      const id = ++nextJob;
      unpacking.set(id, resolve);
      worker.postMessage({ id, zip: bytes, plan });
    });
  }

  // A deck file's bytes unpacked: what the game's put() takes beside them.
  async function unpack(bytes) {
    const plan = files().plan(bytes);
    return Array.isArray(plan) ? unpackElsewhere(bytes, plan) : [];
  }

  // ---- handing deck files to the game, one at a time ----

  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  async function until(test) {
    while (!test()) await pause(100);
  }
  // Once the stored decks are in, and then whenever the game can take a
  // deck file: in its menu, making no deck, asking nothing.
  const decksIn = () => until(decksReady);
  const gameFree = () => until(() => decksReady() && files().free());

  let queue = Promise.resolve();
  function inTurn(work) {
    const done = queue.then(work);
    queue = done.catch((e) => console.warn(`A deck file could not be opened: ${e}`));
    return done;
  }

  // A deck file given to the page, opened as the game opens a dropped one
  // (where the same deck is here, the game asks first); its bytes stay in
  // memory while the game may still want them.
  async function openFile(file) {
    const way = files();
    if (!way.canRead()) {
      await cannotOpen('this copy of the game was built without a zip reader');
      return;
    }
    if (file.size > kMaxBytes) {
      await cannotOpen(`it is larger than a deck can be (at most ${kMaxBytes >> 20} MB)`);
      return;
    }
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (e) {
      await cannotOpen('it cannot be read');
      return;
    }
    const unpacked = await unpack(bytes);
    await gameFree();
    const path = way.put(bytes, unpacked);
    bytes = null;
    if (!path) {
      await cannotOpen('it is too large for the memory left');
      return;
    }
    try {
      way.open(path);
      await until(() => !way.asked());
    } finally {
      way.drop(path);
    }
  }

  // Deck files from the picture picker, a drop or the installed app; `then`
  // once they are handed over (the pictures given with them).
  async function openAll(list, then) {
    await decksIn();
    for (const file of list) await openFile(file);
    if (then) {
      await gameFree();
      then();
    }
  }
  // (A failure is told on the console by the queue.)
  const openFiles = (list, then) => { inTurn(() => openAll(list, then)).catch(() => {}); };
  Module.velkinOpenDeckFiles = openFiles;

  // ---- a deck link: index.html#deck=URL ----

  const loopback = (host) => host === 'localhost' || host === '[::1]' || /^127(\.\d+){3}$/.test(host);

  // The URL of `raw` (as typed, or encoded whole), or null.
  function deckUrl(raw) {
    let text = raw.trim();
    if (!/[/:]/.test(text) && /%2f|%3a/i.test(text)) {
      try {
        text = decodeURIComponent(text);
      } catch (e) {
        return null;
      }
    }
    try {
      return new URL(text, location.href);
    } catch (e) {
      return null;
    }
  }

  // The deck file's bytes, or {word} saying why there are none. Other
  // sites only over https; on this machine (a developer's) any port of it
  // too, which is how such a link is tried before it is put online.
  async function fetchDeck(url, signal) {
    const same = url.origin === location.origin;
    const host = url.host;
    if (!same && url.protocol !== 'https:' &&
        !(url.protocol === 'http:' && loopback(location.hostname) && loopback(url.hostname))) {
      return { word: 'The game opens deck links to this site or to https:// addresses only, and this one ' +
        `leads to ${url.protocol === 'http:' ? `http://${host}` : `a "${url.protocol}" address`}.` };
    }
    let response;
    try {
      response = await fetch(url.href, { mode: 'cors', credentials: 'omit', signal });
    } catch (e) {
      if (signal.aborted) return { word: '' };
      if (!navigator.onLine) {
        return { word: 'This device is offline. A deck link needs the network once, to fetch the deck; ' +
          'the deck then plays offline too.' };
      }
      if (!same) {
        // Reachable when asked without reading: it refused to be read.
        try {
          const stop = new AbortController();
          await fetch(url.href, { mode: 'no-cors', credentials: 'omit', signal: stop.signal });
          stop.abort();
          return { word: `The site ${host} does not let other sites read the deck file (it sends no CORS ` +
            'permission), so the game cannot fetch it. Download the file and open it in the game instead.' };
        } catch (e2) {
          // Not reachable at all.
        }
      }
      return { word: `The site ${host} could not be reached.` };
    }
    if (!response.ok) {
      return { word: `The deck could not be fetched: ${same ? 'this site' : host} answered HTTP ` +
        `${response.status}${response.statusText ? ` ${response.statusText}` : ''}.` };
    }
    const tooLarge = { word: `The deck file is larger than a deck can be (at most ${kMaxBytes >> 20} MB).` };
    if (Number(response.headers.get('Content-Length')) > kMaxBytes) return tooLarge;
    // Counted as it comes: the length a server gives may be missing, or wrong.
    const chunks = [];
    let total = 0;
    try {
      const reader = response.body.getReader();
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        total += value.length;
        if (total > kMaxBytes) {
          reader.cancel().catch(() => {});
          return tooLarge;
        }
        chunks.push(value);
      }
    } catch (e) {
      if (signal.aborted) return { word: '' };
      return { word: `The deck file did not come whole from ${same ? 'this site' : host}.` };
    }
    const bytes = new Uint8Array(total);
    let at = 0;
    for (const c of chunks) {
      bytes.set(c, at);
      at += c.length;
    }
    return { bytes };
  }

  // The deck at the link: fetched, shown, and added as the player answers.
  async function openLink(raw) {
    await decksIn();
    const url = deckUrl(raw);
    const title = 'A deck from a link';
    if (!url) {
      await tell(title, `The link does not lead to a deck file: "${raw.slice(0, 200)}" is not a web address.`);
      return;
    }
    const way = files();
    if (!way.canRead()) {
      await cannotOpen('this copy of the game was built without a zip reader');
      return;
    }
    const from = url.origin === location.origin ? 'From this site' : `From ${url.host}`;
    const stop = new AbortController();
    ask({ title, about: `Fetching the deck from ${url.origin === location.origin ? 'this site' : url.host}…`,
      answers: ['cancel'] }).then(() => stop.abort());
    const got = await fetchDeck(url, stop.signal);
    if (stop.signal.aborted) return;
    if (!got.bytes) {
      await tell(title, got.word);
      return;
    }
    await offer(got.bytes, from, stop.signal);
  }

  // A deck file from outside the game (a link, another app's share): shown,
  // then added as the player answers; nothing is added without a yes.
  async function offer(bytes, from, signal = null) {
    const way = files();
    const unpacked = await unpack(bytes);
    if (signal && signal.aborted) return;
    const path = way.put(bytes, unpacked);
    if (!path) {
      await cannotOpen('it is too large for the memory left');
      return;
    }
    try {
      // A deck still being made may be this one: it is asked about once made.
      await until(() => Module.velkinDecks.room());
      const deck = way.peek(path);
      if (!deck.ok) {
        await cannotOpen(deck.problem);
        return;
      }
      deck.from = from;
      const answer = deck.same
        ? await ask({ title: 'You have this deck', deck,
          about: `It is here already as "${deck.same.name}": replace that one, or keep both?`,
          answers: ['cancel', 'replace', 'both'] })
        : await ask({ title: 'Add this deck?', deck, answers: ['cancel', 'add'] });
      if (answer !== 'add' && answer !== 'both' && answer !== 'replace') return;
      // Made a piece a frame, in the menu or not, once the last deck is.
      await until(() => Module.velkinDecks.room());
      way.add(path, answer === 'replace' ? deck.same.id : '');
    } finally {
      way.drop(path);
    }
  }

  // Once asked, a link is done with: a reload does not ask again.
  function forgetHash() {
    history.replaceState(history.state, '', location.pathname + location.search);
  }

  // ---- the installed app: files shared to it ----

  // Deck files the service worker took from a share: all taken out of its
  // keeping first (one that fails is not offered again at the next visit),
  // then each shown and added only if the player says so, as a link's
  // deck: any site can post to the share target.
  async function openShared() {
    if (typeof caches === 'undefined' || !(await caches.has(kSharedCache))) return;
    const cache = await caches.open(kSharedCache);
    const shared = [];
    for (const request of (await cache.keys()).slice(0, kMaxShared)) {
      try {
        const response = await cache.match(request);
        const blob = response && await response.blob();
        if (blob && blob.size <= kMaxBytes) shared.push(blob);
        else if (blob) console.warn('A deck file shared to the game is larger than a deck can be');
      } catch (e) {
        console.warn(`A deck file shared to the game cannot be read: ${e}`);
      }
    }
    await caches.delete(kSharedCache);
    await decksIn();
    if (shared.length && !files().canRead()) {
      await cannotOpen('this copy of the game was built without a zip reader');
      return;
    }
    for (const blob of shared) {
      try {
        await offer(new Uint8Array(await blob.arrayBuffer()), 'Shared with the game');
      } catch (e) {
        console.warn(`A deck file shared to the game could not be opened: ${e}`);
      }
    }
  }

  function fromHash() {
    const hash = location.hash;
    if (hash === kSharedHash) {
      forgetHash();
      inTurn(openShared).catch(() => {});
    } else if (hash.startsWith('#deck=')) {
      const raw = hash.slice('#deck='.length);
      inTurn(() => openLink(raw)).then(forgetHash, forgetHash);
    }
  }

  // ---- the start ----

  // A deck link may be what brought this code (web/deck_loader.js).
  if (decksReady()) {
    fromHash();
  } else {
    const previous = Module.onDecksReady;
    Module.onDecksReady = function () {
      if (previous) previous();
      fromHash();
    };
  }
  window.addEventListener('hashchange', () => {
    if (decksReady()) fromHash();
  });
})();
