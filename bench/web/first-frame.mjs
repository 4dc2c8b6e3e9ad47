// The page's first frame, from the start of the navigation, beside a bare page that draws one
// picture the same way: ten loads each, taking turns, each in a fresh browser context.
//   node bench/web/first-frame.mjs      (needs build-web/site and tests/web's npm ci)
import { fileURLToPath } from 'node:url';
import { openPage, startBrowser, startServer } from '../../tests/web/support.mjs';

const floorFolder = fileURLToPath(new URL('floor', import.meta.url));
const server = await startServer({ '/floor/': floorFolder });
const browser = await startBrowser();

async function firstFrame(url) {
  const { page } = await openPage(browser, url);
  await page.waitForFunction(() => window.kestrum?.firstFrameMs != null, null, { timeout: 30000 });
  const ms = await page.evaluate(() => window.kestrum.firstFrameMs);
  await page.context().close();
  return ms;
}

const game = [];
const floor = [];
for (let round = 0; round < 10; round++) {
  const order = round % 2 ? [[floor, 'floor/'], [game, '']] : [[game, ''], [floor, 'floor/']];
  for (const [times, path] of order) times.push(await firstFrame(server.url + path));
}
await browser.close();
await server.close();

const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];
const show = (values) => values.map((ms) => ms.toFixed(1)).join(', ');
console.log(`floor:   ${show(floor)}; median ${median(floor).toFixed(1)} ms`);
console.log(`kestrum: ${show(game)}; median ${median(game).toFixed(1)} ms`);
console.log(`ratio: ${(median(game) / median(floor)).toFixed(2)}`);
