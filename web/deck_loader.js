// Decks of your own on the page from its first frame: the buttons in the
// bottom-left corner (a deck of your pictures, a deck of pairs), the
// picture picker, files dropped on the page, deck links and the files the
// installed app is given, and the sending on of a deck. The code behind
// them is fetched the first time one is used, not before the menu: the
// making of decks (web/own_decks.js), the editor of decks of pairs
// (web/deck_editor.js and its parts) and deck files (web/deck_files.js),
// and the zip library the first time a deck file is written. The service
// worker keeps them all for offline play.
(function () {
  'use strict';

  // In this order: each part of the editor before its form.
  const kDeckScripts = ['own_decks.js', 'editor_words.js', 'editor_crop.js', 'editor_csv.js', 'editor_decks.js',
    'deck_editor.js', 'deck_files.js'];
  // decklib/deck_file.h
  const kType = 'application/x-velkin-deck';
  const kDeckHash = /^#(deck=|shared-deck$)/;

  const decks = () => window.Module && Module.velkinDecks;
  const ready = () => !!(decks() && decks().ready);
  const own = () => Module.velkinOwnDecks;

  // ---- fetching the code ----

  // Scripts run in the order asked, each once; a failed one is asked for
  // again the next time.
  const scripts = new Map();
  function script(name) {
    if (!scripts.has(name)) {
      scripts.set(name, new Promise((resolve, reject) => {
        const s = document.createElement('script');
        s.src = name;
        s.async = false;
        s.onload = resolve;
        s.onerror = () => {
          scripts.delete(name);
          s.remove();
          reject(new Error(`${name} could not be loaded`));
        };
        document.body.append(s);
      }));
    }
    return scripts.get(name);
  }
  function loadDecks() {
    // The wasm's deck code too (web/later_wasm.js).
    const done = Promise.all([...kDeckScripts.map(script), Module.velkinLoadLater()]);
    done.catch((e) => console.warn(`Decks of your own cannot be made now: ${e.message}`));
    return done;
  }
  // The zip library, where this build has one (index.html names it).
  Module.velkinLoadZip = () => (Module.velkinZipScript ? script(Module.velkinZipScript)
    : Promise.reject(new Error('this copy of the game was built without a zip library')));

  // Entry points the game and the page's tests call, there from the start:
  // the first call fetches the code, which puts its own in their place.
  ['velkinRenameDeck', 'velkinOpenDeckFiles', 'velkinSetWords'].forEach((name) => {
    const stand = (...args) => loadDecks().then(() => (Module[name] !== stand ? Module[name](...args) : undefined));
    Module[name] = stand;
  });

  // ---- the keys ----

  // The page's dialogs and buttons take their keys before the game, whose
  // listeners come after these: a guard answers true for a key of its own,
  // which the game then never sees. The deck code adds its dialogs' guards.
  const guards = [];
  Module.velkinKeyGuard = (guard) => guards.push(guard);
  ['keydown', 'keyup', 'keypress'].forEach((type) => {
    window.addEventListener(type, (e) => {
      if (guards.some((guard) => guard(e, type))) e.stopImmediatePropagation();
    }, true);
  });

  // ---- the buttons ----

  const style = document.createElement('style');
  // Beside the fullscreen mark (index.html), over the game's picture: no
  // screen of the game has a button in that corner.
  style.textContent = `
    .corner-button { position: fixed; bottom: 2px; width: 44px; height: 44px; margin: 0;
                     box-sizing: border-box; border-radius: 8px; cursor: pointer;
                     border: 1px solid rgba(255, 255, 255, 0.45); background: rgba(10, 10, 40, 0.6);
                     color: #fff; touch-action: manipulation; }
    .corner-button:hover { background: rgba(40, 40, 100, 0.8); }
    .corner-button:focus-visible { outline: 3px solid #ffff00; outline-offset: 1px; }
    .corner-button[hidden] { display: none; }
    .corner-button svg { display: block; width: 100%; height: 100%; }
    #own-deck { left: 48px; padding: 9px; }
    #pair-deck { left: 94px; padding: 8px; }`;
  document.head.appendChild(style);

  function cornerButton(id, label, strokeWidth, paths) {
    const b = document.createElement('button');
    b.type = 'button';
    b.id = id;
    b.className = 'corner-button';
    b.title = label;
    b.setAttribute('aria-label', label);
    b.hidden = true;
    b.innerHTML = `<svg viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="${strokeWidth}" ` +
      `stroke-linecap="round" stroke-linejoin="round" aria-hidden="true" focusable="false">${paths}</svg>`;
    return b;
  }
  const pictureButton = cornerButton('own-deck', 'Make a deck of your pictures', '2.2',
    '<path d="M13 4H5a2 2 0 0 0-2 2v12a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2v-6"/>' +
    '<path d="M3 17l5-5 4 4 2-2 5 5M19 2v6M16 5h6"/>');
  const pairButton = cornerButton('pair-deck', 'Make a deck of pairs', '2',
    '<rect x="2" y="5" width="9" height="13" rx="1.5"/><rect x="13" y="5" width="9" height="13" rx="1.5"/>' +
    '<path d="M4.5 14l2-3 2 3M15.5 10h4M15.5 13h3"/>');
  const picker = document.createElement('input');
  picker.type = 'file';
  // Deck files too (web/deck_files.js).
  picker.accept = 'image/*,.velkdeck,application/x-velkin-deck';
  picker.multiple = true;
  picker.hidden = true;
  document.body.append(pictureButton, picker, pairButton);

  // Pressing a focused button is not the game's key.
  guards.push((e) => (e.target === pictureButton || e.target === pairButton) && (e.key === 'Enter' || e.key === ' '));

  // The picker opens at once, within the player's tap as browsers ask; the
  // code that makes the deck comes while the player chooses.
  function pick() {
    if (!ready()) return;
    if (own() && own().busy()) {
      own().sayBusy();
      return;
    }
    picker.click();
    loadDecks();
  }
  pictureButton.addEventListener('click', pick);
  Module.velkinPickPictures = pick;
  const makeOf = (files) => ({ name: '', items: files.map((file) => ({ file, label: file.name })) });
  picker.addEventListener('change', () => {
    const files = Array.from(picker.files);
    picker.value = '';  // the same pictures may be chosen again
    loadDecks().then(() => own().make(Promise.resolve(makeOf(files))));
  });

  pairButton.addEventListener('click', () => {
    if (ready()) loadDecks().then(() => Module.velkinOpenEditor());
  });

  // Files dropped on the page never replace it with themselves.
  const carriesFiles = (e) => e.dataTransfer && Array.from(e.dataTransfer.types).includes('Files');
  window.addEventListener('dragover', (e) => {
    if (!carriesFiles(e)) return;
    e.preventDefault();
    e.dataTransfer.dropEffect = ready() && !(own() && own().busy()) ? 'copy' : 'none';
  });
  window.addEventListener('drop', (e) => {
    if (!carriesFiles(e)) return;
    e.preventDefault();
    if (!ready()) return;
    // Entries now: the drop's data are gone once its handler returns.
    const entries = Array.from(e.dataTransfer.items || [])
      .filter((item) => item.kind === 'file')
      .map((item) => (item.webkitGetAsEntry ? item.webkitGetAsEntry() : null));
    const files = Array.from(e.dataTransfer.files);
    loadDecks().then(() => {
      own().make(entries.length && entries.every(Boolean) ? own().dropped(entries) : Promise.resolve(makeOf(files)));
    });
  });

  // ---- deck links, and the files the installed app is given ----

  // The buttons show once the stored decks are in (until then a new deck
  // could be lost to the storage coming in over it). A deck link at the
  // start, or later: the code comes, and opens it.
  const previous = Module.onDecksReady;
  Module.onDecksReady = function () {
    if (previous) previous();
    pictureButton.hidden = false;
    pairButton.hidden = false;
    if (kDeckHash.test(location.hash)) loadDecks();
  };
  window.addEventListener('hashchange', () => {
    if (ready() && kDeckHash.test(location.hash)) loadDecks();
  });
  if ('launchQueue' in window && window.launchQueue && window.launchQueue.setConsumer) {
    window.launchQueue.setConsumer(async (params) => {
      const handed = [];
      for (const handle of params.files || []) {
        try {
          if (handle.kind === 'file') handed.push(await handle.getFile());
        } catch (e) {
          console.warn(`A file the app was opened with cannot be read: ${e}`);
        }
      }
      if (handed.length) Module.velkinOpenDeckFiles(handed);
    });
  }

  // ---- sending a deck on ----

  function download(file) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(file);
    a.download = file.name;
    a.rel = 'noopener';
    a.hidden = true;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 60000);
  }

  function canShare(file) {
    try {
      return !!(navigator.share && navigator.canShare && navigator.canShare({ files: [file] }));
    } catch (e) {
      return false;
    }
  }
  function share(file, deckName) {
    navigator.share({ files: [file], title: deckName }).catch((e) => {
      if (e && e.name === 'AbortError') return;  // the player changed their mind
      download(file);
    });
  }

  // The game's deck file (web/deck_files_bridge.js): to the share sheet
  // where the browser can share files (1), else downloaded (2). The game
  // asks in the frame after the player's tap, while the browser still
  // counts it as theirs; where it does not, the file is downloaded. Where
  // the zip library was still to come, `bytes` is the promise of them: the
  // answer is told at once, by a file of the same name and kind, and the
  // file follows.
  Module.velkinSendDeckFile = function (bytes, fileName, deckName) {
    const fileOf = (b) => new File([b], fileName, { type: kType });
    if (bytes instanceof Uint8Array) {
      const file = fileOf(bytes);
      if (!canShare(file)) {
        download(file);
        return 2;
      }
      share(file, deckName);
      return 1;
    }
    const sheet = canShare(fileOf(new Uint8Array(0)));
    bytes.then((made) => {
      if (!made) throw new Error('the deck file cannot be made');
      if (sheet) share(fileOf(made), deckName);
      else download(fileOf(made));
    }).catch((e) => console.warn(`The deck could not be sent on: ${e.message || e}`));
    return sheet ? 1 : 2;
  };
})();
