// The page around the game: the canvas and its scaling, the panels, the buttons, touch,
// gamepads, data sets and screenshots. The game itself runs in kestrum.wasm.
'use strict';

const params = new URLSearchParams(location.search);
const $ = (id) => document.getElementById(id);
// The module and the data set are on their way before anything else of the page is done: the
// page's head preloads them, and these take what the preloads fetched.
const dataBase = dataSetBase();
const dataFileNames = ['da1.dat', 'da2.dat', 'da3.dat', 'da4.dat', 'da5.dat', 'da6.dat'];
// The module compiles while the script that runs it is still on its way.
const moduleCompiled = fetch('kestrum.wasm', { credentials: 'same-origin' }).then(
  (response) => {
    if (!response.ok) throw new Error(`could not be fetched (${response.status} ${response.statusText})`);
    return WebAssembly.compileStreaming(response).catch((error) => {
      throw new Error(`is damaged (${error.message})`);
    });
  },
  (error) => { throw new Error(`could not be fetched (${error.message})`); });
moduleCompiled.catch(() => {});  // said when the script asks for it
const dataArriving = dataFileNames.map((name) => fetch(dataBase + name, { credentials: 'same-origin' }));
// A load that fails stops the page with its own words: what failed and what to do.
let failed = false;
function failure(what, remedy) {
  if (failed) return;
  failed = true;
  const help = $('help');
  help.textContent = `${what}\n\n${remedy}`;
  help.hidden = false;
}
const reload = 'Reload the page. If this happens again, check the page\'s address, or tell whoever runs ' +
  'the site that a file of the game is missing or damaged.';
// The game's script: missing (its element's error, caught on the way down) or damaged (an error
// while it runs).
window.addEventListener('error', (event) => {
  if (event.target instanceof HTMLScriptElement && event.target.src.endsWith('/kestrum.js')) {
    failure('The game could not start: its script, kestrum.js, could not be fetched.', reload);
  } else if (event instanceof ErrorEvent && /\/kestrum\.js$/.test(event.filename || '') && !initialized) {
    failure(`The game could not start: its script, kestrum.js, is damaged (${event.message}).`, reload);
  }
}, true);
const canvas = $('screen');
const context = canvas.getContext('2d', { alpha: false });
// The screen as the game drew it, 320x200, enlarged onto the canvas when shown.
const source = document.createElement('canvas');
source.width = 320;
source.height = 200;
const sourceContext = source.getContext('2d', { alpha: false });
let repeat = null;
const namesGiven = new Map();
let running = false;
// The module's functions exist once its runtime is initialized: no call reaches it before.
let initialized = false;
let whenInitialized;
const moduleReady = new Promise((done) => { whenInitialized = done; });

