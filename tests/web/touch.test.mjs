// The touch buttons, and the end of the program with its new start.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openPage, sharedBrowser } from './support.mjs';

const shared = sharedBrowser();

test('touch buttons type the keyboard keys, repeat while held, and answer the prompt; the end offers a new start',
  async () => {
    const { page } = await openPage(shared.browser, shared.server.url, {
      hasTouch: true,
      viewport: { width: 400, height: 700 },
    });
    // At the replay prompt, which polls without end, past the first game and its pictures.
    await page.waitForFunction(() => window.kestrum?.polls() > 62, null, { timeout: 30000, polling: 100 });
    await page.touchscreen.tap(200, 100);
    const up = '#touch button[data-key="56"]';
    assert.ok(await page.isVisible(up));
    await page.tap('#touch button[data-key="50"]');
    await page.waitForFunction(() => window.kestrum.takenKeys.some((key) => key.text[0] === 50));
    const box = await page.locator(up).boundingBox();
    await page.dispatchEvent(up, 'pointerdown', { pointerType: 'touch' });
    await page.waitForTimeout(900);
    await page.dispatchEvent(up, 'pointerup', { pointerType: 'touch' });
    assert.ok(box.width >= 48 && box.height >= 48, 'buttons large enough for a finger');
    const countUps = () =>
      page.evaluate(() => window.kestrum.takenKeys.filter((key) => key.text[0] === 56).length);
    await page.waitForTimeout(100);  // the last keys typed reach a poll
    const ups = await countUps();
    assert.ok(ups >= 5, `${ups} keys from a button held for 0.9 s`);
    await page.waitForTimeout(400);
    assert.equal(await countUps(), ups, 'no key after the button is let go');

    await page.tap('#touch button[data-key="78"]');
    await page.waitForFunction(() => window.kestrum.ended);
    assert.ok(await page.isVisible('#ended'));
    // The game takes no more keys: Enter presses the focused button that starts again.
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => !window.kestrum.ended && window.kestrum.polls() > 0 &&
      window.kestrum.polls() < 30);
    await page.context().close();
  });
