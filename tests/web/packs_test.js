// The page's data packs (web/packs.js), in Node.js with a stand-in for the
// network and the file system: a pack whose index and bytes disagree is
// refused whole and fetched once more, and used only if that copy is whole.
//
// Usage: node packs_test.js
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

// With the game's table of stand-in levels put in, as the build does.
const header = fs.readFileSync(path.resolve(__dirname, '../../framework/framework.h'), 'utf8');
const nearness = /^constexpr int kLevelsByNearness\[3\]\[3\] = (\{.*\});/m.exec(header)[1];
const source = fs.readFileSync(path.resolve(__dirname, '../../web/packs.js'), 'utf8')
  .replace('@LEVELS_BY_NEARNESS@', nearness.replace(/\{/g, '[').replace(/\}/g, ']'));

// As web/pack.py writes them.
function pack(files, index = files.map(([name, bytes]) => [name, bytes.length])) {
  const json = Buffer.from(typeof index === 'string' ? index : JSON.stringify(index));
  const length = Buffer.alloc(4);
  length.writeUInt32LE(json.length, 0);
  return Buffer.concat([Buffer.from('VELKPAK1'), length, json, ...files.map(([, bytes]) => bytes)]);
}

const sounds = [['sfx/a.ogg', Buffer.from('sound')]];
const pictures = [['Back.png', Buffer.from('0123456789')], ['font/Font.png', Buffer.from('abc')]];
const whole = pack(pictures);

// Runs the script with the sounds' pack and `level2` (the copies of
// velkin-2.data the server sends, one per request) and starts it at level
// 2, the other levels missing. What was written, how often level 2 was
// fetched and with which cache mode, and whether the start failed.
async function start(level2) {
  const written = new Map();
  const asked = [];
  const served = { 'velkin-common.data': [pack(sounds)], 'velkin-2.data': level2.slice() };
  const response = (bytes) => ({
    ok: !!bytes, status: bytes ? 200 : 404, headers: { get: () => null }, body: null,
    arrayBuffer: async () => Uint8Array.from(bytes).buffer,
  });
  const context = {
    Module: {}, console: { warn() {} }, TextDecoder, Promise,
    window: { addEventListener() {} },
    fetch: async (name, init) => {
      if (name === 'velkin-2.data') asked.push((init && init.cache) || 'default');
      const list = served[name];
      return response(list && list.length ? list.shift() : null);
    },
    FS: {
      mkdirTree() {},
      writeFile(file, bytes) { written.set(file, Buffer.from(bytes).toString()); },
    },
    addRunDependency() {},
    removeRunDependency() {},
  };
  vm.runInNewContext(`${source}\nthis.velkinData = velkinData;`, context);
  let failed = null;
  await context.velkinData.start(2).catch((e) => { failed = e; });
  return { written, asked, failed };
}

const cut = (bytes, n) => bytes.subarray(0, bytes.length - n);
const lying = pack(pictures, [['Back.png', 10], ['font/Font.png', 5]]);  // says 5 bytes, has 3
const short = pack(pictures, [['Back.png', 10], ['font/Font.png', 2]]);  // one byte left over
const outside = pack([['../../etc/x', Buffer.from('x')]]);
const garbled = pack(pictures, '[["Back.png", 10], ');

test('a damaged pack is fetched once more and never used in part', async () => {
  const cases = [
    // what the server sends, whether the level comes, how often it is asked
    { name: 'whole', copies: [whole], ok: true, asks: ['default'] },
    { name: 'cut short, then whole', copies: [cut(whole, 2), whole], ok: true, asks: ['default', 'reload'] },
    { name: 'an index that says more', copies: [lying, whole], ok: true, asks: ['default', 'reload'] },
    { name: 'cut short twice', copies: [cut(whole, 1), cut(whole, 1)], ok: false, asks: ['default', 'reload'] },
    { name: 'an index that says more, twice', copies: [lying, lying], ok: false, asks: ['default', 'reload'] },
    { name: 'an index that says less, twice', copies: [short, short], ok: false, asks: ['default', 'reload'] },
    { name: 'a path out of the data folder', copies: [outside, outside], ok: false, asks: ['default', 'reload'] },
    { name: 'a garbled index', copies: [garbled, garbled], ok: false, asks: ['default', 'reload'] },
    { name: 'only a header', copies: [whole.subarray(0, 10), whole.subarray(0, 10)], ok: false,
      asks: ['default', 'reload'] },
  ];
  for (const c of cases) {
    const { written, asked, failed } = await start(c.copies);
    const pictureFiles = [...written.keys()].filter((f) => !f.startsWith('/data/sfx/'));
    assert.deepEqual(asked, c.asks, `${c.name}: fetches`);
    if (c.ok) {
      assert.equal(failed, null, `${c.name}: ${failed}`);
      assert.equal(written.get('/data/Back.png'), '0123456789', c.name);
      assert.equal(written.get('/data/font/Font.png'), 'abc', c.name);
    } else {
      assert.ok(failed, `${c.name}: the start went on`);
      assert.deepEqual(pictureFiles, [], `${c.name}: part of a damaged pack was used`);
    }
    assert.equal(written.get('/data/sfx/a.ogg'), 'sound', c.name);
  }
});
