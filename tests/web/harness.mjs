// What the browser tests share: the page served from build-web/site on a loopback port, the
// system's Chromium, the page's test mode (a virtual clock moved on by the test, as a replay
// script moves the replay's), input sent as real browser events, and the native replay's shots
// of the same moments to compare the canvas with.
import { spawnSync } from 'node:child_process';
import { createReadStream, existsSync, mkdirSync, mkdtempSync, readFileSync, copyFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, extname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const site = resolve(root, process.env.BINORA_WEB_SITE || 'build-web/site');
const nativeBuild = resolve(root, process.env.BUILD || 'build');
export const failureDir = resolve(root, process.env.BINORA_WEB_FAILURES || 'build-web/test-failures');

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};

// A static server of the site (or of another build's site folder) on 127.0.0.1 (any free port);
// resolves to its address and a count of the bytes it has sent.
export function serveSite(folder = site) {
  const sent = { bytes: 0 };
  const server = createServer((req, res) => {
    const path = new URL(req.url, 'http://x').pathname;
    const file = join(folder, path === '/' ? 'index.html' : path);
    if (!file.startsWith(folder) || !existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    // As a static host serves the site: the files named by their content kept for good, the page
    // and the service worker asked for again each time.
    const named = /\.[0-9a-f]{12}\.[a-z]+$/.test(file);
    res.writeHead(200, {
      'Content-Type': types[extname(file)] || 'application/octet-stream',
      'Cache-Control': named ? 'public, max-age=31536000, immutable' : 'no-cache',
    });
    createReadStream(file).on('data', (chunk) => (sent.bytes += chunk.length)).pipe(res);
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok({ server, sent, url: `http://127.0.0.1:${server.address().port}/` })));
}

// The browser of a Greek player: a page takes the game's language from the browser's preferred
// ones, and a context given no locale of its own is Greek (Playwright's own default is en-US).
export async function launchBrowser() {
  const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
  const browser = await chromium.launch({ executablePath: process.env.BINORA_CHROMIUM || '/usr/bin/chromium', args });
  const newContext = browser.newContext.bind(browser);
  browser.newContext = (options = {}) => newContext({ locale: 'el-GR', ...options });
  return browser;
}

// Runs fn(page) on a fresh page of the context; on a failure the page's screenshot goes to
// build-web/test-failures/NAME.png and the page's console lines are printed.
export async function withPage(context, name, fn, options = {}) {
  const page = await context.newPage();
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('page error: ' + e.message));
  try {
    await fn(page);
  } catch (e) {
    mkdirSync(failureDir, { recursive: true });
    const shot = join(failureDir, name.replace(/[^a-z0-9]+/gi, '-') + '.png');
    await page.screenshot({ path: shot }).catch(() => {});
    console.error(`${name}: screenshot in ${shot}; the page said:\n  ${log.join('\n  ')}`);
    throw e;
  } finally {
    if (!options.keepOpen) await page.close();
  }
  return page;
}

// Opens the game on the virtual clock at the given time of day; with score, the game plays with
// that table instead of the one it has (as a table another tab kept would come in).
export async function openGame(page, url, { clock = '09:30:00', score = null, lang = null } = {}) {
  await page.goto(`${url}?clock=${clock}${lang ? `&lang=${lang}` : ''}`);
  await page.waitForFunction(() => window.binoraTest !== undefined);
  if (score) {
    await page.waitForFunction(() => binoraTest.state.frames > 0);
    await page.evaluate((bytes) => FS.writeFile('/data/score', new Uint8Array(bytes)), [...score]);
  }
}

// Moves the virtual clock on to ms and waits until the game waits there (or has ended).
export async function advance(page, ms) {
  await page.evaluate((t) => binoraTest.advanceTo(t), ms);
  await page.waitForFunction((t) => binoraTest.reached(t), ms, { polling: 20, timeout: 60000 });
}

// A screen pixel's centre in the page's coordinates, to the nearest whole CSS pixel (as a mouse
// event gives it), which lies inside the screen pixel as long as one is a CSS pixel or larger.
export async function pagePoint(page, x, y) {
  const r = await page.locator('#screen').boundingBox();
  return [Math.round(r.x + ((x + 0.5) * r.width) / 320), Math.round(r.y + ((y + 0.5) * r.height) / 200)];
}

