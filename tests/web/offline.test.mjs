// The page as it is served: the build's server sends gzip copies and nothing outside the page's
// folder, the whole page crosses the wire in at most 100 kB, it has its icon and manifest, and a
// second visit plays with no network.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { appendFileSync, cpSync, readFileSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { request } from 'node:http';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { decodePng, siteDirectory, startBrowser, tempDirectory, withoutTitle } from './support.mjs';

const repo = resolve(fileURLToPath(new URL('.', import.meta.url)), '../..');
let server;
let url;
let browser;

// The build's server for `folder` on a free port: its process and its address.
async function serve(folder) {
  const process = spawn('python3', [join(repo, 'tools/web/serve.py'), folder, '--port', '0'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const address = await new Promise((done, fail) => {
    process.stdout.on('data', (text) => {
      const found = /http:\/\/127\.0\.0\.1:\d+\//.exec(String(text));
      if (found) done(found[0]);
    });
    process.on('exit', (code) => fail(new Error(`the server ended with ${code}`)));
  });
  return { process, url: address };
}

let work;
before(async () => {
  ({ process: server, url } = await serve(siteDirectory));
  browser = await startBrowser();
  work = tempDirectory();
});
after(async () => {
  await browser?.close();
  server?.kill();
  work?.remove();
});

// One raw request, as given: no client rewrites the path.
function get(path, headers = {}) {
  return new Promise((done, fail) => {
    const address = new URL(url);
    const sent = request({ host: address.hostname, port: address.port, path, headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => done({ status: response.statusCode, headers: response.headers,
        body: Buffer.concat(chunks) }));
    });
    sent.on('error', fail);
    sent.end();
  });
}

// Path, Accept-Encoding -> what the server sends.
const served = [
  ['/kestrum.wasm', 'gzip, deflate, br, zstd', { encoding: 'br', type: 'application/wasm', file: 'kestrum.wasm' }],
  ['/kestrum.wasm', 'gzip, deflate', { encoding: 'gzip', type: 'application/wasm', file: 'kestrum.wasm' }],
  ['/kestrum.wasm', 'br;q=0, gzip', { encoding: 'gzip', type: 'application/wasm', file: 'kestrum.wasm' }],
  ['/', 'gzip', { encoding: 'gzip', type: 'text/html; charset=utf-8', file: 'index.html' }],
  ['/page.js?x=1', 'br;q=1, gzip;q=0.5', { encoding: 'br', type: 'text/javascript; charset=utf-8', file: 'page.js' }],
  ['/data/da1.dat', 'gzip', { encoding: 'gzip', type: 'application/octet-stream', file: 'data/da1.dat' }],
  ['/kestrum.wasm', '', { encoding: undefined, type: 'application/wasm', file: 'kestrum.wasm' }],
  ['/kestrum.wasm', 'gzip;q=0', { encoding: undefined, type: 'application/wasm', file: 'kestrum.wasm' }],
  ['/icon-32.png', 'gzip', { encoding: undefined, type: 'image/png', file: 'icon-32.png' }],
  ['/manifest.webmanifest', 'gzip', { encoding: 'gzip', type: 'application/manifest+json',
    file: 'manifest.webmanifest' }],
];

for (const [path, accepted, expected] of served) {
  test(`the server sends ${path} for Accept-Encoding "${accepted}" ${expected.encoding || 'as it is'}`, async () => {
    const got = await get(path, accepted ? { 'accept-encoding': accepted } : {});
    assert.equal(got.status, 200);
    assert.equal(got.headers['content-encoding'], expected.encoding);
    assert.equal(got.headers['content-type'], expected.type);
    assert.equal(got.headers.vary, 'Accept-Encoding');
    const decode = { gzip: gunzipSync, br: brotliDecompressSync }[expected.encoding] || ((bytes) => bytes);
    const body = decode(got.body);
    assert.ok(body.equals(readFileSync(join(siteDirectory, expected.file))));
  });
}

const refused = ['/../build.sh', '/%2e%2e/build.sh', '/data/../../data/da1.dat.gz/../../../build.sh',
  '/..%2f..%2fbuild.sh', '/%2fetc%2fpasswd', '//etc/passwd', '/data/%00', '/.git', '/nothing.js'];

for (const path of refused) {
  test(`the server refuses ${path}`, async () => {
    const got = await get(path, { 'accept-encoding': 'gzip' });
    assert.equal(got.status, 404);
  });
}

test('the page crosses the wire in at most 100 kB, and less than half of it uncompressed', async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  const failed = [];
  page.on('response', (response) => { if (response.status() >= 400) failed.push(response.url()); });
  await page.goto(withoutTitle(url));
  await page.waitForFunction(() => window.kestrum?.polls() > 0);
  const sizes = await page.evaluate(() => performance.getEntriesByType('navigation')
    .concat(performance.getEntriesByType('resource'))
    .filter((entry) => !entry.name.endsWith('sw.js'))
    .map((entry) => [entry.name, entry.encodedBodySize, entry.decodedBodySize]));
  const names = sizes.map(([name]) => new URL(name).pathname);
  for (const file of ['/', '/page.js', '/page.css', '/kestrum.js', '/kestrum.wasm', '/data/da5.dat']) {
    assert.ok(names.includes(file), `${file} among ${names}`);
  }
  const transferred = sizes.reduce((sum, [, encoded]) => sum + encoded, 0);
  const whole = sizes.reduce((sum, [, , decoded]) => sum + decoded, 0);
  assert.ok(transferred <= 100_000, `${transferred} bytes transferred`);
  assert.ok(transferred * 2 < whole, `${transferred} of ${whole} bytes`);
  assert.deepEqual(failed, [], 'no request fails, the favicon included');
  await context.close();
});

