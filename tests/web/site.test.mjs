// The site as a whole: a word in Greek and English on every failure instead of a black page, the
// page's texts and its openness (names, zoom, keys left to the browser), and the site installable
// and playable offline, each of its files named by its content, small enough to send.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { after, before, describe, test } from 'node:test';

import { launchBrowser, serveSite, site, withPage } from './harness.mjs';

let browser, served;
before(async () => {
  served = await serveSite();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  served?.server.close();
});

const started = (page) => page.waitForFunction(() => window.binoraTest && binoraTest.state.frames > 0);

describe('a word on every failure', () => {
  // Each way the game cannot start, with what the line says in Greek and in English.
  const failures = [
    ['opened from a file', { file: true }, /από αρχείο \(file:\/\/\)/, /opened from a file/],
    ['page.js not downloaded', { block: /page\.[0-9a-f]+\.js$/ }, /Δεν κατέβηκε το αρχείο page\.js/, /file page\.js did not download/],
    ['binora.js not downloaded', { block: /binora\.[0-9a-f]+\.js$/ }, /Δεν κατέβηκε το αρχείο binora\.js/, /file binora\.js did not download/],
    ['binora.wasm not downloaded', { block: /\.wasm$/ }, /Δεν κατέβηκε το αρχείο binora\.wasm/, /file binora\.wasm did not download/],
    ['binora.data not downloaded', { block: /\.data$/ }, /Δεν κατέβηκε το αρχείο binora\.data/, /file binora\.data did not download/],
    ['no WebAssembly', { noWasm: true }, /δεν έχει WebAssembly/, /lacks WebAssembly/],
    ['no JavaScript', { noScript: true }, /θέλει JavaScript/, /needs JavaScript/],
  ];
  for (const [what, how, greek, english] of failures) {
    test(what, async () => {
      const context = await browser.newContext({ javaScriptEnabled: !how.noScript, serviceWorkers: 'block' });
      if (how.block) await context.route(how.block, (route) => route.abort());
      if (how.noWasm) await context.addInitScript(() => delete window.WebAssembly);
      await withPage(context, `failure ${what}`, async (page) => {
        await page.goto(how.file ? 'file://' + join(site, 'index.html') : served.url);
        // The one line shown (without JavaScript, the page's noscript one).
        const message = page.locator('div.message:visible');
        await message.waitFor();
        const text = await message.innerText();
        assert.match(text, greek);
        assert.match(text, english);
      });
      await context.close();
    });
  }
});

describe('a game that stops on an error', () => {
  test('leaves its line on the page, not a frozen picture', async () => {
    const context = await browser.newContext({ serviceWorkers: 'block' });
    await withPage(context, 'game error', async (page) => {
      await page.goto(served.url);
      await started(page);
      assert.equal(await page.locator('#message').isHidden(), true, 'no line while it plays');
      // The runtime's abort, as a failed assertion or a trap of the game's code ends it.
      await page.evaluate(() => setTimeout(() => abort('a test of the way out')));
      await page.locator('#message').waitFor();
      const text = await page.locator('#message').innerText();
      assert.match(text, /σταμάτησε από σφάλμα/);
      assert.match(text, /stopped on an error/);
    });
    await context.close();
  });
});

