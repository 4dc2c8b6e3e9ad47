// What the browser tests share: a static server for the page on a free port of 127.0.0.1, the
// system's Chromium, the desktop build's binary, and PNG decoding.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
import { inflateSync } from 'node:zlib';
import { chromium } from 'playwright-core';

const repo = resolve(fileURLToPath(new URL('.', import.meta.url)), '../..');
export const siteDirectory = process.env.KESTRUM_WEB_SITE || join(repo, 'build-web/site');
export const desktopBinary = process.env.KESTRUM_BINARY || join(repo, 'build/src/kestrum');
export const dataDirectory = join(siteDirectory, 'data');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
};

// Serves the page's folder, and each of `extra` (URL prefix -> folder) beside it.
export async function startServer(extra = {}) {
  const roots = [...Object.entries(extra), ['/', siteDirectory]];
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    for (const [prefix, folder] of roots) {
      if (!path.startsWith(prefix)) continue;
      let file = normalize(join(folder, path.slice(prefix.length)));
      if (!file.startsWith(folder)) break;
      try {
        if (statSync(file).isDirectory()) file = join(file, 'index.html');
        const body = readFileSync(file);
        response.writeHead(200, { 'content-type': types[extname(file)] || 'application/octet-stream' });
        response.end(body);
        return;
      } catch {
        break;
      }
    }
    response.writeHead(404);
    response.end();
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const { port } = server.address();
  return { url: `http://127.0.0.1:${port}/`, close: () => new Promise((done) => server.close(done)) };
}

// The system's Chromium, headless, with a profile of its own and nothing that goes online.
export async function startBrowser() {
  return chromium.launch({
    executablePath: process.env.KESTRUM_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--headless', '--disable-gpu', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--no-first-run'],
  });
}

// One server and one browser for the tests of a file: started before its first test (then
// `ready` is given them) and closed after its last; `shared.server` and `shared.browser` are
// there from then on.
export function sharedBrowser(ready = async () => {}) {
  const shared = {};
  before(async () => {
    shared.server = await startServer();
    shared.browser = await startBrowser();
    await ready(shared);
  });
  after(async () => {
    await shared.browser?.close();
    await shared.server?.close();
  });
  return shared;
}

// The address with "title=0", so that the game starts at once, unless it says otherwise.
export function withoutTitle(url) {
  const address = new URL(url);
  if (!address.searchParams.has('title')) address.searchParams.set('title', '0');
  return address.href;
}

// Opens the page in a context of its own; the title is skipped unless `options.title`.
export async function openPage(browser, url, options = {}) {
  const context = await browser.newContext({ viewport: options.viewport || { width: 1000, height: 800 },
    acceptDownloads: true, hasTouch: options.hasTouch || false });
  if (options.init) await context.addInitScript(options.init);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error));
  await page.goto(options.title ? url : withoutTitle(url));
  return { page, context, errors };
}

export function tempDirectory() {
  const path = mkdtempSync(join(tmpdir(), 'kestrum-web-'));
  return { path, remove: () => rmSync(path, { recursive: true, force: true }) };
}

// Runs the desktop build; returns its exit status and output.
export function runDesktop(args, options = {}) {
  const result = spawnSync(desktopBinary, args, { encoding: 'latin1', timeout: 120000, ...options });
  if (result.error) throw result.error;
  return result;
}

// Decodes an 8-bit palette or RGB(A) PNG with no interlace into RGBA bytes.
export function decodePng(bytes) {
  let at = 8;
  let width = 0;
  let height = 0;
  let colourType = 0;
  let palette = null;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('only 8-bit, non-interlaced PNG files');
      colourType = body[9];
    } else if (type === 'PLTE') {
      palette = body;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const channels = { 3: 1, 2: 3, 6: 4 }[colourType];
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; x++) {
      const value = raw[y * (stride + 1) + 1 + x];
      const left = x >= channels ? rows[y * stride + x - channels] : 0;
      const up = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const corner = x >= channels && y > 0 ? rows[(y - 1) * stride + x - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up;
      else if (filter === 3) predicted = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - corner;
        const [a, b, c] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - corner)];
        predicted = a <= b && a <= c ? left : b <= c ? up : corner;
      }
      rows[y * stride + x] = (value + predicted) & 0xff;
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; i++) {
    if (colourType === 3) {
      palette.copy(rgba, i * 4, rows[i] * 3, rows[i] * 3 + 3);
      rgba[i * 4 + 3] = 255;
    } else {
      for (let c = 0; c < 3; c++) rgba[i * 4 + c] = rows[i * channels + c];
      rgba[i * 4 + 3] = channels === 4 ? rows[i * 4 + 3] : 255;
    }
  }
  return { width, height, colourType, indexes: colourType === 3 ? rows : null, rgba };
}

// The 320x200 screen as the game last drew it, in RGBA bytes.
export async function screenPixels(page) {
  const base64 = await page.evaluate(() => {
    const bytes = window.kestrum.screenRgba();
    let text = '';
    for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode(...bytes.subarray(i, i + 8192));
    return btoa(text);
  });
  return Buffer.from(base64, 'base64');
}