// The canvas as 320 x 200 red, green, blue bytes.
export async function canvasRgb(page) {
  // The picture as the game gave it, before it is enlarged to the screen.
  const rgba = await page.evaluate(() => Array.from(binoraTest.picture.getContext('2d').getImageData(0, 0, 320, 200).data));
  const rgb = Buffer.alloc(320 * 200 * 3);
  for (let i = 0, j = 0; i < rgba.length; i += 4) {
    rgb[j++] = rgba[i];
    rgb[j++] = rgba[i + 1];
    rgb[j++] = rgba[i + 2];
  }
  return rgb;
}

export const state = (page) => page.evaluate(() => JSON.parse(JSON.stringify(binoraTest.state)));

// The pointer the game draws over the picture, as the desktop draws it: B black, W white.
const ARROW = [
  'B...........', 'BB..........', 'BWB.........', 'BWWB........', 'BWWWB.......', 'BWWWWB......', 'BWWWWWB.....',
  'BWWWWWWB....', 'BWWWWWWWB...', 'BWWWWWWWWB..', 'BWWWWWWWWWB.', 'BWWWWWWBBBBB', 'BWWWBWWB....', 'BWWBBWWB....',
  'BWB..BWWB...', 'BB...BWWB...', 'B.....BWWB..', '......BWWB..', '.......BB...',
];
export function withPointer(rgb, x, y) {
  const out = Buffer.from(rgb);
  ARROW.forEach((row, dy) => [...row].forEach((c, dx) => {
    if (c === '.' || x + dx >= 320 || y + dy >= 200) return;
    out.fill(c === 'W' ? 255 : 0, ((y + dy) * 320 + x + dx) * 3, ((y + dy) * 320 + x + dx) * 3 + 3);
  }));
  return out;
}

// Where two pictures differ: the count of pixels and the first of them, or null when alike.
export function difference(actual, expected) {
  let count = 0, first = null;
  for (let i = 0; i < 64000; ++i) {
    const a = actual.subarray(3 * i, 3 * i + 3), e = expected.subarray(3 * i, 3 * i + 3);
    if (a.equals(e)) continue;
    if (!first) first = `(${i % 320}, ${Math.floor(i / 320)}): canvas ${[...a]}, replay ${[...e]}`;
    ++count;
  }
  return count ? `${count} pixels differ, the first at ${first}` : null;
}

// --- The same script in the native replay and in the page ---

