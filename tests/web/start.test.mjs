// The start of the page: the title waits for a key, a tap or a gamepad button, which the game
// never sees; the options and scripts that skip it; a page opened in a background tab.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openPage, sharedBrowser } from './support.mjs';

const shared = sharedBrowser();

// A gamepad the test holds, in the standard layout of the Gamepad API.
function holdGamepad() {
  const pad = { index: 0, connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
  window.testPad = {
    set(button, pressed) { pad.buttons[button] = { pressed, value: pressed ? 1 : 0 }; },
    connect() { window.dispatchEvent(Object.assign(new Event('gamepadconnected'), { gamepad: pad })); },
  };
  navigator.getGamepads = () => [pad];
}

// How the title is answered -> nothing of it reaches the game.
const answers = [
  ['a letter key', (page) => page.keyboard.press('x')],
  ['the up arrow, a key of the game', (page) => page.keyboard.press('ArrowUp')],
  ['"8", the game\'s own key', (page) => page.keyboard.press('8')],
  ['a click on the screen', (page) => page.click('#screen')],
  ['a tap on a touch button', (page) => page.tap('#touch button[data-key="56"]'), { hasTouch: true,
    viewport: { width: 400, height: 700 } }],
  ['a gamepad button', async (page) => {
    await page.evaluate(() => window.testPad.connect());
    await page.evaluate(() => window.testPad.set(0, true));
    await page.waitForFunction(() => !window.kestrum.title);
    await page.evaluate(() => window.testPad.set(0, false));
  }],
];

for (const [name, answer, options = {}] of answers) {
  test(`the title waits until ${name}, which the game never sees`, async () => {
    const { page, context, errors } = await openPage(shared.browser, shared.server.url,
      { ...options, title: true, init: holdGamepad });
    await page.waitForFunction(() => window.kestrum?.title && window.kestrum.framesDrawn > 0);
    await page.waitForTimeout(400);
    assert.equal(await page.evaluate(() => window.kestrum.polls()), 0, 'the game waits at the title');
    assert.ok(await page.evaluate(() => window.kestrum.title));
    await answer(page);
    await page.waitForFunction(() => window.kestrum.polls() > 30, null, { timeout: 20000 });
    assert.equal(await page.evaluate(() => window.kestrum.title), false);
    assert.deepEqual(await page.evaluate(() => window.kestrum.takenKeys), []);
    assert.deepEqual(errors, []);
    await context.close();
  });
}

// The address -> the game starts at once, without the title.
const skips = [
  ['?title=0', 'title=0'],
  ['?title=no', 'title=no'],
  ['a key script', `keys=${encodeURIComponent('5 8\n')}`],
  ['a stop poll', 'stops=20'],
];

for (const [name, query] of skips) {
  test(`${name} skips the title`, async () => {
    const { page, context } = await openPage(shared.browser, `${shared.server.url}?${query}`, { title: true });
    await page.waitForFunction(() => window.kestrum?.polls() > 10, null, { timeout: 20000 });
    await context.close();
  });
}

test('a page opened in a background tab waits until it is first shown', async () => {
  const { page, context } = await openPage(shared.browser, shared.server.url, {
    init: () => {
      window.testHidden = true;
      Object.defineProperty(document, 'hidden', { get: () => window.testHidden });
      Object.defineProperty(document, 'visibilityState', {
        get: () => (window.testHidden ? 'hidden' : 'visible') });
    },
  });
  await page.waitForFunction(() => window.kestrum?.polls !== undefined);
  await page.waitForTimeout(1500);
  assert.equal(await page.evaluate(() => window.kestrum.polls()), 0, 'nothing played while hidden');
  assert.equal(await page.evaluate(() => window.kestrum.framesDrawn), 0, 'nothing drawn while hidden');
  await page.evaluate(() => {
    window.testHidden = false;
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.waitForFunction(() => window.kestrum.polls() > 10, null, { timeout: 20000 });
  await context.close();
});
