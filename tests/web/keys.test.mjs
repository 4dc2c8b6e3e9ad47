// The browser's keys become the same key texts as the desktop window's, in its modern controls
// and with "?classic-keys" in the old machine's, and the page keeps the keys it takes from the
// browser.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openPage, sharedBrowser } from './support.mjs';

// Key as the keyboard types it -> the key text a poll returns (character codes). None of them
// ends the game, so the game keeps polling whatever it is doing (Y, which types J, plays again
// at the question).
const table = [
  ['a', [0x61]],
  ['Shift+A', [0x41]],
  ['8', [0x38]],
  ['2', [0x32]],
  ['Space', [0x20]],
  ['Enter', [13]],
  ['Backspace', [8]],
  // The modern controls: Y answers the question as J does.
  ['y', [0x4a]],
  ['Shift+Y', [0x4a]],
  [{ key: 'y', code: 'KeyZ' }, [0x4a]],
  [{ key: 'z', code: 'KeyY' }, [0x7a]],
  // The modern controls: the arrows type the digits the craft moves by.
  ['ArrowUp', [0x38]],
  ['ArrowDown', [0x32]],
  ['Home', [0, 0x47]],
  ['End', [0, 0x4f]],
  ['PageUp', [0, 0x49]],
  ['PageDown', [0, 0x51]],
  ['Insert', [0, 0x52]],
  ['Delete', [0, 0x53]],
  ['~', [0x7e]],
  // The keypad with Num Lock on, and off: "8" and "2" either way; its other keys as before.
  [{ key: '8', code: 'Numpad8' }, [0x38]],
  [{ key: '2', code: 'Numpad2' }, [0x32]],
  [{ key: 'ArrowUp', code: 'Numpad8' }, [0x38]],
  [{ key: 'ArrowDown', code: 'Numpad2' }, [0x32]],
  [{ key: 'ArrowLeft', code: 'Numpad4' }, [0, 0x4b]],
  [{ key: '4', code: 'Numpad4' }, [0x34]],
  // Characters of other layouts, with the key's place on the keyboard.
  [{ key: 'ä', code: 'Quote' }, [0x84]],
  [{ key: 'é', code: 'Digit2' }, [0x82]],
  [{ key: '£', code: 'Digit3', shift: true }, [0x9c]],
  [{ key: 'ß', code: 'Minus' }, [0xe1]],
];

// The keys the browser keeps: its own shortcuts and keys the game has no use for. The page
// neither cancels them nor types them.
const functionKeys = ['F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8'].map((key) => ({ key, code: key }));
const browserKeys = [
  ...functionKeys,
  { key: 'F2', code: 'F2', shiftKey: true },
  { key: 'F7', code: 'F7', ctrlKey: true },
  { key: 'F12', code: 'F12' },
  { key: 'Tab', code: 'Tab' },
  { key: 'Tab', code: 'Tab', shiftKey: true },
  { key: 'r', code: 'KeyR', ctrlKey: true },
  { key: 'l', code: 'KeyL', ctrlKey: true },
  { key: 'f', code: 'KeyF', ctrlKey: true },
  { key: 'p', code: 'KeyP', ctrlKey: true },
  { key: 's', code: 'KeyS', ctrlKey: true },
  { key: 'd', code: 'KeyD', ctrlKey: true },
  { key: 'I', code: 'KeyI', ctrlKey: true, shiftKey: true },
  { key: '-', code: 'Minus', ctrlKey: true },
  { key: 'Enter', code: 'Enter', ctrlKey: true },
  { key: 'ArrowLeft', code: 'ArrowLeft', altKey: true },
  { key: 'F4', code: 'F4', altKey: true },
  { key: 'a', code: 'KeyA', altKey: true },
  { key: 'r', code: 'KeyR', metaKey: true },
];

