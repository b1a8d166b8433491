// Decks of your own on the page, fetched at the first use of a way in
// (web/deck_loader.js: the picture button, the game's own, a drop): the
// pictures chosen or a folder dropped, a dialog that asks for the deck's
// name, and the decoding of the pictures in a worker
// (web/picture_worker.js), upright and shrunk, before they go to the game a
// picture per frame; the game makes the deck and says what happened
// (web/decks_bridge.js). Deck files given the same ways go to
// web/deck_files.js.
(function () {
  'use strict';

  // The desktop's limits (framework/pictures/picture_file.h), and its
  // number of faces: pictures past that are never decoded.
  const kMaxFileBytes = 64 * 1024 * 1024;
  const kMaxJpegPixels = 120e6;
  const kMaxPixels = 25e6;
  const kFaces = 20;
  // Pictures decoded ahead of the one the game takes next.
  const kAhead = 3;
  const kHeadBytes = 1 << 20;

  const style = document.createElement('style');
  style.textContent = `
    #deck-name { border: 0; border-radius: 10px; padding: 18px 20px; max-width: min(420px, 90vw);
                 background: #2c2c5c; color: #f0f0ff; font: 16px/1.4 sans-serif;
                 user-select: text; -webkit-user-select: text; }
    #deck-name::backdrop { background: rgba(0, 0, 20, 0.55); }
    #deck-name h2 { margin: 0 0 12px; font-size: 19px; }
    #deck-name label { display: block; margin-bottom: 6px; }
    #deck-name input { box-sizing: border-box; width: 100%; min-height: 44px; padding: 6px 10px;
                       font: inherit; border-radius: 6px; border: 1px solid #9090c0; }
    #deck-name p { margin: 8px 0 0; color: #c8c8e0; font-size: 14px; }
    #deck-name .answers { display: flex; justify-content: flex-end; gap: 10px; margin-top: 16px; }
    #deck-name button { min-width: 44px; min-height: 44px; padding: 0 16px; font: inherit;
                        border-radius: 6px; border: 1px solid #9090c0; background: #40407a; color: #fff; }
    #deck-name button[value="make"] { background: #2f7d32; border-color: #80c080; }
    #deck-name button:focus-visible, #deck-name input:focus-visible { outline: 3px solid #ffff00; }`;
  document.head.appendChild(style);

  const dialog = document.createElement('dialog');
  dialog.id = 'deck-name';
  dialog.setAttribute('aria-labelledby', 'deck-name-title');
  dialog.setAttribute('aria-describedby', 'deck-name-about');
  dialog.innerHTML = '<form method="dialog">' +
    '<h2 id="deck-name-title">A new deck of your pictures</h2>' +
    '<label for="deck-name-field">Name of the deck</label>' +
    '<input id="deck-name-field" name="name" type="text" maxlength="120" autocomplete="off" spellcheck="false">' +
    '<p id="deck-name-about"></p>' +
    '<div class="answers"><button type="button" value="cancel">Cancel</button>' +
    '<button type="submit" value="make">Make the deck</button></div></form>';
  const field = dialog.querySelector('input');
  const about = dialog.querySelector('p');
  dialog.querySelector('button[value="cancel"]').addEventListener('click', () => dialog.close('cancel'));
  document.body.append(dialog);
  const button = document.getElementById('own-deck');

  const decks = () => window.Module && Module.velkinDecks;
  const ready = () => !!(decks() && decks().ready);

  // Keys meant for the dialog are not the game's: it would take them as
  // moves and keep them from the text field.
  Module.velkinKeyGuard(() => dialog.open);

  let busy = false;     // from the files' coming to the deck made
  let handing = false;  // the game has begun taking pictures

  // A deck's new name, asked for from the deck box.
  Module.velkinRenameDeck = async function (folder, name) {
    if (!ready() || dialog.open) return;
    title.textContent = 'Rename the deck';
    submit.textContent = 'Rename';
    const given = await ask(name, 'The deck keeps its pictures.');
    if (given !== null && given !== name) decks().rename(folder, given);
  };

  const entryFile = (entry) => new Promise((resolve, reject) => entry.file(resolve, reject));
  function folderEntries(folder) {
    const reader = folder.createReader();
    const all = [];
    return new Promise((resolve, reject) => {
      const more = () => reader.readEntries((some) => {
        if (!some.length) {
          resolve(all);
          return;
        }
        all.push(...some);
        more();
      }, reject);
      more();
    });
  }

  // As on the desktop: one folder alone is read (its files in name order,
  // hidden ones left out, folders in it passed over) and names the deck;
  // else the files in the order given, folders among them passed over.
  async function dropped(entries) {
    if (entries.length === 1 && entries[0].isDirectory) {
      const folder = entries[0];
      let inside = [];
      try {
        inside = await folderEntries(folder);
      } catch (e) {
        inside = [];
      }
      // In the order the game reads a folder's pictures: numbers as numbers.
      inside = inside.filter((entry) => entry.name && entry.name[0] !== '.');
      inside = decks().naturalOrder(inside.map((entry) => entry.name)).map((i) => inside[i]);
      const items = await Promise.all(inside.map(async (entry) => {
        if (entry.isDirectory) return { label: entry.name, problem: 'a folder inside the folder: not read' };
        try {
          return { file: await entryFile(entry), label: entry.name };
        } catch (e) {
          return { label: entry.name, problem: 'cannot be read' };
        }
      }));
      return { name: folder.name, items };
    }
    const items = await Promise.all(entries.map(async (entry) => {
      if (entry.isDirectory) {
        return { label: entry.name, problem: 'a folder among files: give one folder alone, or picture files' };
      }
      try {
        return { file: await entryFile(entry), label: entry.name };
      } catch (e) {
        return { label: entry.name, problem: 'cannot be read' };
      }
    }));
    return { name: '', items };
  }

  // The ways in (web/deck_loader.js): a deck made of what was given (a
  // promise of {name, items}), or of entries dropped; whether a deck is
  // under way, and where the game is taking its pictures, its word on it.
  Module.velkinOwnDecks = {
    make: (gathering) => make(gathering),
    dropped,
    busy: () => busy,
    sayBusy: () => { if (handing) decks().begin(); },
  };

  const title = dialog.querySelector('h2');
  const submit = dialog.querySelector('button[type="submit"]');

  // The name the player gives, or null for no deck.
  function askName(proposal, count) {
    title.textContent = 'A new deck of your pictures';
    submit.textContent = 'Make the deck';
    return ask(proposal, count === 1 ? 'From 1 file.' : `From ${count} files.`);
  }

  // The name in the field once the dialog closes, or null when cancelled.
  function ask(proposal, aboutText) {
    return new Promise((resolve) => {
      field.value = proposal;
      about.textContent = aboutText;
      dialog.returnValue = '';
      dialog.addEventListener('close', () => {
        // The keys are the game's again, not the button's it came back to.
        if (document.activeElement === button) button.blur();
        resolve(dialog.returnValue === 'make' ? field.value.trim() : null);
      }, { once: true });
      dialog.showModal();
      field.focus();
      field.select();
    });
  }

  // ---- reading pictures ----

  const u16be = (b, i) => (b[i] << 8) | b[i + 1];
  const u32be = (b, i) => ((b[i] << 24) >>> 0) + ((b[i + 1] << 16) | (b[i + 2] << 8) | b[i + 3]);
  const u16le = (b, i) => b[i] | (b[i + 1] << 8);
  const u24le = (b, i) => b[i] | (b[i + 1] << 8) | (b[i + 2] << 16);
  const i32le = (b, i) => b[i] | (b[i + 1] << 8) | (b[i + 2] << 16) | (b[i + 3] << 24);
  const text = (b, i, s) => s.split('').every((c, k) => b[i + k] === c.charCodeAt(0));

  // The orientation tag of an EXIF block in TIFF layout, 1 without one.
  function tiffOrientation(b, at, end) {
    if (end - at < 8) return 1;
    const little = b[at] === 0x49 && b[at + 1] === 0x49;
    if (!little && !(b[at] === 0x4d && b[at + 1] === 0x4d)) return 1;
    const u16 = (i) => (little ? u16le(b, at + i) : u16be(b, at + i));
    const u32 = (i) => (little ? (u16(i) + u16(i + 2) * 65536) : (u16(i) * 65536 + u16(i + 2)));
    if (u16(2) !== 42) return 1;
    const ifd = u32(4);
    if (ifd < 8 || at + ifd + 2 > end) return 1;
    for (let k = 0, n = u16(ifd); k < n; ++k) {
      const entry = ifd + 2 + 12 * k;
      if (at + entry + 12 > end) break;
      if (u16(entry) !== 0x0112) continue;
      const type = u16(entry + 2);
      const value = type === 3 ? u16(entry + 8) : type === 4 ? u32(entry + 8) : 0;
      return value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
  }

  // What the start of a file says: its kind, its size (0 where unknown)
  // and EXIF orientation, without decoding it.
  function readHeader(b) {
    const n = b.length;
    if (n >= 3 && b[0] === 0xff && b[1] === 0xd8 && b[2] === 0xff) {
      const head = { kind: 'jpeg', width: 0, height: 0, orientation: 1 };
      let i = 2;
      while (i + 4 <= n && b[i] === 0xff) {
        const marker = b[i + 1];
        if (marker === 0xff) {
          ++i;
          continue;
        }
        if (marker === 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
          i += 2;
          continue;
        }
        const length = u16be(b, i + 2);
        if (marker === 0xe1 && text(b, i + 4, 'Exif\0\0')) {
          head.orientation = tiffOrientation(b, i + 10, Math.min(n, i + 2 + length));
        } else if (marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc) {
          if (i + 9 <= n) {
            head.height = u16be(b, i + 5);
            head.width = u16be(b, i + 7);
          }
          break;
        } else if (marker === 0xda || marker === 0xd9) {
          break;
        }
        i += 2 + length;
      }
      return head;
    }
    if (n >= 24 && b[0] === 0x89 && text(b, 1, 'PNG\r\n\x1a\n') && text(b, 12, 'IHDR')) {
      return { kind: 'png', width: u32be(b, 16), height: u32be(b, 20), orientation: 1 };
    }
    if (n >= 10 && (text(b, 0, 'GIF87a') || text(b, 0, 'GIF89a'))) {
      return { kind: 'gif', width: u16le(b, 6), height: u16le(b, 8), orientation: 1 };
    }
    if (n >= 26 && text(b, 0, 'BM')) {
      if (i32le(b, 14) === 12) return { kind: 'bmp', width: u16le(b, 18), height: u16le(b, 20), orientation: 1 };
      return { kind: 'bmp', width: Math.abs(i32le(b, 18)), height: Math.abs(i32le(b, 22)), orientation: 1 };
    }
    if (n >= 30 && text(b, 0, 'RIFF') && text(b, 8, 'WEBP')) {
      if (text(b, 12, 'VP8 ')) return { kind: 'webp', width: u16le(b, 26) & 0x3fff, height: u16le(b, 28) & 0x3fff, orientation: 1 };
      if (text(b, 12, 'VP8L')) {
        return { kind: 'webp', width: 1 + (((b[22] & 0x3f) << 8) | b[21]),
          height: 1 + (((b[24] & 0xf) << 10) | (b[23] << 2) | ((b[22] & 0xc0) >> 6)), orientation: 1 };
      }
      if (text(b, 12, 'VP8X')) return { kind: 'webp', width: 1 + u24le(b, 24), height: 1 + u24le(b, 27), orientation: 1 };
    }
    return { kind: 'other', width: 0, height: 0, orientation: 1 };
  }

  const tooLarge = (w, h, limit) => `too large: ${w} x ${h} pixels (at most ${limit / 1e6} megapixels)`;

  // The upright size to decode to: shrunk as far as the centred crop of
  // the smallest's shape stays at least that big.
  function target(w, h, smallest) {
    const cropW = Math.min(w, (h * smallest.width) / smallest.height);
    const cropH = Math.min(h, (w * smallest.height) / smallest.width);
    const scale = Math.min(1, Math.max(smallest.width / cropW, smallest.height / cropH));
    return { width: Math.max(1, Math.ceil(w * scale)), height: Math.max(1, Math.ceil(h * scale)) };
  }

  // Workers, where this browser can decode in them (two where there are
  // cores for them beside the game's); else none.
  const workers = [];
  const waiting = new Map();
  let nextId = 0;
  let canWork = typeof Worker === 'function' && typeof OffscreenCanvas === 'function' &&
    typeof createImageBitmap === 'function';
  function decodingWorker() {
    if (!canWork) return null;
    const wanted = (navigator.hardwareConcurrency || 1) >= 2 ? 2 : 1;
    if (workers.length < wanted) {
      try {
        const worker = new Worker('picture_worker.js');
        worker.busy = 0;
        worker.onmessage = (e) => {
          const done = waiting.get(e.data.id);
          waiting.delete(e.data.id);
          worker.busy -= 1;
          if (done) done(e.data);
        };
        worker.onerror = () => {
          // No workers after all: what they had is decoded here.
          canWork = false;
          waiting.forEach((done) => done({ failed: 'no worker' }));
          waiting.clear();
        };
        workers.push(worker);
      } catch (e) {
        canWork = false;
        return null;
      }
    }
    return workers.reduce((a, b) => (b.busy < a.busy ? b : a));
  }

  // The same as the worker does, on the page's thread: the fallback.
  async function decodeHere(file, width, height, limit) {
    let source = null;
    try {
      if (typeof createImageBitmap === 'function') {
        try {
          const options = { imageOrientation: 'from-image' };
          if (width > 0) Object.assign(options, { resizeWidth: width, resizeHeight: height, resizeQuality: 'high' });
          source = await createImageBitmap(file, options);
        } catch (e) {
          source = null;  // some browsers decode more formats for an image element
        }
      }
      if (!source) {
        const url = URL.createObjectURL(file);
        try {
          source = new Image();
          source.src = url;
          await source.decode();
        } finally {
          URL.revokeObjectURL(url);
        }
      }
      const w = source.naturalWidth || source.width, h = source.naturalHeight || source.height;
      if (!(w > 0 && h > 0)) return { failed: 'no size' };
      if (!(width > 0) && w * h > limit) return { tooLarge: [w, h] };
      const size = width > 0 ? { width, height } : { width: w, height: h };
      const canvas = document.createElement('canvas');
      canvas.width = size.width;
      canvas.height = size.height;
      const g = canvas.getContext('2d');
      g.imageSmoothingEnabled = true;
      g.imageSmoothingQuality = 'high';
      g.drawImage(source, 0, 0, size.width, size.height);
      return { width: size.width, height: size.height, rgba: g.getImageData(0, 0, size.width, size.height).data };
    } catch (e) {
      return { failed: String(e) };
    } finally {
      if (source && source.close) source.close();
    }
  }

  // The game's deck files, deflated in a worker (a zlib stream, as a PNG
  // holds): the page's own CompressionStream would run on the game's
  // thread. Null where no worker can: the game then deflates by itself.
  Module.velkinDeflate = function (bytes) {
    const w = typeof CompressionStream === 'function' ? decodingWorker() : null;
    if (!w) return Promise.resolve(null);
    return new Promise((resolve) => {
      const id = ++nextId;
      waiting.set(id, (answer) => resolve(answer.zlib || null));
      w.busy += 1;
      w.postMessage({ id, deflate: bytes }, [bytes.buffer]);
    });
  };

  // The deck editor's pictures (web/deck_editor.js) come the same way:
  // {rgba, width, height}, or {problem}.
  Module.velkinDecodePicture = (file, smallest) => decode({ file, label: file.name }, smallest)
    .catch(() => ({ problem: 'not a picture this browser can open' }));

  function decodeSomewhere(file, head, width, height, limit) {
    const w = decodingWorker();
    if (!w) return decodeHere(file, width, height, limit);
    return new Promise((resolve) => {
      const id = ++nextId;
      waiting.set(id, resolve);
      w.busy += 1;
      const { kind, width: rawWidth, height: rawHeight, orientation } = head;
      w.postMessage({ id, file, head: { kind, rawWidth, rawHeight, orientation }, width, height, limit });
    }).then((r) => (r.failed ? decodeHere(file, width, height, limit) : r));
  }

  // One item: {rgba, width, height} upright and shrunk, or {problem}.
  async function decode(item, smallest) {
    if (item.problem) return item;
    const file = item.file;
    if (file.size > kMaxFileBytes) return { problem: `larger than ${kMaxFileBytes >> 20} MB` };
    let head;
    try {
      head = readHeader(new Uint8Array(await file.slice(0, kHeadBytes).arrayBuffer()));
      if (head.kind === 'jpeg' && !head.width && file.size > kHeadBytes) {
        head = readHeader(new Uint8Array(await file.arrayBuffer()));
      }
    } catch (e) {
      return { problem: 'cannot be read' };
    }
    const limit = head.kind === 'jpeg' ? kMaxJpegPixels : kMaxPixels;
    // Each side first: a header can claim four billion by four billion.
    if (head.width > limit || head.height > limit || head.width * head.height > limit) {
      return { problem: tooLarge(head.width, head.height, limit) };
    }
    const turned = head.orientation >= 5;
    const upright = head.width > 0 && head.height > 0
      ? target(turned ? head.height : head.width, turned ? head.width : head.height, smallest)
      : { width: 0, height: 0 };
    let r = await decodeSomewhere(file, head, upright.width, upright.height, limit);
    // A browser that shrinks before it turns gives the sides crossed, the
    // picture squeezed: asked again with them crossed.
    if (r.rgba && upright.width !== upright.height && r.width === upright.height && r.height === upright.width) {
      r = await decodeSomewhere(file, head, upright.height, upright.width, limit);
    }
    if (r.tooLarge) return { problem: tooLarge(r.tooLarge[0], r.tooLarge[1], limit) };
    if (!r.rgba) return { problem: 'not a picture this browser can open' };
    if (!(upright.width > 0)) return shrink(r, smallest);
    return r;
  }

  // A picture that came whole (its size was not in its header), shrunk.
  function shrink(r, smallest) {
    const size = target(r.width, r.height, smallest);
    if (size.width === r.width && size.height === r.height) return r;
    const from = new OffscreenCanvas(r.width, r.height);
    from.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(r.rgba.buffer), r.width, r.height), 0, 0);
    const to = new OffscreenCanvas(size.width, size.height);
    const g = to.getContext('2d');
    g.imageSmoothingQuality = 'high';
    g.drawImage(from, 0, 0, size.width, size.height);
    return { width: size.width, height: size.height, rgba: g.getImageData(0, 0, size.width, size.height).data };
  }

  // Decodes the items in order, a few ahead of the one taken; never one the
  // game will not want.
  function decoder(items, smallest) {
    const started = [];
    let stopped = false;
    const ahead = (upto) => {
      for (let j = started.length; j < Math.min(items.length, upto); ++j) {
        started.push(decode(items[j], smallest).catch(() => ({ problem: 'not a picture this browser can open' })));
      }
    };
    return {
      ahead,
      // Item i; `wanted`: how many pictures the game may still take.
      take(i, wanted) {
        ahead(i + Math.max(1, Math.min(kAhead, wanted)));
        const picture = stopped ? Promise.resolve({ problem: 'stopped' }) : started[i];
        started[i] = null;  // its pixels go once the game has them
        return picture;
      },
      stop() { stopped = true; },
    };
  }

  // Between two of the game's frames; a hidden page has none.
  const nextFrame = () => new Promise((resolve) => {
    if (document.hidden) setTimeout(resolve, 0);
    else requestAnimationFrame(() => setTimeout(resolve, 0));
  });

  async function make(gathering) {
    const way = decks();
    if (busy) {
      if (handing) way.begin();  // the game says it is still making the last deck
      return;
    }
    busy = true;
    try {
      const got = await gathering;
      // Deck files among loose files are decks already: the page opens
      // them, then makes a deck of the pictures given with them.
      const deckFiles = got.name || !Module.velkinIsDeckFile ? []
        : got.items.filter((item) => item.file && Module.velkinIsDeckFile(item.file.name));
      if (deckFiles.length) {
        const rest = got.items.filter((item) => !deckFiles.includes(item));
        Module.velkinOpenDeckFiles(deckFiles.map((item) => item.file),
          rest.length ? () => make(Promise.resolve({ name: '', items: rest })) : null);
        return;
      }
      if (!way.room()) {
        way.begin();  // the game says why not
        return;
      }
      const queue = decoder(got.items, way.size());
      queue.ahead(kAhead);  // decoding starts while the player names the deck
      // "My pictures N", as the game names a deck it is given no name for.
      const proposal = got.name || way.looseName();
      const name = await askName(proposal, got.items.length);
      if (name === null || !way.begin()) {
        queue.stop();
        return;
      }
      handing = true;
      let i = 0, added = 0;
      try {
        for (; i < got.items.length; ++i) {
          const item = got.items[i];
          const picture = await queue.take(i, kFaces - added);
          await nextFrame();
          if (picture.problem) {
            way.skip(item.label, picture.problem);
          } else if (!way.add(picture.rgba, picture.width, picture.height, item.label)) {
            ++i;
            break;
          } else {
            ++added;
          }
        }
      } finally {
        queue.stop();
        const leftOut = got.items.slice(i).filter((item) => item.file).length;
        way.end(leftOut, got.name || name !== proposal ? name : '');
      }
    } finally {
      busy = false;
      handing = false;
    }
  }
})();
