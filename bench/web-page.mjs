#!/usr/bin/env node
// The browser build's costs, measured in the system's Chromium (headless) in one run:
// - the bytes the page transfers, as served and as gzip would send them;
// - the time from navigation to the first intro frame (the first picture that is not all black);
// - the CPU of an idle tab in the menu and in a level, against the desktop game's in the same run
//   (bench/idle-cpu) and against an empty tab's, all of Chromium's processes counted.
// Usage: bench/web-page.mjs [--hold SECONDS] [--loads N] [--no-desktop]
// Needs the native build (build/) and the browser build (make web). Not a test: it prints figures.
import { spawnSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, gzipSync } from 'node:zlib';

import { launchBrowser, pagePoint, serveSite, site } from '../tests/web/harness.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const option = (name, fallback) => (args.includes(name) ? Number(args[args.indexOf(name) + 1]) : fallback);
const holdSeconds = option('--hold', 20);
const loads = option('--loads', 5);
const CLK_TCK = 100;

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const spread = (xs) => `min ${Math.min(...xs).toFixed(0)}, median ${median(xs).toFixed(0)}, max ${Math.max(...xs).toFixed(0)}`;

// CPU seconds of a process and all its descendants, from /proc.
function treeCpuSeconds(root) {
  const parent = new Map(), cpu = new Map();
  for (const pid of readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(')').pop().trim().split(/\s+/);
      parent.set(Number(pid), Number(fields[1]));
      cpu.set(Number(pid), (Number(fields[11]) + Number(fields[12])) / CLK_TCK);
    } catch {
      // gone meanwhile
    }
  }
  const inTree = (pid) => {
    for (let p = pid; p > 1; p = parent.get(p) ?? 0) if (p === root) return true;
    return false;
  };
  let total = 0;
  for (const [pid, s] of cpu) if (inTree(pid)) total += s;
  return total;
}

async function holdCpu(roots, seconds) {
  const cpu = () => roots.reduce((sum, root) => sum + treeCpuSeconds(root), 0);
  const c0 = cpu(), t0 = performance.now();
  await sleep(seconds * 1000);
  return (100 * (cpu() - c0)) / ((performance.now() - t0) / 1000);
}

// --- Bytes and start-up ---------------------------------------------------------------------
const served = await serveSite();
// The site's files, without the .br and .gz copies beside them (as a host that serves those sends
// one of the three).
const files = readdirSync(site).filter((f) => !f.startsWith('.') && !/\.(br|gz)$/.test(f));
let rawTotal = 0, gzipTotal = 0, brotliTotal = 0;
console.log('files of the page:');
for (const f of files.sort()) {
  const bytes = readFileSync(join(site, f));
  const gz = gzipSync(bytes, { level: 9 }).length, br = brotliCompressSync(bytes).length;
  rawTotal += bytes.length;
  gzipTotal += gz;
  brotliTotal += br;
  console.log(`  ${f.padEnd(28)} ${String(bytes.length).padStart(8)} bytes, gzip ${String(gz).padStart(7)}, brotli ${String(br).padStart(7)}`);
}

const browser = await launchBrowser();
const transfers = [], ready = [], firstFrames = [], firstPictures = [];
for (let i = 0; i < loads; ++i) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
  const page = await context.newPage();
  const sentBefore = served.sent.bytes;
  await page.goto(served.url);
  await page.waitForFunction(() => window.binoraTest && binoraTest.state.firstPictureMs !== null, null, { timeout: 60000 });
  const s = await page.evaluate(() => binoraTest.state);
  ready.push(s.readyMs);
  firstFrames.push(s.firstFrameMs);
  firstPictures.push(s.firstPictureMs);
  await page.waitForLoadState('networkidle');
  transfers.push(served.sent.bytes - sentBefore);
  await context.close();
}
console.log(`page transferred: ${median(transfers)} bytes (${(median(transfers) / 1024).toFixed(1)} KiB; goal under 600 KB), ` +
            `site ${rawTotal} bytes, gzip -9 ${gzipTotal} bytes (${(gzipTotal / 1024).toFixed(1)} KiB), ` +
            `brotli ${brotliTotal} bytes (${(brotliTotal / 1024).toFixed(1)} KiB)`);