// Runs binora-replay on the script in a fresh copy of the native data files (with the given score
// file instead of the starting one); returns the shots (file name to 320 x 200 RGB bytes), the
// console lines, the exit status and the score file as the run left it.
export function replayShots(script, score = null) {
  const dir = mkdtempSync(join(tmpdir(), 'binora-web-'));
  try {
    for (const f of ['gr.fnt', 'qx', 'qx2', 'qx3n', 'intro', 'qx.pal', 'intro.pal', 'score'])
      copyFileSync(join(nativeBuild, 'data', f), join(dir, f));
    if (score) writeFileSync(join(dir, 'score'), score);
    // The run ends a second after the script's last line, unless the script says otherwise.
    const end = Math.max(...script.map(([t]) => t)) + 1000;
    const limit = script.some(([, line]) => line.startsWith('limit')) ? [] : [[0, `limit ${end}`]];
    const lines = [...limit, ...script].map(([t, line]) => `${t} ${line}`).join('\n') + '\n';
    writeFileSync(join(dir, 'script.txt'), lines);
    const run = spawnSync(join(nativeBuild, 'binora-replay'), ['script.txt'], { cwd: dir, encoding: 'latin1' });
    if (run.error) throw run.error;
    const shots = {};
    for (const [, line] of script) {
      const m = /^shot (\S+\.ppm)$/.exec(line);
      if (!m) continue;
      const ppm = readFileSync(join(dir, m[1]));
      shots[m[1]] = ppm.subarray(ppm.length - 64000 * 3);
    }
    return { shots, stdout: run.stdout, status: run.status, score: readFileSync(join(dir, 'score')) };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// A character as a key of the keyboard's layout: Playwright's own keyboard knows the US layout
// only, so a Greek letter is sent as the key press a Greek layout gives, and a sign with a key
// place (code "KeyQ") as that key's.
async function typeCharacter(page, c, code) {
  if (c.charCodeAt(0) < 128 && !code) return page.keyboard.press(c === ' ' ? 'Space' : c);
  const session = await page.context().newCDPSession(page);
  const where = code ? { code } : {};
  await session.send('Input.dispatchKeyEvent', { type: 'keyDown', key: c, text: c, unmodifiedText: c, ...where });
  await session.send('Input.dispatchKeyEvent', { type: 'keyUp', key: c, ...where });
  await session.detach();
}

async function mouseEvent(page, type, button, [x, y]) {
  const session = await page.context().newCDPSession(page);
  await session.send('Input.dispatchMouseEvent', { type, x, y, button, clickCount: 1 });
  await session.detach();
}

const domKeys = { esc: 'Escape', enter: 'Enter', space: 'Space', backspace: 'Backspace', tab: 'Tab' };

// Plays the script's input in the page at its moments, with the page's own events: the virtual
// clock is moved on to each line's time before the line is sent. A click's release comes 50 ms
// after its press, as in the replay. onShot(name, rgb, state) is called at each shot line.
export async function playInPage(page, script, onShot) {
  const lines = [];
  script.forEach(([t, line], order) => {
    const m = /^(r?)click (\d+) (\d+)$/.exec(line);
    if (!m) return lines.push({ t, order, line });
    const button = m[1] ? 'right' : 'left';
    lines.push({ t, order, line: `press ${button} ${m[2]} ${m[3]}` });
    lines.push({ t: t + 50, order: -1, line: `release ${button}` });
  });
  lines.sort((a, b) => a.t - b.t || a.order - b.order);
  let at = [0, 0];
  for (const { t, line } of lines) {
    await advance(page, t);
    const [cmd, ...args] = line.split(' ');
    if (cmd === 'press') {
      // Moved and pressed in one event, so that the game sees both at one poll, as the replay's
      // click is seen.
      at = await pagePoint(page, Number(args[1]), Number(args[2]));
      await mouseEvent(page, 'mousePressed', args[0], at);
    } else if (cmd === 'release') {
      await mouseEvent(page, 'mouseReleased', args[0], at);
    } else if (cmd === 'move') {
      const [x, y] = await pagePoint(page, Number(args[0]), Number(args[1]));
      await page.mouse.move(x, y);
    } else if (cmd === 'key') {
      const placed = /^(.)@([a-z])$/u.exec(args[0]);
      if (placed) await typeCharacter(page, placed[1], 'Key' + placed[2].toUpperCase());
      else if (domKeys[args[0]]) await page.keyboard.press(domKeys[args[0]]);
      else await typeCharacter(page, args[0]);
    } else if (cmd === 'type') {
      for (const c of line.slice(5)) await typeCharacter(page, c);
    } else if (cmd === 'shot') {
      await onShot(args[0], await canvasRgb(page), await state(page));
    } else if (cmd !== 'clock' && cmd !== 'limit' && cmd !== 'language') {
      throw new Error('not a line the page plays: ' + line);
    }
  }
}

// --- Scripts and tables the tests share ---

// Clicks end the intro and the title page; the menu runs from 2.05 s.
export const toMenu = [[0, 'clock 09:30:00'], [1500, 'click 160 100'], [2000, 'click 160 100']];
// A game on easy: the start page ends on a key at 5.5 s, the faces show for 1.5 s.
export const toLevel = [...toMenu, [3000, 'click 298 28'], [4500, 'click 130 82'], [5500, 'key z']];
// No pair found: three time-outs (about 77, 147 and 217 s), each life-lost page ended by a key,
// the last by a click; the game-over page is up from about 218.6 s and takes the name.
export const toGameOver = [...toLevel, [79000, 'key z'], [149000, 'key z'], [218500, 'click 160 100']];
// An empty high-score table: any result of a game enters it, and the game asks for a name.
export const emptyTable = Buffer.alloc(0);

// The names of a stored score file, read as its format says: each character 0x10 above its code,
// a 1 after the name and after the points.
export function namesOf(bytes) {
  return Buffer.from(bytes).toString('latin1').split('\x01').slice(0, -1).filter((_, i) => i % 2 === 0)
    .map((n) => [...n].map((c) => String.fromCharCode(c.charCodeAt(0) - 0x10)).join(''));
}

// The table the page keeps in IndexedDB (null when none) and the keys of records kept aside.
export const stored = (page) => page.evaluate(() => binoraTest.stored());

// The shot compared with the replay's, with the game's pointer drawn over the replay's where the
// page says the pointer is.
export async function sameShot(page, replay, shot) {
  const s = await state(page);
  const expected = s.pointer ? withPointer(replay.shots[shot], ...s.pointer) : replay.shots[shot];
  return difference(await canvasRgb(page), expected);
}