describe('the page in its language and open to all', () => {
  test('Greek texts, a named canvas, zoom left on, and the keys the game never reads left to the browser', async () => {
    const context = await browser.newContext();
    await withPage(context, 'page texts', async (page) => {
      await page.goto(served.url);
      await started(page);
      assert.equal(await page.getAttribute('html', 'lang'), 'el');
      const canvas = page.locator('#screen');
      assert.equal(await canvas.getAttribute('role'), 'application');
      assert.match(await canvas.getAttribute('aria-label'), /^Binora 2: το παιχνίδι/);
      assert.match(await page.title(), /παιχνίδι μνήμης/);
      assert.equal(await page.locator('#play-again').textContent(), 'Παίξε ξανά');
      assert.match(await page.getAttribute('meta[name=description]', 'content'), /παιχνίδι μνήμης/);
      const viewport = await page.getAttribute('meta[name=viewport]', 'content');
      assert.doesNotMatch(viewport, /user-scalable\s*=\s*no|maximum-scale/, 'pinch zoom stays on');
      assert.equal(await canvas.evaluate((c) => getComputedStyle(c).touchAction), 'pinch-zoom', 'over the picture too');
      // A key goes to the game alone only when the game reads it.
      const prevented = await page.evaluate(() => {
        const keys = [
          ['a', {}], ['Backspace', {}], [' ', {}], ['F5', {}], ['Tab', {}], ['ArrowUp', {}], ['λ', {}],
          ['F11', {}], ['F12', {}], ['Shift', {}], ['€', {}], ['AudioVolumeUp', {}], ['r', { ctrlKey: true }],
          ['+', { ctrlKey: true }],
        ];
        return Object.fromEntries(keys.map(([key, mods]) => {
          const e = new KeyboardEvent('keydown', { key, cancelable: true, bubbles: true, ...mods });
          document.dispatchEvent(e);
          return [(mods.ctrlKey ? 'Ctrl+' : '') + key, e.defaultPrevented];
        }));
      });
      assert.deepEqual(prevented, {
        a: true, Backspace: true, ' ': true, F5: true, Tab: true, ArrowUp: true, λ: true,
        F11: false, F12: false, Shift: false, '€': false, AudioVolumeUp: false, 'Ctrl+r': false, 'Ctrl++': false,
      });
    });
    await context.close();
  });
});

describe('installable and offline', () => {
  const files = readdirSync(site);
  const pageFiles = files.filter((f) => !/\.(br|gz)$/.test(f));

  test('every file but index.html and sw.js is named by its content, with .br and .gz beside it', () => {
    for (const f of pageFiles) {
      const bytes = readFileSync(join(site, f));
      if (f !== 'index.html' && f !== 'sw.js') {
        const m = /\.([0-9a-f]{12})\.[a-z]+$/.exec(f);
        assert.ok(m, `${f} carries a hash`);
        assert.equal(createHash('sha256').update(bytes).digest('hex').slice(0, 12), m[1], `${f}: the hash of its content`);
      }
      assert.ok(brotliDecompressSync(readFileSync(join(site, f + '.br'))).equals(bytes), `${f}.br`);
      assert.ok(gunzipSync(readFileSync(join(site, f + '.gz'))).equals(bytes), `${f}.gz`);
    }
    const html = readFileSync(join(site, 'index.html'), 'utf8');
    for (const f of pageFiles.filter((n) => /^(page|manifest|icon-192)\./.test(n))) assert.ok(html.includes(f), `index.html names ${f}`);
    const brotli = pageFiles.reduce((n, f) => n + readFileSync(join(site, f + '.br')).length, 0);
    assert.ok(brotli <= 150 * 1024, `the site is ${(brotli / 1024).toFixed(1)} KB with brotli`);
  });

  test('the manifest names the game, its icons at 192 and 512 pixels, its colours and display', async () => {
    const context = await browser.newContext();
    await withPage(context, 'manifest', async (page) => {
      await page.goto(served.url);
      const href = await page.getAttribute('link[rel=manifest]', 'href');
      const manifest = await (await page.request.get(served.url + href)).json();
      assert.equal(manifest.name, 'Binora 2');
      assert.ok(manifest.short_name);
      assert.ok(['standalone', 'fullscreen'].includes(manifest.display));
      assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/i);
      assert.match(manifest.background_color, /^#[0-9a-f]{6}$/i);
      for (const size of [192, 512]) {
        const icon = manifest.icons.find((i) => i.sizes === `${size}x${size}`);
        assert.ok(icon, `an icon of ${size}`);
        const png = await (await page.request.get(served.url + icon.src)).body();
        assert.equal(png.toString('latin1', 1, 4), 'PNG');
        assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [size, size], `the icon is ${size} x ${size}`);
      }
    });
    await context.close();
  });

  test('after the first visit the game opens and plays offline', async () => {
    const context = await browser.newContext();
    await withPage(context, 'offline', async (page) => {
      await page.goto(served.url);
      await started(page);
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.reload();
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
      await context.setOffline(true);
      await page.reload();
      await started(page);
      const s = await page.evaluate(() => ({ failure: binoraTest.state.failure, ticks: binoraTest.state.ticks }));
      assert.equal(s.failure, null);
      await page.waitForFunction((t) => binoraTest.state.ticks > t + 10, s.ticks);
      await context.setOffline(false);
    });
    await context.close();
  });
});
