// The page's editor of decks of pairs: a dialog outside the game's canvas
// (opened by a button beside the picture picker's, web/deck_loader.js)
// where a teacher makes a deck whose pairs match two different faces, a
// picture with its word, a word with its translation, a picture with
// another picture. This holds the dialog, its form of a pair and its list
// of pairs; its parts are the words set on a card (web/editor_words.js),
// the pictures cropped to the card's window (web/editor_crop.js), a
// spreadsheet's .csv made into pairs (web/editor_csv.js), and the decks
// opened again and handed to the game (web/editor_decks.js), all loaded
// before it. Saved, a deck opened again takes the old one's place.
(function (editor) {
  'use strict';

  const { kMaxPairs, kMinPairs, kMaxZoom, kMaxWordChars, kTooLong } = editor;
  const { setWords, freshCrop, settleCrop, cropFace, decodeFile, drawCard, pixelKey, drawArea } = editor;

  const decks = () => window.Module && Module.velkinDecks;
  const ready = () => !!(decks() && decks().ready);

  // ---- the dialog ----

  const style = document.createElement('style');
  // As the deck name's dialog (web/own_decks.js): targets of 44 px, a
  // yellow ring on the focused control. The page is the game's, with no
  // scrolling or selection: the dialog takes both back for itself.
  style.textContent = `
    #pair-editor { box-sizing: border-box; width: min(900px, calc(100vw - 16px)); max-width: none;
                   max-height: calc(100vh - 16px); max-height: calc(100dvh - 16px); padding: 0; border: 0;
                   border-radius: 10px; background: #2c2c5c; color: #f0f0ff; font: 16px/1.4 sans-serif;
                   overflow: auto; overscroll-behavior: contain; touch-action: pan-x pan-y;
                   user-select: text; -webkit-user-select: text; }
    #pair-editor::backdrop { background: rgba(0, 0, 20, 0.6); }
    #pair-editor .main { padding: 14px 18px 6px; }
    #pair-editor h2 { margin: 0 0 10px; font-size: 20px; }
    #pair-editor h3 { margin: 18px 0 8px; font-size: 17px; }
    #pair-editor .top { display: grid; grid-template-columns: repeat(auto-fit, minmax(210px, 1fr)); gap: 10px 14px;
                        align-items: end; }
    #pair-editor label.field { display: block; margin-bottom: 4px; }
    #pair-editor input[type="text"], #pair-editor select {
      box-sizing: border-box; width: 100%; min-height: 44px; padding: 6px 10px; font: inherit;
      border-radius: 6px; border: 1px solid #9090c0; background: #fff; color: #14142c; }
    #pair-editor input[aria-invalid="true"] { border: 2px solid #ff9090; }
    #pair-editor button { min-width: 44px; min-height: 44px; padding: 0 14px; font: inherit; border-radius: 6px;
                          border: 1px solid #9090c0; background: #40407a; color: #fff; cursor: pointer;
                          touch-action: manipulation; }
    #pair-editor button:hover:not(:disabled) { background: #52529a; }
    #pair-editor button:disabled { opacity: 0.5; cursor: default; }
    #pair-editor button.go { background: #2f7d32; border-color: #80c080; }
    #pair-editor button.go:hover:not(:disabled) { background: #3a9440; }
    #pair-editor :focus-visible { outline: 3px solid #ffff00; outline-offset: 1px; }
    #pair-editor .hint { margin: 4px 0 0; color: #c8c8e0; font-size: 14px; }
    #pair-editor .count { font-weight: normal; color: #c8c8e0; }
    #pair-editor ol.pairs { list-style: none; margin: 0; padding: 0; display: grid; gap: 8px;
                            grid-template-columns: repeat(auto-fill, minmax(250px, 1fr)); }
    #pair-editor ol.pairs li { display: flex; align-items: center; gap: 8px; padding: 6px 8px;
                               border-radius: 8px; background: #232350; border: 2px solid transparent; }
    #pair-editor ol.pairs li.changing { border-color: #ffff00; }
    #pair-editor .number { min-width: 1.6em; text-align: right; font-weight: bold; }
    #pair-editor .cards { display: flex; gap: 4px; }
    #pair-editor .cards canvas { display: block; }
    #pair-editor .tools { display: grid; grid-template-columns: 44px 44px; gap: 4px; margin-left: auto; }
    #pair-editor .tools button { padding: 0; font-size: 20px; line-height: 1; }
    #pair-editor .none { margin: 0; color: #c8c8e0; }
    #pair-editor .sides { display: grid; grid-template-columns: repeat(auto-fit, minmax(270px, 1fr)); gap: 12px; }
    #pair-editor fieldset.side { margin: 0; min-width: 0; padding: 6px 12px 12px; border: 1px solid #6a6aa8;
                                 border-radius: 8px; }
    #pair-editor legend { padding: 0 4px; font-weight: bold; }
    #pair-editor .kind { display: flex; flex-wrap: wrap; gap: 8px; border: 0; margin: 0 0 8px; padding: 0; }
    #pair-editor .kind label { display: inline-flex; align-items: center; gap: 8px; min-height: 44px;
                               padding: 0 12px; border-radius: 6px; border: 1px solid #6a6aa8; cursor: pointer; }
    #pair-editor .kind label:has(input:checked) { background: #40407a; border-color: #d0d0ff; }
    #pair-editor .kind input { width: 20px; height: 20px; margin: 0; accent-color: #ffff00; }
    #pair-editor .face { display: flex; flex-wrap: wrap; gap: 10px 14px; align-items: flex-start; }
    #pair-editor .edit { flex: 1 1 170px; min-width: 0; }
    #pair-editor .buttons { display: flex; flex-wrap: wrap; gap: 8px; }
    #pair-editor .area { display: block; margin-top: 8px; touch-action: none; cursor: grab; border-radius: 4px;
                         max-width: 100%; }
    #pair-editor .area:active { cursor: grabbing; }
    #pair-editor .zoom { display: flex; align-items: center; gap: 6px; margin-top: 6px; }
    #pair-editor .zoom button { padding: 0; font-size: 22px; line-height: 1; }
    #pair-editor .zoom input { flex: 1; min-width: 60px; height: 44px; margin: 0; accent-color: #ffff00; }
    #pair-editor figure { flex: none; margin: 0; text-align: center; font-size: 13px; color: #c8c8e0; }
    #pair-editor figure canvas { display: block; margin: 0 auto 2px; }
    #pair-editor .problem { margin: 6px 0 0; color: #ffb4b4; }
    #pair-editor .problem:empty { display: none; }
    #pair-editor .form-answers { display: flex; flex-wrap: wrap; gap: 10px; margin-top: 12px; }
    #pair-editor .foot { position: sticky; bottom: 0; display: flex; flex-wrap: wrap; align-items: center;
                         gap: 6px 12px; padding: 10px 18px; background: #22224a; border-top: 1px solid #50508a; }
    #pair-editor .texts { flex: 1 1 260px; min-width: 0; }
    #pair-editor .status { margin: 0; max-height: 22vh; overflow: auto; white-space: pre-line; }
    #pair-editor .why { margin: 0; color: #ffe08a; }
    #pair-editor .why:empty { display: none; }
    #pair-editor .answers { display: flex; gap: 10px; margin-left: auto; }
    #pair-editor .unseen { position: absolute; width: 1px; height: 1px; overflow: hidden; clip-path: inset(50%);
                           white-space: nowrap; }
    #pair-editor [hidden] { display: none !important; }
    @media (max-width: 480px) {
      #pair-editor .main { padding: 12px 12px 4px; }
      #pair-editor .foot { padding: 8px 12px; }
    }
    @media (max-width: 480px), (max-height: 500px) {
      #pair-editor .foot { gap: 4px 10px; padding-top: 6px; padding-bottom: 6px; }
      #pair-editor .texts { font-size: 14px; line-height: 1.3; }
      #pair-editor .status { max-height: 2.6em; }
    }`;
  document.head.appendChild(style);

  const button = document.getElementById('pair-deck');

  const sideHtml = (s, which) => `
    <fieldset class="side" data-side="${s}" aria-describedby="pe-${s}-problem">
      <legend>${which} card</legend>
      <fieldset class="kind"><legend class="unseen">The ${which.toLowerCase()} card shows</legend>
        <label><input type="radio" name="pe-${s}-kind" value="picture">A picture</label>
        <label><input type="radio" name="pe-${s}-kind" value="words">Words</label>
      </fieldset>
      <div class="face">
        <div class="edit">
          <div class="words">
            <label class="field" for="pe-${s}-words">Words on the ${which.toLowerCase()} card</label>
            <input id="pe-${s}-words" type="text" dir="auto" maxlength="${kMaxWordChars}" autocomplete="off"
                   aria-describedby="pe-${s}-problem">
          </div>
          <div class="picture">
            <div class="buttons">
              <button type="button" class="choose">Choose a picture</button>
              <button type="button" class="camera">Take a photo</button>
            </div>
            <input type="file" class="file-choose" accept="image/*" hidden>
            <input type="file" class="file-camera" accept="image/*" capture="environment" hidden>
            <p class="hint picture-name" aria-live="polite"></p>
            <div class="crop" hidden>
              <canvas class="area" tabindex="0" role="application"
                      aria-label="Crop of the ${which.toLowerCase()} card's picture"
                      aria-describedby="pe-${s}-crop-help"></canvas>
              <p class="hint" id="pe-${s}-crop-help">Drag the frame, or move it with the arrow keys; + and − zoom.</p>
              <div class="zoom">
                <button type="button" class="zoom-out" aria-label="Zoom out">−</button>
                <label class="unseen" for="pe-${s}-zoom">Zoom</label>
                <input id="pe-${s}-zoom" type="range" min="1" max="${kMaxZoom}" step="0.05" value="1">
                <button type="button" class="zoom-in" aria-label="Zoom in">+</button>
              </div>
            </div>
          </div>
        </div>
        <figure><canvas class="preview" role="img" aria-label="Preview of the ${which.toLowerCase()} card"></canvas>
          <figcaption>On the card</figcaption></figure>
      </div>
      <p class="problem" id="pe-${s}-problem"></p>
    </fieldset>`;

  const dialog = document.createElement('dialog');
  dialog.id = 'pair-editor';
  dialog.setAttribute('aria-labelledby', 'pe-title');
  dialog.innerHTML = `<div class="main">
      <h2 id="pe-title">A deck of pairs</h2>
      <div class="top">
        <div><label class="field" for="pe-which">Deck</label><select id="pe-which"></select></div>
        <div><label class="field" for="pe-name">Deck name</label>
          <input id="pe-name" type="text" dir="auto" maxlength="120" autocomplete="off" spellcheck="false"></div>
        <div><button type="button" class="csv">Open a .csv file of words</button>
          <input type="file" class="file-csv" accept=".csv,.tsv,.txt,text/csv,text/plain,text/tab-separated-values" hidden></div>
      </div>
      <h3 id="pe-pairs-title">Pairs <span class="count"></span></h3>
      <ol class="pairs" aria-labelledby="pe-pairs-title"></ol>
      <p class="none">No pairs yet: add them below, or open a .csv file of words.</p>
      <section aria-labelledby="pe-form-title">
        <h3 id="pe-form-title">Add a pair</h3>
        <div class="sides">${sideHtml('a', 'First')}${sideHtml('b', 'Second')}</div>
        <div class="form-answers">
          <button type="button" class="add go">Add the pair</button>
          <button type="button" class="clear">Clear</button>
        </div>
        <p class="why form-why" id="pe-form-why"></p>
      </section>
    </div>
    <div class="foot">
      <div class="texts"><div class="status" role="status" aria-live="polite"></div>
        <p class="why save-why" id="pe-save-why"></p></div>
      <div class="answers"><button type="button" class="cancel">Close</button>
        <button type="button" class="save go" aria-describedby="pe-save-why">Make the deck</button></div>
    </div>`;
  document.body.append(dialog);

  const $ = (selector, within = dialog) => within.querySelector(selector);
  const which = $('#pe-which');
  const nameField = $('#pe-name');
  const csvInput = $('.file-csv');
  const list = $('ol.pairs');
  const noPairs = $('.none');
  const count = $('.count');
  const formTitle = $('#pe-form-title');
  const addButton = $('.add');
  const clearButton = $('.clear');
  const formWhy = $('.form-why');
  const status = $('.status');
  const saveWhy = $('.save-why');
  const saveButton = $('.save');
  addButton.setAttribute('aria-describedby', 'pe-form-why');

  // ---- state ----

  // A face of a pair: {kind: 'picture' | 'words', words, label, face (a
  // canvas of the window's size), key (equal faces, equal keys), file or
  // source to crop it again, crop {x, y, zoom}}.
  let pairs = [];
  let editing = '';     // the identity of the deck opened, '' for a new deck
  let changing = -1;    // the pair in the form, -1 for a new one
  let dirty = false;    // pairs changed since the deck was opened
  let making = false;   // the pairs are going to the game
  let size = { width: 156, height: 208 };

  // The form's two faces as they are being made.
  const drafts = ['a', 'b'].map((s, i) => ({
    s, which: i === 0 ? 'first' : 'second', kind: i === 0 ? 'picture' : 'words',
    source: null, file: null, label: '', crop: freshCrop(), set: null, opening: 0,
    box: $(`fieldset.side[data-side="${s}"]`),
  }));

  function say(text) {
    // Said again even when the same: a screen reader hears each change.
    status.textContent = '';
    requestAnimationFrame(() => { status.textContent = text; });
  }

  const quoted = (text) => `\u201c${text}\u201d`;
  const describe = (side) => (side.kind === 'words' ? `the words ${quoted(side.words)}` : `the picture ${quoted(side.label)}`);

  // The name the field was given, not typed: a .csv's name may replace it.
  let proposal = '';
  function propose(name) {
    proposal = name;
    nameField.value = name;
  }
  const looseName = () => decks().looseName('My pairs');

  // ---- the list of pairs ----

  function renderList(focus) {
    list.textContent = '';
    pairs.forEach((pair, i) => {
      const n = i + 1;
      const li = document.createElement('li');
      if (i === changing) li.className = 'changing';
      const number = document.createElement('span');
      number.className = 'number';
      number.setAttribute('aria-hidden', 'true');
      number.textContent = String(n);
      const cards = document.createElement('span');
      cards.className = 'cards';
      cards.setAttribute('aria-hidden', 'true');
      for (const side of [pair.a, pair.b]) {
        const c = document.createElement('canvas');
        c.title = side.kind === 'words' ? side.words : side.label;
        drawCard(c, side.face, 48);
        cards.append(c);
      }
      const told = document.createElement('span');
      told.className = 'unseen';
      told.textContent = `Pair ${n}: ${describe(pair.a)} with ${describe(pair.b)}.`;
      const tools = document.createElement('span');
      tools.className = 'tools';
      const tool = (mark, label, action, disabled) => {
        const b = document.createElement('button');
        b.type = 'button';
        b.textContent = mark;
        b.title = label;
        b.setAttribute('aria-label', label);
        b.dataset.action = action;
        b.dataset.pair = String(i);
        b.disabled = disabled || making;
        tools.append(b);
        return b;
      };
      tool('\u2191', `Move pair ${n} up`, 'up', i === 0);
      tool('\u2193', `Move pair ${n} down`, 'down', i === pairs.length - 1);
      tool('\u270e', `Change pair ${n}`, 'change', false);
      tool('\u2715', `Delete pair ${n}`, 'delete', false);
      li.append(number, cards, told, tools);
      list.append(li);
    });
    noPairs.hidden = pairs.length > 0;
    count.textContent = `(${pairs.length} of ${kMaxPairs})`;
    renderAnswers();
    if (focus) {
      const [action, i] = focus;
      const target = list.querySelector(`button[data-action="${action}"][data-pair="${i}"]`);
      const usable = target && !target.disabled ? target : list.querySelector(`button[data-pair="${i}"]:not(:disabled)`);
      if (usable) usable.focus();
      else (pairs.length ? list.querySelector('button:not(:disabled)') : firstControl(drafts[0])).focus();
    }
  }

  function renderAnswers() {
    const full = changing < 0 && pairs.length >= kMaxPairs;
    addButton.textContent = changing < 0 ? 'Add the pair' : `Update pair ${changing + 1}`;
    clearButton.textContent = changing < 0 ? 'Clear' : 'Stop changing';
    formTitle.textContent = changing < 0 ? 'Add a pair' : `Change pair ${changing + 1}`;
    addButton.disabled = full || making;
    formWhy.textContent = full ? `A deck holds at most ${kMaxPairs} pairs: delete one to add another.` : '';
    saveButton.textContent = editing ? 'Save the deck' : 'Make the deck';
    const few = pairs.length < kMinPairs;
    saveButton.disabled = few || making;
    saveWhy.textContent = making ? 'Making the deck\u2026'
      : few ? `A deck needs at least ${kMinPairs} pairs (${pairs.length === 0 ? 'none' : 'only 1'} so far).` : '';
  }

  list.addEventListener('click', (e) => {
    const b = e.target.closest('button[data-action]');
    if (!b || making) return;
    const i = Number(b.dataset.pair);
    const action = b.dataset.action;
    if (action === 'up' || action === 'down') {
      const j = action === 'up' ? i - 1 : i + 1;
      if (j < 0 || j >= pairs.length) return;
      [pairs[i], pairs[j]] = [pairs[j], pairs[i]];
      if (changing === i) changing = j;
      else if (changing === j) changing = i;
      dirty = true;
      renderList([action, j]);
      say(`Pair ${i + 1} is pair ${j + 1} now.`);
    } else if (action === 'delete') {
      pairs.splice(i, 1);
      if (changing === i) stopChanging();
      else if (changing > i) --changing;
      dirty = true;
      renderList(['delete', Math.min(i, pairs.length - 1)]);
      say(`Pair ${i + 1} is deleted.`);
    } else if (action === 'change') {
      startChanging(i);
    }
  });

  // ---- the form's faces ----

  function firstControl(d) {
    if (d.kind === 'words') return $(`#pe-${d.s}-words`);
    return d.source ? $('.area', d.box) : $('.choose', d.box);
  }

  function showKind(d) {
    for (const r of d.box.querySelectorAll('.kind input')) r.checked = r.value === d.kind;
    $('.words', d.box).hidden = d.kind !== 'words';
    $('.picture', d.box).hidden = d.kind !== 'picture';
    $('.crop', d.box).hidden = !d.source;
    $('.picture-name', d.box).textContent = d.opening ? 'Opening the picture\u2026' : d.source ? d.label : '';
    renderFace(d);
  }

  function problemOf(d, text) {
    $('.problem', d.box).textContent = text || '';
    $(`#pe-${d.s}-words`).setAttribute('aria-invalid', text && d.kind === 'words' ? 'true' : 'false');
  }

  // The face as it would be on the card, and the crop over the whole picture.
  function renderFace(d) {
    let face = null;
    if (d.kind === 'words') {
      const text = $(`#pe-${d.s}-words`).value.trim();
      d.set = text ? setWords(text, size) : null;
      face = d.set && d.set.canvas;
      problemOf(d, d.set && d.set.problem ? `${quoted(text)} is ${kTooLong}.` : '');
    } else {
      problemOf(d, '');
      if (d.source) {
        settleCrop(d.source, d.crop, size);
        face = cropFace(d.source, d.crop, size);
        drawArea(d, size);
      }
    }
    const compact = window.innerWidth < 520 || window.innerHeight < 520;
    drawCard($('.preview', d.box), face, compact ? 90 : 120);
    return face;
  }

  async function takePicture(d, file) {
    if (!file) return;
    const token = ++d.opening;
    d.kind = 'picture';
    showKind(d);
    const got = await decodeFile(file, size);
    if (token !== d.opening) return;  // another picture was chosen meanwhile
    d.opening = 0;
    if (got.problem) {
      showKind(d);
      problemOf(d, `${quoted(file.name)} is ${got.problem}.`);
      say(`${quoted(file.name)} is ${got.problem}.`);
      return;
    }
    d.source = got.source;
    d.file = file;
    d.label = file.name || 'photo';
    d.crop = freshCrop();
    showKind(d);
    say(`The picture ${quoted(d.label)} is on the ${d.which} card: move or zoom its crop if you like.`);
  }

  for (const d of drafts) {
    for (const r of d.box.querySelectorAll('.kind input')) {
      r.addEventListener('change', () => {
        d.kind = r.value;
        showKind(d);
      });
    }
    $(`#pe-${d.s}-words`).addEventListener('input', () => renderFace(d));
    const chooser = $('.file-choose', d.box), camera = $('.file-camera', d.box);
    $('.choose', d.box).addEventListener('click', () => chooser.click());
    $('.camera', d.box).addEventListener('click', () => camera.click());
    for (const input of [chooser, camera]) {
      input.addEventListener('change', () => {
        const file = input.files[0];
        input.value = '';  // the same picture may be chosen again
        takePicture(d, file);
      });
    }
    d.cropKey = editor.cropControls(d, () => size, renderFace);
  }

  function clearDraft(d) {
    d.source = null;
    d.file = null;
    d.label = '';
    d.crop = freshCrop();
    d.opening = 0;
    $(`#pe-${d.s}-words`).value = '';
    showKind(d);
  }

  const draftEmpty = (d) => (d.kind === 'words' ? !$(`#pe-${d.s}-words`).value.trim() : !d.source);

  async function startChanging(i) {
    changing = i;
    renderList();
    const pair = pairs[i];
    for (const [d, side] of [[drafts[0], pair.a], [drafts[1], pair.b]]) {
      clearDraft(d);
      d.kind = side.kind;
      if (side.kind === 'words') {
        $(`#pe-${d.s}-words`).value = side.words;
      } else {
        d.label = side.label;
        d.crop = { ...side.crop };
        if (side.source) {
          d.source = side.source;
        } else {
          d.opening = 1;
          showKind(d);
          const got = await decodeFile(side.file, size);
          d.opening = 0;
          if (changing !== i) return;
          if (got.source) {
            d.source = got.source;
            d.file = side.file;
          }
        }
      }
      showKind(d);
    }
    firstControl(drafts[0]).focus();
    say(`Pair ${i + 1} is in the form: change it, then press ${quoted(addButton.textContent)}.`);
  }

  function stopChanging() {
    changing = -1;
    drafts.forEach(clearDraft);
  }

  clearButton.addEventListener('click', () => {
    const was = changing;
    stopChanging();
    renderList();
    firstControl(drafts[0]).focus();
    say(was >= 0 ? `Pair ${was + 1} stays as it was.` : 'The form is clear.');
  });

  // The form's pair, or why it cannot be one (and the field to fix it).
  function formPair() {
    const sides = [];
    for (const d of drafts) {
      const field = firstControl(d);
      if (d.opening) return { problem: `The picture on the ${d.which} card is still opening.`, field };
      if (d.kind === 'words') {
        const text = $(`#pe-${d.s}-words`).value.trim();
        if (!text) return { problem: `The ${d.which} card is empty: type its words.`, field, d };
        const set = setWords(text, size);
        if (set.problem) return { problem: `${quoted(text)} is ${kTooLong}.`, field, d };
        sides.push({ kind: 'words', words: text, label: text, face: set.canvas, key: `w:${text}` });
      } else {
        if (!d.source) return { problem: `The ${d.which} card is empty: choose a picture or take a photo.`, field, d };
        settleCrop(d.source, d.crop, size);
        const face = cropFace(d.source, d.crop, size);
        const small = d.source.width * d.source.height <= size.width * size.height * 2;
        sides.push({ kind: 'picture', label: d.label, face, key: pixelKey(face), crop: { ...d.crop },
          file: d.file, source: small || !d.file ? d.source : null });
      }
    }
    const [a, b] = sides;
    if (a.key === b.key) return { problem: 'Both cards of the pair are the same: a pair matches two different faces.', field: firstControl(drafts[1]) };
    for (let i = 0; i < pairs.length; ++i) {
      if (i === changing) continue;
      const keys = [pairs[i].a.key, pairs[i].b.key];
      if (keys.includes(a.key) && keys.includes(b.key)) {
        return { problem: `This pair is in the deck already: it is pair ${i + 1}.`, field: firstControl(drafts[0]) };
      }
      for (const [side, d] of [[a, drafts[0]], [b, drafts[1]]]) {
        if (keys.includes(side.key)) {
          return { problem: `Pair ${i + 1} shows ${describe(side)} already: each card has one twin.`, field: firstControl(d) };
        }
      }
    }
    return { pair: { a, b } };
  }

  function addPair() {
    if (making) return;
    if (changing < 0 && pairs.length >= kMaxPairs) {
      say(`A deck holds at most ${kMaxPairs} pairs.`);
      return;
    }
    const got = formPair();
    if (got.problem) {
      if (got.d) problemOf(got.d, got.problem);
      say(got.problem);
      got.field.focus();
      return;
    }
    const n = changing < 0 ? pairs.length + 1 : changing + 1;
    if (changing < 0) pairs.push(got.pair);
    else pairs[changing] = got.pair;
    const was = changing;
    dirty = true;
    stopChanging();
    renderList();
    firstControl(drafts[0]).focus();
    say(`${was < 0 ? 'Added' : 'Changed'} pair ${n}: ${describe(got.pair.a)} with ${describe(got.pair.b)}.`);
  }
  addButton.addEventListener('click', addPair);

  // ---- a .csv file ----

  $('.csv').addEventListener('click', () => csvInput.click());
  csvInput.addEventListener('change', async () => {
    const file = csvInput.files[0];
    csvInput.value = '';
    if (file) fillFromCsv(file.name, new Uint8Array(await file.arrayBuffer()));
  });

  function fillFromCsv(fileName, bytes) {
    const got = editor.csvPairs(bytes, pairs, size);
    if (got.problem) {
      say(`${quoted(fileName)}: ${got.problem}`);
      return;
    }
    pairs.push(...got.added);
    const added = got.added.length;
    if (added) dirty = true;
    if (!nameField.value.trim() || nameField.value === proposal) propose(fileName.replace(/\.[^.]*$/, ''));
    renderList();
    say([`${added} ${added === 1 ? 'pair' : 'pairs'} of words from ${quoted(fileName)}.`, ...got.notes].join('\n'));
  }

  // ---- decks made before ----

  function fillDecks() {
    const pairDecks = decks().decks().filter((d) => d.faces === 2)
      .sort((x, y) => (x.name || x.folder).localeCompare(y.name || y.folder));
    which.textContent = '';
    which.append(new Option('New deck', ''));
    for (const d of pairDecks) which.append(new Option(d.name || d.folder, d.id));
    which.value = pairDecks.some((d) => d.id === editing) ? editing : '';
    which.disabled = making;
  }

  async function chooseDeck(id) {
    if (dirty && pairs.length && !window.confirm('Leave the pairs you changed here, unsaved?')) {
      which.value = editing;
      return;
    }
    stopChanging();
    if (!id) {
      editing = '';
      pairs = [];
      dirty = false;
      propose(looseName());
      renderList();
      say('A new deck: add its pairs.');
      return;
    }
    const deck = decks().decks().find((d) => d.id === id);
    which.disabled = true;
    say(`Opening ${quoted(deck ? deck.name : id)}\u2026`);
    try {
      pairs = await editor.openDeck(id, size);
      editing = id;
      dirty = false;
      nameField.value = deck && deck.name ? deck.name : id;
      proposal = '';
      renderList();
      say(`${quoted(nameField.value)} has ${pairs.length} pairs: change them, then save the deck.`);
    } catch (e) {
      which.value = editing;
      say(`${quoted(deck ? deck.name : id)} cannot be opened here: ${e.message}.`);
    } finally {
      which.disabled = making;
    }
  }
  which.addEventListener('change', () => chooseDeck(which.value));

  // ---- making the deck ----

  async function save() {
    if (making || pairs.length < kMinPairs) return;
    if (changing >= 0 || drafts.some((d) => !draftEmpty(d))) {
      say(changing >= 0 ? `Pair ${changing + 1} is still in the form: press ${quoted(addButton.textContent)} or ${quoted('Stop changing')} first.`
        : 'The pair in the form is not in the deck yet: add it, or clear the form.');
      addButton.focus();
      return;
    }
    const way = decks();
    if (!way.room()) {
      say('The game is still making a deck: save again in a moment.');
      return;
    }
    const name = nameField.value.trim() || looseName();
    const old = editing;
    if (!way.begin()) {
      say('The game cannot make a deck just now: save again in a moment.');
      return;
    }
    making = true;
    const handing = pairs.slice();
    dialog.close('made');
    await editor.handDeck(way, handing, name, old);
    pairs = [];
    editing = '';
    dirty = false;
    nameField.value = '';
    making = false;
    if (dialog.open) {
      fillDecks();
      renderList();
    }
  }
  saveButton.addEventListener('click', save);

  // ---- opening and closing ----

  function open() {
    if (!ready() || dialog.open) return;
    size = decks().size();
    fillDecks();
    if (!editing && !nameField.value) propose(looseName());
    renderList();
    status.textContent = making ? 'The last deck is still being made.' : '';
    dialog.showModal();
    drafts.forEach(showKind);  // sized to the dialog as it shows
    which.focus();
  }
  // The editor's button (web/deck_loader.js) opens it.
  Module.velkinOpenEditor = open;
  $('.cancel').addEventListener('click', () => dialog.close('cancel'));
  // What was done here stays for the next opening, until the page goes.
  dialog.addEventListener('close', () => {
    if (document.activeElement === button) button.blur();
  });
  window.addEventListener('resize', () => { if (dialog.open) drafts.forEach(showKind); });

  // Tab and Shift+Tab go round inside the dialog.
  function focusRound(e) {
    const all = Array.from(dialog.querySelectorAll('button, input, select, canvas[tabindex]'))
      .filter((el) => !el.disabled && el.getClientRects().length && el.type !== 'file');
    const radios = new Set();
    const stops = all.filter((el) => {
      if (el.type !== 'radio') return true;
      if (radios.has(el.name)) return false;
      radios.add(el.name);
      return true;
    });
    if (!stops.length) return;
    const at = stops.findIndex((el) => el === document.activeElement || (el.type === 'radio' && el.name === document.activeElement.name));
    if (e.shiftKey && at <= 0) {
      e.preventDefault();
      const last = stops[stops.length - 1];
      (last.type === 'radio' ? dialog.querySelector(`input[name="${last.name}"]:checked`) || last : last).focus();
    } else if (!e.shiftKey && at === stops.length - 1) {
      e.preventDefault();
      stops[0].focus();
    }
  }

  // The dialog's keys are not the game's: it would take them as moves and
  // keep them from the fields. Its own keys are handled here, before the
  // game's, which the dialog keeps them from (web/deck_loader.js).
  function onKey(e) {
    const t = e.target;
    if (e.key === 'Tab') {
      focusRound(e);
      return;
    }
    const d = drafts.find((x) => x.box.contains(t));
    if (d && t.classList && t.classList.contains('area')) {
      if (d.cropKey(e)) e.preventDefault();
    } else if (e.key === 'Enter' && d && t.type === 'text') {
      e.preventDefault();
      addPair();
    } else if (e.key === 'Enter' && t === nameField) {
      e.preventDefault();
    }
  }
  Module.velkinKeyGuard((e, type) => {
    if (!dialog.open) return false;
    if (type === 'keydown') onKey(e);
    return true;
  });

  // Files dropped while the dialog is open are the dialog's: a picture on
  // a face becomes that face's picture, a .csv anywhere fills the pairs.
  ['dragover', 'drop'].forEach((type) => {
    window.addEventListener(type, (e) => {
      if (!dialog.open) return;
      e.preventDefault();
      e.stopImmediatePropagation();
      if (type !== 'drop' || !e.dataTransfer) return;
      const file = e.dataTransfer.files[0];
      if (!file) return;
      const d = drafts.find((x) => x.box.contains(e.target));
      if (/\.(csv|tsv|txt)$/i.test(file.name)) file.arrayBuffer().then((b) => fillFromCsv(file.name, new Uint8Array(b)));
      else if (d) takePicture(d, file);
    }, true);
  });
})(window.velkinEditor);
