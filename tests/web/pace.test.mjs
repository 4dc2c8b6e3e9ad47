// The page's pace in step with the display: during play each of the browser's animation frames
// shows exactly one new frame of the game.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openPage, sharedBrowser } from './support.mjs';

const shared = sharedBrowser();

test('in play every animation frame shows one new frame of the game', async () => {
  const { page, context, errors } = await openPage(shared.browser, shared.server.url);
  await page.waitForFunction(() => window.kestrum?.refreshHz() > 0 && window.kestrum.polls() > 0);
  // At each animation frame: the frames drawn and the poll; counted where the game was in play
  // (its poll went on), not in the game-over pictures or at the question.
  await page.evaluate(() => {
    window.paceSamples = [];
    const sample = () => {
      window.paceSamples.push([window.kestrum.framesDrawn, window.kestrum.polls()]);
      requestAnimationFrame(sample);
    };
    requestAnimationFrame(sample);
  });
  for (let game = 0; game < 3; game++) {
    const polls = await page.evaluate(() => window.kestrum.polls());
    // Played until the question, whose poll goes on without drawing, then J.
    await page.waitForFunction((start) => window.kestrum.polls() > start + 62, polls, { timeout: 30000 });
    await page.waitForTimeout(200);
    await page.keyboard.press('j');
    await page.waitForTimeout(300);
  }
  const samples = await page.evaluate(() => window.paceSamples);
  // In play: the poll went on at this animation frame and the two either side, and the frames
  // either side were drawn (at the question the poll goes on with nothing to draw).
  const polled = (i) => samples[i][1] > samples[i - 1][1];
  const drawn = (i) => samples[i][0] - samples[i - 1][0];
  const shown = [];
  for (let i = 3; i < samples.length - 2; i++) {
    const inPlay = [-2, -1, 0, 1, 2].every((step) => polled(i + step)) &&
      drawn(i - 1) > 0 && drawn(i + 1) > 0;
    if (inPlay) shown.push(drawn(i));
  }
  const once = shown.filter((count) => count === 1).length;
  const rate = await page.evaluate(() => window.kestrum.refreshHz());
  assert.ok(shown.length > 100, `${shown.length} animation frames in play at ${rate.toFixed(1)} Hz`);
  assert.ok(once >= shown.length * 0.99,
    `${once} of ${shown.length} animation frames showed one new frame: ${JSON.stringify(shown)}`);
  assert.deepEqual(errors, []);
  await context.close();
});
