// The screen's size and shape on laptops and phones, fullscreen, and gamepads.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openPage, sharedBrowser, withoutTitle } from './support.mjs';

const shared = sharedBrowser();

const shapeOf = (page) => page.evaluate(() => {
  const canvas = document.getElementById('screen');
  const stage = document.getElementById('stage');
  const shown = canvas.getBoundingClientRect();
  return { ratio: devicePixelRatio, width: canvas.width, height: canvas.height,
    shownWidth: shown.width, shownHeight: shown.height,
    stageWidth: stage.clientWidth, stageHeight: stage.clientHeight };
});

for (const [name, viewport, deviceScaleFactor] of [
  ['a laptop window', { width: 1280, height: 720 }, 1],
  ['a phone held upright', { width: 390, height: 844 }, 3],
  ['a phone held sideways', { width: 844, height: 390 }, 3],
  ['a tiny window', { width: 300, height: 200 }, 1],
]) {
  test(`${name}: whole-number enlargement in the 4:3 shape, fitted to the page`, async () => {
    const context = await shared.browser.newContext({ viewport, deviceScaleFactor });
    const page = await context.newPage();
    await page.goto(withoutTitle(shared.server.url));
    await page.waitForFunction(() => window.kestrum?.framesDrawn > 0);
    const shape = await shapeOf(page);
    const device = { width: shape.shownWidth * shape.ratio, height: shape.shownHeight * shape.ratio };
    assert.equal(shape.width % 320, 0);
    assert.equal(shape.height % 200, 0);
    assert.ok(Math.abs(device.width * 3 - device.height * 4) <= 4 * 3, `shape ${device.width}x${device.height}`);
    assert.ok(shape.shownWidth <= shape.stageWidth + 0.5 && shape.shownHeight <= shape.stageHeight + 0.5);
    // Fitted: one side of the stage is filled.
    assert.ok(shape.stageWidth - shape.shownWidth < 1 || shape.stageHeight - shape.shownHeight < 1);
    // The largest whole-number enlargement within the shown size, at least the screen itself.
    const step = { x: Math.max(1, Math.floor(device.width / 320)), y: Math.max(1, Math.floor(device.height / 200)) };
    assert.deepEqual([shape.width, shape.height], [320 * step.x, 200 * step.y]);
    await context.close();
  });
}

test('the button, F11 and Alt+Enter toggle fullscreen, and the game gets none of those keys', async () => {
  const { page, context } = await openPage(shared.browser, shared.server.url);
  await page.waitForFunction(() => window.kestrum?.polls() > 0);
  const fullscreen = () => page.evaluate(() => document.fullscreenElement !== null);
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement !== null);
  await page.keyboard.press('F11');
  await page.waitForFunction(() => document.fullscreenElement === null);
  await page.keyboard.press('Alt+Enter');
  await page.waitForFunction(() => document.fullscreenElement !== null);
  assert.ok(await fullscreen());
  await page.keyboard.press('x');
  await page.waitForFunction(() => window.kestrum.takenKeys.length > 0, null, { timeout: 20000 });
  assert.deepEqual(await page.evaluate(() => window.kestrum.takenKeys.map((key) => key.text)), [[0x78]]);
  await context.close();
});

test('a gamepad: d-pad and stick type "8" and "2" with repeat, A "J", B "N", Guide ends', async () => {
  const context = await shared.browser.newContext();
  // A gamepad the test holds, in the standard layout of the Gamepad API.
  await context.addInitScript(() => {
    const pad = { index: 0, connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
      buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
    window.testPad = {
      set(button, pressed) { pad.buttons[button] = { pressed, value: pressed ? 1 : 0 }; },
      stick(y) { pad.axes[1] = y; },
      connect() { window.dispatchEvent(Object.assign(new Event('gamepadconnected'), { gamepad: pad })); },
    };
    navigator.getGamepads = () => [pad];
  });
  const page = await context.newPage();
  await page.goto(withoutTitle(shared.server.url));
  await page.waitForFunction(() => window.kestrum?.polls() > 62, null, { timeout: 30000, polling: 100 });
  const texts = () => page.evaluate(() => window.kestrum.takenKeys.map((key) => key.text[0]));
  const settle = () => page.waitForTimeout(150);
  await page.evaluate(() => window.testPad.connect());

  await page.evaluate(() => window.testPad.set(12, true));
  await page.waitForTimeout(800);
  await page.evaluate(() => window.testPad.set(12, false));
  await settle();
  const held = (await texts()).filter((code) => code === 56).length;
  assert.ok(held >= 5, `${held} "8"s from the d-pad held for 0.8 s`);

  await page.evaluate(() => window.testPad.stick(0.9));
  await settle();
  await page.evaluate(() => window.testPad.stick(0));
  await page.evaluate(() => window.testPad.set(0, true));
  await settle();
  await page.evaluate(() => window.testPad.set(0, false));
  await settle();
  // "J" at the prompt started a new game, in which "N" is no key of the game's.
  await page.evaluate(() => window.testPad.set(1, true));
  await settle();
  await page.evaluate(() => window.testPad.set(1, false));
  await settle();
  const after = await texts();
  assert.deepEqual(after.slice(held), [50, 74, 78], 'stick down, A, B');
  await page.evaluate(() => window.testPad.set(16, true));
  await page.waitForFunction(() => window.kestrum.ended);
  await context.close();
});
