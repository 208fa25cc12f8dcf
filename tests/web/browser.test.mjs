// The game in Chromium: the page on its virtual clock shows the same pixels as the native replay of
// the same script at the same moments, with the input sent as the browser's own mouse, touch and
// key events; the scores outlive a reload and a second tab; every way out shows its lines.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import {
  advance, canvasRgb, difference, emptyTable, launchBrowser, openGame, pagePoint, playInPage, replayShots,
  serveSite, state, stored, toGameOver, toLevel, toMenu, withPage, withPointer,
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

// Plays the script natively and in a page of the context; every shot of the page must equal the
// replay's, with the game's pointer drawn over it where the page says the pointer is.
async function sameAsReplay(context, name, script, { score = null, lang = null, check = () => {} } = {}) {
  const replay = replayShots(lang ? [[0, `language ${lang}`], ...script] : script, score);
  const seen = {};
  await withPage(context, name, async (page) => {
    await openGame(page, served.url, { score, lang });
    await playInPage(page, script, (shot, rgb, s) => {
      const expected = s.pointer ? withPointer(replay.shots[shot], ...s.pointer) : replay.shots[shot];
      assert.equal(difference(rgb, expected), null, `${shot} at the same moment as the replay's`);
      seen[shot] = rgb;
    });
    await check(page, seen);
  });
  return seen;
}

describe('the page against the replay', () => {
  test('the intro, the title page and the menu appear as in the replay', async () => {
    const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
    const shots = await sameAsReplay(context, 'intro and title', [
      [0, 'clock 09:30:00'], [3000, 'shot intro.ppm'], [6000, 'shot title.ppm'], [12000, 'shot menu.ppm'],
    ]);
    assert.notEqual(difference(shots['intro.ppm'], shots['title.ppm']), null, 'the title page follows the intro');
    await context.close();
  });

  test('a click starts a game and a card turns', async () => {
    const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
    const shots = await sameAsReplay(context, 'a card turns', [
      ...toLevel, [7500, 'shot face-down.ppm'], [8000, 'click 30 30'], [8500, 'shot turned.ppm'],
    ]);
    assert.notEqual(difference(shots['turned.ppm'], shots['face-down.ppm']), null, 'the card turned');
    await context.close();
  });

  test('a key closes a page, and the right button pauses', async () => {
    const context = await browser.newContext({ viewport: { width: 700, height: 700 } });
    const shots = await sameAsReplay(context, 'page and pause', [
      ...toMenu, [3000, 'click 298 44'], [4000, 'shot instructions.ppm'], [4500, 'key z'], [5500, 'shot menu.ppm'],
      [6000, 'click 298 28'], [7500, 'click 130 82'], [8500, 'key z'], [11000, 'rclick 160 100'],
      [11500, 'shot pause.ppm'], [12000, 'rclick 160 100'], [12500, 'shot playing.ppm'],
    ]);
    assert.notEqual(difference(shots['instructions.ppm'], shots['menu.ppm']), null, 'the page was closed');
    assert.notEqual(difference(shots['pause.ppm'], shots['playing.ppm']), null, 'the pause was shown and ended');
    await context.close();
  });
});

describe('the screen drawn by parts', () => {
  // The page converts and enlarges again only what the game changed: the screen must be what a
  // whole draw of the picture gives, at a size of whole steps and at one that blends, after the
  // mosaic's cards, a page and its closing, the pointer's moves.
  for (const viewport of [{ width: 960, height: 600 }, { width: 1003, height: 701 }]) {
    test(`at ${viewport.width} x ${viewport.height} it is the screen drawn whole`, async () => {
      const context = await browser.newContext({ viewport });
      await withPage(context, `drawn by parts ${viewport.width}`, async (page) => {
        await openGame(page, served.url);
        const check = async (when) => {
          const r = await page.evaluate(() => binoraTest.screenAgainstWholeDraw());
          assert.deepEqual([r.differing, r.most], [0, 0], `${when} at ${r.size.join(' x ')}`);
        };
        await playInPage(page, [...toMenu, [2600, 'move 120 90'], [4100, 'move 200 150']], () => {});
        await advance(page, 4400);
        await check('the mosaic and the pointer');
        await playInPage(page, [[4500, 'click 298 44'], [6000, 'key z']], () => {});
        await advance(page, 7300);
        await check('after a page and its closing');
      });
      await context.close();
    });
  }
});

