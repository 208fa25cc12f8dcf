// The high-score table the page keeps in the browser: tabs whose games end at the same moment each
// keep their result, also when one of them is closed while it writes; a stored table that does not
// read as one is kept aside, the shipped table comes back, and the page says so.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import {
  advance, emptyTable, launchBrowser, namesOf, openGame, playInPage, replayShots, sameShot, serveSite, state, stored,
  toGameOver, toMenu, withPage,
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

// Each tab of the context plays to the game-over page of an empty table and types its name there.
async function tabsAtThePrompt(context, names) {
  const tabs = [];
  for (const name of names) {
    tabs.push(await withPage(context, `tab ${name}`, async (page) => {
      await openGame(page, served.url, { score: emptyTable });
      await playInPage(page, [...toGameOver, [219000, `type ${name}`]], () => {});
    }, { keepOpen: true }));
  }
  return tabs;
}

// Enter in every tab at once, then each game's clock on past the rewrite of its table, all
// together: the games end in the same moment.
async function endTogether(tabs) {
  await Promise.all(tabs.map((t) => t.keyboard.press('Enter')));
  await Promise.all(tabs.map((t) => advance(t, 219500)));
}

// Rounds of the tabs-at-once test: BINORA_WEB_TAB_ROUNDS (one unless given).
const rounds = Number(process.env.BINORA_WEB_TAB_ROUNDS || 1);

describe('tabs ending a game at once', () => {
  for (const count of [2, 3]) {
    test(`${count} tabs: every result is kept`, async () => {
      const names = ['Alfa', 'Beta', 'Gama'].slice(0, count);
      for (let round = 1; round <= rounds; ++round) {
        const context = await browser.newContext({ viewport: { width: 640, height: 480 } });
        const tabs = await tabsAtThePrompt(context, names);
        await endTogether(tabs);
        await Promise.all(tabs.map((t) => t.evaluate(() => binoraTest.settled())));
        const kept = namesOf((await stored(tabs[0])).table);
        if (rounds > 1) console.log(`round ${round} of ${count} tabs: ${kept.join(', ')}`);
        assert.deepEqual([...kept].sort(), names, `round ${round}: every tab's name kept`);
        for (const t of tabs) await t.close();
        await context.close();
      }
    });
  }

  test('a tab closed while it writes loses only its own result', async () => {
    // Twice: closed while it waits to write inside the lock, and closed the moment its write
    // begins (the store then holds it whole or not at all).
    for (const when of ['held', 'writing']) {
      const context = await browser.newContext({ viewport: { width: 640, height: 480 } });
      const [closing, staying] = await tabsAtThePrompt(context, ['Alfa', 'Beta']);
      await closing.evaluate(() => binoraTest.holdWrites(() => new Promise((go) => (window.goOn = go))));
      await closing.keyboard.press('Enter');
      await advance(closing, 219500);
      await closing.waitForFunction(() => binoraTest.state.writesHeld === 1);
      // The other tab's game ends now; its write waits for the lock the first tab holds.
      await staying.keyboard.press('Enter');
      await advance(staying, 219500);
      if (when === 'writing') await closing.evaluate(() => window.goOn());
      await closing.close();
      await staying.evaluate(() => binoraTest.settled());
      const kept = namesOf((await stored(staying)).table);
      assert.ok(kept.includes('Beta'), `${when}: the staying tab's name kept (${kept.join(', ')})`);
      if (when === 'held') assert.deepEqual(kept, ['Beta'], 'nothing of the closed tab');
      else assert.ok(kept.length === 1 || kept.length === 2, `whole or nothing: ${kept.join(', ')}`);
      // The table reads as one: a new tab plays with it, without a word of damage.
      await withPage(context, `after a close, ${when}`, async (page) => {
        await openGame(page, served.url);
        await advance(page, 100);
        assert.equal((await state(page)).damagedTable, false);
      });
      await staying.close();
      await context.close();
    }
  });
});

describe('a damaged stored table', () => {
  // Records as a damaged store may hold them under the table's key.
  const good = [...Buffer.from('\x41\x01\x45\x01', 'latin1')];
  const records = [
    ['random bytes', { contents: [0x9f, 0x03, 0xfe, 0x41, 0x00, 0x7a, 0x01, 0xc3], mode: 0o100644 }],
    ['a table cut short', { contents: [...good, 0x42, 0x01, 0x44], mode: 0o100644 }],
    ['a record of 200 KB', { contents: [...Array(200 * 1024).fill(0x41), 0x01, 0x41, 0x01], mode: 0o100644 }],
    ['a record of another type', 'not a file at all'],
    ['a folder\'s record', { mode: 0o40755 }],
  ];

  test('is kept aside, the shipped table is played and put back, and the page says so', async () => {
    // The high-score table page with the shipped table, as the replay shows it.
    const tablePage = [...toMenu, [3000, 'click 298 60'], [4000, 'shot table.ppm']];
    const replay = replayShots(tablePage);
    for (const [what, record] of records) {
      const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
      await withPage(context, `damaged: ${what}`, async (page) => {
        await openGame(page, served.url);
        await page.evaluate((r) => new Promise((done, failed) => {
          const open = indexedDB.open('/saved', 21);
          open.onsuccess = () => {
            const value = r && r.contents ? { ...r, timestamp: new Date(), contents: new Uint8Array(r.contents) } : r;
            const tx = open.result.transaction('FILE_DATA', 'readwrite');
            tx.objectStore('FILE_DATA').put(value, '/saved/score');
            tx.oncomplete = () => {
              open.result.close();
              done();
            };
            tx.onerror = () => failed(tx.error);
          };
        }), record);
        await page.reload();
        await page.waitForFunction(() => window.binoraTest !== undefined);
        await playInPage(page, tablePage, async (shot) => {
          assert.equal(await sameShot(page, replay, shot), null, `${what}: the shipped table is shown`);
        });
        const s = await state(page);
        assert.equal(s.ended, false, `${what}: the game plays on`);
        assert.equal(s.damagedTable, true);
        const notice = await page.locator('#notice').innerText();
        assert.match(notice, /πίνακας σκορ είχε χαλάσει/, what);
        assert.match(notice, /high-score table was damaged/, what);
        await page.evaluate(() => binoraTest.settled());
        const kept = await stored(page);
        assert.equal(kept.aside.length, 1, `${what}: the damaged record kept aside`);
        assert.deepEqual(Buffer.from(kept.table), replayShots([[0, 'clock 09:30:00']]).score, 'the shipped table put back');
        // The next visit finds a sound table and says nothing.
        await page.reload();
        await page.waitForFunction(() => window.binoraTest !== undefined && binoraTest.state.frames > 0);
        assert.equal(await page.locator('#notice').isHidden(), true, `${what}: no word at the next visit`);
      });
      await context.close();
    }
  });
});
