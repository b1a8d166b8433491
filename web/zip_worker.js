// Unpacks the entries of a deck file away from the game's thread, with the
// page's zip library. The game has listed and checked the zip first and
// says where each entry's bytes are and how much of it to unpack
// (web/deck_files.js asks); it checks what comes back. Each entry is fed to
// the inflater a little at a time and given up once it has unpacked more
// than asked: a small file that unpacks to gigabytes costs a few
// milliseconds here, never the page's answer.
'use strict';
importScripts('fflate.js');

// Packed bytes fed at a time: one step unpacks at most about a thousand
// times as much.
const kStep = 4096;

// [start, packed size, method (0 stored, 8 deflated), at most]: its bytes,
// or null when they are damaged.
function unpack(zip, [start, packed, method, atMost]) {
  const data = zip.subarray(start, start + packed);
  if (method === 0) return data.slice(0, atMost);
  if (method !== 8) return null;
  const out = new Uint8Array(atMost);
  let got = 0;
  const inflater = new fflate.Inflate((chunk) => {
    const n = Math.min(chunk.length, atMost - got);
    out.set(chunk.subarray(0, n), got);
    got += n;
  });
  try {
    for (let at = 0; at < data.length && got < atMost; at += kStep) {
      inflater.push(data.subarray(at, at + kStep), at + kStep >= data.length);
    }
  } catch (e) {
    // Damaged, or cut short; an entry that ran past what was asked is
    // whole enough to be told by its size.
    if (got < atMost) return null;
  }
  return got === atMost ? out : out.slice(0, got);
}

// {id, zip, plan} -> {id, entries}: one for each of the plan's, null for a
// folder or damaged bytes.
self.onmessage = (event) => {
  const { id, zip, plan } = event.data;
  const entries = plan.map((entry) => (entry ? unpack(zip, entry) : null));
  self.postMessage({ id, entries }, entries.filter(Boolean).map((e) => e.buffer));
};
