// The legend of the controls in force: in the page's words beside the screen, and on the title
// on the rows the title picture leaves for it, for the modern controls and "?classic-keys".
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { dataDirectory, decodePng, openPage, sharedBrowser } from './support.mjs';

const shared = sharedBrowser();

// The rows the legend is written on; the data set's title picture keeps them black.
const legendTop = 128;
const legendRows = 44;

const styles = [
  ['modern', '', '8 or Up moves up, 2 or Down moves down. Esc quits, P or Pause pauses. ' +
    'F11 or Alt+Enter fullscreen. The game is silent, as the old one was.'],
  ['classic', '?classic-keys', '8 moves up, 2 moves down. F11 or Alt+Enter fullscreen. ' +
    'The game is silent, as the old one was.'],
];

async function titleScreen(page) {
  return decodePng(Buffer.from(await page.evaluate(() => Array.from(window.kestrum.screenshot()))));
}

const bands = {};
for (const [style, query, sentences] of styles) {
  test(`the ${style} controls' legend is on the page and on the title`, async () => {
    const { page, context, errors } = await openPage(shared.browser, `${shared.server.url}${query}`,
      { title: true });
    await page.waitForFunction(() => window.kestrum?.title && window.kestrum.framesDrawn > 0);
    assert.equal(await page.textContent('#keys'), sentences);

    // The title picture as it is, but for the legend's rows, which hold the legend in the
    // standard palette's white, light grey and yellow.
    const sheet = readFileSync(join(dataDirectory, 'da5.dat')).subarray(7);
    const shown = await titleScreen(page);
    const colours = new Set();
    for (let i = 0; i < 320 * 200; i++) {
      const row = Math.floor(i / 320);
      if (row < legendTop || row >= legendTop + legendRows) {
        assert.equal(shown.indexes[i], sheet[i], `pixel ${i} of the picture`);
      } else {
        assert.equal(sheet[i], 0, 'the picture leaves the legend\'s rows black');
        if (shown.indexes[i] !== 0) colours.add(shown.indexes[i]);
      }
    }
    assert.deepEqual([...colours].sort((a, b) => a - b), [7, 14, 15]);
    bands[style] = Buffer.from(shown.indexes.subarray(legendTop * 320, (legendTop + legendRows) * 320));

    // Esc ends the game at the title in the modern controls; in the classic ones it answers
    // the title, as any key does, and the game never sees it.
    await page.keyboard.press('Escape');
    if (style === 'modern') {
      await page.waitForFunction(() => window.kestrum.ended, null, { timeout: 20000 });
    } else {
      await page.waitForFunction(() => window.kestrum.polls() > 30, null, { timeout: 20000 });
      assert.equal(await page.evaluate(() => window.kestrum.ended), false);
    }
    assert.deepEqual(await page.evaluate(() => window.kestrum.takenKeys), []);
    assert.deepEqual(errors, []);
    await context.close();
  });
}

test('the two legends differ on the title', () => {
  assert.ok(bands.modern && bands.classic, 'both titles were seen');
  assert.notDeepEqual(bands.modern, bands.classic);
});

test('while the page is fullscreen Esc is the browser\'s, and does not end the game', async () => {
  const { page, context } = await openPage(shared.browser, shared.server.url);
  await page.waitForFunction(() => window.kestrum?.polls() > 0);
  const escape = () => page.evaluate(() => window.dispatchEvent(new KeyboardEvent('keydown',
    { key: 'Escape', code: 'Escape', bubbles: true, cancelable: true })));
  // As the browser reports a fullscreen page; the browser leaves fullscreen on Esc itself.
  await page.evaluate(() => Object.defineProperty(document, 'fullscreenElement',
    { configurable: true, get: () => document.documentElement }));
  await escape();
  await page.waitForTimeout(500);
  assert.equal(await page.evaluate(() => window.kestrum.ended), false);
  await page.evaluate(() => delete document.fullscreenElement);
  await escape();
  await page.waitForFunction(() => window.kestrum.ended, null, { timeout: 20000 });
  await context.close();
});
