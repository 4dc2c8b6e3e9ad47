// Before the module is ready: whatever the player or the browser does while kestrum.js and
// kestrum.wasm are still on their way raises no error, and the game starts as usual after.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { dataDirectory, sharedBrowser, withoutTitle } from './support.mjs';

const shared = sharedBrowser();

// What can happen before the module is there -> how the test does it.
const early = [
  ['a resize', (page) => page.setViewportSize({ width: 700, height: 500 })],
  ['the tab hidden and shown', (page) => page.evaluate(() => {
    for (const hidden of [true, false]) {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
      document.dispatchEvent(new Event('visibilitychange'));
    }
  })],
  ['the focus lost and back', (page) => page.evaluate(() => {
    window.dispatchEvent(new Event('blur'));
    window.dispatchEvent(new Event('focus'));
  })],
  ['keys', (page) => page.keyboard.press('x')],
  ['a tap on the screen', (page) => page.click('#stage', { force: true })],
  ['the page\'s calls', (page) => page.evaluate(() => {
    const k = window.kestrum;
    return [k.polls(), k.screenshot().length, k.clip().length, k.fileBytes('da5.dat'), k.files().length,
      k.resume(), k.type(0x78)];
  })],
  ['a data set chosen', (page) => page.setInputFiles('#files', join(dataDirectory, 'da5.dat'))],
];

test('nothing done before the module is ready raises an error; the game then starts', async () => {
  const context = await shared.browser.newContext({ viewport: { width: 900, height: 700 } });
  let release;
  const held = new Promise((done) => { release = done; });
  // The game's script held back until everything has been tried.
  await context.route('**/kestrum.js', async (route) => {
    await held;
    await route.continue();
  });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  // The page's own script runs; the game's, deferred after it, is held.
  await page.goto(withoutTitle(shared.server.url), { waitUntil: 'commit' });
  await page.waitForFunction(() => window.kestrum !== undefined);
  for (const [, action] of early) await action(page);
  assert.equal(await page.evaluate(() => window.kestrum.polls()), 0);
  release();
  await page.waitForFunction(() => window.kestrum.polls() > 5, null, { timeout: 20000 });
  // The data set chosen early is the one played.
  await page.waitForFunction(() => /Playing with da5\.dat/.test(document.getElementById('note').textContent));
  assert.deepEqual(errors, []);
  assert.ok(await page.isHidden('#help'));
  await context.close();
});
