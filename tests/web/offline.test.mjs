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

// The budget grew from 100 to 102 kB with the pace that follows the display, the pause, the
// focus pause, the page's own words for what fails and the smaller clips' encoder.
test('the page crosses the wire in at most 102 kB, and less than half of it uncompressed', async () => {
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
  assert.ok(transferred <= 102_000, `${transferred} bytes transferred`);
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
    // The worker has stored this build's files (a cache is there as soon as it opens it).
    const stored = async (name) => (await caches.keys()).join() === name &&
      (await (await caches.open(name)).keys()).some((request) => request.url.endsWith('/page.js'));
    await page.waitForFunction(stored, first, { timeout: 20000 });

    // The next build: one file changed, the folder finished again as the build does.
    // A build comes later than the same second: Last-Modified counts whole seconds, and a file
    // changed within the second it was copied in looks unchanged to a check that sends only its
    // date (the worker's own update check does).
    await new Promise((done) => setTimeout(done, 1100));
    appendFileSync(join(folder, 'page.js'), '\n// the next build\n');
    const finished = spawnSync('python3', [join(repo, 'tools/web/finish_site.py'), folder,
      join(repo, 'src/web/site/sw.js')], { encoding: 'utf8' });
    assert.equal(finished.status, 0, finished.stderr);
    const second = cacheOf(folder);
    assert.notEqual(second, first);
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((found) => found.update()));
    // The old cache gone, and the new one holding the new build's files.
    await page.waitForFunction(stored, second, { timeout: 20000 });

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

// A request's validators -> the status the server answers with: the tag of the copy asked for
// (or `*`, or a time no earlier than the file's) is a 304 with no body; anything else the file.
const validated = [
  ['its own ETag', (got) => ({ 'if-none-match': got.headers.etag }), 304],
  ['its ETag among others, weak', (got) => ({ 'if-none-match': `"x", W/${got.headers.etag}` }), 304],
  ['any ETag', () => ({ 'if-none-match': '*' }), 304],
  ['the ETag of its gzip copy', (got, gzip) => ({ 'if-none-match': gzip.headers.etag }), 200],
  ['an old ETag', () => ({ 'if-none-match': '"0-0-br"' }), 200],
  ['its Last-Modified', (got) => ({ 'if-modified-since': got.headers['last-modified'] }), 304],
  ['a time before it', () => ({ 'if-modified-since': 'Thu, 01 Jan 1970 00:00:00 GMT' }), 200],
  ['an unreadable time', () => ({ 'if-modified-since': 'yesterday' }), 200],
  ['an old ETag and its Last-Modified', (got) => ({ 'if-none-match': '"0-0-br"',
    'if-modified-since': got.headers['last-modified'] }), 200],
];

for (const [name, headers, status] of validated) {
  test(`a request for kestrum.wasm's brotli copy that holds ${name} gets a ${status}`, async () => {
    const got = await get('/kestrum.wasm', { 'accept-encoding': 'br' });
    const gzip = await get('/kestrum.wasm', { 'accept-encoding': 'gzip' });
    assert.match(got.headers.etag, /^"[0-9a-f]+-[0-9a-f]+-br"$/);
    assert.notEqual(got.headers.etag, gzip.headers.etag);
    assert.ok(got.headers['last-modified']);
    const again = await get('/kestrum.wasm', { 'accept-encoding': 'br', ...headers(got, gzip) });
    assert.equal(again.status, status);
    assert.equal(again.headers.etag, got.headers.etag);
    assert.equal(again.body.length, status === 304 ? 0 : got.body.length);
  });
}

// The build's server behind a proxy that counts the bytes it sends, headers included.
async function countedServer() {
  const { createServer, connect } = await import('node:net');
  const target = new URL(url);
  const counter = { bytes: 0 };
  const proxy = createServer((client) => {
    const upstream = connect(Number(target.port), target.hostname);
    client.pipe(upstream);
    upstream.on('data', (chunk) => { counter.bytes += chunk.length; });
    upstream.pipe(client);
    client.on('error', () => upstream.destroy());
    upstream.on('error', () => client.destroy());
  });
  await new Promise((done) => proxy.listen(0, '127.0.0.1', done));
  return { url: `http://127.0.0.1:${proxy.address().port}/`, counter,
    close: () => new Promise((done) => proxy.close(done)) };
}

// What the page is: its files as the server sends them with brotli.
const pageFiles = ['index.html', 'page.js', 'page.css', 'kestrum.js', 'kestrum.wasm', 'icon-32.png',
  ...['da1.dat', 'da2.dat', 'da3.dat', 'da4.dat', 'da5.dat', 'da6.dat'].map((name) => `data/${name}`)];

test('each file crosses the wire once: the first visit with its offline copy in 1.1 times the page, ' +
  'a reload with nothing changed in under 5 kB', async (t) => {
  const { statSync, existsSync } = await import('node:fs');
  const compressed = pageFiles.reduce((sum, name) => {
    const file = join(siteDirectory, name);
    return sum + statSync(existsSync(`${file}.br`) ? `${file}.br` : file).size;
  }, 0);
  const proxy = await countedServer();
  try {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(proxy.url);
    await page.waitForFunction(() => window.kestrum?.title);
    const version = cacheOf(siteDirectory);
    await page.waitForFunction((name) => caches.open(name).then((cache) => cache.keys())
      .then((keys) => keys.length >= 13), version, { timeout: 20000 });
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForTimeout(300);
    const first = proxy.counter.bytes;
    t.diagnostic(`first visit: ${first} bytes for a page of ${compressed}`);
    assert.ok(first <= 1.1 * compressed, `first visit ${first} bytes for a page of ${compressed}`);

    proxy.counter.bytes = 0;
    await page.reload();
    await page.waitForFunction(() => window.kestrum?.title);
    await page.waitForTimeout(300);
    t.diagnostic(`reload: ${proxy.counter.bytes} bytes`);
    assert.ok(proxy.counter.bytes < 5000, `a reload took ${proxy.counter.bytes} bytes`);
    await context.close();
  } finally {
    await proxy.close();
  }
});

test('the licences of what the page holds are served beside it and linked from it', async () => {
  const got = await get('/licences.txt');
  assert.equal(got.status, 200);
  assert.equal(got.headers['content-type'], 'text/plain; charset=utf-8');
  const text = String(got.body);
  const own = readFileSync(join(repo, 'LICENSE'), 'utf8');
  assert.ok(text.includes(own.trim()), "kestrum's licence");
  for (const words of [/giflib's GIF encoder.*\(MIT\)/, /Eric S\. Raymond/, /Permission is hereby granted/,
    /openbsd-reallocarray\.c.*\(ISC\)/, /Otto Moerbeek/,
    /Permission to use, copy, modify, and distribute this software for any/]) {
    assert.match(text, words);
  }
  const page = await browser.newPage();
  await page.goto(withoutTitle(url));
  assert.equal(await page.getAttribute('a#licences', 'href'), 'licences.txt');
  await page.close();
});
