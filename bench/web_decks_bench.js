// A deck of your own made in the browser game, timed in headless Chromium:
// 20 photos of 4000 by 3000 (JPEG, made once by the browser itself and kept
// in a temporary folder) chosen through the page's picker, at CPU as is and
// slowed four times. For each it reports the time from the choice to the
// deck in the deck box (the name asked for, where the page asks, answered
// at once with its proposal) and the longest frame of the page's main
// thread meanwhile, the gap between two animation frames, which is the
// game's. Prints "RESULT name value" lines for tools/bench.sh and a
// readable line per run on stderr (with the game's own share: its longest
// time over one picture, over making the deck, and the deck's bytes;
// VELKIN_BENCH_LONG=1 adds the page's long tasks).
//
// Usage: node web_decks_bench.js SITE_DIR [--reps N] [--cpu 1,4]
// Needs playwright-core (tests/web/package.json) and /usr/bin/chromium.
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const tools = require('../tests/web/page_tools');

const args = process.argv.slice(2);
const site = path.resolve(args[0] || 'build-web/site');
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i > 0 ? args[i + 1] : fallback;
};
const reps = Number(option('--reps', 3));
const rates = option('--cpu', '1,4').split(',').map(Number);
const kCount = 20, kWidth = 4000, kHeight = 3000;

// Photo-like JPEGs: smooth colour fields, shapes and a little grain, each
// its own, at quality 90; about the size a phone's photo has.
async function photos(browser, baseUrl) {
  const dir = path.join(os.tmpdir(), `velkin-web-photos-${kWidth}x${kHeight}`);
  const names = Array.from({ length: kCount }, (_, i) => `photo ${i + 1}.jpg`);
  if (!names.every((n) => fs.existsSync(path.join(dir, n)))) {
    fs.mkdirSync(dir, { recursive: true });
    const context = await browser.newContext();
    const p = await context.newPage();
    await p.goto(`${baseUrl}manifest.webmanifest`);
    for (let i = 0; i < kCount; ++i) {
      const b64 = await p.evaluate(async ({ seed, w, h }) => {
        let s = seed * 7919 + 17;
        const rnd = () => ((s = (s * 1103515245 + 12345) % 2147483648) / 2147483648);
        const c = new OffscreenCanvas(w, h);
        const g = c.getContext('2d');
        const sky = g.createLinearGradient(0, 0, w * rnd(), h);
        sky.addColorStop(0, `hsl(${360 * rnd()}, 60%, 70%)`);
        sky.addColorStop(1, `hsl(${360 * rnd()}, 50%, 30%)`);
        g.fillStyle = sky;
        g.fillRect(0, 0, w, h);
        for (let k = 0; k < 40; ++k) {
          g.fillStyle = `hsla(${360 * rnd()}, ${40 + 40 * rnd()}%, ${30 + 40 * rnd()}%, 0.7)`;
          g.beginPath();
          g.ellipse(w * rnd(), h * rnd(), 50 + 600 * rnd(), 50 + 400 * rnd(), rnd() * 3, 0, 7);
          g.fill();
        }
        const img = g.getImageData(0, 0, w, h);
        const d = img.data;
        for (let k = 0; k < d.length; k += 4) {
          const n = (rnd() - 0.5) * 24;
          d[k] += n;
          d[k + 1] += n;
          d[k + 2] += n;
        }
        g.putImageData(img, 0, 0);
        const blob = await c.convertToBlob({ type: 'image/jpeg', quality: 0.9 });
        const bytes = new Uint8Array(await blob.arrayBuffer());
        let text = '';
        for (let k = 0; k < bytes.length; k += 0x8000) text += String.fromCharCode(...bytes.subarray(k, k + 0x8000));
        return btoa(text);
      }, { seed: i + 1, w: kWidth, h: kHeight });
      fs.writeFileSync(path.join(dir, names[i]), Buffer.from(b64, 'base64'));
    }
    await context.close();
  }
  return names.map((name) => path.join(dir, name));
}

