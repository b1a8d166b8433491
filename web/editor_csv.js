// A spreadsheet's .csv of words made into pairs for the page's editor of
// decks of pairs (web/deck_editor.js): the game reads it as it reads a
// pairs file, every cell a word (Module.velkinDecks.wordsCsv); each pair is
// then set on cards here, and left out with a note where a card cannot
// show it or another pair shows one of its faces already.
(function (editor) {
  'use strict';

  // The game's limits (decklib/pairs_file.h).
  const kMaxPairs = 20;
  const kMinPairs = 2;

  const quoted = (text) => `\u201c${text}\u201d`;

  // What the file's `bytes` add to the deck's `pairs` (faces set at
  // `size`): {added: [{a, b}], notes}, or {problem}.
  function csvPairs(bytes, pairs, size) {
    const got = Module.velkinDecks.wordsCsv(bytes);
    if (!got) return { problem: 'The file is too large for the memory left.' };
    if (got.notUtf8) {
      return { problem: `The file is not UTF-8 text (line ${got.notUtf8}): save it from the spreadsheet as "CSV UTF-8".` };
    }
    const notes = got.notes.slice();
    const keys = new Set(pairs.flatMap((p) => [p.a.key, p.b.key]));
    const added = [];
    let extra = got.leftOut;
    for (const [a, b, line] of got.pairs) {
      if (pairs.length + added.length >= kMaxPairs) {
        ++extra;
        continue;
      }
      const sides = [a, b].map((text) => ({ text, set: editor.setWords(text, size) }));
      const long = sides.find((s) => s.set.problem);
      if (long) {
        notes.push(`Line ${line}: ${quoted(long.text)} is ${editor.kTooLong}.`);
        continue;
      }
      if (a === b) {
        notes.push(`Line ${line}: both sides are ${quoted(a)}: a pair matches two different faces.`);
        continue;
      }
      const twice = [a, b].find((text) => keys.has(`w:${text}`));
      if (twice) {
        notes.push(`Line ${line}: ${quoted(twice)} is on another pair already: each card has one twin.`);
        continue;
      }
      const [sa, sb] = sides.map((s) => ({ kind: 'words', words: s.text, label: s.text, face: s.set.canvas, key: `w:${s.text}` }));
      added.push({ a: sa, b: sb });
      keys.add(sa.key);
      keys.add(sb.key);
    }
    if (extra) notes.push(`${extra} more ${extra === 1 ? 'pair was' : 'pairs were'} left out: a deck holds ${kMaxPairs} pairs.`);
    return { added, notes };
  }

  Object.assign(editor, { kMaxPairs, kMinPairs, csvPairs });
})(window.velkinEditor = window.velkinEditor || {});
