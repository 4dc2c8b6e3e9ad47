// The "Save clip" button: disabled until a game has been played, then the last game, from its
// start to the question after it, as a GIF made in the page by the desktop's clip writer. The
// file is the one the desktop's headless run makes of the last game of the same keys, and each
// of its frames is the desktop's screen at the poll the frame begins.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { decodeGif } from './gif.mjs';
import { dataDirectory, decodePng, openPage, runDesktop, sharedBrowser, tempDirectory } from './support.mjs';

// Two short games: the first ends at its question, J at poll 300 starts the second, which the
// missiles end too; its question then waits for a key that never comes.
const script = '5 8\n9 8\n14 2\n300 J\n310 8\n330 2\n';
// Well after the second game's question.
const questionUp = 1500;

const shared = sharedBrowser();
let work;
before(() => {
  work = tempDirectory();
});
after(() => {
  work?.remove();
});

// The hundredth of a second a clip's frame begins at, as the clip writer counts 70 polls a second.
const hundredthsAtPoll = (polls) => Math.floor((polls * 100 + 35) / 70);

async function download(page, press) {
  const [file] = await Promise.all([page.waitForEvent('download'), press()]);
  return { name: file.suggestedFilename(), bytes: readFileSync(await file.path()) };
}

test('Save clip saves the last game as the desktop\'s clip of it, frame for frame', async () => {
  const keys = join(work.path, 'two-games.keys');
  writeFileSync(keys, script);
  const desktopClip = join(work.path, 'desktop.gif');
  const made = runDesktop(['--headless', '--data', dataDirectory, '--keys', keys, '--clip-last-game',
    '--clip', desktopClip]);
  assert.equal(made.status, 0, made.stderr);

  const query = new URLSearchParams({ keys: script, stops: '5' });
  const { page, context, errors } = await openPage(shared.browser, `${shared.server.url}?${query}`);
  await page.waitForFunction(() => window.kestrum?.stoppedAt === 5);
  // In the first game, before any game is over: nothing to save yet.
  assert.equal(await page.isDisabled('#clip'), true);
  assert.equal(await page.evaluate(() => window.kestrum.clip().length), 0);
  await page.evaluate(() => window.kestrum.resume());
  await page.waitForFunction((poll) => window.kestrum.polls() > poll, questionUp, { timeout: 30000 });
  assert.equal(await page.isDisabled('#clip'), false);

  // The button, by its name, pressed from the keyboard; then the window's clip key, F9.
  const button = page.getByRole('button', { name: 'Save clip' });
  await button.focus();
  const saved = await download(page, () => page.keyboard.press('Enter'));
  assert.match(saved.name, /^kestrum-\d{8}-\d{6}\.gif$/);
  const again = await download(page, () => page.keyboard.press('F9'));
  assert.match(again.name, /^kestrum-\d{8}-\d{6}(-2)?\.gif$/);
  assert.ok(again.bytes.equals(saved.bytes));
  assert.ok(saved.bytes.equals(readFileSync(desktopClip)), 'the page\'s clip is not the desktop\'s');

  // The last game began at the poll after the J that answered the first question.
  const taken = await page.evaluate(() => window.kestrum.takenKeys);
  const answer = taken.find(({ text }) => String.fromCharCode(...text) === 'J');
  assert.ok(answer, 'the first game\'s question never took the J');
  const gameStart = answer.poll + 1;

  const gif = decodeGif(saved.bytes);
  assert.equal(gif.width, 320);
  assert.equal(gif.height, 200);
  assert.ok(gif.loops);
  assert.ok(gif.frames.length > 20, `${gif.frames.length} frames`);
  // The poll each frame begins at, from the delays before it.
  let time = 0;
  const polls = gif.frames.map((frame) => {
    const polls = Math.round((time * 70) / 100);
    assert.equal(hundredthsAtPoll(polls), time, `no poll begins at ${time} hundredths`);
    time += frame.delay;
    return gameStart + polls;
  });
  // The question stays two seconds at the end.
  assert.equal(gif.frames.at(-1).delay, 200);
  const dumps = join(work.path, 'dumps');
  mkdirSync(dumps);
  const dumped = runDesktop(['--headless', '--data', dataDirectory, '--keys', keys,
    ...polls.flatMap((poll) => ['--dump-at', `${poll}:${join(dumps, `${poll}.png`)}`])]);
  assert.equal(dumped.status, 0, dumped.stderr);
  gif.frames.forEach((frame, i) => {
    const screen = decodePng(readFileSync(join(dumps, `${polls[i]}.png`))).rgba;
    assert.ok(Buffer.from(frame.picture).equals(screen), `frame ${i}, at poll ${polls[i]}`);
  });
  assert.deepEqual(errors, []);
  await context.close();
});

// Played in real time and ended with F10 in the middle of the game: the game so far is kept,
// timed by the page's clock, its pauses and all, and its last screen stays two seconds.
test('a game played in real time and ended with F10 is saved at its own pace', async () => {
  const { page, context, errors } = await openPage(shared.browser, shared.server.url);
  await page.waitForFunction(() => window.kestrum?.polls() > 0);
  assert.equal(await page.isDisabled('#clip'), true);
  await page.waitForFunction(() => window.kestrum.polls() > 20);
  const [firstFrame, pressed] = await page.evaluate(() => [window.kestrum.firstFrameMs, performance.now()]);
  await page.keyboard.press('F10');
  await page.waitForFunction(() => window.kestrum.ended);
  const ended = await page.evaluate(() => performance.now());
  assert.equal(await page.isDisabled('#clip'), false);
  const saved = await download(page, () => page.click('#clip'));
  const gif = decodeGif(saved.bytes);
  assert.ok(gif.frames.length > 5, `${gif.frames.length} frames`);
  assert.equal(gif.frames.at(-1).delay, 200);
  const played = gif.frames.slice(0, -1).reduce((sum, frame) => sum + frame.delay, 0);
  // The frames before the last last from the first frame on the canvas to the one before F10:
  // in play the screen changes every frame, so that is nearly all the time to F10.
  // Never more than the time from the first frame to the end: the frames that came after F10 was
  // pressed and before the page took it (a frame or more on a busy machine) are in the clip too.
  const shown = (pressed - firstFrame) / 10;
  const upToTheEnd = (ended - firstFrame) / 10;
  assert.ok(played > shown * 0.75 && played <= upToTheEnd + 5,
    `${played} hundredths of ${shown} shown before F10, ${upToTheEnd} before the end`);
  assert.deepEqual(errors, []);
  await context.close();
});