// Every gap between two animation frames from now on, in ms; and the time
// the game takes over each picture handed to it and over making the deck.
function watchFrames() {
  window.velkinGaps = [];
  window.velkinCalls = { add: [], end: [], long: [] };
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.velkinCalls.long.push([Math.round(e.startTime), Math.round(e.duration)]);
  }).observe({ type: 'longtask' });
  const way = Module.velkinDecks;
  for (const name of ['add', 'end']) {
    const real = way[name];
    way[name] = function (...args) {
      const t = performance.now();
      try {
        return real.apply(this, args);
      } finally {
        window.velkinCalls[name].push(performance.now() - t);
      }
    };
  }
  let last = performance.now();
  const tick = (t) => {
    window.velkinGaps.push(t - last);
    last = t;
    if (!window.velkinStopFrames) requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

async function run(browser, baseUrl, files, rate) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const p = await context.newPage();
  await tools.holdAudio(p);
  p.on('filechooser', () => {});
  const cdp = await context.newCDPSession(p);
  await p.goto(baseUrl);
  await tools.waitFor(p, 'the menu', tools.inMenu);
  const mark = p.locator('#own-deck');
  await mark.waitFor({ state: 'visible', timeout: 60000 });
  if (rate > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  const box = await mark.boundingBox();
  const [chooser] = await Promise.all([
    p.waitForEvent('filechooser'),
    p.mouse.click(box.x + box.width / 2, box.y + box.height / 2),
  ]);
  // The game alone, for comparison: its longest frame over two seconds.
  const idle = await p.evaluate(() => new Promise((resolve) => {
    let last = performance.now(), longest = 0;
    const end = last + 2000;
    const tick = (t) => {
      longest = Math.max(longest, t - last);
      last = t;
      if (t < end) requestAnimationFrame(tick);
      else resolve(longest);
    };
    requestAnimationFrame(tick);
  }));
  await p.evaluate(watchFrames);
  const start = Date.now();
  await chooser.setFiles(files);
  // Where the page asks for the deck's name, its proposal is taken.
  const answer = p.locator('#deck-name[open]').waitFor({ timeout: 5000 })
    .then(() => p.keyboard.press('Enter'), () => {});
  const s = await tools.waitFor(p, 'the deck', (t) => t.ownDecks === 1, { timeout: 180000 });
  const ms = Date.now() - start;
  await answer;
  const { gaps, calls, bytes } = await p.evaluate(() => {
    window.velkinStopFrames = true;
    let bytes = 0;
    for (const deck of FS.readdir('/decks').filter((n) => n[0] !== '.')) {
      for (const f of FS.readdir(`/decks/${deck}`).filter((n) => n[0] !== '.')) bytes += FS.stat(`/decks/${deck}/${f}`).size;
    }
    return { gaps: window.velkinGaps, calls: window.velkinCalls, bytes };
  });
  await context.close();
  return {
    ms, longest: Math.max(...gaps), over50: gaps.filter((g) => g > 50).length, notice: s.notice, idle,
    add: calls.add.length ? Math.max(...calls.add) : NaN, end: calls.end.length ? calls.end[0] : NaN,
    long: calls.long, bytes,
  };
}

const median = (v) => {
  const s = v.slice().sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

(async () => {
  if (!fs.existsSync(path.join(site, 'index.html'))) throw new Error(`no site in ${site}`);
  const server = tools.serve(site);
  const baseUrl = await tools.listen(server);
  const browser = await tools.launch();
  const say = (text) => process.stderr.write(`${text}\n`);
  try {
    const files = await photos(browser, baseUrl);
    say(`${kCount} photos of ${kWidth}x${kHeight}: ${(files.reduce((n, f) => n + fs.statSync(f).size, 0) / 1e6).toFixed(1)} MB`);
    for (const rate of rates) {
      const runs = [];
      for (let k = 0; k < reps; ++k) {
        const r = await run(browser, baseUrl, files, rate);
        runs.push(r);
        if (process.env.VELKIN_BENCH_LONG) say(JSON.stringify(r.long));
        say(`CPU x${rate}, run ${k + 1}: deck in ${(r.ms / 1000).toFixed(2)} s, longest frame ${r.longest.toFixed(0)} ms, ` +
          `${r.over50} frames over 50 ms (idle: longest ${r.idle.toFixed(0)} ms); in the game: ` +
          `longest picture ${r.add.toFixed(0)} ms, the deck made in ${r.end.toFixed(0)} ms, ${(r.bytes / 1e6).toFixed(2)} MB; "${r.notice.slice(0, 40)}"`);
      }
      console.log(`RESULT web_decks_cpu${rate}_ms ${median(runs.map((r) => r.ms)).toFixed(1)}`);
      console.log(`RESULT web_decks_cpu${rate}_longest_frame_ms ${median(runs.map((r) => r.longest)).toFixed(1)}`);
      console.log(`RESULT web_decks_cpu${rate}_frames_over_50 ${median(runs.map((r) => r.over50))}`);
    }
  } finally {
    await browser.close();
    server.close();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
