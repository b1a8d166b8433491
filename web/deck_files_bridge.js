// Deck files (.velkdeck), the wasm's side of the page, linked in with
// --js-library: their zips read and written with fflate (the page loads it
// before the game: web/package.json pins it), and Module.velkinDeckFiles,
// through which web/deck_files.js hands the game a deck file, asks what one
// holds, and sends one on.
mergeInto(LibraryManager.library, {
  $velkinZip: {
    lib: function () {
      return typeof window !== 'undefined' && window['fflate'] && window['fflate'].unzipSync ? window['fflate'] : null;
    },

    crcTable: null,
    crc: function (bytes) {
      var table = velkinZip.crcTable;
      if (!table) {
        table = velkinZip.crcTable = new Int32Array(256);
        for (var n = 0; n < 256; ++n) {
          var c = n;
          for (var k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
          table[n] = c;
        }
      }
      var crc = -1;
      for (var i = 0; i < bytes.length; ++i) crc = table[(crc ^ bytes[i]) & 255] ^ (crc >>> 8);
      return (crc ^ -1) >>> 0;
    },

    // What fflate lists of an entry leaves out: its flags (bit 0 and 6:
    // locked), its CRC (fflate does not check it), and the system and
    // attributes it was made with (a Unix link). The zip's directory walked
    // as fflate walks it, so that the n-th of each is the same entry.
    directory: function (d) {
      var b2 = function (i) { return d[i] | (d[i + 1] << 8); };
      var b4 = function (i) { return (d[i] | (d[i + 1] << 8) | (d[i + 2] << 16) | (d[i + 3] << 24)) >>> 0; };
      var e = d.length - 22;
      for (; b4(e) !== 0x06054b50; --e) {
        if (e < 0 || d.length - e > 65558) throw new Error('no end of the zip');
      }
      var count = b2(e + 8), at = b4(e + 16);
      if (e >= 20 && b4(e - 20) === 0x07064b50) {
        var z = b4(e - 12) + b4(e - 8) * 4294967296;
        if (b4(z) === 0x06064b50) {
          count = b4(z + 32);
          at = b4(z + 48) + b4(z + 52) * 4294967296;
        }
      }
      var all = [];
      for (var i = 0; i < count; ++i) {
        if (at + 46 > d.length || b4(at) !== 0x02014b50) throw new Error('the zip\'s directory is damaged');
        all.push({ flags: b2(at + 8), crc: b4(at + 16), system: d[at + 5], attributes: b4(at + 38) });
        at += 46 + b2(at + 28) + b2(at + 30) + b2(at + 32);
      }
      return all;
    },

    // [[name, size, packed size, locked, link, stored or deflated], ...],
    // or null.
    list: function (bytes) {
      var zip = velkinZip.lib();
      if (!zip) return null;
      try {
        var dir = velkinZip.directory(bytes);
        var listed = [];
        zip.unzipSync(bytes, { filter: function (f) { listed.push(f); return false; } });
        if (listed.length !== dir.length) return null;
        return listed.map(function (f, i) {
          var locked = (dir[i].flags & 0x41) !== 0;
          var link = dir[i].system === 3 && ((dir[i].attributes >>> 16) & 0xf000) === 0xa000;
          return [f.name, f.originalSize, f.size, locked ? 1 : 0, link ? 1 : 0,
            f.compression === 0 || f.compression === 8 ? 1 : 0];
        });
      } catch (e) {
        return null;
      }
    },

    // Entry `index` unpacked, at most `atMost` bytes of it; null when it is
    // damaged. fflate unpacks into a buffer of the size the zip lists, so an
    // entry never grows past that: one that runs longer comes back cut at
    // it, and its CRC tells.
    read: function (bytes, index, atMost) {
      var zip = velkinZip.lib();
      if (!zip) return null;
      try {
        var dir = velkinZip.directory(bytes);
        var i = 0;
        var files = zip.unzipSync(bytes, { filter: function () { return i++ === index; } });
        var got = null;
        for (var name in files) got = files[name];
        if (!got || index >= dir.length || velkinZip.crc(got) !== dir[index].crc) return null;
        return got.subarray(0, atMost);
      } catch (e) {
        return null;
      }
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
    return velkinZip.lib() ? 1 : 0;
  },

  // Both read the zip in place, in the wasm's memory, and allocate only
  // once the library is done with it (an allocation may move the memory).
  velkin_zip_list__deps: ['$velkinZip', 'malloc'],
  velkin_zip_list: function (zip, size) {
    var listed = velkinZip.list(HEAPU8.subarray(zip, zip + size));
    return listed ? allocateUTF8(JSON.stringify(listed)) : 0;
  },

  velkin_zip_read__deps: ['$velkinZip', 'malloc'],
  velkin_zip_read: function (zip, size, index, atMost, length) {
    var got = velkinZip.read(HEAPU8.subarray(zip, zip + size), index, atMost);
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
    var zip = velkinZip.write(velkinDeckFiles.parts);
    velkinDeckFiles.parts = [];
    if (!zip || !Module['velkinSendDeckFile']) return 0;
    return Module['velkinSendDeckFile'](zip, UTF8ToString(fileName), UTF8ToString(deckName));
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
    thumbnail: null,

    // Whether this build can read deck files at all.
    canRead: function () {
      return !!velkinZip.lib();
    },
    // A deck file's bytes as a file the game can open: its path, or null
    // when the memory is full.
    put: function (bytes) {
      var path = velkinDeckFiles.FOLDER + '/' + (++velkinDeckFiles.next) + '.velkdeck';
      try {
        FS.mkdirTree(velkinDeckFiles.FOLDER);
        FS.writeFile(path, bytes);
        return path;
      } catch (e) {
        velkinDeckFiles.drop(path);
        return null;
      }
    },
    drop: function (path) {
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