// The old machine's texts: the arrows and the keypad without Num Lock give their scan codes,
// the function keys are the game's to ignore.
const classicTable = [
  ['8', [0x38]],
  ['ArrowUp', [0, 0x48]],
  ['ArrowDown', [0, 0x50]],
  ['Shift+ArrowUp', [0, 0x48]],
  [{ key: 'ArrowUp', code: 'Numpad8' }, [0, 0x48]],
  [{ key: 'ArrowDown', code: 'Numpad2' }, [0, 0x50]],
  [{ key: '2', code: 'Numpad2' }, [0x32]],
  ['F10', [0, 0x44]],
  ['Escape', [27]],
  ['y', [0x79]],
  ['Shift+Y', [0x59]],
  // F11 stays the page's, as in the modern controls: it toggles fullscreen and types nothing.
  ['F11', null],
  ['x', [0x78]],
];

let page;
let classicPage;
const shared = sharedBrowser(async ({ browser, server }) => {
  ({ page } = await openPage(browser, server.url));
  ({ page: classicPage } = await openPage(browser, `${server.url}?classic-keys`));
  await page.waitForFunction(() => window.kestrum?.polls() > 0);
  await classicPage.waitForFunction(() => window.kestrum?.polls() > 0);
});

// A key of a layout that the test driver's keyboard does not know, typed through the
// browser's input protocol.
async function press(key, on = page) {
  if (typeof key === 'string') return on.keyboard.press(key);
  const cdp = await on.context().newCDPSession(on);
  const modifiers = key.shift ? 8 : 0;
  const text = Array.from(key.key).length === 1 ? { text: key.key, unmodifiedText: key.key } : {};
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: key.key, code: key.code,
    modifiers, ...text });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: key.key, code: key.code, modifiers });
  await cdp.detach();
}

async function taken(count, on = page) {
  await on.waitForFunction((n) => window.kestrum.takenKeys.length >= n, count, { timeout: 20000 });
  return on.evaluate(() => window.kestrum.takenKeys.map((key) => key.text));
}

async function expectTable(rows, on) {
  // Two pages of one browser take the focus from each other, and a page without it stands
  // still: the one typed into is brought to the front.
  await on.bringToFront();
  const before = (await taken(0, on)).length;
  const expected = [];
  // In groups that fit the keyboard queue, which also has to hold them while the game-over
  // pictures are shown and nothing polls.
  // A key with no text (null) types nothing: the next key's text is the next one taken.
  const typing = rows.filter(([, text]) => text !== null);
  for (let start = 0; start < rows.length; start += 10) {
    for (const [key, text] of rows.slice(start, start + 10)) {
      await press(key, on);
      if (text !== null) expected.push(text);
      // A key that types nothing may be the page's own (F11): headless, fullscreen takes the
      // focus from the page for a moment, and a key typed meanwhile would be dropped.
      if (text === null) await on.waitForTimeout(500);
    }
    await taken(before + expected.length, on);
  }
  const got = (await taken(before + expected.length, on)).slice(before);
  for (let i = 0; i < typing.length; i++) {
    assert.deepEqual(got[i], typing[i][1], `key ${JSON.stringify(typing[i][0])}`);
  }
}

test('each key yields the key text of the table', async () => {
  await expectTable(table, page);
});

test('with ?classic-keys each key yields its old text', async () => {
  await expectTable(classicTable, classicPage);
});

test('Esc, F10 and Ctrl+Q end the run in the modern controls', async () => {
  for (const key of ['Escape', 'F10', 'Control+q']) {
    const { page: own, context } = await openPage(shared.browser, shared.server.url);
    await own.waitForFunction(() => window.kestrum?.polls() > 0);
    await own.keyboard.press(key);
    await own.waitForFunction(() => window.kestrum.ended, null, { timeout: 20000 });
    assert.deepEqual(await own.evaluate(() => window.kestrum.takenKeys.length), 0, key);
    await context.close();
  }
});

test('keys with no code page character, and the modifiers alone, type nothing', async () => {
  const start = (await taken(0)).length;
  const keys = [{ key: '€', code: 'KeyE' }, { key: 'Dead', code: 'BracketLeft' }, 'Shift', 'Control',
    'Alt', 'CapsLock', 'x'];
  for (const key of keys) await press(key);
  const got = (await taken(start + 1)).slice(start);
  assert.deepEqual(got, [[0x78]]);
});

