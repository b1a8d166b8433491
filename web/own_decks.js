// Decks of your own on the page: a mark above the fullscreen one that opens
// the browser's picture picker, pictures dropped anywhere on the page, and
// their decoding by the browser (upright, shrunk) before they go to the
// game, which makes the deck and says what happened (web/decks_bridge.js).
(function () {
  'use strict';

  const style = document.createElement('style');
  // Like the fullscreen mark: over the game's picture but not part of it,
  // taking no input from the game (no screen of the game has a button in
  // that corner).
  style.textContent = `
    #own-deck { position: fixed; left: 2px; bottom: 28px; width: 22px; height: 22px;
                box-sizing: border-box; padding: 3px; border-radius: 5px;
                background: rgba(0, 0, 0, 0.35); color: #c8c8e0; opacity: 0.7;
                pointer-events: none; }
    #own-deck[hidden] { display: none; }
    #own-deck svg { display: block; width: 100%; height: 100%; }`;
  document.head.appendChild(style);

  const mark = document.createElement('div');
  mark.id = 'own-deck';
  mark.title = 'Make a deck of your pictures';
  mark.hidden = true;
  mark.innerHTML = '<svg viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2.5" ' +
    'stroke-linecap="round" stroke-linejoin="round" aria-hidden="true">' +
    '<path d="M13 4H5a2 2 0 0 0-2 2v12a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2v-6"/>' +
    '<path d="M3 17l5-5 4 4 2-2 5 5M19 2v6M16 5h6"/></svg>';
  const picker = document.createElement('input');
  picker.type = 'file';
  picker.accept = 'image/*';
  picker.multiple = true;
  picker.hidden = true;
  document.body.append(mark, picker);

  const decks = () => window.Module && Module.velkinDecks;
  const ready = () => !!(decks() && decks().ready);

  // Shown once the stored decks are in (until then a new deck could be lost
  // to the storage coming in over it).
  const previous = Module.onDecksReady;
  Module.onDecksReady = function () {
    if (previous) previous();
    mark.hidden = false;
  };

  // A press that goes down and comes up on the mark opens the picker (the
  // browser lets a page open it only on the player's gesture).
  function onMark(e) {
    if (mark.hidden) return false;
    const r = mark.getBoundingClientRect();
    return e.clientX >= r.left && e.clientX < r.right && e.clientY >= r.top && e.clientY < r.bottom;
  }
  let downOnMark = false;
  window.addEventListener('pointerdown', (e) => { downOnMark = onMark(e); }, true);
  window.addEventListener('pointerup', (e) => {
    if (!downOnMark || !onMark(e)) return;
    downOnMark = false;
    picker.click();
  }, true);
  picker.addEventListener('change', () => {
    const files = Array.from(picker.files);
    picker.value = '';  // the same pictures may be chosen again
    make(files);
  });

  // Files dropped on the page never replace it with themselves.
  const carriesFiles = (e) => e.dataTransfer && Array.from(e.dataTransfer.types).includes('Files');
  window.addEventListener('dragover', (e) => {
    if (!carriesFiles(e)) return;
    e.preventDefault();
    e.dataTransfer.dropEffect = ready() ? 'copy' : 'none';
  });
  window.addEventListener('drop', (e) => {
    if (!carriesFiles(e)) return;
    e.preventDefault();
    if (ready()) make(Array.from(e.dataTransfer.files));
  });

  // The files in the order the player gave them, one at a time, until the
  // game has enough; the game runs between them.
  async function make(files) {
    const way = decks();
    const smallest = way.begin();
    if (!smallest) return;
    let i = 0;
    try {
      for (; i < files.length; ++i) {
        let picture = null;
        try {
          picture = await decode(files[i], smallest);
        } catch (e) {
          picture = null;
        }
        if (!picture) {
          way.skip(files[i].name, 'not a picture this browser can open');
        } else if (!way.add(picture.rgba, picture.width, picture.height, files[i].name)) {
          ++i;
          break;
        }
      }
    } finally {
      way.end(files.length - i);
    }
  }

  // Upright pixels, shrunk as far as the centred crop of the smallest's
  // shape stays at least that big: a phone's photo shrinks to a few hundred
  // pixels here, with the browser's good filter, before it is copied.
  async function decode(file, smallest) {
    const source = await open(file);
    try {
      const w = source.naturalWidth || source.width, h = source.naturalHeight || source.height;
      if (!(w > 0 && h > 0)) return null;
      const cropW = Math.min(w, (h * smallest.width) / smallest.height);
      const cropH = Math.min(h, (w * smallest.height) / smallest.width);
      const scale = Math.min(1, Math.max(smallest.width / cropW, smallest.height / cropH));
      const width = Math.max(1, Math.ceil(w * scale)), height = Math.max(1, Math.ceil(h * scale));
      let canvas;
      if (typeof OffscreenCanvas === 'function') {
        canvas = new OffscreenCanvas(width, height);
      } else {
        canvas = document.createElement('canvas');
        canvas.width = width;
        canvas.height = height;
      }
      const g = canvas.getContext('2d');
      g.imageSmoothingEnabled = true;
      g.imageSmoothingQuality = 'high';
      g.drawImage(source, 0, 0, width, height);
      return { rgba: g.getImageData(0, 0, width, height).data, width, height };
    } finally {
      if (source.close) source.close();
    }
  }

  // Whatever the browser can show (HEIC on Safari, WebP, AVIF, a GIF's
  // first frame), turned upright by its EXIF orientation.
  async function open(file) {
    if (typeof createImageBitmap === 'function') {
      try {
        return await createImageBitmap(file, { imageOrientation: 'from-image' });
      } catch (e) {
        // Some browsers decode more formats for an image element.
      }
    }
    const url = URL.createObjectURL(file);
    try {
      const img = new Image();
      img.src = url;
      await img.decode();
      return img;
    } finally {
      URL.revokeObjectURL(url);
    }
  }
})();
