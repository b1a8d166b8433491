// The wasm's later part (web/split_wasm.py): the code of decks of your own
// that the menu does not need, in velkin.deferred.wasm. The page fetches it
// once the menu stands (web/bridge.js), or before, when decks are first
// used (web/deck_loader.js) or the stored decks come in (web/decks_bridge.js):
// Module.velkinLoadLater() answers once it is in place. A call into it
// before that, which nothing should make, fetches it there and then,
// blocking, as the browser allows on the page's thread.
var velkinLater = (function () {
  var name = 'velkin.deferred.wasm';
  var instance = null;
  var coming = null;
  var blocking = 0;  // calls that came before it did (the tests expect none)

  function imports() {
    return { 'primary': Module['asm'] };
  }
  function place(module) {
    // Its functions take their places in the first part's table.
    if (!instance) instance = new WebAssembly.Instance(module, imports());
  }
  function load() {
    if (instance) return Promise.resolve();
    if (!coming) {
      coming = fetch(name).then(function (response) {
        if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
        return response.arrayBuffer();
      }).then(function (bytes) {
        return WebAssembly.compile(bytes);
      }).then(place);
      coming.catch(function (e) {
        coming = null;  // asked again next time
        console.warn('Decks of your own cannot be made now: ' + e.message);
      });
    }
    return coming;
  }
  // Emscripten's hook for a call that reached the later part first.
  Module['loadSplitModule'] = function () {
    if (!instance) {
      ++blocking;
      var request = new XMLHttpRequest();
      request.open('GET', name, false);
      request.overrideMimeType('text/plain; charset=x-user-defined');
      request.send(null);
      if (request.status !== 200) throw new Error(name + ': HTTP ' + request.status);
      var text = request.responseText;
      var bytes = new Uint8Array(text.length);
      for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 0xff;
      place(new WebAssembly.Module(bytes));
    }
    return [instance, null];
  };
  Module['velkinLoadLater'] = load;
  Module['velkinLaterBlocking'] = function () { return blocking; };
  return { load: load };
})();