// What tests and curious players can reach from the console.
const kestrum = (window.kestrum = {
  // The number of the game's latest key poll; 0 until the module has started.
  polls: () => (running ? Module._kestrum_poll() : 0),
  takenKeys: [],
  reportBytes: [],
  stoppedAt: 0,
  ended: false,
  framesDrawn: 0,
  // The display's refreshes a second as the page measured them; 0 until known.
  refreshHz: () => refreshHz,
  firstFrameMs: null,
  // Whether the title waits for a key, a tap or a gamepad button.
  title: false,
  // Whether the game stands still because the page has no focus or is hidden.
  paused: false,
  resume() {
    this.stoppedAt = 0;
    if (initialized) Module._kestrum_resume();
  },
  type(character, scanCode = 0) {
    if (running) Module._kestrum_type(character, scanCode);
  },
  // The screen as last drawn, as a PNG file (stored, not compressed): at once, for tests.
  screenshot() {
    if (!initialized) return new Uint8Array(0);
    const at = Module._kestrum_screenshot();
    return Module.HEAPU8.slice(at, at + Module._kestrum_screenshot_size());
  },
  // The same picture compressed by the browser, as the Screenshot button saves it.
  async compressedScreenshot() {
    if (!initialized) return new Uint8Array(0);
    const rowsAt = Module._kestrum_screen_rows();
    const rows = Module.HEAPU8.slice(rowsAt, rowsAt + Module._kestrum_screen_rows_size());
    const stream = new Blob([rows]).stream().pipeThrough(new CompressionStream('deflate'));
    const zlib = new Uint8Array(await new Response(stream).arrayBuffer());
    const at = Module._malloc(zlib.length);
    Module.HEAPU8.set(zlib, at);
    const png = Module._kestrum_screenshot_of_rows(at, zlib.length);
    const bytes = Module.HEAPU8.slice(png, png + Module._kestrum_screenshot_size());
    Module._free(at);
    return bytes;
  },
  // The last game's clip as a GIF file, as the Save clip button saves it; empty before a game.
  clip() {
    if (!initialized) return new Uint8Array(0);
    const at = Module._kestrum_clip();
    return Module.HEAPU8.slice(at, at + Module._kestrum_clip_size());
  },
  clipReady: false,
  // kestrum-YYYYMMDD-HHMMSS.png (or .gif for a clip) as the desktop names it; a second one in
  // the same second gets -2, then -3, and so on, so that no two of the page's names are the same.
  screenshotName(date = new Date(), extension = 'png') {
    const two = (n) => String(n).padStart(2, '0');
    const base = `kestrum-${date.getFullYear()}${two(date.getMonth() + 1)}${two(date.getDate())}-` +
      `${two(date.getHours())}${two(date.getMinutes())}${two(date.getSeconds())}`;
    const count = (namesGiven.get(base) || 0) + 1;
    namesGiven.set(base, count);
    return count === 1 ? `${base}.${extension}` : `${base}-${count}.${extension}`;
  },
  loadDataSet: (files) => loadDataSet(files),
  // The files of the data set in memory, with those the game created there.
  files: () => (running ? Module.UTF8ToString(Module._kestrum_file_names()).split('\n').filter(Boolean) : []),
  // A file's bytes in memory, or null when the set has no such file.
  fileBytes(name) {
    if (!initialized) return null;
    const size = name.length + 1;
    const at = Module._malloc(size);
    Module.stringToUTF8(name, at, size);
    const length = Module._kestrum_file_size(at);
    const bytes = length < 0 ? null : Module.HEAPU8.slice(Module._kestrum_file_bytes(at),
      Module._kestrum_file_bytes(at) + length);
    Module._free(at);
    return bytes;
  },
  // The screen as last drawn, 320x200 RGBA.
  screenRgba: () => sourceContext.getImageData(0, 0, 320, 200).data,
});

function note(text) {
  $('note').textContent = text;
}

// The same rule as the desktop window: the largest whole-number enlargement inside the 4:3
// shape fitted to the page, shown at the shape's size.
function layout() {
  if (!initialized) return;
  const ratio = window.devicePixelRatio || 1;
  const stage = $('stage');
  const width = Math.max(1, Math.floor(stage.clientWidth * ratio));
  const height = Math.max(1, Math.floor(stage.clientHeight * ratio));
  const fitted = Module._kestrum_layout(width, height);
  const [prescaledWidth, prescaledHeight, , , targetWidth, targetHeight] =
    Module.HEAP32.subarray(fitted >> 2, (fitted >> 2) + 6);
  if (canvas.width !== prescaledWidth || canvas.height !== prescaledHeight) {
    canvas.width = prescaledWidth;
    canvas.height = prescaledHeight;
  }
  canvas.style.width = `${targetWidth / ratio}px`;
  canvas.style.height = `${targetHeight / ratio}px`;
  show();
}

function show() {
  context.imageSmoothingEnabled = false;
  context.drawImage(source, 0, 0, canvas.width, canvas.height);
}

function clearScreen() {
  sourceContext.fillStyle = '#000';
  sourceContext.fillRect(0, 0, 320, 200);
  show();
}

// No more of a fetched file than the game can read of it, as for a chosen one: reading stops
// at the limit, however large the file is.
async function fetchedStart(response, limit) {
  const reader = response.body.getReader();
  const bytes = new Uint8Array(limit);
  let size = 0;
  while (size < limit) {
    const { done, value } = await reader.read();
    if (done) break;
    const taken = value.subarray(0, limit - size);
    bytes.set(taken, size);
    size += taken.length;
  }
  reader.cancel().catch(() => {});
  return bytes.slice(0, size);
}

// Where the data set comes from: ?data= on the page's own site, or on another when the player
// agrees, since whoever gave the address would choose what the game shows; else the page's own.
function dataSetBase() {
  const asked = params.get('data');
  if (!asked) return 'data/';
  let url;
  try {
    url = new URL(asked, window.location.href);
  } catch {
    note('The data set\'s address is not one; the game plays the page\'s own.');
    return 'data/';
  }
  if (url.origin === window.location.origin) return url.href;
  const site = url.origin.slice(0, 200);
  if (window.confirm(`Play with the game's files from ${site}? That site chooses what the game shows.`)) {
    return url.href;
  }
  note(`The data set from ${site} was not loaded; the game plays the page's own.`);
  return 'data/';
}