// Whether the page cancels each key event: dispatched straight to the window, where the page
// listens, so that none of them reaches the real browser's shortcuts.
function cancelled(on, events) {
  return on.evaluate((all) => all.map((init) => {
    const event = new KeyboardEvent('keydown', { ...init, bubbles: true, cancelable: true });
    window.dispatchEvent(event);
    return event.defaultPrevented;
  }), events);
}

test('the browser does not act on the keys the game or the page takes', async () => {
  const { page: own, context } = await openPage(shared.browser, shared.server.url);
  await own.waitForFunction(() => window.kestrum?.polls() > 0);
  // AltGr (Ctrl and Alt) types a character of the user's layout; Ctrl+Q ends the run.
  const keys = [{ key: ' ', code: 'Space' }, { key: 'ArrowDown', code: 'ArrowDown' },
    { key: 'j', code: 'KeyJ' }, { key: 'y', code: 'KeyY' },
    { key: '@', code: 'KeyQ', ctrlKey: true, altKey: true }, { key: 'Escape', code: 'Escape' },
    { key: 'q', code: 'KeyQ', ctrlKey: true }];
  assert.deepEqual(await cancelled(own, keys), keys.map(() => true));
  await own.waitForFunction(() => window.kestrum.ended, null, { timeout: 20000 });
  await context.close();
});

for (const [style, on] of [['modern', () => page], ['classic', () => classicPage]]) {
  test(`the browser keeps its own keys in the ${style} controls, and the game gets none of them`,
    async () => {
      const before = (await taken(0, on())).length;
      assert.deepEqual(await cancelled(on(), browserKeys), browserKeys.map(() => false),
        JSON.stringify(browserKeys));
      await press('x', on());
      const got = (await taken(before + 1, on())).slice(before);
      assert.deepEqual(got, [[0x78]]);
    });
}

test('Tab moves the focus through the page\'s controls in order', async () => {
  const { page: own, context } = await openPage(shared.browser, shared.server.url);
  await own.waitForFunction(() => window.kestrum?.polls() > 0);
  const order = [];
  for (let i = 0; i < 3; i++) {
    await own.keyboard.press('Tab');
    order.push(await own.evaluate(() => document.activeElement.id));
  }
  assert.deepEqual(order, ['fullscreen', 'shot', 'open']);
  await context.close();
});

// The page's states -> how to reach each from a page opened at its title.
const states = [
  ['the title', async () => {}],
  ['play', async (own) => {
    await own.keyboard.press('x');
    await own.waitForFunction(() => !window.kestrum.title && window.kestrum.polls() > 0);
  }],
  ['the question', async (own) => {
    await own.keyboard.press('x');
    await own.waitForFunction(() => window.kestrum.polls() > 62, null, { timeout: 30000, polling: 100 });
  }],
  ['the end', async (own) => {
    await own.keyboard.press('F10');
    await own.waitForFunction(() => window.kestrum.ended, null, { timeout: 20000 });
  }],
];

for (const [state, reach] of states) {
  test(`F1 to F8 stay the browser's at ${state}: not cancelled, not typed, the title not answered`,
    async () => {
      const { page: own, context } = await openPage(shared.browser, shared.server.url, { title: true });
      await own.waitForFunction(() => window.kestrum?.title);
      await reach(own);
      const before = await own.evaluate(() => ({ keys: window.kestrum.takenKeys.length,
        title: window.kestrum.title, ended: window.kestrum.ended }));
      const keys = [...functionKeys, { key: 'F6', code: 'F6', shiftKey: true },
        { key: 'F3', code: 'F3', altKey: true }];
      assert.deepEqual(await cancelled(own, keys), keys.map(() => false));
      await own.waitForTimeout(200);
      const after = await own.evaluate(() => ({ keys: window.kestrum.takenKeys.length,
        title: window.kestrum.title, ended: window.kestrum.ended }));
      assert.deepEqual(after, before);
      await context.close();
    });
}
