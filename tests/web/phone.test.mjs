// The page on phones and tablets: no control covers another, held upright or sideways, at the
// title and in play; the touch buttons are big enough for thumbs and lie at the edges where
// thumbs rest; sideways the game takes the screen's height, with the legend folded behind its
// button once the first game has begun; and the title says to tap where there is no keyboard.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openPage, screenPixels, sharedBrowser } from './support.mjs';

const shared = sharedBrowser();

const phones = [[360, 640], [390, 844], [412, 915], [768, 1024]];
const viewports = phones.flatMap(([width, height]) => [
  { width, height, held: 'upright' }, { width: height, height: width, held: 'sideways' }]);

// Every control shown (buttons and links), with its box in CSS pixels.
const controls = (page) => page.evaluate(() => [...document.querySelectorAll('button, a')]
  .filter((element) => element.offsetParent !== null)
  .map((element) => {
    const box = element.getBoundingClientRect();
    return { name: element.getAttribute('aria-label') || element.textContent.trim(),
      touch: element.closest('#touch') !== null, left: box.left, top: box.top, right: box.right, bottom: box.bottom };
  }));
const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
const canvasBox = (page) => page.evaluate(() => {
  const box = document.getElementById('screen').getBoundingClientRect();
  return { left: box.left, top: box.top, right: box.right, bottom: box.bottom, height: box.height };
});

async function openPhone(viewport, options = {}) {
  const { width, height } = viewport;
  const opened = await openPage(shared.browser, shared.server.url,
    { viewport: { width, height }, hasTouch: true, ...options });
  await opened.page.waitForFunction(() => window.kestrum?.framesDrawn > 0);
  return opened;
}

// The states a phone's page is seen in, and how each is reached from a page at its title.
const states = [
  ['the title', async () => {}],
  ['play', async (page) => {
    await page.tap('#screen');
    await page.waitForFunction(() => !window.kestrum.title && window.kestrum.framesDrawn > 2);
  }],
];

for (const viewport of viewports) {
  for (const [state, reach] of states) {
    test(`${viewport.width}x${viewport.height} (${viewport.held}) at ${state}: no control covers another ` +
      'or the screen, all inside the page, the touch buttons at least 48 px at its edges', async () => {
      const { page, context } = await openPhone(viewport, { title: true });
      await reach(page);
      await page.waitForTimeout(100);  // the stage settles after the legend folds
      const shown = await controls(page);
      const screen = await canvasBox(page);
      const touch = shown.filter((control) => control.touch);
      assert.equal(touch.length, 4, JSON.stringify(shown));
      for (const [i, a] of shown.entries()) {
        assert.ok(a.left >= 0 && a.top >= 0 && a.right <= viewport.width + 0.5 && a.bottom <= viewport.height + 0.5,
          `${a.name} inside the page: ${JSON.stringify(a)}`);
        assert.ok(!overlap(a, screen), `${a.name} covers the screen`);
        for (const b of shown.slice(i + 1)) assert.ok(!overlap(a, b), `${a.name} and ${b.name} overlap`);
      }
      for (const button of touch) {
        assert.ok(button.right - button.left >= 48 && button.bottom - button.top >= 48, button.name);
      }
      // Where thumbs rest: upright, in the lower half; sideways, the craft's at the left edge and
      // the answers at the right.
      const [up, down, yes, no] = touch;
      if (viewport.held === 'upright') {
        for (const button of touch) assert.ok(button.top > viewport.height / 2, `${button.name} low`);
      } else {
        for (const button of [up, down]) assert.ok(button.right < screen.left + 0.5, `${button.name} left`);
        for (const button of [yes, no]) assert.ok(button.left > screen.right - 0.5, `${button.name} right`);
      }
      await context.close();
    });
  }
}

// Sideways on a phone, once the first game has begun.
for (const viewport of viewports.filter((shape) => shape.held === 'sideways' && shape.height < 600)) {
  test(`${viewport.width}x${viewport.height}: the game takes the height, the legend folds behind a help button`,
    async () => {
      const { page, context } = await openPhone(viewport, { title: true });
      assert.ok(await page.isVisible('#how'), 'the legend shows at the title');
      assert.ok(await page.isHidden('#fold'));
      await page.tap('#screen');
      await page.waitForFunction(() => !window.kestrum.title);
      await page.waitForFunction(() => document.getElementById('how').offsetParent === null);
      const screen = await canvasBox(page);
      assert.ok(screen.height >= 0.75 * viewport.height, `${screen.height} of ${viewport.height} px high`);
      const fold = page.locator('#fold');
      assert.equal(await fold.getAttribute('aria-expanded'), 'false');
      await fold.tap();
      assert.ok(await page.isVisible('#how'));
      assert.equal(await fold.getAttribute('aria-expanded'), 'true');
      await fold.tap();
      assert.ok(await page.isHidden('#how'));
      await context.close();
    });
}

test('the title says "Tap to play" where there is touch and no keyboard, and differs nowhere else', async () => {
  const title = async (hasTouch) => {
    const { page, context } = await openPage(shared.browser, shared.server.url,
      { title: true, hasTouch, viewport: { width: 844, height: 390 } });
    await page.waitForFunction(() => window.kestrum?.title && window.kestrum.framesDrawn > 0);
    const pixels = await screenPixels(page);
    await context.close();
    return pixels;
  };
  const [keyboard, touch] = [await title(false), await title(true)];
  const rowsChanged = new Set();
  for (let i = 0; i < keyboard.length; i += 4) {
    if (keyboard.readUInt32BE(i) !== touch.readUInt32BE(i)) rowsChanged.add(Math.floor(i / 4 / 320));
  }
  // Only the legend's last line, the way to start: the fifth of five 8-row lines from row 128.
  assert.ok(rowsChanged.size > 0, 'the touch title differs');
  for (const row of rowsChanged) assert.ok(row >= 160 && row < 168, `row ${row}`);
});
