// The game's side of the page's editor of decks of pairs
// (web/deck_editor.js): a deck of pairs made before, opened again from its
// files (its pictures taken back from its largest sheets or the crops it
// kept, its words from its pairs.json), and a deck handed to the game to
// make, a pair a frame.
(function (editor) {
  'use strict';

  async function sheet(id, base) {
    const bytes = Module.velkinDecks.read(id, `${base}-hd2.png`);
    if (!bytes) throw new Error(`${base}-hd2.png is missing`);
    return createImageBitmap(new Blob([bytes], { type: 'image/png' }), { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
  }

  // The deck's pairs from its pairs.json: each picture is the crop the deck
  // kept of it (or, where a deck kept none, its frame's photo window), a
  // crop already, still to be moved and zoomed within what is there.
  async function openDeck(id, size) {
    const bytes = Module.velkinDecks.read(id, 'pairs.json');
    if (!bytes) throw new Error('it lists no pairs');
    const listed = JSON.parse(new TextDecoder().decode(bytes)).pairs;
    if (!Array.isArray(listed) || listed.length < 1) throw new Error('it lists no pairs');
    const sheets = await Promise.all([sheet(id, 'Deck'), sheet(id, 'DeckB')]);
    const { w: kCardW, h: kCardH, window: kWindow } = editor.card;
    const level = size.height / kWindow.h;
    const frameW = kCardW * level, frameH = kCardH * level;
    const wx = Math.floor(kWindow.x * level), wy = Math.floor(kWindow.y * level);
    const kept = async (s) => {
      const bytes = s && typeof s.photo === 'string' ? Module.velkinDecks.read(id, s.photo) : null;
      if (!bytes) return null;
      try {
        const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
          { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
        const c = editor.canvasOf(size.width, size.height);
        c.getContext('2d', { willReadFrequently: true }).drawImage(bitmap, 0, 0, size.width, size.height);
        bitmap.close();
        return c;
      } catch (e) {
        return null;  // the sheet's window stands in
      }
    };
    const photos = await Promise.all(listed.slice(0, editor.kMaxPairs).map((p) => Promise.all([kept(p && p.a), kept(p && p.b)])));
    const cut = (bitmap, v) => {
      const c = editor.canvasOf(size.width, size.height);
      c.getContext('2d', { willReadFrequently: true }).drawImage(bitmap, (v % 5) * frameW + wx, Math.floor(v / 5) * frameH + wy,
        size.width, size.height, 0, 0, size.width, size.height);
      return c;
    };
    const out = listed.slice(0, editor.kMaxPairs).map((p, v) => {
      const side = (s, bitmap, photo) => {
        if (s && typeof s.words === 'string') {
          const set = editor.setWords(s.words, size);
          // Set as it was where this browser cannot fit it: it stays as made.
          const face = set.canvas || cut(bitmap, v);
          return { kind: 'words', words: s.words, label: s.words, face, key: `w:${s.words}` };
        }
        const source = photo || cut(bitmap, v);
        return { kind: 'picture', label: (s && s.picture) || `picture ${v + 1}`, face: source, key: editor.pixelKey(source),
          crop: editor.freshCrop(), source, file: null };
      };
      return { a: side(p.a, sheets[0], photos[v][0]), b: side(p.b, sheets[1], photos[v][1]) };
    });
    sheets.forEach((b) => b.close());
    return out;
  }

  // Between two of the game's frames; a hidden page has none.
  const nextFrame = () => new Promise((resolve) => {
    if (document.hidden) setTimeout(resolve, 0);
    else requestAnimationFrame(() => setTimeout(resolve, 0));
  });

  function handed(side) {
    const g = side.face.getContext('2d', { willReadFrequently: true });
    return { rgba: g.getImageData(0, 0, side.face.width, side.face.height).data, width: side.face.width,
      height: side.face.height, label: side.label, words: side.kind === 'words' };
  }

  // The pairs to the game (`way`: Module.velkinDecks, begun), then the deck
  // made under `name`; with `old`, a deck's folder, in that deck's place.
  async function handDeck(way, pairs, name, old) {
    try {
      for (let i = 0; i < pairs.length; ++i) {
        await nextFrame();
        if (!way.pair(handed(pairs[i].a), handed(pairs[i].b), i + 1)) break;
      }
    } finally {
      // Opened from a deck: the new one takes its place as it is written.
      way.end(0, name, old);
    }
  }

  Object.assign(editor, { openDeck, handDeck });
})(window.velkinEditor = window.velkinEditor || {});
