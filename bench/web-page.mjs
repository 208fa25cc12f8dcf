#!/usr/bin/env node
// The browser build's costs, measured in the system's Chromium (headless) in one run:
// - the bytes the page transfers, as served and as gzip would send them;
// - the time from navigation to the first intro frame (the first picture that is not all black);
// - the CPU of an idle tab in the menu, in a level and in its pause, against the desktop game's in
//   the same run (bench/idle-cpu), against an empty tab's and against the same tab with the game
//   asleep for good (the page at rest: what the browser spends on showing it at all), all of
//   Chromium's processes counted.
// Usage: bench/web-page.mjs [--hold SECONDS] [--loads N] [--runs N] [--compare SITE [--desktop-compare BUILD]]
//                           [--record] [--no-desktop]
// With --compare the idle figures are taken for a second site too (another build's build-web/site),
// the two taking turns in each run with the empty tab before them, and the desktop's bench/idle-cpu
// compares build/ with --desktop-compare's build the same way (with --record each build also while
// it records). Every figure comes with the load average. Needs the native build (build/) and the
// browser build (make web). Not a test: it prints figures.
import { spawnSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, gzipSync } from 'node:zlib';

import { launchBrowser, pagePoint, serveSite, site } from '../tests/web/harness.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const option = (name, fallback) => (args.includes(name) ? Number(args[args.indexOf(name) + 1]) : fallback);
const holdSeconds = option('--hold', 20);
const loads = option('--loads', 5);
const runs = option('--runs', 1);
const text = (name) => (args.includes(name) ? args[args.indexOf(name) + 1] : null);
const compareSite = text('--compare') && resolve(text('--compare'));
const desktopCompare = text('--desktop-compare') && resolve(text('--desktop-compare'));
const loadAverage = () => readFileSync('/proc/loadavg', 'utf8').split(' ')[0];
const loadSeen = [loadAverage()];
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
console.log(`load average ${loadAverage()}; from navigation, over ${loads} loads: the game ready to start ${spread(ready)} ms, its first frame ` +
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
// Holds a tab still in the menu and then in easy level 1, the pointer parked as the desktop's
// figure parks it; returns the two CPU figures.
async function idleTab(url) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 1024 } });
  const page = await context.newPage();
  await page.goto(url);
  const click = async (x, y) => {
    const [px, py] = await pagePoint(page, x, y);
    await page.mouse.move(px, py);
    await page.mouse.down();
    await sleep(120);
    await page.mouse.up();
  };
  // Through the intro and the title page (a click ends each).
  await page.waitForFunction(() => binoraTest.state.firstPictureMs !== null);
  await sleep(1000);
  await click(160, 100);
  await sleep(1500);
  await click(160, 100);
  await sleep(1500);
  await page.mouse.move(...(await pagePoint(page, 255, 190)));
  await sleep(1000);
  const menu = await holdCpu(chromiumPids, holdSeconds);
  await click(298, 27);
  await sleep(1000);
  await click(130, 82);
  await sleep(1000);
  await click(160, 90);
  await page.mouse.move(...(await pagePoint(page, 255, 190)));
  await sleep(3000);
  const level = await holdCpu(chromiumPids, holdSeconds);
  await page.screenshot({ path: join(here, '..', 'build-web', `bench-level-${url === served.url ? 'site' : 'compare'}.png`) });
  // Paused with p: the game has nothing to wake for but input.
  await page.keyboard.press('p');
  await sleep(1000);
  const pause = await holdCpu(chromiumPids, holdSeconds);
  // The floor under a page of the game: the same tab with the game asleep for good (its sleeps
  // never end), what the browser spends on showing it at all.
  await page.evaluate(() => {
    Module.page.sleep = () => {};
  });
  await sleep(1500);
  const rest = await holdCpu(chromiumPids, holdSeconds);
  await context.close();
  return { menu, level, pause, rest };
}

async function emptyTab() {
  const blank = await browser.newPage();
  await blank.goto('about:blank');
  await sleep(2000);
  const cpu = await holdCpu(chromiumPids, holdSeconds);
  await blank.close();
  return cpu;
}

