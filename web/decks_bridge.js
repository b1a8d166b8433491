// Decks of your own, the wasm's side of the page, linked in with
// --js-library: the decks folder (in memory), filled from the page's
// IndexedDB after the start and stored there after every change, and
// Module.velkinDecks, through which web/own_decks.js hands over pictures.
//
// Tabs of the game may be open side by side on one storage. A tab stores
// only the files it made, changed or removed itself since it last stored
// (never its whole folder over the other tabs' work), under a lock, after
// taking up what the others stored meanwhile; then it tells them, and they
// take up its change. One record per file, in the layout emscripten's
// IDBFS gave the decks of earlier versions of the page (database named
// after the folder, store FILE_DATA with a timestamp index, keys the paths,
// values {timestamp, mode, contents}): those are read as they are.
mergeInto(LibraryManager.library, {
  // The folder is there at once, empty; what the browser kept comes in
  // later. The game's first frame does not wait for it.
  velkin_decks_mount__deps: ['$velkinDecks'],
  velkin_decks_mount: function (folder) {
    velkinDecks.mount(UTF8ToString(folder));
  },

  // The game's way to the picture picker (web/own_decks.js), for its own
  // button; within a moment of the player's tap, as browsers ask.
  velkin_decks_pick: function () {
    if (Module['velkinPickPictures']) Module['velkinPickPictures']();
  },

  velkin_decks_rename: function (id, name) {
    if (Module['velkinRenameDeck']) Module['velkinRenameDeck'](UTF8ToString(id), UTF8ToString(name));
  },

  // The page deflates in a worker (web/own_decks.js); where it cannot, or
  // fails, the answer is empty and the game deflates by itself.
  velkin_decks_deflate__deps: ['malloc', 'free'],
  velkin_decks_deflate: function (bytes, size, token) {
    var answer = function (zlib) {
      var at = zlib && zlib.length ? _malloc(zlib.length) : 0;
      if (at) HEAPU8.set(zlib, at);
      _velkin_deck_deflated(token, at, at ? zlib.length : 0);
      if (at) _free(at);
    };
    if (!Module['velkinDeflate']) {
      setTimeout(answer, 0);
      return;
    }
    Module['velkinDeflate'](HEAPU8.slice(bytes, bytes + size)).then(answer, function () { answer(null); });
  },

  velkin_decks_save__deps: ['$velkinDecks', '$velkinKeepStorage'],
  velkin_decks_save: function () {
    velkinDecks.save();
    velkinKeepStorage();
  },

  $velkinDecks__deps: ['$FS', 'malloc', 'free'],
  $velkinDecks__postset: "Module['velkinDecks'] = velkinDecks;",
  $velkinDecks: {
    STORE: 'FILE_DATA',
    VERSION: 21,          // IDBFS's, so that either opens the other's database
    LOCK: 'velkin-decks',
    root: '',
    ready: false,   // the stored decks are in the folder
    kept: false,    // changes go to storage
    db: null,
    // What this tab last knew to be stored: path -> {ts, sig}, the record's
    // timestamp and what the file here looked like then (a Map, made at the
    // mount: the library keeps only plain values here).
    known: null,
    saving: false,
    again: false,   // asked to save while saving

    // The game is told the stored decks are in the folder; where there are
    // any, once the wasm's deck code is in place (web/later_wasm.js), which
    // the game's reading of them may need. Then `after`, if given.
    tellReady: function (after) {
      var names = [];
      try {
        names = FS.readdir(velkinDecks.root).filter(function (n) { return n !== '.' && n !== '..'; });
      } catch (e) {
        // no folder: nothing to wait for
      }
      function tell() {
        _velkin_decks_ready();
        if (after) after();
      }
      if (!names.length) {
        tell();
        return;
      }
      Module['velkinLoadLater']().then(tell, tell);
    },

    mount: function (root) {
      velkinDecks.root = root;
      velkinDecks.known = new Map();
      function ready() {
        velkinDecks.tellReady(function () {
          velkinDecks.ready = true;
          if (Module['onDecksReady']) Module['onDecksReady']();
        });
      }
      try {
        FS.mkdir(root);
        if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('this browser has no IndexedDB');
      } catch (e) {
        // No storage at all (IndexedDB switched off): decks last as long
        // as the page. Told after the game's start, as with storage.
        console.warn('Decks of your own will not be kept: ' + e);
        setTimeout(ready, 0);
        return;
      }
      velkinDecks.open().then(function (db) {
        velkinDecks.db = db;
        return velkinDecks.locked(function () { return velkinDecks.merge(true); });
      }).then(function () {
        velkinDecks.kept = true;
        velkinDecks.listen();
      }, function (e) {
        console.warn('Decks of your own cannot be read from this browser\'s storage: ' + e);
      }).then(ready);
    },

    open: function () {
      return new Promise(function (resolve, reject) {
        var req = indexedDB.open(velkinDecks.root, velkinDecks.VERSION);
        req.onupgradeneeded = function () {
          var db = req.result;
          var store = db.objectStoreNames.contains(velkinDecks.STORE)
            ? req.transaction.objectStore(velkinDecks.STORE) : db.createObjectStore(velkinDecks.STORE);
          if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
        };
        req.onsuccess = function () { resolve(req.result); };
        req.onerror = function () { reject(req.error); };
      });
    },

    // One tab at a time reads and writes the records. Without Web Locks
    // (older browsers) two tabs could cross, but each still writes only its
    // own files.
    locked: function (work) {
      if (typeof navigator !== 'undefined' && navigator.locks && navigator.locks.request) {
        return navigator.locks.request(velkinDecks.LOCK, work);
      }
      return Promise.resolve().then(work);
    },

    // Another tab stored a change: take it up. Where tabs cannot message
    // each other, a storage event does, and every tab looks again when it
    // comes back into view.
    listen: function () {
      var again = function () { velkinDecks.save(); };
      if (typeof BroadcastChannel === 'function') {
        velkinDecks.channel = new BroadcastChannel(velkinDecks.LOCK);
        velkinDecks.channel.onmessage = again;
      } else {
        window.addEventListener('storage', function (e) {
          if (e.key === velkinDecks.LOCK) again();
        });
      }
      document.addEventListener('visibilitychange', function () {
        if (document.visibilityState === 'visible') again();
      });
    },
    tell: function () {
      try {
        if (velkinDecks.channel) velkinDecks.channel.postMessage('stored');
        else localStorage.setItem(velkinDecks.LOCK, String(Date.now() + Math.random()));
      } catch (e) {
        // The other tabs see it when they come into view.
      }
    },

    // A deck being written or removed, or a file being replaced: never
    // stored (earlier versions did store them; they are dropped).
    passing: function (path) {
      var rest = path.slice(velkinDecks.root.length + 1);
      return /^\.(new|gone)-/.test(rest) || /\.tmp$/.test(rest);
    },

    // The folder as it is: path -> {dir, mode, sig}; sig changes with each
    // write (a new file is a new node).
    files: function () {
      var all = new Map();
      (function walk(dir) {
        FS.readdir(dir).forEach(function (name) {
          if (name === '.' || name === '..') return;
          var path = dir + '/' + name;
          if (velkinDecks.passing(path)) return;
          var f = velkinDecks.file(path);
          if (!f) return;
          all.set(path, f);
          if (f.dir) walk(path);
        });
      })(velkinDecks.root);
      return all;
    },

    file: function (path) {
      var st;
      try {
        st = FS.stat(path);
      } catch (e) {
        return null;
      }
      if (FS.isDir(st.mode)) return { dir: true, mode: st.mode, sig: 'd' + st.ino };
      if (FS.isFile(st.mode)) return { dir: false, mode: st.mode, sig: st.ino + ':' + st.mtime.getTime() + ':' + st.size };
      return null;
    },

    // The stored paths and their timestamps, without their contents.
    stamps: function () {
      return new Promise(function (resolve, reject) {
        var tx = velkinDecks.db.transaction([velkinDecks.STORE], 'readonly');
        var stamps = new Map();
        var prefix = velkinDecks.root + '/';
        tx.objectStore(velkinDecks.STORE).index('timestamp').openKeyCursor().onsuccess = function (e) {
          var cursor = e.target.result;
          if (!cursor) return;
          var key = cursor.primaryKey;
          if (typeof key === 'string' && key.indexOf(prefix) === 0) {
            stamps.set(key, cursor.key instanceof Date ? cursor.key.getTime() : +cursor.key);
          }
          cursor.continue();
        };
        tx.oncomplete = function () { resolve(stamps); };
        tx.onerror = tx.onabort = function () { reject(tx.error || new Error('the storage could not be read')); };
      });
    },

    // Stores what this tab changed and takes up what the others did. At the
    // start (`first`) everything stored comes in and nothing goes out.
    merge: function (first) {
      var known = first ? new Map() : velkinDecks.known;
      return velkinDecks.stamps().then(function (stored) {
        var here = velkinDecks.files();
        var renamed = first ? 0 : velkinDecks.settleNames(here, known, stored);
        if (renamed) here = velkinDecks.files();
        var mine = [], gone = [], fetch = [], drop = [], leftovers = [];
        if (!first) {
          here.forEach(function (f, path) {
            var k = known.get(path);
            if (!k || k.sig !== f.sig) mine.push(path);
          });
          known.forEach(function (k, path) { if (!here.has(path)) gone.push(path); });
        }
        var ours = new Set(mine.concat(gone));
        stored.forEach(function (ts, path) {
          if (velkinDecks.passing(path)) leftovers.push(path);
          else if (!ours.has(path) && (!known.has(path) || known.get(path).ts !== ts)) fetch.push(path);
        });
        known.forEach(function (k, path) {
          if (!stored.has(path) && here.has(path) && !ours.has(path)) drop.push(path);
        });
        if (!mine.length && !gone.length && !fetch.length && !drop.length && !leftovers.length && !renamed) {
          return;
        }
        return velkinDecks.exchange(mine, gone.concat(leftovers), fetch, here, stored).then(function (done) {
          var taken = velkinDecks.take(done.records, drop);
          // What is stored now, as far as this tab is concerned: its files
          // as they were when it stored them (a change the game made since
          // is stored next time), and the others' as they came in.
          var next = new Map();
          here.forEach(function (f, path) {
            var ts = done.wrote.has(path) ? done.wrote.get(path)
              : stored.has(path) && known.has(path) ? stored.get(path) : null;
            if (ts !== null && drop.indexOf(path) < 0) next.set(path, { ts: ts, sig: f.sig });
          });
          taken.forEach(function (path) {
            var f = velkinDecks.file(path);
            if (f) next.set(path, { ts: done.got.get(path), sig: f.sig });
          });
          velkinDecks.known = next;
          if (mine.length || gone.length) velkinDecks.tell();
          if (!first && (taken.length || drop.length || renamed)) velkinDecks.tellReady();
        });
      });
    },

    // One transaction: this tab's files put, its removed ones deleted, the
    // others' new ones read. Whole or not at all.
    exchange: function (put, remove, read, here, stored) {
      return new Promise(function (resolve, reject) {
        var tx = velkinDecks.db.transaction([velkinDecks.STORE], 'readwrite');
        var store = tx.objectStore(velkinDecks.STORE);
        var done = { got: new Map(), wrote: new Map(), records: new Map() };
        read.forEach(function (path) {
          store.get(path).onsuccess = function (e) {
            var r = e.target.result;
            if (r && r.timestamp instanceof Date) {
              done.records.set(path, r);
              done.got.set(path, r.timestamp.getTime());
            }
          };
        });
        put.forEach(function (path) {
          var f = here.get(path);
          // Later than any earlier version, so every tab sees the change.
          var ts = Math.max(Date.now(), (stored.get(path) || 0) + 1);
          var record = { timestamp: new Date(ts), mode: f.mode };
          if (!f.dir) record.contents = FS.readFile(path);
          store.put(record, path);
          done.wrote.set(path, ts);
        });
        remove.forEach(function (path) { store.delete(path); });
        tx.oncomplete = function () { resolve(done); };
        tx.onerror = tx.onabort = function () { reject(tx.error || new Error('the storage refused')); };
      });
    },

    // The others' files into the folder, folders first; the others' removed
    // files out of it, files first. The paths written.
    take: function (records, drop) {
      var written = [];
      Array.from(records.keys()).sort().forEach(function (path) {
        var r = records.get(path);
        try {
          if (FS.isDir(r.mode)) {
            FS.mkdirTree(path);
          } else if (FS.isFile(r.mode) && r.contents instanceof Uint8Array) {
            FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
            FS.writeFile(path, r.contents);
          } else {
            return;
          }
          written.push(path);
        } catch (e) {
          console.warn('A stored file of a deck could not be read back: ' + path);
        }
      });
      drop.sort().reverse().forEach(function (path) {
        try {
          if (FS.isDir(FS.stat(path).mode)) FS.rmdir(path);
          else FS.unlink(path);
        } catch (e) {
          // Not empty: something of this tab's is still in it.
        }
      });
      return written;
    },

    // A deck this tab made under a folder name another tab has stored
    // meanwhile (both took "My pictures 1") moves to the first free
    // "NAME (2)", "NAME (3)"..., its name with it, through the game's deck
    // library; the remembered choice names it by its identity, which stays.
    // How many moved.
    settleNames: function (here, known, stored) {
      var root = velkinDecks.root;
      var top = function (path) { return path.slice(root.length + 1).split('/')[0]; };
      var taken = new Set();
      stored.forEach(function (ts, path) { taken.add(top(path)); });
      here.forEach(function (f, path) { taken.add(top(path)); });
      var moved = 0;
      here.forEach(function (f, path) {
        var name = top(path);
        if (!f.dir || path !== root + '/' + name || known.has(path)) return;
        var clash = false;
        stored.forEach(function (ts, p) { if (top(p) === name) clash = true; });
        if (!clash) return;
        var n = 2;
        while (taken.has(name + ' (' + n + ')')) ++n;
        var suffix = ' (' + n + ')';
        var from = allocateUTF8(name), to = allocateUTF8(name + suffix), end = allocateUTF8(suffix);
        if (_velkin_deck_settle(from, to, end)) {
          taken.add(name + suffix);
          ++moved;
        } else {
          console.warn('A deck of your own could not be renamed: ' + name);
        }
        _free(from);
        _free(to);
        _free(end);
      });
      return moved;
    },

    // One save at a time; a change during a save is saved after it.
    save: function () {
      if (!velkinDecks.kept) return;
      if (velkinDecks.saving) {
        velkinDecks.again = true;
        return;
      }
      velkinDecks.saving = true;
      velkinDecks.again = false;
      velkinDecks.locked(function () { return velkinDecks.merge(false); }).catch(function (err) {
        console.warn('A deck of your own could not be stored: ' + err);
      }).then(function () {
        velkinDecks.saving = false;
        if (velkinDecks.again) velkinDecks.save();
      });
    },
    // Nothing waiting to be written (for the page's tests).
    saved: function () {
      return !velkinDecks.saving && !velkinDecks.again;
    },

    // The smallest centred crop a picture may shrink to, {width, height}.
    size: function () {
      var size = _velkin_deck_size();
      return { width: Math.floor(size / 65536), height: size % 65536 };
    },
    // Whether the game has room for another deck (begin says why not).
    room: function () {
      return _velkin_deck_room() !== 0;
    },
    // False when no deck can be made now (the game says why).
    begin: function () {
      return _velkin_deck_begin() !== 0;
    },
    // Upright straight RGBA rows; true while more pictures are wanted.
    add: function (rgba, width, height, label) {
      var pixels = _malloc(rgba.length);
      if (!pixels) {
        velkinDecks.skip(label, 'too big for the memory left');
        return true;
      }
      var name = allocateUTF8(label);
      try {
        // After the allocation: it may have grown the memory, and the view.
        HEAPU8.set(rgba, pixels);
        return _velkin_deck_picture(pixels, rgba.length, width, height, name) !== 0;
      } finally {
        _free(pixels);
        _free(name);
      }
    },
    // A pair of a deck of pairs: each face {rgba, width, height, label,
    // words}, upright straight RGBA rows, `words` true for words the page
    // set at size(); `line` numbers the pair in the game's notes. True
    // while more pairs are wanted.
    pair: function (a, b, line) {
      var pixelsA = _malloc(a.rgba.length);
      var pixelsB = pixelsA ? _malloc(b.rgba.length) : 0;
      if (!pixelsB) {
        if (pixelsA) _free(pixelsA);
        velkinDecks.skip(a.label, 'too big for the memory left');
        return true;
      }
      var labelA = allocateUTF8(a.label);
      var labelB = allocateUTF8(b.label);
      try {
        // After the allocations: they may have grown the memory, and the view.
        HEAPU8.set(a.rgba, pixelsA);
        HEAPU8.set(b.rgba, pixelsB);
        return _velkin_deck_pair(pixelsA, a.rgba.length, a.width, a.height, labelA, a.words ? 1 : 0,
                                 pixelsB, b.rgba.length, b.width, b.height, labelB, b.words ? 1 : 0, line) !== 0;
      } finally {
        _free(pixelsA);
        _free(pixelsB);
        _free(labelA);
        _free(labelB);
      }
    },
    skip: function (label, problem) {
      var name = allocateUTF8(label);
      var why = allocateUTF8(problem);
      _velkin_deck_skip(name, why);
      _free(name);
      _free(why);
    },
    // "" names the deck "My pictures N". With `replaceId`, the deck
    // takes that one's place (its name, and its place in play) as it is
    // written.
    end: function (leftOut, name, replaceId) {
      var text = allocateUTF8(name || '');
      var replace = allocateUTF8(replaceId || '');
      _velkin_deck_end(leftOut, text, replace);
      _free(text);
      _free(replace);
    },
    // Names the deck `deckId` `name`; the game says so.
    rename: function (deckId, name) {
      var id = allocateUTF8(deckId);
      var text = allocateUTF8(name);
      _velkin_deck_rename(id, text);
      _free(id);
      _free(text);
    },
    // Every deck there is, [{id, folder, name, faces}], as the game's deck
    // library lists them, for the page to propose a name and to open a deck
    // of pairs (faces 2) again.
    decks: function () {
      return JSON.parse(UTF8ToString(_velkin_decks_list()));
    },
    // What the page names, orders and reads as the game does (one way for
    // the game and the page), through JSON.
    ask: function (call, value) {
      var text = allocateUTF8(JSON.stringify(value));
      try {
        return JSON.parse(UTF8ToString(call(text)));
      } finally {
        _free(text);
      }
    },
    // The name a new deck is offered: "My pictures N", or with `stem`
    // "STEM N", the first N that no deck here has as its name or folder.
    looseName: function (stem) {
      var decks = velkinDecks.decks().map(function (d) { return { name: d.name, folder: d.folder }; });
      return velkinDecks.ask(_velkin_loose_name, { decks: decks, stem: stem || '' });
    },
    // `names` in the order a person expects, runs of digits by their value:
    // the indices of the names in that order (as given where a name is no
    // text the game can take).
    naturalOrder: function (names) {
      var order = velkinDecks.ask(_velkin_natural_order, names);
      return Array.isArray(order) ? order : names.map(function (name, i) { return i; });
    },
    // A spreadsheet's .csv (its bytes) read as the game reads a pairs file,
    // every cell a word: {pairs: [[a, b, line]...], notes, leftOut (pairs
    // past a deck's most)}, or {notUtf8: the line where it stops being
    // UTF-8}; null when the memory is full.
    wordsCsv: function (bytes) {
      var at = _malloc(Math.max(1, bytes.length));
      if (!at) return null;
      try {
        HEAPU8.set(bytes, at);
        return JSON.parse(UTF8ToString(_velkin_words_csv(at, bytes.length)));
      } finally {
        _free(at);
      }
    },
    // A file of the deck `id`, its bytes; null when it is not there.
    read: function (id, file) {
      var p = allocateUTF8(id);
      var folder = UTF8ToString(_velkin_deck_folder(p));
      _free(p);
      if (!folder || file.indexOf('/') >= 0 || file[0] === '.') return null;
      try {
        return FS.readFile(folder + '/' + file);
      } catch (e) {
        return null;
      }
    },
  },
});
