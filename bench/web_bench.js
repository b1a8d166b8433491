// A first visit of the browser game, timed in headless Chromium: the site is
// served from this machine as common hosts serve it (text files gzipped,
// ETags), each visit on a fresh profile (empty cache) with no service
// worker, under emulated network and CPU conditions. For each it reports the
// bytes transferred before the menu, the time to the first frame and the
// time to the menu (seen through the page's probe). Also a cached visit,
// offline, with the service worker. Prints "RESULT name value" lines for
// tools/bench.sh and a readable table on stderr.
//
// Usage: node web_bench.js SITE_DIR [--reps N] [--conditions a,b] [--windows a,b]
// Needs playwright-core (tests/web/package.json) and /usr/bin/chromium.
'use strict';

const crypto = require('node:crypto');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const zlib = require('node:zlib');
const { chromium } = require('playwright-core');

const args = process.argv.slice(2);
const site = path.resolve(args[0] || 'build-web/site');
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i > 0 ? args[i + 1] : fallback;
};
const reps = Number(option('--reps', 3));

// Chromium's own figures for its "Slow 4G" profile, in bytes per second.
const slow4g = { latency: 150, down: 1.6e6 / 8, up: 750e3 / 8 };
const conditions = {
  local: { name: 'local network, CPU as is' },
  cpu4: { name: 'local network, CPU x4', cpu: 4 },
  slow4g: { name: 'Slow 4G, CPU as is', net: slow4g },
  slow4g_cpu4: { name: 'Slow 4G, CPU x4', net: slow4g, cpu: 4 },
};
const windows = {
  w640: { name: '640x480', viewport: { width: 640, height: 480 } },
  w1280: { name: '1280x800', viewport: { width: 1280, height: 800 } },
  phone: { name: 'phone 390x844 x3', viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
    isMobile: true, hasTouch: true },
};
const pick = (all, list) => (list ? list.split(',') : Object.keys(all)).filter((k) => {
  if (!all[k]) throw new Error(`unknown: ${k}`);
  return true;
});
const conditionKeys = pick(conditions, option('--conditions'));
const windowKeys = pick(windows, option('--windows'));

// ---- the server ----

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.data': 'application/octet-stream', '.ogg': 'audio/ogg',
};
const gzipped = new Set(['.html', '.js', '.wasm', '.json', '.webmanifest']);
const files = new Map();  // path -> { body, gz, etag, type }

function fileFor(name) {
  const full = path.join(site, path.normalize(name));
  if (!full.startsWith(site + path.sep) || !fs.existsSync(full) || !fs.statSync(full).isFile()) return null;
  const stat = fs.statSync(full);
  let f = files.get(full);
  if (!f || f.mtime !== stat.mtimeMs) {
    const body = fs.readFileSync(full);
    const ext = path.extname(full);
    f = {
      body, mtime: stat.mtimeMs, type: types[ext] || 'application/octet-stream',
      gz: gzipped.has(ext) ? zlib.gzipSync(body, { level: 6 }) : null,
      etag: `"${crypto.createHash('sha1').update(body).digest('hex').slice(0, 20)}"`,
    };
    files.set(full, f);
  }
  return f;
}

const server = http.createServer((req, res) => {
  let name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
  if (name.endsWith('/')) name += 'index.html';
  const f = fileFor(name);
  if (!f) {
    res.writeHead(404).end();
    return;
  }
  const headers = { 'Content-Type': f.type, 'ETag': f.etag, 'Cache-Control': 'no-cache' };
  if (f.gz) headers.Vary = 'Accept-Encoding';
  if (req.headers['if-none-match'] === f.etag) {
    res.writeHead(304, headers).end();
    return;
  }
  let body = f.body;
  if (f.gz && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
    headers['Content-Encoding'] = 'gzip';
    body = f.gz;
  }
  headers['Content-Length'] = body.length;
  res.writeHead(200, headers);
  res.end(req.method === 'HEAD' ? undefined : body);
});

// ---- one visit ----

// Watches the game from inside the page, so the times are the page's own:
// the first frame (the page's mark of its loading picture, else the game's
// first render) and the menu in place (the page's mark, else when the probe
// first sees it, up to a poll of 50 ms late), in ms from the start of
// navigation.
function watchGame() {
  const seen = {};
  window.velkinBench = seen;
  const probe = () => {
    try {
      return JSON.parse(Module.ccall('velkin_probe', 'string'));
    } catch (e) {
      return null;  // the script or the game is not there yet
    }
  };
  const check = () => {
    const mark = performance.getEntriesByName('velkin-first-frame')[0];
    if (mark && seen.pageFirst === undefined) seen.pageFirst = mark.startTime;
    const s = window.Module && Module.ccall ? probe() : null;
    if (s && s.renders >= 1 && seen.gameFirst === undefined) seen.gameFirst = performance.now();
    if (s && s.mode === 1 && s.loading === 0 && s.menuSlide === 0) {
      // The page's own mark of the moment, where it makes one; else now.
      const menuMark = performance.getEntriesByName('velkin-menu')[0];
      seen.menu = menuMark ? menuMark.startTime : performance.now();
      seen.level = s.hdLevel;
      return;
    }
    setTimeout(check, 50);
  };
  setTimeout(check, 0);
}

