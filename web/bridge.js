// The page side of the web build, linked in with --js-library: the saved
// state string in local storage under 'velkin.state' (synchronous, so a save
// is done when the call returns) and the request to keep that storage,
// audio that starts with the player's first input, the levels of pictures
// in the data folder (web/packs.js), the loading line, and the page's own
// steps once the game shows and once it plays (Module.onGameReady and
// Module.onGamePlaying in index.html).
mergeInto(LibraryManager.library, {
  // Storage can be switched off or full: then there is simply no state.
  velkin_state_load: function () {
    var text = null;
    try {
      text = window.localStorage.getItem('velkin.state');
    } catch (e) {
    }
    return allocateUTF8(text || '');
  },

  velkin_state_save__deps: ['$velkinKeepStorage'],
  velkin_state_save: function (text) {
    try {
      window.localStorage.setItem('velkin.state', UTF8ToString(text));
    } catch (e) {
      return 0;
    }
    velkinKeepStorage();
    return 1;
  },

  // Browsers may clear a page's storage when the disk runs low, unless the
  // page asked to keep it. Asked once there is something to keep, and only
  // while the player is looking: some browsers ask the player.
  $velkinKeepStorage__postset: 'var velkinStorageAsked = false;',
  $velkinKeepStorage: function () {
    var storage = navigator.storage;
    if (velkinStorageAsked || !storage || !storage.persist || document.visibilityState !== 'visible') {
      return;
    }
    velkinStorageAsked = true;
    storage.persisted().then(function (kept) {
      return kept || storage.persist();
    }).catch(function () {});
  },

  // Browsers keep audio suspended until the page has been used. Try again
  // on every kind of input that counts as use (a touch counts when it
  // ends) until the audio runs.
  velkin_audio_watch__deps: ['$AL'],
  velkin_audio_watch: function () {
    var events = ['pointerdown', 'pointerup', 'mousedown', 'keydown', 'touchend'];
    function resume() {
      var waiting = false;
      for (var id in AL.contexts) {
        var ctx = AL.contexts[id];
        if (ctx && ctx.audioCtx.state !== 'running') {
          waiting = true;
          ctx.audioCtx.resume().catch(function () {});
        }
      }
      if (!waiting) {
        events.forEach(function (name) { window.removeEventListener(name, resume, true); });
      }
    }
    events.forEach(function (name) { window.addEventListener(name, resume, true); });
  },

  // For the page's tests: 'running' once sound can be heard, else why not.
  velkin_audio_state__deps: ['$AL'],
  velkin_audio_state: function () {
    var state = 'none';
    for (var id in AL.contexts) {
      if (AL.contexts[id]) state = AL.contexts[id].audioCtx.state;
    }
    return allocateUTF8(state);
  },

  // A mask of the picture levels in the data folder, and whether one it
  // lacks is on its way (asking starts it).
  velkin_levels_held: function () {
    return velkinData.held();
  },

  velkin_level_coming: function (level) {
    return velkinData.requestLevel(level) ? 1 : 0;
  },

  // Whether a file of the data folder is there (0), on its way (1; asking
  // starts it) or out of reach for now (2).
  velkin_file_reach: function (name) {
    return velkinData.reach(UTF8ToString(name));
  },

  velkin_page_playing: function () {
    if (Module['onGamePlaying']) Module['onGamePlaying']();
  },

  // The menu stands (or the player has left it): the moment, for the
  // benchmark.
  velkin_page_settled: function () {
    if (window.performance && performance.mark) performance.mark('velkin-menu');
    // Now the deck code may come, taking nothing from the start
    // (web/later_wasm.js).
    if (Module['velkinLoadLater']) Module['velkinLoadLater']();
  },

  velkin_page_ready: function () {
    var line = document.getElementById('status');
    if (line) line.hidden = true;
    if (Module['onGameReady']) Module['onGameReady']();
  },

  velkin_page_error: function (text) {
    var spinner = document.getElementById('spinner');
    if (spinner) spinner.hidden = true;
    var line = document.getElementById('status');
    if (line) {
      line.textContent = UTF8ToString(text);
      line.hidden = false;
    }
  },

  // A line of text from outside the game as white letters on a clear ground
  // (TextImage): the canvas sets any script with the system's fonts. A
  // buffer from malloc, width and height as two int32 and then the RGBA
  // rows, which the game frees; 0 for none.
  velkin_text_line__deps: ['malloc'],
  velkin_text_line: function (text, pixels, maxWidth) {
    try {
      var s = UTF8ToString(text);
      var canvas = document.createElement('canvas');
      var ctx = canvas.getContext('2d', {willReadFrequently: true});
      var font = 'bold ' + (0.78 * pixels) + 'px sans-serif';
      ctx.font = font;
      if (ctx.measureText(s).width > maxWidth) {
        // Cut between characters as a reader sees them, never inside one.
        var parts = typeof Intl !== 'undefined' && Intl.Segmenter ?
          Array.from(new Intl.Segmenter().segment(s), function (g) { return g.segment; }) : Array.from(s);
        while (parts.length > 0 && ctx.measureText(parts.join('') + '\u2026').width > maxWidth) parts.pop();
        s = parts.join('') + '\u2026';
      }
      var w = Math.max(1, Math.min(maxWidth, Math.ceil(ctx.measureText(s).width)));
      var h = Math.max(1, pixels);
      canvas.width = w;
      canvas.height = h;
      ctx.font = font;
      ctx.fillStyle = '#fff';
      ctx.textBaseline = 'middle';
      ctx.fillText(s, 0, h / 2);
      var data = ctx.getImageData(0, 0, w, h).data;
      var at = _malloc(8 + data.length);
      if (!at) return 0;
      HEAP32[at >> 2] = w;
      HEAP32[(at >> 2) + 1] = h;
      HEAPU8.set(data, at + 8);
      return at;
    } catch (e) {
      return 0;
    }
  },
});
