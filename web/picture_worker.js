// Deflates the game's deck files, and decodes a player's picture, off the
// game's thread (web/own_decks.js sends them). A picture comes back upright
// by its EXIF orientation, shrunk to the size asked for, as straight RGBA
// rows. A JPEG is decoded at a reduced scale
// where the browser can (WebCodecs' ImageDecoder), never at its full 12
// megapixels; else createImageBitmap decodes and shrinks it. Needs
// OffscreenCanvas in workers; the page decodes itself where it is missing.
'use strict';

// The JPEG decoded straight at the smallest scale n/8 that still gives at
// least width x height upright, then shrunk to that; null where this
// browser cannot (the caller decodes it another way).
async function scaledJpeg(file, head, width, height) {
  if (typeof ImageDecoder !== 'function' || head.kind !== 'jpeg' || !(head.rawWidth > 0)) return null;
  const turned = head.orientation >= 5;
  const uprightW = turned ? head.rawHeight : head.rawWidth;
  const uprightH = turned ? head.rawWidth : head.rawHeight;
  const n = Math.min(8, Math.ceil(8 * Math.max(width / uprightW, height / uprightH)));
  let decoder = null, frame = null;
  try {
    decoder = new ImageDecoder({
      data: file.stream(), type: 'image/jpeg',
      desiredWidth: Math.ceil((head.rawWidth * n) / 8), desiredHeight: Math.ceil((head.rawHeight * n) / 8),
    });
    frame = (await decoder.decode()).image;
    // Turned by drawImage only where frames know their rotation; a frame
    // shrunk further than asked is of no use.
    if ((!('rotation' in frame) && head.orientation !== 1) || frame.displayWidth < width || frame.displayHeight < height) {
      return null;
    }
    return draw(frame, width, height);
  } catch (e) {
    return null;
  } finally {
    if (frame) frame.close();
    if (decoder) decoder.close();
  }
}

function draw(source, width, height) {
  const canvas = new OffscreenCanvas(width, height);
  const g = canvas.getContext('2d', { willReadFrequently: true });
  g.imageSmoothingEnabled = true;
  g.imageSmoothingQuality = 'high';
  g.drawImage(source, 0, 0, width, height);
  return g.getImageData(0, 0, width, height);
}

// {id, deflate}: the bytes as a zlib stream, {id, zlib}; {id} when they
// could not be deflated.
async function deflate(id, bytes) {
  try {
    const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate'));
    const zlib = new Uint8Array(await new Response(stream).arrayBuffer());
    self.postMessage({ id, zlib }, [zlib.buffer]);
  } catch (err) {
    self.postMessage({ id });
  }
}

// Or {id, file, head, width, height, limit}: head is what the page read of the
// file's header ({kind, rawWidth, rawHeight, orientation}); width and
// height the upright size wanted, or 0 where the header told no size (then
// the picture comes back whole, and `limit` pixels at most).
self.onmessage = async (e) => {
  const { id, file, head, width, height, limit } = e.data;
  if (e.data.deflate) {
    deflate(id, e.data.deflate);
    return;
  }
  let bitmap = null;
  try {
    let pixels = width > 0 ? await scaledJpeg(file, head, width, height) : null;
    if (!pixels) {
      const options = { imageOrientation: 'from-image' };
      if (width > 0) Object.assign(options, { resizeWidth: width, resizeHeight: height, resizeQuality: 'high' });
      bitmap = await createImageBitmap(file, options);
      if (!(width > 0) && bitmap.width * bitmap.height > limit) {
        self.postMessage({ id, tooLarge: [bitmap.width, bitmap.height] });
        return;
      }
      pixels = draw(bitmap, bitmap.width, bitmap.height);
    }
    self.postMessage({ id, width: pixels.width, height: pixels.height, rgba: pixels.data }, [pixels.data.buffer]);
  } catch (err) {
    self.postMessage({ id, failed: String((err && err.message) || err) });
  } finally {
    if (bitmap) bitmap.close();
  }
};
