// The page's own pieces: the error report, another data set, the screenshot, and its size.
import assert from 'node:assert/strict';
import { copyFileSync, existsSync, mkdirSync, readFileSync, readdirSync, statSync,
  writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { gzipSync } from 'node:zlib';
import { dataDirectory, decodePng, openPage, runDesktop, screenPixels, siteDirectory,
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

test('another data set chosen on the page restarts the game with it; its palette file is made in memory',
  async () => {
    // Every sprite sheet pixel changed, so that the craft and the missile look different; no
    // palette file, so that the closing picture's palette comes from an empty new one.
    const folder = dataSet('other', {
      leaveOut: ['da6.dat'],
      change: { 'da5.dat': (bytes) => bytes.map((byte, i) => (i < 7 ? byte : byte ^ 0x5a)) },
    });
    const polls = [1, 65];
    const standard = desktopDumps(dataDirectory, polls, 'standard');
    const other = desktopDumps(folder, polls, 'other');
    assert.equal(statSync(join(folder, 'da6.dat')).size, 0, 'the desktop creates an empty palette file');
    const fresh = dataSet('other-fresh', {
      leaveOut: ['da6.dat'],
      change: { 'da5.dat': (bytes) => bytes.map((byte, i) => (i < 7 ? byte : byte ^ 0x5a)) },
    });
    assert.ok(!standard(1).rgba.equals(other(1).rgba));

    const { page } = await openPage(browser, `${server.url}?stops=${polls.join(',')}`);
    for (const poll of polls) {
      await stoppedAt(page, poll);
      assert.ok((await screenPixels(page)).equals(standard(poll).rgba), `standard set, poll ${poll}`);
      await page.evaluate(() => window.kestrum.resume());
    }
    await page.setInputFiles('#files', readdirSync(fresh).map((file) => join(fresh, file)));
    for (const poll of polls) {
      await stoppedAt(page, poll);
      assert.ok((await screenPixels(page)).equals(other(poll).rgba), `chosen set, poll ${poll}`);
      await page.evaluate(() => window.kestrum.resume());
    }
    assert.match(await page.textContent('#note'), /da1\.dat, da2\.dat, da3\.dat, da4\.dat, da5\.dat/);
    assert.ok(!existsSync(join(fresh, 'da6.dat')));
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
    assert.equal(await page.evaluate(() => window.kestrum.screenshotName(new Date(2026, 0, 2, 3, 4, 5))),
      'kestrum-20260102-030405.png');
    await page.context().close();
  });

test('the page, script, wasm and data are at most 100 kB compressed', async () => {
  const files = ['index.html', 'page.js', 'page.css', 'kestrum.js', 'kestrum.wasm',
    ...dataFiles.map((file) => `data/${file}`)];
  const total = files.reduce((sum, file) =>
    sum + gzipSync(readFileSync(join(siteDirectory, file)), { level: 9 }).length, 0);
  assert.ok(total <= 100_000, `${total} bytes compressed`);
});