async function visit(browser, baseUrl, cond, win) {
  const context = await browser.newContext({ ...win, viewport: win.viewport, serviceWorkers: 'block' });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  // Every response's bytes on the wire (headers included) and when it ended,
  // on the browser's monotonic clock.
  const requests = new Map();
  let docWall = null;
  cdp.on('Network.requestWillBeSent', (e) => {
    requests.set(e.requestId, { url: e.request.url, bytes: 0, end: null, pieces: [] });
    if (docWall === null && e.type === 'Document') docWall = e.wallTime * 1000 - e.timestamp * 1000;
  });
  cdp.on('Network.dataReceived', (e) => {
    const r = requests.get(e.requestId);
    if (r) r.pieces.push([e.timestamp * 1000, e.encodedDataLength]);
  });
  cdp.on('Network.loadingFinished', (e) => {
    const r = requests.get(e.requestId);
    if (r) {
      r.bytes = e.encodedDataLength;
      r.end = e.timestamp * 1000;
    }
  });
  if (cond.net) {
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: cond.net.latency,
      downloadThroughput: cond.net.down, uploadThroughput: cond.net.up,
    });
  }
  if (cond.cpu) await cdp.send('Emulation.setCPUThrottlingRate', { rate: cond.cpu });
  await page.addInitScript(watchGame);
  await page.goto(baseUrl, { waitUntil: 'commit' });
  const seen = await page.waitForFunction(() => window.velkinBench && window.velkinBench.menu !== undefined &&
    window.velkinBench, null, { timeout: 180000, polling: 200 }).then((h) => h.jsonValue());
  const origin = await page.evaluate(() => performance.timeOrigin);
  const menuAt = origin + seen.menu;
  let bytes = 0;
  const perFile = {};
  for (const r of requests.values()) {
    // Finished before the menu (with its headers), or the part of it that
    // came in before the menu.
    const before = (t) => docWall !== null && t + docWall <= menuAt;
    const got = r.end !== null && before(r.end) ? r.bytes
      : r.pieces.reduce((sum, [t, n]) => (before(t) ? sum + n : sum), 0);
    if (!got) continue;
    bytes += got;
    const name = new URL(r.url).pathname.split('/').pop() || 'index.html';
    perFile[name] = (perFile[name] || 0) + got;
  }
  await context.close();
  const first = seen.pageFirst !== undefined ? Math.min(seen.pageFirst, seen.gameFirst ?? Infinity)
    : seen.gameFirst;
  return { bytes, first, gameFirst: seen.gameFirst, menu: seen.menu, level: seen.level, perFile };
}

// A visit that lets the service worker keep the game, then three reloads
// offline: the median time to the menu.
async function cachedOffline(browser, baseUrl) {
  const context = await browser.newContext({ viewport: { width: 640, height: 480 } });
  const page = await context.newPage();
  await page.addInitScript(watchGame);
  await page.goto(baseUrl);
  await page.waitForFunction(() => window.velkinBench && window.velkinBench.menu !== undefined, null,
    { timeout: 120000 });
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 120000 });
  // Until the worker's cache holds every file it keeps (the background fill
  // included), and then a little longer.
  const wanted = (fs.readFileSync(path.join(site, 'sw.js'), 'utf8').match(/^ {2}"[^"]+": "[0-9a-f]{64}"/gm) || [])
    .length;
  await page.waitForFunction(async (n) => {
    const names = await caches.keys();
    if (names.length !== 1) return false;
    return (await (await caches.open(names[0])).keys()).length >= n;
  }, wanted, { timeout: 120000, polling: 250 });
  await context.setOffline(true);
  const times = [];
  for (let k = 0; k < 3; ++k) {
    await page.reload({ waitUntil: 'commit' });
    const seen = await page.waitForFunction(() => window.velkinBench && window.velkinBench.menu !== undefined &&
      window.velkinBench, null, { timeout: 60000, polling: 100 }).then((h) => h.jsonValue());
    times.push(seen.menu);
  }
  await context.close();
  return median(times);
}

const median = (values) => {
  const v = values.filter((x) => x !== undefined && Number.isFinite(x)).sort((a, b) => a - b);
  if (!v.length) return NaN;
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};

(async () => {
  if (!fs.existsSync(path.join(site, 'index.html'))) throw new Error(`no site in ${site}`);
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  // 127.0.0.1 counts as a secure origin: the service worker works over http.
  const baseUrl = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  const say = (text) => process.stderr.write(`${text}\n`);
  const result = (name, value) => console.log(`RESULT ${name} ${Number.isFinite(value) ? value.toFixed(1) : '-'}`);
  try {
    for (const ck of conditionKeys) {
      for (const wk of windowKeys) {
        const runs = [];
        for (let k = 0; k < reps; ++k) runs.push(await visit(browser, baseUrl, conditions[ck], windows[wk]));
        const m = (key) => median(runs.map((r) => r[key]));
        const key = `web_${ck}_${wk}`;
        result(`${key}_bytes`, m('bytes'));
        result(`${key}_first_ms`, m('first'));
        result(`${key}_game_first_ms`, m('gameFirst'));
        result(`${key}_menu_ms`, m('menu'));
        result(`${key}_level`, m('level'));
        const files = Object.entries(runs[0].perFile).sort((a, b) => b[1] - a[1])
          .map(([n, b]) => `${n} ${(b / 1000).toFixed(0)}k`).join(', ');
        say(`${conditions[ck].name}, ${windows[wk].name} (level ${m('level')}): ` +
          `${(m('bytes') / 1e6).toFixed(2)} MB before the menu; first frame ${(m('first') / 1000).toFixed(2)} s ` +
          `(the game's ${(m('gameFirst') / 1000).toFixed(2)} s); menu ${(m('menu') / 1000).toFixed(2)} s ` +
          `[runs: ${runs.map((r) => (r.menu / 1000).toFixed(1)).join(' ')}]\n    ${files}`);
      }
    }
    if (!option('--conditions')) {
      const offline = await cachedOffline(browser, baseUrl);
      result('web_cached_offline_w640_menu_ms', offline);
      say(`cached visit, offline, 640x480: menu ${(offline / 1000).toFixed(2)} s`);
    }
  } finally {
    await browser.close();
    server.close();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