describe('input of the page', () => {
  test('the pointer follows the mouse in whole screen pixels, at any size of the window', async () => {
    for (const viewport of [{ width: 1300, height: 700 }, { width: 333, height: 500 }]) {
      const context = await browser.newContext({ viewport });
      await withPage(context, `pointer ${viewport.width}`, async (page) => {
        await openGame(page, served.url);
        await playInPage(page, [...toLevel, [7000, 'move 101 57']], () => {});
        await advance(page, 7100);
        assert.deepEqual((await state(page)).pointer, [101, 57]);
        const box = await page.locator('#screen').boundingBox();
        assert.ok(Math.abs(box.width / box.height - 4 / 3) < 0.01, `4:3, not ${box.width} x ${box.height}`);
        const cursor = await page.locator('#screen').evaluate((c) => getComputedStyle(c).cursor);
        assert.equal(cursor, 'none');
        // The page's own actions do not happen over the game: no context menu, no going back on
        // Backspace, no scrolling on the space bar; the browser's shortcuts stay.
        const prevented = await page.locator('#screen').evaluate((c) => {
          const fire = (target, e) => (target.dispatchEvent(e), e.defaultPrevented);
          return {
            contextMenu: fire(c, new MouseEvent('contextmenu', { bubbles: true, cancelable: true })),
            backspace: fire(document, new KeyboardEvent('keydown', { key: 'Backspace', cancelable: true })),
            space: fire(document, new KeyboardEvent('keydown', { key: ' ', cancelable: true })),
            reload: fire(document, new KeyboardEvent('keydown', { key: 'r', ctrlKey: true, cancelable: true })),
          };
        });
        assert.deepEqual(prevented, { contextMenu: true, backspace: true, space: true, reload: false });
      });
      await context.close();
    }
  });

  test('on the Greek layout π pauses, and the key in q\'s place hides the game where the ; key does not', async () => {
    const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
    const shots = await sameAsReplay(context, 'greek keys', [
      ...toLevel, [8500, 'shot playing.ppm'], [9000, 'key π'], [9500, 'shot pause.ppm'], [10000, 'key space'],
      [10500, 'key ;'], [11000, 'shot plain.ppm'], [11500, 'key ;@q'], [12500, 'shot hidden.ppm'],
      [13500, 'key ;@q'], [14000, 'shot back.ppm'],
    ]);
    // Each shot is the replay's too, whose keys the game's own tests hold to the Latin ones.
    assert.notEqual(difference(shots['pause.ppm'], shots['playing.ppm']), null, 'π paused the level');
    assert.notEqual(difference(shots['hidden.ppm'], shots['plain.ppm']), null, 'the q place hid the game');
    await context.close();
  });

  test('the keys give the desktop\'s characters, Greek letters included', async () => {
    // The name at the game-over page is typed as the page's keys; the table then shows it as the
    // replay's typed name shows.
    const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
    await sameAsReplay(context, 'greek name', [
      ...toGameOver, [219000, 'type Λένα'], [219050, 'key backspace'], [219100, 'type α9'], [219150, 'shot prompt.ppm'],
      [219200, 'key enter'], [219500, 'shot table.ppm'],
    ], { score: emptyTable });
    await context.close();
  });

  test('touch taps play a level; a two-finger tap pauses and another goes on', async () => {
    const context = await browser.newContext({ viewport: { width: 640, height: 480 }, hasTouch: true });
    const replay = replayShots([
      ...toLevel, [7500, 'click 30 30'], [8000, 'shot turned.ppm'], [9000, 'rclick 160 100'], [9500, 'shot pause.ppm'],
      [10000, 'rclick 160 100'], [10500, 'shot playing.ppm'],
    ]);
    await withPage(context, 'touch', async (page) => {
      await openGame(page, served.url);
      const session = await context.newCDPSession(page);
      const touch = (type, points) => session.send('Input.dispatchTouchEvent', { type, touchPoints: points });
      const compare = async (shot) => {
        const s = await state(page);
        const expected = s.pointer ? withPointer(replay.shots[shot], ...s.pointer) : replay.shots[shot];
        assert.equal(difference(await canvasRgb(page), expected), null, shot);
      };
      for (const [t, x, y] of [[1500, 160, 100], [2000, 160, 100], [3000, 298, 28], [4500, 130, 82]]) {
        await advance(page, t);
        await page.touchscreen.tap(...(await pagePoint(page, x, y)));
      }
      await advance(page, 5500);
      await page.keyboard.press('z');
      await advance(page, 7500);
      await page.touchscreen.tap(...(await pagePoint(page, 30, 30)));
      await advance(page, 8000);
      await compare('turned.ppm');
      // A two-finger tap is a right click: the pause, which a second one ends. The fingers stay
      // down for 50 ms of the game's clock, as the replay's click holds its button.
      await advance(page, 9000);
      const [x, y] = await pagePoint(page, 160, 100);
      await touch('touchStart', [{ x, y }, { x: x + 40, y }]);
      await advance(page, 9050);
      await touch('touchEnd', []);
      await advance(page, 9500);
      await compare('pause.ppm');
      await advance(page, 10000);
      await touch('touchStart', [{ x, y }, { x: x + 40, y }]);
      await advance(page, 10050);
      await touch('touchEnd', []);
      await advance(page, 10500);
      await compare('playing.ppm');
    });
    await context.close();
  });
});

