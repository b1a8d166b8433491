// The game's service worker: keeps one build's files in one cache named
// after the build and serves them from there, so that the game starts and
// plays with no network. The build stamp and the SHA-256 of every file are
// written in by web/stamp-sw.cmake when the site is built.
//
// A new build installs beside the old one, checked against its list or not
// at all, so a half-uploaded site never gets in. It takes over only while no
// other page of the game is loading: an old script never meets a new wasm.
//
// The pictures come in packs per resolution level (the built-in decks after
// the first in packs of their own), and a page needs only its own level. A
// build installs with every other file and with the packs it can have
// without the network (those the page has just loaded, and those of the
// build before if unchanged); once a page plays, it asks for the rest, which
// come in the background, one at a time, at low priority. Until then an
// offline page makes do with the nearest level it has, and the first deck
// (web/packs.js).
'use strict';

const BUILD = '@VELKIN_BUILD@';
// Each file, relative to this script, and its SHA-256.
const FILES = new Map(Object.entries(@VELKIN_FILES@));
// The packs of pictures, fetched when a page needs them or in the background.
const PICTURE_PACKS = [...FILES.keys()].filter((name) => /^velkin-(decks-)?\d+\.data$/.test(name));
// Caches belong to the whole origin: the scope keeps copies of the game in
// other folders of the same server out of each other's way.
const PREFIX = `velkin ${self.registration.scope} `;
const CACHE = PREFIX + BUILD;

async function sha256(buffer) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

// A copy of the response if its body is this build's file, else null.
async function checked(name, response) {
  if (!response || !response.ok) return null;
  const kept = response.clone();
  return (await sha256(await response.arrayBuffer())) === FILES.get(name) ? kept : null;
}

// One file as this build has it. The browser's HTTP cache may answer first:
// the page has just loaded the same files. If it holds another build's copy,
// the server is asked.
async function fetchChecked(name, init = {}) {
  for (const mode of ['default', 'reload']) {
    const response = await fetch(new Request(name, { ...init, cache: mode }));
    if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
    const kept = await checked(name, response);
    if (kept) return kept;
  }
  throw new Error(`${name} on the server is not the one of build ${BUILD}`);
}

// A picture pack without the network: from an older build's cache if it is
// the same file, else from the browser's HTTP cache.
async function packAtHand(name) {
  for (const cacheName of await caches.keys()) {
    if (!cacheName.startsWith(PREFIX) || cacheName === CACHE) continue;
    const kept = await checked(name, await (await caches.open(cacheName)).match(name));
    if (kept) return kept;
  }
  try {
    return await checked(name, await fetch(new Request(name, { cache: 'only-if-cached', mode: 'same-origin' })));
  } catch (e) {
    return null;
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    // Whatever a failed try of this same build left behind.
    await caches.delete(CACHE);
    const names = [...FILES.keys()].filter((name) => !PICTURE_PACKS.includes(name));
    const responses = await Promise.all(names.map((name) => fetchChecked(name)));
    const atHand = await Promise.all(PICTURE_PACKS.map(packAtHand));
    const cache = await caches.open(CACHE);
    await Promise.all(names.map((name, i) => cache.put(name, responses[i])));
    await Promise.all(PICTURE_PACKS.map((name, i) => atHand[i] && cache.put(name, atHand[i])));
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    }
    // The first visit's page works offline from now on, not only after a reload.
    await self.clients.claim();
  })());
});

// The picture packs this build's cache lacks, fetched one after another at low
// priority; one that cannot be had now is tried again at the next asking.
let filling = null;
function fill() {
  filling = filling || (async () => {
    const cache = await caches.open(CACHE);
    for (const name of PICTURE_PACKS) {
      if (await cache.match(name)) continue;
      try {
        await cache.put(name, await fetchChecked(name, { priority: 'low' }));
      } catch (e) {
        console.warn(`Offline play will lack ${name} for now: ${e.message}`);
      }
    }
  })().finally(() => { filling = null; });
  return filling;
}

// A page sends 'take-over' once it has everything it needs: a waiting build
// takes over, unless another page of the game is open and may still be
// loading. It sends 'fill' once the game plays.
self.addEventListener('message', (event) => {
  if (event.data === 'fill') {
    event.waitUntil(fill());
    return;
  }
  if (event.data !== 'take-over') return;
  event.waitUntil((async () => {
    const pages = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
    if (pages.length <= 1) await self.skipWaiting();
  })());
});

// Deck files shared to the installed app (its manifest's share target) come
// as a form posted here: kept until the page, opened with #shared-deck,
// takes them (web/deck_files.js names the cache the same) and asks the
// player about each. Any site can post such a form, so only a few files of
// a deck's size at most are kept, and nothing is added without a yes.
// Outside the build's caches, which a new build clears.
const SHARED = `velkin-shared-decks ${self.registration.scope}`;
const MAX_SHARED = 10;
const MAX_SHARED_BYTES = 64 * 1024 * 1024;
async function takeShared(request) {
  try {
    const form = await request.formData();
    const cache = await caches.open(SHARED);
    let n = (await cache.keys()).length;
    for (const file of form.getAll('deck')) {
      if (typeof file === 'string' || file.size > MAX_SHARED_BYTES) continue;
      if (n >= MAX_SHARED) break;
      const key = `${self.registration.scope}shared-deck/${Date.now()}-${n++}`;
      await cache.put(key, new Response(file, {
        headers: { 'Content-Type': 'application/x-velkin-deck' },
      }));
    }
  } catch (e) {
    console.warn(`A shared deck file could not be kept: ${e}`);
  }
  return Response.redirect(`${self.registration.scope}#shared-deck`, 303);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const scope = self.registration.scope;
  if (request.method === 'POST' && request.url.split(/[?#]/)[0] === `${scope}share-deck`) {
    event.respondWith(takeShared(request));
    return;
  }
  if (request.method !== 'GET' || !request.url.startsWith(scope)) return;
  let name = request.url.slice(scope.length).split(/[?#]/)[0];
  if (name === '' && request.mode === 'navigate') name = 'index.html';
  if (!FILES.has(name)) return;  // not the game's: the network's as usual
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(name);
    if (kept) return kept;
    const response = await fetch(request);
    // A picture pack the page fetches before the fill came: kept for offline play.
    if (PICTURE_PACKS.includes(name)) {
      event.waitUntil(checked(name, response.clone()).then((copy) => copy && cache.put(name, copy)));
    }
    return response;
  })());
});
