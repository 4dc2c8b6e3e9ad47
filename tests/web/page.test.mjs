// The page's own pieces: the error report, chosen data sets, the files in memory, the
// screenshot. Its size as served is in offline.test.mjs.
import assert from 'node:assert/strict';
import { copyFileSync, existsSync, mkdirSync, readFileSync, readdirSync, statSync,
  writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { dataDirectory, decodePng, openPage, runDesktop, screenPixels,
  startBrowser, startServer, tempDirectory } from './support.mjs';

const dataFiles = ['da1.dat', 'da2.dat', 'da3.dat', 'da4.dat', 'da5.dat', 'da6.dat'];

let work;
let server;
let browser;
before(async () => {
  work = tempDirectory();
  server = await startServer({ '/fixtures/': work.path });
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
  work?.remove();
});

// A copy of the data set in the work folder, without `leaveOut`, with `change` applied to the
// bytes of the files it names.
function dataSet(name, { leaveOut = [], change = {} } = {}) {
  const folder = join(work.path, name);
  mkdirSync(folder);
  for (const file of dataFiles) {
    if (leaveOut.includes(file)) continue;
    copyFileSync(join(dataDirectory, file), join(folder, file));
    if (change[file]) writeFileSync(join(folder, file), change[file](readFileSync(join(folder, file))));
  }
  return folder;
}

function desktopDumps(folder, polls, name) {
  const args = ['--headless', '--data', folder, '--stop-after', String(Math.max(...polls))];
  for (const poll of polls) args.push('--dump-at', `${poll}:${join(work.path, `${name}-${poll}.png`)}`);
  const run = runDesktop(args);
  assert.equal(run.status, 0, run.stderr);
  return (poll) => decodePng(readFileSync(join(work.path, `${name}-${poll}.png`)));
}

const stoppedAt = (page, poll) =>
  page.waitForFunction((at) => window.kestrum?.stoppedAt === at, poll, { timeout: 20000 });

test('a missing picture: the report panel holds the bytes the desktop writes, and the end shows',
  async () => {
    const folder = dataSet('no-sprites', { leaveOut: ['da5.dat'] });
    const desktop = runDesktop(['--headless', '--data', folder]);
    assert.equal(desktop.status, 0);
    assert.match(desktop.stdout, /^\r\nFile not found in module KESTRUM {2}at address [0-9A-F]{4}:[0-9A-F]{4}\r\n$/);

    const { page } = await openPage(browser, `${server.url}?data=/fixtures/no-sprites/`);
    await page.waitForFunction(() => window.kestrum?.ended, null, { timeout: 20000 });
    const report = await page.evaluate(() => window.kestrum.reportBytes);
    assert.deepEqual(Buffer.from(report), Buffer.from(desktop.stdout, 'latin1'));
    assert.ok(await page.isVisible('#report'));
    assert.match(await page.textContent('#report'), /File not found in module KESTRUM {2}at address/);
    assert.ok(await page.isVisible('#ended'));
    await page.context().close();
  });

test('a key script that cannot be read is named in the report panel', async () => {
  const { page } = await openPage(browser, `${server.url}?keys=${encodeURIComponent('5 8\n3 2\n')}`);
  await page.waitForFunction(() => window.kestrum?.reportBytes.length > 0);
  assert.equal(await page.textContent('#report'), 'kestrum: key script, line 2: poll 3 comes after poll 5\n');
  await page.context().close();
});

// A bad stop once said "key script, line 0", its value neither quoted nor cut.
test('a stop or a last poll that is no poll number is named, quoted and cut', async () => {
  for (const [address, said] of [
    [`stops=3,x${'9'.repeat(5000)}`, `kestrum: stops: 'x${'9'.repeat(59)}'... is not a poll number\n`],
    ['stop-after=%1B%5B2J', "kestrum: stop-after: '\\x1B[2J' is not a poll number\n"],
  ]) {
    const { page } = await openPage(browser, `${server.url}?${address}`);
    await page.waitForFunction(() => window.kestrum?.reportBytes.length > 0);
    assert.equal(await page.textContent('#report'), said);
    await page.context().close();
  }
});

const flipSprites = (bytes) => bytes.map((byte, i) => (i < 7 ? byte : byte ^ 0x5a));

// Files chosen on the page -> what the game then plays with, as a folder for the desktop. Every
// sprite sheet pixel changed, so that the craft and the missile look different.
const chosenSets = [
  {
    name: 'one chosen file takes the place of that file only',
    chosen: { 'da5.dat': flipSprites },
    note: /^Playing with da5\.dat, and the earlier da1\.dat, da2\.dat, da3\.dat, da4\.dat, da6\.dat\.$/,
  },
  {
    // 20 MB past what the game reads: only the readable part is loaded, and the page lives.
    name: 'a 20 MB picture file is read only as far as the game reads it',
    chosen: { 'da5.dat': (bytes) => Buffer.concat([flipSprites(bytes), Buffer.alloc(20_000_000, 7)]) },
    played: { 'da5.dat': (bytes) => Buffer.concat([flipSprites(bytes), Buffer.alloc(7 + 65535 - bytes.length, 7)]) },
    note: /^Playing with da5\.dat, and the earlier/,
  },
  {
    name: 'a whole set with a palette file longer than its 768 entries',
    chosen: Object.fromEntries(dataFiles.map((file) => [file, file === 'da6.dat'
      ? (bytes) => Buffer.concat([bytes, Buffer.alloc(5_000_000, 9)])
      : file === 'da5.dat' ? flipSprites : (bytes) => bytes])),
    played: { 'da5.dat': flipSprites, 'da6.dat': (bytes) => bytes.subarray(0, 768) },
    note: /^Playing with da1\.dat, da2\.dat, da3\.dat, da4\.dat, da5\.dat, da6\.dat\.$/,
  },
];

for (const [index, set] of chosenSets.entries()) {
  test(`a chosen data set restarts the game with it: ${set.name}`, async () => {
    const polls = [1, 65];
    const standard = desktopDumps(dataDirectory, polls, `standard-${index}`);
    const played = dataSet(`played-${index}`, { change: set.played || set.chosen });
    const other = desktopDumps(played, polls, `other-${index}`);
    assert.ok(!standard(1).rgba.equals(other(1).rgba));
    const chosenFolder = join(work.path, `chosen-${index}`);
    mkdirSync(chosenFolder);
    for (const [file, change] of Object.entries(set.chosen)) {
      writeFileSync(join(chosenFolder, file), change(readFileSync(join(dataDirectory, file))));
    }

    const { page, errors } = await openPage(browser, `${server.url}?stops=${polls.join(',')}`);
    for (const poll of polls) {
      await stoppedAt(page, poll);
      assert.ok((await screenPixels(page)).equals(standard(poll).rgba), `standard set, poll ${poll}`);
      await page.evaluate(() => window.kestrum.resume());
    }
    await page.setInputFiles('#files', readdirSync(chosenFolder).map((file) => join(chosenFolder, file)));
    for (const poll of polls) {
      await stoppedAt(page, poll);
      assert.ok((await screenPixels(page)).equals(other(poll).rgba), `chosen set, poll ${poll}`);
      await page.evaluate(() => window.kestrum.resume());
    }
    assert.match(await page.textContent('#note'), set.note);
    const sizes = await page.evaluate(() => window.kestrum.files().map((file) =>
      [file, window.kestrum.fileBytes(file).length]));
    assert.deepEqual(sizes, dataFiles.map((file) => [file, statSync(join(played, file)).size]));
    assert.deepEqual(errors, []);
    await page.context().close();
  });
}

test('the note names the files chosen, those kept from before, and those missing', async () => {
  dataSet('partial', { leaveOut: ['da2.dat', 'da3.dat', 'da4.dat'] });
  const { page } = await openPage(browser, `${server.url}?data=/fixtures/partial/`);
  await page.waitForFunction(() => window.kestrum?.polls() > 0);
  await page.setInputFiles('#files', [join(dataDirectory, 'da1.dat'), join(dataDirectory, 'da3.dat')]);
  await page.waitForFunction(() => document.getElementById('note').textContent !== '');
  assert.equal(await page.textContent('#note'),
    'Playing with da1.dat, da3.dat, and the earlier da5.dat, da6.dat. Missing: da2.dat, da4.dat.');
  await page.setInputFiles('#files', [join(dataDirectory, 'da1.dat').replace('da1', 'da6')]);
  await page.waitForFunction(() => !document.getElementById('note').textContent.startsWith('Playing with da1'));
  assert.equal(await page.textContent('#note'),
    'Playing with da6.dat, and the earlier da1.dat, da3.dat, da5.dat. Missing: da2.dat, da4.dat.');
  await page.context().close();
});

// "N" now and then: the first game ends at its prompt.
const noPaletteKeys = Array.from({ length: 60 }, (_, i) => `${10 + 40 * i} N`).join('\n') + '\n';

test('a data set without a palette file: the game makes one in memory, as the desktop on disk',
  async () => {
    const folder = dataSet('no-palette', { leaveOut: ['da6.dat'] });
    const desktopFolder = dataSet('no-palette-desktop', { leaveOut: ['da6.dat'] });
    const end = join(work.path, 'no-palette-end.png');
    writeFileSync(join(work.path, 'no-palette.keys'), noPaletteKeys);
    const desktop = runDesktop(['--headless', '--data', desktopFolder, '--dump-end', end,
      '--keys', join(work.path, 'no-palette.keys')], { input: '' });
    assert.equal(desktop.status, 0, desktop.stderr);
    const { page } = await openPage(browser,
      `${server.url}?data=/fixtures/no-palette/&keys=${encodeURIComponent(noPaletteKeys)}`);
    await page.waitForFunction(() => window.kestrum?.ended, null, { timeout: 30000 });
    assert.deepEqual(await page.evaluate(() => window.kestrum.files()), dataFiles);
    const palette = await page.evaluate(() => Array.from(window.kestrum.fileBytes('da6.dat')));
    assert.deepEqual(Buffer.from(palette), readFileSync(join(desktopFolder, 'da6.dat')));
    assert.equal(await page.evaluate(() => window.kestrum.fileBytes('da7.dat')), null);
    assert.ok(!existsSync(join(folder, 'da6.dat')), 'the served folder is left alone');
    const shot = decodePng(Buffer.from(await page.evaluate(() => Array.from(window.kestrum.screenshot()))));
    assert.ok(shot.rgba.equals(decodePng(readFileSync(end)).rgba), 'the end screen is the desktop\'s');
    await page.context().close();
  });

test('the screenshot downloads the screen as the desktop dumps it, named as the desktop names it',
  async () => {
    const dump = desktopDumps(dataDirectory, [40], 'shot')(40);
    const { page } = await openPage(browser, `${server.url}?stops=40`);
    await stoppedAt(page, 40);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#shot')]);
    assert.match(download.suggestedFilename(), /^kestrum-\d{8}-\d{6}\.png$/);
    const bytes = readFileSync(await download.path());
    const shot = decodePng(bytes);
    assert.equal(shot.colourType, 3, 'an indexed PNG, as the desktop writes');
    const desktopSize = statSync(join(work.path, 'shot-40.png')).size;
    assert.ok(bytes.length < 20_000 && bytes.length < desktopSize * 1.5,
      `${bytes.length} bytes, compressed as the desktop's ${desktopSize}`);
    assert.deepEqual([shot.width, shot.height], [320, 200]);
    assert.ok(shot.indexes.equals(dump.indexes));
    assert.ok(shot.rgba.equals(dump.rgba));
    // The browser's own decoder reads the file as the same picture.
    const decoded = await page.evaluate(async (base64) => {
      const image = new Image();
      image.src = `data:image/png;base64,${base64}`;
      await image.decode();
      const canvas = new OffscreenCanvas(320, 200);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      let text = '';
      const pixels = context.getImageData(0, 0, 320, 200).data;
      for (let i = 0; i < pixels.length; i += 8192) text += String.fromCharCode(...pixels.subarray(i, i + 8192));
      return btoa(text);
    }, bytes.toString('base64'));
    assert.ok(Buffer.from(decoded, 'base64').equals(dump.rgba));
    assert.deepEqual(await page.evaluate(() => [0, 1, 2, 3].map((i) =>
      window.kestrum.screenshotName(new Date(2026, 0, 2, 3, 4, i < 3 ? 5 : 6)))),
    ['kestrum-20260102-030405.png', 'kestrum-20260102-030405-2.png', 'kestrum-20260102-030405-3.png',
      'kestrum-20260102-030406.png']);
    // Two saved in one second are two files of two names.
    const names = [];
    page.on('download', (saved) => names.push(saved.suggestedFilename()));
    await page.keyboard.press('PrintScreen');
    await page.keyboard.press('PrintScreen');
    for (let i = 0; names.length < 2 && i < 50; i++) await page.waitForTimeout(100);
    assert.equal(names.length, 2);
    assert.notEqual(names[0], names[1]);
    await page.context().close();
  });

// ?data= on another site: the player is asked, since that site would choose what the game
// shows; declined, the page's own data set plays. Any origin was once taken without a word.
test('a data set on another site is fetched only when the player agrees', async () => {
  dataSet('elsewhere');
  const other = server.url.replace('127.0.0.1', 'localhost');
  for (const agreed of [false, true]) {
    const { page } = await openPage(browser, `${server.url}?data=${other}fixtures/elsewhere/`, {
      init: `window.confirm = (question) => { window.asked = question; return ${agreed}; };`,
    });
    await page.waitForFunction(() => document.getElementById('note').textContent !== '',
      null, { timeout: 20000 });
    assert.match(await page.evaluate(() => window.asked), /^Play with the game's files from http:\/\/localhost:\d+\?/);
    const said = await page.textContent('#note');
    if (agreed) {
      // The test's server allows no other site to read it: the fetch fails, and the page says so.
      assert.match(said, /^Could not fetch http:\/\/localhost:\d+\/fixtures\/elsewhere\/da1\.dat \(/);
    } else {
      assert.match(said, /^The data set from http:\/\/localhost:\d+ was not loaded; the game plays the page's own\.$/);
      await page.waitForFunction(() => window.kestrum.files().includes('da5.dat'), null, { timeout: 20000 });
    }
    await page.context().close();
  }
});

// A fetched file is cut to what the game can read, as a chosen one is: a 400 MB da1.dat was
// fetched whole.
test('a fetched data file is read no further than the game can read it', async () => {
  const folder = dataSet('large', {
    change: { 'da1.dat': (bytes) => Buffer.concat([bytes, Buffer.alloc(4 << 20, 7)]) },
  });
  assert.ok(statSync(join(folder, 'da1.dat')).size > 4 << 20);
  const { page } = await openPage(browser, `${server.url}?data=/fixtures/large/`);
  await page.waitForFunction(() => window.kestrum.files().includes('da1.dat'), null, { timeout: 20000 });
  assert.equal(await page.evaluate(() => window.kestrum.fileBytes('da1.dat').length), 7 + 65535);
  assert.equal(await page.evaluate(() => window.kestrum.fileBytes('da6.dat').length),
    Math.min(768, statSync(join(folder, 'da6.dat')).size));
  assert.equal(await page.textContent('#note'), '');
  await page.context().close();
});

// A scripted run that waits for a key nobody types ends as the desktop's does, with its words;
// it once spun a core for ever at tens of thousands of polls a second.
test('a scripted run left waiting for a key ends after its idle polls and says so', async () => {
  const { page } = await openPage(browser, `${server.url}?keys=${encodeURIComponent('1 8\n')}`);
  await page.waitForFunction(() => window.kestrum?.ended, null, { timeout: 60000 });
  const report = await page.evaluate(() => String.fromCharCode(...window.kestrum.reportBytes));
  assert.match(report, new RegExp('^kestrum: the key script was used up and the game waited 100000 polls for a ' +
    'key; stopped at poll \\d+ \\(stop-after=N in the address chooses the end\\)\n$'));
  await page.context().close();
});
