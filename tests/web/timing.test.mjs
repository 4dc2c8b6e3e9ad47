// What takes time: the first frame, the page's pace, and the pause while its tab is hidden.
// build.sh runs this file after the others, alone, so that they do not slow it down; the
// figures (how soon the first frame comes) are measured by bench/web/first-frame.mjs.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openPage, sharedBrowser } from './support.mjs';

const shared = sharedBrowser();

test('paced at 70 polls a second, drawing only changed frames, standing still while the tab is hidden', async () => {
  const { page } = await openPage(shared.browser, shared.server.url);
  // The replay prompt polls without end: past the first game and its closing pictures.
  await page.waitForFunction(() => window.kestrum?.polls() > 62, null, { timeout: 30000, polling: 100 });
  const polls = () => page.evaluate(() => window.kestrum.polls());
  const setHidden = (hidden) => page.evaluate((value) => {
    Object.defineProperty(document, 'hidden', { value, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);

  const frames = () => page.evaluate(() => window.kestrum.framesDrawn);
  // The game's waits are the browser's timers: count the ones set from here on.
  await page.evaluate(() => {
    window.timersSet = 0;
    const setTimer = window.setTimeout;
    window.setTimeout = (...args) => {
      window.timersSet++;
      return setTimer(...args);
    };
  });
  const start = await polls();
  const drawn = await frames();
  await page.waitForTimeout(2000);
  const rate = ((await polls()) - start) / 2;
  // Never faster than 70 a second; slower only as far as two busy cores can explain. Asleep
  // until a key, the game still counts its polls by the frame schedule.
  assert.ok(rate > 40 && rate < 75, `${rate} polls a second`);
  // The prompt's screen stands still: none of those frames is drawn again, and nothing wakes
  // the game until a key comes (a frame's wait would set 70 timers a second).
  assert.equal(await frames(), drawn);
  assert.equal(await page.evaluate(() => window.timersSet), 0, 'timers set at the prompt');

  await setHidden(true);
  await page.waitForTimeout(100);
  const hiddenAt = await polls();
  await page.waitForTimeout(1000);
  assert.ok((await polls()) - hiddenAt <= 1, 'polls went on while hidden');
  await setHidden(false);
  await page.waitForTimeout(500);
  const gained = (await polls()) - hiddenAt;
  // It goes on at the pace, without making up for the time it stood still (35 at most).
  assert.ok(gained > 10 && gained < 45, `${gained} polls in the half second after showing again`);
  // A key still answers at once, taken by the poll that the time since the prompt came to
  // (without the polls slept through it would be one of the first few of the prompt).
  const beforeKey = await polls();
  await page.keyboard.press('n');
  await page.waitForFunction(() => window.kestrum.ended, null, { timeout: 5000 });
  const taken = await page.evaluate(() => window.kestrum.takenKeys.at(-1));
  assert.equal(String.fromCharCode(...taken.text), 'n');
  assert.ok(taken.poll >= beforeKey && taken.poll < beforeKey + 35,
    `"n" taken at poll ${taken.poll}, ${beforeKey} polls before it was typed`);
  await page.context().close();
});

test('the first frame is drawn as the page starts, before any key', async () => {
  // How soon it comes is a figure for bench/web/first-frame.mjs, not a bound here: a busy
  // two-core machine may take twice as long as an idle one.
  const { page } = await openPage(shared.browser, shared.server.url);
  await page.waitForFunction(() => window.kestrum?.firstFrameMs !== null, null, { timeout: 30000 });
  const firstFrameMs = await page.evaluate(() => window.kestrum.firstFrameMs);
  assert.ok(Number.isFinite(firstFrameMs) && firstFrameMs > 0, `first frame at ${firstFrameMs}`);
  await page.context().close();
});
