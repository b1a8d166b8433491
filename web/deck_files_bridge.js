// Deck files (.velkdeck), the wasm's side of the page, linked in with
// --js-library: the zips the page sends on, written with fflate
// (web/package.json pins it; the page fetches it when the first is sent
// on); the entries of those it opens, as the page's worker unpacked them
// (the game lists and checks the zip itself); and Module.velkinDeckFiles,
// through which web/deck_files.js hands the game a deck file, asks what one
// holds, and sends one on.
mergeInto(LibraryManager.library, {
  $velkinZip: {
    lib: function () {
      return typeof window !== 'undefined' && window['fflate'] && window['fflate'].unzipSync ? window['fflate'] : null;
    },
    // This build has the zip library: here, or for the page to fetch
    // (index.html names it).
    ships: function () {
      return !!(velkinZip.lib() || Module['velkinZipScript']);
    },

    // deck.json first, as the desktop writes it (a file's first bytes tell
    // what it is), then the rest in the order given: JPEG stored (it packs
    // no further), the rest deflated.
    write: function (parts) {
      var zip = velkinZip.lib();
      if (!zip) return null;
      var files = {};
      parts.forEach(function (part) {
        var b = part[1];
        var jpeg = b.length > 3 && b[0] === 0xff && b[1] === 0xd8 && b[2] === 0xff;
        files[part[0]] = [b, { level: jpeg ? 0 : 9 }];
      });
      try {
        return zip.zipSync(files);
      } catch (e) {
        return null;
      }
    },
  },

  velkin_zip_ready__deps: ['$velkinZip'],
  velkin_zip_ready: function () {
    return velkinZip.ships() ? 1 : 0;
  },

  velkin_zip_unpacked__deps: ['$velkinDeckFiles', 'malloc'],
  velkin_zip_unpacked: function (path, index, length) {
    var entries = velkinDeckFiles.unpacked[UTF8ToString(path)];
    var got = entries && entries[index];
    if (!got) return 0;
    var at = _malloc(Math.max(1, got.length));
    if (!at) return 0;
    HEAPU8.set(got, at);
    HEAPU32[length >> 2] = got.length;
    return at;
  },

  velkin_share_begin__deps: ['$velkinDeckFiles'],
  velkin_share_begin: function () {
    velkinDeckFiles.parts = [];
  },

  velkin_share_entry__deps: ['$velkinDeckFiles'],
  velkin_share_entry: function (name, bytes, size) {
    velkinDeckFiles.parts.push([UTF8ToString(name), HEAPU8.slice(bytes, bytes + size)]);
  },

  velkin_share_end__deps: ['$velkinDeckFiles', '$velkinZip'],
  velkin_share_end: function (fileName, deckName) {
    var parts = velkinDeckFiles.parts;
    velkinDeckFiles.parts = [];
    var send = Module['velkinSendDeckFile'];
    if (!send) return 0;
    if (!velkinZip.lib()) {
      // The first deck sent on: the zip library comes first, the file after.
      if (!Module['velkinLoadZip']) return 0;
      var zipping = Module['velkinLoadZip']().then(function () { return velkinZip.write(parts); });
      return send(zipping, UTF8ToString(fileName), UTF8ToString(deckName));
    }
    var zip = velkinZip.write(parts);
    if (!zip) return 0;
    return send(zip, UTF8ToString(fileName), UTF8ToString(deckName));
  },

  velkin_deck_file_thumbnail__deps: ['$velkinDeckFiles'],
  velkin_deck_file_thumbnail: function (bytes, size) {
    velkinDeckFiles.thumbnail = HEAPU8.slice(bytes, bytes + size);
  },

  $velkinDeckFiles__deps: ['$FS', '$velkinZip', 'malloc', 'free'],
  $velkinDeckFiles__postset: "Module['velkinDeckFiles'] = velkinDeckFiles;",
  $velkinDeckFiles: {
    // Where deck files the page was given wait for the game, outside the
    // decks folder (which is stored).
    FOLDER: '/tmp/velkin-deck-files',
    next: 0,
    parts: [],
    // The entries the worker unpacked of each deck file put here, by path.
    unpacked: {},
    thumbnail: null,

    // Whether this build can read deck files at all (its worker unpacks
    // them with the zip library).
    canRead: function () {
      return velkinZip.ships();
    },
    // What of a deck file's bytes the worker is to unpack: for each entry
    // [start, packed size, method, at most] or null, or a string saying
    // why the file cannot be opened.
    plan: function (bytes) {
      var at = _malloc(Math.max(1, bytes.length));
      if (!at) return 'it is too large for the memory left';
      HEAPU8.set(bytes, at);
      var plan = JSON.parse(UTF8ToString(_velkin_deck_file_plan(at, bytes.length)));
      _free(at);
      return plan;
    },
    // A deck file's bytes, with the entries the worker unpacked of them, as
    // a file the game can open: its path, or null when the memory is full.
    put: function (bytes, unpacked) {
      var path = velkinDeckFiles.FOLDER + '/' + (++velkinDeckFiles.next) + '.velkdeck';
      try {
        FS.mkdirTree(velkinDeckFiles.FOLDER);
        FS.writeFile(path, bytes);
        velkinDeckFiles.unpacked[path] = unpacked || [];
        return path;
      } catch (e) {
        velkinDeckFiles.drop(path);
        return null;
      }
    },
    drop: function (path) {
      delete velkinDeckFiles.unpacked[path];
      try {
        FS.unlink(path);
      } catch (e) {
        // Gone already.
      }
    },
    // The game takes a deck file only in its menu, when it is making no
    // deck and asking nothing about another.
    free: function () {
      return _velkin_deck_file_free() !== 0;
    },
    // The game still asks whether to replace a deck by the one it opened.
    asked: function () {
      return _velkin_deck_file_asked() !== 0;
    },
    // Opened as a dropped deck file: made, refused with a notice, or asked
    // about in the deck box.
    open: function (path) {
      var p = allocateUTF8(path);
      _velkin_deck_file_open(p);
      _free(p);
    },
    // {ok, problem, name, pairs, faces, same: {id, name} or null,
    // thumbnail: its bytes or null}.
    peek: function (path) {
      var p = allocateUTF8(path);
      velkinDeckFiles.thumbnail = null;
      var answer = JSON.parse(UTF8ToString(_velkin_deck_file_peek(p)));
      _free(p);
      answer.thumbnail = velkinDeckFiles.thumbnail;
      velkinDeckFiles.thumbnail = null;
      return answer;
    },
    // Made, in the place of the deck in the folder `replaceId` ('' none).
    add: function (path, replaceId) {
      var p = allocateUTF8(path);
      var id = allocateUTF8(replaceId || '');
      _velkin_deck_file_add(p, id);
      _free(p);
      _free(id);
    },
  },
});