// The files that came; those that did not are named on the page, and the game says what it
// lacks when it needs them.
async function fetchDataSet() {
  const files = await Promise.all(dataFileNames.map(async (name, i) => {
    try {
      const response = await dataArriving[i];
      if (response.ok) return { name, bytes: await fetchedStart(response, readableBytes(name)) };
      return { name, problem: `${response.status} ${response.statusText}`.trim() };
    } catch (error) {
      return { name, problem: String(error.message).slice(0, 100) };
    }
  }));
  const lost = files.filter((file) => file.problem);
  if (lost.length) {
    note(`Could not fetch ${lost.map((file) => `${dataBase}${file.name} (${file.problem})`).join(', ')}.`);
  }
  return files.filter((file) => file.bytes);
}

// The game reads its files from memory; a missing palette file is created there, as on disk.
// Chosen files (`merge`) take the place of those files only.
function storeDataSet(files, merge, place) {
  for (const file of files) {
    const name = Module._malloc(file.name.length + 1);
    Module.stringToUTF8(file.name, name, file.name.length + 1);
    const bytes = Module._malloc(file.bytes.length || 1);
    Module.HEAPU8.set(file.bytes, bytes);
    Module._kestrum_add_file(name, bytes, file.bytes.length);
    Module._free(bytes);
    Module._free(name);
  }
  const size = place.length * 3 + 1;
  const at = Module._malloc(size);
  Module.stringToUTF8(place, at, size);
  Module._kestrum_use_files(merge ? 1 : 0, at);
  Module._free(at);
}

const dataFileName = /^da[1-6]\.dat$/;
// The most of each file the game can read: a picture's 7-byte header and 65,535 bytes, the
// palette's 768 one-byte records. The rest of a larger file is never read, so never loaded.
const readableBytes = (name) => (name === 'da6.dat' ? 768 : 7 + 65535);
const listed = (names) => names.join(', ');

async function loadDataSet(fileList) {
  const files = [];
  for (const file of fileList) {
    const name = file.name.toLowerCase();
    if (!dataFileName.test(name)) continue;
    try {
      files.push({ name, bytes: new Uint8Array(await file.slice(0, readableBytes(name)).arrayBuffer()) });
    } catch (error) {
      note(`Cannot read ${file.name}: ${error.message}`);
      return false;
    }
  }
  if (files.length === 0) {
    note('No data files among those: the game reads da1.dat to da6.dat.');
    return false;
  }
  await moduleReady;
  const chosen = files.map((file) => file.name);
  storeDataSet(files, true, `the files chosen on this page (${listed(chosen)})`);
  const inMemory = new Set(kestrum.files());
  const kept = dataFileNames.filter((name) => inMemory.has(name) && !chosen.includes(name));
  const missing = dataFileNames.filter((name) => !inMemory.has(name));
  note(`Playing with ${listed(chosen)}` + (kept.length ? `, and the earlier ${listed(kept)}` : '') +
    (missing.length ? `. Missing: ${listed(missing)}.` : '.'));
  Module._kestrum_restart();
  return true;
}

const dataArrived = fetchDataSet();

function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen();
}

function download(bytes, name, type) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type }));
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

async function saveScreenshot() {
  const name = kestrum.screenshotName();
  download(await kestrum.compressedScreenshot(), name, 'image/png');
}

// The last game, from its start to the question after it, as the module made it while it was
// played.
function saveClip() {
  const bytes = kestrum.clip();
  if (bytes.length === 0) {
    note('No game has been played yet: a clip holds the last one.');
    return;
  }
  download(bytes, kestrum.screenshotName(new Date(), 'gif'), 'image/gif');
}

function clipReady(ready) {
  kestrum.clipReady = ready;
  $('clip').disabled = !ready;
}

// Held touch buttons and gamepad directions repeat as a held key does: after half a second,
// thirty times a second.
function press(type) {
  release();
  type();
  repeat = setTimeout(function again() {
    type();
    repeat = setTimeout(again, 33);
  }, 500);
}

// A gamepad's input, which the module's table of controls turns into the game's key or the
// end of the program, as on the desktop.
function control(name) {
  if (!running) return;
  const size = name.length + 1;
  const at = Module._malloc(size);
  Module.stringToUTF8(name, at, size);
  Module._kestrum_control(at);
  Module._free(at);
}

function release() {
  clearTimeout(repeat);
  repeat = null;
}

for (const button of document.querySelectorAll('#touch button')) {
  const code = Number(button.dataset.key);
  button.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    event.stopPropagation();
    document.body.classList.add('touch');
    if (kestrum.title) answerTitle();
    else if (code === 56 || code === 50) press(() => kestrum.type(code));
    else kestrum.type(code);
  });
  for (const type of ['pointerup', 'pointercancel', 'pointerleave']) button.addEventListener(type, release);
}
window.addEventListener('touchstart', () => document.body.classList.add('touch'), { once: true });

