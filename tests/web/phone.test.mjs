// The game on a phone: a name typed with the on-screen keyboard (its text arrives as inserted text,
// as phone keyboards deliver it), a long press that pauses for good, and the picture as large as
// the screen allows, on whole device pixels, in portrait and landscape.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import {
  advance, canvasRgb, emptyTable, launchBrowser, openGame, pagePoint, playInPage, replayShots, sameShot, serveSite,
  state, toGameOver, toLevel, withPage,
} from './harness.mjs';

let browser, served;
before(async () => {
  served = await serveSite();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  served?.server.close();
});

const phone = (width, height, deviceScaleFactor = 3) =>
  browser.newContext({ viewport: { width, height }, deviceScaleFactor, hasTouch: true, isMobile: true });

// The game's script played with taps where the replay clicks (keys as the page's key events).
async function tapThrough(page, script) {
  for (const [t, line] of script) {
    await advance(page, t);
    const click = /^click (\d+) (\d+)$/.exec(line);
    if (click) await page.touchscreen.tap(...(await pagePoint(page, Number(click[1]), Number(click[2]))));
    else if (line.startsWith('key ')) await page.keyboard.press(line.slice(4));
  }
}

describe('typing on a phone', () => {
  test('the name prompt brings up a text field whose text the game takes, Greek included', async () => {
    const context = await phone(390, 844);
    // A tap ends the last life-lost page, another the game-over page, whose name prompt follows.
    const script = [
      ...toGameOver, [218800, 'click 160 100'], [219000, 'click 160 150'], [219500, 'type Λένα'], [219550, 'key backspace'],
      [219600, 'type α9'], [219650, 'shot prompt.ppm'], [219700, 'key enter'], [220000, 'shot table.ppm'],
    ];
    const replay = replayShots(script, emptyTable);
    await withPage(context, 'phone name', async (page) => {
      await openGame(page, served.url, { score: emptyTable });
      const focused = () => page.evaluate(() => document.activeElement && document.activeElement.id);
      await tapThrough(page, toGameOver.filter(([t]) => t < 218000));
      assert.equal((await state(page)).textInput, false, 'no text field before the prompt');
      await tapThrough(page, [[218500, 'click 160 100'], [218800, 'click 160 100']]);
      await advance(page, 219000);
      assert.equal((await state(page)).textInput, true);
      assert.equal(await focused(), 'name-field', 'the field has the focus: the keyboard comes up');
      // The keyboard put away; a tap on the picture brings it back.
      await page.evaluate(() => document.activeElement.blur());
      assert.notEqual(await focused(), 'name-field');
      await page.touchscreen.tap(...(await pagePoint(page, 160, 150)));
      assert.equal(await focused(), 'name-field', 'a tap brings the keyboard back');
      // (The tap's press waits for the game to look at the mouse, which the prompt never does, or
      // 400 ms of the game's clock; the keys come after it.)
      await advance(page, 219500);
      await page.waitForFunction(() => binoraTest.queued() === 0);
      // A phone keyboard's text comes as inserted text, its Backspace and Enter as the keys.
      await page.keyboard.insertText('Λένα');
      await advance(page, 219550);
      await page.keyboard.press('Backspace');
      await advance(page, 219600);
      await page.keyboard.insertText('α9');
      await advance(page, 219650);
      assert.equal(await sameShot(page, replay, 'prompt.ppm'), null, 'the name as the replay typed it');
      await advance(page, 219700);
      await page.keyboard.press('Enter');
      await advance(page, 220000);
      assert.equal(await sameShot(page, replay, 'table.ppm'), null, 'the table with the name');
      const s = await state(page);
      assert.equal(s.textInput, false, 'the game has stopped reading text');
      assert.notEqual(await focused(), 'name-field');
      assert.equal(await page.locator('#name-field').isHidden(), true);
    });
    await context.close();
  });
});

describe('a long press', () => {
  test('is a short right click: not yet at 0.4 s, paused by 0.6 s, still paused after the finger lifts', async () => {
    const context = await phone(844, 390);
    // The replay's quick right click at 9.5 s, half a second after the finger went down at 9 s.
    const replay = replayShots([
      ...toLevel, [9000, 'move 160 100'], [9400, 'shot before.ppm'], [9500, 'rclick 160 100'],
      [9600, 'shot paused.ppm'], [10500, 'shot lifted.ppm'], [12000, 'shot later.ppm'],
    ]);
    await withPage(context, 'long press', async (page) => {
      await openGame(page, served.url);
      await tapThrough(page, toLevel.slice(1));
      await advance(page, 9000);
      const [x, y] = await pagePoint(page, 160, 100);
      const session = await context.newCDPSession(page);
      await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
      await advance(page, 9400);
      assert.equal((await state(page)).longPresses, 0, 'not yet a long press at 0.4 s');
      assert.equal(await sameShot(page, replay, 'before.ppm'), null, 'not paused at 0.4 s');
      await advance(page, 9600);
      assert.equal((await state(page)).longPresses, 1);
      assert.equal(await sameShot(page, replay, 'paused.ppm'), null, 'paused by 0.6 s');
      await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      await advance(page, 10500);
      assert.equal(await sameShot(page, replay, 'lifted.ppm'), null, 'still paused after the finger lifted');
      await advance(page, 12000);
      assert.equal(await sameShot(page, replay, 'later.ppm'), null, 'and later');
      await session.detach();
    });
    await context.close();
  });
});

