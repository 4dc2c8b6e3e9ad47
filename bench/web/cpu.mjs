// The CPU of all of Chromium's processes while one page is open, beside its floors: an empty
// page, a bare page drawing a changing 320x200 picture at 70 frames a second, and kestrum's own
// page once its game has ended. Each page in a browser of its own, the cases taking turns,
// three rounds of five seconds.
//   node bench/web/cpu.mjs      (needs build-web/site and tests/web's npm ci)
import { fileURLToPath } from 'node:url';
import { startBrowser, startServer } from '../../tests/web/support.mjs';
import { sumBelow } from './processes.mjs';

const floorFolder = fileURLToPath(new URL('floor', import.meta.url));
const server = await startServer({ '/floor/': floorFolder });
const ticks = 100;  // clock ticks a second, as Linux reports them in /proc
const seconds = 5;

// Every process below this one, with the CPU time it has used, in seconds.
function descendantsCpu() {
  return sumBelow((pid, fields) => (Number(fields[11]) + Number(fields[12])) / ticks);
}

// A case: the address, and what makes the page reach the state measured.
const cases = {
  'empty page': { path: 'floor/empty.html' },
  'moving floor (320x200 at 70 fps)': { path: 'floor/moving.html' },
  // kestrum's own page with the game over and nothing running: the page's floor.
  'kestrum ended': { path: '?stop-after=5', ready: (page) =>
    page.waitForFunction(() => window.kestrum?.ended, null, { timeout: 30000 }) },
  'kestrum at the title': { path: '', ready: (page) => page.waitForFunction(() => window.kestrum?.title) },
  'kestrum at the prompt': { path: '?title=0', ready: (page) =>
    page.waitForFunction(() => window.kestrum?.polls() > 70, null, { timeout: 30000 }) },
  'kestrum playing (J at each prompt)': { path: '?title=0', playing: true, ready: (page) =>
    page.waitForFunction(() => window.kestrum?.polls() > 0) },
};

async function measure({ path, ready, playing }) {
  const browser = await startBrowser();
  const context = await browser.newContext({ viewport: { width: 1366, height: 768 } });
  const page = await context.newPage();
  await page.goto(server.url + path);
  if (ready) await ready(page);
  await page.waitForTimeout(1000);
  let typing = null;
  if (playing) typing = setInterval(() => page.keyboard.press('j').catch(() => {}), 150);
  const before = descendantsCpu();
  await page.waitForTimeout(seconds * 1000);
  const used = descendantsCpu() - before;
  clearInterval(typing);
  await browser.close();
  return (100 * used) / seconds;
}

const results = Object.fromEntries(Object.keys(cases).map((name) => [name, []]));
for (let round = 0; round < 3; round++) {
  for (const [name, settings] of Object.entries(cases)) results[name].push(await measure(settings));
}
await server.close();
for (const [name, values] of Object.entries(results)) {
  const sorted = [...values].sort((a, b) => a - b);
  console.log(`${name}: ${values.map((v) => v.toFixed(1)).join(', ')} % of a core; median ${sorted[1].toFixed(1)}`);
}