// Gamepads, as on the desktop: the d-pad and the left stick up and down, A and Start for yes, B
// and Back for no; Guide, or Back and Start together, ends the program.
const held = new Map();
function pollGamepads() {
  for (const pad of navigator.getGamepads ? navigator.getGamepads() : []) {
    if (!pad) continue;
    const button = (i) => Boolean(pad.buttons[i] && pad.buttons[i].pressed);
    const stick = pad.axes[1] || 0;
    const now = {
      up: button(12) || stick < -0.5,
      down: button(13) || stick > 0.5,
      yes: button(0) || (button(9) && !button(8)),
      no: button(1) || (button(8) && !button(9)),
      quit: button(16) || (button(8) && button(9)),
    };
    const before = held.get(pad.index) || {};
    if (now.up && !before.up) press(() => control('padUp'));
    if (now.down && !before.down) press(() => control('padDown'));
    if ((before.up && !now.up) || (before.down && !now.down)) release();
    if (now.yes && !before.yes) control('padA');
    if (now.no && !before.no) control('padB');
    if (now.quit && !before.quit) control('padGuide');
    held.set(pad.index, now);
  }
}
let gamepadTimer = null;
window.addEventListener('gamepadconnected', () => {
  if (!gamepadTimer) gamepadTimer = setInterval(pollGamepads, 16);
});

// The display's refreshes a second, from the browser's animation frames: the game shows a
// frame every whole number of them. Measured at the start and whenever the page is shown again
// (it may be on another display by then); unknown (0) until then, and the game keeps 70.
let refreshHz = 0;
function measureRefresh() {
  const stamps = [];
  const step = (time) => {
    if (stamps.push(time) < 21) return requestAnimationFrame(step);
    refreshHz = 1000 / stamps.slice(1).map((stamp, i) => stamp - stamps[i]).sort((a, b) => a - b)[10];
  };
  requestAnimationFrame(step);
}
measureRefresh();

// The title's answer, and the end of a pause: a tap or a click on the screen, or on a touch
// button.
function answerTitle() {
  if (running) Module._kestrum_answer();
}

// The page on a phone: touch and no keyboard, or the first touch of a screen.
const touchOnly = matchMedia('(pointer: coarse)').matches && !matchMedia('(any-pointer: fine)').matches;
if (matchMedia('(pointer: coarse)').matches) document.body.classList.add('touch');

// A short screen held sideways keeps the legend folded behind its button once the first game
// has begun: the game takes the height.
function foldLegend(open) {
  document.body.classList.toggle('unfolded', open);
  $('fold').setAttribute('aria-expanded', String(open));
}
$('fold').addEventListener('click', () => foldLegend(!document.body.classList.contains('unfolded')));

// Says a moment of the game to a screen reader: the same words again are said again.
function announce(text) {
  const said = $('said');
  said.textContent = '';
  setTimeout(() => { said.textContent = text; }, 50);
}
$('stage').addEventListener('pointerdown', () => {
  if (kestrum.title || kestrum.paused) answerTitle();
});

// Esc leaves fullscreen in every browser: while the page is fullscreen the key is the
// browser's, and does not also end the game. Registered before the game's own listener.
window.addEventListener('keydown', (event) => {
  if (event.key === 'Escape' && document.fullscreenElement) event.stopImmediatePropagation();
}, true);

// Enter and Space on a focused control are its own, not the game's.
document.addEventListener('keydown', (event) => {
  if ((event.key === 'Enter' || event.key === ' ') && event.target.closest?.('button')) {
    event.stopPropagation();
  }
});

// A button keeps no focus after a click, so that the keys of the game cannot press it again.
for (const button of document.querySelectorAll('#bar button')) {
  button.addEventListener('click', () => button.blur());
}
$('fullscreen').addEventListener('click', toggleFullscreen);
$('shot').addEventListener('click', saveScreenshot);
$('clip').addEventListener('click', saveClip);
$('again').addEventListener('click', () => {
  if (initialized) Module._kestrum_restart();
});
$('open').addEventListener('click', () => $('files').click());
$('files').addEventListener('change', (event) => loadDataSet(event.target.files));
window.addEventListener('dragover', (event) => {
  event.preventDefault();
  document.body.classList.add('dropping');
});
window.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
window.addEventListener('drop', (event) => {
  event.preventDefault();
  document.body.classList.remove('dropping');
  loadDataSet(event.dataTransfer.files);
});
document.addEventListener('visibilitychange', () => {
  if (initialized) Module._kestrum_set_hidden(document.hidden ? 1 : 0);
  if (!document.hidden) measureRefresh();
});
// Without the focus the game stands still, as in the desktop's window. Until the page is told
// otherwise it has the focus: a browser that never says so must not hold the game for ever.
window.addEventListener('blur', () => {
  if (running) Module._kestrum_set_focused(0);
});
window.addEventListener('focus', () => {
  if (running) Module._kestrum_set_focused(1);
});
// The stage changes size with the window, fullscreen, the legend and the panels.
new ResizeObserver(layout).observe($('stage'));

