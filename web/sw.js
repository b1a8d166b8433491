// The game's service worker: keeps one build's files in one cache named
// after the build and serves them from there, so that the game starts and
// plays with no network. The build stamp and the SHA-256 of every file are
// written in by web/stamp-sw.cmake when the site is built.
//
// A new build installs beside the old one, in full and checked against its
// list or not at all, so a half-uploaded site never gets in. It takes over
// only while no other page of the game is loading: an old script never meets
// a new wasm.
'use strict';

const BUILD = '@VELKIN_BUILD@';
// Each file, relative to this script, and its SHA-256.
const FILES = new Map(Object.entries(@VELKIN_FILES@));
// Caches belong to the whole origin: the scope keeps copies of the game in
// other folders of the same server out of each other's way.
const PREFIX = `velkin ${self.registration.scope} `;
const CACHE = PREFIX + BUILD;

async function sha256(buffer) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

// One file as this build has it. The browser's HTTP cache may answer first:
// the page has just loaded the same files. If it holds another build's copy,
// the server is asked.
async function fetchChecked(name) {
  for (const mode of ['default', 'reload']) {
    const response = await fetch(new Request(name, { cache: mode }));
    if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
    const kept = response.clone();
    if (await sha256(await response.arrayBuffer()) === FILES.get(name)) return kept;
  }
  throw new Error(`${name} on the server is not the one of build ${BUILD}`);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    // Whatever a failed try of this same build left behind.
    await caches.delete(CACHE);
    const names = [...FILES.keys()];
    const responses = await Promise.all(names.map(fetchChecked));
    const cache = await caches.open(CACHE);
    await Promise.all(names.map((name, i) => cache.put(name, responses[i])));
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

// A page sends this once it has everything it needs: a waiting build takes
// over, unless another page of the game is open and may still be loading.
self.addEventListener('message', (event) => {
  if (event.data !== 'take-over') return;
  event.waitUntil((async () => {
    const pages = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
    if (pages.length <= 1) await self.skipWaiting();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const scope = self.registration.scope;
  if (request.method !== 'GET' || !request.url.startsWith(scope)) return;
  let name = request.url.slice(scope.length).split(/[?#]/)[0];
  if (name === '' && request.mode === 'navigate') name = 'index.html';
  if (!FILES.has(name)) return;  // not the game's: the network's as usual
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    return (await cache.match(name)) || fetch(request);
  })());
});
