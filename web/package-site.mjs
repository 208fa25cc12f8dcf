#!/usr/bin/env node
// Makes the site folder of the browser build from the linked game (binora.js, .wasm, .data) and
// the page's files: every file but index.html and the service worker named by a hash of its
// content, the page's references rewritten to those names, the icons at 192 and 512 pixels from
// the game's own, a .br and a .gz beside every file, and the sizes printed.
// Usage: node web/package-site.mjs GAME_DIR WEB_DIR ICON_PNG SITE_DIR
import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants, deflateSync, gzipSync, inflateSync } from 'node:zlib';

const [gameDir, webDir, iconPng, siteDir] = process.argv.slice(2);
if (!siteDir) {
  console.error('usage: package-site.mjs GAME_DIR WEB_DIR ICON_PNG SITE_DIR');
  process.exit(64);
}

// --- PNG, as far as the game's icons need: 8-bit RGBA, not interlaced ---
const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function readPng(bytes) {
  let at = 8, width = 0, height = 0;
  const data = [];
  while (at < bytes.length) {
    const size = bytes.readUInt32BE(at), type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + size);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 6 || body[12] !== 0) throw new Error('the icon is not 8-bit RGBA');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + size;
  }
  const raw = inflateSync(Buffer.concat(data)), stride = width * 4;
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= 4 ? out[y * stride + x - 4] : 0, b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= 4 && y > 0 ? out[(y - 1) * stride + x - 4] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      out[y * stride + x] = (line[x] + predictor) & 0xff;
    }
  }
  return { width, height, rgba: out };
}
function writePng({ width, height, rgba }) {
  const chunk = (type, body) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(body.length, 0);
    head.write(type, 4, 'latin1');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])));
    return Buffer.concat([head, body, crc]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr.set([8, 6, 0, 0, 0], 8);
  const raw = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; ++y) rgba.copy(raw, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', ihdr),
    chunk('IDAT', deflateSync(raw, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}
// The icon's card, found in the game's icon as its opaque part enlarged by a whole factor, enlarged
// again by the largest whole factor that fits size, centred on a see-through square.
const CARD_WIDTH = 50;
function iconOfSize(icon, size) {
  let x0 = icon.width, y0 = icon.height, x1 = -1, y1 = -1;
  for (let y = 0; y < icon.height; ++y)
    for (let x = 0; x < icon.width; ++x)
      if (icon.rgba[(y * icon.width + x) * 4 + 3]) {
        x0 = Math.min(x0, x); y0 = Math.min(y0, y); x1 = Math.max(x1, x); y1 = Math.max(y1, y);
      }
  const from = (x1 - x0 + 1) / CARD_WIDTH, cardW = CARD_WIDTH, cardH = (y1 - y0 + 1) / from;
  const to = Math.floor(size / cardW), left = (size - cardW * to) >> 1, top = (size - cardH * to) >> 1;
  const rgba = Buffer.alloc(size * size * 4);
  for (let y = 0; y < cardH * to; ++y)
    for (let x = 0; x < cardW * to; ++x) {
      const sx = x0 + Math.floor(x / to) * from, sy = y0 + Math.floor(y / to) * from;
      icon.rgba.copy(rgba, ((top + y) * size + left + x) * 4, (sy * icon.width + sx) * 4, (sy * icon.width + sx) * 4 + 4);
    }
  return writePng({ width: size, height: size, rgba });
}

// --- The site ---
const hashOf = (bytes) => createHash('sha256').update(bytes).digest('hex').slice(0, 12);
const hashed = (name, bytes) => name.replace(/(\.[a-z]+)$/, `.${hashOf(bytes)}$1`);
rmSync(siteDir, { recursive: true, force: true });
mkdirSync(siteDir, { recursive: true });
const site = new Map();  // file name in the site to its bytes
const names = {};        // plain name to hashed name
function add(name, bytes) {
  const as = hashed(name, bytes);
  site.set(as, bytes);
  names[name] = as;
  return as;
}

for (const f of ['binora.js', 'binora.wasm', 'binora.data']) add(f, readFileSync(join(gameDir, f)));
const icon = readPng(readFileSync(iconPng));
for (const size of [192, 512]) add(`icon-${size}.png`, iconOfSize(icon, size));
const manifest = JSON.parse(readFileSync(join(webDir, 'manifest.webmanifest'), 'utf8'));
manifest.icons = [192, 512].map((size) => ({ src: names[`icon-${size}.png`], sizes: `${size}x${size}`, type: 'image/png' }));
add('manifest.webmanifest', Buffer.from(JSON.stringify(manifest, null, 2) + '\n'));
add('page.js', readFileSync(join(webDir, 'page.js')));

const gameFiles = { 'binora.js': names['binora.js'], 'binora.wasm': names['binora.wasm'], 'binora.data': names['binora.data'] };
let html = readFileSync(join(webDir, 'index.html'), 'utf8')
  .replace('href="manifest.webmanifest"', `href="${names['manifest.webmanifest']}"`)
  .replaceAll('href="icon-192.png"', `href="${names['icon-192.png']}"`)
  .replace('src="page.js" data-files="{}"', `src="${names['page.js']}" data-files='${JSON.stringify(gameFiles)}'`);
if (!html.includes(names['page.js'])) throw new Error('index.html: the page\'s script not found');
if (html.includes('"page.js"') || html.includes('"manifest.webmanifest"')) throw new Error('index.html: a reference left unnamed');
site.set('index.html', Buffer.from(html));

// The service worker keeps every file of this version; its name stays, so the browser finds the
// next version's.
const version = hashOf(Buffer.concat([...site.keys()].sort().map((k) => Buffer.from(k))));
const cached = ['./', ...[...site.keys()].sort()];
const worker = readFileSync(join(webDir, 'sw.js'), 'utf8')
  .replace("'VERSION'", JSON.stringify(version)).replace('[/* FILES */]', JSON.stringify(cached));
site.set('sw.js', Buffer.from(worker));

let raw = 0, gz = 0, br = 0;
for (const [name, bytes] of site) {
  const g = gzipSync(bytes, { level: 9 });
  const b = brotliCompressSync(bytes, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  });
  writeFileSync(join(siteDir, name), bytes);
  writeFileSync(join(siteDir, name + '.gz'), g);
  writeFileSync(join(siteDir, name + '.br'), b);
  raw += bytes.length;
  gz += g.length;
  br += b.length;
}
const kb = (n) => (n / 1024).toFixed(1) + ' KB';
console.log(`site: ${site.size} files, ${kb(raw)} raw, ${kb(gz)} gzip, ${kb(br)} brotli (${readdirSync(siteDir).length} files with .gz and .br)`);
