// A long scripted run of several games in the page and in the desktop build's headless run:
// the canvas equals the desktop's dump at every stop, the page takes the same keys at the same
// polls as the desktop records, and both end at the same poll.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { writeFileSync } from 'node:fs';
import { dataDirectory, decodePng, openPage, runDesktop, screenPixels, sharedBrowser,
  tempDirectory } from './support.mjs';

// Moves now and then, "J" every 40 polls to start the next game once one is over (play ignores
// it), and from poll 2600 on "N" to end at the next prompt.
function longScript() {
  const keys = [];
  for (let poll = 3; poll < 2600; poll += 9) keys.push([poll, poll % 27 < 12 ? '8' : '2']);
  for (let poll = 50; poll < 2600; poll += 40) keys.push([poll, 'J']);
  for (let poll = 2600; poll < 4000; poll += 40) keys.push([poll, 'N']);
  keys.sort((a, b) => a[0] - b[0]);
  return keys.map(([poll, key]) => `${poll} ${key}`).join('\n') + '\n';
}

const candidateStops = [1, 2, 30, 57, 58, 59, 60, 61, 62, 100, 180, 333, 500, 777, 1000, 1300,
  1700, 2100, 2500, 2600, 2650, 3000, 3500];

const shared = sharedBrowser();
let work;
before(() => {
  work = tempDirectory();
});
after(() => {
  work?.remove();
});

// The screen the run ended on, from the page's screenshot, in RGBA bytes.
async function endScreen(page) {
  const bytes = await page.evaluate(() => Array.from(window.kestrum.screenshot()));
  return decodePng(Buffer.from(bytes)).rgba;
}

// A run stopped at a poll ends there on the page as with the desktop's --stop-after, on the same
// screen: in play, at the game-over pictures, at the prompt.
for (const stopAfter of [40, 300, 700]) {
  test(`stop-after=${stopAfter} ends the run as the desktop's --stop-after does`, async () => {
    const script = longScript();
    const scriptFile = join(work.path, `stop-${stopAfter}.keys`);
    writeFileSync(scriptFile, script);
    const end = join(work.path, `stop-${stopAfter}.png`);
    const recording = join(work.path, `stop-${stopAfter}-taken.keys`);
    const desktop = runDesktop(['--headless', '--data', dataDirectory, '--keys', scriptFile,
      '--stop-after', String(stopAfter), '--dump-end', end, '--record', recording]);
    assert.equal(desktop.status, 0, desktop.stderr);
    const query = new URLSearchParams({ keys: script, 'stop-after': String(stopAfter) });
    const { page, context } = await openPage(shared.browser, `${shared.server.url}?${query}`);
    await page.waitForFunction(() => window.kestrum?.ended, null, { timeout: 30000 });
    assert.ok((await endScreen(page)).equals(decodePng(readFileSync(end)).rgba));
    const taken = readFileSync(recording, 'latin1').split('\n').filter((line) => /^\d/.test(line));
    const pageTaken = await page.evaluate(() => window.kestrum.takenKeys);
    assert.deepEqual(pageTaken.map(({ poll, text }) => `${poll} ${String.fromCharCode(...text)}`), taken);
    assert.ok(taken.length > 0 && Number(taken.at(-1).split(' ')[0]) <= stopAfter);
    await context.close();
  });
}

test('the canvas equals the desktop dumps over a long run of several games', async () => {
  const script = longScript();
  const scriptFile = join(work.path, 'long.keys');
  writeFileSync(scriptFile, script);
  const recording = join(work.path, 'taken.keys');
  const dumpArgs = candidateStops.flatMap((poll) => ['--dump-at', `${poll}:${join(work.path, `${poll}.png`)}`]);
  const end = join(work.path, 'end.png');
  const desktop = runDesktop(['--headless', '--data', dataDirectory, '--keys', scriptFile,
    '--record', recording, '--dump-end', end, ...dumpArgs]);
  assert.equal(desktop.status, 0, desktop.stderr);

  const taken = readFileSync(recording, 'latin1').split('\n').filter((line) => /^\d/.test(line));
  const games = taken.filter((line) => line.endsWith(' J')).length + 1;
  assert.ok(games >= 4, `only ${games} games in the run`);
  const lastPoll = Number(taken.at(-1).split(' ')[0]);
  const stops = candidateStops.filter((poll) => poll <= lastPoll);
  assert.ok(stops.length >= 15);

  const query = new URLSearchParams({ keys: script, stops: stops.join(',') });
  const { page, errors } = await openPage(shared.browser, `${shared.server.url}?${query}`);
  for (const poll of stops) {
    await page.waitForFunction((at) => window.kestrum?.stoppedAt === at, poll, { timeout: 30000 });
    const expected = decodePng(readFileSync(join(work.path, `${poll}.png`)));
    const shown = await screenPixels(page);
    assert.ok(shown.equals(expected.rgba), `the screen differs from the desktop's at poll ${poll}`);
    await page.evaluate(() => window.kestrum.resume());
  }
  await page.waitForFunction(() => window.kestrum.ended, null, { timeout: 30000 });
  assert.equal(await page.evaluate(() => window.kestrum.polls()), lastPoll);
  assert.ok(await endScreen(page).then((shot) => shot.equals(decodePng(readFileSync(end)).rgba)),
    'the end screen differs from the desktop\'s --dump-end');

  const pageTaken = await page.evaluate(() => window.kestrum.takenKeys);
  assert.deepEqual(pageTaken.map(({ poll, text }) => `${poll} ${String.fromCharCode(...text)}`),
    taken);
  assert.deepEqual(errors, []);
});