// A second visit plays with no network: the service worker keeps this build's files. It is
// registered once the page has its own, which it then stores from the browser's cache.
function keepOffline() {
  if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
  navigator.serviceWorker.register('sw.js').catch((error) => console.warn(`No offline copy: ${error.message}`));
}

var Module = {
  page: {
    draw(pixels) {
      if (!kestrum.title) document.body.classList.add('played');
      sourceContext.putImageData(
        new ImageData(new Uint8ClampedArray(Module.HEAPU8.buffer, pixels, 320 * 200 * 4), 320, 200), 0, 0);
      show();
      kestrum.framesDrawn++;
      // Counted from the start of the page's navigation.
      if (kestrum.firstFrameMs === null) kestrum.firstFrameMs = performance.now();
    },
    showFailureHelp(text) {
      $('help').textContent = text;
      $('help').hidden = false;
    },
    announce,
    touchOnly: () => touchOnly,
    writeReport(bytes) {
      kestrum.reportBytes.push(...bytes);
      const panel = $('report');
      panel.textContent += String.fromCharCode(...bytes);
      panel.hidden = false;
    },
    keyTaken(poll, bytes) {
      kestrum.takenKeys.push({ poll, text: Array.from(bytes) });
      if (kestrum.takenKeys.length > 1000) kestrum.takenKeys.shift();
    },
    showLegend(text) {
      $('keys').textContent = text;
      setTimeout(layout);  // the legend may take a line from the stage; once the game waits
    },
    showPaused(paused, waitsForKey) {
      kestrum.paused = paused;
      $('paused').hidden = !paused;
      $('paused').textContent = waitsForKey ? '(paused: a key goes on)' : '(paused)';
      document.title = paused ? 'kestrum (paused)' : 'kestrum';
    },
    titleShown(shown) {
      kestrum.title = shown;
      document.body.classList.toggle('title', shown);
    },
    programStarted() {
      kestrum.ended = false;
      kestrum.reportBytes = [];
      $('report').textContent = '';
      $('report').hidden = true;
      if (!failed) $('help').hidden = true;
      $('ended').hidden = true;
      $('shot').disabled = false;
    },
    // The display is given back, as the window closes: the screen goes, the report stays.
    programEnded() {
      kestrum.ended = true;
      clearScreen();
      $('shot').disabled = true;  // no screen to save once the display is given back
      $('ended').hidden = false;
      $('again').focus();
      announce('The game has ended. Play again starts a new one.');
    },
    stoppedAt(poll) {
      kestrum.stoppedAt = poll;
    },
    option(name) {
      return params.get(name) || '';
    },
    flag(name) {
      return params.has(name);
    },
    refreshRate: () => refreshHz,
    toggleFullscreen,
    saveScreenshot,
    saveClip,
    clipReady,
    controlFocused: () => Boolean(document.activeElement?.closest?.('button')),
  },
  // The data set is fetched while the module compiles; the game starts when both are in.
  noInitialRun: true,
  // The module from the fetch the page began at once: a missing or damaged one is said so.
  instantiateWasm(imports, done) {
    moduleCompiled.then((compiled) => WebAssembly.instantiate(compiled, imports)
      .then((instance) => done(instance, compiled)),
    (error) => failure(`The game could not start: its module, kestrum.wasm, ${error.message}.`, reload));
    return {};
  },
  onAbort(what) {
    failure(`The game stopped: ${what}.`, reload);
  },
  onRuntimeInitialized() {
    initialized = true;
    whenInitialized();
    layout();
    // A page opened in a background tab waits until it is first shown.
    Module._kestrum_set_hidden(document.hidden ? 1 : 0);
    dataArrived.then((files) => {
      storeDataSet(files, false, new URL(dataBase, location.href).href);
      running = true;
      keepOffline();
      Module.callMain([]);
    });
  },
  printErr: (text) => console.error(text),
};
