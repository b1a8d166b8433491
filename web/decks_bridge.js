// Decks of your own, the wasm's side of the page, linked in with
// --js-library: the decks folder kept in IndexedDB (IDBFS), filled from
// there after the start and written back after every change, and
// Module.velkinDecks, through which web/own_decks.js hands over pictures.
mergeInto(LibraryManager.library, {
  // The folder is there at once, empty; what the browser kept comes in
  // later. The game's first frame does not wait for it.
  velkin_decks_mount__deps: ['$FS', '$IDBFS', '$velkinDecks'],
  velkin_decks_mount: function (folder) {
    var path = UTF8ToString(folder);
    function ready() {
      _velkin_decks_ready();
      velkinDecks.ready = true;
      if (Module['onDecksReady']) Module['onDecksReady']();
    }
    try {
      FS.mkdir(path);
      // IDBFS would stop the whole game over a missing IndexedDB.
      if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('this browser has no IndexedDB');
      FS.mount(IDBFS, {}, path);
      FS.syncfs(true, function (err) {
        if (err) {
          console.warn('Decks of your own cannot be read from this browser\'s storage: ' + err);
        } else {
          velkinDecks.kept = true;
        }
        ready();
      });
    } catch (e) {
      // No storage at all (IndexedDB switched off): decks last as long as
      // the page. Told after the game's start, as with storage.
      console.warn('Decks of your own will not be kept: ' + e);
      setTimeout(ready, 0);
    }
  },

  velkin_decks_save__deps: ['$velkinDecks', '$velkinKeepStorage'],
  velkin_decks_save: function () {
    velkinDecks.save();
    velkinKeepStorage();
  },

  $velkinDecks__deps: ['$FS', 'malloc', 'free'],
  $velkinDecks__postset: "Module['velkinDecks'] = velkinDecks;",
  $velkinDecks: {
    ready: false,   // the stored decks are in the folder
    kept: false,    // changes go to storage
    saving: false,
    again: false,   // changed while saving

    // One save at a time; a change during a save is saved after it.
    save: function () {
      if (!velkinDecks.kept) return;
      if (velkinDecks.saving) {
        velkinDecks.again = true;
        return;
      }
      velkinDecks.saving = true;
      velkinDecks.again = false;
      FS.syncfs(false, function (err) {
        velkinDecks.saving = false;
        if (err) console.warn('A deck of your own could not be stored: ' + err);
        if (velkinDecks.again) velkinDecks.save();
      });
    },
    // Nothing waiting to be written (for the page's tests).
    saved: function () {
      return !velkinDecks.saving && !velkinDecks.again;
    },

    // 0 when no deck can be made now (the game says why); else the smallest
    // centred crop a picture may shrink to, {width, height}.
    begin: function () {
      var size = _velkin_deck_begin();
      return size ? { width: Math.floor(size / 65536), height: size % 65536 } : null;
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
        return _velkin_deck_picture(pixels, width, height, name) !== 0;
      } finally {
        _free(pixels);
        _free(name);
      }
    },
    skip: function (label, problem) {
      var name = allocateUTF8(label);
      var why = allocateUTF8(problem);
      _velkin_deck_skip(name, why);
      _free(name);
      _free(why);
    },
    end: function (leftOut) {
      _velkin_deck_end(leftOut);
    },
  },
});