describe('the page\'s own clock', () => {
  test('a hidden tab stops the game\'s clock, and a shown one goes on without the hidden time', async () => {
    const context = await browser.newContext();
    await withPage(context, 'hidden tab', async (page) => {
      await page.goto(served.url);
      await page.waitForFunction(() => window.binoraTest && binoraTest.state.ticks > 50);
      const setVisibility = (value) => page.evaluate((v) => {
        Object.defineProperty(document, 'visibilityState', { value: v, configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
      }, value);
      await setVisibility('hidden');
      await page.waitForFunction(() => binoraTest.state.paused);
      const hidden = await state(page);
      // However long the tab stays hidden, no tick comes.
      await page.waitForTimeout(1500);
      assert.equal((await state(page)).ticks, hidden.ticks, 'no tick while hidden');
      await setVisibility('visible');
      await page.waitForFunction((k) => binoraTest.state.ticks > k + 10, hidden.ticks);
      const shown = await state(page);
      // The game's clock has gone on by no more than the page's since it was shown again.
      const visibleMs = shown.pageMs - shown.visibilityChangedMs;
      assert.ok(shown.now - hidden.now <= visibleMs + 20,
                `${(shown.now - hidden.now).toFixed(0)} ms of game time in ${visibleMs.toFixed(0)} ms shown`);
    });
    await context.close();
  });
  test('an idle game sleeps to the moment its waiting loop named, and the page\'s input wakes it at once', async () => {
    const context = await browser.newContext();
    await withPage(context, 'quiet wake', async (page) => {
      await page.goto(served.url);
      const [x, y] = await pagePoint(page, 10, 10);
      // The title pages wait for their seconds or a key: a pointer move ends neither. A move that
      // found the game awake proves nothing, so it is made again in a later sleep.
      let outcome = null;
      for (let attempt = 0; attempt < 10 && outcome !== 'woken'; ++attempt) {
        await page.waitForFunction(() => {
          const s = binoraTest.state.sleep;
          return s && s.ms >= 500 && performance.now() - s.since < 200;
        }, null, { polling: 'raf', timeout: 30000 });
        const before = await state(page);
        await page.mouse.move(x + attempt, y);
        await page.waitForFunction((b) => binoraTest.state.wokenByInput + binoraTest.state.inputWhileAwake >
                                          b.wokenByInput + b.inputWhileAwake, before);
        outcome = (await state(page)).wokenByInput > before.wokenByInput ? 'woken' : 'awake';
      }
      assert.equal(outcome, 'woken', 'a pointer move during a long sleep woke the game');
    });
    await context.close();
  });
});

describe('ways out and the scores kept', () => {
  test('Esc in the menu shows the exit lines and a button to play again', async () => {
    const context = await browser.newContext();
    await withPage(context, 'exit lines', async (page) => {
      await openGame(page, served.url);
      await playInPage(page, [...toMenu, [3000, 'key esc']], () => {});
      await page.waitForFunction(() => binoraTest.state.ended);
      const lines = await page.locator('#text-lines').innerText();
      assert.match(lines, /Exiting from binora\.\.\.\nHave a nice computing\.\.\.$/);
      assert.equal(await page.locator('#play-again').innerText(), 'Παίξε ξανά');
      // The game's end is no failure: no line of one over the exit lines.
      assert.equal((await state(page)).failure, null);
      assert.equal(await page.locator('#message').isHidden(), true);
      await page.locator('#play-again').click();
      await page.waitForFunction(() => binoraTest.state.frames > 0 && !binoraTest.state.ended);
      assert.equal(await page.locator('#text-screen').isHidden(), true);
    });
    await context.close();
  });

  test('a name entered at game over is in the table after a reload', async () => {
    const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
    // The replay's game leaves its table in the score file; a second replay shows it from the menu.
    const afterGame = [[219000, 'type Nikos'], [219100, 'key enter'], [219500, 'key z']];
    const game = replayShots([...toGameOver, ...afterGame], emptyTable);
    const tablePage = [...toMenu, [3000, 'click 298 60'], [4000, 'shot table.ppm']];
    await sameAsReplay(context, 'name kept', [...toGameOver, ...afterGame], {
      score: emptyTable,
      check: async (page) => {
        await page.evaluate(() => binoraTest.settled());
        const kept = (await stored(page)).table;
        assert.deepEqual(Buffer.from(kept), game.score, 'the table kept is the one the game wrote');
        await page.reload();
        await page.waitForFunction(() => window.binoraTest !== undefined);
        const replay = replayShots(tablePage, game.score);
        await playInPage(page, tablePage, (shot, rgb, s) => {
          const expected = s.pointer ? withPointer(replay.shots[shot], ...s.pointer) : replay.shots[shot];
          assert.equal(difference(rgb, expected), null, 'the table after the reload');
        });
      },
    });
    await context.close();
  });
});

describe('the language', () => {
  // The menu and its exit question (the Εξοδο button), whose texts and answer keys are the
  // language's: in English n answers no and the menu comes back; in Greek n is "ναι", and the game
  // ends.
  const question = [...toMenu, [3000, 'shot menu.ppm'], [3500, 'click 298 91'], [4000, 'shot question.ppm']];
  const scripts = {
    en: [[0, 'language en'], ...question, [4500, 'key n'], [5000, 'shot menu-again.ppm']],
    el: [...question, [4500, 'key n']],
  };
  const replays = { en: replayShots(scripts.en), el: replayShots(scripts.el) };
  const cases = [
    { what: '?lang=en', query: '&lang=en', locale: 'el-GR', language: 'en' },
    { what: 'an English browser', query: '', locale: 'en-GB', language: 'en' },
    { what: '?lang=el in an English browser', query: '&lang=el', locale: 'en-US', language: 'el' },
    { what: 'a browser of neither language', query: '', locale: 'fr-FR', language: 'el' },
  ];
  for (const c of cases) {
    test(`${c.what}: the game and the page in ${c.language === 'en' ? 'English' : 'Greek'}`, async () => {
      const context = await browser.newContext({ viewport: { width: 800, height: 600 }, locale: c.locale });
      await withPage(context, `language ${c.what}`, async (page) => {
        await page.goto(`${served.url}?clock=09:30:00${c.query}`);
        await page.waitForFunction(() => window.binoraTest !== undefined);
        assert.equal(await page.evaluate(() => document.documentElement.lang), c.language);
        const title = await page.title();
        assert.equal(/παιχνίδι/.test(title), c.language === 'el', title);
        await playInPage(page, scripts[c.language], (shot, rgb, s) => {
          const replayed = replays[c.language].shots[shot];
          const expected = s.pointer ? withPointer(replayed, ...s.pointer) : replayed;
          assert.equal(difference(rgb, expected), null, `${shot} as the replay in ${c.language}`);
        });
        if (c.language === 'el') await page.waitForFunction(() => binoraTest.state.ended);
        else assert.equal((await state(page)).ended, false);
      });
      await context.close();
    });
  }
  test('an English game from the first page to the high-score table, as the replay plays it', async () => {
    const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
    await sameAsReplay(context, 'English game', [
      [0, 'clock 09:30:00'], [3000, 'shot intro.ppm'], [6000, 'shot title.ppm'], [6500, 'click 160 100'],
      ...toGameOver.slice(1).map(([t, line]) => [t + 5000, line]), [224000, 'shot game-over.ppm'],
      [224500, 'type Ann'], [224600, 'shot name.ppm'], [224700, 'key enter'], [225000, 'shot table.ppm'],
    ], { score: emptyTable, lang: 'en' });
    await context.close();
  });

  test('the English and the Greek question differ', () => {
    assert.notEqual(difference(replays.en.shots['question.ppm'], replays.el.shots['question.ppm']), null);
    assert.equal(replays.el.status, 0);
  });
});