describe('the picture on the screen', () => {
  // Portrait and landscape of a 390 x 844 phone at whole and fractional device pixel ratios.
  const screens = [
    [390, 844, 3], [844, 390, 3], [390, 844, 2.625], [844, 390, 2.75], [412, 915, 2.625], [1280, 800, 1],
  ];
  for (const [width, height, ratio] of screens) {
    test(`${width} x ${height} at ${ratio}: the largest 4:3 picture, on device pixels, every picture pixel whole at its centre`, async () => {
      const context = await phone(width, height, ratio);
      await withPage(context, `picture ${width}x${height}@${ratio}`, async (page) => {
        await openGame(page, served.url);
        await playInPage(page, [...toLevel, [7500, 'move 319 199']], () => {});
        await advance(page, 7600);
        const box = await page.locator('#screen').boundingBox();
        // The largest 4:3 that fits: the whole width in portrait, the whole height in landscape.
        const fits = Math.min(width, (height * 4) / 3);
        assert.ok(box.width > fits - 1 && box.width <= fits, `width ${box.width} of ${fits}`);
        assert.ok(Math.abs(box.height - (box.width * 3) / 4) <= 1 / ratio, `4:3, not ${box.width} x ${box.height}`);
        // On whole device pixels: the box starts on one and the canvas has one pixel for each.
        const shown = await page.evaluate(() => {
          const c = document.getElementById('screen');
          return { w: c.width, h: c.height, device: binoraTest.deviceSize() };
        });
        // (Layout places boxes in 64ths of a CSS pixel; the painting snaps them to device pixels.)
        for (const v of [box.x * ratio, box.y * ratio])
          assert.ok(Math.abs(v - Math.round(v)) <= ratio / 64 + 1e-9, `at ${v} device pixels`);
        if (shown.device) assert.deepEqual([shown.w, shown.h], shown.device, 'one canvas pixel a device pixel');
        assert.ok(Math.abs(shown.w - box.width * ratio) < 1 && Math.abs(shown.h - box.height * ratio) < 1,
          `canvas ${shown.w} x ${shown.h} (${shown.device}) for a box of ${box.width} x ${box.height}`);
        // The sharp filter: each picture pixel's centre on the screen is that pixel's colour,
        // unmixed (only the edges between picture pixels mix).
        const picture = await canvasRgb(page);
        const wrong = await page.evaluate((rgb) => {
          const c = document.getElementById('screen');
          const screen = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
          let count = 0, first = null;
          for (let y = 0; y < 200; ++y)
            for (let x = 0; x < 320; ++x) {
              const sx = Math.floor(((x + 0.5) * c.width) / 320), sy = Math.floor(((y + 0.5) * c.height) / 200);
              const i = (sy * c.width + sx) * 4, j = (y * 320 + x) * 3;
              if (screen[i] !== rgb[j] || screen[i + 1] !== rgb[j + 1] || screen[i + 2] !== rgb[j + 2]) {
                ++count;
                first = first || `(${x}, ${y})`;
              }
            }
          return count ? `${count} picture pixels mixed at their centre, the first ${first}` : null;
        }, [...picture]);
        assert.equal(wrong, null);
      });
      await context.close();
    });
  }

  test('the level\'s buttons take a tap of 40 CSS pixels\' height on a phone in landscape', async () => {
    const context = await phone(844, 390);
    await withPage(context, 'level buttons', async (page) => {
      await openGame(page, served.url);
      const box = await page.locator('#screen').boundingBox();
      const row = box.height / 200;
      assert.ok(row * 14 < 40, 'the buttons as drawn are less than 40 CSS pixels tall here');
      // Taps down the column of the buttons, one every CSS pixel: how tall a stretch lands on each.
      const x = box.x + (298.5 * box.width) / 320;
      const taps = Array.from({ length: Math.ceil(60 * row) }, (_, i) => ({ x, y: box.y + 20 * row + i }));
      const landings = (list) => page.evaluate((l) => l.map(({ x, y }) => binoraTest.tapPoint(x, y)), list);
      await tapThrough(page, toLevel.slice(1));
      await advance(page, 7500);
      const landed = await landings(taps);
      for (const [name, top, bottom] of [['Μενού', 37, 50], ['Εξοδο', 53, 66]]) {
        const on = landed.map(([lx, ly]) => lx >= 2 * 278 && lx <= 2 * 318 && ly >= top && ly <= bottom);
        const first = on.indexOf(true), last = on.lastIndexOf(true);
        assert.ok(first >= 0 && on.slice(first, last + 1).every(Boolean), `${name}: one stretch`);
        assert.ok(last - first + 1 >= 40, `${name}: ${last - first + 1} CSS pixels tall`);
      }
      // Where the level does not show them (here the menu's page) a tap lands where it touched.
      await page.reload();
      await openGame(page, served.url);
      await tapThrough(page, [[1500, 'click 160 100'], [2000, 'click 160 100']]);
      await advance(page, 3000);
      (await landings(taps)).forEach(([, y], i) =>
        assert.equal(y, Math.floor((taps[i].y - box.y) / row), `on the menu, the row touched (${i})`));
    });
    await context.close();
  });
});
