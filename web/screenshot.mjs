#!/usr/bin/env node
// The README's picture of the game in Chromium: the page on its virtual clock, the README's example
// script played up to the first look at a deal. Usage: node web/screenshot.mjs [OUT.png]
import { advance, launchBrowser, openGame, playInPage, serveSite } from '../tests/web/harness.mjs';

const out = process.argv[2] || 'docs/screenshots/browser.png';
const served = await serveSite();
const browser = await launchBrowser();
const page = await browser.newPage({ viewport: { width: 720, height: 540 } });
await openGame(page, served.url);
await playInPage(page, [[12500, 'click 298 27'], [13600, 'click 130 82'], [14200, 'key space'], [14700, 'move 212 118']], () => {});
await advance(page, 14800);
await page.screenshot({ path: out });
await browser.close();
served.server.close();
console.log(out);
