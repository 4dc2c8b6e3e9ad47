// The browser's keys become the same key texts as the desktop window's, in its modern controls
// and with "?classic-keys" in the old machine's, and the page keeps the keys it takes from the
// browser.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openPage, sharedBrowser } from './support.mjs';

// Key as the keyboard types it -> the key text a poll returns (character codes). None of them
// answers the replay prompt, so the game keeps polling whatever it is doing.
const table = [
  ['a', [0x61]],
  ['Shift+A', [0x41]],
  ['8', [0x38]],
  ['2', [0x32]],
  ['Space', [0x20]],
  ['Enter', [13]],
  ['Control+Enter', [10]],
  ['Escape', [27]],
  ['Backspace', [8]],
  ['Control+Backspace', [127]],
  ['Tab', [9]],
  ['Shift+Tab', [0, 0x0f]],
  // The modern controls: the arrows type the digits the craft moves by.
  ['ArrowUp', [0x38]],
  ['ArrowDown', [0x32]],
  ['Control+ArrowLeft', [0, 0x73]],
  ['Alt+ArrowRight', [0, 0x9d]],
  ['Home', [0, 0x47]],
  ['End', [0, 0x4f]],
  ['PageUp', [0, 0x49]],
  ['PageDown', [0, 0x51]],
  ['Insert', [0, 0x52]],
  ['Delete', [0, 0x53]],
  ['F1', [0, 0x3b]],
  ['Shift+F2', [0, 0x55]],
  ['Control+F3', [0, 0x60]],
  ['Alt+F4', [0, 0x6b]],
  ['F12', [0, 0x86]],
  ['Control+a', [1]],
  ['Control+c', [3]],
  ['Control+z', [26]],
  ['Control+[', [27]],
  ['Control+Digit2', [0, 0x03]],
  ['Control+Minus', [31]],
  ['Alt+a', [0, 0x1e]],
  ['Alt+m', [0, 0x32]],
  ['Alt+Digit1', [0, 0x78]],
  ['Alt+Digit0', [0, 0x81]],
  ['Alt+Equal', [0, 0x83]],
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
  ['Control+q', [17]],
  ['F11', [0, 0x85]],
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
  const before = (await taken(0, on)).length;
  const expected = [];
  // In groups that fit the keyboard queue, which also has to hold them while the game-over
  // pictures are shown and nothing polls.
  for (let start = 0; start < rows.length; start += 10) {
    for (const [key, text] of rows.slice(start, start + 10)) {
      await press(key, on);
      expected.push(text);
    }
    await taken(before + expected.length, on);
  }
  const got = (await taken(before + expected.length, on)).slice(before);
  for (let i = 0; i < rows.length; i++) {
    assert.deepEqual(got[i], rows[i][1], `key ${JSON.stringify(rows[i][0])}`);
  }
}

test('each key yields the key text of the table', async () => {
  await expectTable(table, page);
});

test('with ?classic-keys each key yields its old text', async () => {
  await expectTable(classicTable, classicPage);
});

test('F10 and Ctrl+Q end the run in the modern controls', async () => {
  for (const key of ['F10', 'Control+q']) {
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

test('the browser does not act on the keys the game takes', async () => {
  const prevented = await page.evaluate(() => {
    const send = (init) => {
      const event = new KeyboardEvent('keydown', { ...init, bubbles: true, cancelable: true });
      window.dispatchEvent(event);
      return event.defaultPrevented;
    };
    return {
      space: send({ key: ' ', code: 'Space' }),
      down: send({ key: 'ArrowDown', code: 'ArrowDown' }),
      f5: send({ key: 'F5', code: 'F5' }),
      shift: send({ key: 'Shift', code: 'ShiftLeft', shiftKey: true }),
      metaR: send({ key: 'r', code: 'KeyR', metaKey: true }),
    };
  });
  assert.deepEqual(prevented, { space: true, down: true, f5: true, shift: false, metaR: false });
});