test('the manifest names the game, its icons, colours, display and orientation', async () => {
  const manifest = JSON.parse((await get('/manifest.webmanifest')).body);
  assert.equal(manifest.name, 'kestrum');
  assert.equal(manifest.display, 'fullscreen');
  assert.equal(manifest.orientation, 'landscape');
  assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/i);
  assert.equal(manifest.start_url, './');
  assert.ok(manifest.icons.some((icon) => icon.sizes === '256x256'));
  for (const icon of manifest.icons) {
    const got = await get(`/${icon.src}`);
    assert.equal(got.status, 200, icon.src);
    const png = decodePng(got.body);
    assert.equal(`${png.width}x${png.height}`, icon.sizes, icon.src);
    assert.ok(png.rgba.some((byte, i) => i % 4 === 3 && byte === 255), `${icon.src} is drawn`);
  }
  const page = await browser.newPage();
  await page.goto(withoutTitle(url));
  assert.equal(await page.getAttribute('link[rel=manifest]', 'href'), 'manifest.webmanifest');
  assert.equal(await page.getAttribute('link[rel=icon]', 'href'), 'icon-32.png');
  assert.equal(await page.getAttribute('meta[name=theme-color]', 'content'), manifest.theme_color);
  await page.close();
});

test('a second visit plays with no network, from the service worker\'s cache of this build', async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(withoutTitle(url));
  await page.evaluate(() => navigator.serviceWorker.ready);
  const worker = readFileSync(join(siteDirectory, 'sw.js'), 'utf8');
  const version = /const cacheName = '(kestrum-[0-9a-f]{16})'/.exec(worker)[1];
  await page.waitForFunction((name) => caches.has(name), version);
  await context.setOffline(true);
  await page.reload();
  await page.waitForFunction(() => window.kestrum?.polls() > 10, null, { timeout: 20000 });
  assert.deepEqual(await page.evaluate(() => window.kestrum.files().length), 6);
  assert.deepEqual(await page.evaluate(() => caches.keys()), [version]);
  await context.close();
});

const cacheOf = (folder) =>
  /const cacheName = '(kestrum-[0-9a-f]{16})'/.exec(readFileSync(join(folder, 'sw.js'), 'utf8'))[1];

test('a new build replaces the cached files: its cache has a new name, the old one goes', async () => {
  const folder = join(work.path, 'site');
  cpSync(siteDirectory, folder, { recursive: true });
  const site = await serve(folder);
  try {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(withoutTitle(site.url));
    await page.evaluate(() => navigator.serviceWorker.ready);
    const first = cacheOf(folder);
    await page.waitForFunction((name) => caches.has(name), first);

    // The next build: one file changed, the folder finished again as the build does.
    appendFileSync(join(folder, 'page.js'), '\n// the next build\n');
    const finished = spawnSync('python3', [join(repo, 'tools/web/finish_site.py'), folder,
      join(repo, 'src/web/site/sw.js')], { encoding: 'utf8' });
    assert.equal(finished.status, 0, finished.stderr);
    const second = cacheOf(folder);
    assert.notEqual(second, first);
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((found) => found.update()));
    await page.waitForFunction(async (name) => (await caches.keys()).join() === name, second,
      { timeout: 20000 });

    await context.setOffline(true);
    await page.reload();
    await page.waitForFunction(() => window.kestrum?.polls() > 0, null, { timeout: 20000 });
    const script = await page.evaluate(() => fetch('page.js').then((response) => response.text()));
    assert.match(script, /the next build/);
    await context.close();
  } finally {
    site.process.kill();
  }
});