const other = compareSite ? await serveSite(compareSite) : null;
const tabs = [{ name: site, url: served.url }, ...(other ? [{ name: compareSite, url: other.url }] : [])];
const blanks = [], figures = new Map(tabs.map((t) => [t.name, []]));
for (let run = 0; run < runs; ++run) {
  const blankCpu = await emptyTab();
  blanks.push(blankCpu);
  for (const tab of tabs) {
    const f = await idleTab(tab.url);
    figures.get(tab.name).push({ menu: f.menu - blankCpu, level: f.level - blankCpu, all: f });
    console.log(`run ${run + 1}, ${tab.name}: empty tab ${blankCpu.toFixed(2)} %, menu ${f.menu.toFixed(2)} %, ` +
                `level ${f.level.toFixed(2)} %, pause ${f.pause.toFixed(2)} %, the page at rest ` +
                `${f.rest.toFixed(2)} % of one core (all of Chromium); load average ${loadAverage()}`);
  }
  loadSeen.push(loadAverage());
}
await browser.close();
served.server.close();
if (other) other.server.close();

const range = (xs) => `${median(xs).toFixed(2)} (${Math.min(...xs).toFixed(2)}-${Math.max(...xs).toFixed(2)})`;
console.log(`idle CPU, all of Chromium's processes, ${holdSeconds} s each, ${runs} run(s), median (min-max); ` +
            `load average ${Math.min(...loadSeen)}-${Math.max(...loadSeen)}:`);
console.log(`  empty tab ${range(blanks)} %`);
const pageShare = new Map();
for (const tab of tabs) {
  const f = figures.get(tab.name);
  const menu = f.map((x) => x.menu), level = f.map((x) => x.level);
  pageShare.set(tab.name, { menu: median(menu), level: median(level) });
  console.log(`  ${tab.name}: menu ${range(f.map((x) => x.all.menu))} %, level ${range(f.map((x) => x.all.level))} %, ` +
              `pause ${range(f.map((x) => x.all.pause))} %, the page at rest ${range(f.map((x) => x.all.rest))} %; ` +
              `less the empty tab: menu ${range(menu)} %, level ${range(level)} %; less the page at rest: menu ` +
              `${range(f.map((x) => x.all.menu - x.all.rest))} %, level ${range(f.map((x) => x.all.level - x.all.rest))} %, ` +
              `pause ${range(f.map((x) => x.all.pause - x.all.rest))} %`);
}

if (!args.includes('--no-desktop')) {
  const builds = [resolve(here, '..', 'build'), ...(desktopCompare ? [desktopCompare] : [])];
  const desktop = spawnSync('python3', [join(here, 'idle-cpu'), '--hold', String(holdSeconds), '--shots', '0',
                                        '--runs', String(runs), '--build', builds[0],
                                        ...(desktopCompare ? ['--compare', desktopCompare] : []),
                                        ...(args.includes('--record') ? ['--record'] : [])],
                            { encoding: 'utf8' });
  // The summary's rows: "BUILD PHASE game (min-max) game+X (min-max) wakeups ...".
  const row = (build, phase) => {
    const line = desktop.stdout.split('\n').find((l) => l.split(/\s+/)[0] === build.slice(-40) && l.split(/\s+/)[1] === phase);
    return line ? Number(line.split(/\s+/)[2]) : null;
  };
  console.log(`desktop (bench/idle-cpu --runs ${runs}, right after; load average ${loadAverage()}):`);
  builds.forEach((b, i) => {
    const menu = row(b, 'menu'), level = row(b, 'level');
    if (menu === null || level === null) {
      console.log('  bench/idle-cpu gave no figures:\n' + desktop.stdout + desktop.stderr);
      return;
    }
    const tab = pageShare.get(tabs[Math.min(i, tabs.length - 1)].name);
    console.log(`  ${b}: menu ${menu.toFixed(2)} %, level ${level.toFixed(2)} % of one core; the page's own share ` +
                `of ${tabs[Math.min(i, tabs.length - 1)].name} against it: menu ${(tab.menu / menu).toFixed(1)} x, ` +
                `level ${(tab.level / level).toFixed(1)} x`);
  });
  // bench/idle-cpu's own summary: every build and phase, the floor and the goals.
  const summary = desktop.stdout.slice(desktop.stdout.indexOf('\nmedian (min-max)'));
  console.log(summary.trim().split('\n').map((l) => '  ' + l).join('\n'));
}
