// The page's CPU while it plays a long dodging game, beside the bare canvas page of floor/ (the
// same picture size drawn at the same rate) and a blank page, and at the replay question beside
// the blank page. The keys come from outside the page, as the DevTools protocol's key events,
// each sent when the page's poll count (read between frames) names the key's poll under way:
// nothing in the page plays for it. The CPU is every browser process's run time in nanoseconds
// (/proc/PID/schedstat), over SECONDS; five rounds, the cases in a shuffled order in each.
//   node bench/web/play.mjs KEY_SCRIPT [SECONDS]
//   (needs build-web/site, tests/web's npm ci, and a dodging script from kestrum-dodge-keys)
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { startBrowser, startServer } from '../../tests/web/support.mjs';
import { sumBelow } from './processes.mjs';

const [scriptFile, secondsText = '10'] = process.argv.slice(2);
if (!scriptFile) {
  console.error('usage: node bench/web/play.mjs KEY_SCRIPT [SECONDS]');
  process.exit(2);
}
const seconds = Number(secondsText);
const rounds = Number(process.env.PLAY_ROUNDS || 5);
const script = readFileSync(scriptFile, 'utf8').split('\n')
  .map((line) => line.replace(/#.*/, '').trim().split(/\s+/))
  .filter((words) => words.length === 2)
  .map(([poll, key]) => ({ poll: Number(poll), key }));

const floorFolder = fileURLToPath(new URL('floor', import.meta.url));
const server = await startServer({ '/floor/': floorFolder });

// Every process below this one, with the run time it has had, in nanoseconds.
function descendantsNanoseconds() {
  return sumBelow((pid) => Number(readFileSync(`/proc/${pid}/schedstat`, 'utf8').split(' ')[0]));
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const frame = 1000 / 70;

// The dodging script's keys typed through the DevTools protocol until `until`, each once the
// page has made the poll before its own; the title is answered first, and the keys of poll 1
// follow at once, before the game's first poll. Says how many keys went and the last poll seen.
async function dodge(page, until) {
  const session = await page.context().newCDPSession(page);
  const polls = async () =>
    (await session.send('Runtime.evaluate', { expression: 'kestrum.polls()' })).result.value;
  const type = async (key, code) => {
    const virtual = key.charCodeAt(0);
    await session.send('Input.dispatchKeyEvent', { type: 'keyDown', key, code, text: key,
      windowsVirtualKeyCode: virtual });
    await session.send('Input.dispatchKeyEvent', { type: 'keyUp', key, code,
      windowsVirtualKeyCode: virtual });
  };
  await type(' ', 'Space');
  let next = 0;
  let seen = 0;
  while (Date.now() < until && next < script.length) {
    const { poll, key } = script[next];
    // The page's count names the poll under way, which takes what is typed before its frame
    // ends; the first poll's keys go straight after the title's answer.
    if (poll <= Math.max(seen, 1)) {
      await type(key, `Digit${key}`);
      next++;
      continue;
    }
    seen = await polls();
    if (poll <= seen) continue;
    // Asleep until half a frame before the key's poll begins, then looking each few milliseconds.
    await sleep(Math.max(2, (poll - seen - 0.5) * frame));
  }
  const last = await polls();
  await session.detach();
  // Whether each key reached the game at its own poll: if every one did, the page played the
  // very game the script dodges through, which never ends in a hit.
  const taken = await page.evaluate(() => window.kestrum.takenKeys.map(({ poll }) => poll));
  const onTime = script.slice(0, next).filter(({ poll }, index) => taken[index] === poll).length;
  return { keys: next, onTime, polls: last };
}

const cases = {
  'blank page': { path: 'floor/empty.html' },
  'bare canvas page (320x200 at 70 fps, 3x)': { path: 'floor/moving.html' },
  'kestrum playing, dodging by keys from outside': { path: '', playing: true, ready: (page) =>
    page.waitForFunction(() => window.kestrum?.title) },
  'kestrum at the question': { path: '?title=0', ready: async (page) => {
    await page.waitForFunction(() => window.kestrum?.polls() > 70, null, { timeout: 30000 });
    await page.waitForTimeout(3000);  // the undodged game ends and the question stands
  } },
};

async function measure({ path, ready, playing }) {
  const browser = await startBrowser();
  const context = await browser.newContext({ viewport: { width: 1366, height: 768 } });
  const page = await context.newPage();
  await page.goto(server.url + path);
  if (ready) await ready(page);
  await page.waitForTimeout(1000);
  const before = descendantsNanoseconds();
  const start = Date.now();
  const played = playing ? await dodge(page, start + seconds * 1000) : null;
  if (!playing) await page.waitForTimeout(seconds * 1000);
  const wall = Date.now() - start;
  const used = descendantsNanoseconds() - before;
  await browser.close();
  return { share: (100 * used) / (wall * 1e6), played };
}

const results = Object.fromEntries(Object.keys(cases).map((name) => [name, []]));
const plays = [];
for (let round = 0; round < rounds; round++) {
  const order = Object.keys(cases).sort(() => Math.random() - 0.5);
  for (const name of order) {
    const { share, played } = await measure(cases[name]);
    results[name].push(share);
    if (played) plays.push(played);
  }
}
await server.close();
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
for (const [name, values] of Object.entries(results)) {
  console.log(`${name}: ${values.map((v) => v.toFixed(2)).join(', ')} % of a core; ` +
    `median ${median(values).toFixed(2)}`);
}
console.log(`dodging: ${plays.map(({ keys, onTime, polls }) =>
  `${keys} keys (${onTime} at their polls) to poll ${polls}`).join('; ')}`);
const playing = median(results['kestrum playing, dodging by keys from outside']);
const bare = median(results['bare canvas page (320x200 at 70 fps, 3x)']);
const question = median(results['kestrum at the question']);
const blank = median(results['blank page']);
console.log(`playing against the bare canvas page: ${(playing / bare).toFixed(2)}; ` +
  `the question against the blank page: ${(question / blank).toFixed(2)}`);
