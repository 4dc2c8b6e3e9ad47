// The page for everyone: a heading and the legend as text, every control a real button with a
// name that says what it does, big enough to tap, and the page's own texts legible.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openPage, sharedBrowser } from './support.mjs';

const shared = sharedBrowser();

// Where the page is opened -> the buttons shown, in focus order, with their names.
const layouts = [
  ['a laptop', { viewport: { width: 1366, height: 768 } },
    ['Fullscreen', 'Screenshot', 'Save clip', 'Data set…']],
  ['a phone held upright', { viewport: { width: 390, height: 844 }, hasTouch: true },
    ['Up (8)', 'Down (2)', 'Play again (J)', 'End (N)', 'Fullscreen', 'Screenshot', 'Save clip', 'Data set…']],
];

// The name a screen reader gives each shown button, in the document's (and Tab's) order, with
// its size in CSS pixels.
function shownButtons(page) {
  return page.evaluate(() => [...document.querySelectorAll('button')]
    .filter((button) => button.offsetParent !== null)
    .map((button) => {
      const box = button.getBoundingClientRect();
      return { name: button.getAttribute('aria-label') || button.textContent.trim(),
        tabIndex: button.tabIndex, width: box.width, height: box.height };
    }));
}

for (const [name, options, names] of layouts) {
  test(`${name}: every control a focusable button with a name, at least 48 CSS px`, async () => {
    const { page, context } = await openPage(shared.browser, shared.server.url, options);
    await page.waitForFunction(() => window.kestrum?.polls() > 0);
    const buttons = await shownButtons(page);
    assert.deepEqual(buttons.map((button) => button.name), names);
    for (const button of buttons) {
      assert.equal(button.tabIndex, 0, button.name);
      assert.ok(button.width >= 48 && button.height >= 48, `${button.name}: ${button.width}x${button.height}`);
    }
    await context.close();
  });
}

test('a heading and the legend are text: the keys, the touch buttons, the missile\'s row', async () => {
  const { page, context } = await openPage(shared.browser, shared.server.url);
  await page.waitForFunction(() => window.kestrum?.polls() > 0);
  assert.equal(await page.textContent('h1'), 'kestrum');
  const legend = await page.textContent('#legend');
  for (const words of [/8 or Up moves up/, /2 or Down moves down/, /Esc quits/, /buttons/,
    /row where your craft stood/, /two steps up, or one down/, /already on its way/, /J plays again/,
    /N ends/, /silent/]) {
    assert.match(legend.replace(/\s+/g, ' '), words);
  }
  await context.close();
});

test('the end offers "Play again", a button that takes the focus and starts the game again', async () => {
  const { page, context } = await openPage(shared.browser, shared.server.url);
  await page.waitForFunction(() => window.kestrum?.polls() > 0);
  await page.keyboard.press('F10');
  await page.waitForFunction(() => window.kestrum.ended);
  assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Play again');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => !window.kestrum.ended && window.kestrum.polls() > 0);
  assert.ok(await page.isHidden('#ended'));
  await context.close();
});

// WCAG's contrast of the colours of a text against the nearest background behind it.
test('the page\'s own texts meet WCAG AA contrast', async () => {
  const { page, context } = await openPage(shared.browser, shared.server.url);
  await page.evaluate(() => {
    document.getElementById('note').textContent = 'Playing with da1.dat.';
    document.getElementById('ended').hidden = false;
  });
  const ratios = await page.evaluate(() => {
    const rgb = (text) => text.match(/[\d.]+/g).map(Number);
    const luminance = ([r, g, b]) => {
      const channel = (c) => {
        const s = c / 255;
        return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
      };
      return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
    };
    // The background as drawn: each translucent one laid over the one behind it.
    const backgroundOf = (element) => {
      const layers = [];
      for (let at = element; at; at = at.parentElement) {
        const colour = rgb(getComputedStyle(at).backgroundColor);
        if ((colour[3] ?? 1) > 0) layers.push(colour);
        if ((colour[3] ?? 1) === 1) break;
      }
      let result = [0, 0, 0];
      for (const [r, g, b, a = 1] of layers.reverse()) {
        result = [r * a + result[0] * (1 - a), g * a + result[1] * (1 - a), b * a + result[2] * (1 - a)];
      }
      return result;
    };
    return ['h1', '#how', '#note', '#fullscreen', '#shot', '#open', '#ended p', '#again',
      '#touch button'].map((selector) => {
      const element = document.querySelector(selector);
      const [fore, back] = [luminance(rgb(getComputedStyle(element).color)), luminance(backgroundOf(element))];
      return [selector, (Math.max(fore, back) + 0.05) / (Math.min(fore, back) + 0.05)];
    });
  });
  for (const [selector, ratio] of ratios) assert.ok(ratio >= 4.5, `${selector}: ${ratio.toFixed(2)}:1`);
  await context.close();
});

// What a screen reader hears from the page's live region: the question after a game, and the end.
test('a live region says the question after a game, and then the end', async () => {
  const { page, context } = await openPage(shared.browser, shared.server.url);
  const said = () => page.evaluate(() => document.getElementById('said').textContent);
  assert.equal(await page.getAttribute('#said', 'role'), 'status');
  await page.waitForFunction(() => window.kestrum?.polls() > 0);
  assert.equal(await said(), '', 'nothing said in play');
  await page.waitForFunction(() => /Will du Play again \(J\/N\)/.test(document.getElementById('said').textContent),
    null, { timeout: 30000, polling: 100 });
  assert.match(await said(), /J plays again, N ends/);
  await page.keyboard.press('n');
  await page.waitForFunction(() => window.kestrum.ended, null, { timeout: 20000 });
  await page.waitForFunction(() => /The game has ended/.test(document.getElementById('said').textContent));
  await context.close();
});
