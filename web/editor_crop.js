// Pictures on a card for the page's editor of decks of pairs
// (web/deck_editor.js): the card's window a picture is cropped to, the
// crop frame over the whole picture (dragged, moved by the arrow keys,
// zoomed), the card's preview as the game draws it, and pictures decoded
// as web/own_decks.js decodes them.
(function (editor) {
  'use strict';

  // A crop may zoom in this far; pictures are decoded large enough for it.
  const kMaxZoom = 4;
  const kZoomStep = 0.25;
  // A card in card units, and where the photo window sits in it
  // (decklib/card_art.cpp): the game hands its size at the largest
  // cards, size(), whose level follows from the window's height.
  const kCardW = 48, kCardH = 64;
  const kBody = { x: 1.5, y: 1.5, w: 45, h: 60, r: 5 };
  const kWindow = { x: 4.5, y: 5.5, w: 39, h: 52, r: 3.5 };
  const kGround = 'rgb(228, 241, 232)';  // the face's light ground under a photo

  const freshCrop = () => ({ x: 0.5, y: 0.5, zoom: 1 });

  const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));

  // The crop in the picture's pixels: the card's shape at its zoom about its
  // centre, kept inside the picture.
  function cropRect(source, crop, size) {
    const aspect = size.width / size.height;
    const fullW = Math.min(source.width, source.height * aspect);
    const w = fullW / crop.zoom, h = fullW / aspect / crop.zoom;
    const cx = clamp(crop.x * source.width, w / 2, source.width - w / 2);
    const cy = clamp(crop.y * source.height, h / 2, source.height - h / 2);
    return { x: cx - w / 2, y: cy - h / 2, w, h };
  }
  // The crop's centre kept where the picture still covers the window.
  function settleCrop(source, crop, size) {
    crop.zoom = clamp(crop.zoom, 1, kMaxZoom);
    const r = cropRect(source, crop, size);
    crop.x = (r.x + r.w / 2) / source.width;
    crop.y = (r.y + r.h / 2) / source.height;
  }

  function canvasOf(width, height) {
    const c = document.createElement('canvas');
    c.width = width;
    c.height = height;
    return c;
  }

  // The card's picture: the crop at exactly the window's size.
  function cropFace(source, crop, size) {
    const face = canvasOf(size.width, size.height);
    const g = face.getContext('2d', { willReadFrequently: true });
    g.imageSmoothingEnabled = true;
    g.imageSmoothingQuality = 'high';
    const r = cropRect(source, crop, size);
    g.drawImage(source, r.x, r.y, r.w, r.h, 0, 0, size.width, size.height);
    return face;
  }

  async function decodeFile(file, size) {
    if (!Module.velkinDecodePicture) return { problem: 'not a picture this browser can open' };
    const r = await Module.velkinDecodePicture(file, { width: size.width * kMaxZoom, height: size.height * kMaxZoom });
    if (!r.rgba) return { problem: r.problem || 'not a picture this browser can open' };
    const source = canvasOf(r.width, r.height);
    source.getContext('2d').putImageData(
      new ImageData(new Uint8ClampedArray(r.rgba.buffer, r.rgba.byteOffset, r.rgba.length), r.width, r.height), 0, 0);
    return { source };
  }

  // A card as the game draws it, the face in its window: the previews.
  function roundedPath(g, x, y, w, h, r) {
    g.beginPath();
    g.moveTo(x + r, y);
    g.arcTo(x + w, y, x + w, y + h, r);
    g.arcTo(x + w, y + h, x, y + h, r);
    g.arcTo(x, y + h, x, y, r);
    g.arcTo(x, y, x + w, y, r);
    g.closePath();
  }
  function drawCard(canvas, face, cssWidth) {
    const ratio = window.devicePixelRatio || 1;
    const w = Math.round(cssWidth * ratio), h = Math.round((cssWidth * kCardH / kCardW) * ratio);
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
    canvas.style.width = `${cssWidth}px`;
    canvas.style.height = `${(cssWidth * kCardH) / kCardW}px`;
    const g = canvas.getContext('2d');
    const u = w / kCardW;
    g.clearRect(0, 0, w, h);
    roundedPath(g, kBody.x * u, kBody.y * u, kBody.w * u, kBody.h * u, kBody.r * u);
    const body = g.createLinearGradient(0, kBody.y * u, 0, (kBody.y + kBody.h) * u);
    body.addColorStop(0, '#ffffff');
    body.addColorStop(1, '#f3ecdc');
    g.fillStyle = body;
    g.fill();
    g.lineWidth = 1.5 * u;
    g.strokeStyle = 'rgb(41, 100, 60)';
    g.stroke();
    roundedPath(g, kWindow.x * u, kWindow.y * u, kWindow.w * u, kWindow.h * u, kWindow.r * u);
    g.fillStyle = kGround;
    g.fill();
    if (face) {
      g.save();
      g.clip();
      g.imageSmoothingQuality = 'high';
      g.drawImage(face, kWindow.x * u, kWindow.y * u, kWindow.w * u, kWindow.h * u);
      g.restore();
    }
    g.lineWidth = u;
    g.strokeStyle = 'rgba(63, 154, 92, 0.45)';
    g.stroke();
  }

  // Two faces are one when their pixels are.
  function pixelKey(face) {
    const d = face.getContext('2d', { willReadFrequently: true }).getImageData(0, 0, face.width, face.height).data;
    let h1 = 0x811c9dc5, h2 = 0;
    for (let i = 0; i < d.length; ++i) {
      h1 = Math.imul(h1 ^ d[i], 0x01000193);
      h2 = (h2 * 31 + d[i]) | 0;
    }
    return `p:${(h1 >>> 0).toString(16)}:${(h2 >>> 0).toString(16)}`;
  }

  // ---- the crop frame ----

  // The whole picture of the form's face `d`, the crop framed on it, the
  // rest dimmed; the zoom's controls as the crop is.
  function drawArea(d, size) {
    const $ = (selector) => d.box.querySelector(selector);
    const area = $('.area');
    const src = d.source;
    const room = Math.max(120, Math.min(280, $('.edit').clientWidth || 240));
    const tall = window.innerHeight < 520 ? 150 : 240;
    const scale = Math.min(room / src.width, tall / src.height);
    const cssW = Math.round(src.width * scale), cssH = Math.round(src.height * scale);
    const ratio = window.devicePixelRatio || 1;
    area.width = Math.round(cssW * ratio);
    area.height = Math.round(cssH * ratio);
    area.style.width = `${cssW}px`;
    area.style.height = `${cssH}px`;
    d.scale = cssW / src.width;
    const g = area.getContext('2d');
    const k = area.width / src.width;
    g.imageSmoothingQuality = 'high';
    g.drawImage(src, 0, 0, area.width, area.height);
    const r = cropRect(src, d.crop, size);
    // What the card leaves out, dimmed; the card's window, framed.
    g.fillStyle = 'rgba(0, 0, 20, 0.6)';
    g.beginPath();
    g.rect(0, 0, area.width, area.height);
    g.rect(r.x * k, r.y * k, r.w * k, r.h * k);
    g.fill('evenodd');
    g.lineWidth = 2 * ratio;
    g.strokeStyle = '#000';
    g.strokeRect(r.x * k - ratio, r.y * k - ratio, r.w * k + 2 * ratio, r.h * k + 2 * ratio);
    g.strokeStyle = '#ffff00';
    g.strokeRect(r.x * k + ratio, r.y * k + ratio, r.w * k - 2 * ratio, r.h * k - 2 * ratio);
    const zoom = $(`#pe-${d.s}-zoom`);
    zoom.value = String(d.crop.zoom);
    zoom.setAttribute('aria-valuetext', `${Math.round(d.crop.zoom * 100)}%`);
    $('.zoom-out').disabled = d.crop.zoom <= 1;
    $('.zoom-in').disabled = d.crop.zoom >= kMaxZoom;
  }

  // The crop's controls of the form's face `d`: its frame follows the finger
  // or the mouse, the wheel and the zoom's slider and buttons zoom it.
  // `size()` is the card window's size, `changed(d)` draws the face again.
  // Its keys, for the form to ask: true for a key of the crop's.
  function cropControls(d, size, changed) {
    const $ = (selector) => d.box.querySelector(selector);
    const move = (dx, dy) => {
      if (!d.source) return;
      const r = cropRect(d.source, d.crop, size());
      d.crop.x = (r.x + r.w / 2 + dx) / d.source.width;
      d.crop.y = (r.y + r.h / 2 + dy) / d.source.height;
      changed(d);
    };
    const zoomTo = (zoom) => {
      if (!d.source) return;
      d.crop.zoom = clamp(zoom, 1, kMaxZoom);
      changed(d);
    };

    const zoom = $(`#pe-${d.s}-zoom`);
    zoom.addEventListener('input', () => zoomTo(Number(zoom.value)));
    $('.zoom-in').addEventListener('click', () => zoomTo(d.crop.zoom + kZoomStep));
    $('.zoom-out').addEventListener('click', () => zoomTo(d.crop.zoom - kZoomStep));

    const area = $('.area');
    let drag = null;
    area.addEventListener('pointerdown', (e) => {
      if (!d.source) return;
      e.preventDefault();
      area.focus();
      area.setPointerCapture(e.pointerId);
      drag = { id: e.pointerId, x: e.clientX, y: e.clientY };
    });
    area.addEventListener('pointermove', (e) => {
      if (!drag || e.pointerId !== drag.id) return;
      const dx = (e.clientX - drag.x) / d.scale, dy = (e.clientY - drag.y) / d.scale;
      drag.x = e.clientX;
      drag.y = e.clientY;
      move(dx, dy);
    });
    const stop = (e) => { if (drag && e.pointerId === drag.id) drag = null; };
    area.addEventListener('pointerup', stop);
    area.addEventListener('pointercancel', stop);
    area.addEventListener('wheel', (e) => {
      if (!d.source) return;
      e.preventDefault();
      zoomTo(d.crop.zoom * (e.deltaY < 0 ? 1.1 : 1 / 1.1));
    }, { passive: false });

    // Keys on the crop: the arrows move the frame a sixteenth of itself (with
    // Shift, half of itself), + and - zoom, Home centres it again.
    return function key(e) {
      if (!d.source) return false;
      const r = cropRect(d.source, d.crop, size());
      const part = e.shiftKey ? 0.5 : 1 / 16;
      const moves = { ArrowLeft: [-r.w * part, 0], ArrowRight: [r.w * part, 0], ArrowUp: [0, -r.h * part], ArrowDown: [0, r.h * part] };
      if (moves[e.key]) move(...moves[e.key]);
      else if (e.key === '+' || e.key === '=') zoomTo(d.crop.zoom + kZoomStep);
      else if (e.key === '-' || e.key === '_') zoomTo(d.crop.zoom - kZoomStep);
      else if (e.key === 'Home') {
        d.crop = freshCrop();
        changed(d);
      } else return false;
      return true;
    };
  }

  editor.kMaxZoom = kMaxZoom;
  editor.card = { w: kCardW, h: kCardH, window: kWindow };
  Object.assign(editor, { freshCrop, cropRect, settleCrop, canvasOf, cropFace, decodeFile, drawCard, pixelKey,
    drawArea, cropControls });
})(window.velkinEditor = window.velkinEditor || {});
