// The game's data folder in the browser, linked in with --pre-js. Its files
// come in packs (web/pack.py): velkin-common.data with what every window
// needs (the sounds, as Ogg Vorbis), velkin-1.data, velkin-2.data,
// velkin-4.data with the pictures of one resolution level each but the
// built-in decks after the first, and velkin-decks-1.data (and -2, -4) with
// those. The game starts once the sounds and one level are unpacked into
// /data/: the level of the window, fetched by the page with the script
// (index.html), or offline the nearest one to be had. Other levels, and the
// other decks, come when the game asks for them (framework/web/
// web_platform.cpp, through web/bridge.js), or from the service worker's
// background fill (web/sw.js).
var velkinData = (function () {
  var LEVELS = [1, 2, 4];
  // Each pack asked for, by name: 'coming', 'held', or 'failed' (not asked
  // for again until the network is back).
  var packs = {};
  var levelPack = function (level) { return 'velkin-' + level + '.data'; };
  var decksPack = function (level) { return 'velkin-decks-' + level + '.data'; };

  // The pack of a data folder's file that comes later than its level's
  // pack: the built-in decks after the first (web/CMakeLists.txt).
  function laterPack(name) {
    var m = /^Deck_(\d+)(-hd2?)?\.png$/.exec(name);
    if (!m || +m[1] === 1) return null;
    return decksPack(m[2] === '-hd2' ? 4 : m[2] === '-hd' ? 2 : 1);
  }

  // The page may have started a fetch already; each is used once. `again`:
  // the copy had was damaged, past every cache but the service worker's
  // (which keeps only whole, checked copies).
  function request(name, again) {
    var early = Module['velkinEarly'];
    if (!again && early && early[name]) {
      var started = early[name];
      delete early[name];
      return started;
    }
    return again ? fetch(name, { cache: 'reload' }) : fetch(name);
  }

  // The pack's bytes; `progress(bytes, size)` hears of the pack's size when
  // it answers, then of each piece as it comes.
  function download(name, progress, again) {
    return request(name, again).then(function (response) {
      if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
      if (!progress || !response.body || !response.body.getReader) return response.arrayBuffer();
      progress(0, +response.headers.get('Content-Length') || 0);
      var reader = response.body.getReader();
      var pieces = [];
      var length = 0;
      function next() {
        return reader.read().then(function (part) {
          if (part.done) {
            var all = new Uint8Array(length);
            var at = 0;
            pieces.forEach(function (p) { all.set(p, at); at += p.length; });
            return all.buffer;
          }
          pieces.push(part.value);
          length += part.value.length;
          progress(part.value.length, 0);
          return next();
        });
      }
      return next();
    });
  }

  function Damaged(problem) {
    var e = new Error('a damaged data pack: ' + problem);
    e.damaged = true;
    return e;
  }

  // The pack's files, [[path, bytes], ...], once its index and its bytes
  // agree to the byte: a pack cut short or garbled is refused whole, before
  // any of it is used.
  function parse(buffer) {
    var bytes = new Uint8Array(buffer);
    if (bytes.length < 12) throw Damaged('too short');
    var magic = String.fromCharCode.apply(null, bytes.subarray(0, 8));
    if (magic !== 'VELKPAK1') throw Damaged('not a data pack of the game');
    var length = new DataView(bytes.buffer, bytes.byteOffset, 12).getUint32(8, true);
    if (length > bytes.length - 12) throw Damaged('its index is cut short');
    var index;
    try {
      index = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(bytes.subarray(12, 12 + length)));
    } catch (e) {
      throw Damaged('its index cannot be read');
    }
    if (!Array.isArray(index)) throw Damaged('its index is no list');
    var at = 12 + length;
    var files = index.map(function (entry) {
      var ok = Array.isArray(entry) && entry.length === 2 && typeof entry[0] === 'string' &&
        Number.isSafeInteger(entry[1]) && entry[1] >= 0 &&
        entry[0].split('/').every(function (part) { return part !== '' && part !== '.' && part !== '..'; }) &&
        entry[0].indexOf('\0') < 0;
      if (!ok) throw Damaged('a bad entry in its index');
      if (entry[1] > bytes.length - at) throw Damaged(entry[0] + ' is cut short');
      var file = ['/data/' + entry[0], bytes.subarray(at, at + entry[1])];
      at += entry[1];
      return file;
    });
    if (at !== bytes.length) throw Damaged((bytes.length - at) + ' bytes more than its index says');
    return files;
  }

  function unpack(buffer) {
    parse(buffer).forEach(function (file) {
      FS.mkdirTree(file[0].slice(0, file[0].lastIndexOf('/')));
      FS.writeFile(file[0], file[1]);
    });
  }

  // A pack's bytes unpacked; a damaged copy (a download cut short, a bad
  // cache) is fetched once more before the pack counts as failed.
  function fetchAndUnpack(name, progress) {
    return download(name, progress).then(unpack).catch(function (e) {
      if (!e.damaged) throw e;
      console.warn(name + ': ' + e.message + ', fetched again');
      return download(name, null, true).then(unpack);
    });
  }

  // Levels by nearness to `level`, as the game picks a stand-in (its table,
  // put here by the build).
  var BY_NEARNESS = @LEVELS_BY_NEARNESS@;
  function byNearness(level) {
    return BY_NEARNESS[LEVELS.indexOf(level)] || LEVELS;
  }

  function fetchPack(name, progress) {
    packs[name] = 'coming';
    return fetchAndUnpack(name, progress).then(function () {
      packs[name] = 'held';
    }, function (e) {
      packs[name] = 'failed';
      throw e;
    });
  }

  // The pack's state; asking starts it, unless it failed and the browser
  // has not been back online since.
  function ask(name) {
    if (!packs[name]) {
      fetchPack(name).catch(function (e) {
        console.warn('Pictures of ' + name + ' cannot be had now: ' + e.message);
      });
    }
    return packs[name];
  }

  // The first level: the one asked for, or the nearest that can be had.
  function firstLevel(level, progress) {
    var order = byNearness(level);
    function attempt(i) {
      return fetchPack(levelPack(order[i]), progress).catch(function (e) {
        if (i + 1 >= order.length) throw e;
        return attempt(i + 1);
      });
    }
    return attempt(0);
  }

  window.addEventListener('online', function () {
    Object.keys(packs).forEach(function (name) {
      if (packs[name] === 'failed') delete packs[name];
    });
  });

  return {
    // A mask of the levels unpacked.
    held: function () {
      return LEVELS.reduce(function (mask, l) { return packs[levelPack(l)] === 'held' ? mask | l : mask; }, 0);
    },
    // True while `level` is on its way (asking starts it).
    requestLevel: function (level) {
      return packs[levelPack(level)] !== 'held' && ask(levelPack(level)) === 'coming';
    },
    // A file of the data folder: there (0), on its way (1) or out of reach
    // for now (2). Only the files that come later than their level are
    // ever other than there.
    reach: function (name) {
      var pack = laterPack(name);
      var state = pack ? ask(pack) : 'held';
      return state === 'held' ? 0 : state === 'coming' ? 1 : 2;
    },
    // Before the game starts: the sounds and one level, the download's
    // progress on the page's loading line.
    start: function (level) {
      var got = 0;
      var expected = 0;
      var progress = function (n, size) {
        got += n;
        expected += size;
        if (expected > 0 && Module['setStatus']) {
          Module['setStatus']('Downloading data... (' + Math.min(got, expected) + '/' + expected + ')');
        }
      };
      return Promise.all([fetchAndUnpack('velkin-common.data', progress), firstLevel(level, progress)]);
    },
  };
})();

Module['preRun'] = [].concat(Module['preRun'] || []);
Module['preRun'].push(function () {
  addRunDependency('velkin-data');
  velkinData.start(Module['velkinLevel'] || 2).then(function () {
    removeRunDependency('velkin-data');
  }, function (e) {
    if (Module['onDataFailed']) Module['onDataFailed'](e);
  });
});
