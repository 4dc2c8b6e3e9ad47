// When something fails the page says so in plain words: which file, and what to do. A load that
// fails (the game's script, its module, the data set) stops the page with a message; a run-time
// error is explained above the game's own report, which stays byte for byte the desktop's.
import assert from 'node:assert/strict';
import { cpSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { openPage, runDesktop, siteDirectory, startBrowser, startServer, tempDirectory } from './support.mjs';

let work;
let server;
let browser;
before(async () => {
  work = tempDirectory();
  server = await startServer({ '/broken/': work.path });
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
  work?.remove();
});

// A copy of the site in the work folder, with `change` done to it.
function brokenSite(name, change) {
  const folder = join(work.path, name);
  mkdirSync(folder);
  cpSync(siteDirectory, folder, { recursive: true });
  change(folder);
  return `${server.url}broken/${name}/`;
}

const remove = (file) => (folder) => rmSync(join(folder, file));
const damage = (file, bytes) => (folder) => writeFileSync(join(folder, file), bytes);

// What breaks -> what the page's message must say.
const loads = [
  ['kestrum.js missing', remove('kestrum.js'), [/kestrum\.js/, /could not be fetched/]],
  ['kestrum.js damaged', damage('kestrum.js', 'var Module = ;'), [/kestrum\.js/, /damaged/]],
  ['kestrum.wasm missing', remove('kestrum.wasm'), [/kestrum\.wasm/, /could not be fetched \(404/]],
  ['kestrum.wasm damaged', damage('kestrum.wasm', 'not a module'), [/kestrum\.wasm/, /damaged/]],
];

for (const [name, change, words] of loads) {
  test(`${name}: the page says what failed and what to do, and nothing else runs`, async () => {
    const url = brokenSite(name.replace(/\W+/g, '-'), change);
    const { page, context } = await openPage(browser, url);
    await page.waitForSelector('#help:not([hidden])', { timeout: 20000 });
    const help = await page.textContent('#help');
    for (const word of [/^The game could not start/, ...words, /Reload the page/]) assert.match(help, word);
    assert.equal(await page.evaluate(() => window.kestrum.polls()), 0);
    assert.ok(await page.isVisible('#help'));
    await context.close();
  });
}

// The data set the page fetches, with files missing -> the files its message names.
const dataSets = [
  ['no da5.dat', ['da5.dat'], 'lacks da5.dat.'],
  ['no da1.dat and da3.dat', ['da1.dat', 'da3.dat'], 'lacks da1.dat and da3.dat.'],
  ['no data set at all', ['da1.dat', 'da2.dat', 'da3.dat', 'da4.dat', 'da5.dat', 'da6.dat'],
    'lacks da1.dat, da2.dat, da3.dat, da4.dat, da5.dat and da6.dat.'],
];

for (const [name, missing, lacks] of dataSets) {
  test(`${name}: the fetch is named, and the game's report is explained above it, byte for byte`,
    async () => {
      const folder = name.replace(/\W+/g, '-');
      const url = brokenSite(folder, (site) => { for (const file of missing) rmSync(join(site, 'data', file)); });
      const { page, context } = await openPage(browser, url);
      await page.waitForFunction(() => window.kestrum?.ended, null, { timeout: 20000 });
      const help = await page.textContent('#help');
      assert.ok(help.startsWith(`The data set in\n    ${url}data/\n${lacks}`), help);
      assert.match(help, /Reload the page, check its address, or\nchoose da1\.dat to da6\.dat with Data set…/);
      assert.doesNotMatch(help, /--data/);
      // The page's note names each file that could not be fetched, with the server's answer.
      const note = await page.textContent('#note');
      for (const file of missing) assert.match(note, new RegExp(`data/${file.replace('.', '\\.')} \\(404`));
      // The help comes first, then the report the desktop prints, unchanged.
      const order = await page.evaluate(() => document.getElementById('help')
        .compareDocumentPosition(document.getElementById('report')) & Node.DOCUMENT_POSITION_FOLLOWING);
      assert.ok(order);
      // After the page: the desktop creates a missing da6.dat, as the old game did.
      const desktop = runDesktop(['--headless', '--data', join(work.path, folder, 'data')]);
      const report = await page.evaluate(() => window.kestrum.reportBytes);
      assert.deepEqual(Buffer.from(report), Buffer.from(desktop.stdout, 'latin1'));
      assert.equal(await page.textContent('#report'), desktop.stdout);
      await context.close();
    });
}

test('a run that ends without an error shows no help, and a new run clears an earlier one\'s',
  async () => {
    const url = brokenSite('help-cleared', remove('data/da5.dat'));
    const { page, context } = await openPage(browser, url);
    await page.waitForFunction(() => window.kestrum?.ended, null, { timeout: 20000 });
    assert.ok(await page.isVisible('#help'));
    // The missing file chosen: the next run plays, and the help goes.
    await page.setInputFiles('#files', join(siteDirectory, 'data/da5.dat'));
    await page.waitForFunction(() => !window.kestrum.ended && window.kestrum.polls() > 5, null, { timeout: 20000 });
    assert.ok(await page.isHidden('#help'));
    assert.ok(await page.isHidden('#report'));
    await context.close();
  });

test('a data set of chosen files is named as such when it fails', async () => {
  const { page, context } = await openPage(browser, server.url);
  await page.waitForFunction(() => window.kestrum?.polls() > 0);
  const empty = join(work.path, 'empty-da5');
  mkdirSync(empty);
  writeFileSync(join(empty, 'da5.dat'), '');
  await page.setInputFiles('#files', join(empty, 'da5.dat'));
  await page.waitForFunction(() => window.kestrum.ended, null, { timeout: 20000 });
  const help = await page.textContent('#help');
  assert.ok(help.startsWith('The game stopped on an error while playing the data set in\n' +
    '    the files chosen on this page (da5.dat)\n'), help);
  assert.match(help, /If one of its files is damaged, reload the page, or\nchoose/);
  await context.close();
});
