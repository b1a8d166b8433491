// Words set on a card for the page's editor of decks of pairs
// (web/deck_editor.js), as the desktop sets them (decklib/card_words.cpp):
// centred, wrapped between words, as large as fits, dark on a clear
// ground, drawn with the canvas in any script and either direction.
(function (editor) {
  'use strict';

  // Sizes in pixels at the smallest cards, times the level.
  const kInk = 'rgb(40, 44, 60)';
  const kLargestPixels = 22, kSmallestPixels = 7, kStepPixels = 0.5;
  const kMaxWordChars = 200;
  const kTooLong = 'too long to fit on a card: shorten it';

  const segmenter = (granularity) =>
    (typeof Intl === 'object' && typeof Intl.Segmenter === 'function' ? new Intl.Segmenter(undefined, { granularity }) : null);
  const wordSegments = segmenter('word');
  const graphemeSegments = segmenter('grapheme');
  // Scripts written without spaces: a line may end between any two of their words.
  const kUnspaced = /[\u0E00-\u0EFF\u1000-\u109F\u1780-\u17FF\u2E80-\u9FFF\uF900-\uFAFF\uFF66-\uFF9F]|[\u{20000}-\u{3FFFF}]/u;
  const kBreakAfter = /[-\u2010\u2013\u2014\/\u3001\u3002\uFF0C\uFF01\uFF1F]$/u;
  // Marks no line starts with: closing brackets, stops, commas.
  const kNoBreakBefore = /^[\p{Pe}\p{Pf}\p{Po}]/u;
  const kRightToLeft = /[\p{Script=Hebrew}\p{Script=Arabic}\p{Script=Syriac}\p{Script=Thaana}\p{Script=Nko}]/u;

  // The text in pieces a line may end after, each with its spaces.
  function pieces(text) {
    const out = [];
    let current = '', before = null;
    if (!wordSegments) {
      for (const c of text.split(/(\s+)/u)) {
        if (!c) continue;
        if (/^\s/u.test(c)) current += c;
        else for (const ch of Array.from(c)) {
          if (current && (/\s$/u.test(current) || kUnspaced.test(ch) || kUnspaced.test(current.slice(-1)))) {
            out.push(current);
            current = '';
          }
          current += ch;
        }
      }
      if (current) out.push(current);
      return out;
    }
    for (const s of wordSegments.segment(text)) {
      const space = /^\s+$/u.test(s.segment);
      if (current && !space && before &&
          (before.space || (before.wordLike && s.isWordLike) || (s.isWordLike && kBreakAfter.test(before.text)) ||
           (kUnspaced.test(before.text) && kUnspaced.test(s.segment) && !kNoBreakBefore.test(s.segment)))) {
        out.push(current);
        current = '';
      }
      current += s.segment;
      before = { space, wordLike: s.isWordLike, text: s.segment };
    }
    if (current) out.push(current);
    return out;
  }

  const graphemes = (text) => (graphemeSegments ? Array.from(graphemeSegments.segment(text), (s) => s.segment) : Array.from(text));

  function inkWidth(g, text) {
    const m = g.measureText(text);
    return m.actualBoundingBoxLeft + m.actualBoundingBoxRight;
  }

  // Lines of the text at the context's font within `room`: between words,
  // and inside a word too long for a line alone only where `breakWords`.
  function lines(g, text, room, breakWords) {
    let units = pieces(text);
    if (breakWords) units = units.flatMap((u) => (inkWidth(g, u.trimEnd()) > room ? graphemes(u) : [u]));
    const out = [];
    let line = '';
    for (const u of units) {
      if (line.trim() && inkWidth(g, (line + u).trimEnd()) > room) {
        out.push(line.trimEnd());
        line = u.trimStart();
      } else {
        line += u;
      }
    }
    if (line.trim()) out.push(line.trimEnd());
    return out;
  }

  // Where each line goes, or null when they do not fit.
  function placeLines(g, all, px, room, tall) {
    const placed = [];
    let height = 0;
    for (const text of all) {
      const m = g.measureText(text);
      if (m.actualBoundingBoxLeft + m.actualBoundingBoxRight > room) return null;
      const ascent = Math.max(m.fontBoundingBoxAscent || 0.93 * px, m.actualBoundingBoxAscent);
      const descent = Math.max(m.fontBoundingBoxDescent || 0.24 * px, m.actualBoundingBoxDescent);
      placed.push({ text, left: m.actualBoundingBoxLeft, width: m.actualBoundingBoxLeft + m.actualBoundingBoxRight, ascent, descent });
      height += ascent + descent;
    }
    return height <= tall ? { placed, height } : null;
  }

  // `text` set in a window of `size`: centred, wrapped between words, as
  // large as fits, dark on a clear ground. {canvas, pixels, lines,
  // direction} or {problem}.
  function setWords(text, size) {
    if (!text.trim()) return { problem: 'empty' };
    const level = size.height / editor.card.window.h;
    const margin = Math.max(1, level);
    const room = size.width - 2 * margin, tall = size.height - 2 * margin;
    const canvas = document.createElement('canvas');
    canvas.width = size.width;
    canvas.height = size.height;
    const g = canvas.getContext('2d', { willReadFrequently: true });
    const first = /\p{L}/u.exec(text);
    g.direction = first && kRightToLeft.test(first[0]) ? 'rtl' : 'ltr';
    g.textAlign = 'left';
    g.textBaseline = 'alphabetic';
    const smallest = kSmallestPixels * level, step = kStepPixels * level;
    // Words whole, as large as fits; a word too long for a line at every
    // size is broken, as large as that fits.
    for (const breakWords of [false, true]) {
      for (let px = kLargestPixels * level; px >= smallest - 1e-6; px -= step) {
        g.font = `bold ${px}px sans-serif`;
        const fit = placeLines(g, lines(g, text, room, breakWords), px, room, tall);
        if (!fit) continue;
        g.fillStyle = kInk;
        let y = margin + (tall - fit.height) / 2;
        for (const line of fit.placed) {
          g.fillText(line.text, margin + (room - line.width) / 2 + line.left, y + line.ascent);
          y += line.ascent + line.descent;
        }
        return { canvas, pixels: px, lines: fit.placed.map((line) => line.text), direction: g.direction };
      }
    }
    return { problem: kTooLong };
  }

  editor.kMaxWordChars = kMaxWordChars;
  editor.kTooLong = kTooLong;
  editor.setWords = setWords;
  // How words would be set on a card, for the page's tests.
  Module.velkinSetWords = (text) => {
    const { canvas, ...set } = setWords(text, Module.velkinDecks.size());
    return set;
  };
})(window.velkinEditor = window.velkinEditor || {});
