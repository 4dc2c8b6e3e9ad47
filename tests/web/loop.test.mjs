// What the real-time loop does on the page that only a real page shows: a restart at the title,
// the focus pause, the farewell and the clip's question, played as a player would.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { decodeGif } from './gif.mjs';
import { dataDirectory, openPage, sharedBrowser } from './support.mjs';

const shared = sharedBrowser();
// The first game ends with the missile's first hit; past its closing pictures the question
// polls without end.
const atQuestion = 62;

// A key the game takes at once: Up moves the craft, "8" in the queue.
async function upIsTaken(page) {
  const before = await page.evaluate(() => window.kestrum.takenKeys.length);
  await page.keyboard.press('ArrowUp');
  await page.waitForFunction((count) => window.kestrum.takenKeys.length > count, before,
    { timeout: 5000 });
  const taken = await page.evaluate(() => window.kestrum.takenKeys.at(-1));
  return String.fromCharCode(...taken.text);
}

const restarts = [
  ['Esc and then Play again', async (page) => {
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => window.kestrum.ended);
    await page.click('#again');
  }],
  ['choosing a data set', async (page) => {
    await page.setInputFiles('#files', readdirSync(dataDirectory).map((file) => join(dataDirectory, file)));
  }],
];

for (const [name, restart] of restarts) {
  test(`after a restart at the title by ${name}, keys reach the game`, async () => {
    const { page, context, errors } = await openPage(shared.browser, shared.server.url, { title: true });
    await page.waitForFunction(() => window.kestrum?.title && window.kestrum.framesDrawn > 0);
    await restart(page);
    // The next run goes straight to the game, and the title is over.
    await page.waitForFunction(() => window.kestrum.polls() > 5 && !window.kestrum.title,
      null, { timeout: 10000 });
    assert.equal(await upIsTaken(page), '8');
    assert.deepEqual(errors, []);
    await context.close();
  });
}

test('without the focus the game stands still, says so, and goes on when it is back', async () => {
  const { page, context, errors } = await openPage(shared.browser, shared.server.url);
  await page.waitForFunction(() => window.kestrum?.polls() > 10);
  const polls = () => page.evaluate(() => window.kestrum.polls());
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  await page.waitForFunction(() => window.kestrum.paused);
  const pausedAt = await polls();
  await page.waitForTimeout(800);
  assert.ok((await polls()) - pausedAt <= 1, 'polls went on without the focus');
  assert.equal(await page.isVisible('#paused'), true);
  assert.match(await page.title(), /\(paused\)/);
  // A page loses the focus to the browser's own bar and its other tabs: back, it goes on.
  await page.evaluate(() => window.dispatchEvent(new Event('focus')));
  await page.waitForFunction((at) => window.kestrum.polls() > at + 10, pausedAt, { timeout: 5000 });
  assert.equal(await page.isVisible('#paused'), false);
  assert.doesNotMatch(await page.title(), /\(paused\)/);
  assert.deepEqual(errors, []);
  await context.close();
});

test('P pauses the game and says so on its picture; P again goes on', async () => {
  const { page, context, errors } = await openPage(shared.browser, shared.server.url);
  await page.waitForFunction(() => window.kestrum?.polls() > 10);
  await page.keyboard.press('p');
  await page.waitForFunction(() => window.kestrum.paused);
  const pausedAt = await page.evaluate(() => window.kestrum.polls());
  const drawn = await page.evaluate(() => window.kestrum.framesDrawn);
  await page.waitForTimeout(600);
  assert.ok((await page.evaluate(() => window.kestrum.polls())) - pausedAt <= 1);
  assert.ok((await page.evaluate(() => window.kestrum.framesDrawn)) - drawn <= 1, 'drawn on');
  await page.keyboard.press('p');
  await page.waitForFunction((at) => window.kestrum.polls() > at + 10, pausedAt, { timeout: 5000 });
  assert.equal(await page.evaluate(() => window.kestrum.paused), false);
  assert.deepEqual(errors, []);
  await context.close();
});

test('after N the farewell stays a second before the page says the game is over', async () => {
  const { page, context, errors } = await openPage(shared.browser, shared.server.url);
  await page.waitForFunction((poll) => window.kestrum?.polls() > poll, atQuestion, { timeout: 30000 });
  await page.waitForTimeout(300);
  const pressed = await page.evaluate(() => performance.now());
  await page.keyboard.press('n');
  await page.waitForFunction(() => window.kestrum.ended, null, { timeout: 5000 });
  const ended = await page.evaluate(() => performance.now());
  assert.ok(ended - pressed > 900, `the game was over ${ended - pressed} ms after N`);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a game\'s clip made by hand holds its question as long as it stood', async () => {
  const { page, context, errors } = await openPage(shared.browser, shared.server.url);
  await page.waitForFunction((poll) => window.kestrum?.polls() > poll, atQuestion, { timeout: 30000 });
  const asked = await page.evaluate(() => performance.now());
  await page.waitForTimeout(2500);
  await page.keyboard.press('j');
  await page.waitForFunction(() => window.kestrum.clipReady);
  const answered = await page.evaluate(() => performance.now());
  const [file] = await Promise.all([page.waitForEvent('download'), page.click('#clip')]);
  const gif = decodeGif(readFileSync(await file.path()));
  const question = gif.frames.at(-1).delay;  // hundredths
  assert.ok(question >= 250 && question <= (answered - asked) / 10 + 100,
    `the question stood ${question} hundredths of ${(answered - asked) / 10}`);
  assert.deepEqual(errors, []);
  await context.close();
});