console.log(`from navigation, over ${loads} loads: the game ready to start ${spread(ready)} ms, its first frame ` +
            `(the text screen) ${spread(firstFrames)} ms, the first intro frame ${spread(firstPictures)} ms`);

// --- Idle CPU ---------------------------------------------------------------------------------
// Chromium's processes: the children of this one that are Chromium, with all of theirs.
const chromiumPids = readdirSync('/proc').filter((d) => /^\d+$/.test(d)).map(Number).filter((pid) => {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return /\(chrom/.test(stat) && Number(stat.split(')').pop().trim().split(/\s+/)[1]) === process.pid;
  } catch {
    return false;
  }
});
const blank = await browser.newPage();
await blank.goto('about:blank');
await sleep(2000);
const blankCpu = await holdCpu(chromiumPids, holdSeconds);
await blank.close();

const context = await browser.newContext({ viewport: { width: 1280, height: 1024 } });
const page = await context.newPage();
await page.goto(served.url);
const click = async (x, y) => {
  const [px, py] = await pagePoint(page, x, y);
  await page.mouse.move(px, py);
  await page.mouse.down();
  await sleep(120);
  await page.mouse.up();
};
// Through the intro and the title page (a click ends each), then the pointer parked away from
// the board and the buttons, as the desktop's figure is taken.
await page.waitForFunction(() => binoraTest.state.firstPictureMs !== null);
await sleep(1000);
await click(160, 100);
await sleep(1500);
await click(160, 100);
await sleep(1500);
await page.mouse.move(...(await pagePoint(page, 255, 190)));
await sleep(1000);
const menuCpu = await holdCpu(chromiumPids, holdSeconds);
await click(298, 27);
await sleep(1000);
await click(130, 82);
await sleep(1000);
await click(160, 90);
await page.mouse.move(...(await pagePoint(page, 255, 190)));
await sleep(3000);
const levelCpu = await holdCpu(chromiumPids, holdSeconds);
await page.screenshot({ path: join(here, '..', 'build-web', 'bench-level.png') });
await browser.close();
served.server.close();

console.log(`idle CPU, all of Chromium's processes, ${holdSeconds} s each:`);
console.log(`  empty tab ${blankCpu.toFixed(2)} %, menu ${menuCpu.toFixed(2)} %, level ${levelCpu.toFixed(2)} % of one core`);
console.log(`  the page's own share: menu ${(menuCpu - blankCpu).toFixed(2)} %, level ${(levelCpu - blankCpu).toFixed(2)} %`);

if (!args.includes('--no-desktop')) {
  const desktop = spawnSync('python3', [join(here, 'idle-cpu'), '--hold', String(holdSeconds), '--shots', '0'],
                            { encoding: 'utf8' });
  const menu = /menu:\s+([\d.]+) %/.exec(desktop.stdout), level = /level:\s+([\d.]+) %/.exec(desktop.stdout);
  if (!menu || !level) {
    console.log('desktop: bench/idle-cpu gave no figures:\n' + desktop.stdout + desktop.stderr);
  } else {
    const dm = Number(menu[1]), dl = Number(level[1]);
    console.log(`desktop (bench/idle-cpu, same run): menu ${dm.toFixed(2)} %, level ${dl.toFixed(2)} % of one core`);
    console.log(`browser / desktop: menu ${(menuCpu / dm).toFixed(1)} x (the page's own share ${((menuCpu - blankCpu) / dm).toFixed(1)} x), ` +
                `level ${(levelCpu / dl).toFixed(1)} x (${((levelCpu - blankCpu) / dl).toFixed(1)} x)`);
  }
}
