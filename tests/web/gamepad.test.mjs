// A gamepad in Chromium, scripted through the page's Gamepad API (navigator.getGamepads answers
// with the test's own pad, in the standard mapping): plugged in after the start, its A ends the
// intro and the title page as clicks do, its stick glides the pointer in whole pixels, and its
// Back is Esc, which leaves the menu.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { advance, launchBrowser, openGame, serveSite, state, withPage } from './harness.mjs';

let browser, served;
before(async () => {
  served = await serveSite();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  served?.server.close();
});

// No pad at first; window.testPad.plug() puts one into slot 0, press(b, down) and stick(x, y) work it.
function scriptedPad() {
  const pads = [];
  const pad = {
    id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
    axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
  };
  navigator.getGamepads = () => pads;
  window.testPad = {
    plug: () => { pads[0] = pad; },
    press: (b, down) => { pad.buttons[b] = { pressed: down, touched: down, value: down ? 1 : 0 }; pad.timestamp += 1; },
    stick: (x, y) => { pad.axes[0] = x; pad.axes[1] = y; pad.timestamp += 1; },
  };
}

test('a gamepad plugged in clicks with A, glides the pointer with its stick and leaves with Back', async () => {
  const context = await browser.newContext({ viewport: { width: 960, height: 720 } });
  await context.addInitScript(scriptedPad);
  await withPage(context, 'gamepad', async (page) => {
    await openGame(page, served.url);
    await advance(page, 500);
    await page.evaluate(() => testPad.plug());
    // A, pressed and let go, twice: the intro and the title page end as on a left click, and the
    // menu (with its pointer) is up long before the 11 s it takes without input.
    let t = 1000;
    for (let k = 0; k < 2; ++k) {
      await page.evaluate(() => testPad.press(0, true));
      await advance(page, (t += 200));
      await page.evaluate(() => testPad.press(0, false));
      await advance(page, (t += 300));
    }
    await advance(page, (t = 4000));
    const menu = await state(page);
    assert.ok(menu.pointer, 'the menu shows its pointer at 4 s');
    // The stick held down for half a second: the pointer goes down by whole pixels, not across.
    await page.evaluate(() => testPad.stick(0, 1));
    await advance(page, (t += 500));
    await page.evaluate(() => testPad.stick(0, 0));
    await advance(page, (t += 100));
    const moved = await state(page);
    assert.ok(moved.pointer[1] >= menu.pointer[1] + 20, `the pointer went down: ${menu.pointer} to ${moved.pointer}`);
    assert.equal(moved.pointer[0], menu.pointer[0]);
    assert.ok(Number.isInteger(moved.pointer[1]));
    // Back is Esc: the menu's way out.
    await page.evaluate(() => testPad.press(8, true));
    await advance(page, (t += 200));
    await page.waitForFunction(() => binoraTest.state.ended);
    assert.deepEqual((await state(page)).lines.slice(-2), ['Exiting from binora...', 'Have a nice computing...']);
  });
  await context.close();
});
